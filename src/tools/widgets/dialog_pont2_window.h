#pragma once

#include "tools/dialog_pont2.h"

#include <QDialog>

class QLineEdit;

namespace tavrix {

class MessagePort;

// The modal window of the relative orientation's initial settings (caption "相互評定の初期設定"):
// the base distance and the elevation of the left camera's line of sight, each at most 20
// characters, and the buttons "OK" (default) and "キャンセル". exec() returns CDialog_PONT2::kOk
// once the logic read both fields, and CDialog_PONT2::kCancel for キャンセル, Escape and the close
// box.
class CDialog_PONT2Window final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window; `messages` shows the logic's refusals.
  CDialog_PONT2Window(CDialog_PONT2* dialog, MessagePort* messages, QWidget* parent);

  // Copies the two field texts of the logic into the widgets.
  void ShowState();

  // "OK": the logic reads the fields; the window closes only when both hold numbers.
  void accept() override;
  void reject() override;

 private:
  CDialog_PONT2* dialog_;
  MessagePort* messages_;
  QLineEdit* baseDistance_;
  QLineEdit* elevation_;
};

}  // namespace tavrix
