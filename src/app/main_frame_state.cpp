/*
 * Coordinates the photo windows, the tool dialogs, the photo store and the undo history behind the
 * main frame. A command enters through OnCommand, is checked by QueryCommand and then runs here,
 * in the active document or in a registered handler. Picks in a photo go through DispatchPick to
 * the open tools and then form the epipolar lines for the other photos. Window events keep the
 * document list, the active document and the store in step. Most changes end in RedrawAllPhotos,
 * which renews outdated epipolar lines before the views paint and then lets the frame update its
 * command states.
 */
#include "app/main_frame_state.h"

#include "app/file_dialogs.h"
#include "app/main_frame_port.h"
#include "app/my_tavrix_doc.h"
#include "app/photo_window_port.h"
#include "app/shell_texts.h"
#include "app/undo_history.h"
#include "engine/photogrammetry.h"
#include "files/shooting_info_file.h"
#include "files/survey_result_file.h"
#include "platform/file_dialog_port.h"
#include "platform/image_port.h"
#include "platform/message_port.h"
#include "platform/question_port.h"
#include "platform/settings_port.h"
#include "settings/settings_commands.h"
#include "store/data.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavrix {
namespace {

// The axis placed 15 m ahead of a photo's camera with 1 m extensions, as the setting and axis
// dialogs start.
constexpr AxisSettings kAxisAheadOfCamera = {0.0, 0.0, -15.0, 1.0, 1.0, 1.0};

// Where ターゲット吸着 is kept between runs.
constexpr char kSnapSection[] = "SNAP";
constexpr char kSnapKey[] = "Enabled";

// Name of the file at `path`: everything after the last "/" or "\".
std::string FileNameOf(const std::string& path) {
  // Both separators count, and the last one wins: for "C:\photos/front.jpg" the slash at index 9
  // is found and "front.jpg" is returned. A path that ends in a separator gives an empty name.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Lets the shooting information loader decode the image straight into the photo view, so the
// image is read once and the view keeps it.
class ViewImagePort final : public ImagePort {
 public:
  // The view is borrowed and must outlive this object, which is why OpenShootingInfoFile creates
  // the photo window before the port.
  explicit ViewImagePort(CMyTavrixView* view) : view_(view) {}

  bool ReadImageSize(const std::string& path,
                     int* width,
                     int* height,
                     std::string* error) override {
    if (view_->DecodeImage(path, width, height)) {
      return true;
    }
    // The caller may pass null when it does not want the error; otherwise the error text is simply
    // the path that could not be decoded.
    if (error != nullptr) {
      *error = path;
    }
    return false;
  }

 private:
  CMyTavrixView* view_;
};

}  // namespace

// The engine and the undo history receive the raw store pointer in the initialiser list, so store_
// must be declared before them in the class, since members are initialised in declaration order.
// The frame, message and file dialog ports are used without a check, whereas the registry,
// questions, settings dialogs and EXIF ports may be null.
CMainFrameState::CMainFrameState(const MainFramePorts& ports)
    : ports_(ports),
      store_(std::make_unique<CData>(ports.messages)),
      engine_(std::make_unique<CPhotogrammetry>(store_.get(), ports.messages)),
      undo_(std::make_unique<UndoHistory>(store_.get())),
      recordedScratch_(
          std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>()) {
  store_->AttachEngine(engine_.get());
  // The listener captures this, so the state object has to stay at its address for as long as the
  // history can call it.
  undo_->SetChangedListener([this] { ports_.frame->UpdateCommandStates(); });
  if (ports_.registry != nullptr) {
    lineSettings = LoadLineSettings(*ports_.registry);
    // A missing entry reads as "1", so snapping is on until the user turns it off; only the exact
    // text "0" disables it.
    snapToTargets = ports_.registry->ReadString(kSnapSection, kSnapKey, "1") != "0";
  }
}

// Runs before the members are destroyed, so the store no longer points to the engine while the two
// go away.
CMainFrameState::~CMainFrameState() { store_->AttachEngine(nullptr); }

// The dialogs are not owned. Each kind has one place in the table, a later registration replaces
// the earlier one, and null removes it; the users of the table skip null places.
void CMainFrameState::RegisterToolDialog(ToolDialogKind kind, ToolDialog* dialog) {
  tools_[static_cast<size_t>(kind)] = dialog;
}

ToolDialog* CMainFrameState::toolDialog(ToolDialogKind kind) const {
  return tools_[static_cast<size_t>(kind)];
}

// Handlers serve the ids that have no case in OnCommand. Registering an id again replaces its
// handler, and a handler for an id that OnCommand already treats would never be reached.
void CMainFrameState::RegisterCommandHandler(int id, std::function<void()> handler) {
  handlers_[id] = std::move(handler);
}

void CMainFrameState::OnPhotoWindowShown(CMyTavrixDoc* document) {
  // The window may be reported more than once; the search keeps each document in the list a single
  // time, which the last-window test in QueryClosePhotoWindow relies on.
  if (std::find(documents_.begin(), documents_.end(), document) == documents_.end()) {
    documents_.push_back(document);
  }
  ports_.frame->UpdateCommandStates();
}

void CMainFrameState::OnPhotoWindowActivated(CMyTavrixDoc* document) {
  active_ = document;
  ports_.frame->UpdateCommandStates();
}

// The document must still be readable here, because its title and registered flag decide what
// leaves the store. With other windows left, only this photo goes; when the last window closes,
// the store, undo history, tool dialogs and switches return to their empty state.
void CMainFrameState::OnPhotoWindowDestroyed(CMyTavrixDoc* document) {
  const auto found = std::find(documents_.begin(), documents_.end(), document);
  // A window that was never shown is not in the list, and its end must not touch the store or the
  // switches.
  if (found == documents_.end()) {
    return;
  }
  documents_.erase(found);
  // Cleared before anything below looks for a window to continue with, so the closing document
  // cannot be chosen again.
  if (active_ == document) {
    active_ = nullptr;
  }
  if (!documents_.empty()) {
    // Only a registered photo is removed by name: an unregistered window may carry the name of
    // another window's photo, which must stay.
    const int slot = document->registered == 0 ? -1 : store_->SlotOf(document->title());
    // The slot is looked up before the removal, because afterwards the name no longer leads to it
    // and the tool dialogs still need the number. A negative slot means that nothing is taken from
    // the store and only the block on opening photos is lifted.
    if (slot < 0 || store_->RemovePhoto(document->title()) == 0) {
      store_->allRegistered = 1;
      switches.mayOpenPhoto = true;
    } else {
      NotifyPhotoRemoved(slot);
    }
    // The tools were working on the photo that has gone, so they are moved to the active photo or,
    // without one, to the photo opened last.
    if (toolTarget_ == document->title()) {
      toolTarget_.clear();
      CMyTavrixDoc* next = active_ != nullptr ? active_ : documents_.back();
      next->view().OnFocusGained();
    }
  } else {
    toolTarget_.clear();
    // Every photo goes: the tool dialogs drop what they keep per slot, last slot first.
    for (int slot = store_->PhotoCount(true) - 1; slot >= 0; --slot) {
      NotifyPhotoRemoved(slot);
    }
    store_->PhotoCount(false);
    undo_->Clear();
    switches.showSettingFigure = false;
    switches.showMeasurement = false;
    CloseAllToolDialogs();
    store_->allRegistered = 0;
    switches.showPhotoCentre = false;
    switches.mayOpenPhoto = true;
  }
  RedrawAllPhotos();
}

// Closed dialogs are told as well, since what they keep per slot has to match the store when they
// are opened again.
void CMainFrameState::NotifyPhotoRemoved(int slot) {
  for (ToolDialog* dialog : tools_) {
    if (dialog != nullptr) {
      dialog->OnPhotoRemoved(slot);
    }
  }
}

void CMainFrameState::NotifyPhotoMoved(int fromSlot, int toSlot) {
  for (ToolDialog* dialog : tools_) {
    if (dialog != nullptr) {
      dialog->OnPhotoMoved(fromSlot, toSlot);
    }
  }
}

// The recorded points are asked about only for the last window, because its closing empties the
// store. Returning false at either question keeps the window open.
bool CMainFrameState::QueryClosePhotoWindow(CMyTavrixDoc* document) {
  if (!AskAboutPhoto(document)) {
    return false;
  }
  const bool last = documents_.size() == 1 && documents_.front() == document;
  return !last || AskAboutRecordedPoints();
}

// Stops at the first refusal, so the remaining photos are not asked about. Photos saved before
// that stay saved.
bool CMainFrameState::QueryQuit() {
  // A save may rename a photo, but never opens or closes a window: the list stays as it is.
  const std::vector<CMyTavrixDoc*> open = documents_;
  for (CMyTavrixDoc* document : open) {
    if (!AskAboutPhoto(document)) {
      return false;
    }
  }
  return AskAboutRecordedPoints();
}

// True means that closing may go on. Without a question port, or for an unmodified photo, that is
// so without asking; after kSave the result of the save decides, so an unsuccessful save also
// stops the closing.
bool CMainFrameState::AskAboutPhoto(CMyTavrixDoc* document) {
  if (ports_.questions == nullptr || !document->IsModified()) {
    return true;
  }
  switch (ports_.questions->AskSaveChanges(UnsavedPhotoQuestion(document->title()))) {
    case SaveChangesAnswer::kSave:
      return document->OnFileSave();
    case SaveChangesAnswer::kDiscard:
      return true;
    case SaveChangesAnswer::kCancel:
      break;
  }
  return false;
}

bool CMainFrameState::AskAboutRecordedPoints() {
  if (ports_.questions == nullptr || !HasUnsavedRecordedPoints()) {
    return true;
  }
  // The survey result file is written through a registered photo, the active one if it is.
  CMyTavrixDoc* through = active_ != nullptr && active_->registered != 0 ? active_ : nullptr;
  // Takes the first registered photo in opening order, and only if the active one did not qualify.
  for (CMyTavrixDoc* document : documents_) {
    if (through == nullptr && document->registered != 0) {
      through = document;
    }
  }
  if (through == nullptr) {
    return true;
  }
  switch (ports_.questions->AskSaveChanges(UnsavedRecordedPointsQuestion())) {
    case SaveChangesAnswer::kSave:
      return through->OnSurveySave();
    case SaveChangesAnswer::kDiscard:
      return true;
    case SaveChangesAnswer::kCancel:
      break;
  }
  return false;
}

// Forms the text a survey result file would have for the points now in the store, or an empty
// string when there is no photo or no point. The scratch array is overwritten by each call, so its
// contents must not be kept between calls.
std::string CMainFrameState::RecordedPointsSnapshot() {
  int slot = 0;
  std::string name;
  if (store_->PhotoCount(true) == 0 || store_->FindPhoto(&slot, &name) == 0) {
    return std::string();
  }
  RecordedTransform transform;
  int count = 0;
  if (store_->GetRecordedPoints(name, &transform, &count, recordedScratch_.get()) == 0 ||
      count == 0) {
    return std::string();
  }
  // The links are closed before the text is formed, and the same steps serve both the saved and
  // the current snapshot; otherwise equal points could give different texts.
  store_->CloseLinks(true, count, recordedScratch_->data());
  return SurveyResultText(count, recordedScratch_->data());
}

// Compares whole texts instead of keeping a changed flag, so a change that is undone back to the
// saved state no longer counts as unsaved. An empty snapshot never does, even if points were saved
// earlier.
bool CMainFrameState::HasUnsavedRecordedPoints() {
  const std::string snapshot = RecordedPointsSnapshot();
  return !snapshot.empty() && snapshot != savedRecordedPoints_;
}

void CMainFrameState::MarkRecordedPointsSaved() { savedRecordedPoints_ = RecordedPointsSnapshot(); }

// The target is set first so that a tool asking for it during OnPick already sees the new photo.
// The epipolar lines come last because they are formed from the store as the tools leave it.
void CMainFrameState::DispatchPick(const std::string& name, int x, int y) {
  toolTarget_ = name;
  for (ToolDialog* dialog : tools_) {
    if (dialog != nullptr && dialog->IsWindowOpen()) {
      dialog->OnPick(name, x, y);
    }
  }
  UpdateEpipolarLines(name, x, y);
}

const std::vector<std::vector<FractionalPixel>>* CMainFrameState::EpipolarLinesOn(
    const std::string& name) const {
  const auto found = epipolarLines_.find(name);
  return found == epipolarLines_.end() ? nullptr : &found->second;
}

void CMainFrameState::UpdateEpipolarLines(const std::string& name, int x, int y) {
  // A negative coordinate is no position in the image; the lines of the previous pick stay as they
  // are.
  if (x < 0 || y < 0) {
    return;
  }
  // Noted before the lines are formed anew, since forming clears them. A repaint is needed when
  // lines vanish as well as when they appear, and can be skipped only if there were none before
  // and none after.
  const bool hadLines = !epipolarLines_.empty();
  FormEpipolarLines(name, x, y);
  if (!hadLines && epipolarLines_.empty()) {
    return;
  }
  for (CMyTavrixDoc* document : documents_) {
    if (document->title() != name) {
      RepaintDocument(document);
    }
  }
}

namespace {

// The registered photos with their names, in slot order.
std::vector<std::pair<std::string, PhotoEntry>> RegisteredPhotos(CData& store) {
  std::vector<std::pair<std::string, PhotoEntry>> photos;
  const int count = store.PhotoCount(true);
  for (int slot = 0; slot < count; ++slot) {
    std::pair<std::string, PhotoEntry> photo;
    if (store.GetPhoto(slot, &photo.first, &photo.second) != 0) {
      photos.push_back(std::move(photo));
    }
  }
  return photos;
}

// Whether two lists hold the same photos with bit for bit the same values.
bool SamePhotos(const std::vector<std::pair<std::string, PhotoEntry>>& a,
                const std::vector<std::pair<std::string, PhotoEntry>>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& p, const auto& q) {
    return p.first == q.first && std::memcmp(&p.second, &q.second, sizeof(PhotoEntry)) == 0;
  });
}

}  // namespace

// Replaces the lines and remembers the pick together with a copy of all registered photos, from
// which RefreshEpipolarLines later sees whether the lines are outdated. Lines are wanted only
// while the orientation or the measurement tool is open; otherwise the remembered name is empty,
// which also switches the refresh off.
void CMainFrameState::FormEpipolarLines(const std::string& name, int x, int y) {
  bool wanted = false;
  for (ToolDialogKind kind : {ToolDialogKind::kPhotoOrientation, ToolDialogKind::kMeasurement}) {
    const ToolDialog* dialog = toolDialog(kind);
    wanted = wanted || (dialog != nullptr && dialog->IsWindowOpen());
  }
  epipolarLines_.clear();
  epipolarPickName_ = wanted ? name : std::string();
  epipolarPickX_ = x;
  epipolarPickY_ = y;
  epipolarPhotos_ = RegisteredPhotos(*store_);
  PhotoEntry picked;
  std::string pickedName = name;
  // Slot -1 makes the store search by name. If the picked photo is not registered, no line is
  // formed, but the pick stays remembered and gets its lines once the photo appears in the store.
  if (wanted && store_->GetPhoto(-1, &pickedName, &picked) != 0) {
    CData::ConvertAngles(
        true, &picked.X0, &picked.Y0, &picked.Z0, &picked.omega, &picked.phi, &picked.kappa);
    for (const auto& [other, entry] : epipolarPhotos_) {
      if (other == name) {
        continue;
      }
      // Converted on a copy: the remembered list must keep the store's own values, or the
      // comparison in RefreshEpipolarLines would report a change every time.
      PhotoEntry photo = entry;
      CData::ConvertAngles(
          true, &photo.X0, &photo.Y0, &photo.Z0, &photo.omega, &photo.phi, &photo.kappa);
      double nearDepth = 0.0;
      double farDepth = 0.0;
      EpipolarDepthRange(picked, photo, &nearDepth, &farDepth);
      // Half a pixel is added because x and y are whole pixel numbers: pixel (10, 20) is taken at
      // its centre, (10.5, 20.5).
      auto lines = EpipolarLine(picked, {x + 0.5, y + 0.5}, photo, nearDepth, farDepth);
      // Photos without a visible line get no entry, so EpipolarLinesOn returns null for them
      // rather than an empty list.
      if (!lines.empty()) {
        epipolarLines_[other] = std::move(lines);
      }
    }
  }
}

// Forms the last pick again after photos were moved, added or removed. Called on every redraw, so
// the comparison comes first and an unchanged store costs no new lines.
void CMainFrameState::RefreshEpipolarLines() {
  if (epipolarPickName_.empty() || SamePhotos(epipolarPhotos_, RegisteredPhotos(*store_))) {
    return;
  }
  FormEpipolarLines(epipolarPickName_, epipolarPickX_, epipolarPickY_);
}

// The lines have to be renewed before the loop, since the views draw from them. Each view prepares
// even if it has no window yet; only the repaint needs one.
void CMainFrameState::RedrawAllPhotos() {
  RefreshEpipolarLines();
  for (CMyTavrixDoc* document : documents_) {
    document->view().PreparePaint();
    if (PhotoWindowPort* window = document->window()) {
      window->Repaint();
    }
  }
  ports_.frame->UpdateCommandStates();
}

// The management dialog is activated first and the others after it, so that an open axis, setting
// or measurement dialog ends up in front of it.
void CMainFrameState::RefreshManagementDialog() {
  ToolDialog* management = toolDialog(ToolDialogKind::kManagement);
  if (management != nullptr && management->IsWindowOpen()) {
    management->ActivateWindow();
    management->Refresh();
  }
  for (ToolDialogKind kind :
       {ToolDialogKind::kAxisDisplay, ToolDialogKind::kSetting, ToolDialogKind::kMeasurement}) {
    ToolDialog* dialog = toolDialog(kind);
    if (dialog != nullptr && dialog->IsWindowOpen()) {
      dialog->ActivateWindow();
    }
  }
}

void CMainFrameState::CloseToolWindow(ToolDialogKind kind) {
  ToolDialog* dialog = toolDialog(kind);
  if (dialog != nullptr && dialog->IsWindowOpen()) {
    dialog->CloseWindow();
  }
}

// Clears the axis switch even if the dialog was not open, so the axis layer and its check mark
// cannot outlast the tool.
void CMainFrameState::CloseToolDialog(ToolDialogKind kind) {
  CloseToolWindow(kind);
  if (kind == ToolDialogKind::kAxisDisplay) {
    switches.showAxes = false;
  }
}

// Leaves the CCD correction dialog alone; CloseAllToolDialogs covers that one too. The switches
// are cleared here because closing a dialog resets only the axis switch.
void CMainFrameState::CloseFiveToolDialogs() {
  for (ToolDialogKind kind : {ToolDialogKind::kPhotoOrientation,
                              ToolDialogKind::kAxisDisplay,
                              ToolDialogKind::kMeasurement,
                              ToolDialogKind::kSetting,
                              ToolDialogKind::kManagement}) {
    CloseToolDialog(kind);
  }
  switches.showMeasurement = false;
  switches.showSettingFigure = false;
  switches.showAxes = false;
}

void CMainFrameState::CloseAllToolDialogs() {
  for (int kind = 0; kind < kToolDialogCount; ++kind) {
    CloseToolDialog(static_cast<ToolDialogKind>(kind));
  }
}

// Two separate conditions: no new image may be waiting for registration, and the number of photo
// windows must be below the store's limit.
bool CMainFrameState::CanOpenPhoto() const {
  return switches.mayOpenPhoto && PhotoWindowCount() < StoreLimits::maxPhotos;
}

std::string CMainFrameState::ActiveTitle() const {
  return active_ == nullptr ? std::string() : active_->title();
}

// Decides both for the menus and for OnCommand, which runs nothing that is disabled here. A new
// command therefore needs a case here, or an answer from the active document, before its case in
// OnCommand can take effect.
CommandState CMainFrameState::QueryCommand(int id) const {
  CommandState state;
  const bool registered = store_->allRegistered != 0;
  // The recent-file entries are a range of ids instead of single cases: 57616 up to but not
  // including 57620. They follow the same rule as opening a file.
  if (id >= kCmdFileRecent1 && id < kCmdFileRecent1 + kRecentFileCount) {
    state.enabled = CanOpenPhoto();
    return state;
  }
  switch (id) {
    case kCmdFileNew:
    case kCmdFileOpen:
      state.enabled = CanOpenPhoto();
      break;
    case kCmdFileClose:
      state.enabled = active_ != nullptr;
      break;
    case kCmdPhotoOrientation:
    case kCmdMeasurement:
    case kCmdSetting:
    case kCmdManagement:
    case kCmdCcdCorrection:
    case kCmdLineSettings:
    case kCmdDxfSettings:
      state.enabled = registered;
      break;
    case kCmdShowAxes:
      // The two values are enabled and checked, in this order.
      state = {registered, switches.showAxes};
      break;
    case kCmdShowControlPoints:
      state = {registered, switches.showControlPoints};
      break;
    case kCmdShowRecordedPoints:
      state = {registered, switches.showRecordedPoints};
      break;
    case kCmdShowPhotoCentre:
      state = {registered, switches.showPhotoCentre};
      break;
    case kCmdShowResiduals:
      state = {registered, switches.showResiduals};
      break;
    case kCmdShowLoupe:
      state = {true, switches.showLoupe};
      break;
    case kCmdShowEpipolarLines:
      state = {true, switches.showEpipolarLines};
      break;
    case kCmdAutoActivate:
      state = {true, switches.autoActivate};
      break;
    case kCmdEditUndo:
      state.enabled = undo_->CanUndo();
      break;
    case kCmdEditRedo:
      state.enabled = undo_->CanRedo();
      break;
    case kCmdTargetSnap:
      state = {true, snapToTargets};
      break;
    case kCmdAppAbout:
    case kCmdAppExit:
    case kCmdFilePrintSetup:
    case kCmdWindowCascade:
    case kCmdWindowTileHorz:
    case kCmdWindowTileVert:
    case kCmdViewToolbar:
    case kCmdViewStatusBar:
      state.enabled = true;
      break;
    default:
      // Commands that concern one photo, such as saving, zooming or the camera specification, are
      // answered by the active document. Without one they stay disabled, and OnCommand relies on
      // this when it uses active_ without a check.
      if (active_ != nullptr) {
        state = active_->QueryCommand(id);
      }
      break;
  }
  return state;
}

// Returns false only for an enabled command that has neither a case nor a handler. A disabled
// command counts as handled and does nothing.
bool CMainFrameState::OnCommand(int id) {
  if (!QueryCommand(id).enabled) {
    return true;
  }
  bool handled = true;
  switch (id) {
    case kCmdFileNew:
      OnFileNew();
      break;
    case kCmdFileOpen:
      OnFileOpen();
      break;
    case kCmdFileClose:
      ports_.frame->ClosePhotoWindow(active_);
      break;
    case kCmdFileSave:
      active_->OnFileSave();
      break;
    case kCmdFileSaveAs:
      active_->OnFileSaveAs();
      break;
    case kCmdSurveySave:
      active_->OnSurveySave();
      break;
    case kCmdSurveyOpen:
      active_->OnSurveyOpen();
      break;
    case kCmdSurveyClose:
      active_->OnSurveyClose();
      break;
    case kCmdDxfSave:
      active_->OnDxfSave();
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
      active_->view().OnZoomCommand(id);
      break;
    case kCmdPhotoOrientation:
      OpenToolDialog(ToolDialogKind::kPhotoOrientation);
      break;
    case kCmdMeasurement:
      OpenToolDialog(ToolDialogKind::kMeasurement);
      break;
    case kCmdSetting:
      OpenToolDialog(ToolDialogKind::kSetting);
      break;
    case kCmdManagement:
      OpenToolDialog(ToolDialogKind::kManagement);
      break;
    case kCmdCcdCorrection:
      OpenToolDialog(ToolDialogKind::kCcdCorrection);
      break;
    case kCmdShowAxes:
      ToggleAxisDisplay();
      break;
    case kCmdShowControlPoints:
      switches.showControlPoints = !switches.showControlPoints;
      RedrawAllPhotos();
      break;
    case kCmdShowRecordedPoints:
      switches.showRecordedPoints = !switches.showRecordedPoints;
      RedrawAllPhotos();
      break;
    case kCmdShowPhotoCentre:
      switches.showPhotoCentre = !switches.showPhotoCentre;
      RedrawAllPhotos();
      break;
    case kCmdShowResiduals:
      switches.showResiduals = !switches.showResiduals;
      RedrawAllPhotos();
      break;
    case kCmdShowLoupe:
      switches.showLoupe = !switches.showLoupe;
      RedrawAllPhotos();
      break;
    case kCmdShowEpipolarLines:
      switches.showEpipolarLines = !switches.showEpipolarLines;
      RedrawAllPhotos();
      break;
    case kCmdAutoActivate:
      switches.autoActivate = !switches.autoActivate;
      // No redraw follows, because this switch changes how windows react to the cursor and not
      // what they draw.
      break;
    case kCmdEditUndo:
      OnUndo();
      break;
    case kCmdEditRedo:
      OnRedo();
      break;
    case kCmdTargetSnap:
      snapToTargets = !snapToTargets;
      if (ports_.registry != nullptr) {
        // Written at once, not at the end of the program, in the form the constructor reads back.
        ports_.registry->WriteString(kSnapSection, kSnapKey, snapToTargets ? "1" : "0");
      }
      break;
    case kCmdCameraSpec:
      OnCameraSpecification();
      break;
    case kCmdExteriorOrientation:
      OnExteriorOrientation();
      break;
    case kCmdLineSettings:
      OnLineSettings();
      break;
    case kCmdDxfSettings:
      OnDxfSettings();
      break;
    default: {
      // Reached by enabled commands that are carried out elsewhere, for example the recent files,
      // printing or the window arrangement.
      const auto handler = handlers_.find(id);
      if (handler == handlers_.end()) {
        handled = false;
      } else {
        handler->second();
      }
      break;
    }
  }
  ports_.frame->UpdateCommandStates();
  return handled;
}

// Opens an image that is not yet in the store. The image is loaded before any shared state
// changes, so a cancelled dialog or an unreadable file leaves the tools and switches untouched.
void CMainFrameState::OnFileNew() {
  std::string path;
  if (!ports_.fileDialogs->AskOpenFileName(ImageOpenDialog(), &path)) {
    return;
  }
  CMyTavrixDoc* document = ports_.frame->CreatePhotoWindow();
  document->imagePath = path;
  document->fileName = FileNameOf(path);
  if (!document->view().LoadImage(path)) {
    ports_.frame->DiscardPhotoWindow(document);
    return;
  }
  CloseFiveToolDialogs();
  // Disables the tools that need registered photos, and the next line blocks opening another one.
  // The block ends when the camera specification registers the photo or when its window closes.
  store_->allRegistered = 0;
  switches.mayOpenPhoto = false;
  document->SetTitle(document->fileName);
  document->view().OnInitialUpdate();
  ports_.frame->ShowPhotoWindow(document);
  RedrawAllPhotos();
}

void CMainFrameState::OnFileOpen() {
  std::vector<std::string> paths;
  if (!ports_.fileDialogs->AskOpenFileNames(ShootingInfoOpenDialog(), &paths)) {
    return;
  }
  // Each file as if chosen alone, in the chosen order; files past the photo limit are refused
  // one by one.
  for (const std::string& path : paths) {
    // Tested again for each file, because every file opened before it has taken a window.
    if (!CanOpenPhoto()) {
      ports_.messages->ShowMessage(CData::TooManyPhotosMessage());
      continue;
    }
    OpenShootingInfoFile(path);
  }
}

bool CMainFrameState::OpenShootingInfoFile(const std::string& path) {
  // The window has to exist first, since the loader decodes the image into its view. It stays
  // hidden until everything is set and is discarded if the file cannot be used.
  CMyTavrixDoc* document = ports_.frame->CreatePhotoWindow();
  ViewImagePort images(&document->view());
  const LoadShootingInfoResult result =
      LoadShootingInfo(path, store_.get(), &images, ports_.messages);
  if (result.status == LoadShootingInfoStatus::kFileError) {
    ports_.frame->DiscardPhotoWindow(document);
    return false;
  }
  document->pathName = path;
  document->fileName = result.photoName;
  document->imagePath = result.imagePath;
  // Only a photo that entered the store closes the tools and counts as registered. With any other
  // status except a file error the window still opens, but its document stays unregistered.
  if (result.status == LoadShootingInfoStatus::kRegistered) {
    document->view().photoCentre = {result.photoCentreX, result.photoCentreY};
    CloseFiveToolDialogs();
    store_->allRegistered = 1;
    document->registered = 1;
  }
  document->SetTitle(result.photoName);
  document->MarkSaved();
  document->view().OnInitialUpdate();
  ports_.frame->ShowPhotoWindow(document);
  ports_.frame->AddRecentFile(path);
  RedrawAllPhotos();
  return true;
}

void CMainFrameState::OpenToolDialog(ToolDialogKind kind) {
  OpenToolDialogFor(kind, ActiveTitle());
}

// The window is opened first, then the store is prepared for the tool, and OnOpened comes after
// that so the dialog can read the prepared values. A kind without a registered dialog changes
// nothing.
void CMainFrameState::OpenToolDialogFor(ToolDialogKind kind, const std::string& name) {
  ToolDialog* dialog = toolDialog(kind);
  if (dialog == nullptr) {
    return;
  }
  dialog->OpenWindow();
  switch (kind) {
    case ToolDialogKind::kSetting:
      store_->SetAxisSettings(true, name, kAxisAheadOfCamera);
      break;
    case ToolDialogKind::kCcdCorrection:
      // The CCD correction works alone, so the other tools are closed before it starts.
      for (ToolDialogKind other : {ToolDialogKind::kPhotoOrientation,
                                   ToolDialogKind::kAxisDisplay,
                                   ToolDialogKind::kMeasurement,
                                   ToolDialogKind::kSetting,
                                   ToolDialogKind::kManagement}) {
        CloseToolDialog(other);
      }
      switches.showSettingFigure = false;
      switches.showAxes = false;
      break;
    default:
      break;
  }
  dialog->OnOpened(name);
  toolTarget_ = name;
  RedrawAllPhotos();
}

// Unlike OpenToolDialogFor this works without a registered dialog: the axis is still placed and
// shown, and only the dialog steps are left out.
void CMainFrameState::ToggleAxisDisplay() {
  if (switches.showAxes) {
    CloseToolDialog(ToolDialogKind::kAxisDisplay);
  } else {
    switches.showAxes = true;
    ToolDialog* dialog = toolDialog(ToolDialogKind::kAxisDisplay);
    if (dialog != nullptr) {
      dialog->OpenWindow();
    }
    const std::string name = ActiveTitle();
    store_->SetAxisSettings(true, name, kAxisAheadOfCamera);
    if (dialog != nullptr) {
      dialog->OnOpened(name);
      toolTarget_ = name;
    }
  }
  RedrawAllPhotos();
}

SettingsServices CMainFrameState::Services() {
  SettingsServices services;
  services.store = store_.get();
  services.messages = ports_.messages;
  services.registry = ports_.registry;
  services.colors = ports_.colors;
  services.dialogs = ports_.settingsDialogs;
  // Falls back to the built-in reader, which is a member and so lives as long as this object. All
  // other pointers are passed on as they are and may be null.
  services.exif = ports_.exif != nullptr ? ports_.exif : &exifReader_;
  return services;
}

void CMainFrameState::OnCameraSpecification() {
  if (ports_.settingsDialogs == nullptr || active_ == nullptr) {
    return;
  }
  // Held in a local so that the result goes to the photo the dialog was opened for, even if
  // another window becomes active meanwhile.
  CMyTavrixDoc* document = active_;
  CMyTavrixView& view = document->view();
  CameraCommandInput input;
  input.title = document->title();
  input.imageWidth = view.imageWidth;
  input.imageHeight = view.imageHeight;
  input.registered = document->registered != 0;
  input.showAxes = switches.showAxes;
  input.imagePath = document->imagePath;
  // Only a change of a registered photo's values is a step: registering the photo opens it.
  std::optional<UndoStep> step;
  if (input.registered) {
    step.emplace(undo_.get(), CommandInfoOf(kCmdCameraSpec).menuText, kUndoPhotoValues);
  }
  const CameraCommandResult result = RunCameraSpecificationCommand(Services(), input);
  // The photo centre is taken over only when the store accepted the values; a cancelled or refused
  // change leaves the view as it was.
  switch (result.outcome) {
    case CameraCommandOutcome::Renamed:
      document->SetTitle(result.title);
      break;
    case CameraCommandOutcome::Registered:
      document->registered = 1;
      switches.mayOpenPhoto = true;
      view.photoCentre = {result.photoCentreX, result.photoCentreY};
      RepaintDocument(document);
      break;
    case CameraCommandOutcome::Updated:
      view.photoCentre = {result.photoCentreX, result.photoCentreY};
      RepaintDocument(document);
      break;
    case CameraCommandOutcome::Cancelled:
    case CameraCommandOutcome::UpdateRefused:
      break;
  }
}

void CMainFrameState::OnExteriorOrientation() {
  if (ports_.settingsDialogs == nullptr || active_ == nullptr) {
    return;
  }
  // The step lives until the end of the function and so encloses the whole command.
  const UndoStep step(
      undo_.get(), CommandInfoOf(kCmdExteriorOrientation).menuText, kUndoPhotoValues);
  if (RunExteriorOrientationCommand(Services(), active_->title(), switches.showAxes)) {
    RepaintDocument(active_);
  }
}

void CMainFrameState::OnLineSettings() {
  if (ports_.settingsDialogs == nullptr) {
    return;
  }
  // The settings apply to every photo, hence the redraw of all of them and not just the active
  // one.
  if (RunLineSettingsCommand(Services(), ActiveTitle(), &lineSettings)) {
    RedrawAllPhotos();
  }
}

void CMainFrameState::OnDxfSettings() {
  if (ports_.settingsDialogs == nullptr) {
    return;
  }
  // The choices are written straight into the switches. They matter only for the export, so no
  // photo is redrawn.
  RunDxfSettingsCommand(Services(), &switches.dxfFaces, &switches.dxfLines, &switches.dxfDelaunay);
}

void CMainFrameState::OnUndo() {
  if (undo_->Undo()) {
    AfterStoreRestored();
  }
}

void CMainFrameState::OnRedo() {
  if (undo_->Redo()) {
    AfterStoreRestored();
  }
}

// Adds the name of the step to the command's text: a step named ｶﾒﾗ諸元 gives 元に戻す：ｶﾒﾗ諸元. With
// nothing to undo the name is empty and the plain text remains.
std::string CMainFrameState::UndoMenuText() const {
  const std::string& name = undo_->UndoName();
  const std::string& text = CommandInfoOf(kCmdEditUndo).menuText;
  return name.empty() ? text : text + "：" + name;
}

std::string CMainFrameState::RedoMenuText() const {
  const std::string& name = undo_->RedoName();
  const std::string& text = CommandInfoOf(kCmdEditRedo).menuText;
  return name.empty() ? text : text + "：" + name;
}

// Undo and redo change the store without the tools taking part, so both the photos and the open
// dialogs have to read it again. Closed dialogs are skipped.
void CMainFrameState::AfterStoreRestored() {
  RedrawAllPhotos();
  // Every open tool shows the values the store holds now.
  for (ToolDialog* dialog : tools_) {
    if (dialog != nullptr && dialog->IsWindowOpen()) {
      dialog->Refresh();
    }
  }
  ports_.frame->UpdateCommandStates();
}

// A document may have no window, in which case there is nothing to repaint.
void CMainFrameState::RepaintDocument(CMyTavrixDoc* document) {
  if (PhotoWindowPort* window = document->window()) {
    window->Repaint();
  }
}

}  // namespace tavrix
