#pragma once

#include "app/widgets/tool_window_host.h"
#include "tools/dialog_metry2.h"

#include <QDialog>

#include <array>
#include <map>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace tavrix {

class CMainFrame;

// The modeless window of the coordinate setting dialog: three rows (origin, extents, rotation)
// of X, Y, Z fields, an increment field and 増/減 buttons per axis, then 描画, 記録, 消去, the two
// display boxes and 戻る. Typed text goes to the logic as it is typed; each button is one call on
// the logic; ShowState() copies the logic's state in. While the window or any of its controls
// has the focus, the arrow keys and Page Up/Down step the origin before the control sees them
// (also inside a field), and Enter does nothing; Escape and the close box are 戻る.
class CDialog_METRY2Window final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_METRY2Window(CDialog_METRY2* dialog, QWidget* parent);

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

  CDialog_METRY2* dialog_;
  std::array<QLineEdit*, CDialog_METRY2::kFieldCount> fields_{};
  std::array<QLineEdit*, CDialog_METRY2::kRowCount> increments_{};
  std::map<int, QPushButton*> buttons_;
  QCheckBox* numbers_ = nullptr;
  QCheckBox* circles_ = nullptr;
};

// The window side of the logic: see ToolWindowHost.
using Metry2WindowHost = ToolWindowHost<CDialog_METRY2Window, CDialog_METRY2>;

// Creates the coordinate setting dialog of `frame` with its window host and registers it with
// the frame's state; both live as long as the frame.
void InstallCoordinateSettingDialog(CMainFrame* frame);

}  // namespace tavrix
