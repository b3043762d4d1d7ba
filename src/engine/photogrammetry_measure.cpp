// Coordinate measurement: a ground point from its picks on two or more oriented photos, and the
// distances and plan area of a sequence of such points.
#include "engine/damped_least_squares.h"
#include "engine/measurement.h"
#include "engine/orientation.h"
#include "engine/orientation_precision.h"
#include "engine/photogrammetry.h"
#include "engine/reduced_frame.h"
#include "engine/rotation.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/parse.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tavrix {
namespace {

constexpr char kTooFewRaysMessage[] = "２以上の画像で計測点を選定してください！";
constexpr double kStartValue = 1.0;  // X, Y and Z start at 1 m, whatever the photos

// The run from the start (1, 1, 1) is kept when it ends within this fraction of the distance to
// the nearest camera from the rays' own closest point, and in front of every camera. Where the
// run lands on the point the two differ by the picks' inconsistency only (below 1e-4 of that
// distance for whole-pixel picks, a fraction of a millimetre at tens of metres), while a run that
// went astray ends metres to thousands of kilometres away, or behind a camera; such a run is
// repeated from the closest point.
constexpr double kLandingFraction = 0.01;

// ResidualX and ResidualY of every ray, interleaved ray by ray, with the ground point as
// unknowns.
class RayResiduals final : public ResidualFunction {
 public:
  RayResiduals(int k, const MeasurementRay* rays) : k_(k), rays_(rays) {}

  void Evaluate(const double* point, double* residuals) override {
    for (int i = 0; i < k_; ++i) {
      const MeasurementRay& ray = rays_[i];
      residuals[2 * i] =
          CPhotogrammetry::ResidualX(ray.x, ray.y, point[0], point[1], point[2], ray.model);
      residuals[2 * i + 1] =
          CPhotogrammetry::ResidualY(ray.x, ray.y, point[0], point[1], point[2], ray.model);
    }
  }

 private:
  int k_;
  const MeasurementRay* rays_;
};

// The direction of a ray in ground axes: R^T (xc, yc, -f) for the pick freed of the modelled
// distortion (xc, yc), normalised. The correction is the camera model's, written as the residual
// functions write it.
void RayDirection(const MeasurementRay& ray, double direction[3]) {
  const ModelParameters& m = ray.model;
  const double xb = ray.x - m[kModelX0Principal];
  const double yb = ray.y - m[kModelY0Principal];
  const double f = m[kModelFocal];
  const double r2 = (xb * xb + yb * yb) / (f * f);
  const double K = m[kModelK1] * r2 + m[kModelK2] * r2 * r2 + m[kModelK3] * r2 * r2 * r2;
  const double dx = xb * K + m[kModelKp1] * (r2 + 2.0 * (xb * xb)) + 2.0 * m[kModelKp2] * xb * yb +
                    m[kModelP1] * xb + m[kModelP2] * yb + m[kModelP3] * xb * yb +
                    m[kModelP4] * (yb * yb);
  const double dy = yb * K + 2.0 * m[kModelKp1] * xb * yb + m[kModelKp2] * (r2 + 2.0 * (yb * yb)) +
                    m[kModelP5] * xb * yb + m[kModelP6] * (xb * xb);
  const double camera[3] = {xb - dx, yb - dy, -f};
  double length = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    // Component `axis` of R^T v is column `axis` of R, the image of the unit offset, times v.
    const double unit[3] = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
    const CameraFrame column = RotateIntoCameraFrame(
        unit[0], unit[1], unit[2], m[kModelOmega], m[kModelPhi], m[kModelKappa]);
    direction[axis] = column.U * camera[0] + column.V * camera[1] + column.W * camera[2];
    length += direction[axis] * direction[axis];
  }
  length = std::sqrt(length);
  for (int axis = 0; axis < 3; ++axis) {
    direction[axis] /= length;
  }
}

// The least-squares intersection of the rays: the point P minimising the sum of squared
// distances from the lines through each projection centre C_i along its direction d_i, from
// sum (I - d_i d_i^T) P = sum (I - d_i d_i^T) C_i (Cramer's rule). False when the rays are
// (nearly) parallel or the values are not finite.
bool ClosestPointOfRays(int k, const MeasurementRay* rays, double point[3]) {
  double A[3][3] = {};
  double b[3] = {};
  for (int i = 0; i < k; ++i) {
    double d[3];
    RayDirection(rays[i], d);
    const double C[3] = {rays[i].model[kModelX0], rays[i].model[kModelY0], rays[i].model[kModelZ0]};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const double projector = (r == c ? 1.0 : 0.0) - d[r] * d[c];
        A[r][c] += projector;
        b[r] += projector * C[c];
      }
    }
  }
  const auto det3 = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  // The matrix's eigenvalues lie in 0..k; two rays at an angle theta give a determinant of
  // 2 sin^2(theta), so this refuses rays within about 0.7 milliradians of each other.
  constexpr double kSmallestDeterminant = 1e-6;
  const double det = det3(A);
  if (!(det > kSmallestDeterminant)) {
    return false;
  }
  for (int axis = 0; axis < 3; ++axis) {
    double Ai[3][3];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        Ai[r][c] = c == axis ? b[r] : A[r][c];
      }
    }
    point[axis] = det3(Ai) / det;
  }
  return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}

// Whether `point` lies within kLandingFraction of the nearest camera's distance from `closest`
// and in front of every camera. A point that is not finite fails.
bool LandedOnTheRays(int k,
                     const MeasurementRay* rays,
                     const double point[3],
                     const double closest[3]) {
  double nearest = 0.0;
  for (int i = 0; i < k; ++i) {
    const ModelParameters& m = rays[i].model;
    const double distance =
        std::hypot(closest[0] - m[kModelX0], closest[1] - m[kModelY0], closest[2] - m[kModelZ0]);
    nearest = i == 0 ? distance : std::min(nearest, distance);
    const CameraFrame frame = RotateIntoCameraFrame(point[0] - m[kModelX0],
                                                    point[1] - m[kModelY0],
                                                    point[2] - m[kModelZ0],
                                                    m[kModelOmega],
                                                    m[kModelPhi],
                                                    m[kModelKappa]);
    if (!(frame.W < 0.0)) {
      return false;
    }
  }
  const double away =
      std::hypot(point[0] - closest[0], point[1] - closest[1], point[2] - closest[2]);
  return away <= kLandingFraction * nearest;
}

}  // namespace

void CPhotogrammetry::MeasurePoint(
    int k, const MeasurementRay* rays, double* X, double* Y, double* Z) {
  double point[3] = {kStartValue, kStartValue, kStartValue};
  if (k > 0) {
    // Runs once per measurement: the work storage and the reduced rays are kept between calls.
    static thread_local DampedLeastSquaresWorkspace workspace;
    static thread_local std::vector<MeasurementRay> reduced;
    // The solve works in the frame around the cameras; near the origin its offset is 0 and the
    // rays are used as they are.
    KnownCoordinates cameras;
    for (int i = 0; i < k; ++i) {
      cameras.Add(rays[i].model[kModelX0], rays[i].model[kModelY0], rays[i].model[kModelZ0]);
    }
    const ReducedFrame frame = cameras.Frame();
    reduced.assign(rays, rays + k);
    for (MeasurementRay& ray : reduced) {
      frame.ReduceCamera(&ray.model);
    }
    RayResiduals F(k, reduced.data());
    SolveDampedLeastSquares(3, 2 * k, point, F, nullptr, DampedLeastSquaresOptions(), &workspace);
    double closest[3];
    if (ClosestPointOfRays(k, reduced.data(), closest) &&
        !LandedOnTheRays(k, reduced.data(), point, closest)) {
      point[0] = closest[0];
      point[1] = closest[1];
      point[2] = closest[2];
      SolveDampedLeastSquares(3, 2 * k, point, F, nullptr, DampedLeastSquaresOptions(), &workspace);
    }
    frame.Restore(&point[0], &point[1], &point[2]);
  }
  *X = point[0];
  *Y = point[1];
  *Z = point[2];
}

DistanceComponents MeasureDistance(
    double XP, double YP, double ZP, double XQ, double YQ, double ZQ) {
  const double dX = XP - XQ;
  const double dY = YP - YQ;
  const double dZ = ZP - ZQ;
  DistanceComponents distance;
  distance.L = std::sqrt(dX * dX + dY * dY + dZ * dZ);
  distance.Lxy = std::sqrt(dX * dX + dY * dY);
  distance.Lz = dZ;
  return distance;
}

double PlanArea(int count, const double* X, const double* Y) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const int previous = i == 0 ? count - 1 : i - 1;
    const int next = i == count - 1 ? 0 : i + 1;
    sum += X[i] * (Y[previous] - Y[next]) * 0.5;
  }
  return std::fabs(sum);
}

int MeasurePickedPoint(const CData& store,
                       const MeasurementPickTexts* picks,
                       int slotCount,
                       MessagePort* messages,
                       MeasuredPoint* result) {
  MeasurementRay rays[StoreLimits::maxMeasurementPoints];
  MeasuredPoint measured;
  const int slots =
      slotCount < StoreLimits::maxMeasurementPoints ? slotCount : StoreLimits::maxMeasurementPoints;
  for (int slot = 0; slot < slots; ++slot) {
    if (picks[slot].imageX.empty() || picks[slot].imageY.empty()) {
      continue;
    }
    const std::optional<int> imageX = ParseInt(picks[slot].imageX);
    const std::optional<int> imageY = ParseInt(picks[slot].imageY);
    PhotoEntry photo;
    // A pick left behind by a photo that is no longer registered has no camera to go with it.
    if (!imageX || !imageY || store.GetPhoto(slot, nullptr, &photo) == 0) {
      continue;
    }
    CData::ConvertAngles(
        true, &photo.X0, &photo.Y0, &photo.Z0, &photo.omega, &photo.phi, &photo.kappa);
    MeasurementRay& ray = rays[measured.rayCount];
    int pixelX = *imageX;
    int pixelY = *imageY;
    CPhotogrammetry::ConvertImagePosition(true,
                                          &ray.x,
                                          &ray.y,
                                          &pixelX,
                                          &pixelY,
                                          photo.cw,
                                          photo.ch,
                                          photo.cx0,
                                          photo.cy0,
                                          photo.imageWidth,
                                          photo.imageHeight);
    ray.model = ModelParametersOf(photo);
    ray.pixelWidth = photo.cw / photo.imageWidth;
    ray.pixelHeight = photo.ch / photo.imageHeight;
    measured.slots[measured.rayCount] = slot;
    measured.imageX[measured.rayCount] = *imageX;
    measured.imageY[measured.rayCount] = *imageY;
    measured.rayCount += 1;
  }
  if (measured.rayCount < 2) {
    if (messages != nullptr) {
      messages->ShowMessage(kTooFewRaysMessage);
    }
    return 0;
  }
  CPhotogrammetry::MeasurePoint(measured.rayCount, rays, &measured.X, &measured.Y, &measured.Z);
  measured.hasCofactor = PointCofactor(
      measured.rayCount, rays, measured.X, measured.Y, measured.Z, &measured.cofactor);
  *result = measured;
  return 1;
}

}  // namespace tavrix
