// Ground-to-image projection and the rounding used for displayed coordinates.
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "engine/rotation.h"

#include <cmath>

namespace tavrix {

void CPhotogrammetry::GroundToImage(
    double X, double Y, double Z, double* x, double* y, const ModelParameters& model) {
  // The collinearity image of ResidualX and ResidualY, formed once instead of in every
  // evaluation of the solve.
  const CameraFrame frame = RotateIntoCameraFrame(X - model[kModelX0],
                                                  Y - model[kModelY0],
                                                  Z - model[kModelZ0],
                                                  model[kModelOmega],
                                                  model[kModelPhi],
                                                  model[kModelKappa]);
  const double projectedX = -model[kModelFocal] * frame.U / frame.W;
  const double projectedY = -model[kModelFocal] * frame.V / frame.W;
  SolveObservedImagePoint(projectedX, projectedY, model, x, y);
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
