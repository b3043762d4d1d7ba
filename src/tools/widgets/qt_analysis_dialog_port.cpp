/*
 * Each call builds its window on the stack under the shared parent, blocks in exec() until it
 * closes, and returns one of two codes.
 */
#include "tools/widgets/qt_analysis_dialog_port.h"

#include "tools/info_dialog.h"
#include "tools/widgets/dialog_pont2_window.h"
#include "tools/widgets/info_dialog_window.h"

namespace tavrix {

QtAnalysisDialogPort::QtAnalysisDialogPort(QWidget* parent, MessagePort* messages)
    : parent_(parent), messages_(messages) {}

int QtAnalysisDialogPort::ShowAnalysisResult(const CInfoDialog& dialog) {
  CInfoDialogWindow window(dialog, parent_);
  // A code other than kRegister becomes kCancel, so callers need to handle just two answers.
  return window.exec() == CInfoDialog::kRegister ? CInfoDialog::kRegister : CInfoDialog::kCancel;
}

int QtAnalysisDialogPort::AskRelativeOrientationSettings(CDialog_PONT2* dialog) {
  CDialog_PONT2Window window(dialog, messages_, parent_);
  return window.exec() == CDialog_PONT2::kOk ? CDialog_PONT2::kOk : CDialog_PONT2::kCancel;
}

}  // namespace tavrix
