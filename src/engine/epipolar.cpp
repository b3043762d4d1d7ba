/*
 * Turns a pick on one photo into a viewing ray and draws that ray as a clipped polyline on a
 * second photo. EpipolarLine takes the ray from PixelRay and projects samples of it twice, first
 * to find the inverse depths that reach the image and then to trace that span, cutting segments at
 * the image edge with ClipSegment. EpipolarDepthRange can supply its depth range, and
 * DistanceToPolyline measures how far a point lies from the resulting pieces. The functions share
 * no state.
 */
#include "engine/epipolar.h"

#include "engine/orientation.h"
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "engine/rotation.h"
#include "store/records.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrix {
namespace {

// The part t0 .. t1 (0 .. 1) of segment a-b inside the box (0, 0) .. (width, height)
// (Liang-Barsky); false when none of it is.
bool ClipSegment(
    FractionalPixel a, FractionalPixel b, double width, double height, double* t0, double* t1) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  // Entry i stands for the left, right, top or bottom edge; the point at t is on the inner side
  // while p[i] * t <= q[i]. From (-10, 5) to (10, 5) in a 100 x 100 box the left edge gives t =
  // -10 / -20 = 0.5, so the part inside is 0.5 .. 1.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x, width - a.x, a.y, height - a.y};
  double low = 0.0;
  double high = 1.0;
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge there is no crossing to divide for: the segment lies wholly on one
    // side, and the sign of q tells which.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) {
        return false;
      }
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      low = std::max(low, t);
    } else {
      high = std::min(high, t);
    }
  }
  // Equal values pass: a segment that only touches the box yields a single point.
  if (low > high) {
    return false;
  }
  *t0 = low;
  *t1 = high;
  return true;
}

FractionalPixel Along(FractionalPixel a, FractionalPixel b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

bool PixelRay(const PhotoEntry& photo, FractionalPixel pixel, GroundRay* ray) {
  // The image size and the focal length are divisors below.
  if (photo.imageWidth <= 0 || photo.imageHeight <= 0 || photo.cf == 0.0) {
    return false;
  }
  // Pixel to image plane as ConvertImagePosition does, with the fractions kept.
  const double x = photo.cw / photo.imageWidth * pixel.x - photo.cx0;
  // Rows count downwards but image-plane y upwards, hence the subtraction. With ch = 24, cy0 = 12
  // and 4000 rows, row 0 gives 12 and row 4000 gives -12.
  const double y = photo.cy0 - photo.ch / photo.imageHeight * pixel.y;
  const ModelParameters model = ModelParametersOf(photo);
  const double f = model[kModelFocal];
  // The camera-frame direction whose collinearity image is the corrected point: U/W = -x̂/f,
  // V/W = -ŷ/f, looking along -W.
  const double U = CPhotogrammetry::CorrectedX(x, y, model) / f;
  const double V = CPhotogrammetry::CorrectedY(x, y, model) / f;
  const double W = -1.0;
  // Back to ground axes with the transpose of R (Rotate applies r12 and r23 as subtractions).
  const RotationMatrix R = RotationOf(photo.omega, photo.phi, photo.kappa);
  const double dX = R.r11 * U + R.r21 * V + R.r31 * W;
  const double dY = -R.r12 * U + R.r22 * V + R.r32 * W;
  const double dZ = R.r13 * U - R.r23 * V + R.r33 * W;
  const double length = std::sqrt(dX * dX + dY * dY + dZ * dZ);
  // NaN or infinity from any camera value ends up in the length, so this one test covers them all
  // before the division.
  if (!std::isfinite(length) || length == 0.0) {
    return false;
  }
  *ray = {photo.X0, photo.Y0, photo.Z0, dX / length, dY / length, dZ / length};
  return true;
}

void EpipolarDepthRange(const PhotoEntry& from,
                        const PhotoEntry& to,
                        double* nearDepth,
                        double* farDepth) {
  // The 1 mm floor keeps the two depths positive and apart for coincident centres, as EpipolarLine
  // demands: 0.00005 m and 1 m. A 2 m baseline gives 0.1 m to 2000 m.
  const double baseline = std::max(
      std::sqrt((to.X0 - from.X0) * (to.X0 - from.X0) + (to.Y0 - from.Y0) * (to.Y0 - from.Y0) +
                (to.Z0 - from.Z0) * (to.Z0 - from.Z0)),
      0.001);
  *nearDepth = kEpipolarNearShare * baseline;
  *farDepth = kEpipolarFarShare * baseline;
}

std::vector<std::vector<FractionalPixel>> EpipolarLine(const PhotoEntry& from,
                                                       FractionalPixel pick,
                                                       const PhotoEntry& to,
                                                       double nearDepth,
                                                       double farDepth) {
  std::vector<std::vector<FractionalPixel>> pieces;
  GroundRay ray;
  // The comparisons are negated so that a NaN depth is refused as well.
  if (!PixelRay(from, pick, &ray) || !(nearDepth > 0.0) || !(farDepth > nearDepth)) {
    return pieces;
  }
  const PhotoProjection projection(to);
  const RotationMatrix R = RotationOf(to.omega, to.phi, to.kappa);
  const double width = to.imageWidth;
  const double height = to.imageHeight;
  // The image on `to` of the ray point at inverse depth s; false behind its camera.
  const auto project = [&](double s, FractionalPixel* point) {
    const double depth = 1.0 / s;
    const double X = ray.X + ray.dX * depth;
    const double Y = ray.Y + ray.dY * depth;
    const double Z = ray.Z + ray.dZ * depth;
    const CameraFrame frame = Rotate(R, X - to.X0, Y - to.Y0, Z - to.Z0);
    // W is tested first because the collinearity equations also give an image, a mirrored one, for
    // points behind the camera.
    return frame.W < 0.0 && projection.ToPixel(X, Y, Z, &point->x, &point->y);
  };
  // Even steps in inverse depth put more samples near the camera, where the image moves fastest.
  // From 0.1 m to 1000 m, sample 80 of 0 .. 159 is only about 0.2 m deep.
  const auto inverseDepth = [](double first, double last, int i) {
    return first + (last - first) * i / (kEpipolarSamples - 1);
  };

  // A coarse pass over the whole depth range finds the span of inverse depths that reaches the
  // image; the line is then traced densely over that span only.
  const double nearest = 1.0 / nearDepth;
  const double farthest = 1.0 / farDepth;
  int firstSeen = -1;
  int lastSeen = -1;
  FractionalPixel previous;
  bool havePrevious = false;
  for (int i = 0; i < kEpipolarSamples; ++i) {
    FractionalPixel point;
    if (!project(inverseDepth(nearest, farthest, i), &point)) {
      // Forgetting the previous point keeps a segment from bridging the gap.
      havePrevious = false;
      continue;
    }
    double t0 = 0.0;
    double t1 = 0.0;
    const bool inside = point.x >= 0.0 && point.x <= width && point.y >= 0.0 && point.y <= height;
    // The clip test catches a line that crosses the image between two samples that both lie
    // outside it.
    if (inside || (havePrevious && ClipSegment(previous, point, width, height, &t0, &t1))) {
      if (firstSeen < 0) {
        firstSeen = havePrevious ? i - 1 : i;
      }
      lastSeen = i;
    }
    previous = point;
    havePrevious = true;
  }
  if (firstSeen < 0) {
    return pieces;
  }
  // One more sample on each side takes in an entry or exit next to a sample that gave no image;
  // the clamps keep the span within the given depths. Samples 40 .. 43 seen means 39 .. 44 is
  // traced.
  const double first = inverseDepth(nearest, farthest, std::max(0, firstSeen - 1));
  const double last = inverseDepth(nearest, farthest, std::min(kEpipolarSamples - 1, lastSeen + 1));

  std::vector<FractionalPixel> piece;
  const auto closePiece = [&pieces, &piece] {
    if (piece.size() >= 2) {
      pieces.push_back(piece);
    }
    piece.clear();
  };
  // Cut points lie on the image's edge; rounding must not put them a hair outside.
  const auto onImage = [width, height](FractionalPixel p) {
    return FractionalPixel{std::clamp(p.x, 0.0, width), std::clamp(p.y, 0.0, height)};
  };
  havePrevious = false;
  for (int i = 0; i < kEpipolarSamples; ++i) {
    FractionalPixel point;
    if (!project(inverseDepth(first, last, i), &point)) {
      closePiece();
      havePrevious = false;
      continue;
    }
    if (havePrevious) {
      double t0 = 0.0;
      double t1 = 0.0;
      if (ClipSegment(previous, point, width, height, &t0, &t1)) {
        // A new piece starts at the cut when the segment enters from outside; otherwise the open
        // piece already ends at the previous point.
        if (piece.empty() || t0 > 0.0) {
          closePiece();
          piece.push_back(onImage(Along(previous, point, t0)));
        }
        piece.push_back(onImage(Along(previous, point, t1)));
        // The line leaves the image here, so a later re-entry must start its own piece.
        if (t1 < 1.0) {
          closePiece();
        }
      } else {
        closePiece();
      }
    }
    previous = point;
    havePrevious = true;
  }
  // A line still inside the image at the last sample has left its piece open.
  closePiece();
  return pieces;
}

double DistanceToPolyline(const std::vector<std::vector<FractionalPixel>>& pieces,
                          FractionalPixel point) {
  double best = std::numeric_limits<double>::max();
  for (const std::vector<FractionalPixel>& piece : pieces) {
    for (size_t i = 1; i < piece.size(); ++i) {
      const FractionalPixel a = piece[i - 1];
      const FractionalPixel b = piece[i];
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double length2 = dx * dx + dy * dy;
      // The foot of the perpendicular as a share of a-b, clamped to the segment's ends; a
      // zero-length segment counts as the point a. For (0, 0) to (10, 0) and the point (13, 4), t
      // = 1.3 becomes 1 and the distance is 5.
      double t = length2 > 0.0 ? ((point.x - a.x) * dx + (point.y - a.y) * dy) / length2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = a.x + dx * t - point.x;
      const double ey = a.y + dy * t - point.y;
      best = std::min(best, std::sqrt(ex * ex + ey * ey));
    }
  }
  return best;
}

}  // namespace tavrix
