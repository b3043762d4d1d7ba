#pragma once

#include "platform/question_port.h"

#include <string>

class QWidget;

namespace tavrix {

// The unsaved-work question as a message box with the question icon, modal to `parent`.
class QtQuestionPort final : public QuestionPort {
 public:
  // `parent` (may be null) is not owned and outlives the port.
  explicit QtQuestionPort(QWidget* parent);

  SaveChangesAnswer AskSaveChanges(const std::string& text) override;

 private:
  QWidget* parent_;
};

}  // namespace tavrix
