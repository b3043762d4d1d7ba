#pragma once

#include "app/commands.h"
#include "store/records.h"
#include "view/my_tavrix_view.h"

#include <array>
#include <memory>
#include <string>

namespace tavrix {

class CMainFrameState;
class PhotoWindowPort;

// The document of one photo window: which image it shows, which shooting information file it was
// read from or saved to, whether its photo is registered in the store, and the window title under
// which the store knows the photo. It owns the view state of its window and runs the commands of
// the active photo window that work on its file: saving the shooting information file, the survey
// result file and the DXF export.
class CMyTavrixDoc final {
 public:
  // `frame` owns the store and the ports; not owned, outlives the document.
  explicit CMyTavrixDoc(CMainFrameState* frame);
  ~CMyTavrixDoc();
  CMyTavrixDoc(const CMyTavrixDoc&) = delete;
  CMyTavrixDoc& operator=(const CMyTavrixDoc&) = delete;

  // The window showing this document; not owned. Null until attached.
  void AttachWindow(PhotoWindowPort* window);
  PhotoWindowPort* window() const { return window_; }

  CMyTavrixView& view() { return view_; }
  const CMyTavrixView& view() const { return view_; }

  int registered = 0;     // 1 once the photo is registered in the store
  std::string fileName;   // the shooting information file's name, or the new image's file name
  std::string pathName;   // full path of the shooting information file; "" for a new image
  std::string imagePath;  // full path of the image shown

  // The window title: the name under which the store knows the photo.
  const std::string& title() const { return title_; }
  // Sets the window title and shows it.
  void SetTitle(const std::string& title);

  // ---- Commands of the active photo window ----

  // 上書き保存: saves to pathName, or asks for a path as 名前を付けて保存 when there is none.
  // Returns true when the file was written.
  bool OnFileSave();
  // 名前を付けて保存: asks for the path; cancel does nothing. Returns true when the file was
  // written.
  bool OnFileSaveAs();
  // Saves the photo as the shooting information file `path`: the photo, the window title and
  // the file name take the file's name; when the photo moves to another store slot the tool
  // dialogs learn of it; the five tool dialogs close and every photo is redrawn. Returns false
  // (after the message) when nothing was saved.
  bool SaveShootingInfoTo(const std::string& path);

  // Whether the photo's shooting information (camera values, exterior orientation, control
  // points and their kind lists, as the file writes them) differs from what was last read from
  // or written to its file. A registered photo that has no file yet counts as modified; an
  // unregistered one never does.
  bool IsModified() const;
  // The photo's shooting information as it stands becomes the saved state (after a load).
  void MarkSaved();

  // 測量結果の保存, 測量結果を開く, 測量結果を閉じる and DXF形式で測量結果の保存. The two saves
  // write nothing when a recorded point holds a coordinate that is not finite and show
  // "ファイルを保存できませんでした！\r\n" + path, as for a failed write. OnSurveySave returns
  // true when the file was written.
  bool OnSurveySave();
  void OnSurveyOpen();
  void OnSurveyClose();
  void OnDxfSave();

  // Availability of the commands that depend on this window (its image, its registration, the
  // recorded points): ｶﾒﾗ諸元, 外部標定要素, saving, printing, the survey and DXF commands and the
  // zoom commands. Commands this window does not decide give a disabled state.
  CommandState QueryCommand(int commandId) const;

  // Whether the store holds at least one recorded point (read through this photo).
  bool HasRecordedPoints() const;

 private:
  // Tells the management dialog, when open, that the recorded points changed.
  void AfterRecordedPointsReplaced(bool cleared);
  // The text of the shooting information file the photo would be saved as, without its image
  // line; "" when the photo is not registered.
  std::string ShootingInfoSnapshot() const;

  CMainFrameState* frame_;
  PhotoWindowPort* window_ = nullptr;
  CMyTavrixView view_;
  std::string title_;
  std::string savedSnapshot_;  // ShootingInfoSnapshot() at the last load or save
  // Scratch copy of the recorded points for the export and for the availability checks.
  std::unique_ptr<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>> recorded_;
};

}  // namespace tavrix
