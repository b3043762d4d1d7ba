#pragma once

namespace tavrix {

// An offset expressed in a camera's frame (m).
struct CameraFrame {
  double U;
  double V;
  double W;  // negative in front of the camera: it looks along -W
};

// The nine coefficients of R(omega, phi, kappa) = Rx(omega) * Ry(phi) * Rz(kappa), row by row,
// each as the expanded rows of RotateIntoCameraFrame form it. r12 and r23 are held without their
// minus signs, which Rotate applies as subtractions.
struct RotationMatrix {
  double r11, r12, r13;
  double r21, r22, r23;
  double r31, r32, r33;
};

// The coefficients for angles in radians: the six sines and cosines and their products.
RotationMatrix RotationOf(double omegaRad, double phiRad, double kappaRad);

// Rotates the offset (dX, dY, dZ) by `R`. Together with RotationOf the result is that of
// RotateIntoCameraFrame to the last bit: every coefficient is the value that function forms
// before multiplying it by the offset.
CameraFrame Rotate(const RotationMatrix& R, double dX, double dY, double dZ);

// Rotates the offset (dX, dY, dZ) by R(omega, phi, kappa) = Rx(omega) * Ry(phi) * Rz(kappa)
// (angles in radians; kappa acts first, omega last), written out as the three expanded rows.
// The sines and cosines are evaluated afresh on every call; to rotate many offsets by the same
// angles, form the RotationMatrix once.
CameraFrame RotateIntoCameraFrame(
    double dX, double dY, double dZ, double omegaRad, double phiRad, double kappaRad);

}  // namespace tavrix
