#include "engine/photo_projection.h"

#include "engine/damped_least_squares.h"
#include "engine/orientation.h"
#include "engine/pixel.h"
#include "store/records.h"

#include <cmath>

namespace tavrix {
namespace {

// Both residuals of one ground point with the observed image-plane point (x, y) as unknowns. The
// collinearity image does not depend on the unknowns, so it is formed once for the whole solve.
class ImagePointResiduals final : public ResidualFunction {
 public:
  ImagePointResiduals(double projectedX, double projectedY, const ModelParameters& model)
      : projectedX_(projectedX), projectedY_(projectedY), model_(model) {}

  void Evaluate(const double* xy, double* residuals) override {
    residuals[0] = projectedX_ - CPhotogrammetry::CorrectedX(xy[0], xy[1], model_);
    residuals[1] = projectedY_ - CPhotogrammetry::CorrectedY(xy[0], xy[1], model_);
  }

 private:
  double projectedX_;
  double projectedY_;
  const ModelParameters& model_;
};

// Whether collinearity image (x, y) (mm) has a pixel. It has none on the plane through the
// projection centre (W = 0), with camera values that are not finite, or beyond the pixel range;
// there the differences of the solve vanish against the size of the residuals and the solve
// would stay at the image centre. A position whose truncation is the "no pixel" pair itself
// counts as none too.
bool CollinearityImageHasPixel(double x,
                               double y,
                               double cw,
                               double ch,
                               double cx0,
                               double cy0,
                               int imageWidth,
                               int imageHeight) {
  int imageX = 0;
  int imageY = 0;
  CPhotogrammetry::ConvertImagePosition(
      false, &x, &y, &imageX, &imageY, cw, ch, cx0, cy0, imageWidth, imageHeight);
  return imageX != kNoPixel || imageY != kNoPixel;
}

}  // namespace

void SolveObservedImagePoint(
    double projectedX, double projectedY, const ModelParameters& model, double* x, double* y) {
  // Runs once per recorded point and photo on every repaint: the work storage is kept.
  static thread_local DampedLeastSquaresWorkspace workspace;
  double xy[2] = {0.0, 0.0};  // start at the image centre
  ImagePointResiduals F(projectedX, projectedY, model);
  SolveDampedLeastSquares(2, 2, xy, F, nullptr, DampedLeastSquaresOptions(), &workspace);
  *x = xy[0];
  *y = xy[1];
}

PhotoProjection::PhotoProjection(const PhotoEntry& photo)
    : model_(ModelParametersOf(photo)),
      rotation_(RotationOf(photo.omega, photo.phi, photo.kappa)),
      cw_(photo.cw),
      ch_(photo.ch),
      cx0_(photo.cx0),
      cy0_(photo.cy0),
      imageWidth_(photo.imageWidth),
      imageHeight_(photo.imageHeight) {}

bool PhotoProjection::ToPixel(double X, double Y, double Z, double* pixelX, double* pixelY) const {
  // A ground point without a position has no pixel.
  if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) {
    return false;
  }
  const CameraFrame frame =
      Rotate(rotation_, X - model_[kModelX0], Y - model_[kModelY0], Z - model_[kModelZ0]);
  const double projectedX = -model_[kModelFocal] * frame.U / frame.W;
  const double projectedY = -model_[kModelFocal] * frame.V / frame.W;
  if (!CollinearityImageHasPixel(
          projectedX, projectedY, cw_, ch_, cx0_, cy0_, imageWidth_, imageHeight_)) {
    return false;
  }
  double x = 0.0;
  double y = 0.0;
  SolveObservedImagePoint(projectedX, projectedY, model_, &x, &y);
  CPhotogrammetry::ImagePlaneToPixel(
      x, y, cw_, ch_, cx0_, cy0_, imageWidth_, imageHeight_, pixelX, pixelY);
  return true;
}

bool PhotoProjection::InFront(double X, double Y, double Z) const {
  const CameraFrame frame =
      Rotate(rotation_, X - model_[kModelX0], Y - model_[kModelY0], Z - model_[kModelZ0]);
  return frame.W < 0.0;  // the camera looks along -W; false for NaN too
}

void PhotoProjection::ToPixelPair(double X, double Y, double Z, int* imageX, int* imageY) const {
  double pixelX = 0.0;
  double pixelY = 0.0;
  // The collinearity image of a point behind the camera is that of its mirror through the
  // projection centre: the photo does not show it, so it gets no pixel to draw or print.
  if (!ToPixel(X, Y, Z, &pixelX, &pixelY) || !InFront(X, Y, Z)) {
    *imageX = kNoPixel;
    *imageY = kNoPixel;
    return;
  }
  TruncateToPixelPair(pixelX, pixelY, imageX, imageY);
}

void ProjectToPixelPair(const std::optional<PhotoProjection>& projection,
                        double X,
                        double Y,
                        double Z,
                        int* imageX,
                        int* imageY) {
  if (!projection) {
    *imageX = kNoPixel;
    *imageY = kNoPixel;
    return;
  }
  projection->ToPixelPair(X, Y, Z, imageX, imageY);
}

}  // namespace tavrix
