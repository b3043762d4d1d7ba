// Ground-to-image projection and the rounding used for displayed coordinates.
#include "engine/damped_least_squares.h"
#include "engine/photogrammetry.h"

#include <cmath>

namespace tavrix {
namespace {

// Both residuals of one ground point with the observed image-plane point (x, y) as unknowns.
class ImagePointResiduals final : public ResidualFunction {
 public:
  ImagePointResiduals(double X, double Y, double Z, const ModelParameters& model)
      : X_(X), Y_(Y), Z_(Z), model_(model) {}

  void Evaluate(const double* xy, double* residuals) override {
    residuals[0] = CPhotogrammetry::ResidualX(xy[0], xy[1], X_, Y_, Z_, model_);
    residuals[1] = CPhotogrammetry::ResidualY(xy[0], xy[1], X_, Y_, Z_, model_);
  }

 private:
  double X_;
  double Y_;
  double Z_;
  const ModelParameters& model_;
};

}  // namespace

void CPhotogrammetry::GroundToImage(
    double X, double Y, double Z, double* x, double* y, const ModelParameters& model) {
  // Runs once per recorded point and photo on every repaint: the work storage is kept.
  static thread_local DampedLeastSquaresWorkspace workspace;
  double xy[2] = {0.0, 0.0};  // start at the image centre
  ImagePointResiduals F(X, Y, Z, model);
  SolveDampedLeastSquares(2, 2, xy, F, nullptr, DampedLeastSquaresOptions(), &workspace);
  *x = xy[0];
  *y = xy[1];
}

double CPhotogrammetry::RoundToThousandth(double v) {
  // From 2^52 on every double is a whole number: v * 1000 is then already a whole number of
  // thousandths, to the precision v has.
  constexpr double kWholeNumbers = 4503599627370496.0;
  const double scaled = v * 1000.0;
  if (!(std::fabs(scaled) < kWholeNumbers)) {
    // Infinite or not a number (also when v * 1000 overflows a finite v) returns v itself.
    return std::isfinite(scaled) ? scaled / 1000.0 : v;
  }
  const double shifted = v >= 0.0 ? scaled + 0.5 : scaled - 0.5;
  // Discards the fraction towards zero as a conversion to int would, without its range; + 0.0
  // turns the -0.0 of a small negative value into 0, as the int did.
  return (std::trunc(shifted) + 0.0) / 1000.0;
}

}  // namespace tavrix
