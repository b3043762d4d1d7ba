#pragma once

#include "app/widgets/tool_window_host.h"
#include "tools/dialog_set_axis.h"

#include <QDialog>

#include <array>
#include <map>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace tavrix {

class CMainFrame;

// The modeless window of the coordinate axis display dialog: the five mode boxes (座標軸回転 a
// three-state box), the linkage and 結線 boxes, the X, Y, Z fields each with 増/減 below, the
// increment field, then 更新, 移動, 記録 and 戻る. Typed text goes to the logic as it is typed;
// each click is one call on the logic; ShowState() copies the logic's state in. While the window
// or any of its controls has the focus, Enter records and the arrow keys and Page Up/Down step
// before the control sees them (also inside a field, and whether or not the matching button is
// enabled); Escape and the close box are 戻る.
class CDialog_SetAXISWindow final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_SetAXISWindow(CDialog_SetAXIS* dialog, QWidget* parent);

  // Copies the caption, the field texts, the enable and check states of the logic in.
  void ShowState();

  // 戻る, Escape and the close box.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Runs the key on the logic; true when the key was the dialog's.
  bool HandleKey(QKeyEvent* event);
  QPushButton* MakeButton(const char* text, int id);
  QCheckBox* MakeBox(const char* text, int id);

  CDialog_SetAXIS* dialog_;
  std::array<QLineEdit*, 3> fields_{};
  QLineEdit* increment_ = nullptr;
  std::map<int, QPushButton*> buttons_;
  std::map<int, QCheckBox*> boxes_;  // every box but the rotation box
  QCheckBox* rotation_ = nullptr;
};

// The window side of the logic: see ToolWindowHost.
using SetAxisWindowHost = ToolWindowHost<CDialog_SetAXISWindow, CDialog_SetAXIS>;

// Creates the coordinate axis display dialog of `frame` with its window host and registers it
// with the frame's state; both live as long as the frame.
void InstallAxisDisplayDialog(CMainFrame* frame);

}  // namespace tavrix
