#pragma once

#include "platform/wait_cursor_port.h"

namespace tavrix::support {

// Wait cursor fake: counts the calls and remembers the deepest nesting.
class RecordingWaitCursorPort final : public WaitCursorPort {
 public:
  void BeginWaitCursor() override {
    ++begins;
    ++depth;
  }
  void EndWaitCursor() override {
    ++ends;
    --depth;
  }

  int begins = 0;
  int ends = 0;
  int depth = 0;
};

}  // namespace tavrix::support
