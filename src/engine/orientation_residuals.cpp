/*
 * Turns picked and projected pixel positions into residuals, then into a ranked table with error
 * statistics. MeasureObservation runs once per observation and encodes a failed projection as NaN;
 * SummariseResiduals takes the collected list and relies on that NaN to keep such entries out of
 * the sums. Marking needs the overall RMS, so it follows the accumulation pass.
 */
#include "engine/orientation_residuals.h"

#include "engine/photo_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tavrix {

ObservationResidual MeasureObservation(const std::string& photoName,
                                       const PhotoProjection& projection,
                                       int number,
                                       ControlPointKind kind,
                                       int imageX,
                                       int imageY,
                                       double X,
                                       double Y,
                                       double Z) {
  ObservationResidual r;
  r.photo = photoName;
  r.number = number;
  r.kind = kind;
  r.imageX = imageX;
  r.imageY = imageY;
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  if (!projection.ToPixel(X, Y, Z, &r.projectedX, &r.projectedY)) {
    // ToPixel leaves its outputs alone on failure, so the 0.0 defaults would pass for a real
    // position; NaN carries through dx and dy into length.
    r.projectedX = kNone;
    r.projectedY = kNone;
  }
  r.dx = imageX - r.projectedX;
  r.dy = imageY - r.projectedY;
  r.length = std::hypot(r.dx, r.dy);
  return r;
}

ResidualTable SummariseResiduals(std::vector<ObservationResidual> observations) {
  ResidualTable table;
  double sum = 0.0;
  for (const ObservationResidual& r : observations) {
    auto photo = std::find_if(table.photos.begin(),
                              table.photos.end(),
                              [&r](const PhotoResidualRms& p) { return p.photo == r.photo; });
    // The entry is made before the finite check, so a photo without any projection still gets a
    // row, with count 0. push_back may reallocate, hence the fresh iterator.
    if (photo == table.photos.end()) {
      table.photos.push_back({r.photo, 0, 0.0});
      photo = table.photos.end() - 1;
    }
    if (std::isfinite(r.length)) {
      const double squared = r.length * r.length;
      photo->rms += squared;  // the sum of squares until the loop below
      photo->count += 1;
      sum += squared;
      table.count += 1;
    }
  }
  for (PhotoResidualRms& photo : table.photos) {
    photo.rms = photo.count > 0 ? std::sqrt(photo.rms / photo.count) : 0.0;
  }
  // Pooled over observations, not averaged over photos: lengths 3 and 4 give sqrt(25 / 2), about
  // 3.54, and a threshold near 10.6.
  table.rms = table.count > 0 ? std::sqrt(sum / table.count) : 0.0;
  table.threshold = std::max(kBlunderFactor * table.rms, kBlunderFloor);

  // A residual that is not a number has no length to compare: it is marked and listed first.
  for (ObservationResidual& r : observations) {
    r.marked = !std::isfinite(r.length) || r.length > table.threshold;
  }
  std::stable_sort(observations.begin(),
                   observations.end(),
                   [](const ObservationResidual& a, const ObservationResidual& b) {
                     const bool aFinite = std::isfinite(a.length);
                     const bool bFinite = std::isfinite(b.length);
                     // Comparing NaN lengths directly would break the strict weak ordering the
                     // sort requires; here two of them count as equal.
                     if (aFinite != bFinite) {
                       return !aFinite;
                     }
                     return aFinite && a.length > b.length;
                   });
  table.observations = std::move(observations);
  return table;
}

}  // namespace tavrix
