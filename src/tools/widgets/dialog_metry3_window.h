#pragma once

#include "app/widgets/tool_window_host.h"
#include "tools/dialog_metry3.h"

#include <QDialog>

#include <map>
#include <string>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace tavrix {

class CMainFrame;

// The modeless window of the coordinate management dialog: the transform group (three mode boxes,
// X, Y, Z with 増/減, 増分, 更新, 変換), the read-only list of the recorded points in a fixed-width
// font, the current point (戻る, No., 進む, X, Y, Z, N and the connection edits on three tab
// pages, with 結線クリア), 挿入, 削除, 変更, 三角網結線, 線消去, the two display boxes and 戻る.
// Typed text goes to the logic as it is typed; each button, box and tab is one call on the
// logic; ShowState() copies the logic's state in. The list grows with the window; the current
// point's line is highlighted and kept in view. With the focus in the list, the arrow keys,
// Page Up/Down, Home and End move through the list (the current point follows) and a click
// selects a line; while the window or any other control has the focus, the arrow keys and
// Page Up/Down step the transform before the control sees them. Enter does nothing; Escape and
// the close box are 戻る.
class CDialog_METRY3Window final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_METRY3Window(CDialog_METRY3* dialog, QWidget* parent);

  // Copies the caption, the texts, the check states and the tab page of the logic in.
  void ShowState();

  // 戻る, Escape and the close box.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool HandleKey(QKeyEvent* event);
  // The arrows, Page Up/Down, Home and End with the focus in the list move through it (left
  // and right scroll it); Enter does nothing there.
  bool HandleListKey(QKeyEvent* event);
  // Highlights the current point's line of the list and scrolls it into view, when the point
  // changed since last shown or `force`.
  void ShowCurrentLine(bool force);
  QPushButton* MakeButton(const char* text, int id);
  QLineEdit* MakeEdit(int id, int width, bool readOnly);
  QCheckBox* MakeBox(const char* text, int id);

  CDialog_METRY3* dialog_;
  std::map<int, QLineEdit*> edits_;
  std::map<int, QCheckBox*> boxes_;
  QPlainTextEdit* list_ = nullptr;
  std::string shownList_;
  int shownPoint_ = -2;  // the point whose line is highlighted; -2: none shown yet
  QTabBar* tabs_ = nullptr;
};

// The window side of the logic: see ToolWindowHost.
using Metry3WindowHost = ToolWindowHost<CDialog_METRY3Window, CDialog_METRY3>;

// Creates the coordinate management dialog of `frame` with its window host and registers it with
// the frame's state; both live as long as the frame.
void InstallCoordinateManagementDialog(CMainFrame* frame);

}  // namespace tavrix
