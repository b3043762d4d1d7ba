/*
 * Holds the state of the photo orientation dialog as texts, a selected kind and mode flags, and
 * turns user events into edits of a photo's control point table. Opening or picking on a photo
 * sets the current photo and image position, which registering, deleting and analysing then use.
 * Registering and deleting read the table into a local copy, check it, edit it and hand it back
 * whole to the store. The selected kind ties things together: it decides the checked boxes, the
 * enabled coordinates and the kind list a point belongs to. Handlers finish with ShowState so that
 * an existing window follows.
 */
#include "tools/dialog_pont.h"

#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "app/photo_window_port.h"
#include "app/undo_history.h"
#include "engine/orientation.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/format.h"
#include "text/parse.h"
#include "tools/analysis_preconditions.h"

#include <algorithm>

namespace tavrix {
namespace {

constexpr char kChoosePhotoMessage[] = "いずれかの写真を選択してください！";
constexpr char kDifferentDataMessage[] = "登録済みの標定点データと異なります！";
constexpr char kDuplicateNumberMessage[] = "標定点番号が重複しています！";
constexpr char kTooManyPointsMessage[] = "標定点数が設定値を超過しました！";
constexpr char kEnterDataMessage[] = "データを入力してください！";
constexpr char kFourDigitsMessage[] = "整数部を４桁以内で設定してください！";
constexpr char kNotRegisteredMessage[] = "指定された標定点は登録されていません！";
constexpr char kNotStoredMessage[] = "標定点データを登録できませんでした！";

// "削除" with the wrong kind selected, by kind.
constexpr const char* kNotOfKindMessages[kControlPointKindCount] = {
    "指定された標定点は平面標高基準点に登録されていません！",
    "指定された標定点は平面基準点に登録されていません！",
    "指定された標定点は標高基準点に登録されていません！",
    "指定された標定点は基準点Xに登録されていません！",
    "指定された標定点は基準点XZに登録されていません！",
    "指定された標定点は基準点YZに登録されていません！",
    "指定された標定点はパスポイントに登録されていません！",
};

// Largest magnitude of a registered coordinate (m): four digits before the point.
constexpr double kCoordinateLimit = 9999.999;

// The kind whose fixed coordinates are exactly the known ones; any other pattern is a pass point.
ControlPointKind KindOfKnown(bool x, bool y, bool z) {
  // Relies on kFixedCoordinates being indexed by the kind's numeric value. X and Z known without Y
  // gives XZ; a pattern with no row, such as Y alone, falls through to the pass point.
  for (int k = 0; k < kControlPointKindCount; ++k) {
    const FixedCoordinates& fixed = kFixedCoordinates[k];
    if (fixed.x == x && fixed.y == y && fixed.z == z) {
      return static_cast<ControlPointKind>(k);
    }
  }
  return ControlPointKind::PassPoint;
}

// `text` cut after `limit` characters (a UTF-8 sequence counts as one character).
std::string Limited(const std::string& text, int limit) {
  int characters = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // Continuation bytes have the form 10xxxxxx, so this test holds for bytes that start a
    // character. Cutting at such a byte never splits a sequence: with limit 4, "12345" is cut at k
    // = 4 and gives "1234".
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) {
      if (characters == limit) {
        return text.substr(0, k);
      }
      ++characters;
    }
  }
  return text;
}

// An open coordinate becomes an empty field, so the marker value does not appear as if it were a
// measurement.
std::string CoordinateText(double value) {
  return value == kOpenCoordinate ? std::string() : Format("%9.3f", value);
}

// A photo's control point table and kind lists, read from the store.
struct PointTable {
  int count = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
  // The lists hold indices into `points`, grouped by kind. Adding or removing a point must
  // therefore update both, or a list entry will refer to the wrong point.
  KindLists lists{};
};

// Slot -1 makes the store search by name. The name is copied because the store takes a pointer to
// a modifiable string.
bool ReadTable(const CData& store, const std::string& name, PointTable* table) {
  std::string lookup = name;
  return store.GetControlPoints(-1, &lookup, &table->count, &table->points, &table->lists) != 0;
}

// Reads by position for the searches over all photos; the name the store may write is dropped.
// False tells those loops to stop.
bool ReadTable(const CData& store, int slot, PointTable* table) {
  std::string name;
  return store.GetControlPoints(slot, &name, &table->count, &table->points, &table->lists) != 0;
}

// Axis 0 is X, 1 is Y and any other value is Z, the same order as the arrays in OnRegister.
double& Coordinate(ControlPoint& point, int axis) {
  return axis == 0 ? point.X : axis == 1 ? point.Y : point.Z;
}

}  // namespace

CDialog_PONT::CDialog_PONT(CMainFrameState* frame, AnalysisDialogPort* dialogs)
    : frame_(frame), dialogs_(dialogs) {}

// Takes effect at the next OpenWindow; a window that is already open is not replaced.
void CDialog_PONT::SetWindowFactory(PhotoOrientationWindowFactory factory) {
  factory_ = std::move(factory);
}

// ---- ToolDialog ----

void CDialog_PONT::OpenWindow() {
  // An open dialog keeps its kind and modes; the reset below is for a new window. The number, the
  // coordinate texts and rememberedKind are not reset even then.
  if (windowOpen_) {
    ActivateWindow();
    return;
  }
  // A new window starts with its boxes as designed, and the modes follow the boxes, so the
  // analysis always runs what the window shows.
  kind_ = ControlPointKind::PlaneAndHeight;
  singlePhotoMode = true;
  relativeMode = false;
  internalChecked_ = false;
  windowOpen_ = true;
  // The flag is already set, so the dialog counts as open even with no factory or when the factory
  // returns null; later uses of window_ test for that.
  if (factory_) {
    window_ = factory_(this);
  }
  ShowState();
}

void CDialog_PONT::CloseWindow() {
  // The pointer and flag are cleared before Destroy, so a call that comes back into the dialog
  // while the window closes finds no window and cannot destroy it twice.
  PhotoOrientationWindowPort* window = window_;
  window_ = nullptr;
  windowOpen_ = false;
  if (window != nullptr) {
    window->Destroy();
  }
}

void CDialog_PONT::ActivateWindow() {
  if (window_ != nullptr) {
    window_->Activate();
  }
}

void CDialog_PONT::OnOpened(const std::string& photoName) {
  // The current photo must be set before RefreshPointList, which looks the table up by that name.
  caption_ = kCaptionPrefix + photoName;
  currentPhoto_ = photoName;
  imageXText_.clear();
  imageYText_.clear();
  RefreshPointList();
  ShowState();
}

void CDialog_PONT::OnPick(const std::string& photoName, int x, int y) {
  caption_ = kCaptionPrefix + photoName;
  currentPhoto_ = photoName;
  // A negative position leaves the text empty, and OnRegister then refuses the point as
  // incomplete. Zero is a valid pixel position.
  imageXText_ = x < 0 ? std::string() : Format("%6i", x);
  imageYText_ = y < 0 ? std::string() : Format("%6i", y);
  RefreshPointList();
  ShowState();
}

void CDialog_PONT::Refresh() {
  RefreshPointList();
  ShowState();
}

// ---- State ----

bool CDialog_PONT::KindBoxChecked(KindBox box) const {
  // The boxes have no state of their own but are derived from kind_. PlaneAndHeight is the one
  // kind that checks two boxes; Plane and Height check one each.
  switch (box) {
    case KindBox::kPlane:
      return kind_ == ControlPointKind::PlaneAndHeight || kind_ == ControlPointKind::Plane;
    case KindBox::kHeight:
      return kind_ == ControlPointKind::PlaneAndHeight || kind_ == ControlPointKind::Height;
    case KindBox::kXZ:
      return kind_ == ControlPointKind::XZ;
    case KindBox::kXOnly:
      return kind_ == ControlPointKind::XOnly;
    case KindBox::kYZ:
      return kind_ == ControlPointKind::YZ;
    case KindBox::kPassPoint:
      return kind_ == ControlPointKind::PassPoint;
  }
  return false;
}

bool CDialog_PONT::XEnabled() const { return FixedCoordinatesOf(kind_).x; }
bool CDialog_PONT::YEnabled() const { return FixedCoordinatesOf(kind_).y; }
bool CDialog_PONT::ZEnabled() const { return FixedCoordinatesOf(kind_).z; }

const char* CDialog_PONT::ModeCaption() const {
  return singlePhotoMode ? kSinglePhotoCaption : kSimultaneousCaption;
}

int CDialog_PONT::ModeCaptionWidth() const {
  return singlePhotoMode ? kSinglePhotoCaptionWidth : kSimultaneousCaptionWidth;
}

// ---- Check boxes ----

void CDialog_PONT::OnKindBoxClicked(KindBox box, bool checked) {
  // Both states are taken from kind_ before the click changes it. From PlaneAndHeight, unchecking
  // the plane box gives Height, and unchecking the height box after that gives PassPoint. From XZ,
  // checking the plane box gives Plane, since the height box was off.
  const bool planeOn = KindBoxChecked(KindBox::kPlane);
  const bool heightOn = KindBoxChecked(KindBox::kHeight);
  ControlPointKind kind = ControlPointKind::PlaneAndHeight;
  switch (box) {
    case KindBox::kPlane:
      if (checked) {
        kind = heightOn ? ControlPointKind::PlaneAndHeight : ControlPointKind::Plane;
      } else {
        kind = heightOn ? ControlPointKind::Height : ControlPointKind::PassPoint;
      }
      break;
    case KindBox::kHeight:
      if (checked) {
        kind = planeOn ? ControlPointKind::PlaneAndHeight : ControlPointKind::Height;
      } else {
        kind = planeOn ? ControlPointKind::Plane : ControlPointKind::PassPoint;
      }
      break;
    case KindBox::kXZ:
      // Unchecking one of the four exclusive boxes has no partner box to fall back on, so the
      // selection returns to PlaneAndHeight.
      kind = checked ? ControlPointKind::XZ : ControlPointKind::PlaneAndHeight;
      break;
    case KindBox::kXOnly:
      kind = checked ? ControlPointKind::XOnly : ControlPointKind::PlaneAndHeight;
      break;
    case KindBox::kYZ:
      kind = checked ? ControlPointKind::YZ : ControlPointKind::PlaneAndHeight;
      break;
    case KindBox::kPassPoint:
      kind = checked ? ControlPointKind::PassPoint : ControlPointKind::PlaneAndHeight;
      break;
  }
  // Values typed for the former kind are dropped, so they cannot be registered under the new one.
  ClearCoordinates();
  SelectKind(kind);
  ShowState();
}

void CDialog_PONT::OnModeClicked() {
  singlePhotoMode = !singlePhotoMode;
  // Both ways the relative box ends unchecked; leaving single-photo mode also unchecks 内部標定.
  relativeMode = false;
  if (!singlePhotoMode) {
    internalChecked_ = false;
  }
  ShowState();
}

void CDialog_PONT::OnInternalClicked(bool checked) {
  internalChecked_ = checked;
  ShowState();
}

void CDialog_PONT::OnRelativeClicked(bool checked) {
  relativeMode = checked;
  ShowState();
}

// ---- Fields ----

void CDialog_PONT::OnNumberFocus() {
  // The selected kind and rememberedKind stay, so several points of one kind can be entered in a
  // row.
  numberText_.clear();
  ClearCoordinates();
  ShowState();
}

void CDialog_PONT::OnNumberChanged(const std::string& text) {
  numberText_ = Limited(text, kMaxNumberLength);
  const std::optional<long> number = ParseLong(numberText_);
  if (!number) {
    // Nothing to look up until the field holds a number.
    ShowState();
    return;
  }
  // The lookup below may change the kind while a number is still being typed. With Height
  // selected, typing "1" remembers Height and may then switch to the kind of a registered point 1;
  // typing on to "12" restores Height before 12 is looked up. The kind must be remembered before
  // the lookup.
  if (*number < 10) {
    rememberedKind = kind_;
  } else if (rememberedKind) {
    SelectKind(*rememberedKind);
  }
  const CData& store = *frame_->store();
  // The search covers the photos by slot and treats the first slot that cannot be read as the end.
  // The first point with the number wins, in slot order and then table order.
  for (int slot = 0; slot < StoreLimits::maxPhotos; ++slot) {
    PointTable table;
    if (!ReadTable(store, slot, &table)) {
      break;
    }
    for (int index = 0; index < table.count; ++index) {
      const ControlPoint& point = table.points[index];
      if (point.number != *number) {
        continue;
      }
      // Filling the fields from the registered point makes a number carry the same ground
      // coordinates on every photo where it is entered this way.
      xText_ = CoordinateText(point.X);
      yText_ = CoordinateText(point.Y);
      zText_ = CoordinateText(point.Z);
      SelectKind(KindOfKnown(
          point.X != kOpenCoordinate, point.Y != kOpenCoordinate, point.Z != kOpenCoordinate));
      ShowState();
      return;
    }
  }
  // For an unregistered number the coordinates are emptied but the kind stays as chosen.
  ClearCoordinates();
  ShowState();
}

void CDialog_PONT::OnXChanged(const std::string& text) { OnCoordinateChanged(0, text); }
void CDialog_PONT::OnYChanged(const std::string& text) { OnCoordinateChanged(1, text); }
void CDialog_PONT::OnZChanged(const std::string& text) { OnCoordinateChanged(2, text); }

void CDialog_PONT::OnCoordinateChanged(int axis, const std::string& text) {
  // Points at the member to edit, so the three coordinate handlers share one check and the
  // put-back changes just the field that was typed in.
  std::string* field = axis == 0 ? &xText_ : axis == 1 ? &yText_ : &zText_;
  *field = Limited(text, kMaxCoordinateLength);
  const std::optional<long> number = ParseLong(numberText_);
  const std::optional<double> value = ParseDouble(*field);
  // A text that holds no number yet ("", "-") is compared once it does.
  if (number && value) {
    const CData& store = *frame_->store();
    for (int slot = 0; slot < StoreLimits::maxPhotos; ++slot) {
      PointTable table;
      if (!ReadTable(store, slot, &table)) {
        break;
      }
      for (int index = 0; index < table.count; ++index) {
        ControlPoint& point = table.points[index];
        // The comparison is exact, with no tolerance, and runs on each change. The search goes on
        // past points that agree, so a difference on a later photo is found too.
        if (point.number == *number && Coordinate(point, axis) != *value) {
          frame_->messages()->ShowMessage(kDifferentDataMessage);
          *field = Format("%9.3f", Coordinate(point, axis));
          ShowState();
          return;
        }
      }
    }
  }
  ShowState();
}

// ---- Buttons ----

void CDialog_PONT::OnRegister() {
  // The step is a local object that lives until the handler returns, so it spans the store change
  // below.
  const UndoStep step(frame_->undo(), "標定点の登録", kUndoControlPoints);
  CData* store = frame_->store();
  MessagePort* messages = frame_->messages();
  // Edits go to this local copy. Any return before SetControlPoints leaves the store as it was.
  PointTable table;
  if (!ReadTable(*store, currentPhoto_, &table)) {
    messages->ShowMessage(kChoosePhotoMessage);
    return;
  }
  const std::optional<long> number = ParseLong(numberText_);
  if (number) {
    // Numbers must be unique within the current photo only. The same number on another photo is
    // allowed, as it marks the same ground point seen from there.
    for (int index = 0; index < table.count; ++index) {
      if (table.points[index].number == *number) {
        messages->ShowMessage(kDuplicateNumberMessage);
        return;
      }
    }
  }
  // The kind list can be full only if it names a point twice, which the store refuses; the check
  // keeps the append below inside the list whatever the table holds.
  KindList& list = table.lists[KindIndex(kind_)];
  if (table.count >= StoreLimits::maxControlPoints ||
      list.count >= StoreLimits::maxKindListLength) {
    messages->ShowMessage(kTooManyPointsMessage);
    return;
  }
  // A required text that holds no number counts as not entered.
  const FixedCoordinates& fixed = FixedCoordinatesOf(kind_);
  const std::optional<int> imageX = ParseInt(imageXText_);
  const std::optional<int> imageY = ParseInt(imageYText_);
  const std::optional<double> values[3] = {
      ParseDouble(xText_), ParseDouble(yText_), ParseDouble(zText_)};
  // Coordinates that the kind leaves open may be empty or unreadable. A Height point needs the
  // number, both image positions and Z, while X and Y are ignored.
  const bool needed[3] = {fixed.x, fixed.y, fixed.z};
  bool complete = number && imageX && imageY;
  for (int axis = 0; axis < 3; ++axis) {
    complete = complete && (!needed[axis] || values[axis]);
  }
  if (!complete) {
    messages->ShowMessage(kEnterDataMessage);
    return;
  }
  // The limits themselves are accepted: 9999.999 passes and 10000 is refused. A NaN fails both
  // range comparisons, so it is caught by being unequal to itself.
  for (int axis = 0; axis < 3; ++axis) {
    if (needed[axis] && (*values[axis] < -kCoordinateLimit || *values[axis] > kCoordinateLimit ||
                         *values[axis] != *values[axis])) {
      messages->ShowMessage(kFourDigitsMessage);
      return;
    }
  }

  ControlPoint point;
  // The cast cannot overflow, because the number text is cut to four characters.
  point.number = static_cast<int>(*number);
  point.imageX = *imageX;
  point.imageY = *imageY;
  // Open coordinates get the marker value, from which OnNumberChanged later works out the kind
  // again.
  point.X = fixed.x ? *values[0] : kOpenCoordinate;
  point.Y = fixed.y ? *values[1] : kOpenCoordinate;
  point.Z = fixed.z ? *values[2] : kOpenCoordinate;
  // The old count is the index of the new point. With three points stored, the new one goes to
  // index 3, the count becomes 4 and the kind list gains the entry 3.
  const int index = table.count;
  table.points[index] = point;
  ++table.count;
  list.indices[list.count] = index;
  ++list.count;
  // Zero means the store refused the table. The texts are kept, so the user can correct them and
  // try again.
  if (store->SetControlPoints(currentPhoto_, table.count, table.points.data(), table.lists) == 0) {
    messages->ShowMessage(kNotStoredMessage);
    return;
  }

  // For these three kinds the fields are rewritten in the stored format, so "12.5" becomes 12.500
  // padded to nine characters. Other kinds keep the text as typed.
  if (kind_ == ControlPointKind::PlaneAndHeight || kind_ == ControlPointKind::Plane ||
      kind_ == ControlPointKind::Height) {
    if (fixed.x) {
      xText_ = Format("%9.3f", point.X);
    }
    if (fixed.y) {
      yText_ = Format("%9.3f", point.Y);
    }
    if (fixed.z) {
      zText_ = Format("%9.3f", point.Z);
    }
  }
  RefreshPointList();
  ShowState();
  // The new point dropped the residuals of the last orientation, maybe on other photos too.
  if (frame_->switches.showResiduals) {
    frame_->RedrawAllPhotos();
  } else {
    RepaintActivePhoto();
  }
}

void CDialog_PONT::OnDelete() {
  const UndoStep step(frame_->undo(), "標定点の削除", kUndoControlPoints);
  CData* store = frame_->store();
  MessagePort* messages = frame_->messages();
  PointTable table;
  if (!ReadTable(*store, currentPhoto_, &table)) {
    messages->ShowMessage(kChoosePhotoMessage);
    return;
  }
  const std::optional<long> number = ParseLong(numberText_);
  int removed = -1;
  // Without a readable number the loop does not run, and the point is reported as not registered.
  for (int index = 0; number && index < table.count; ++index) {
    if (table.points[index].number == *number) {
      removed = index;  // the last of that number
    }
  }
  if (removed < 0) {
    messages->ShowMessage(kNotRegisteredMessage);
    return;
  }
  KindList& list = table.lists[KindIndex(kind_)];
  // The search stops at the used part of the list; entries past the count are leftovers and could
  // match by chance.
  int* const listEnd = list.indices.data() + list.count;
  int* const entry = std::find(list.indices.data(), listEnd, removed);
  // The point exists but belongs to another kind. Nothing has been edited yet, and the message
  // names the selected kind.
  if (entry == listEnd) {
    messages->ShowMessage(kNotOfKindMessages[KindIndex(kind_)]);
    return;
  }

  // Later points move down one place and keep their order, which is what makes the index
  // correction below a plain decrement.
  std::copy(table.points.begin() + removed + 1,
            table.points.begin() + table.count,
            table.points.begin() + removed);
  --table.count;
  std::copy(entry + 1, listEnd, entry);
  --list.count;
  // Indices behind the gap must follow their points in every kind list, not just the selected one.
  // After removing index 2 of five points, a list holding 1, 3, 4 becomes 1, 2, 3. The entry for
  // the removed point has to be gone by now, or it would refer to its successor.
  for (KindList& each : table.lists) {
    for (int k = 0; k < each.count; ++k) {
      if (each.indices[k] > removed) {
        --each.indices[k];
      }
    }
  }
  if (store->SetControlPoints(currentPhoto_, table.count, table.points.data(), table.lists) == 0) {
    messages->ShowMessage(kNotStoredMessage);
    return;
  }
  RefreshPointList();
  ShowState();
  frame_->RedrawAllPhotos();
}

void CDialog_PONT::OnAnalyse() {
  // 登録 of the result changes the photos of the run; a cancelled result records nothing.
  const UndoStep step(frame_->undo(), "標定結果の登録", kUndoPhotoValues | kUndoControlPoints);
  // The modes are copied into the selection from the flags that the window shows.
  AnalysisSelection selection;
  selection.singlePhotoMode = singlePhotoMode;
  selection.relativeMode = relativeMode;
  selection.internalOrientation = internalChecked_;
  OrientationContext context;
  context.store = frame_->store();
  context.messages = frame_->messages();
  context.waitCursor = frame_->waitCursor();
  // Once a photo is chosen the axis display goes, so the report is not read against stale axes.
  const auto closeAxisDisplay = [this] {
    frame_->CloseToolWindow(ToolDialogKind::kAxisDisplay);
    frame_->switches.showAxes = false;
    frame_->RedrawAllPhotos();
  };
  const AnalysisKind ran =
      RunAnalysis(frame_->engine(), currentPhoto_, selection, context, dialogs_, closeAxisDisplay);
  // A refused run skips this repaint.
  if (ran != AnalysisKind::kRefused) {
    frame_->RedrawAllPhotos();
  }
  ShowState();
}

void CDialog_PONT::OnReturn() { CloseWindow(); }

// ---- Helpers ----

void CDialog_PONT::SelectKind(ControlPointKind kind) { kind_ = kind; }

void CDialog_PONT::ClearCoordinates() {
  xText_.clear();
  yText_.clear();
  zText_.clear();
}

void CDialog_PONT::RefreshPointList() {
  PointTable table;
  // If the current photo has no readable table, the former list text and scroll position stay.
  if (!ReadTable(*frame_->store(), currentPhoto_, &table)) {
    return;
  }
  std::string text;
  for (int index = 0; index < table.count; ++index) {
    const ControlPoint& point = table.points[index];
    AppendFormat(&text, "%5i,", point.number);
    AppendFormat(&text, "%10.3f,%10.3f,%10.3f,", point.X, point.Y, point.Z);
    AppendFormat(&text, "%7i,%7i\r\n", point.imageX, point.imageY);
  }
  pointListText_ = text;
  // The field counts the empty line after the last line break as a line of its own.
  const int lineCount = table.count + 1;
  pointListTopLine_ = std::max(0, lineCount - kListVisibleLines);
}

void CDialog_PONT::RepaintActivePhoto() {
  CMyTavrixDoc* active = frame_->activeDocument();
  // There may be no active document, and a document may have no window. The view is prepared
  // before the window repaints.
  if (active == nullptr) {
    return;
  }
  active->view().PreparePaint();
  if (PhotoWindowPort* window = active->window()) {
    window->Repaint();
  }
}

void CDialog_PONT::ShowState() {
  // Without a window this does nothing, so handlers can call it in a headless run as well.
  if (window_ != nullptr) {
    window_->ShowState();
  }
}

}  // namespace tavrix
