// Helpers shared by the three orientation drivers: reading a photo out of the store, writing it
// back after "登録" and re-centring its axes.
#include "engine/orientation.h"

#include "platform/message_port.h"
#include "store/camera_range.h"
#include "store/data.h"

#include <algorithm>
#include <cmath>

namespace tavrix {

// The list is positional: its order must agree with the kModel indices through which
// CopyModelParameters writes the values back. The sensor size, cx0, cy0 and the image size are not
// part of the model.
ModelParameters ModelParametersOf(const PhotoEntry& photo) {
  return {photo.X0, photo.Y0, photo.Z0, photo.omega, photo.phi, photo.kappa, photo.x0,
          photo.y0, photo.cf, photo.k1, photo.k2,    photo.k3,  photo.kp1,   photo.kp2,
          photo.p1, photo.p2, photo.p3, photo.p4,    photo.p5,  photo.p6};
}

// Principal point, focal length and distortion of *photo keep their values; CopyModelParameters
// adds those.
void CopyExteriorOrientation(const ModelParameters& model, PhotoEntry* photo) {
  photo->X0 = model[kModelX0];
  photo->Y0 = model[kModelY0];
  photo->Z0 = model[kModelZ0];
  photo->omega = model[kModelOmega];
  photo->phi = model[kModelPhi];
  photo->kappa = model[kModelKappa];
}

void CopyModelParameters(const ModelParameters& model, PhotoEntry* photo) {
  CopyExteriorOrientation(model, photo);
  photo->x0 = model[kModelX0Principal];
  photo->y0 = model[kModelY0Principal];
  photo->cf = model[kModelFocal];
  photo->k1 = model[kModelK1];
  photo->k2 = model[kModelK2];
  photo->k3 = model[kModelK3];
  photo->kp1 = model[kModelKp1];
  photo->kp2 = model[kModelKp2];
  photo->p1 = model[kModelP1];
  photo->p2 = model[kModelP2];
  photo->p3 = model[kModelP3];
  photo->p4 = model[kModelP4];
  photo->p5 = model[kModelP5];
  photo->p6 = model[kModelP6];
}

// With a slot given, the name comes from the store, and ReadPhotosInAnalysisOrder compares it.
// After a false return *photo may be partly filled and its angles not yet converted, so it must
// not be used.
bool ReadWorkingPhoto(const CData& store, int slot, const std::string& name, WorkingPhoto* photo) {
  photo->name = name;
  if (store.GetPhoto(slot, &photo->name, &photo->values) == 0) {
    return false;
  }
  if (store.GetControlPoints(
          slot, &photo->name, &photo->pointCount, &photo->points, &photo->lists) == 0) {
    return false;
  }
  PhotoEntry& v = photo->values;
  // Converted once, after both reads succeeded; from here on the working photo holds radians until
  // StoreWorkingPhoto.
  CData::ConvertAngles(true, &v.X0, &v.Y0, &v.Z0, &v.omega, &v.phi, &v.kappa);
  return true;
}

void StoreWorkingPhoto(CData* store, const WorkingPhoto& photo) {
  // The conversion runs on a copy, so the caller's photo stays in radians and can go on being
  // used.
  PhotoEntry values = photo.values;
  CData::ConvertAngles(
      false, &values.X0, &values.Y0, &values.Z0, &values.omega, &values.phi, &values.kappa);
  store->UpdatePhoto(photo.name, values);
}

bool CanRegisterResults(const OrientationContext& context,
                        const double* values,
                        std::size_t count) {
  // An empty list of values counts as finite.
  const bool finite =
      std::all_of(values, values + count, [](double value) { return std::isfinite(value); });
  // Without a message port the refusal still stands, only unannounced.
  if (!finite && context.messages != nullptr) {
    context.messages->ShowMessage(kNonFiniteResultMessage);
  }
  return finite;
}

bool CanRegisterFocalLength(const OrientationContext& context, double cf) {
  const bool valid = IsValidCameraLength(cf);
  if (!valid && context.messages != nullptr) {
    context.messages->ShowMessage(kInvalidFocalLengthMessage);
  }
  return valid;
}

bool RegisterOrientation(const OrientationResult& result, const OrientationContext& context) {
  // All checks come before the first write, so a refusal leaves the store as it was. The empty
  // test must precede front(), and since the chain stops at the first failure, at most one message
  // is shown.
  if (context.store == nullptr || result.photos.empty() ||
      !CanRegisterResults(context, result.solved.data(), result.solved.size()) ||
      (result.calibrated && !CanRegisterFocalLength(context, result.photos.front().values.cf))) {
    return false;
  }
  // The photos are written first because RecentreAxes works from the store alone, not from the
  // result.
  for (const WorkingPhoto& photo : result.photos) {
    StoreWorkingPhoto(context.store, photo);
  }
  StoreResiduals(result, context.store);
  if (!result.recentreAll) {
    RecentreAxes(context.store, result.photos.front().name);
    return true;
  }
  const int registered = context.store->PhotoCount(true);
  for (int slot = 0; slot < registered; ++slot) {
    // FindPhoto gets a pointer to the slot, so it is handed a copy and the loop counter cannot be
    // changed by it. A slot for which it returns 0 is skipped.
    int found = slot;
    std::string slotName;
    if (context.store->FindPhoto(&found, &slotName) != 0) {
      RecentreAxes(context.store, slotName);
    }
  }
  return true;
}

void StoreResiduals(const OrientationResult& result, CData* store) {
  // One run number is drawn before the loop, which ties the residuals of all photos of this result
  // together.
  const int run = store->NewResidualRun();
  std::array<ResidualMark, StoreLimits::maxTotalControlPoints> marks;
  for (const WorkingPhoto& photo : result.photos) {
    int count = 0;
    for (const ObservationResidual& r : result.residuals.observations) {
      // Observations are matched to their photo by name. Those beyond the capacity of marks are
      // dropped instead of written past its end.
      if (r.photo != photo.name || count >= StoreLimits::maxTotalControlPoints) {
        continue;
      }
      marks[static_cast<std::size_t>(count++)] = {
          r.imageX, r.imageY, r.projectedX, r.projectedY, r.marked};
    }
    // Called even when count is 0. The buffer is reused from photo to photo, so entries from count
    // on may belong to an earlier one.
    store->SetResiduals(photo.name, run, count, marks.data());
  }
}

void RecentreAxes(CData* store, const std::string& name) {
  double meanX = 0.0;
  double meanY = 0.0;
  double meanZ = 0.0;
  double halfRange = 0.0;
  store->ControlCentroid(name, &meanX, &meanY, &meanZ, &halfRange);
  AxisSettings axis;
  axis.originX = meanX;
  axis.originY = meanY;
  axis.originZ = meanZ;
  axis.extentX = halfRange;
  axis.extentY = halfRange;
  axis.extentZ = halfRange;
  store->SetAxisSettings(false, name, axis);
  // Comes last, so that the points are projected with the new axes already in the store.
  store->ProjectRecordedPoints(name);
}

// The results index photo.points, not the kind list, and positions needs room for the whole list.
// If the list holds indices 4, 6, 8, 9 with numbers 7, 3, 12000, 3, index 8 is left out and the
// result is 6, 9, 4 with a return of 3.
int EntriesByNumber(const WorkingPhoto& photo, ControlPointKind kind, int* positions) {
  constexpr int kLowestNumber = 0;
  constexpr int kHighestNumber = 9999;
  const KindList& list = photo.lists[KindIndex(kind)];
  int count = 0;
  for (int k = 0; k < list.count; ++k) {
    const int number = photo.points[list.indices[k]].number;
    if (number >= kLowestNumber && number <= kHighestNumber) {
      positions[count++] = list.indices[k];
    }
  }
  // A stable sort is what keeps equal numbers in list order.
  std::stable_sort(positions, positions + count, [&photo](int a, int b) {
    return photo.points[a].number < photo.points[b].number;
  });
  return count;
}

bool ReadPhotosInAnalysisOrder(const CData& store,
                               const std::string& name,
                               std::vector<WorkingPhoto>* photos) {
  // One blank entry is made first so that the named photo can be read straight into the front; on
  // failure the list ends up empty.
  photos->assign(1, WorkingPhoto());
  if (!ReadWorkingPhoto(store, -1, name, &photos->front())) {
    photos->clear();
    return false;
  }
  for (int slot = 0; slot < StoreLimits::maxPhotos; ++slot) {
    WorkingPhoto photo;
    if (!ReadWorkingPhoto(store, slot, std::string(), &photo)) {
      // The first slot that cannot be read ends the search, so registered photos are expected to
      // fill the slots from 0 without gaps.
      break;
    }
    // The named photo is already at the front and must not enter the adjustment twice.
    if (photo.name != name) {
      photos->push_back(photo);
    }
  }
  return true;
}

bool BuildSimultaneousObservations(const CData& store,
                                   const WorkingPhoto& photo,
                                   SimultaneousObservationList* list) {
  double meanX = 0.0;
  double meanY = 0.0;
  double meanZ = 0.0;
  double halfRange = 0.0;
  store.ControlCentroid(photo.name, &meanX, &meanY, &meanZ, &halfRange);
  list->count = 0;
  // The loop value serves both as the kind and as the row of kFixedCoordinates, so the table must
  // follow the order of the enumeration.
  for (int kind = 0; kind < kControlPointKindCount; ++kind) {
    int positions[StoreLimits::maxKindListLength];
    const int count = EntriesByNumber(photo, static_cast<ControlPointKind>(kind), positions);
    for (int k = 0; k < count; ++k) {
      // Tested before an entry is taken, so a list of exactly the maximum still passes. On false
      // the list holds the observations gathered so far and is incomplete.
      if (list->count >= StoreLimits::maxTotalControlPoints) {
        return false;
      }
      const ControlPoint& point = photo.points[positions[k]];
      SimultaneousObservation& o = list->entries[list->count++];
      o.number = point.number;
      o.kind = static_cast<ControlPointKind>(kind);
      ImagePlanePosition(photo.values, point, &o.x, &o.y);
      o.imageX = point.imageX;
      o.imageY = point.imageY;
      // A coordinate fixed by the kind is taken from the point, an open one from the centroid.
      // With X and Y fixed, a point at (2, 3) and a centroid height of 1.5 start at (2, 3, 1.5).
      o.X = kFixedCoordinates[kind].x ? point.X : meanX;
      o.Y = kFixedCoordinates[kind].y ? point.Y : meanY;
      o.Z = kFixedCoordinates[kind].z ? point.Z : meanZ;
    }
  }
  return true;
}

void ImagePlanePosition(const PhotoEntry& photo, const ControlPoint& point, double* x, double* y) {
  // ConvertImagePosition takes the pixel position through pointers, so copies are passed and the
  // const point stays untouched.
  int imageX = point.imageX;
  int imageY = point.imageY;
  CPhotogrammetry::ConvertImagePosition(true,
                                        x,
                                        y,
                                        &imageX,
                                        &imageY,
                                        photo.cw,
                                        photo.ch,
                                        photo.cx0,
                                        photo.cy0,
                                        photo.imageWidth,
                                        photo.imageHeight);
}

}  // namespace tavrix
