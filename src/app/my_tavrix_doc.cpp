/*
 * Carries out the file commands of one photo window: saving its shooting information, saving,
 * opening and closing survey results, and writing DXF. The photo's data stays in the frame's store
 * and is looked up under title_, so the title and the store's photo name have to change together.
 * A command first gets a path where it needs one, then works on the store, and after success
 * updates the saved marks, the repaint and the tool dialogs through the frame. Unsaved shooting
 * information is found by comparing texts, not by a flag set on each edit.
 */
#include "app/my_tavrix_doc.h"

#include "app/file_dialogs.h"
#include "app/main_frame_port.h"
#include "app/main_frame_state.h"
#include "app/photo_window_port.h"
#include "app/undo_history.h"
#include "files/atomic_file.h"
#include "files/dxf_writer.h"
#include "files/line_reader.h"
#include "files/shooting_info_file.h"
#include "files/survey_result_file.h"
#include "platform/file_dialog_port.h"
#include "platform/message_port.h"
#include "platform/wait_cursor_port.h"
#include "store/data.h"

#include <memory>
#include <vector>

namespace tavrix {

// recorded_ is one scratch buffer shared by OnDxfSave and HasRecordedPoints; each fetch overwrites
// it, so nothing in it counts as kept between calls.
CMyTavrixDoc::CMyTavrixDoc(CMainFrameState* frame)
    : frame_(frame),
      view_(this, frame, frame->messages()),
      recorded_(std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>()) {}

CMyTavrixDoc::~CMyTavrixDoc() = default;

void CMyTavrixDoc::AttachWindow(PhotoWindowPort* window) {
  window_ = window;
  view_.AttachWindow(window);
}

// Works before a window is attached too: the title is kept and only the display is skipped.
void CMyTavrixDoc::SetTitle(const std::string& title) {
  title_ = title;
  if (window_ != nullptr) {
    window_->ShowTitle(title_);
  }
}

// A photo without a path goes through the save dialog. False covers a cancelled dialog as well as
// a failed save, and the close and quit questions rely on that to keep the window open.
bool CMyTavrixDoc::OnFileSave() {
  if (pathName.empty()) {
    return OnFileSaveAs();
  }
  return SaveShootingInfoTo(pathName);
}

bool CMyTavrixDoc::OnFileSaveAs() {
  std::string path;
  if (!frame_->fileDialogs()->AskSaveFileName(ShootingInfoSaveDialog(), &path)) {
    return false;
  }
  return SaveShootingInfoTo(path);
}

bool CMyTavrixDoc::SaveShootingInfoTo(const std::string& path) {
  // Read before saving, because a save under a new name changes the photo's slot.
  const int oldSlot = frame_->store()->SlotOf(title_);
  const SaveShootingInfoResult result =
      SaveShootingInfo(path, title_, imagePath, frame_->store(), frame_->messages());
  // Leaving here keeps title, path and saved snapshot as they were, so the photo still counts as
  // modified if it was.
  if (!result.saved) {
    return false;
  }
  // Needs the old name, so it has to run before SetTitle overwrites title_.
  if (result.photoName != title_) {
    frame_->undo()->RenamePhoto(title_, result.photoName);
  }
  fileName = result.photoName;
  pathName = path;
  SetTitle(result.photoName);
  // Must follow SetTitle: the snapshot fetches the photo under title_, which by now has to be the
  // new name.
  MarkSaved();
  // Under a new name the photo was registered again in the last slot.
  const int newSlot = frame_->store()->SlotOf(title_);
  // With three photos, saving the one in slot 0 under a new name puts it in slot 2, and the
  // dialogs are told (0, 2). The CCD size correction dialog is not among the five closed below, so
  // it goes on working with the new slot numbers.
  if (oldSlot >= 0 && newSlot >= 0 && newSlot != oldSlot) {
    frame_->NotifyPhotoMoved(oldSlot, newSlot);
  }
  frame_->CloseFiveToolDialogs();
  frame_->RedrawAllPhotos();
  frame_->framePort()->AddRecentFile(path);
  return true;
}

// Compares the full text on each call, so an edit that is taken back makes the photo unmodified
// again. An unregistered photo never counts as modified.
bool CMyTavrixDoc::IsModified() const {
  return registered != 0 && ShootingInfoSnapshot() != savedSnapshot_;
}

void CMyTavrixDoc::MarkSaved() { savedSnapshot_ = ShootingInfoSnapshot(); }

std::string CMyTavrixDoc::ShootingInfoSnapshot() const {
  if (registered == 0) {
    return std::string();
  }
  auto info = std::make_unique<ShootingInfo>();
  std::string name = title_;
  const CData& store = *frame_->store();
  if (store.GetPhoto(-1, &name, &info->values) == 0 ||
      store.GetControlPoints(
          -1, &name, &info->controlPointCount, &info->controlPoints, &info->kindLists) == 0) {
    return std::string();
  }
  return ShootingInfoText(*info);
}

bool CMyTavrixDoc::OnSurveySave() {
  std::string path;
  if (!frame_->fileDialogs()->AskSaveFileName(SurveyResultSaveDialog(), &path)) {
    return false;
  }
  // The inner block ends the wait cursor before the saved mark is set.
  bool saved = false;
  {
    ScopedWaitCursor wait(frame_->waitCursor());
    saved = SaveSurveyResult(path, title_, frame_->store(), frame_->messages());
  }
  if (saved) {
    frame_->MarkRecordedPointsSaved();
  }
  return saved;  // a failure has been reported; nothing else changes
}

void CMyTavrixDoc::OnSurveyOpen() {
  std::string path;
  if (!frame_->fileDialogs()->AskOpenFileName(SurveyResultOpenDialog(), &path)) {
    return;
  }
  // Points read into an empty table are exactly the file's; added to unsaved ones they are not.
  const bool hadRecordedPoints = HasRecordedPoints();
  bool opened = false;
  {
    // The undo step spans only the change to the store and ends before the repaint and the dialog
    // update.
    const UndoStep step(
        frame_->undo(), CommandInfoOf(kCmdSurveyOpen).menuText, kUndoRecordedPoints);
    ScopedWaitCursor wait(frame_->waitCursor());
    opened = OpenSurveyResult(path, title_, frame_->store(), frame_->messages());
  }
  if (opened && !hadRecordedPoints) {
    frame_->MarkRecordedPointsSaved();
  }
  if (opened) {
    frame_->RedrawAllPhotos();
    AfterRecordedPointsReplaced(false);
  }
}

void CMyTavrixDoc::OnSurveyClose() {
  bool closed = false;
  {
    const UndoStep step(
        frame_->undo(), CommandInfoOf(kCmdSurveyClose).menuText, kUndoRecordedPoints);
    closed = CloseSurveyResult(title_, frame_->store(), frame_->messages());
  }
  if (closed) {
    frame_->RedrawAllPhotos();
    AfterRecordedPointsReplaced(true);
  }
}

// Only the management dialog is told, and only while its window is open; cleared is true after
// closing a survey result and false after opening one.
void CMyTavrixDoc::AfterRecordedPointsReplaced(bool cleared) {
  ToolDialog* management = frame_->toolDialog(ToolDialogKind::kManagement);
  if (management != nullptr && management->IsWindowOpen()) {
    management->ActivateWindow();
    management->OnRecordedPointsReplaced(title_, cleared);
  }
}

void CMyTavrixDoc::OnDxfSave() {
  RecordedTransform transform;
  int count = 0;
  if (frame_->store()->GetRecordedPoints(title_, &transform, &count, recorded_.get()) == 0) {
    return;
  }
  // Works on the points just fetched into recorded_, the same buffer the DXF points are built from
  // below.
  frame_->store()->CloseLinks(true, count, recorded_->data());
  std::string path;
  if (!frame_->fileDialogs()->AskSaveFileName(DxfSaveDialog(), &path)) {
    return;
  }
  std::string error;
  bool written = false;
  bool noDelaunayFaces = false;
  {
    ScopedWaitCursor wait(frame_->waitCursor());
    const std::vector<DxfPoint> points = DxfPointsOf(count, recorded_->data());
    DxfSettings settings;
    settings.dxfFaces = frame_->switches.dxfFaces;
    settings.dxfLines = frame_->switches.dxfLines;
    settings.dxfDelaunay = frame_->switches.dxfDelaunay;
    // A coordinate that is not finite has no DXF spelling: nothing is written.
    written = DxfPointsFinite(points) &&
              WriteFileAtomically(path, BuildDxfText(points, settings, &noDelaunayFaces), &error);
  }
  // A coordinate that is not finite and a failed write give the same message. Missing Delaunay
  // faces do not stop the file from being written, so that notice comes only after a successful
  // write.
  if (!written) {
    frame_->messages()->ShowMessage(FileSaveErrorMessage(path));
  } else if (noDelaunayFaces) {
    frame_->messages()->ShowMessage(kNoDelaunayFacesMessage);
  }
}

// Though const, this refills recorded_. The store must both find the photo's points and report
// more than zero of them.
bool CMyTavrixDoc::HasRecordedPoints() const {
  RecordedTransform transform;
  int count = 0;
  return frame_->store()->GetRecordedPoints(title_, &transform, &count, recorded_.get()) != 0 &&
         count > 0;
}

// Camera data needs only a loaded image, while saving, printing and orientation need a registered
// photo. An id not listed gets the default CommandState.
CommandState CMyTavrixDoc::QueryCommand(int commandId) const {
  CommandState state;
  switch (commandId) {
    case kCmdCameraSpec:
      state.enabled = view_.imageLoaded;
      break;
    case kCmdExteriorOrientation:
    case kCmdFileSave:
    case kCmdFileSaveAs:
    case kCmdFilePrint:
    case kCmdFilePrintDirect:
    case kCmdFilePrintPreview:
    case kCmdSurveyOpen:
      state.enabled = registered != 0;
      break;
    case kCmdSurveySave:
    case kCmdDxfSave:
    case kCmdSurveyClose:
      // The registered check comes first, so the points are not fetched for an unregistered photo.
      state.enabled = registered != 0 && HasRecordedPoints();
      break;
    case kCmdHardCopy:
      state.enabled = true;
      break;
    case kCmdZoom5:
    case kCmdZoom4:
    case kCmdZoom3:
    case kCmdZoom2:
    case kCmdZoom1:
    case kCmdZoom08:
    case kCmdZoom06:
    case kCmdZoom04:
    case kCmdZoomFull:
      state = view_.ZoomCommandState(commandId);
      break;
    default:
      break;
  }
  return state;
}

}  // namespace tavrix
