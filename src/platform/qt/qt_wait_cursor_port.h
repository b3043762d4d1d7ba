#pragma once

#include "platform/wait_cursor_port.h"

namespace tavrix {

// The wait cursor as an application-wide override cursor; nested calls stack.
class QtWaitCursorPort final : public WaitCursorPort {
 public:
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
};

}  // namespace tavrix
