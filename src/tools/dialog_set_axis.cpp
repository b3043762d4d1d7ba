/*
 * Edits three numbers at a time, picked by the mode from the current photo's camera, from its axis
 * or from the dialog's own rotation. Steps and typed updates work on copies read from the store;
 * ApplyValues changes them, writes them back and calls Redisplay, which reads the store again,
 * projects the axis into every photo and repaints. Values must therefore be stored before
 * Redisplay runs. currentPhoto_ is the key of these reads, so edits do nothing until it names a
 * registered photo. With linkage on, moving the camera re-solves its angles and turning it
 * re-solves its position.
 */
#include "tools/dialog_set_axis.h"

#include "app/main_frame_state.h"
#include "app/undo_history.h"
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/format.h"
#include "text/parse.h"
#include "tools/recording.h"

#include <cmath>
#include <optional>

namespace tavrix {
namespace {

constexpr char kCaptionPrefix[] = "座標軸表示：";

// Increment texts the modes and the linkage set.
constexpr char kOriginIncrement[] = "   0.500";
// Default for the four modes other than origin, and again whenever linkage is switched off.
constexpr char kSmallIncrement[] = "   0.100";
constexpr char kLinkedAngleIncrement[] = "   1.000";

// A ground point (m).
struct AxisPoint {
  double X;
  double Y;
  double Z;
};

AxisPoint Origin(const AxisSettings& axis) { return {axis.originX, axis.originY, axis.originZ}; }

std::array<double, 3> Extensions(const AxisSettings& axis) {
  return {axis.extentX, axis.extentY, axis.extentZ};
}

// The end of axis `k` (0: X, 1: Y, 2: Z) for the front check: the origin plus the extension
// along the ground axis, not rotated.
AxisPoint PlainAxisEnd(const AxisSettings& axis, int k) {
  AxisPoint end = Origin(axis);
  const std::array<double, 3> extension = Extensions(axis);
  (k == 0 ? end.X : k == 1 ? end.Y : end.Z) += extension[static_cast<size_t>(k)];
  return end;
}

// Guards both linkage solves: a single NaN or infinity rejects the whole result.
bool AllFinite(double a, double b, double c) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

double Distance(const AxisPoint& p, double X0, double Y0, double Z0) {
  return std::sqrt((p.X - X0) * (p.X - X0) + (p.Y - Y0) * (p.Y - Y0) + (p.Z - Z0) * (p.Z - Z0));
}

}  // namespace

// The work table lives on the heap, so the dialog object stays small. The fields and the increment
// stay empty until OpenWindow fills in the defaults.
CDialog_SetAXIS::CDialog_SetAXIS(CMainFrameState* frame)
    : frame_(frame),
      recorded_(std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>()) {}

CDialog_SetAXIS::~CDialog_SetAXIS() = default;

void CDialog_SetAXIS::OpenWindow() {
  if (windowOpen_) {
    ActivateWindow();
    return;
  }
  // Set before the refreshes below, because Show passes nothing to the window while this flag is
  // false.
  windowOpen_ = true;
  for (std::string& field : fields_) {
    field.clear();
  }
  increment_ = kOriginIncrement;
  mode_ = Mode::kOrigin;
  linkage_ = false;
  rotation_ = {};
  DisplaySwitches& switches = frame_->switches;
  switches.showMeasurement = false;
  switches.showSettingFigure = false;
  switches.connectAxis = false;
  for (ToolDialogKind kind : {ToolDialogKind::kMeasurement, ToolDialogKind::kSetting}) {
    frame_->CloseToolWindow(kind);
  }
  if (window_ != nullptr) {
    window_->Create();
  }
  // Each photo's own axis is spread once, the last one ending on all photos; the main frame then
  // places the axis in front of the active camera.
  const std::string current = currentPhoto_;
  for (const std::string& name : frame_->store()->PhotoNames()) {
    currentPhoto_ = name;
    Refresh();
  }
  // Refresh takes its photo from currentPhoto_, so the loop had to overwrite it; without this line
  // the dialog would stay on the last photo of the list.
  currentPhoto_ = current;
}

void CDialog_SetAXIS::SetCaption(const std::string& photoName) {
  caption_ = kCaptionPrefix + photoName;
  currentPhoto_ = photoName;
}

void CDialog_SetAXIS::OnOpened(const std::string& photoName) {
  SetCaption(photoName);
  Refresh();
}

void CDialog_SetAXIS::OnPick(const std::string& photoName, int x, int y) {
  (void)x;
  (void)y;
  SetCaption(photoName);
  Refresh();
}

// Both outputs count only when the result is true; if the photo lookup fails, the axis is not read
// at all.
bool CDialog_SetAXIS::ReadCurrent(PhotoEntry* photo, AxisSettings* axis) const {
  CData* store = frame_->store();
  // GetPhoto takes the name through a pointer, so it gets a local copy and the member stays
  // untouched.
  std::string name = currentPhoto_;
  return store->GetPhoto(-1, &name, photo) != 0 && store->GetAxisSettings(name, axis) != 0;
}

// The order of the three values must match the assignments in ApplyValues, since steps and updates
// read here and write there by the same index.
std::array<double, 3> CDialog_SetAXIS::ModeValues(const PhotoEntry& photo,
                                                  const AxisSettings& axis) const {
  switch (mode_) {
    case Mode::kOrigin:
      return {axis.originX, axis.originY, axis.originZ};
    case Mode::kExtension:
      return Extensions(axis);
    case Mode::kRotation:
      return rotation_;
    case Mode::kCamera:
      return {photo.X0, photo.Y0, photo.Z0};
    case Mode::kAngles:
      return {photo.omega, photo.phi, photo.kappa};
  }
  // Reached only if mode_ held a value outside the enumeration.
  return {};
}

void CDialog_SetAXIS::Refresh() { Redisplay(Reprojection::kEveryPhoto); }

// Rewrites all three fields from stored values, so typed text that was not applied is lost, even
// when only an option was toggled. The increment text is left alone.
void CDialog_SetAXIS::Redisplay(Reprojection reprojection) {
  PhotoEntry photo;
  AxisSettings axis;
  if (!ReadCurrent(&photo, &axis)) {
    Show();
    return;
  }
  const std::array<double, 3> values = ModeValues(photo, axis);
  for (size_t k = 0; k < 3; ++k) {
    // Three decimals in a width of eight: 12.5 becomes "  12.500".
    fields_[k] = Format("%8.3f", values[k]);
  }

  // The origin and the three axis ends, each end turned by the axis rotation about the origin.
  std::array<AxisPoint, 4> points;
  points[0] = Origin(axis);
  const std::array<double, 3> extension = Extensions(axis);
  for (int k = 0; k < 3; ++k) {
    double dX = k == 0 ? extension[0] : 0.0;
    double dY = k == 1 ? extension[1] : 0.0;
    double dZ = k == 2 ? extension[2] : 0.0;
    // The offset is turned in place. The origin is added only afterwards, so the axis turns about
    // its own origin and not about the ground origin.
    CPhotogrammetry::RotateOffset(
        &dX, &dY, &dZ, rotation_[0], rotation_[1], rotation_[2], 0.0, 0.0, 0.0);
    points[static_cast<size_t>(k + 1)] = {axis.originX + dX, axis.originY + dY, axis.originZ + dZ};
  }

  CData* store = frame_->store();
  const CPhotogrammetry* engine = frame_->engine();
  for (const std::string& name : store->PhotoNames()) {
    AxisImagePoints image;
    // Looked up once per photo and used for all four points; the optional is passed on even when
    // it is empty.
    const std::optional<PhotoProjection> projection = engine->ProjectionOf(name);
    for (size_t i = 0; i < points.size(); ++i) {
      ProjectToPixelPair(
          projection, points[i].X, points[i].Y, points[i].Z, &image.x[i], &image.y[i]);
    }
    store->SetAxisImagePoints(name, image);
    // Every photo receives the current photo's axis, so an edit made on one photo holds for all of
    // them.
    store->SetAxisSettings(false, name, axis);
    if (reprojection == Reprojection::kEveryPhoto ||
        (reprojection == Reprojection::kCurrentPhoto && name == currentPhoto_)) {
      store->ProjectRecordedPoints(name);
    }
  }
  // Repainting waits until the loop is done, so that all photos are drawn with the new image
  // points.
  frame_->RedrawAllPhotos();
  Show();
}

void CDialog_SetAXIS::SetFieldText(int field, const std::string& text) {
  if (field >= 0 && field < 3) {
    fields_[static_cast<size_t>(field)] = text;
  }
}

void CDialog_SetAXIS::SetIncrementText(const std::string& text) { increment_ = text; }

// Finds field and direction by searching kStepIds: 1007 is field 1, direction 0, an increase. True
// means that the id is a step button, even if the photo could not be read and nothing changed.
bool CDialog_SetAXIS::OnStepClicked(int id) {
  for (int field = 0; field < 3; ++field) {
    for (int direction = 0; direction < 2; ++direction) {
      if (kStepIds[static_cast<size_t>(field)][static_cast<size_t>(direction)] != id) {
        continue;
      }
      PhotoEntry photo;
      AxisSettings axis;
      if (!ReadCurrent(&photo, &axis)) {
        return true;
      }
      // A box without a number steps by 0, as the C conversion reads it.
      const double d = ParseTypedDouble(increment_).value_or(0.0);
      // Starts from the stored values and not from the field texts, so a step ignores typing that
      // was not applied.
      std::array<double, 3> values = ModeValues(photo, axis);
      double& value = values[static_cast<size_t>(field)];
      // Rounding stops binary errors from building up over many steps. An origin X of 1.250 with
      // an increment of 0.500 becomes 1.750 or 0.750.
      value = CPhotogrammetry::RoundToThousandth(direction == 0 ? value + d : value - d);
      ApplyValues(&photo, &axis, values, field);
      return true;
    }
  }
  return false;
}

// Left and Right step the first value, Up and Down the second, Page Up and Page Down the third.
// The handlers are called directly, without asking IsEnabled.
void CDialog_SetAXIS::OnKey(Key key) {
  switch (key) {
    case Key::kEnter:
      OnRecordClicked();
      break;
    case Key::kPageUp:
      OnStepClicked(kStepIds[2][0]);
      break;
    case Key::kPageDown:
      OnStepClicked(kStepIds[2][1]);
      break;
    case Key::kLeft:
      OnStepClicked(kStepIds[0][1]);
      break;
    case Key::kUp:
      OnStepClicked(kStepIds[1][0]);
      break;
    case Key::kRight:
      OnStepClicked(kStepIds[0][0]);
      break;
    case Key::kDown:
      OnStepClicked(kStepIds[1][1]);
      break;
  }
}

void CDialog_SetAXIS::OnUpdateClicked() {
  PhotoEntry photo;
  AxisSettings axis;
  if (!ReadCurrent(&photo, &axis)) {
    return;
  }
  std::array<double, 3> values = ModeValues(photo, axis);
  for (size_t k = 0; k < 3; ++k) {
    const std::optional<double> typed = ParseTypedDouble(fields_[k]);
    if (typed) {
      values[k] = *typed;
    }
  }
  ApplyValues(&photo, &axis, values, -1);
}

// Works on the caller's copies and changes only what the mode covers; the store sees nothing until
// the end. The front checks only warn, and their outcome does not keep a value from being stored.
void CDialog_SetAXIS::ApplyValues(PhotoEntry* photo,
                                  AxisSettings* axis,
                                  const std::array<double, 3>& values,
                                  int steppedField) {
  // Taken before any change, so that a failed linkage can put back position and angles together.
  const PhotoEntry saved = *photo;
  switch (mode_) {
    case Mode::kOrigin:
      axis->originX = values[0];
      axis->originY = values[1];
      axis->originZ = values[2];
      CheckAxisPoints(*axis, *photo);
      break;
    case Mode::kExtension: {
      axis->extentX = values[0];
      axis->extentY = values[1];
      axis->extentZ = values[2];
      // A step checks only the end it lengthened; 更新 checks all three ends.
      const int first = steppedField >= 0 ? steppedField : 0;
      // A step on field 1 gives the range 1 to 1; an update passes -1 and gets 0 to 2.
      const int last = steppedField >= 0 ? steppedField : 2;
      for (int k = first; k <= last; ++k) {
        const AxisPoint end = PlainAxisEnd(*axis, k);
        frame_->engine()->CheckInFront(end.X,
                                       end.Y,
                                       end.Z,
                                       photo->omega,
                                       photo->phi,
                                       photo->kappa,
                                       photo->X0,
                                       photo->Y0,
                                       photo->Z0);
      }
      break;
    }
    case Mode::kRotation:
      // Kept in the dialog and not in the axis settings, so one rotation serves all photos and
      // returns to zero when the window is created anew.
      rotation_ = values;
      break;
    case Mode::kCamera: {
      const std::array<double, 3> before = {photo->X0, photo->Y0, photo->Z0};
      photo->X0 = values[0];
      photo->Y0 = values[1];
      photo->Z0 = values[2];
      // Runs before the linkage, so these warnings refer to the new position with the angles still
      // unchanged.
      CheckAxisPoints(*axis, *photo);
      // After a failed solve the method still runs on: the old values are stored again and the
      // fields go back to them.
      if (linkage_ && !FollowWithAngles(before, *axis, photo)) {
        frame_->messages()->ShowMessage(kSolveFailedMessage);
        *photo = saved;
      }
      break;
    }
    case Mode::kAngles: {
      const std::array<double, 3> before = {photo->omega, photo->phi, photo->kappa};
      photo->omega = values[0];
      photo->phi = values[1];
      photo->kappa = values[2];
      if (linkage_ && !FollowWithPosition(before, *axis, photo)) {
        frame_->messages()->ShowMessage(kSolveFailedMessage);
        *photo = saved;
      }
      // Placed after the linkage and its possible rollback, so it judges the very position and
      // angles that are stored below.
      CheckAxisPoints(*axis, *photo);
      break;
    }
  }
  CData* store = frame_->store();
  // Both writes must come before Redisplay, which fetches photo and axis from the store again.
  store->UpdatePhoto(currentPhoto_, *photo);
  store->SetAxisSettings(false, currentPhoto_, *axis);
  // Only these two modes move a camera. In the others the recorded points keep their image
  // positions and need no new projection.
  const bool cameraModes = mode_ == Mode::kCamera || mode_ == Mode::kAngles;
  Redisplay(cameraModes ? Reprojection::kCurrentPhoto : Reprojection::kNone);
}

void CDialog_SetAXIS::CheckAxisPoints(const AxisSettings& axis, const PhotoEntry& photo) const {
  const CPhotogrammetry* engine = frame_->engine();
  // Index -1 stands for the origin, 0 to 2 for the axis ends. The ends are taken unrotated even
  // when rotation_ is not zero.
  for (int k = -1; k < 3; ++k) {
    const AxisPoint point = k < 0 ? Origin(axis) : PlainAxisEnd(axis, k);
    engine->CheckInFront(point.X,
                         point.Y,
                         point.Z,
                         photo.omega,
                         photo.phi,
                         photo.kappa,
                         photo.X0,
                         photo.Y0,
                         photo.Z0);
  }
}

// On entry *photo holds the new position but still the old angles, so together with `before` it
// describes the camera as it stood before the move.
bool CDialog_SetAXIS::FollowWithAngles(const std::array<double, 3>& before,
                                       const AxisSettings& axis,
                                       PhotoEntry* photo) const {
  const AxisPoint O = Origin(axis);
  double U = O.X;
  double V = O.Y;
  double W = O.Z;
  CPhotogrammetry::RotateOffset(
      &U, &V, &W, photo->omega, photo->phi, photo->kappa, before[0], before[1], before[2]);
  // All three coordinates get the same factor d0 / d1, which leaves their ratios, and so the
  // direction to the origin, unchanged.
  const double d0 = Distance(O, before[0], before[1], before[2]);
  const double d1 = Distance(O, photo->X0, photo->Y0, photo->Z0);
  // The solver writes into these copies; *photo receives the angles only after both failure tests
  // have passed.
  double omega = photo->omega;
  double phi = photo->phi;
  double kappa = photo->kappa;
  if (CPhotogrammetry::SolveCameraAngles(U * d0 / d1,
                                         V * d0 / d1,
                                         W * d0 / d1,
                                         O.X,
                                         O.Y,
                                         O.Z,
                                         &omega,
                                         &phi,
                                         &kappa,
                                         photo->X0,
                                         photo->Y0,
                                         photo->Z0) == 0) {
    return false;
  }
  // A camera moved onto the origin has no direction to keep: the solve runs on numbers that are
  // not finite, and such angles are never stored.
  if (!AllFinite(omega, phi, kappa)) {
    return false;
  }
  photo->omega = omega;
  photo->phi = phi;
  photo->kappa = kappa;
  return true;
}

// Mirror case of FollowWithAngles: *photo already holds the new angles but still the old position,
// and `before` supplies the old angles.
bool CDialog_SetAXIS::FollowWithPosition(const std::array<double, 3>& before,
                                         const AxisSettings& axis,
                                         PhotoEntry* photo) const {
  const AxisPoint O = Origin(axis);
  double U = O.X;
  double V = O.Y;
  double W = O.Z;
  // Gives the origin's camera-frame coordinates before the turn; the solve below looks for the
  // position that yields them again under the new angles.
  CPhotogrammetry::RotateOffset(
      &U, &V, &W, before[0], before[1], before[2], photo->X0, photo->Y0, photo->Z0);
  double X0 = photo->X0;
  double Y0 = photo->Y0;
  double Z0 = photo->Z0;
  CPhotogrammetry::SolveCameraPosition(
      U, V, W, O.X, O.Y, O.Z, photo->omega, photo->phi, photo->kappa, &X0, &Y0, &Z0);
  // The only failure test here, as no status is taken from the solve.
  if (!AllFinite(X0, Y0, Z0)) {
    return false;
  }
  photo->X0 = X0;
  photo->Y0 = Y0;
  photo->Z0 = Z0;
  return true;
}

// The extensions stay as they are, so each click moves on by the same vector. Without rotation,
// extensions of 1, 2 and 3 take an origin at 0, 0, 0 to 1, 2, 3.
void CDialog_SetAXIS::OnMoveClicked() {
  PhotoEntry photo;
  AxisSettings axis;
  if (!ReadCurrent(&photo, &axis)) {
    return;
  }
  double vX = axis.extentX;
  double vY = axis.extentY;
  double vZ = axis.extentZ;
  CPhotogrammetry::RotateOffset(
      &vX, &vY, &vZ, rotation_[0], rotation_[1], rotation_[2], 0.0, 0.0, 0.0);
  axis.originX += vX;
  axis.originY += vY;
  axis.originZ += vZ;
  CheckAxisPoints(axis, photo);
  // The camera has not moved, so only the axis is written, and again before Redisplay reads it.
  frame_->store()->SetAxisSettings(false, currentPhoto_, axis);
  Redisplay(Reprojection::kNone);
}

bool CDialog_SetAXIS::OnRecordClicked() {
  // Needs a name: the object then lives until the method returns and spans the storing at the end,
  // whereas a temporary would be gone at once.
  const UndoStep step(frame_->undo(), "座標軸表示の記録", kUndoRecordedPoints);
  CData* store = frame_->store();
  if (store->SlotOf(currentPhoto_) < 0) {
    return false;
  }
  RecordedTransform transform;
  int r = 0;
  AxisSettings axis;
  if (store->GetRecordedPoints(currentPhoto_, &transform, &r, recorded_.get()) == 0 ||
      store->GetAxisSettings(currentPhoto_, &axis) == 0) {
    return false;
  }
  // r is both the present count and the index of the new point. The last free entry may still be
  // filled; one more would write past the end of the table.
  if (r + 1 > StoreLimits::maxRecordedPoints) {
    frame_->messages()->ShowMessage(kTooManyMessage);
    return false;
  }
  RecordedPoint& point = (*recorded_)[static_cast<size_t>(r)];
  // Clears whatever an earlier call left in this entry, above all old links.
  point = RecordedPoint();
  point.X = axis.originX;
  point.Y = axis.originY;
  point.Z = axis.originZ;
  // The first point has no predecessor, and its link would be -1. With four points stored, the new
  // one gets index 4 and a link to 3, and five points are passed on.
  if (frame_->switches.connectAxis && r > 0) {
    point.linkCount = 1;
    point.links[0] = r - 1;
  }
  return RecordForEveryPhoto(frame_, transform, r + 1, recorded_->data());
}

// Linkage always goes off, because what it re-solves depends on the mode. The axis rotation is
// kept, so leaving rotation mode does not straighten the axis.
void CDialog_SetAXIS::EnterMode(Mode mode) {
  mode_ = mode;
  linkage_ = false;
  increment_ = mode == Mode::kOrigin ? kOriginIncrement : kSmallIncrement;
  Redisplay(Reprojection::kNone);
}

void CDialog_SetAXIS::OnModeBoxClicked(int id) {
  Mode mode;
  switch (id) {
    case kIdOriginBox:
      mode = Mode::kOrigin;
      break;
    case kIdExtensionBox:
      mode = Mode::kExtension;
      break;
    case kIdCameraBox:
      mode = Mode::kCamera;
      break;
    case kIdAnglesBox:
      mode = Mode::kAngles;
      break;
    default:
      return;
  }
  // The boxes act as radio buttons that cannot all be off: unchecking one checks another.
  if (mode == mode_) {
    // Clicking the active origin box leads to camera mode; clicking any other active box leads
    // back to origin mode. In rotation mode no plain box is active, so a click simply selects its
    // own mode.
    mode = mode == Mode::kOrigin ? Mode::kCamera : Mode::kOrigin;
  }
  EnterMode(mode);
}

void CDialog_SetAXIS::OnRotationBoxClicked() {
  // The box cycles unchecked -> checked -> indeterminate -> unchecked; only a click on the
  // checked box leaves rotation mode, and it then shows as in any other mode.
  EnterMode(RotationBoxState() == BoxState::kChecked ? Mode::kOrigin : Mode::kRotation);
}

// The guard keeps linkage_ false outside the camera and angle modes. Either way the increment text
// is replaced, so a value typed there is lost.
void CDialog_SetAXIS::OnLinkageToggled(bool checked) {
  if (!IsEnabled(kIdLinkageBox)) {
    return;
  }
  linkage_ = checked;
  increment_ = checked && mode_ == Mode::kAngles ? kLinkedAngleIncrement : kSmallIncrement;
  Redisplay(Reprojection::kNone);
}

void CDialog_SetAXIS::OnConnectToggled(bool checked) {
  // The option lives in the main frame's switches and not in the dialog; OnRecordClicked reads it
  // there.
  frame_->switches.connectAxis = checked;
  Redisplay(Reprojection::kNone);
}

void CDialog_SetAXIS::OnCloseClicked() {
  // Must be cleared before the redraw, or the photos would be painted with their axes once more.
  frame_->switches.showAxes = false;
  frame_->RedrawAllPhotos();
  CloseWindow();
}

// Describes what the window should offer. Of the handlers here only OnLinkageToggled asks it, so
// the others act even when their control is disabled.
bool CDialog_SetAXIS::IsEnabled(int id) const {
  const bool cameraModes = mode_ == Mode::kCamera || mode_ == Mode::kAngles;
  switch (id) {
    case kIdLinkageBox:
      return cameraModes;
    case kIdUpdate:
      // With linkage on in camera mode, the position changes by steps alone.
      return !(mode_ == Mode::kCamera && linkage_);
    case kIdMove:
    case kIdRecord:
      return !cameraModes;
    default:
      return true;
  }
}

// The five mode boxes all compare with mode_, so exactly one of them is checked at a time.
bool CDialog_SetAXIS::IsChecked(int id) const {
  switch (id) {
    case kIdOriginBox:
      return mode_ == Mode::kOrigin;
    case kIdExtensionBox:
      return mode_ == Mode::kExtension;
    case kIdCameraBox:
      return mode_ == Mode::kCamera;
    case kIdAnglesBox:
      return mode_ == Mode::kAngles;
    case kIdRotationBox:
      return mode_ == Mode::kRotation;
    case kIdLinkageBox:
      return linkage_;
    case kIdConnectBox:
      return frame_->switches.connectAxis;
    default:
      return false;
  }
}

CDialog_SetAXIS::BoxState CDialog_SetAXIS::RotationBoxState() const {
  if (mode_ == Mode::kRotation) {
    return BoxState::kChecked;
  }
  // An exact comparison with zero, so a full turn of 360 degrees also counts as turned. A rotation
  // of 0, 0, 90 shows as indeterminate in origin mode.
  const bool turned = rotation_[0] != 0.0 || rotation_[1] != 0.0 || rotation_[2] != 0.0;
  return turned ? BoxState::kIndeterminate : BoxState::kUnchecked;
}

// Without a window the state is still kept up to date; only the display is skipped.
void CDialog_SetAXIS::Show() {
  if (windowOpen_ && window_ != nullptr) {
    window_->ShowState();
  }
}

}  // namespace tavrix
