#pragma once

#include "tools/info_dialog.h"

#include <QDialog>

class QPlainTextEdit;
class QTabWidget;

namespace tavrix {

// The window of the analysis result dialog (caption "解析結果"): three pages, "計算結果" with the
// report, "残差一覧" with the residual table and "精度" with the precision of the run, each a
// read-only, scrolling text field in the same fixed-width font, and the buttons "登録" (default)
// and "ｷｬﾝｾﾙ". exec() returns the button that closed it: CInfoDialog::kRegister for 登録,
// CInfoDialog::kCancel for ｷｬﾝｾﾙ, Escape and the close box.
class CInfoDialogWindow final : public QDialog {
 public:
  // Shows the dialog's text (UTF-8, lines separated by CR LF) unchanged.
  CInfoDialogWindow(const CInfoDialog& dialog, QWidget* parent);

  // Escape and the close box answer as ｷｬﾝｾﾙ.
  void reject() override;

 private:
  QTabWidget* pages_;
  QPlainTextEdit* textField_;
  QPlainTextEdit* residualField_;
  QPlainTextEdit* precisionField_;
};

}  // namespace tavrix
