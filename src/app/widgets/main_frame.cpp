/*
 * Assembles the main window around one CMainFrameState: the ports are chosen first, then come the
 * state, the MDI area, the actions, and the menus and toolbar that use those actions. A triggered
 * command goes to OnCommand, which offers it to the state and handles here what the state
 * declines. Photo windows wait in pending_ until they are shown in the MDI area, and their
 * activation is passed back to the state. An application-wide event filter keeps tool docks in
 * step with their windows, places modal boxes and repeats the last window arrangement after a
 * resize.
 */
#include "app/widgets/main_frame.h"

#include "app/commands.h"
#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "app/shell_texts.h"
#include "app/widgets/about_dlg.h"
#include "app/widgets/child_frame.h"
#include "app/widgets/print_commands.h"
#include "app/widgets/undo_shortcut_filter.h"
#include "app/window_layout.h"
#include "platform/qt/qt_color_port.h"
#include "platform/qt/qt_file_dialog_port.h"
#include "platform/qt/qt_message_port.h"
#include "platform/qt/qt_question_port.h"
#include "platform/qt/qt_settings_port.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_wait_cursor_port.h"
#include "settings/widgets/dialog_ccd_window.h"
#include "settings/widgets/qt_settings_dialog_port.h"
#include "tools/widgets/dialog_metry1_window.h"
#include "tools/widgets/dialog_metry2_window.h"
#include "tools/widgets/dialog_metry3_window.h"
#include "tools/widgets/dialog_pont_window.h"
#include "tools/widgets/dialog_set_axis_window.h"
#include "view/my_tavrix_view.h"
#include "view/widgets/my_tavrix_view_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace tavrix {
namespace {

// A 15 x 15 toolbar picture showing `glyph`.
QIcon GlyphIcon(const QString& glyph) {
  QPixmap pixmap(15, 15);
  // A new pixmap has undefined contents, so it is cleared before the glyph is drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font = QApplication::font();
  font.setPixelSize(12);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 96));
  painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
  return QIcon(pixmap);
}

// An id without a case gets an empty icon, so a new toolbar command needs a case here to have a
// picture.
QIcon ToolbarIcon(int id, const QStyle* style) {
  switch (id) {
    case kCmdFileNew:
      return style->standardIcon(QStyle::SP_FileIcon);
    case kCmdFileOpen:
      return style->standardIcon(QStyle::SP_DialogOpenButton);
    case kCmdFileSave:
      return style->standardIcon(QStyle::SP_DialogSaveButton);
    case kCmdAppAbout:
      return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case kCmdFilePrint:
      return GlyphIcon(QStringLiteral("印"));
    case kCmdHardCopy:
      return GlyphIcon(QStringLiteral("写"));
    case kCmdZoomFull:
      return GlyphIcon(QStringLiteral("全"));
    case kCmdZoom1:
      return GlyphIcon(QStringLiteral("1"));
    case kCmdZoom2:
      return GlyphIcon(QStringLiteral("2"));
    case kCmdZoom3:
      return GlyphIcon(QStringLiteral("3"));
    case kCmdZoom4:
      return GlyphIcon(QStringLiteral("4"));
    case kCmdZoom5:
      return GlyphIcon(QStringLiteral("5"));
    case kCmdShowAxes:
      return GlyphIcon(QStringLiteral("軸"));
    case kCmdWindowCascade:
      return GlyphIcon(QStringLiteral("重"));
    case kCmdWindowTileVert:
      return GlyphIcon(QStringLiteral("║"));
    case kCmdWindowTileHorz:
      return GlyphIcon(QStringLiteral("═"));
    default:
      return QIcon();
  }
}

// The frame's own settings section: the main window's place and the docks of the tool windows.
constexpr const char* kWorkspaceSection = "Workspace";
constexpr const char* kWorkspaceGeometryKey = "Geometry";
constexpr const char* kWorkspaceDocksKey = "Docks";
constexpr const char* kWorkspaceEpipolarColorKey = "EpipolarColor";  // RGB, red lowest
// Given to both saveState and restoreState. restoreState refuses data saved under another number,
// so changing it drops the stored dock layout.
constexpr int kWorkspaceStateVersion = 1;

WindowRect RectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// The dock of one tool window. Its close box is the tool's own close (戻る), so the tool's logic
// closes the window and the dock goes with it.
class ToolDock final : public QDockWidget {
 public:
  ToolDock(const QString& name, QWidget* parent) : QDockWidget(parent) {
    // saveState and restoreDockWidget recognise a dock by its object name, so it must be unique
    // and the same in the next run.
    setObjectName(name);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
  }

 protected:
  // The dock refuses its own close and passes it to the tool window; when that window hides,
  // CMainFrame::eventFilter hides the dock. A tool that refuses to close therefore keeps its dock.
  // With no widget, or one already hidden, no such event would follow, so the dock hides itself.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (widget() != nullptr && widget()->isVisibleTo(this)) {
      widget()->close();
    } else {
      hide();
    }
  }
};

}  // namespace

// Each port with an entry in the options is taken from there, or made and owned here when the
// entry is null. The order of the steps matters: the state takes the filled ports, the menus and
// toolbar look up finished actions, and the stored layout is applied to a toolbar that already
// exists.
CMainFrame::CMainFrame(const CMainFrameOptions& options, QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromUtf8(kApplicationName));
  MainFramePorts ports;
  if (options.messages != nullptr) {
    ports.messages = options.messages;
  } else {
    ownMessages_ = std::make_unique<QtMessagePort>(this);
    ports.messages = ownMessages_.get();
  }
  if (options.fileDialogs != nullptr) {
    ports.fileDialogs = options.fileDialogs;
  } else {
    ownFileDialogs_ = std::make_unique<QtFileDialogPort>(this);
    ports.fileDialogs = ownFileDialogs_.get();
  }
  waitCursor_ = std::make_unique<QtWaitCursorPort>();
  ports.waitCursor = waitCursor_.get();
  if (options.registry != nullptr) {
    ports.registry = options.registry;
  } else {
    ownRegistry_ = std::make_unique<QtSettingsPort>();
    ports.registry = ownRegistry_.get();
  }
  colors_ = std::make_unique<QtColorPort>(this);
  ports.colors = colors_.get();
  if (options.settingsDialogs != nullptr) {
    ports.settingsDialogs = options.settingsDialogs;
  } else {
    ownSettingsDialogs_ = std::make_unique<QtSettingsDialogPort>(this);
    ports.settingsDialogs = ownSettingsDialogs_.get();
  }
  if (options.questions != nullptr) {
    ports.questions = options.questions;
  } else {
    ownQuestions_ = std::make_unique<QtQuestionPort>(this);
    ports.questions = ownQuestions_.get();
  }
  ports.frame = this;
  state_ = std::make_unique<CMainFrameState>(ports);
  // The lambda looks the window up at each call, since the active document changes while the
  // program runs.
  printCommands_ = std::make_unique<PrintCommands>(
      this, state_.get(), [this] { return ChildOf(state_->activeDocument()); });
  printCommands_->RegisterCommands();

  mdiArea_ = new QMdiArea(this);
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  // Installed on the application, so the filter also sees events of tool windows and modal boxes.
  // From here on eventFilter reads mdiArea_ for each event, so the area must already exist.
  qApp->installEventFilter(this);

  // Only fills the list. The recent-file actions are made in BuildActions, so ShowRecentFiles has
  // to wait until after it.
  LoadRecentFiles();
  BuildActions();
  BuildMenus();
  BuildToolbar();
  BuildStatusBar();
  ShowRecentFiles();
  UpdateCommandStates();
  // The size for a first run; a stored geometry replaces it in RestoreWorkspace.
  resize(1024, 768);
  if (ownRegistry_ != nullptr) {
    RestoreWorkspace();  // a frame on a registry of its own (a test's) starts from the defaults
  }

  InstallPhotoOrientationDialog(this);
  InstallMeasurementDialog(this);
  InstallCoordinateSettingDialog(this);
  InstallCoordinateManagementDialog(this);
  InstallAxisDisplayDialog(this);
  InstallCcdCorrectionDialog(this);
  // Qt calls the filter installed last first, so this one sees an event before
  // CMainFrame::eventFilter does.
  QApplication::instance()->installEventFilter(new UndoShortcutFilter(this));
}

CMainFrame::~CMainFrame() {
  // Photo windows go first: their close rules need the state.
  for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
    // subWindowList() returns a list of its own, so the loop is not disturbed when a deleted
    // window leaves the area.
    delete window;
  }
  for (CChildFrame* child : pending_) {
    // These windows have no parent that would delete them. They were never marked as shown, so
    // their destructors report no close to the state.
    delete child;
  }
  pending_.clear();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A cancelled question leaves the window open and the stored workspace untouched.
  if (!state_->QueryQuit()) {
    event->ignore();
    return;
  }
  if (ownRegistry_ != nullptr) {
    SaveWorkspace();
  }
  QMainWindow::closeEvent(event);
}

void CMainFrame::DockToolWindow(QWidget* window) {
  // typeid of the dereferenced pointer gives the object's actual class, so two windows of one
  // class share a dock and different classes get different docks.
  const std::string kind = typeid(*window).name();
  // A reference into the map: for a new kind the lookup inserts null, and the assignment below
  // fills that same entry.
  QDockWidget*& dock = toolDocks_[kind];
  if (dock == nullptr) {
    dock = new ToolDock(QString::fromLatin1(kind.c_str()), this);
    dock->hide();
    // restoreDockWidget applies the place that restoreState remembered for a dock not yet made at
    // start-up. When it knows none, the dock goes to the right side, as a tab on another tool
    // already docked there if there is one.
    if (!restoreDockWidget(dock)) {
      QDockWidget* neighbour = nullptr;
      for (const auto& [otherKind, other] : toolDocks_) {
        if (other != dock && !other->isFloating() &&
            dockWidgetArea(other) == Qt::RightDockWidgetArea) {
          neighbour = other;
          break;
        }
      }
      addDockWidget(Qt::RightDockWidgetArea, dock);
      if (neighbour != nullptr) {
        tabifyDockWidget(neighbour, dock);
      }
    }
  }
  // Makes the dock the window's parent, which is the link eventFilter checks before it shows,
  // hides or renames the dock.
  dock->setWidget(window);
  dock->setWindowTitle(window->windowTitle());
}

// The cast relies on ShowPhotoWindow adding only CChildFrame objects to the area, as do the other
// casts of sub windows here. A window that is closed but not yet deleted counts as none.
CChildFrame* CMainFrame::lastPickedPhotoWindow() const {
  auto* child = static_cast<CChildFrame*>(mdiArea_->activeSubWindow());
  return child != nullptr && child->IsOpen() ? child : nullptr;
}

// The filter only observes: each path returns false, so the event still reaches its target.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == mdiArea_->viewport()) {
    // One queued run serves all the resize events that arrive before it, and nothing is queued
    // while no arrangement is in force.
    if (type == QEvent::Resize && arrangement_ != 0 && !rearrangePending_) {
      // After the layout has settled: a dock appearing resizes the area in steps.
      rearrangePending_ = true;
      QTimer::singleShot(0, this, &CMainFrame::RearrangeSubWindows);
    }
    return false;
  }
  // The ToParent events are sent when the window itself is shown or hidden, not when its dock is.
  // Hiding the dock here therefore does not come back as another event for the tool.
  if (type == QEvent::ShowToParent || type == QEvent::HideToParent ||
      type == QEvent::WindowTitleChange) {
    auto* window = qobject_cast<QWidget*>(watched);
    auto* dock = window != nullptr ? qobject_cast<QDockWidget*>(window->parentWidget()) : nullptr;
    // Only the content widget of one of this frame's docks passes; other children of a dock, and
    // docks of other windows, are left alone.
    if (dock != nullptr && dock->parentWidget() == this && dock->widget() == window) {
      if (type == QEvent::WindowTitleChange) {
        dock->setWindowTitle(window->windowTitle());
      } else if (type == QEvent::ShowToParent) {
        // Read before show() changes it. The width is set only when the dock comes out of hiding,
        // so a dock already on screen keeps the width the user gave it.
        const bool first = dock->isHidden();
        dock->show();
        dock->raise();
        if (first && !dock->isFloating()) {
          // The space to divide is what the photo area and the dock cover together, including the
          // separator between them. An area at x 0 of width 800 and a dock at x 804 of width 220
          // give a width of 1024.
          const QRect client = centralWidget()->geometry().united(dock->geometry());
          const WorkspaceSplit split =
              SplitWorkspace(RectOf(client),
                             window->sizeHint().width(),
                             style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent));
          resizeDocks({dock}, {split.tools.width}, Qt::Horizontal);
        }
      } else {
        dock->hide();
      }
    }
    return false;
  }
  if (type == QEvent::Show) {
    // A modal box of this frame (a message, 解析結果) beside the photo picked last.
    auto* box = qobject_cast<QDialog*>(watched);
    CChildFrame* photo = lastPickedPhotoWindow();
    // A box whose parent sits in a floating dock has that dock as its window, not this frame, and
    // stays where it is. Without an open photo window there is nothing to avoid, so the box is not
    // moved either.
    if (box != nullptr && box->isWindow() && box->isModal() && box->parentWidget() != nullptr &&
        box->parentWidget()->window() == this && photo != nullptr && screen() != nullptr) {
      // Mapped to global coordinates, because the box and the screen are measured in them.
      const QRect avoid(photo->mapToGlobal(QPoint(0, 0)), photo->size());
      const QRect frame = box->frameGeometry();
      const WindowRect place = PlaceAvoiding(RectOf(avoid),
                                             RectOf(screen()->availableGeometry()),
                                             frame.width(),
                                             frame.height(),
                                             RectOf(frame));
      box->move(place.x, place.y);
    }
  }
  return false;
}

void CMainFrame::RearrangeSubWindows() {
  // Cleared before arranging, so a resize of the area caused by the arranging itself can queue
  // another run.
  rearrangePending_ = false;
  const int arrangement = arrangement_;
  switch (arrangement) {
    case kCmdWindowCascade:
      CascadeSubWindows();
      break;
    case kCmdWindowTileVert:
      TileSubWindows(true);
      break;
    case kCmdWindowTileHorz:
      TileSubWindows(false);
      break;
    default:
      break;
  }
  // Writes the command back, so it stays in force for the next resize even if the member was
  // changed while the windows were being moved.
  arrangement_ = arrangement;
}

void CMainFrame::RestoreWorkspace() {
  QSettings registry(QString::fromUtf8(kRegistryOrganisation), QString::fromUtf8(kApplicationName));
  registry.beginGroup(QString::fromLatin1(kWorkspaceSection));
  // With nothing stored the byte arrays are empty; restoreGeometry and restoreState then fail and
  // leave the defaults as they are.
  restoreGeometry(registry.value(QString::fromLatin1(kWorkspaceGeometryKey)).toByteArray());
  restoreState(registry.value(QString::fromLatin1(kWorkspaceDocksKey)).toByteArray(),
               kWorkspaceStateVersion);
  bool valid = false;
  const int color = registry.value(QString::fromLatin1(kWorkspaceEpipolarColorKey)).toInt(&valid);
  // A missing or non-numeric value clears `valid`, and the range admits three colour bytes only.
  // 255 is accepted as pure red, while 0x1000000 is ignored and the state keeps its colour.
  if (valid && color >= 0 && color <= 0xFFFFFF) {
    state_->epipolarLineColor = color;
  }
}

// Group, keys and version must match those in RestoreWorkspace, or the values are not found at the
// next start.
void CMainFrame::SaveWorkspace() const {
  QSettings registry(QString::fromUtf8(kRegistryOrganisation), QString::fromUtf8(kApplicationName));
  registry.beginGroup(QString::fromLatin1(kWorkspaceSection));
  registry.setValue(QString::fromLatin1(kWorkspaceGeometryKey), saveGeometry());
  registry.setValue(QString::fromLatin1(kWorkspaceDocksKey), saveState(kWorkspaceStateVersion));
  registry.setValue(QString::fromLatin1(kWorkspaceEpipolarColorKey), state_->epipolarLineColor);
}

QAction* CMainFrame::action(int id) const {
  // Uses find() because operator[] would insert a null action for an unknown id, which
  // UpdateCommandStates would then use.
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::BuildActions() {
  for (const CommandInfo& info : AllCommands()) {
    auto* command = new QAction(ToQString(info.menuText), this);
    command->setStatusTip(ToQString(info.prompt));
    command->setToolTip(ToQString(info.tooltip.empty() ? info.menuText : info.tooltip));
    if (!info.shortcut.empty()) {
      command->setShortcut(QKeySequence(ToQString(info.shortcut)));
    }
    command->setCheckable(info.checkable);
    const int id = info.id;
    // Connected to triggered, not toggled: setChecked() in UpdateCommandStates does not emit
    // triggered, so refreshing a check mark never runs its command.
    connect(command, &QAction::triggered, this, [this, id] { OnCommand(id); });
    actions_[id] = command;
  }
  // Recent files take consecutive ids, so index 2 is command kCmdFileRecent1 + 2. BuildMenu,
  // OnCommand and ShowRecentFiles count on this.
  for (int index = 0; index < kRecentFileCount; ++index) {
    auto* recent = new QAction(this);
    connect(recent, &QAction::triggered, this, [this, index] { OnRecentFile(index); });
    actions_[kCmdFileRecent1 + index] = recent;
  }
  recentPlaceholder_ = new QAction(ToQString(EmptyRecentFilesText()), this);
  recentPlaceholder_->setEnabled(false);
  // やり直し also answers Ctrl+Shift+Z; both keys reach the history from the tool windows too.
  action(kCmdEditRedo)
      ->setShortcuts({QKeySequence(ToQString(CommandInfoOf(kCmdEditRedo).shortcut)),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  for (int id : {kCmdEditUndo, kCmdEditRedo}) {
    action(id)->setShortcutContext(Qt::ApplicationShortcut);
  }
}

QMenu* CMainFrame::BuildMenu(const std::string& title, const std::vector<int>& entries) {
  auto* menu = new QMenu(ToQString(title), this);
  // Refreshes enabled states, check marks and the undo texts each time the menu is about to open.
  connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  for (int entry : entries) {
    if (entry == kMenuSeparator) {
      menu->addSeparator();
    } else if (entry == kMenuZoomSubmenu) {
      // Builds the submenu by recursion, so the zoom entries must not contain kMenuZoomSubmenu
      // themselves.
      menu->addMenu(BuildMenu(ZoomMenu().title, ZoomMenu().entries));
    } else if (entry == kMenuRecentFiles) {
      // The placeholder and all recent entries are added once; ShowRecentFiles later switches
      // their visibility instead of rebuilding the menu.
      menu->addAction(recentPlaceholder_);
      for (int index = 0; index < kRecentFileCount; ++index) {
        menu->addAction(actions_[kCmdFileRecent1 + index]);
      }
    } else if (entry == kMenuWindowList) {
      // The list is filled at each opening and appended, so it ends up at the bottom of the menu
      // wherever its marker stands among the entries.
      connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowMenu(menu); });
    } else if (QAction* command = action(entry)) {
      menu->addAction(command);
    }
  }
  return menu;
}

void CMainFrame::BuildMenus() {
  for (const MenuDefinition& definition : MainMenus()) {
    menuBar()->addMenu(BuildMenu(definition.title, definition.entries));
  }
}

void CMainFrame::BuildToolbar() {
  QToolBar* toolbar = addToolBar(QString::fromUtf8(kToolbarTitle));
  // UpdateCommandStates finds the toolbar by this name, and saveState needs it to store the
  // toolbar's place.
  toolbar->setObjectName(QStringLiteral("toolbar"));
  toolbar->setIconSize(QSize(15, 15));
  toolbar->setMovable(true);
  toolbar->setFloatable(true);
  toolbar->setAllowedAreas(Qt::AllToolBarAreas);
  for (int id : ToolbarButtons()) {
    if (id == kMenuSeparator) {
      toolbar->addSeparator();
      continue;
    }
    // Each id in ToolbarButtons() must also be in AllCommands(), since the action is used without
    // a null check.
    QAction* command = action(id);
    command->setIcon(ToolbarIcon(id, style()));
    toolbar->addAction(command);
  }
  // toggled fires only on a change, so when UpdateCommandStates copies the toolbar's visibility
  // into the check mark, the signal merely repeats the state the toolbar already has.
  connect(action(kCmdViewToolbar), &QAction::toggled, toolbar, &QToolBar::setVisible);
}

void CMainFrame::BuildStatusBar() {
  cursorPane_ = new QLabel(this);
  // The width of the template text plus 8 pixels is kept free, so the pane does not shrink and
  // grow with shorter cursor texts.
  cursorPane_->setMinimumWidth(
      cursorPane_->fontMetrics().horizontalAdvance(ToQString(CursorPaneTemplate())) + 8);
  statusBar()->addPermanentWidget(cursorPane_);
}

void CMainFrame::OnCommand(int id) {
  // The state has the first say. A true result ends the command here, without the refresh at the
  // end of this method.
  if (state_->OnCommand(id)) {
    return;
  }
  if (id >= kCmdFileRecent1 && id < kCmdFileRecent1 + kRecentFileCount) {
    OnRecentFile(id - kCmdFileRecent1);
    return;
  }
  switch (id) {
    case kCmdWindowCascade:
    case kCmdWindowTileVert:
    case kCmdWindowTileHorz:
      // Remembered so that eventFilter can repeat the arrangement when the photo area changes
      // size.
      arrangement_ = id;
      RearrangeSubWindows();
      break;
    case kCmdAppAbout: {
      CAboutDlg about(this);
      about.exec();
      break;
    }
    case kCmdAppExit:
      // Goes through closeEvent, so the questions about unsaved work are asked and can keep the
      // program running.
      close();
      break;
    case kCmdViewToolbar:
      // The action's toggled signal shows or hides the toolbar.
      break;
    case kCmdViewStatusBar:
      statusBar()->setVisible(!statusBar()->isVisible());
      break;
    default:
      break;
  }
  UpdateCommandStates();
}

void CMainFrame::OnRecentFile(int index) {
  if (index >= recentFiles_.size() || !state_->QueryCommand(kCmdFileRecent1 + index).enabled) {
    return;
  }
  // A copy, because opening a file can lead to AddRecentFile, which reorders the list. If the
  // opening fails, the path is taken off the list and out of the settings.
  const QString path = recentFiles_[index];
  if (!state_->OpenShootingInfoFile(FromQString(path))) {
    recentFiles_.removeAll(path);
    SaveRecentFiles();
    ShowRecentFiles();
  }
  UpdateCommandStates();
}

void CMainFrame::ShowStatusText(const std::string& text) {
  // Given no time limit, so the text stays until another message replaces or clears it.
  statusBar()->showMessage(QString::fromStdString(text));
}

void CMainFrame::UpdateCommandStates() {
  // The state holds this frame as a port, so a call can arrive before state_ is assigned or the
  // actions are built.
  if (state_ == nullptr || actions_.empty()) {
    return;
  }
  for (const auto& [id, command] : actions_) {
    if (id == kCmdViewToolbar) {
      const QToolBar* toolbar = findChild<QToolBar*>(QStringLiteral("toolbar"));
      // Uses isHidden() because isVisible() is also false while the main window is not yet shown.
      // The call in the constructor would otherwise uncheck the action, and its toggled signal
      // would hide the toolbar.
      command->setChecked(toolbar != nullptr && !toolbar->isHidden());
      continue;
    }
    if (id == kCmdViewStatusBar) {
      command->setChecked(!statusBar()->isHidden());
      continue;
    }
    const CommandState commandState = state_->QueryCommand(id);
    command->setEnabled(commandState.enabled);
    if (command->isCheckable()) {
      command->setChecked(commandState.checked);
    }
  }
  // The undo commands name the step they take back or do again.
  action(kCmdEditUndo)->setText(ToQString(state_->UndoMenuText()));
  action(kCmdEditRedo)->setText(ToQString(state_->RedoMenuText()));
}

// Looks in pending_ as well, so a document has a window from its creation on. Returns null for a
// document without one.
CChildFrame* CMainFrame::ChildOf(const CMyTavrixDoc* document) const {
  for (CChildFrame* child : pending_) {
    if (child->document() == document) {
      return child;
    }
  }
  for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
    auto* child = static_cast<CChildFrame*>(window);
    if (child->document() == document) {
      return child;
    }
  }
  return nullptr;
}

// The new window has no parent and is held by pending_ until ShowPhotoWindow or DiscardPhotoWindow
// takes it out. The returned document belongs to the window and is destroyed with it.
CMyTavrixDoc* CMainFrame::CreatePhotoWindow() {
  auto* child = new CChildFrame(state_.get(), nullptr);
  pending_.push_back(child);
  child->viewWindow()->SetCursorTextSink(
      [this](const std::string& text) { cursorPane_->setText(ToQString(text)); });
  child->viewWindow()->SetActivateRequest([this, child] {
    if (mdiArea_->activeSubWindow() != child) {
      mdiArea_->setActiveSubWindow(child);
    }
  });
  return child->document();
}

void CMainFrame::ShowPhotoWindow(CMyTavrixDoc* document) {
  const auto found = std::find_if(pending_.begin(), pending_.end(), [document](CChildFrame* c) {
    return c->document() == document;
  });
  // A document that is not waiting, for example one already shown, is ignored.
  if (found == pending_.end()) {
    return;
  }
  CChildFrame* child = *found;
  pending_.erase(found);
  // The area becomes the window's parent and from now on owns it, in place of pending_.
  mdiArea_->addSubWindow(child);
  arrangement_ = 0;  // a new window stands where the area puts it
  // Must come before activation: OnSubWindowActivated passes null to the state for a window that
  // is not open, so the new document would not become the active one.
  child->MarkShown();
  state_->OnPhotoWindowShown(document);
  child->show();
  mdiArea_->setActiveSubWindow(child);
  child->viewWindow()->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::DiscardPhotoWindow(CMyTavrixDoc* document) {
  const auto found = std::find_if(pending_.begin(), pending_.end(), [document](CChildFrame* c) {
    return c->document() == document;
  });
  if (found != pending_.end()) {
    CChildFrame* child = *found;
    pending_.erase(found);
    // The window was never marked as shown, so its destructor does not run the close rules.
    delete child;
  }
}

void CMainFrame::ClosePhotoWindow(CMyTavrixDoc* document) {
  if (CChildFrame* child = ChildOf(document)) {
    // Takes the same path as the user's close, so a cancelled question leaves the window open
    // after this call.
    child->close();
  }
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
  auto* child = static_cast<CChildFrame*>(window);
  // `window` is null when no sub window is active. A closed window still waiting for deletion is
  // also reported as null, so the state does not get its document.
  state_->OnPhotoWindowActivated(child != nullptr && child->IsOpen() ? child->document() : nullptr);
}

void CMainFrame::FillWindowMenu(QMenu* menu) {
  // The previous opening's entries are removed first, or the list would grow by a full set each
  // time.
  for (QAction* old : windowListActions_) {
    menu->removeAction(old);
    old->deleteLater();
  }
  windowListActions_.clear();
  int number = 1;
  for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
    auto* child = static_cast<CChildFrame*>(window);
    if (!child->IsOpen()) {
      continue;
    }
    // Only open windows take a number: with A, B and C in the area and B closed, the entries are 1
    // for A and 2 for C.
    auto* entry =
        menu->addAction(QString::number(number++) + QLatin1Char(' ') + child->windowTitle());
    entry->setCheckable(true);
    entry->setChecked(window == mdiArea_->activeSubWindow());
    connect(
        entry, &QAction::triggered, this, [this, window] { mdiArea_->setActiveSubWindow(window); });
    windowListActions_.push_back(entry);
  }
}

void CMainFrame::CascadeSubWindows() {
  std::vector<QMdiSubWindow*> windows;
  // Stacking order runs from the bottom window to the top one, so raising them in this order below
  // keeps who covers whom.
  for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::StackingOrder)) {
    if (static_cast<CChildFrame*>(window)->IsOpen() && !window->isMinimized()) {
      windows.push_back(window);
    }
  }
  if (windows.empty()) {
    return;
  }
  QMdiSubWindow* active = mdiArea_->activeSubWindow();
  // Brought to its normal state before measuring, since the top of the content shows the title bar
  // height only in a window that is not maximized. The step is at least 1.
  windows.front()->showNormal();
  // Each window shows the title bar of the one behind it.
  const int step = std::max(windows.front()->widget()->geometry().top(), 1);
  const QRect area = mdiArea_->viewport()->rect();
  const std::vector<WindowRect> places =
      CascadeWindows(area.width(), area.height(), static_cast<int>(windows.size()), step);
  for (size_t i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* window = windows[i];
    window->showNormal();
    window->setGeometry(places[i].x, places[i].y, places[i].width, places[i].height);
    window->raise();
  }
  // Showing and raising the windows can change which one is active, so the earlier choice is set
  // again at the end.
  if (active != nullptr) {
    mdiArea_->setActiveSubWindow(active);
  }
}

void CMainFrame::TileSubWindows(bool sideBySide) {
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
    if (static_cast<CChildFrame*>(window)->IsOpen() && !window->isMinimized()) {
      windows.push_back(window);
    }
  }
  if (windows.empty()) {
    return;
  }
  const QRect area = mdiArea_->viewport()->rect();
  const int count = static_cast<int>(windows.size());
  for (int i = 0; i < count; ++i) {
    QMdiSubWindow* window = windows[static_cast<size_t>(i)];
    window->showNormal();
    if (sideBySide) {
      // Both edges come from the full width, so rounding leaves no gap or overlap. For 1000 pixels
      // and three windows the edges are 0, 333, 666 and 1000, and the last window is one pixel
      // wider.
      const int left = area.width() * i / count;
      const int right = area.width() * (i + 1) / count;
      window->setGeometry(left, 0, right - left, area.height());
    } else {
      // The same edge rule for rows: a height of 601 and two windows give heights of 300 and 301.
      const int top = area.height() * i / count;
      const int bottom = area.height() * (i + 1) / count;
      window->setGeometry(0, top, area.width(), bottom - top);
    }
  }
}

void CMainFrame::AddRecentFile(const std::string& path) {
  const QString entry = ToQString(path);
  // Removed before it is put in front, so a path appears once: adding B to A, B, C gives B, A, C.
  // Beyond kRecentFileCount the oldest entry drops out.
  recentFiles_.removeAll(entry);
  recentFiles_.prepend(entry);
  while (recentFiles_.size() > kRecentFileCount) {
    recentFiles_.removeLast();
  }
  SaveRecentFiles();
  ShowRecentFiles();
}

void CMainFrame::LoadRecentFiles() {
  QSettings registry(QString::fromUtf8(kRegistryOrganisation), QString::fromUtf8(kApplicationName));
  registry.beginGroup(ToQString(RecentFileSection()));
  recentFiles_.clear();
  for (int index = 0; index < kRecentFileCount; ++index) {
    const QString path = registry.value(ToQString(RecentFileKey(index))).toString();
    // Skipping empty slots closes gaps: if only the first and third keys hold a path, they become
    // entries 0 and 1.
    if (!path.isEmpty()) {
      recentFiles_.append(path);
    }
  }
}

void CMainFrame::SaveRecentFiles() const {
  QSettings registry(QString::fromUtf8(kRegistryOrganisation), QString::fromUtf8(kApplicationName));
  registry.beginGroup(ToQString(RecentFileSection()));
  for (int index = 0; index < kRecentFileCount; ++index) {
    const QString key = ToQString(RecentFileKey(index));
    if (index < recentFiles_.size()) {
      registry.setValue(key, recentFiles_[index]);
    } else {
      // Clears slots beyond the end of the list; otherwise a path dropped from it would return at
      // the next start.
      registry.remove(key);
    }
  }
}

void CMainFrame::ShowRecentFiles() {
  for (int index = 0; index < kRecentFileCount; ++index) {
    QAction* recent = actions_[kCmdFileRecent1 + index];
    const bool used = index < recentFiles_.size();
    recent->setVisible(used);
    if (used) {
      QString text = ToQString(RecentFileMenuText(index, FromQString(recentFiles_[index])));
      // In an action's text a single & marks the shortcut letter, so it is doubled to appear as
      // itself: a&b becomes a&&b.
      recent->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
  }
  recentPlaceholder_->setVisible(recentFiles_.isEmpty());
}

}  // namespace tavrix
