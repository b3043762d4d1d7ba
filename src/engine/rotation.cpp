#include "engine/rotation.h"

#include <cmath>

namespace tavrix {

CameraFrame RotateIntoCameraFrame(
    double dX, double dY, double dZ, double omegaRad, double phiRad, double kappaRad) {
  const double co = std::cos(omegaRad);
  const double so = std::sin(omegaRad);
  const double cp = std::cos(phiRad);
  const double sp = std::sin(phiRad);
  const double ck = std::cos(kappaRad);
  const double sk = std::sin(kappaRad);
  CameraFrame frame;
  frame.U = cp * ck * dX - cp * sk * dY + sp * dZ;
  frame.V = (co * sk + so * sp * ck) * dX + (co * ck - so * sp * sk) * dY - so * cp * dZ;
  frame.W = (so * sk - co * sp * ck) * dX + (so * ck + co * sp * sk) * dY + co * cp * dZ;
  return frame;
}

}  // namespace tavrix
