// Coordinate measurement: a ground point from its picks on two or more oriented photos, and the
// distances and plan area of a sequence of such points.
#include "engine/damped_least_squares.h"
#include "engine/measurement.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/parse.h"

#include <cmath>
#include <optional>

namespace tavrix {
namespace {

constexpr char kTooFewRaysMessage[] = "２以上の画像で計測点を選定してください！";
constexpr double kStartValue = 1.0;  // X, Y and Z start at 1 m, whatever the photos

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

}  // namespace

void CPhotogrammetry::MeasurePoint(
    int k, const MeasurementRay* rays, double* X, double* Y, double* Z) {
  double point[3] = {kStartValue, kStartValue, kStartValue};
  if (k > 0) {
    // Runs once per measurement: the work storage is kept between calls.
    static thread_local DampedLeastSquaresWorkspace workspace;
    RayResiduals F(k, rays);
    SolveDampedLeastSquares(3, 2 * k, point, F, nullptr, DampedLeastSquaresOptions(), &workspace);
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
  *result = measured;
  return 1;
}

}  // namespace tavrix
