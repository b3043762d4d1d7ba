#pragma once

#include "app/widgets/tool_window_host.h"
#include "tools/dialog_metry1.h"

#include <QDialog>

#include <array>
#include <map>

class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace tavrix {

class CMainFrame;

// The modeless window of the coordinate measurement dialog: the tab control with ten pages of
// five cameras' pick fields, the buttons 座標計測, 距離計測, 面積計測, 記録, 消去 and 戻る, and the
// report. Each user event is one call on the logic; ShowState() copies the logic's state in.
// Enter does nothing; Escape and the close box are 戻る.
class CDialog_METRY1Window final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_METRY1Window(CDialog_METRY1* dialog, QWidget* parent);

  // Copies the caption, the selected page, the pick fields, the report and the enable states of
  // the logic into the widgets.
  void ShowState();

  // 戻る, Escape and the close box.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* BuildPage(int page);
  QPushButton* AddButton(QLayout* row, const char* text, int id);

  CDialog_METRY1* dialog_;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::array<QLineEdit*, CDialog_METRY1::kCameraCount> pickX_{};
  std::array<QLineEdit*, CDialog_METRY1::kCameraCount> pickY_{};
  QPlainTextEdit* report_ = nullptr;
  QPlainTextEdit* precision_ = nullptr;  // the precision lines beside the report
  std::string shownPrecision_;
  std::map<int, QPushButton*> buttons_;
  std::string shownReport_;
};

// The window side of the logic: see ToolWindowHost.
using Metry1WindowHost = ToolWindowHost<CDialog_METRY1Window, CDialog_METRY1>;

// Creates the coordinate measurement dialog of `frame` with its window host and registers it
// with the frame's state; both live as long as the frame.
void InstallMeasurementDialog(CMainFrame* frame);

}  // namespace tavrix
