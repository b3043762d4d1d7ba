/*
 * Edits a figure given by nine numbers (origin, extents, rotation), draws it on every photo and
 * can turn its corners into recorded points. The store keeps the values; the handlers that change
 * or record them first load the current photo's setting into the shared work table setting_.
 * FigureCorners derives corners and edges from the values, and Refresh projects them onto each
 * photo, stores values and marks there and updates the window. Drawing and stepping must store
 * before they call Refresh, because Refresh reads the store again. Recording takes its edges from
 * the marks that Refresh left behind.
 */
#include "tools/dialog_metry2.h"

#include "app/main_frame_state.h"
#include "app/undo_history.h"
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/format.h"
#include "text/parse.h"
#include "tools/recording.h"

#include <algorithm>
#include <optional>

namespace tavrix {
namespace {

constexpr char kCaptionPrefix[] = "座標設定：";

// The CoordinateSetting value of each field.
constexpr std::array<double CoordinateSetting::*, CDialog_METRY2::kFieldCount> kValues = {
    &CoordinateSetting::originX,
    &CoordinateSetting::originY,
    &CoordinateSetting::originZ,
    &CoordinateSetting::extentX,
    &CoordinateSetting::extentY,
    &CoordinateSetting::extentZ,
    &CoordinateSetting::rotationX,
    &CoordinateSetting::rotationY,
    &CoordinateSetting::rotationZ};

// Offsets of the rectangle's and box's corners from the origin, in extents, and their edges to
// earlier corners (each edge once, at its higher-numbered corner).
struct CornerRule {
  // Factors for the extents: corner 2 is (1, 1, 0), so extents 4, 3 and 2 put it at offset (4, 3,
  // 0) before rotation.
  int x, y, z;
  int linkCount;
  std::array<int, 3> links;
};
// The first four rows alone form the rectangle with its 1 + 1 + 2 = 4 edges; all eight rows add up
// to the 12 edges of a box. Links name lower rows only, so stopping after four corners leaves no
// link to a missing one.
constexpr std::array<CornerRule, 8> kBoxCorners = {{
    {0, 0, 0, 0, {0, 0, 0}},
    {0, 1, 0, 1, {0, 0, 0}},
    {1, 1, 0, 1, {1, 0, 0}},
    {1, 0, 0, 2, {2, 0, 0}},
    {0, 0, 1, 1, {0, 0, 0}},
    {0, 1, 1, 2, {4, 1, 0}},
    {1, 1, 1, 2, {5, 2, 0}},
    {1, 0, 1, 3, {6, 4, 3}},
}};

// Each field's step: the row of its increment.
int RowOf(int field) { return field / 3; }

}  // namespace

// The extents are compared with exactly 0, from the simplest shape upwards. Extent X 0 with extent
// Y 2 and extent Z 0 is therefore still a rectangle of four corners, in which corners 0 and 3
// coincide, as do 1 and 2.
int FigureCorners(const CoordinateSetting& setting, std::array<FigureCorner, 8>* corners) {
  const double eX = setting.extentX;
  const double eY = setting.extentY;
  const double eZ = setting.extentZ;
  // Rotates the offset about (0, 0, 0) and only then adds the origin, so the origin corner stays
  // put under any rotation. Links are left to the caller.
  auto place = [&](int k, double dx, double dy, double dz) {
    CPhotogrammetry::RotateOffset(
        &dx, &dy, &dz, setting.rotationX, setting.rotationY, setting.rotationZ, 0.0, 0.0, 0.0);
    FigureCorner& corner = (*corners)[static_cast<size_t>(k)];
    corner.X = setting.originX + dx;
    corner.Y = setting.originY + dy;
    corner.Z = setting.originZ + dz;
  };
  *corners = {};
  if (eX == 0.0 && eY == 0.0 && eZ == 0.0) {
    place(0, 0.0, 0.0, 0.0);
    return 1;
  }
  if (eY == 0.0 && eZ == 0.0) {
    place(0, 0.0, 0.0, 0.0);
    place(1, eX, 0.0, 0.0);
    (*corners)[1].linkCount = 1;
    (*corners)[1].links[0] = 0;
    return 2;
  }
  const int count = eZ == 0.0 ? 4 : 8;
  for (int k = 0; k < count; ++k) {
    const CornerRule& rule = kBoxCorners[static_cast<size_t>(k)];
    place(k, rule.x * eX, rule.y * eY, rule.z * eZ);
    FigureCorner& corner = (*corners)[static_cast<size_t>(k)];
    corner.linkCount = rule.linkCount;
    corner.links = rule.links;
  }
  return count;
}

CDialog_METRY2::CDialog_METRY2(CMainFrameState* frame)
    : frame_(frame),
      setting_(std::make_unique<CoordinateSetting>()),
      recorded_(std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>()) {}

CDialog_METRY2::~CDialog_METRY2() = default;

void CDialog_METRY2::OpenWindow() {
  if (windowOpen_) {
    ActivateWindow();
    return;
  }
  windowOpen_ = true;
  for (std::string& field : fields_) {
    field.clear();
  }
  increments_ = {Format("%10.3f", 1.0), Format("%10.3f", 0.5), Format("%10.3f", 10.0)};
  recordEnabled_ = false;
  eraseEnabled_ = false;
  stepsEnabled_ = true;
  boxesEnabled_ = true;
  DisplaySwitches& switches = frame_->switches;
  switches.showSettingFigure = true;
  switches.showSettingNumbers = true;
  switches.showSettingCircles = true;
  switches.showAxes = false;
  switches.showMeasurement = false;
  for (ToolDialogKind kind : {ToolDialogKind::kAxisDisplay, ToolDialogKind::kMeasurement}) {
    frame_->CloseToolWindow(kind);
  }
  if (window_ != nullptr) {
    window_->Create();
  }
  // Every photo's own figure is projected once, the last one ending on all photos.
  const std::string current = currentPhoto_;
  // Refresh works on currentPhoto_, so each name is put there for its turn and the former photo is
  // restored afterwards.
  for (const std::string& name : frame_->store()->PhotoNames()) {
    currentPhoto_ = name;
    Refresh();
  }
  currentPhoto_ = current;
}

void CDialog_METRY2::SetCaption(const std::string& photoName) {
  caption_ = kCaptionPrefix + photoName;
  currentPhoto_ = photoName;
}

void CDialog_METRY2::OnOpened(const std::string& photoName) {
  SetCaption(photoName);
  Refresh();
}

void CDialog_METRY2::OnPick(const std::string& photoName, int x, int y) {
  (void)x;
  (void)y;
  SetCaption(photoName);
  Refresh();
}

// The value fields are overwritten from the store, so typed text that was not drawn is lost here.
// When the current photo is not registered or its setting cannot be read, the fields, the marks
// and the window stay as they were.
void CDialog_METRY2::Refresh() {
  CData* store = frame_->store();
  CoordinateSetting& setting = *setting_;
  if (store->SlotOf(currentPhoto_) < 0 ||
      store->GetCoordinateSetting(currentPhoto_, &setting) == 0) {
    return;
  }
  for (int field = 0; field < kFieldCount; ++field) {
    fields_[static_cast<size_t>(field)] = Format("%10.3f", setting.*kValues[field]);
  }
  // After 消去 the figure is hidden, so a pick or a change of photo refreshes the fields without
  // enabling 記録 again.
  if (frame_->switches.showSettingFigure) {
    recordEnabled_ = true;
    eraseEnabled_ = true;
  }
  std::array<FigureCorner, 8> corners;
  const int count = FigureCorners(setting, &corners);
  const CPhotogrammetry* engine = frame_->engine();
  // The corners are the same for all photos, but the projection differs. The one work table gets
  // new marks in each round and is stored under that photo's name, which also gives every photo
  // the same nine values.
  for (const std::string& name : store->PhotoNames()) {
    const std::optional<PhotoProjection> projection = engine->ProjectionOf(name);
    for (int k = 0; k < count; ++k) {
      const FigureCorner& corner = corners[static_cast<size_t>(k)];
      PhotoMark& mark = setting.marks[static_cast<size_t>(k)];
      ProjectToPixelPair(projection, corner.X, corner.Y, corner.Z, &mark.imageX, &mark.imageY);
      mark.linkCount = corner.linkCount;
      std::copy(corner.links.begin(), corner.links.end(), mark.links.begin());
    }
    setting.markCount = count;
    store->SetCoordinateSetting(name, setting);
  }
  frame_->RedrawAllPhotos();
  Show();
}

void CDialog_METRY2::SetFieldText(int field, const std::string& text) {
  if (field >= 0 && field < kFieldCount) {
    fields_[static_cast<size_t>(field)] = text;
  }
}

void CDialog_METRY2::SetIncrementText(int row, const std::string& text) {
  if (row >= 0 && row < kRowCount) {
    increments_[static_cast<size_t>(row)] = text;
  }
}

// The position in kStepIds tells field and direction: 1012 is field 4, direction 1, so row 4 / 3 =
// 1 supplies the increment and extent Y shrinks by 0.5 with the opening texts. The step starts
// from the stored value, not from the text in the field. True means that the id is a step button,
// even when no setting could be read.
bool CDialog_METRY2::OnStepClicked(int id) {
  for (int field = 0; field < kFieldCount; ++field) {
    for (int direction = 0; direction < 2; ++direction) {
      if (kStepIds[static_cast<size_t>(field)][static_cast<size_t>(direction)] != id) {
        continue;
      }
      CData* store = frame_->store();
      CoordinateSetting& setting = *setting_;
      if (store->SlotOf(currentPhoto_) < 0 ||
          store->GetCoordinateSetting(currentPhoto_, &setting) == 0) {
        return true;
      }
      // A box without a number steps by 0, as the C conversion reads it.
      const double increment =
          ParseTypedDouble(increments_[static_cast<size_t>(RowOf(field))]).value_or(0.0);
      setting.*kValues[field] += direction == 0 ? increment : -increment;
      store->SetCoordinateSetting(currentPhoto_, setting);
      Refresh();
      return true;
    }
  }
  return false;
}

bool CDialog_METRY2::OnKey(StepKey key) {
  switch (key) {
    case StepKey::kRight:
      return OnStepClicked(kStepIds[kOriginX][0]);
    case StepKey::kLeft:
      return OnStepClicked(kStepIds[kOriginX][1]);
    case StepKey::kUp:
      return OnStepClicked(kStepIds[kOriginY][0]);
    case StepKey::kDown:
      return OnStepClicked(kStepIds[kOriginY][1]);
    case StepKey::kPageUp:
      return OnStepClicked(kStepIds[kOriginZ][0]);
    case StepKey::kPageDown:
      return OnStepClicked(kStepIds[kOriginZ][1]);
  }
  return false;
}

void CDialog_METRY2::OnDrawClicked() {
  CData* store = frame_->store();
  CoordinateSetting& setting = *setting_;
  if (store->SlotOf(currentPhoto_) < 0 ||
      store->GetCoordinateSetting(currentPhoto_, &setting) == 0) {
    return;
  }
  for (int field = 0; field < kFieldCount; ++field) {
    const std::optional<double> value = ParseTypedDouble(fields_[static_cast<size_t>(field)]);
    if (value) {
      setting.*kValues[field] = *value;
    }
  }
  store->SetCoordinateSetting(currentPhoto_, setting);
  // Must be on before Refresh, which enables 消去 only while the figure is shown.
  frame_->switches.showSettingFigure = true;
  recordEnabled_ = true;
  stepsEnabled_ = true;
  boxesEnabled_ = true;
  frame_->RedrawAllPhotos();
  Refresh();
}

// Coordinates are computed afresh from the nine values, edges come from the stored marks. The
// early returns come before RecordForEveryPhoto, so they leave the recorded points unchanged.
bool CDialog_METRY2::OnRecordClicked() {
  const UndoStep step(frame_->undo(), "座標設定の記録", kUndoRecordedPoints);
  CData* store = frame_->store();
  CoordinateSetting& setting = *setting_;
  if (store->SlotOf(currentPhoto_) < 0 ||
      store->GetCoordinateSetting(currentPhoto_, &setting) == 0) {
    return false;
  }
  RecordedTransform transform;
  int r = 0;
  if (store->GetRecordedPoints(currentPhoto_, &transform, &r, recorded_.get()) == 0) {
    return false;
  }
  std::array<FigureCorner, 8> corners;
  // The marks were made from the nine values by the last refresh; never more than the figure.
  const int n = std::min(setting.markCount, FigureCorners(setting, &corners));
  // The FigureCorners call above also fills the corners used below. The limit is tested first
  // because the loop writes slots r to r + n - 1 of a table with maxRecordedPoints entries.
  if (r + n > StoreLimits::maxRecordedPoints) {
    frame_->messages()->ShowMessage(kTooManyMessage);
    return false;
  }
  for (int k = 0; k < n; ++k) {
    const FigureCorner& corner = corners[static_cast<size_t>(k)];
    const PhotoMark& mark = setting.marks[static_cast<size_t>(k)];
    RecordedPoint& point = (*recorded_)[static_cast<size_t>(r + k)];
    point = RecordedPoint();
    point.X = corner.X;
    point.Y = corner.Y;
    point.Z = corner.Z;
    point.linkCount = std::min(mark.linkCount, StoreLimits::maxRecordedLinks);
    for (int link = 0; link < point.linkCount; ++link) {
      // Marks count from the figure's first corner, recorded points from the start of the table:
      // with r = 10, corner 3 goes to slot 13 and its links 2 and 0 become 12 and 10.
      point.links[static_cast<size_t>(link)] = mark.links[static_cast<size_t>(link)] + r;
    }
  }
  return RecordForEveryPhoto(frame_, transform, r + n, recorded_->data());
}

// Only the display changes; the setting stays in the store, so 描画 can show the figure again.
void CDialog_METRY2::OnEraseClicked() {
  frame_->switches.showSettingFigure = false;
  recordEnabled_ = false;
  stepsEnabled_ = false;
  boxesEnabled_ = false;
  frame_->RedrawAllPhotos();
  Show();
}

void CDialog_METRY2::OnNumbersToggled(bool checked) {
  frame_->switches.showSettingNumbers = checked;
  frame_->RedrawAllPhotos();
}

void CDialog_METRY2::OnCirclesToggled(bool checked) {
  frame_->switches.showSettingCircles = checked;
  frame_->RedrawAllPhotos();
}

void CDialog_METRY2::OnCloseClicked() {
  frame_->switches.showSettingFigure = false;
  frame_->RedrawAllPhotos();
  CloseWindow();
}

// Ids without a state of their own count as enabled. 描画 has to be among them, since it enables the
// steps and boxes again after 消去.
bool CDialog_METRY2::IsEnabled(int id) const {
  for (const auto& pair : kStepIds) {
    if (pair[0] == id || pair[1] == id) {
      return stepsEnabled_;
    }
  }
  switch (id) {
    case kIdRecord:
      return recordEnabled_;
    case kIdErase:
      return eraseEnabled_;
    case kIdNumbers:
    case kIdCircles:
      return boxesEnabled_;
    default:
      return true;
  }
}

bool CDialog_METRY2::IsChecked(int id) const {
  if (id == kIdNumbers) {
    return frame_->switches.showSettingNumbers;
  }
  if (id == kIdCircles) {
    return frame_->switches.showSettingCircles;
  }
  return false;
}

void CDialog_METRY2::Show() {
  if (windowOpen_ && window_ != nullptr) {
    window_->ShowState();
  }
}

}  // namespace tavrix
