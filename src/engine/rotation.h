#pragma once

namespace tavrix {

// An offset expressed in a camera's frame (m).
struct CameraFrame {
  double U;
  double V;
  double W;  // negative in front of the camera: it looks along -W
};

// Rotates the offset (dX, dY, dZ) by R(omega, phi, kappa) = Rx(omega) * Ry(phi) * Rz(kappa)
// (angles in radians; kappa acts first, omega last), written out as the three expanded rows.
// The sines and cosines are evaluated afresh on every call.
CameraFrame RotateIntoCameraFrame(
    double dX, double dY, double dZ, double omegaRad, double phiRad, double kappaRad);

}  // namespace tavrix
