#pragma once

#include <string>

namespace tavrix {

// Shows the user a message box with one OK button (title "Tavrix") and returns once it is closed.
// The core reports every refusal and warning through this port; it never builds UI itself.
class MessagePort {
 public:
  virtual ~MessagePort() = default;

  // Shows `text` (UTF-8, may contain "\r\n" line breaks) and waits for OK.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace tavrix
