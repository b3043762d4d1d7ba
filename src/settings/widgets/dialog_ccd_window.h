#pragma once

#include "app/widgets/tool_window_host.h"
#include "settings/dialog_ccd.h"

#include <QDialog>

#include <array>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace tavrix {

class CMainFrame;

// The modeless window of the CCD size correction dialog: the instruction, the focal length box,
// the two pick pairs with their lock buttons, the staff length and distance boxes, the result
// boxes, and 計算, ﾚｼﾞｽﾄﾘに記録 and 戻る. Typed text goes to the logic as it is typed; each button
// is one call on the logic; ShowState() copies the logic's state in. Enter presses the default
// button ﾚｼﾞｽﾄﾘに記録; Escape and the close box are 戻る.
class CDialog_CCDWindow final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_CCDWindow(CDialog_CCD* dialog, QWidget* parent);

  // Copies the caption, the box texts and the lock buttons' labels of the logic into the widgets.
  void ShowState();

  // 戻る, Escape and the close box.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* MakeButton(const char* text, int id);

  CDialog_CCD* dialog_;
  std::array<QLineEdit*, CDialog_CCD::kBoxCount> boxes_{};
  std::array<QPushButton*, 2> lockButtons_{};
  QPushButton* registryButton_ = nullptr;
};

// The window side of the logic: see ToolWindowHost.
using CcdWindowHost = ToolWindowHost<CDialog_CCDWindow, CDialog_CCD>;

// Creates the CCD size correction dialog of `frame` with its window host and registers it with
// the frame's state; both live as long as the frame.
void InstallCcdCorrectionDialog(CMainFrame* frame);

}  // namespace tavrix
