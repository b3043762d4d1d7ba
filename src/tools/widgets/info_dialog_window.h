#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;

namespace tavrix {

// The window of the analysis result dialog (caption "解析結果"): the report in a read-only,
// scrolling text field, and the buttons "登録" (default) and "ｷｬﾝｾﾙ". exec() returns the button
// that closed it: 1 for 登録, 2 for ｷｬﾝｾﾙ, Escape and the close box.
class CInfoDialogWindow final : public QDialog {
 public:
  // Shows `text` (UTF-8, lines separated by CR LF) unchanged.
  CInfoDialogWindow(const std::string& text, QWidget* parent);

  // Escape and the close box answer as ｷｬﾝｾﾙ.
  void reject() override;

 private:
  QPlainTextEdit* textField_;
};

}  // namespace tavrix
