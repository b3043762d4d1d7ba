/*
 * Stores the project's photos in order of adding, each with its camera values, control points,
 * marks and results, and the measurement and recorded points that all photos share. Photos are
 * found by name or slot through SlotOf and ResolveSlot. Counts and links of incoming points are
 * checked before anything is written, because the readers copy and index by them without checking
 * again. Recorded points are stored once and projected into one photo at a time, for which
 * AttachEngine must have been called. Residuals belong to a run: a change to one photo drops them
 * for all photos of that run.
 */
#include "store/data.h"

#include "engine/angles.h"
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "platform/message_port.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavrix {
namespace {

constexpr char kDuplicateNameMessage[] = "写真名が重複しています！";
constexpr char kTooManyPhotosMessage[] = "読み込み画像数が設定値を超過しました！";
constexpr char kUnknownNameMessage[] = "写真名が登録されていません！";

// A count may equal the capacity, while an index in IndexFits may not: with a capacity of 20,
// count 20 passes and index 20 fails.
bool CountFits(int count, int capacity) { return count >= 0 && count <= capacity; }

bool IndexFits(int index, int capacity) { return index >= 0 && index < capacity; }

// A mark fits when its link count and every link it uses lie inside the tables of its point set.
bool MarkFits(const PhotoMark& mark, int pointCapacity) {
  // The count is checked first because it bounds the loop; a count that is too large would read
  // past the link table.
  if (!CountFits(mark.linkCount, StoreLimits::maxMarkLinks)) return false;
  for (int k = 0; k < mark.linkCount; ++k) {
    if (!IndexFits(mark.links[k], pointCapacity)) return false;
  }
  return true;
}

bool RecordedLinksFit(const RecordedPoint& point) {
  if (!CountFits(point.linkCount, StoreLimits::maxRecordedLinks)) return false;
  for (int k = 0; k < point.linkCount; ++k) {
    if (!IndexFits(point.links[k], StoreLimits::maxRecordedPoints)) return false;
  }
  return true;
}

// Stands for a photo on which a measurement point has no pick; GetMeasurementPoints hands it out
// for marks that are not stored.
PhotoMark NotPickedMark() {
  PhotoMark mark;
  mark.imageX = kNoPixel;
  mark.imageY = kNoPixel;
  return mark;
}

}  // namespace

CData::CData(MessagePort* messages) : messages_(messages) {}

void CData::AttachEngine(const CPhotogrammetry* engine) { engine_ = engine; }

// ---- Photos ----

const char* CData::TooManyPhotosMessage() { return kTooManyPhotosMessage; }

int CData::PhotoCount(bool keep) {
  // Resetting the count is enough to forget the photos, since every lookup stops at photoCount_.
  // The shared measurement and recorded points are not touched.
  if (!keep) photoCount_ = 0;
  return photoCount_;
}

int CData::AddPhoto(const std::string& name, const PhotoEntry& values) {
  // The name is tested before the capacity, so a repeated name in a full store is reported as a
  // duplicate. Without a message port the refusal shows only in the return value 0.
  if (SlotOf(name) >= 0) {
    if (messages_ != nullptr) messages_->ShowMessage(kDuplicateNameMessage);
    return 0;
  }
  if (photoCount_ >= StoreLimits::maxPhotos) {
    if (messages_ != nullptr) messages_->ShowMessage(kTooManyPhotosMessage);
    return 0;
  }
  PhotoSlot& photo = photos_[photoCount_];
  photo.name = name;
  photo.values = values;
  // The slot may still hold the data of an earlier photo. Zeroing the counts is enough for the
  // lists, because readers copy only as many entries as the count says; run 0 means that there are
  // no residuals.
  photo.controlPointCount = 0;
  for (KindList& list : photo.kindLists) list.count = 0;
  photo.residualRun = 0;
  photo.residualCount = 0;
  photo.sigmaRun = 0;
  photo.sigma0 = 0.0;
  ++photoCount_;
  return 1;
}

int CData::UpdatePhoto(const std::string& name, const PhotoEntry& values) {
  const int slot = SlotOf(name);
  if (slot < 0) {
    if (messages_ != nullptr) messages_->ShowMessage(kUnknownNameMessage);
    return 0;
  }
  PhotoEntry& stored = photos_[slot].values;
  // The image size given to AddPhoto is kept, whatever size the caller passes here.
  const int imageWidth = stored.imageWidth;
  const int imageHeight = stored.imageHeight;
  // Copied before the overwrite for the comparison below. That runs after the image size is put
  // back, so a different size alone does not count as a change.
  const PhotoEntry before = stored;
  stored = values;
  stored.imageWidth = imageWidth;
  stored.imageHeight = imageHeight;
  // Other values are another orientation or camera: the residuals no longer describe it.
  if (std::memcmp(&before, &stored, sizeof(PhotoEntry)) != 0) {
    DropResiduals(slot);
  }
  return 1;
}

int CData::GetPhoto(int slot, std::string* name, PhotoEntry* values) const {
  // With a slot of 0 or more the name is an output and may be null; with a negative slot it is the
  // key to search for and is left as it is.
  const int found = ResolveSlot(slot, name);
  if (found < 0) return 0;
  if (slot >= 0 && name != nullptr) *name = photos_[found].name;
  *values = photos_[found].values;
  return 1;
}

int CData::FindPhoto(int* slot, std::string* name) const {
  // Fills in whichever half of the pair is missing: a negative slot is looked up from the name,
  // otherwise the name is read from the slot. Both pointers must be valid, and on failure neither
  // is changed.
  if (*slot < 0) {
    const int found = SlotOf(*name);
    if (found < 0) return 0;
    *slot = found;
    return 1;
  }
  if (*slot >= photoCount_) return 0;
  *name = photos_[*slot].name;
  return 1;
}

std::vector<std::string> CData::PhotoNames() const {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(photoCount_));
  for (int slot = 0; slot < photoCount_; ++slot) {
    names.push_back(photos_[slot].name);
  }
  return names;
}

int CData::SlotOf(const std::string& name) const {
  // A linear search with exact comparison. AddPhoto refuses repeated names, so the first match is
  // the only one.
  for (int slot = 0; slot < photoCount_; ++slot) {
    if (photos_[slot].name == name) return slot;
  }
  return -1;
}

int CData::RemovePhoto(const std::string& name) {
  const int slot = SlotOf(name);
  if (slot < 0) return 0;
  // Done before the shift, while the slot still means this photo; the other photos of its run lose
  // their residuals too.
  DropResiduals(slot);
  // Closing the gap keeps the order but renumbers the later photos: removing slot 1 of four moves
  // slot 2 to 1 and slot 3 to 2. A slot number held across this call has to be looked up again.
  for (int later = slot + 1; later < photoCount_; ++later) {
    photos_[later - 1] = std::move(photos_[later]);
  }
  --photoCount_;
  return 1;
}

int CData::ResetPhotoData(const std::string& name) {
  const int slot = SlotOf(name);
  if (slot < 0) return 0;
  // Measurement points are shared, so this clears them for every photo, not just the named one.
  measurementPointCount_ = 0;
  PhotoSlot& photo = photos_[slot];
  photo.controlPointCount = 0;
  photo.coordinateSetting.markCount = 0;
  photo.coordinateSetting.rotationX = 0.0;
  photo.coordinateSetting.rotationY = 0.0;
  photo.coordinateSetting.rotationZ = 0.0;
  if (photoCount_ < 2) {
    // The first photo of a new project starts without recorded points; the scales are a user
    // setting and survive.
    recordedPointCount_ = 0;
    recordedTransform_.shiftX = 0.0;
    recordedTransform_.shiftY = 0.0;
    recordedTransform_.shiftZ = 0.0;
    recordedTransform_.rotateX = 0.0;
    recordedTransform_.rotateY = 0.0;
    recordedTransform_.rotateZ = 0.0;
    return 1;
  }
  // With other photos present the recorded points stay, and their pixels are computed for this
  // photo. The result is 0 when no engine is attached.
  return ProjectRecordedPoints(name);
}

void CData::ConvertAngles(bool toRadians,
                          double* /*X0*/,
                          double* /*Y0*/,
                          double* /*Z0*/,
                          double* omega,
                          double* phi,
                          double* kappa) {
  // The three angles are converted in place; the position arguments are accepted but ignored.
  if (toRadians) {
    *omega = DegreesToRadians(*omega);
    *phi = DegreesToRadians(*phi);
    *kappa = DegreesToRadians(*kappa);
  } else {
    *omega = RadiansToDegrees(*omega);
    *phi = RadiansToDegrees(*phi);
    *kappa = RadiansToDegrees(*kappa);
  }
}

// ---- Control points ----

int CData::SetControlPoints(const std::string& name,
                            int count,
                            const ControlPoint* points,
                            const KindLists& lists) {
  const int slot = SlotOf(name);
  if (slot < 0) return 0;
  // A repeated index or a point of two kinds would let a later edit of one list leave the other
  // pointing at the wrong point or past the table.
  if (!KindListsFit(count, lists)) return 0;
  // Writing starts only after both checks, so a refused call leaves the photo as it was.
  PhotoSlot& photo = photos_[slot];
  photo.controlPointCount = count;
  std::copy(points, points + count, photo.controlPoints.begin());
  photo.kindLists = lists;
  // The residuals were found with the previous points, so they go for the whole run.
  DropResiduals(slot);
  return 1;
}

int CData::GetControlPoints(int slot,
                            std::string* name,
                            int* count,
                            std::array<ControlPoint, StoreLimits::maxControlPoints>* points,
                            KindLists* lists) const {
  const int found = ResolveSlot(slot, name);
  if (found < 0) return 0;
  const PhotoSlot& photo = photos_[found];
  if (slot >= 0 && name != nullptr) *name = photo.name;
  *count = photo.controlPointCount;
  // Only the first `count` entries are written; the rest of the caller's array keeps its content.
  std::copy(photo.controlPoints.begin(),
            photo.controlPoints.begin() + photo.controlPointCount,
            points->begin());
  *lists = photo.kindLists;
  return 1;
}

int CData::ControlCentroid(
    const std::string& name, double* meanX, double* meanY, double* meanZ, double* halfRange) const {
  // Only points listed under PlaneAndHeight are used. An unknown photo and an empty list both give
  // the defaults and the result 0.
  const int slot = SlotOf(name);
  const KindList* list =
      slot < 0 ? nullptr : &photos_[slot].kindLists[KindIndex(ControlPointKind::PlaneAndHeight)];
  if (list == nullptr || list->count == 0) {
    // Defaults that still give a usable start: origin in the ground plane, camera height 1.5 m.
    *meanX = 0.0;
    *meanY = 0.0;
    *meanZ = 1.5;
    *halfRange = 1.0;
    return 0;
  }
  const std::array<ControlPoint, StoreLimits::maxControlPoints>& points =
      photos_[slot].controlPoints;
  double sumX = 0.0;
  double sumY = 0.0;
  double sumZ = 0.0;
  // The range starts at a real point, not at 0, which could lie outside the data. X values of 2, 4
  // and 9 give a mean of 5 and a half range of 3.5; a single point gives a half range of 0.
  double smallestX = points[list->indices[0]].X;
  double largestX = smallestX;
  for (int k = 0; k < list->count; ++k) {
    const ControlPoint& point = points[list->indices[k]];
    sumX += point.X;
    sumY += point.Y;
    sumZ += point.Z;
    smallestX = std::min(smallestX, point.X);
    largestX = std::max(largestX, point.X);
  }
  *meanX = sumX / list->count;
  *meanY = sumY / list->count;
  *meanZ = sumZ / list->count;
  *halfRange = (largestX - smallestX) / 2.0;
  return 1;
}

// ---- Axes and coordinate setting ----

int CData::SetAxisSettings(bool fromCamera, const std::string& name, const AxisSettings& axis) {
  const int slot = SlotOf(name);
  if (slot < 0) return 0;
  PhotoSlot& photo = photos_[slot];
  AxisSettings stored = axis;
  if (fromCamera) {
    const PhotoEntry& camera = photo.values;
    // PlaceInFrontOfCamera changes its first three arguments, so it works on copies. The photo's
    // current angles and centre are used, and a later camera change does not move the stored
    // origin.
    double X = axis.originX;
    double Y = axis.originY;
    double Z = axis.originZ;
    CPhotogrammetry::PlaceInFrontOfCamera(
        &X, &Y, &Z, camera.omega, camera.phi, camera.kappa, camera.X0, camera.Y0, camera.Z0);
    stored.originX = CPhotogrammetry::RoundToThousandth(X);
    stored.originY = CPhotogrammetry::RoundToThousandth(Y);
    stored.originZ = CPhotogrammetry::RoundToThousandth(Z);
  }
  photo.axisSettings = stored;
  // Origin and extents are held twice, and both copies are set here so that the coordinate setting
  // starts from the same axes.
  CoordinateSetting& setting = photo.coordinateSetting;
  setting.originX = stored.originX;
  setting.originY = stored.originY;
  setting.originZ = stored.originZ;
  setting.extentX = stored.extentX;
  setting.extentY = stored.extentY;
  setting.extentZ = stored.extentZ;
  // Axes given directly start without rotation, while axes placed from the camera keep the
  // rotation already stored.
  if (!fromCamera) {
    setting.rotationX = 0.0;
    setting.rotationY = 0.0;
    setting.rotationZ = 0.0;
  }
  return 1;
}

int CData::GetAxisSettings(const std::string& name, AxisSettings* axis) const {
  const int slot = SlotOf(name);
  if (slot < 0) return 0;
  *axis = photos_[slot].axisSettings;
  return 1;
}

int CData::SetAxisImagePoints(const std::string& name, const AxisImagePoints& points) {
  const int slot = SlotOf(name);
  if (slot < 0) return 0;
  photos_[slot].axisImagePoints = points;
  return 1;
}

int CData::SetCoordinateSetting(const std::string& name, const CoordinateSetting& setting) {
  const int slot = SlotOf(name);
  if (slot < 0) return 0;
  if (!CountFits(setting.markCount, StoreLimits::maxMeasurementPoints)) return 0;
  // All marks are checked before the setting is stored. Their links refer to measurement points,
  // hence that table's capacity for both count and links.
  for (int i = 0; i < setting.markCount; ++i) {
    if (!MarkFits(setting.marks[i], StoreLimits::maxMeasurementPoints)) return 0;
  }
  photos_[slot].coordinateSetting = setting;
  return 1;
}

int CData::GetCoordinateSetting(const std::string& name, CoordinateSetting* setting) const {
  const int slot = SlotOf(name);
  if (slot < 0) return 0;
  *setting = photos_[slot].coordinateSetting;
  return 1;
}

// ---- Measurement points ----

int CData::SetMeasurementPoints(int count, const MeasurementPoint* points) {
  if (!CountFits(count, StoreLimits::maxMeasurementPoints)) return 0;
  // A first pass checks everything and a second one writes, so one bad mark refuses the whole set
  // and leaves the stored points unchanged. Only marks of existing photos are checked, as no
  // others are stored.
  for (int i = 0; i < count; ++i) {
    for (int slot = 0; slot < photoCount_; ++slot) {
      if (!MarkFits(points[i].marks[slot], StoreLimits::maxMeasurementPoints)) return 0;
    }
  }
  measurementPointCount_ = count;
  for (int i = 0; i < count; ++i) {
    measurementPoints_[i].X = points[i].X;
    measurementPoints_[i].Y = points[i].Y;
    measurementPoints_[i].Z = points[i].Z;
    for (int slot = 0; slot < photoCount_; ++slot) {
      // The caller has marks per point, the store has them per photo. They therefore move along
      // when RemovePhoto shifts the slots, and each mark stays with its picture.
      photos_[slot].measurementMarks[i] = points[i].marks[slot];
    }
  }
  return 1;
}

int CData::GetMeasurementPoints(
    int* count, std::array<MeasurementPoint, StoreLimits::maxMeasurementPoints>* points) const {
  *count = measurementPointCount_;
  // Marks without stored data read as "not picked", so a caller appending a point sees no stale
  // pick on the photos it does not touch.
  for (int i = 0; i < StoreLimits::maxMeasurementPoints; ++i) {
    MeasurementPoint& point = (*points)[i];
    // Coordinates past the stored count are left as the caller had them; only the marks are filled
    // for the whole table.
    if (i < measurementPointCount_) {
      point.X = measurementPoints_[i].X;
      point.Y = measurementPoints_[i].Y;
      point.Z = measurementPoints_[i].Z;
    }
    for (int slot = 0; slot < StoreLimits::maxPhotos; ++slot) {
      // With 3 points and 2 photos, point 2 has stored marks for slots 0 and 1; its slot 2, and
      // every slot of point 3, read as not picked.
      const bool stored = i < measurementPointCount_ && slot < photoCount_;
      point.marks[slot] = stored ? photos_[slot].measurementMarks[i] : NotPickedMark();
    }
  }
  return 1;
}

// ---- Recorded points ----

int CData::GetRecordedPoints(
    const std::string& name,
    RecordedTransform* transform,
    int* count,
    std::array<RecordedPoint, StoreLimits::maxRecordedPoints>* points) const {
  // The name only has to exist; the points and the transform returned are the same for every
  // photo.
  if (SlotOf(name) < 0) return 0;
  *transform = recordedTransform_;
  *count = recordedPointCount_;
  std::copy(
      recordedPoints_.begin(), recordedPoints_.begin() + recordedPointCount_, points->begin());
  return 1;
}

int CData::SetRecordedPoints(const std::string& name,
                             const RecordedTransform& transform,
                             int count,
                             const RecordedPoint* points) {
  if (CanSetRecordedPoints(name, count, points) == 0) return 0;
  recordedTransform_ = transform;
  recordedPointCount_ = count;
  std::copy(points, points + count, recordedPoints_.begin());
  // Only the named photo gets new pixels; the others keep their earlier ones until
  // ProjectRecordedPoints runs for them. By now the points are stored, even if this step returns 0
  // for want of an engine.
  return ProjectRecordedPoints(name);
}

int CData::SetRecordedLinks(int count, const RecordedPoint* points) {
  // Links are replaced point by point, so the count has to match the stored one. Positions stay
  // the same, and no new projection is needed.
  if (count != recordedPointCount_) return 0;
  for (int j = 0; j < count; ++j) {
    if (!RecordedLinksFit(points[j])) return 0;
  }
  for (int j = 0; j < count; ++j) {
    recordedPoints_[static_cast<std::size_t>(j)].linkCount = points[j].linkCount;
    recordedPoints_[static_cast<std::size_t>(j)].links = points[j].links;
  }
  return 1;
}

int CData::CanSetRecordedPoints(const std::string& name,
                                int count,
                                const RecordedPoint* points) const {
  // Makes the checks of SetRecordedPoints without writing, so a caller can learn beforehand
  // whether the points would be accepted.
  if (SlotOf(name) < 0) return 0;
  if (!CountFits(count, StoreLimits::maxRecordedPoints)) return 0;
  for (int j = 0; j < count; ++j) {
    if (!RecordedLinksFit(points[j])) return 0;
  }
  return 1;
}

int CData::ProjectRecordedPoints(const std::string& name) {
  const int slot = SlotOf(name);
  if (slot < 0 || engine_ == nullptr) return 0;
  // Leaves before the first point is taken as the pivot, which would be a stale entry in an empty
  // table.
  if (recordedPointCount_ == 0) return 1;
  // The photo's camera is prepared once for all points (and read from the store only now, so a
  // photo the engine cannot find gives the "no pixel" pair for every point).
  const std::optional<PhotoProjection> projection = engine_->ProjectionOf(name);
  const RecordedTransform& t = recordedTransform_;
  // The first recorded point is the centre of rotation and scaling, so only the shift moves it.
  const RecordedPoint& pivot = recordedPoints_[0];
  for (int j = 0; j < recordedPointCount_; ++j) {
    double x = recordedPoints_[j].X;
    double y = recordedPoints_[j].Y;
    double z = recordedPoints_[j].Z;
    CPhotogrammetry::RotateOffset(
        &x, &y, &z, t.rotateX, t.rotateY, t.rotateZ, pivot.X, pivot.Y, pivot.Z);
    // RotateOffset leaves the rotated offset from the pivot in x, y and z, and the scales are
    // percentages. An offset of 3 with scale 200, pivot 10 and shift 1 gives 3 * 200 / 100 + 10 +
    // 1 = 17. The stored points are not changed, so repeated calls do not add up.
    const double X = x * t.scaleX / 100.0 + pivot.X + t.shiftX;
    const double Y = y * t.scaleY / 100.0 + pivot.Y + t.shiftY;
    const double Z = z * t.scaleZ / 100.0 + pivot.Z + t.shiftZ;
    PixelPair& pixel = photos_[slot].projected[j];
    ProjectToPixelPair(projection, X, Y, Z, &pixel.imageX, &pixel.imageY);
  }
  return 1;
}

int CData::CloseLinks(bool symmetric, int count, RecordedPoint* points) {
  if (!CountFits(count, StoreLimits::maxRecordedPoints)) return 0;
  // All counts are checked first, because the merge of any one point reads the link lists of all
  // the others.
  for (int i = 0; i < count; ++i) {
    if (!CountFits(points[i].linkCount, StoreLimits::maxRecordedLinks)) return 0;
  }
  // A point's merged list holds at most its own 20 distinct links and one entry per other point,
  // since duplicates are dropped as they arrive.
  std::array<int, StoreLimits::maxRecordedLinks + StoreLimits::maxRecordedPoints> merged;
  for (int i = 0; i < count; ++i) {
    int mergedCount = 0;
    const auto append = [&merged, &mergedCount](int link) {
      if (std::find(merged.begin(), merged.begin() + mergedCount, link) ==
          merged.begin() + mergedCount) {
        merged[mergedCount++] = link;
      }
    };
    for (int k = 0; k < points[i].linkCount; ++k) append(points[i].links[k]);
    // Collects the links in the other direction: each point that names i becomes a link of i. With
    // links 0 to 1 and 2 to 0, the symmetric lists are {1, 2} for point 0, {0} for point 1 and {0}
    // for point 2.
    for (int l = 0; l < count; ++l) {
      for (int k = 0; k < points[l].linkCount; ++k) {
        if (points[l].links[k] == i) append(l);
      }
    }
    std::sort(merged.begin(), merged.begin() + mergedCount);
    // A list longer than a point can hold keeps its smallest entries: the sorted list is cut at
    // the table's capacity, so the result does not depend on the order of the input links.
    int kept = 0;
    for (int k = 0; k < mergedCount && kept < StoreLimits::maxRecordedLinks; ++k) {
      // Without symmetry only links to lower indices are kept, so each connection appears once;
      // the example above leaves {}, {0} and {0}. The list is sorted, so the first index that is
      // too high ends it.
      if (!symmetric && merged[k] >= i) break;
      closedLinks_[i][kept++] = merged[k];
    }
    closedLinkCount_[i] = kept;
  }
  // Written back only now, so every point was merged from the links as they were on entry.
  for (int i = 0; i < count; ++i) {
    points[i].linkCount = closedLinkCount_[i];
    std::copy(closedLinks_[i].begin(),
              closedLinks_[i].begin() + closedLinkCount_[i],
              points[i].links.begin());
  }
  return 1;
}

// ---- Residuals of registered orientations ----

int CData::NewResidualRun() { return ++lastResidualRun_; }

int CData::SetResiduals(const std::string& name, int run, int count, const ResidualMark* marks) {
  const int slot = SlotOf(name);
  // A count of 0 is accepted and stores the run without any marks.
  if (slot < 0 || count < 0 || count > StoreLimits::maxTotalControlPoints) return 0;
  PhotoSlot& photo = photos_[slot];
  photo.residualRun = run;
  photo.residualCount = count;
  std::copy(marks, marks + count, photo.residuals.begin());
  return 1;
}

void CData::DropResiduals(int slot) {
  // Copied because the loop clears this photo's own number as well; comparing with the field
  // itself would miss the photos after it.
  const int run = photos_[slot].residualRun;
  if (run == 0) return;
  // If photos 0, 1 and 3 hold run 7, a change to photo 1 clears all three, since their residuals
  // come from one common run.
  for (int other = 0; other < photoCount_; ++other) {
    if (photos_[other].residualRun == run) {
      photos_[other].residualRun = 0;
      photos_[other].residualCount = 0;
    }
  }
}

// ---- Image measurement precision of orientation runs ----

int CData::SetOrientationSigma(const std::string& name, int run, double sigma0) {
  const int slot = SlotOf(name);
  if (slot < 0) return 0;
  // This run number is separate from residualRun, so the precision stays when DropResiduals clears
  // the residuals.
  photos_[slot].sigmaRun = run;
  photos_[slot].sigma0 = sigma0;
  return 1;
}

int CData::GetOrientationSigma(int slot, const std::string* name, int* run, double* sigma0) const {
  // The name is read only as a key for a negative slot and, unlike in GetPhoto, is not filled in.
  const int found = ResolveSlot(slot, name);
  if (found < 0) return 0;
  *run = photos_[found].sigmaRun;
  *sigma0 = photos_[found].sigma0;
  return 1;
}

// ---- Drawing ----

int CData::GetOverlayData(int slot, std::string* name, OverlayData* overlay) const {
  const int found = ResolveSlot(slot, name);
  if (found < 0) return 0;
  const PhotoSlot& photo = photos_[found];
  if (slot >= 0 && name != nullptr) *name = photo.name;
  // Every list in the overlay comes with its count, and entries past it keep old content, so
  // drawing code has to go by the counts.
  overlay->controlPointCount = photo.controlPointCount;
  std::copy(photo.controlPoints.begin(),
            photo.controlPoints.begin() + photo.controlPointCount,
            overlay->controlPoints.begin());
  overlay->axisImagePoints = photo.axisImagePoints;
  overlay->measurementPointCount = measurementPointCount_;
  // The number of points is shared by all photos, while the marks are those of this photo.
  std::copy(photo.measurementMarks.begin(),
            photo.measurementMarks.begin() + measurementPointCount_,
            overlay->measurementMarks.begin());
  overlay->settingMarkCount = photo.coordinateSetting.markCount;
  std::copy(photo.coordinateSetting.marks.begin(),
            photo.coordinateSetting.marks.begin() + photo.coordinateSetting.markCount,
            overlay->settingMarks.begin());
  overlay->recordedPointCount = recordedPointCount_;
  for (int j = 0; j < recordedPointCount_; ++j) {
    ProjectedRecordedPoint& drawn = overlay->recordedPoints[j];
    // Joins this photo's projected pixels with the shared links. The pixels are as old as the last
    // ProjectRecordedPoints for the photo, while the links are current.
    drawn.imageX = photo.projected[j].imageX;
    drawn.imageY = photo.projected[j].imageY;
    drawn.linkCount = recordedPoints_[j].linkCount;
    drawn.links = recordedPoints_[j].links;
  }
  overlay->residualCount = photo.residualCount;
  std::copy(photo.residuals.begin(),
            photo.residuals.begin() + photo.residualCount,
            overlay->residuals.begin());
  return 1;
}

// ---- Lookup ----

int CData::ResolveSlot(int slot, const std::string* name) const {
  // A negative slot means a search by name, and a null name then finds nothing. Both ways give -1
  // on failure, so callers need one test before they index photos_.
  if (slot < 0) return name == nullptr ? -1 : SlotOf(*name);
  return slot < photoCount_ ? slot : -1;
}

}  // namespace tavrix
