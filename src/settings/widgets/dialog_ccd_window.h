#pragma once

#include "app/widgets/tool_window_placer.h"
#include "settings/dialog_ccd.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace tavrix {

class CMainFrame;

// The modeless window of the CCD size correction dialog: the instruction, the focal length box,
// the two pick pairs with their lock buttons, the staff length and distance boxes, the result
// boxes, and 計算, ﾚｼﾞｽﾄﾘに記録 and 戻る. Typed text goes to the logic as it is typed; each button
// is one call on the logic; ShowState() copies the logic's state in. Enter does nothing (it
// never closes a tool dialog); Escape and the close box are 戻る.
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
};

// The window side of the CCD size correction logic: creates the window when the logic opens it
// (a child of `parent`, beside the photos the first time and where it was left later), destroys
// it when the logic closes it, and forwards the rest.
class CcdWindowHost final : public CcdWindowPort {
 public:
  // `dialog` is not owned and outlives the host.
  CcdWindowHost(CDialog_CCD* dialog, QWidget* parent);
  ~CcdWindowHost() override;
  CcdWindowHost(const CcdWindowHost&) = delete;
  CcdWindowHost& operator=(const CcdWindowHost&) = delete;

  void Create() override;
  void Destroy() override;
  void Activate() override;
  void ShowState() override;

  // The window while it exists, else null.
  CDialog_CCDWindow* window() const { return window_.data(); }

 private:
  CDialog_CCD* dialog_;
  QWidget* parent_;
  QPointer<CDialog_CCDWindow> window_;
  ToolWindowPlacer placer_;
};

// Creates the CCD size correction dialog of `frame` with its window host and registers it with
// the frame's state; both live as long as the frame.
void InstallCcdCorrectionDialog(CMainFrame* frame);

}  // namespace tavrix
