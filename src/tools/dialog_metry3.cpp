/*
 * Lists, edits, transforms and connects the recorded points, keeping the same points and transform
 * on every photo. A handler that edits first calls ReadStore, which loads the current photo's data
 * into points_, count_ and transform_ and builds the neighbour lists; it then changes these copies
 * and writes them back through StoreForEveryPhoto. Refresh reads the store again and rebuilds the
 * texts, so typed fields must be parsed before it runs. Links are stored once, at the
 * higher-numbered point, while the list and the form show them at both ends. Numbers on screen
 * start at 1, indices at 0.
 */
#include "tools/dialog_metry3.h"

#include "app/main_frame_port.h"
#include "app/main_frame_state.h"
#include "app/undo_history.h"
#include "engine/photogrammetry.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/format.h"
#include "text/parse.h"
#include "tools/triangulated_network.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace tavrix {
namespace {

constexpr char kCaptionPrefix[] = "座標管理：";

constexpr char kListHeader[] =
    "   No,       X,       Y,       Z,    N,   n1,   n2,   n3,   n4,   n5,   n6,   n7,   n8,"
    "   n9,  n10,  n11,  n12,  n13,  n14,  n15,  n16,  n17,  n18\r\n";

// Name and burst key of the undo step of 増, 減 and their keys.
constexpr char kTransformStepName[] = "座標変換値の増減";
constexpr int kTransformStepBurst = 1;

// Neighbours a connected point may already have for a typed connection to it to be taken.
constexpr int kAcceptedNeighbourLimit = 18;

// Increments the mode boxes set ("%8.3f").
constexpr double kShiftIncrement = 1.0;
constexpr double kRotateIncrement = 10.0;
constexpr double kScaleIncrement = 5.0;

// The edit controls whose text the user types.
constexpr bool IsTypedId(int id) {
  if (id == CDialog_METRY3::kIdIncrement || id == CDialog_METRY3::kIdNumber) {
    return true;
  }
  for (const int value : CDialog_METRY3::kValueIds) {
    if (value == id) return true;
  }
  for (const int point : CDialog_METRY3::kPointIds) {
    if (point == id) return true;
  }
  for (const int link : CDialog_METRY3::kLinkIds) {
    if (link == id) return true;
  }
  return false;
}

// Whether every point lists only lower-numbered points, ascending and without repeats: the
// form in which the store keeps the links.
bool InStoredForm(int count, const RecordedPoint* points) {
  for (int i = 0; i < count; ++i) {
    const RecordedPoint& p = points[i];
    for (int k = 0; k < p.linkCount; ++k) {
      const int link = p.links[static_cast<std::size_t>(k)];
      if (link < 0 || link >= i) return false;
      // Equality fails too, so the list 2, 2 is rejected like 3, 2.
      if (k > 0 && link <= p.links[static_cast<std::size_t>(k - 1)]) return false;
    }
  }
  return true;
}

// Appends `link` to the point's list; the table's capacity is never passed.
void AppendLink(RecordedPoint* point, int link) {
  // A link that finds the list full is dropped without a message, so the order in which callers
  // append decides which links survive.
  if (point->linkCount < StoreLimits::maxRecordedLinks) {
    point->links[static_cast<std::size_t>(point->linkCount++)] = link;
  }
}

}  // namespace

CDialog_METRY3::CDialog_METRY3(CMainFrameState* frame)
    : frame_(frame),
      points_(std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>()) {
  // Every connection is listed at both of its ends.
  neighbours_.reserve(2 * StoreLimits::maxRecordedPoints * StoreLimits::maxRecordedLinks);
  // One entry more than there are points: the end of the last point's neighbours is read from the
  // entry after it.
  neighbourStart_.reserve(StoreLimits::maxRecordedPoints + 1);
}

CDialog_METRY3::~CDialog_METRY3() = default;

// ---- ToolDialog ----

void CDialog_METRY3::OpenWindow() {
  if (windowOpen_) {
    ActivateWindow();
    return;
  }
  windowOpen_ = true;
  shiftChecked_ = true;
  rotateChecked_ = false;
  scaleChecked_ = false;
  texts_[kIdIncrement] = Format("%8.3f", kShiftIncrement);
  SetNumber(1);
  tabPage_ = 0;
  DisplaySwitches& switches = frame_->switches;
  switches.showRecordedPoints = true;
  switches.showRecordedNumbers = true;
  switches.showRecordedCircles = true;
  if (window_ != nullptr) {
    window_->Create();
  }
  frame_->RedrawAllPhotos();
}

void CDialog_METRY3::SetCaption(const std::string& photoName) {
  caption_ = kCaptionPrefix + photoName;
  photo_ = photoName;
}

void CDialog_METRY3::OnOpened(const std::string& photoName) {
  SetCaption(photoName);
  Show();
  Refresh();
}

void CDialog_METRY3::OnPick(const std::string& photoName, int x, int y) {
  (void)x;
  (void)y;
  SetCaption(photoName);
  Refresh();
}

// The typed number survives a replacement and Refresh lowers it if there are now fewer points;
// only a clearing sends it back to 1. Show runs first because Refresh returns without showing
// anything when the store cannot be read, and the new caption would then not appear.
void CDialog_METRY3::OnRecordedPointsReplaced(const std::string& photoName, bool cleared) {
  SetCaption(photoName);
  if (cleared) {
    SetNumber(1);
  }
  Show();
  Refresh();
}

// Brings every text in line with the store: the three values of the selected mode, the list and
// the fields of the current point. Text typed there and not yet stored is replaced. With No. below
// 1 or no points at all, the point fields are emptied and No. itself is left as typed.
void CDialog_METRY3::Refresh() {
  if (!ReadStore()) {
    return;
  }
  const long number = TypedNumber();
  if (SelectedMode() != Mode::kNone) {
    for (int axis = 0; axis < 3; ++axis) {
      texts_[kValueIds[static_cast<std::size_t>(axis)]] = Format("%9.3f", *ModeValue(axis));
    }
  }
  BuildList();
  if (number < 1 || count_ == 0) {
    for (const int id : kPointIds) texts_[id].clear();
    texts_[kIdLinkCount].clear();
    for (const int id : kLinkIds) texts_[id].clear();
  } else {
    // A number past the end falls back to the last point: 12 with 9 points becomes 9.
    // ShowCurrentPoint indexes with this number unchecked, so the clamp has to come first.
    SetNumber(std::min<long>(number, count_));
    ShowCurrentPoint();
  }
  Show();
  frame_->RedrawAllPhotos();
}

// ---- Fields ----

void CDialog_METRY3::SetText(int id, const std::string& text) {
  // The list and the connection count are output only, so text sent for them, or for an unknown
  // id, is ignored.
  if (IsTypedId(id)) {
    texts_[id] = text;
  }
}

const std::string& CDialog_METRY3::Text(int id) const {
  static const std::string kEmpty;
  const auto found = texts_.find(id);
  return found == texts_.end() ? kEmpty : found->second;
}

bool CDialog_METRY3::IsChecked(int id) const {
  switch (id) {
    case kIdShiftBox:
      return shiftChecked_;
    case kIdRotateBox:
      return rotateChecked_;
    case kIdScaleBox:
      return scaleChecked_;
    case kIdNumbers:
      return frame_->switches.showRecordedNumbers;
    case kIdCircles:
      return frame_->switches.showRecordedCircles;
    default:
      return false;
  }
}

void CDialog_METRY3::SetNumber(long number) {
  texts_[kIdNumber] = Format("%3i", static_cast<int>(number));
}

// No. as "%li" reads it; a field without a number counts as 0, which is out of range.
long CDialog_METRY3::TypedNumber() const { return ParseLong(Text(kIdNumber)).value_or(0); }

CDialog_METRY3::Mode CDialog_METRY3::SelectedMode() const {
  if (shiftChecked_) return Mode::kShift;
  if (rotateChecked_) return Mode::kRotate;
  if (scaleChecked_) return Mode::kScale;
  return Mode::kNone;
}

// The pointer leads into transform_, the working copy: writing through it reaches the photos only
// with StoreForEveryPhoto, and the next ReadStore discards it otherwise. It is null without a
// selected mode, so callers test SelectedMode before they use it.
double* CDialog_METRY3::ModeValue(int axis) {
  RecordedTransform& t = transform_;
  switch (SelectedMode()) {
    case Mode::kShift:
      return axis == 0 ? &t.shiftX : axis == 1 ? &t.shiftY : &t.shiftZ;
    case Mode::kRotate:
      return axis == 0 ? &t.rotateX : axis == 1 ? &t.rotateY : &t.rotateZ;
    case Mode::kScale:
      return axis == 0 ? &t.scaleX : axis == 1 ? &t.scaleY : &t.scaleZ;
    case Mode::kNone:
      break;
  }
  return nullptr;
}

// ---- Store ----

bool CDialog_METRY3::ReadStore() {
  CData* store = frame_->store();
  // Replaces points_, count_ and transform_ together, so unsaved edits in them end here. On
  // failure the neighbour lists are not rebuilt, and callers have to stop.
  if (store->GetRecordedPoints(photo_, &transform_, &count_, points_.get()) == 0) {
    return false;
  }
  // Every writer stores the links at the higher-numbered end; anything else is brought to that
  // form, so the edits below can work on it.
  if (!InStoredForm(count_, points_->data())) {
    store->CloseLinks(false, count_, points_->data());
  }
  BuildNeighbours();
  return true;
}

// The edits work on the stored form, where each connection sits once at its higher-numbered
// end and no point lists more than maxRecordedLinks; the full neighbour lists are built here,
// without a limit, for the list, the form and the acceptance rule.
void CDialog_METRY3::BuildNeighbours() {
  const RecordedPoint* p = points_->data();
  // Lays all neighbour lists end to end in neighbours_, with point i's part running from
  // neighbourStart_[i] to neighbourStart_[i + 1]. Counts are gathered one place to the right so
  // that the running sum turns them into starts. Example: three points, where 1 lists 0 and 2
  // lists 0 and 1, give counts 0, 2, 2, 2, starts 0, 2, 4, 6 and neighbours 1, 2 | 0, 2 | 0, 1.
  neighbourStart_.assign(static_cast<std::size_t>(count_) + 1, 0);
  for (int i = 0; i < count_; ++i) {
    for (int k = 0; k < p[i].linkCount; ++k) {
      ++neighbourStart_[static_cast<std::size_t>(i) + 1];
      ++neighbourStart_[static_cast<std::size_t>(p[i].links[static_cast<std::size_t>(k)]) + 1];
    }
  }
  for (int i = 0; i < count_; ++i) {
    neighbourStart_[static_cast<std::size_t>(i) + 1] +=
        neighbourStart_[static_cast<std::size_t>(i)];
  }
  neighbours_.assign(static_cast<std::size_t>(neighbourStart_.back()), 0);
  std::vector<int> next(neighbourStart_.begin(), neighbourStart_.end() - 1);
  // Lower neighbours first (each list is ascending), then the higher ones in point order.
  for (int i = 0; i < count_; ++i) {
    for (int k = 0; k < p[i].linkCount; ++k) {
      neighbours_[static_cast<std::size_t>(next[static_cast<std::size_t>(i)]++)] =
          p[i].links[static_cast<std::size_t>(k)];
    }
  }
  for (int j = 0; j < count_; ++j) {
    for (int k = 0; k < p[j].linkCount; ++k) {
      const int lower = p[j].links[static_cast<std::size_t>(k)];
      neighbours_[static_cast<std::size_t>(next[static_cast<std::size_t>(lower)]++)] = j;
    }
  }
}

int CDialog_METRY3::NeighbourCount(int point) const {
  return neighbourStart_[static_cast<std::size_t>(point) + 1] -
         neighbourStart_[static_cast<std::size_t>(point)];
}

// Returns the typed connections as numbers from 1, ascending and without repeats. Empty fields,
// text that is no number and numbers outside 1 to count_ are skipped, as are points that already
// have too many neighbours; for the last point 17 is already too many. It relies on count_ and the
// neighbour lists from ReadStore, so it has to run before an edit moves points.
std::vector<int> CDialog_METRY3::AcceptedConnections() const {
  std::vector<int> accepted;
  for (const int id : kLinkIds) {
    const long k = ParseLong(Text(id)).value_or(-1);
    if (k < 1 || k > count_) {
      continue;
    }
    const int neighbours = NeighbourCount(static_cast<int>(k) - 1);
    if (neighbours >= kAcceptedNeighbourLimit || (k == count_ && neighbours == 17)) {
      continue;
    }
    accepted.push_back(static_cast<int>(k));
  }
  std::sort(accepted.begin(), accepted.end());
  accepted.erase(std::unique(accepted.begin(), accepted.end()), accepted.end());
  return accepted;
}

// Returns the index from 0 of the point in No. A number out of range selects point 1 and refreshes
// the form, which also discards what was typed there; the caller must then give up its edit.
std::optional<int> CDialog_METRY3::TypedPoint() {
  const long number = TypedNumber();
  if (number < 1 || number > count_) {
    SetNumber(1);
    Refresh();
    return std::nullopt;
  }
  return static_cast<int>(number) - 1;
}

// Common end of the edits that change points or links. They may leave links unsorted, so
// CloseLinks runs before anything is stored. After a refusal the form keeps the typed text, and
// the edited working copy lasts only until the next ReadStore. Without a number the current point
// stays selected.
bool CDialog_METRY3::StoreEdit(std::optional<long> number) {
  frame_->store()->CloseLinks(false, count_, points_->data());
  if (!StoreForEveryPhoto()) {
    return false;
  }
  if (number) {
    SetNumber(*number);
  }
  frame_->RedrawAllPhotos();
  Refresh();
  return true;
}

// Writes the one working copy, transform included, to each photo.
bool CDialog_METRY3::StoreForEveryPhoto() {
  CData* store = frame_->store();
  const std::vector<std::string> names = store->PhotoNames();
  // Checked for every photo before the first one is written, so that a refusal leaves all
  // photos with the same points.
  for (const std::string& name : names) {
    if (store->CanSetRecordedPoints(name, count_, points_->data()) == 0) {
      frame_->messages()->ShowMessage(kNotStoredMessage);
      return false;
    }
  }
  for (const std::string& name : names) {
    if (store->SetRecordedPoints(name, transform_, count_, points_->data()) == 0) {
      frame_->messages()->ShowMessage(kNotStoredMessage);
      return false;
    }
  }
  return true;
}

// ---- Texts ----

void CDialog_METRY3::BuildList() {
  const RecordedPoint* p = points_->data();
  std::vector<double> coordinates;
  coordinates.reserve(static_cast<std::size_t>(3 * count_));
  for (int i = 0; i < count_; ++i) {
    coordinates.insert(coordinates.end(), {p[i].X, p[i].Y, p[i].Z});
  }
  // Compared bit for bit: -0.0 and 0.0 are written differently.
  const auto sameBits = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
  };
  std::string& list = texts_[kIdList];
  // Building the text is skipped when coordinates and connections equal those of the last build,
  // since Refresh also runs for mere selections and picks. The test for an empty list makes the
  // first build happen even with no points, so that the header appears.
  if (!list.empty() && sameBits(coordinates, listCoordinates_) &&
      neighbourStart_ == listNeighbourStart_ && neighbours_ == listNeighbours_) {
    return;  // the text of these points is there
  }
  listCoordinates_ = std::move(coordinates);
  listNeighbourStart_ = neighbourStart_;
  listNeighbours_ = neighbours_;
  list = kListHeader;
  for (int i = 0; i < count_; ++i) {
    const int n = NeighbourCount(i);
    AppendFormat(&list, "%5i,%8.3f,%8.3f,%8.3f,%5i", i + 1, p[i].X, p[i].Y, p[i].Z, n);
    const int start = neighbourStart_[static_cast<std::size_t>(i)];
    for (int k = 0; k < n; ++k) {
      AppendFormat(&list, ",%5i", neighbours_[static_cast<std::size_t>(start + k)] + 1);
    }
    // Pads with a comma and five blanks, the width of \",%5i\", so short rows reach the same width
    // as the header's columns. A point with more than kLinkEditCount neighbours gets no padding
    // and a longer row.
    for (int k = n; k < kLinkEditCount; ++k) {
      list += ",     ";
    }
    list += "\r\n";
  }
}

void CDialog_METRY3::ShowCurrentPoint() {
  // Needs No. within 1 to count_, which Refresh ensures. The count field gives all neighbours,
  // even when there are more than the form has connection fields.
  const int i = static_cast<int>(TypedNumber()) - 1;
  const RecordedPoint& point = (*points_)[static_cast<std::size_t>(i)];
  texts_[kPointIds[0]] = Format("%8.3f", point.X);
  texts_[kPointIds[1]] = Format("%8.3f", point.Y);
  texts_[kPointIds[2]] = Format("%8.3f", point.Z);
  const int n = NeighbourCount(i);
  texts_[kIdLinkCount] = Format("%2i", n);
  const int start = neighbourStart_[static_cast<std::size_t>(i)];
  for (int k = 0; k < kLinkEditCount; ++k) {
    std::string& edit = texts_[kLinkIds[static_cast<std::size_t>(k)]];
    edit =
        k < n ? Format("%2i", neighbours_[static_cast<std::size_t>(start + k)] + 1) : std::string();
  }
}

// ---- Transform ----

bool CDialog_METRY3::OnModeClicked(int id) {
  double increment = kShiftIncrement;
  switch (id) {
    case kIdShiftBox:
      // A click toggles its own box and, when that turns it off, another mode takes over, so
      // exactly one box is checked afterwards. Switching shift off selects rotation with increment
      // 10; switching rotation or scale off returns to shift with increment 1.
      shiftChecked_ = !shiftChecked_;
      rotateChecked_ = !shiftChecked_;
      scaleChecked_ = false;
      increment = shiftChecked_ ? kShiftIncrement : kRotateIncrement;
      break;
    case kIdRotateBox:
      rotateChecked_ = !rotateChecked_;
      shiftChecked_ = !rotateChecked_;
      scaleChecked_ = false;
      increment = rotateChecked_ ? kRotateIncrement : kShiftIncrement;
      break;
    case kIdScaleBox:
      scaleChecked_ = !scaleChecked_;
      shiftChecked_ = !scaleChecked_;
      rotateChecked_ = false;
      increment = scaleChecked_ ? kScaleIncrement : kShiftIncrement;
      break;
    default:
      return false;
  }
  texts_[kIdIncrement] = Format("%8.3f", increment);
  Show();
  Refresh();
  return true;
}

bool CDialog_METRY3::OnStepClicked(int id) {
  for (int axis = 0; axis < 3; ++axis) {
    for (int direction = 0; direction < 2; ++direction) {
      if (kStepIds[static_cast<std::size_t>(axis)][static_cast<std::size_t>(direction)] != id) {
        continue;
      }
      // Steps one after another, by key or button, are undone together.
      const UndoStep step(
          frame_->undo(), kTransformStepName, kUndoRecordedPoints, kTransformStepBurst);
      // ReadStore loads the stored transform, so the step is added to the stored value and not to
      // the text in the value field. The undo step above exists only for an id that matched.
      if (!ReadStore() || SelectedMode() == Mode::kNone) {
        return true;
      }
      // A box without a number steps by 0, as the C conversion reads it.
      const double increment = ParseTypedDouble(Text(kIdIncrement)).value_or(0.0);
      *ModeValue(axis) += direction == 0 ? increment : -increment;
      // Refresh reads the store again, so a refused step shows the old value.
      StoreForEveryPhoto();
      Refresh();
      return true;
    }
  }
  return false;
}

bool CDialog_METRY3::OnKey(StepKey key) {
  switch (key) {
    case StepKey::kRight:
      return OnStepClicked(kStepIds[0][0]);
    case StepKey::kLeft:
      return OnStepClicked(kStepIds[0][1]);
    case StepKey::kUp:
      return OnStepClicked(kStepIds[1][0]);
    case StepKey::kDown:
      return OnStepClicked(kStepIds[1][1]);
    case StepKey::kPageUp:
      return OnStepClicked(kStepIds[2][0]);
    case StepKey::kPageDown:
      return OnStepClicked(kStepIds[2][1]);
  }
  return false;
}

bool CDialog_METRY3::OnListKey(ListKey key, int pageLines) {
  // Empty tables must leave here: the clamp below needs an upper bound of at least 1.
  if (!ReadStore() || count_ == 0) {
    return false;
  }
  const long current = CurrentPoint() < 0 ? 1 : CurrentPoint() + 1;
  // A page has at least one line, so a page key moves even if the window reports 0. With 30
  // points, current point 25 and pages of 10, Page Down gives 35, which the clamp turns into 30.
  const long page = std::max(1, pageLines);
  long number = current;
  switch (key) {
    case ListKey::kUp:
      number = current - 1;
      break;
    case ListKey::kDown:
      number = current + 1;
      break;
    case ListKey::kPageUp:
      number = current - page;
      break;
    case ListKey::kPageDown:
      number = current + page;
      break;
    case ListKey::kHome:
      number = 1;
      break;
    case ListKey::kEnd:
      number = count_;
      break;
  }
  SetNumber(std::clamp<long>(number, 1, count_));
  Refresh();
  return true;
}

void CDialog_METRY3::OnListLineClicked(int line) {
  if (!ReadStore() || line < 1 || line > count_) {
    return;
  }
  SetNumber(line);
  Refresh();
}

int CDialog_METRY3::CurrentPoint() const {
  const long number = TypedNumber();
  // Measured against count_ from the last ReadStore; -1 stands for a number outside the table.
  return number >= 1 && number <= count_ ? static_cast<int>(number) - 1 : -1;
}

void CDialog_METRY3::OnUpdateClicked() {
  const UndoStep step(frame_->undo(), kUpdateButton, kUndoRecordedPoints);
  if (!ReadStore()) {
    return;
  }
  // Only the three values of the selected mode are on screen, so the other six keep what ReadStore
  // loaded. A field without a number also keeps its stored value. The texts have to be read before
  // Refresh, which writes them anew.
  if (SelectedMode() != Mode::kNone) {
    for (int axis = 0; axis < 3; ++axis) {
      const std::optional<double> value =
          ParseTypedDouble(Text(kValueIds[static_cast<std::size_t>(axis)]));
      if (value) {
        *ModeValue(axis) = *value;
      }
    }
  }
  frame_->switches.showRecordedPoints = true;
  StoreForEveryPhoto();
  Refresh();
}

bool CDialog_METRY3::OnConvertClicked() {
  const UndoStep step(frame_->undo(), kConvertButton, kUndoRecordedPoints);
  if (!ReadStore()) {
    return false;
  }
  // The same arithmetic as CData::ProjectRecordedPoints, about the first point as it was. Every
  // point is converted into a table of its own first, so an overflow refuses the whole 変換
  // before anything changes.
  const RecordedTransform t = transform_;
  std::array<std::array<double, 3>, StoreLimits::maxRecordedPoints> converted;
  if (count_ > 0) {
    const RecordedPoint pivot = (*points_)[0];
    for (int i = 0; i < count_; ++i) {
      const RecordedPoint& point = (*points_)[static_cast<std::size_t>(i)];
      double x = point.X;
      double y = point.Y;
      double z = point.Z;
      CPhotogrammetry::RotateOffset(
          &x, &y, &z, t.rotateX, t.rotateY, t.rotateZ, pivot.X, pivot.Y, pivot.Z);
      std::array<double, 3>& p = converted[static_cast<std::size_t>(i)];
      // Scales are percentages applied to the rotated offset, before pivot and shift are added: an
      // offset of 2 with scale 150, pivot 10 and shift 1 gives 2 * 150 / 100 + 10 + 1 = 14.
      p[0] = x * t.scaleX / 100.0 + pivot.X + t.shiftX;
      p[1] = y * t.scaleY / 100.0 + pivot.Y + t.shiftY;
      p[2] = z * t.scaleZ / 100.0 + pivot.Z + t.shiftZ;
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
        frame_->messages()->ShowMessage(kConvertOverflowMessage);
        return false;
      }
    }
  }
  for (int i = 0; i < count_; ++i) {
    RecordedPoint& point = (*points_)[static_cast<std::size_t>(i)];
    const std::array<double, 3>& p = converted[static_cast<std::size_t>(i)];
    point.X = p[0];
    point.Y = p[1];
    point.Z = p[2];
  }
  // The coordinates now contain the transform, so it goes back to its default values; kept as it
  // was, it would be applied a second time.
  transform_ = RecordedTransform();
  StoreForEveryPhoto();
  frame_->RedrawAllPhotos();
  Refresh();
  return true;
}

// ---- Paging ----

void CDialog_METRY3::OnPreviousClicked() {
  if (!ReadStore()) {
    return;
  }
  long number = TypedNumber();
  // A number out of range starts over at point 1, and point 1 itself stays. With an empty table
  // this also gives 1, and Refresh then clears the point fields.
  if (number <= 0 || number > count_) {
    number = 1;
  } else if (number > 1) {
    --number;
  }
  SetNumber(number);
  Refresh();
}

void CDialog_METRY3::OnNextClicked() {
  if (!ReadStore()) {
    return;
  }
  long number = TypedNumber();
  if (number <= 0 || number > count_) {
    number = 1;
  } else if (number < count_) {
    // Stops at the last point instead of wrapping round to the first.
    ++number;
  }
  SetNumber(number);
  Refresh();
}

// ---- Editing ----

bool CDialog_METRY3::OnInsertClicked() {
  const UndoStep step(frame_->undo(), kInsertButton, kUndoRecordedPoints);
  if (!ReadStore()) {
    return false;
  }
  const std::optional<long> number = ParseLong(Text(kIdNumber));
  const std::optional<double> X = ParseTypedDouble(Text(kPointIds[0]));
  const std::optional<double> Y = ParseTypedDouble(Text(kPointIds[1]));
  const std::optional<double> Z = ParseTypedDouble(Text(kPointIds[2]));
  // The new point takes the place of an existing one, so No. has to name a point that is there.
  // Unlike in a change, a coordinate without a number refuses the insertion, as there is no old
  // value to keep.
  if (!number || !X || !Y || !Z || *number < 1 || *number > count_) {
    SetNumber(1);
    Refresh();
    return false;
  }
  // The table holds maxRecordedPoints points; a further one has no slot.
  if (count_ >= StoreLimits::maxRecordedPoints) {
    frame_->messages()->ShowMessage(kTooManyMessage);
    return false;
  }
  const std::vector<int> accepted = AcceptedConnections();
  const int s = static_cast<int>(*number) - 1;
  std::array<RecordedPoint, StoreLimits::maxRecordedPoints>& p = *points_;
  // Runs from the end downwards, so that each point is copied before its slot is overwritten.
  for (int i = count_; i > s; --i) {
    p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i) - 1];
  }
  ++count_;
  for (int i = 0; i < count_; ++i) {
    if (i == s) continue;
    RecordedPoint& point = p[static_cast<std::size_t>(i)];
    for (int k = 0; k < point.linkCount; ++k) {
      int& link = point.links[static_cast<std::size_t>(k)];
      // Links at or above the insertion index follow their points up: with s = 2, link 2 becomes 3
      // and link 1 stays. Slot s is left out because it still holds a stale copy, replaced below.
      if (link >= s) ++link;
    }
  }
  RecordedPoint& added = p[static_cast<std::size_t>(s)];
  added = RecordedPoint();
  added.X = *X;
  added.Y = *Y;
  added.Z = *Z;
  // The typed numbers name points before the insertion: those from the new point's number on
  // have moved up one.
  for (const int k : accepted) {
    // With s = 2, typed number 2 is index 1, below the new point, which then lists it. Typed
    // number 3 was index 2 and is now 3, so that point lists the new one. Each connection is thus
    // entered at its higher-numbered end only.
    const int j = k - 1 >= s ? k : k - 1;
    if (j < s) {
      AppendLink(&added, j);
    } else {
      AppendLink(&p[static_cast<std::size_t>(j)], s);
    }
  }
  return StoreEdit(s + 1);
}

bool CDialog_METRY3::OnDeleteClicked() {
  const UndoStep step(frame_->undo(), kDeleteButton, kUndoRecordedPoints);
  if (!ReadStore()) {
    return false;
  }
  const std::optional<int> typed = TypedPoint();
  if (!typed) {
    return false;
  }
  const int d = *typed;
  const long number = d + 1;
  const bool last = d == count_ - 1;
  std::array<RecordedPoint, StoreLimits::maxRecordedPoints>& p = *points_;
  // Runs upwards, each point moving down into the slot just freed; the links still carry the old
  // indices until the loop below renumbers them.
  for (int i = d; i < count_ - 1; ++i) {
    p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i) + 1];
  }
  --count_;
  for (int i = 0; i < count_; ++i) {
    RecordedPoint& point = p[static_cast<std::size_t>(i)];
    int kept = 0;
    for (int k = 0; k < point.linkCount; ++k) {
      const int link = point.links[static_cast<std::size_t>(k)];
      if (link == d) continue;
      // Links to the deleted point go and higher ones drop by one: with d = 1 the list 0, 1, 3
      // becomes 0, 2. The list can be rewritten in place because kept never passes k.
      point.links[static_cast<std::size_t>(kept++)] = link > d ? link - 1 : link;
    }
    point.linkCount = kept;
  }
  // The same number now shows the point that followed the deleted one. After the last point its
  // predecessor is selected, and never a number below 1.
  return StoreEdit(std::max(1L, last ? number - 1 : number));
}

bool CDialog_METRY3::OnChangeClicked() {
  const UndoStep step(frame_->undo(), kChangeButton, kUndoRecordedPoints);
  if (!ReadStore()) {
    return false;
  }
  const std::optional<int> typed = TypedPoint();
  if (!typed) {
    return false;
  }
  const std::vector<int> accepted = AcceptedConnections();
  const int c = *typed;
  // The form shows the first kLinkEditCount connections; those beyond it were not offered for
  // editing and stay.
  const int start = neighbourStart_[static_cast<std::size_t>(c)];
  // The range is empty when the point has no more neighbours than the form has fields. It is taken
  // from the full lists, so it covers lower and higher neighbours alike.
  const std::vector<int> unshown(
      neighbours_.begin() + start + std::min(NeighbourCount(c), kLinkEditCount),
      neighbours_.begin() + start + NeighbourCount(c));
  std::array<RecordedPoint, StoreLimits::maxRecordedPoints>& p = *points_;
  RecordedPoint& changed = p[static_cast<std::size_t>(c)];
  // A coordinate field without a number keeps the point's value.
  for (int axis = 0; axis < 3; ++axis) {
    const std::optional<double> value =
        ParseTypedDouble(Text(kPointIds[static_cast<std::size_t>(axis)]));
    if (value) {
      (axis == 0 ? changed.X : axis == 1 ? changed.Y : changed.Z) = *value;
    }
  }
  // All connections of the point are removed before the wanted ones are entered. Its own list
  // holds the lower neighbours; the higher ones list c themselves, so c is taken out of every
  // later point's list.
  changed.linkCount = 0;
  for (int i = c + 1; i < count_; ++i) {
    RecordedPoint& point = p[static_cast<std::size_t>(i)];
    point.linkCount = static_cast<int>(
        std::remove(point.links.begin(), point.links.begin() + point.linkCount, c) -
        point.links.begin());
  }
  // These go in before the typed connections, so they are the first to get room in a list that may
  // fill up.
  for (const int j : unshown) {
    if (j < c) {
      AppendLink(&changed, j);
    } else {
      AppendLink(&p[static_cast<std::size_t>(j)], c);
    }
  }
  for (const int k : accepted) {
    const int j = k - 1;
    if (j < c) {
      AppendLink(&changed, j);
    } else if (j > c) {
      // The point's own number, j equal to c, matches neither branch, so a point is never
      // connected to itself.
      AppendLink(&p[static_cast<std::size_t>(j)], c);
    }
  }
  return StoreEdit(std::nullopt);
}

// Only the fields are emptied; the stored connections stay until a change is made with them. Show
// is called instead of Refresh, which would fill the fields again from the store.
void CDialog_METRY3::OnClearLinksClicked() {
  for (const int id : kLinkIds) {
    texts_[id].clear();
  }
  Show();
}

bool CDialog_METRY3::OnEraseLinesClicked() {
  const UndoStep step(frame_->undo(), kEraseLinesButton, kUndoRecordedPoints);
  if (!ReadStore()) {
    return false;
  }
  for (int i = 0; i < count_; ++i) {
    (*points_)[static_cast<std::size_t>(i)].linkCount = 0;
  }
  // The coordinates are stored unchanged; only the connections are gone, and point 1 becomes
  // current.
  return StoreEdit(1);
}

bool CDialog_METRY3::OnNetworkClicked() {
  const UndoStep step(frame_->undo(), kNetworkButton, kUndoRecordedPoints);
  if (!ReadStore()) {
    return false;
  }
  std::vector<int> shadowed;
  if (!ConnectTriangulatedNetwork(count_, points_->data(), &shadowed)) {
    frame_->messages()->ShowMessage(kTooFewMessage);
    return false;
  }
  // The note is replaced only after the network is stored, so a refusal leaves the earlier note in
  // place.
  if (!StoreEdit(1)) {
    return false;
  }
  // Points within 0.01 m of a later one stay unconnected; the status bar names them (and an
  // earlier run's note goes when there are none).
  networkNote_ = ShadowedPointsNote(shadowed);
  if (frame_->framePort() != nullptr) {
    frame_->framePort()->ShowStatusText(networkNote_);
  }
  return true;
}

// ---- Display ----

void CDialog_METRY3::OnNumbersToggled(bool checked) {
  frame_->switches.showRecordedNumbers = checked;
  frame_->RedrawAllPhotos();
}

void CDialog_METRY3::OnCirclesToggled(bool checked) {
  frame_->switches.showRecordedCircles = checked;
  frame_->RedrawAllPhotos();
}

void CDialog_METRY3::OnTabSelected(int page) {
  // A page out of range keeps the current one. Show runs in either case, so that the window is
  // brought back to the page held here.
  if (page >= 0 && page < kTabPageCount) {
    tabPage_ = page;
  }
  Show();
}

// Leaves the display switches alone, unlike OpenWindow, which turns the recorded points, numbers
// and circles on.
void CDialog_METRY3::OnCloseClicked() { CloseWindow(); }

void CDialog_METRY3::Show() {
  // Without a window host, or while the window is closed, the state is kept and nothing is shown.
  if (windowOpen_ && window_ != nullptr) {
    window_->ShowState();
  }
}

}  // namespace tavrix
