#pragma once

#include "app/main_frame_port.h"

#include <QMainWindow>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace tavrix {

class CChildFrame;
class CMainFrameState;
class FileDialogPort;
class ColorPort;
class MessagePort;
class PrintCommands;
class QuestionPort;
class SettingsDialogPort;
class SettingsPort;
class WaitCursorPort;

// Ports a test may put in place of the dialogs of the platform.
struct CMainFrameOptions {
  MessagePort* messages = nullptr;                // null: message boxes
  FileDialogPort* fileDialogs = nullptr;          // null: the platform's file choosers
  SettingsPort* registry = nullptr;               // null: the per-user registry (QSettings)
  SettingsDialogPort* settingsDialogs = nullptr;  // null: the settings dialog windows
  QuestionPort* questions = nullptr;              // null: the unsaved-work message box
};

// The main window: the MDI area with one photo window per document, the menus, toolbar and
// status bar built from the command tables, and the recent-file list. It owns the main frame
// state and forwards every command to it; the commands the state leaves to the window are the
// window arrangement, toolbar, status bar, about box, exit and the recent files.
class CMainFrame final : public QMainWindow, public MainFramePort {
 public:
  explicit CMainFrame(const CMainFrameOptions& options = CMainFrameOptions(),
                      QWidget* parent = nullptr);
  ~CMainFrame() override;

  CMainFrameState* state() const { return state_.get(); }
  QMdiArea* mdiArea() const { return mdiArea_; }

  // The menu or toolbar action of command `id`, or null.
  QAction* action(int id) const;

  // Runs command `id` as its menu item does.
  void OnCommand(int id);

  // Printing, the page set-up and the hard copy of the active photo window.
  PrintCommands* printCommands() const { return printCommands_.get(); }

  // Puts the modeless tool window `window` (made, not yet shown) into its dock beside the photo
  // area: the dock shows while the window is shown and goes with it. Each kind of tool window
  // keeps one dock for the whole run, so a reopened tool comes back where the user left it.
  void DockToolWindow(QWidget* window);

  // The photo window that was activated or picked last, or null.
  CChildFrame* lastPickedPhotoWindow() const;

  // The paths of the recent-file list, most recent first.
  const QStringList& recentFiles() const { return recentFiles_; }

  // MainFramePort.
  CMyTavrixDoc* CreatePhotoWindow() override;
  void ShowPhotoWindow(CMyTavrixDoc* document) override;
  void DiscardPhotoWindow(CMyTavrixDoc* document) override;
  void ClosePhotoWindow(CMyTavrixDoc* document) override;
  void AddRecentFile(const std::string& path) override;
  void UpdateCommandStates() override;
  void ShowStatusText(const std::string& text) override;

 protected:
  // Ends the program only after the questions about unsaved work (CMainFrameState::QueryQuit).
  void closeEvent(QCloseEvent* event) override;
  // Places the modal boxes of the frame beside the photo picked last; re-arranges the tiled or
  // cascaded photo windows when the photo area changes size.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActions();
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  QMenu* BuildMenu(const std::string& title, const std::vector<int>& entries);
  CChildFrame* ChildOf(const CMyTavrixDoc* document) const;
  void OnSubWindowActivated(QMdiSubWindow* window);
  void OnRecentFile(int index);
  void FillWindowMenu(QMenu* menu);
  // 重ねて表示: the open photo windows cascaded as large as the photo area allows, in their
  // stacking order, the active one staying active.
  void CascadeSubWindows();
  void TileSubWindows(bool sideBySide);
  // The arrangement command that placed the photo windows last (0: none, or the user moved
  // them since), run again when the photo area changes size.
  void RearrangeSubWindows();
  // Main window place and dock state, in the frame's own settings section; kept only by a frame
  // on the per-user registry (CMainFrameOptions::registry null).
  void RestoreWorkspace();
  void SaveWorkspace() const;
  void LoadRecentFiles();
  void SaveRecentFiles() const;
  void ShowRecentFiles();

  std::unique_ptr<MessagePort> ownMessages_;
  std::unique_ptr<FileDialogPort> ownFileDialogs_;
  std::unique_ptr<WaitCursorPort> waitCursor_;
  std::unique_ptr<SettingsPort> ownRegistry_;
  std::unique_ptr<ColorPort> colors_;
  std::unique_ptr<SettingsDialogPort> ownSettingsDialogs_;
  std::unique_ptr<QuestionPort> ownQuestions_;
  std::unique_ptr<CMainFrameState> state_;
  std::unique_ptr<PrintCommands> printCommands_;  // printing and the hard copy
  QMdiArea* mdiArea_ = nullptr;
  QLabel* cursorPane_ = nullptr;
  std::map<int, QAction*> actions_;
  QAction* recentPlaceholder_ = nullptr;
  std::vector<QAction*> windowListActions_;
  QStringList recentFiles_;
  std::vector<CChildFrame*> pending_;              // created, not yet shown
  std::map<std::string, QDockWidget*> toolDocks_;  // by tool window class
  int arrangement_ = 0;                            // kCmdWindowCascade, …Tile…, or 0
  bool rearrangePending_ = false;
};

}  // namespace tavrix
