#pragma once

#include "platform/message_port.h"

#include <string>

class QWidget;

namespace tavrix {

// Message box with one OK button, title "Tavrix" and the warning icon, modal to `parent`.
class QtMessagePort final : public MessagePort {
 public:
  // `parent` (may be null) is not owned and outlives the port.
  explicit QtMessagePort(QWidget* parent);

  void ShowMessage(const std::string& text) override;

 private:
  QWidget* parent_;
};

}  // namespace tavrix
