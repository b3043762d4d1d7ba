/*
 * Runs the coordinate measurement dialog: picks made in the photos become text per camera, and the
 * measure, distance and area buttons turn them into 3D points. The store holds the current
 * sequence of points; sequence_ is a working copy that Measure refreshes, extends by one point and
 * writes back. Each new point also adds a line to the report and to the precision text, and its
 * covariance is kept under the same index for later distances and areas. A sequence starts with a
 * single point, since distance and area need earlier ones. Recording appends the sequence to the
 * points already recorded.
 */
#include "tools/dialog_metry1.h"

#include "app/main_frame_state.h"
#include "app/undo_history.h"
#include "engine/measurement.h"
#include "engine/orientation_precision.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/format.h"
#include "tools/recording.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrix {
namespace {

constexpr char kCaptionPrefix[] = "座標計測：";
constexpr char kTooManyPointsMessage[] = "計測点数が設定値を超過しました！";
constexpr char kTooManyRecordedMessage[] = "記録座標点数が設定値を超過します！";

// Ids of the pick fields of cameras 1 to 10, whose numbers the resource gave one by one.
constexpr int kFirstXIds[10] = {1000, 1002, 1004, 1015, 1017, 1035, 1037, 1039, 1041, 1043};
constexpr int kFirstYIds[10] = {1001, 1003, 1014, 1016, 1005, 1036, 1038, 1040, 1042, 1045};
// Cameras 11 to 50 take X, Y pairs from this id on.
constexpr int kLaterFirstId = 1049;

// Stands for a missing variance. It passes through std::sqrt unchanged as NaN, and the isfinite
// tests turn it into blanks in the text.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// A standard deviation in metres as millimetres, blank when there is none.
std::string Millimetres(double sigma) {
  // Both branches fill the seven characters of the column, so the commas stay aligned: 0.0123 m
  // gives "  12.30".
  return std::isfinite(sigma) ? Format("%7.2f", sigma * 1000.0) : std::string(7, ' ');
}

// The image measurement precision for a point seen by the photos in `slots`: the sigma0 of the
// latest orientation run noted for any of them, or the default.
double PixelSigmaOf(const CData& store, const MeasuredPoint& measured, PixelSigmaSource* source) {
  // Starting at 0 means that only runs numbered 1 or higher can replace the default, and that 0 at
  // the end tells that none did.
  int latest = 0;
  double sigma = kDefaultPixelSigma;
  for (int ray = 0; ray < measured.rayCount; ++ray) {
    int run = 0;
    double sigma0 = 0.0;
    // A run without a finite sigma0 is passed over without raising latest, so an older usable run
    // can still win. If the rays' photos come from runs 3 and 7, the sigma0 of run 7 is taken.
    if (store.GetOrientationSigma(
            measured.slots[static_cast<size_t>(ray)], nullptr, &run, &sigma0) != 0 &&
        run > latest && std::isfinite(sigma0)) {
      latest = run;
      sigma = sigma0;
    }
  }
  *source = latest > 0 ? PixelSigmaSource::kOrientation : PixelSigmaSource::kDefault;
  return sigma;
}

// A mark counts only with both coordinates set. StoreMarks uses this to tell whether an earlier
// point was measured in the same photo.
bool IsPicked(const PhotoMark& mark) { return mark.imageX != kNoPixel && mark.imageY != kNoPixel; }

}  // namespace

const char* const CDialog_METRY1::kTitle = "座標計測";
const char* const CDialog_METRY1::kPageLabels[kPageCount] = {"1～5",
                                                             "6～10",
                                                             "11～15",
                                                             "16～20",
                                                             "21～25",
                                                             "26～30",
                                                             "31～35",
                                                             "36～40",
                                                             "41～45",
                                                             "46～50"};
const char* const CDialog_METRY1::kMeasureButton = "座標計測";
const char* const CDialog_METRY1::kDistanceButton = "距離計測";
const char* const CDialog_METRY1::kAreaButton = "面積計測";
const char* const CDialog_METRY1::kRecordButton = "記録";
const char* const CDialog_METRY1::kEraseButton = "消去";
const char* const CDialog_METRY1::kCloseButton = "戻る";
const char* const CDialog_METRY1::kPixelXLabel = "写真座標(ﾋﾟｸｾﾙ)Ｘ";
const char* const CDialog_METRY1::kPixelYLabel = "Ｙ";
const char* const CDialog_METRY1::kCameraLabel = "カメラNo.";
const char* const CDialog_METRY1::kReportHeader =
    " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\r\n";
const char* const CDialog_METRY1::kPrecisionHeader =
    "精度（標準偏差、σX～σL：mm、σSxy：m2、カメラの誤差は含まない）\r\n"
    " No,     σX,     σY,     σZ,     σL,     σSxy,  σ(画素)\r\n";

// The large tables are allocated on the heap, which keeps the dialog object itself small.
// make_unique value-initialises them, so the covariances start as zeros.
CDialog_METRY1::CDialog_METRY1(CMainFrameState* frame)
    : frame_(frame),
      caption_(kTitle),
      report_(kReportHeader),
      precisionText_(kPrecisionHeader),
      precisionLines_(std::make_unique<std::vector<MeasurementPrecisionLine>>()),
      covariances_(
          std::make_unique<std::array<std::array<double, 9>, StoreLimits::maxMeasurementPoints>>()),
      picks_(std::make_unique<std::array<MeasurementPickTexts, kCameraCount>>()),
      sequence_(
          std::make_unique<std::array<MeasurementPoint, StoreLimits::maxMeasurementPoints>>()),
      recorded_(std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>()) {}

CDialog_METRY1::~CDialog_METRY1() = default;

// Opening a window that is already open only brings it forward and keeps the running sequence. A
// fresh opening starts with an empty sequence and report, so distance, area and recording stay
// disabled until a point has been measured.
void CDialog_METRY1::OpenWindow() {
  if (windowOpen_) {
    ActivateWindow();
    return;
  }
  windowOpen_ = true;
  currentPage_ = 0;
  report_ = kReportHeader;
  ClearPrecision();
  frame_->store()->SetMeasurementPoints(0, sequence_->data());
  distanceEnabled_ = false;
  areaEnabled_ = false;
  recordEnabled_ = false;
  eraseEnabled_ = true;
  // The measurement marks replace the axes and the setting figure: their switches go off and their
  // tool windows are closed. The redraw at the end comes after these changes so that the photos
  // show them.
  frame_->switches.showMeasurement = true;
  frame_->switches.showAxes = false;
  frame_->switches.showSettingFigure = false;
  frame_->CloseToolWindow(ToolDialogKind::kAxisDisplay);
  frame_->CloseToolWindow(ToolDialogKind::kSetting);
  if (window_ != nullptr) {
    window_->Create();
  }
  frame_->RedrawAllPhotos();
}

void CDialog_METRY1::OnOpened(const std::string& photoName) {
  SetCaption(photoName);
  currentPhoto_ = photoName;
  Show();
}

// A negative x or y clears the camera's fields instead of filling them. The caption and the
// current photo change even when the photo has no camera column.
void CDialog_METRY1::OnPick(const std::string& photoName, int x, int y) {
  SetCaption(photoName);
  currentPhoto_ = photoName;
  const int slot = frame_->store()->SlotOf(photoName);
  // A photo the store does not know has no camera column to fill.
  if (slot >= 0 && slot < kCameraCount) {
    MeasurementPickTexts& pick = (*picks_)[static_cast<size_t>(slot)];
    if (x >= 0 && y >= 0) {
      pick.imageX = Format("%6i", x);
      pick.imageY = Format("%6i", y);
    } else {
      pick.imageX.clear();
      pick.imageY.clear();
    }
    // Brings the picked camera's page to the front. With five cameras to a page, as the labels
    // show, slot 12 is camera 13 and gives page 2, "11～15".
    currentPage_ = slot / kCamerasPerPage;
  }
  Show();
}

// Closes the gap in the pick fields so that they stay lined up with the store's slots: after slot
// 3 is removed, the texts of slot 4 move to slot 3, and the last column becomes blank. The caption
// is rebuilt from the store's slot numbers, so the store should have dropped the photo before this
// call.
void CDialog_METRY1::OnPhotoRemoved(int slot) {
  if (slot < 0 || slot >= kCameraCount) {
    return;
  }
  for (int camera = slot; camera + 1 < kCameraCount; ++camera) {
    (*picks_)[static_cast<size_t>(camera)] = (*picks_)[static_cast<size_t>(camera) + 1];
  }
  (*picks_)[kCameraCount - 1] = MeasurementPickTexts();
  FollowCurrentPhoto(-1);
  Show();
}

void CDialog_METRY1::OnPhotoMoved(int fromSlot, int toSlot) {
  if (fromSlot < 0 || fromSlot >= kCameraCount || toSlot < 0 || toSlot >= kCameraCount) {
    return;
  }
  const auto from = picks_->begin() + fromSlot;
  const auto to = picks_->begin() + toSlot;
  // Moves one column and shifts those between by one place. For columns a b c d, moving 1 to 3
  // gives a c d b, and moving 3 to 1 gives a d b c. Equal slots change nothing.
  if (fromSlot < toSlot) {
    std::rotate(from, from + 1, to + 1);
  } else {
    std::rotate(to, from, from + 1);
  }
  FollowCurrentPhoto(toSlot);
  Show();
}

// Keeps the caption right after slots have changed. If the current photo is still known, only its
// camera number is refreshed. If its name is gone, the photo now at movedToSlot becomes the
// current one; a negative movedToSlot means there is no such photo, and the old name and caption
// stay.
void CDialog_METRY1::FollowCurrentPhoto(int movedToSlot) {
  CData* store = frame_->store();
  if (currentPhoto_.empty()) {
    return;
  }
  if (store->SlotOf(currentPhoto_) < 0) {
    // Only a photo saved under a new name loses its name while staying registered.
    std::string movedName;
    if (movedToSlot < 0 || store->FindPhoto(&movedToSlot, &movedName) == 0) {
      return;
    }
    currentPhoto_ = movedName;
  }
  SetCaption(currentPhoto_);
}

// A page out of range is ignored, but Show still runs and presents the page that remains current.
void CDialog_METRY1::OnTabChanged(int page) {
  if (page >= 0 && page < kPageCount) {
    currentPage_ = page;
  }
  Show();
}

bool CDialog_METRY1::OnMeasureClicked() { return Measure(Mode::kPoint); }

bool CDialog_METRY1::OnDistanceClicked() { return distanceEnabled_ && Measure(Mode::kDistance); }

bool CDialog_METRY1::OnAreaClicked() { return areaEnabled_ && Measure(Mode::kArea); }

// Measures the picked point and adds it to the sequence. g is the number of points already there
// and therefore the index of the new one. kPoint empties the sequence first, so its earlier points
// are gone even if the measurement then fails. For distance and area a failure leaves the stored
// sequence and the pick fields as they were, and the user can correct a pick and try again.
bool CDialog_METRY1::Measure(Mode mode) {
  CData* store = frame_->store();
  int g = 0;
  if (mode == Mode::kPoint) {
    store->SetMeasurementPoints(0, sequence_->data());
    store->GetMeasurementPoints(&g, sequence_.get());
  } else {
    store->GetMeasurementPoints(&g, sequence_.get());
    // The new point goes to index g, so the sequence must have a free place before anything is
    // measured. StoreMarks and the fixed arrays of the area computation depend on this limit.
    if (g >= StoreLimits::maxMeasurementPoints) {
      frame_->messages()->ShowMessage(kTooManyPointsMessage);
      return false;
    }
    // The store empties the sequence when a photo is registered; then there is no previous
    // point to measure from (or, for the area, no polygon to close).
    if (g < (mode == Mode::kDistance ? 1 : 2)) {
      distanceEnabled_ = false;
      areaEnabled_ = false;
      Show();
      return false;
    }
  }
  MeasuredPoint measured;
  if (MeasurePickedPoint(*store, picks_->data(), kCameraCount, frame_->messages(), &measured) ==
      0) {
    if (mode == Mode::kPoint) {
      // The sequence is empty now: nothing to continue from.
      distanceEnabled_ = false;
      areaEnabled_ = false;
      Show();
    }
    return false;
  }
  // The order matters: StoreMarks fills the entry at g, the store then receives g + 1 points, and
  // the two report lines read the new point back from sequence_. The pick fields are cleared only
  // after a successful measurement.
  StoreMarks(mode, g, measured);
  store->SetMeasurementPoints(g + 1, sequence_->data());
  ClearPicks();
  AppendReportLine(mode, g);
  AppendPrecisionLine(mode, g, measured);
  switch (mode) {
    case Mode::kPoint:
      distanceEnabled_ = true;
      // A sequence of one point closes no area.
      areaEnabled_ = false;
      recordEnabled_ = true;
      eraseEnabled_ = true;
      break;
    case Mode::kDistance:
      areaEnabled_ = true;
      break;
    case Mode::kArea:
      // An area ends the sequence. Both continuing buttons go off, and the next measurement has to
      // start a new sequence with kPoint, while recording stays possible.
      distanceEnabled_ = false;
      areaEnabled_ = false;
      break;
  }
  Show();
  frame_->RedrawAllPhotos();
  return true;
}

// Writes the point and, for each photo that saw it, its pixel position and the lines to draw from
// it. A line goes to the previous point only if that point was picked in the same photo; an area
// also links back to point 0 to close the polygon. With g = 3, a photo that saw points 0, 2 and 3
// gets the links 2 and 0.
void CDialog_METRY1::StoreMarks(Mode mode, int g, const MeasuredPoint& measured) {
  MeasurementPoint& point = (*sequence_)[static_cast<size_t>(g)];
  point.X = measured.X;
  point.Y = measured.Y;
  point.Z = measured.Z;
  for (int ray = 0; ray < measured.rayCount; ++ray) {
    const int slot = measured.slots[static_cast<size_t>(ray)];
    if (slot < 0 || slot >= StoreLimits::maxPhotos) {
      continue;
    }
    PhotoMark& mark = point.marks[static_cast<size_t>(slot)];
    mark.imageX = measured.imageX[static_cast<size_t>(ray)];
    mark.imageY = measured.imageY[static_cast<size_t>(ray)];
    mark.linkCount = 0;
    // The first point of a sequence has no predecessor, and g - 1 would be -1 below.
    if (mode == Mode::kPoint) {
      continue;
    }
    if (IsPicked((*sequence_)[static_cast<size_t>(g - 1)].marks[static_cast<size_t>(slot)])) {
      mark.links[static_cast<size_t>(mark.linkCount++)] = g - 1;
    }
    if (mode == Mode::kArea && IsPicked((*sequence_)[0].marks[static_cast<size_t>(slot)])) {
      mark.links[static_cast<size_t>(mark.linkCount++)] = 0;
    }
  }
}

// Adds one line in the columns of kReportHeader, leaving blank those the mode does not compute.
// Earlier lines are kept when a new sequence starts, so the numbers begin at 1 again further down
// the text.
void CDialog_METRY1::AppendReportLine(Mode mode, int g) {
  const MeasurementPoint& P = (*sequence_)[static_cast<size_t>(g)];
  if (mode == Mode::kPoint) {
    AppendFormat(&report_,
                 "%3i,%8.3f,%8.3f,%8.3f,        ,        ,        ,        \r\n",
                 g + 1,
                 P.X,
                 P.Y,
                 P.Z);
    return;
  }
  // Measure admits distance and area only with g of at least 1, so the previous point exists. For
  // an area, too, the distance is the one to the previous point, not the closing side.
  const MeasurementPoint& Q = (*sequence_)[static_cast<size_t>(g - 1)];
  const DistanceComponents d = MeasureDistance(P.X, P.Y, P.Z, Q.X, Q.Y, Q.Z);
  if (mode == Mode::kDistance) {
    AppendFormat(&report_,
                 "%3i,%8.3f,%8.3f,%8.3f,%8.3f,%8.3f,%8.3f,        \r\n",
                 g + 1,
                 P.X,
                 P.Y,
                 P.Z,
                 d.L,
                 d.Lxy,
                 d.Lz);
    return;
  }
  double X[StoreLimits::maxMeasurementPoints];
  double Y[StoreLimits::maxMeasurementPoints];
  // The polygon takes in the whole sequence from point 0 to g. Measure requires two earlier points
  // for an area, so it has at least three corners.
  for (int i = 0; i <= g; ++i) {
    X[i] = (*sequence_)[static_cast<size_t>(i)].X;
    Y[i] = (*sequence_)[static_cast<size_t>(i)].Y;
  }
  const double Sxy = PlanArea(g + 1, X, Y);
  AppendFormat(&report_,
               "%3i,%8.3f,%8.3f,%8.3f,%8.3f,%8.3f,%8.3f,%8.3f\r\n",
               g + 1,
               P.X,
               P.Y,
               P.Z,
               d.L,
               d.Lxy,
               d.Lz,
               Sxy);
}

void CDialog_METRY1::AppendPrecisionLine(Mode mode, int g, const MeasuredPoint& measured) {
  MeasurementPrecisionLine line;
  line.number = g + 1;
  line.X = measured.X;
  line.Y = measured.Y;
  line.Z = measured.Z;
  // A given pixel sigma takes precedence over the one from the orientation and over the default.
  // The source is kept with it and named at the end of the text line.
  if (givenPixelSigma_) {
    line.pixelSigma = *givenPixelSigma_;
    line.source = PixelSigmaSource::kGiven;
  } else {
    line.pixelSigma = PixelSigmaOf(*frame_->store(), measured, &line.source);
  }
  // Stored under the point's index because the next distance needs the entry at g - 1 and an area
  // needs all entries from 0 to g.
  std::array<double, 9>& cov = (*covariances_)[static_cast<size_t>(g)];
  const double variance = line.pixelSigma * line.pixelSigma;
  for (size_t k = 0; k < cov.size(); ++k) {
    // The covariance is the cofactor matrix scaled by the squared pixel sigma. With a sigma of 0.5
    // and cofactor[0] = 0.0004, cov[0] is 0.0001, sigmaX is 0.01 m and the text shows 10.00 mm.
    cov[k] = measured.hasCofactor ? variance * measured.cofactor[k] : kNone;
  }
  // Elements 0, 4 and 8 are the diagonal of the 3 by 3 matrix stored in nine values, the variances
  // of X, Y and Z.
  line.sigmaX = std::sqrt(cov[0]);
  line.sigmaY = std::sqrt(cov[4]);
  line.sigmaZ = std::sqrt(cov[8]);
  if (mode != Mode::kPoint) {
    const MeasurementPoint& P = (*sequence_)[static_cast<size_t>(g)];
    const MeasurementPoint& Q = (*sequence_)[static_cast<size_t>(g - 1)];
    line.hasDistance = true;
    line.L = MeasureDistance(P.X, P.Y, P.Z, Q.X, Q.Y, Q.Z).L;
    line.sigmaL = DistanceSigma(
        P.X, P.Y, P.Z, Q.X, Q.Y, Q.Z, cov, (*covariances_)[static_cast<size_t>(g - 1)]);
  }
  if (mode == Mode::kArea) {
    double X[StoreLimits::maxMeasurementPoints];
    double Y[StoreLimits::maxMeasurementPoints];
    for (int i = 0; i <= g; ++i) {
      X[i] = (*sequence_)[static_cast<size_t>(i)].X;
      Y[i] = (*sequence_)[static_cast<size_t>(i)].Y;
    }
    line.hasArea = true;
    line.area = PlanArea(g + 1, X, Y);
    line.sigmaArea = AreaSigma(g + 1, X, Y, covariances_->data());
  }
  precisionLines_->push_back(line);

  AppendFormat(&precisionText_, "%3i,", line.number);
  precisionText_ += Millimetres(line.sigmaX) + "," + Millimetres(line.sigmaY) + "," +
                    Millimetres(line.sigmaZ) + ",";
  precisionText_ += line.hasDistance ? Millimetres(line.sigmaL) : std::string(7, ' ');
  precisionText_ += ",";
  // The area's deviation stays in square metres, unlike the lengths, which Millimetres converts.
  // Its blank has the width of the nine-character field.
  precisionText_ += line.hasArea && std::isfinite(line.sigmaArea) ? Format("%9.4f", line.sigmaArea)
                                                                  : std::string(9, ' ');
  AppendFormat(&precisionText_, ",%8.3f", line.pixelSigma);
  switch (line.source) {
    case PixelSigmaSource::kOrientation:
      precisionText_ += "（標定のσ0）";
      break;
    case PixelSigmaSource::kDefault:
      precisionText_ += "（既定値）";
      break;
    case PixelSigmaSource::kGiven:
      precisionText_ += "（指定値）";
      break;
  }
  precisionText_ += "\r\n";
}

// The covariances can stay, because each new point overwrites the entry at its own index before it
// is read.
void CDialog_METRY1::ClearPrecision() {
  precisionText_ = kPrecisionHeader;
  precisionLines_->clear();
}

const std::vector<MeasurementPrecisionLine>& CDialog_METRY1::PrecisionLines() const {
  return *precisionLines_;
}

// Appends the measured sequence to the points recorded for the current photo and passes the
// combined list to RecordForEveryPhoto. The undo step is created before anything is changed and
// lives until the function returns. The links come from the current photo's marks, so that photo
// decides which lines are recorded.
bool CDialog_METRY1::OnRecordClicked() {
  const UndoStep step(frame_->undo(), "座標計測の記録", kUndoRecordedPoints);
  CData* store = frame_->store();
  int n = 0;
  store->GetMeasurementPoints(&n, sequence_.get());
  const int slot = store->SlotOf(currentPhoto_);
  if (slot < 0 || slot >= StoreLimits::maxPhotos) {
    return false;
  }
  RecordedTransform transform;
  int r = 0;
  store->GetRecordedPoints(currentPhoto_, &transform, &r, recorded_.get());
  // A sequence that does not fit is refused as a whole; no part of it is recorded.
  if (r + n > StoreLimits::maxRecordedPoints) {
    frame_->messages()->ShowMessage(kTooManyRecordedMessage);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const MeasurementPoint& measured = (*sequence_)[static_cast<size_t>(i)];
    const PhotoMark& mark = measured.marks[static_cast<size_t>(slot)];
    RecordedPoint& point = (*recorded_)[static_cast<size_t>(r + i)];
    point.X = measured.X;
    point.Y = measured.Y;
    point.Z = measured.Z;
    point.linkCount = mark.linkCount;
    for (int k = 0; k < mark.linkCount; ++k) {
      // Links are indices within the sequence and must be shifted by the r points already in the
      // list. With r = 12, a link to point 0 becomes 12.
      point.links[static_cast<size_t>(k)] = mark.links[static_cast<size_t>(k)] + r;
    }
  }
  return RecordForEveryPhoto(frame_, transform, r + n, recorded_->data());
}

// Empties the sequence, the pick fields and both texts, and leaves points that were already
// recorded untouched. Distance, area and recording then wait for a new first point.
void CDialog_METRY1::OnEraseClicked() {
  report_ = kReportHeader;
  ClearPrecision();
  ClearPicks();
  frame_->store()->SetMeasurementPoints(0, sequence_->data());
  distanceEnabled_ = false;
  areaEnabled_ = false;
  recordEnabled_ = false;
  eraseEnabled_ = true;
  Show();
  frame_->RedrawAllPhotos();
}

// The sequence is emptied and the switch turned off before the redraw, so the photos are drawn
// without the measurement. The report text remains until the next OpenWindow resets it.
void CDialog_METRY1::OnCloseClicked() {
  frame_->store()->SetMeasurementPoints(0, sequence_->data());
  frame_->switches.showMeasurement = false;
  frame_->RedrawAllPhotos();
  CloseWindow();
}

// Cameras count from 1 and slots from 0, so camera 3 reads entry 2. The caller must pass a number
// from 1 to kCameraCount, as must callers of PickY.
const std::string& CDialog_METRY1::PickX(int camera) const {
  return (*picks_)[static_cast<size_t>(camera - 1)].imageX;
}

const std::string& CDialog_METRY1::PickY(int camera) const {
  return (*picks_)[static_cast<size_t>(camera - 1)].imageY;
}

bool CDialog_METRY1::IsEnabled(int id) const {
  switch (id) {
    case kIdDistance:
      return distanceEnabled_;
    case kIdArea:
      return areaEnabled_;
    case kIdRecord:
      return recordEnabled_;
    case kIdErase:
      return eraseEnabled_;
    case kIdMeasure:
    case kIdClose:
      return true;
    default:
      return false;
  }
}

// Cameras up to 10 come from the table and later ones are computed: camera 11 has 1049 and camera
// 50 has 1127. PickYId gives the id after it for these later cameras.
int CDialog_METRY1::PickXId(int camera) {
  return camera <= 10 ? kFirstXIds[camera - 1] : kLaterFirstId + 2 * (camera - 11);
}

int CDialog_METRY1::PickYId(int camera) {
  return camera <= 10 ? kFirstYIds[camera - 1] : kLaterFirstId + 2 * (camera - 11) + 1;
}

std::string CDialog_METRY1::CameraNumberText(int camera) { return Format("%i", camera); }

// Changes only the stored texts; the callers show them later with Show, together with their other
// changes.
void CDialog_METRY1::ClearPicks() {
  for (MeasurementPickTexts& pick : *picks_) {
    pick.imageX.clear();
    pick.imageY.clear();
  }
}

// The camera number is the slot plus one, so it has to be rebuilt whenever slots change, which
// FollowCurrentPhoto does.
void CDialog_METRY1::SetCaption(const std::string& photoName) {
  const int slot = frame_->store()->SlotOf(photoName);
  caption_ = kCaptionPrefix + Format("ｶﾒﾗNo.%2i: ", slot + 1) + photoName;
}

// Without an open window the state is still updated, just not displayed, so the handlers can call
// this unconditionally.
void CDialog_METRY1::Show() {
  if (windowOpen_ && window_ != nullptr) {
    window_->ShowState();
  }
}

}  // namespace tavrix
