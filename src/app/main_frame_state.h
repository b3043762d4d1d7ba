#pragma once

#include "app/commands.h"
#include "app/display_switches.h"
#include "app/tool_dialog.h"
#include "engine/epipolar.h"
#include "files/exif_reader.h"
#include "settings/line_settings.h"
#include "store/records.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavrix {

class CData;
class CMyTavrixDoc;
class ColorPort;
class ExifPort;
class SettingsDialogPort;
class UndoHistory;
class SettingsPort;
class CPhotogrammetry;
class FileDialogPort;
class MainFramePort;
class MessagePort;
class QuestionPort;
class WaitCursorPort;
struct SettingsServices;

// The ports through which the main frame state reaches the user and its windows. None is owned;
// all outlive the state.
struct MainFramePorts {
  MessagePort* messages = nullptr;
  FileDialogPort* fileDialogs = nullptr;
  WaitCursorPort* waitCursor = nullptr;  // may be null: no wait cursor
  MainFramePort* frame = nullptr;
  SettingsPort* registry = nullptr;               // may be null: default line settings, no registry
  ColorPort* colors = nullptr;                    // colour chooser of the line settings dialog
  SettingsDialogPort* settingsDialogs = nullptr;  // may be null: the settings commands do nothing
  QuestionPort* questions = nullptr;  // may be null: nothing is asked, unsaved work is dropped
  ExifPort* exif = nullptr;  // may be null: a new photo's EXIF is read from its file with Exiv2
};

// The main frame without its toolkit half: it owns the project data store and the engine, holds
// the display switches and the registered tool dialogs, keeps the list of open photo windows,
// decides which commands are enabled and checked, runs the commands that are not a window's own,
// and routes picks. The Qt CMainFrame owns it and forwards every command and window event here.
class CMainFrameState final {
 public:
  // Creates the store, then the engine (attached to the store), and reads the line settings from
  // the registry section "LIN". Switches start at their defaults.
  explicit CMainFrameState(const MainFramePorts& ports);
  ~CMainFrameState();
  CMainFrameState(const CMainFrameState&) = delete;
  CMainFrameState& operator=(const CMainFrameState&) = delete;

  CData* store() { return store_.get(); }
  CPhotogrammetry* engine() { return engine_.get(); }
  MessagePort* messages() { return ports_.messages; }
  FileDialogPort* fileDialogs() { return ports_.fileDialogs; }
  WaitCursorPort* waitCursor() { return ports_.waitCursor; }
  MainFramePort* framePort() { return ports_.frame; }
  SettingsPort* registry() { return ports_.registry; }  // may be null
  // The undo and redo history of the store's changes; cleared when the last photo closes.
  UndoHistory* undo() { return undo_.get(); }

  DisplaySwitches switches;

  // The pens of the overlay layers, read at construction, changed by 線種設定.
  LineSettings lineSettings;

  // ターゲット吸着: a left click on a photo first moves to the centre of the round target near
  // it. On by default; kept in the registry section "SNAP", key "Enabled" ("1" or "0").
  bool snapToTargets = true;
  // Colour of the epipolar lines (RGB as LineStyle::color); the Qt frame reads it from its own
  // settings section.
  int epipolarLineColor = 0x0080FF;  // orange

  // The epipolar lines of the last pick in 写真標定 or 座標計測 on photo `name` (pixels of that
  // photo); null when the photo shows none (no such pick, the pick was on this photo, or one of
  // the two photos is not registered).
  const std::vector<std::vector<FractionalPixel>>* EpipolarLinesOn(const std::string& name) const;

  // ---- Tool dialogs ----

  // Registers the tool dialog of `kind` (not owned; outlives the state or is unregistered with
  // nullptr). Until a kind is registered, its commands and picks reach nothing.
  void RegisterToolDialog(ToolDialogKind kind, ToolDialog* dialog);
  ToolDialog* toolDialog(ToolDialogKind kind) const;
  // Closes the window of tool dialog `kind` when it is registered and open.
  void CloseToolWindow(ToolDialogKind kind);

  // Runs `handler` for command `id` when no built-in behaviour exists for it (the modal settings
  // dialogs, printing, the hard copy). Availability stays the state's.
  void RegisterCommandHandler(int id, std::function<void()> handler);

  // ---- Photo windows ----

  // A photo window was shown; it counts as open from now on.
  void OnPhotoWindowShown(CMyTavrixDoc* document);
  // A photo window became the active one (null: none).
  void OnPhotoWindowActivated(CMyTavrixDoc* document);
  // A shown photo window is being destroyed: unregisters its photo; when the tool dialogs were
  // on it, the active photo window (or the last one shown) gets the focus steps of its view, so
  // no tool keeps the closed photo. When it was the last one it forgets every photo and the undo
  // history, clears showSettingFigure, showMeasurement and showPhotoCentre, closes all tool
  // dialogs and sets allRegistered to 0 and mayOpenPhoto to 1.
  void OnPhotoWindowDestroyed(CMyTavrixDoc* document);

  // ---- Unsaved work ----

  // Before photo window `document` closes: when its photo is modified, asks
  // UnsavedPhotoQuestion (保存 saves as 上書き保存 does); when it is the last photo window and
  // the recorded points are unsaved, asks UnsavedRecordedPointsQuestion (保存 runs
  // 測量結果の保存). Returns false when the user answered キャンセル or a save did not happen:
  // the window stays open.
  bool QueryClosePhotoWindow(CMyTavrixDoc* document);

  // Before the program ends: asks as above for every modified photo, in the order the windows
  // were shown, then for unsaved recorded points. Returns false when the program is to go on.
  bool QueryQuit();

  // Whether the store holds recorded points other than those last written to (or read into an
  // empty table from) a survey result file, compared as the text 測量結果の保存 writes.
  bool HasUnsavedRecordedPoints();
  // The recorded points as they stand count as saved.
  void MarkRecordedPointsSaved();

  // ---- Photo slots ----

  // Tells every tool dialog that the photo of store slot `fromSlot` now sits in `toSlot`, the
  // photos between having moved one slot towards `fromSlot` (名前を付けて保存 under a new name).
  void NotifyPhotoMoved(int fromSlot, int toSlot);

  CMyTavrixDoc* activeDocument() const { return active_; }
  int PhotoWindowCount() const { return static_cast<int>(documents_.size()); }
  const std::vector<CMyTavrixDoc*>& documents() const { return documents_; }

  // ---- Routing ----

  // Hands a pick on photo `name` at image pixel (x, y) to every tool dialog whose window exists,
  // in the order photo orientation, axis display, measurement, setting, management, CCD size
  // correction. A negative x or y means that no position was picked.
  void DispatchPick(const std::string& name, int x, int y);

  // The photo the tool dialogs were last sent to (by a pick, an activation or the menu command
  // that opened one); empty at first and once that photo's window has closed.
  const std::string& toolTarget() const { return toolTarget_; }

  // Repaints every photo window.
  void RedrawAllPhotos();

  // After points were recorded: the management dialog, when open, is activated and refreshed;
  // then the axis display, setting and measurement windows that exist are activated again.
  void RefreshManagementDialog();

  // Closes the photo orientation, axis display, measurement, setting and management dialogs
  // and clears the switches they set: showMeasurement, showSettingFigure and showAxes.
  void CloseFiveToolDialogs();

  // Closes all six tool dialogs (clearing showAxes with the axis dialog).
  void CloseAllToolDialogs();

  // ---- Commands ----

  // Whether command `id` is enabled and checked now.
  CommandState QueryCommand(int id) const;

  // Runs command `id` if it is enabled. Returns false for a command the state does not run
  // (window arrangement, toolbar, status bar, about box, exit): the window runs those.
  bool OnCommand(int id);

  // 新規作成, 撮影情報ﾌｧｲﾙを開く and opening a file by path (recent files).
  void OnFileNew();
  void OnFileOpen();
  // Opens the shooting information file at `path` in a new photo window. Returns false when no
  // window remains.
  bool OpenShootingInfoFile(const std::string& path);

  // 新規作成 and 撮影情報ﾌｧｲﾙを開く are possible: mayOpenPhoto and fewer than five photo windows.
  bool CanOpenPhoto() const;

  // 写真標定, 座標計測, 座標設定, 座標管理 and CCDｻｲｽﾞ補正: opens (or activates) the dialog for
  // the active photo with the main-frame steps of each.
  void OpenToolDialog(ToolDialogKind kind);
  // The same for photo `name` as if its window were the active one (the command line, which has
  // no windows).
  void OpenToolDialogFor(ToolDialogKind kind, const std::string& name);

  // 座標軸表示: opens the axis display dialog, or closes it when showAxes is set.
  void ToggleAxisDisplay();

  // 元に戻す and やり直し: the store goes back to before the last step (or forward again), every
  // photo is repainted and every open tool dialog refreshed from the store.
  void OnUndo();
  void OnRedo();
  // Menu texts of the two commands: "元に戻す" / "やり直し", with "：" and the step's name when
  // there is one.
  std::string UndoMenuText() const;
  std::string RedoMenuText() const;

  // ｶﾒﾗ諸元, 外部標定要素, 線種設定 and DXF形式の変換設定 through the settings dialogs.
  void OnCameraSpecification();
  void OnExteriorOrientation();
  void OnLineSettings();
  void OnDxfSettings();

 private:
  void CloseToolDialog(ToolDialogKind kind);
  // Forms the epipolar lines of a pick on `name` at (x, y) on every other registered photo, or
  // forgets them when neither 写真標定 nor 座標計測 is open. A pick without a position changes
  // nothing. Repaints the other photos when their lines changed.
  void UpdateEpipolarLines(const std::string& name, int x, int y);
  // Forms the lines of UpdateEpipolarLines without repainting, and keeps the pick and the photos
  // they were formed from.
  void FormEpipolarLines(const std::string& name, int x, int y);
  // Forms the lines of the last pick again when a photo's camera or orientation changed since
  // (a registered orientation result, an undo): a line from stale stations would mislead.
  void RefreshEpipolarLines();
  std::string ActiveTitle() const;
  SettingsServices Services();
  void RepaintDocument(CMyTavrixDoc* document);
  void AfterStoreRestored();
  void NotifyPhotoRemoved(int slot);
  bool AskAboutPhoto(CMyTavrixDoc* document);
  bool AskAboutRecordedPoints();
  std::string RecordedPointsSnapshot();

  MainFramePorts ports_;
  Exiv2ExifPort exifReader_;  // the EXIF reader when the ports name none
  std::unique_ptr<CData> store_;
  std::unique_ptr<CPhotogrammetry> engine_;
  std::unique_ptr<UndoHistory> undo_;
  std::array<ToolDialog*, kToolDialogCount> tools_{};
  std::map<int, std::function<void()>> handlers_;
  std::vector<CMyTavrixDoc*> documents_;  // shown photo windows, in the order they were shown
  // Epipolar lines of the last pick, by the name of the photo they are drawn on.
  std::map<std::string, std::vector<std::vector<FractionalPixel>>> epipolarLines_;
  // The pick behind them (no name: none) and the registered photos as they were then.
  std::string epipolarPickName_;
  int epipolarPickX_ = 0;
  int epipolarPickY_ = 0;
  std::vector<std::pair<std::string, PhotoEntry>> epipolarPhotos_;
  CMyTavrixDoc* active_ = nullptr;
  std::string toolTarget_;
  std::string savedRecordedPoints_;  // RecordedPointsSnapshot() when last saved
  std::unique_ptr<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>> recordedScratch_;
};

}  // namespace tavrix
