#pragma once

#include <string>

namespace tavrix {

// The user's answer to a question about unsaved work.
enum class SaveChangesAnswer {
  kSave,     // 保存: save first, then go on
  kDiscard,  // 保存しない: go on without saving
  kCancel,   // キャンセル: stop; nothing is closed
};

// Texts of the three buttons, left to right.
inline constexpr const char* kSaveChangesButton = "保存";
inline constexpr const char* kDiscardChangesButton = "保存しない";
inline constexpr const char* kSaveChangesCancelButton = "キャンセル";

// Asks the user whether unsaved work is to be saved before it is closed: a message box (title
// "Tavrix") with the buttons 保存, 保存しない and キャンセル. Escape and the close box answer
// キャンセル. The core asks every such question through this port.
class QuestionPort {
 public:
  virtual ~QuestionPort() = default;

  // Shows `text` (UTF-8, may contain "\r\n" line breaks) and waits for one of the buttons.
  virtual SaveChangesAnswer AskSaveChanges(const std::string& text) = 0;
};

}  // namespace tavrix
