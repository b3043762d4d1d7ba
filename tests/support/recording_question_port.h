#pragma once

#include "platform/question_port.h"

#include <deque>
#include <string>
#include <vector>

namespace tavrix::support {

// Question port fake: keeps every question in the order asked and answers from a queue; with
// the queue empty it answers 保存しない.
class RecordingQuestionPort final : public QuestionPort {
 public:
  SaveChangesAnswer AskSaveChanges(const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) {
      return SaveChangesAnswer::kDiscard;
    }
    const SaveChangesAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<SaveChangesAnswer> answers;
  std::vector<std::string> questions;
};

}  // namespace tavrix::support
