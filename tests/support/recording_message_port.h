#pragma once

#include "platform/message_port.h"

#include <string>
#include <vector>

namespace tavrix::support {

// Message port fake: keeps every message in the order shown.
class RecordingMessagePort final : public MessagePort {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  std::vector<std::string> messages;
};

}  // namespace tavrix::support
