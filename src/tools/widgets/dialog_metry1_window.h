#pragma once

#include "app/widgets/tool_window_placer.h"
#include "tools/dialog_metry1.h"

#include <QDialog>
#include <QPointer>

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
  std::map<int, QPushButton*> buttons_;
  std::string shownReport_;
};

// The window side of the coordinate measurement logic: creates the window when the logic opens
// it (a child of `parent`, beside the photos the first time and where it was left later),
// destroys it when the logic closes it, and forwards the rest.
class Metry1WindowHost final : public Metry1WindowPort {
 public:
  // `dialog` is not owned and outlives the host.
  Metry1WindowHost(CDialog_METRY1* dialog, QWidget* parent);
  ~Metry1WindowHost() override;
  Metry1WindowHost(const Metry1WindowHost&) = delete;
  Metry1WindowHost& operator=(const Metry1WindowHost&) = delete;

  void Create() override;
  void Destroy() override;
  void Activate() override;
  void ShowState() override;

  // The window while it exists, else null.
  CDialog_METRY1Window* window() const { return window_.data(); }

 private:
  CDialog_METRY1* dialog_;
  QWidget* parent_;
  QPointer<CDialog_METRY1Window> window_;
  ToolWindowPlacer placer_;
};

// Creates the coordinate measurement dialog of `frame` with its window host and registers it
// with the frame's state; both live as long as the frame.
void InstallMeasurementDialog(CMainFrame* frame);

}  // namespace tavrix
