#pragma once

#include <string>

namespace tavrix {

// The six modeless tool dialogs of the main frame, in the order in which a pick reaches them.
enum class ToolDialogKind : int {
  kPhotoOrientation = 0,  // 写真標定 (CDialog_PONT)
  kAxisDisplay = 1,       // 座標軸表示 (CDialog_SetAXIS)
  kMeasurement = 2,       // 座標計測 (CDialog_METRY1)
  kSetting = 3,           // 座標設定 (CDialog_METRY2)
  kManagement = 4,        // 座標管理 (CDialog_METRY3)
  kCcdCorrection = 5,     // CCDｻｲｽﾞ補正 (CDialog_CCD)
};
inline constexpr int kToolDialogCount = 6;

// The window of a modeless tool as its logic drives it; the toolkit side implements it.
class ToolWindowPort {
 public:
  virtual ~ToolWindowPort() = default;

  // Creates the window and shows it with the logic's state.
  virtual void Create() = 0;
  // Destroys the window.
  virtual void Destroy() = 0;
  // Brings the existing window to the front.
  virtual void Activate() = 0;
  // Copies the logic's state (caption, texts, enable and check states…) into the widgets.
  virtual void ShowState() = 0;
};

// A tool dialog as the main frame drives it: its window (created on first use, at most one) and
// the hooks the frame calls. Each dialog registers one implementation with
// CMainFrameState::RegisterToolDialog; the object lives as long as the main frame state and the
// dialog's own state survives its window. The frame decides when the hooks run and in which
// order; each hook does only the dialog's own steps.
class ToolDialog {
 public:
  virtual ~ToolDialog() = default;

  // Whether the dialog's window exists.
  virtual bool IsWindowOpen() const = 0;

  // Creates the window, or activates it when it exists.
  virtual void OpenWindow() = 0;

  // Destroys the window if it exists; the dialog's values stay.
  virtual void CloseWindow() = 0;

  // Brings the existing window to the front.
  virtual void ActivateWindow() = 0;

  // The menu command opened (or re-activated) the dialog for the active photo `photoName`: set
  // the caption and current photo and refresh, as the dialog defines. Main-frame steps (closing
  // other dialogs, SetAxisSettings, switches) have already run.
  virtual void OnOpened(const std::string& photoName) = 0;

  // A pick on photo `photoName` at image pixel (x, y); x or y negative when a photo window was
  // activated without a pick. Called only while the window exists.
  virtual void OnPick(const std::string& photoName, int x, int y) = 0;

  // Puts the dialog's fields into its controls and refreshes its lists from the store (called
  // for the management dialog by CMainFrameState::RefreshManagementDialog, and for every open
  // dialog after an undo or redo).
  virtual void Refresh() {}

  // The registered photo of slot `slot` was closed: every later photo moved down one slot. Called
  // whether or not the window exists.
  virtual void OnPhotoRemoved(int slot) { (void)slot; }

  // The registered photo of slot `fromSlot` now sits in slot `toSlot` (it was saved under a new
  // name); the photos between moved one slot towards `fromSlot`. Called whether or not the
  // window exists.
  virtual void OnPhotoMoved(int fromSlot, int toSlot) {
    (void)fromSlot;
    (void)toSlot;
  }

  // The recorded points were replaced by a survey result file or forgotten (`cleared`) through
  // photo `photoName` while the window exists. The management dialog makes that photo its
  // photo, sets its caption, resets its page to 1 when `cleared`, and refreshes.
  virtual void OnRecordedPointsReplaced(const std::string& photoName, bool cleared) {
    (void)photoName;
    (void)cleared;
  }
};

// A tool dialog whose window is a ToolWindowPort: the window's existence is a flag of the logic,
// so the logic runs the same with a window attached or headless.
class WindowedToolDialog : public ToolDialog {
 public:
  // Attaches the window side (not owned; null: headless). Attach before the window is opened.
  void AttachWindow(ToolWindowPort* window) { window_ = window; }

  bool IsWindowOpen() const override { return windowOpen_; }

  void CloseWindow() override {
    if (!windowOpen_) {
      return;
    }
    windowOpen_ = false;
    if (window_ != nullptr) {
      window_->Destroy();
    }
  }

  void ActivateWindow() override {
    if (windowOpen_ && window_ != nullptr) {
      window_->Activate();
    }
  }

 protected:
  ToolWindowPort* window_ = nullptr;  // null: headless
  bool windowOpen_ = false;
};

}  // namespace tavrix
