#include "engine/rotation.h"

#include <cmath>

namespace tavrix {

RotationMatrix RotationOf(double omegaRad, double phiRad, double kappaRad) {
  const double co = std::cos(omegaRad);
  const double so = std::sin(omegaRad);
  const double cp = std::cos(phiRad);
  const double sp = std::sin(phiRad);
  const double ck = std::cos(kappaRad);
  const double sk = std::sin(kappaRad);
  RotationMatrix R;
  R.r11 = cp * ck;
  R.r12 = cp * sk;
  R.r13 = sp;
  R.r21 = co * sk + so * sp * ck;
  R.r22 = co * ck - so * sp * sk;
  R.r23 = so * cp;
  R.r31 = so * sk - co * sp * ck;
  R.r32 = so * ck + co * sp * sk;
  R.r33 = co * cp;
  return R;
}

CameraFrame Rotate(const RotationMatrix& R, double dX, double dY, double dZ) {
  // The rows as written out in full, e.g. U = cp * ck * dX - cp * sk * dY + sp * dZ, evaluate
  // each product of sines and cosines before the offset joins it: the same operations.
  CameraFrame frame;
  frame.U = R.r11 * dX - R.r12 * dY + R.r13 * dZ;
  frame.V = R.r21 * dX + R.r22 * dY - R.r23 * dZ;
  frame.W = R.r31 * dX + R.r32 * dY + R.r33 * dZ;
  return frame;
}

CameraFrame RotateIntoCameraFrame(
    double dX, double dY, double dZ, double omegaRad, double phiRad, double kappaRad) {
  return Rotate(RotationOf(omegaRad, phiRad, kappaRad), dX, dY, dZ);
}

}  // namespace tavrix
