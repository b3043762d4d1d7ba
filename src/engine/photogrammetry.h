#pragma once

#include <array>
#include <string>

namespace tavrix {

class CData;
class MessagePort;

// Positions of the twenty camera values in model parameter order. Every residual evaluation takes
// them in this order, and the single-photo orientation steps keep their unknowns in it.
enum ModelIndex : int {
  kModelX0 = 0,  // projection centre (m)
  kModelY0,
  kModelZ0,
  kModelOmega,  // corrected rotation angles (radians inside the engine)
  kModelPhi,
  kModelKappa,
  kModelX0Principal,  // principal point offset x0 (mm)
  kModelY0Principal,  // principal point offset y0 (mm)
  kModelFocal,        // focal length f (mm)
  kModelK1,           // radial distortion
  kModelK2,
  kModelK3,
  kModelKp1,  // decentring distortion
  kModelKp2,
  kModelP1,  // flatness distortion: p1..p4 act on x, p5 and p6 on y
  kModelP2,
  kModelP3,
  kModelP4,
  kModelP5,
  kModelP6,
  kModelParameterCount
};

// The twenty values X0, Y0, Z0, omega, phi, kappa, x0, y0, f, k1, k2, k3, kp1, kp2, p1..p6.
using ModelParameters = std::array<double, kModelParameterCount>;

// The photogrammetry engine: camera model, ground-to-image projection and camera-frame solvers.
// Its only state is `analysisReport`, the text of the last orientation. The operations of the
// camera model are pure functions of their arguments.
class CPhotogrammetry final {
 public:
  // `store` (for projecting by photo name) and `messages` are not owned and outlive the engine.
  // Either may be null for callers that use only the pure computations.
  CPhotogrammetry(const CData* store, MessagePort* messages);
  CPhotogrammetry(const CPhotogrammetry&) = delete;
  CPhotogrammetry& operator=(const CPhotogrammetry&) = delete;
  CPhotogrammetry(CPhotogrammetry&&) = delete;
  CPhotogrammetry& operator=(CPhotogrammetry&&) = delete;

  // Text of the last orientation report (UTF-8, lines end in "\r\n"); empty at construction.
  std::string analysisReport;

  // ---- Camera model ----

  // x residual (mm) of the observed image-plane point (x, y) (mm) of ground point (X, Y, Z) (m):
  // the collinearity image -f*U/W minus the distortion-corrected observation. Angles in radians.
  // Does not use p5 and p6. Non-finite inputs give non-finite results; nothing is checked.
  static double ResidualX(
      double x, double y, double X, double Y, double Z, const ModelParameters& model);
  // y residual (mm), as ResidualX with -f*V/W. Does not use p1 to p4.
  static double ResidualY(
      double x, double y, double X, double Y, double Z, const ModelParameters& model);

  // Converts between a pixel position (whole pixels from the top-left corner, y downwards) and
  // image-plane coordinates (mm from the image centre (cx0, cy0), y upwards).
  // @param toImagePlane  true: reads *imageX, *imageY and writes *x, *y; false: the reverse, the
  //                      pixel values truncated towards zero (-0.7 becomes 0)
  // @param cw, ch        sensor width and height (mm); cx0, cy0 image centre from the left and top
  //                      sensor edges (mm); imageWidth, imageHeight image size (pixels)
  static void ConvertImagePosition(bool toImagePlane,
                                   double* x,
                                   double* y,
                                   int* imageX,
                                   int* imageY,
                                   double cw,
                                   double ch,
                                   double cx0,
                                   double cy0,
                                   int imageWidth,
                                   int imageHeight);

  // ---- Ground-to-image projection ----

  // Finds the observed image-plane point (mm) whose corrected position is the collinearity image
  // of ground point (X, Y, Z), by solving both residuals for (x, y) from the image centre with the
  // damped least-squares iteration (no report). Always writes *x and *y; no failure is signalled.
  static void GroundToImage(
      double X, double Y, double Z, double* x, double* y, const ModelParameters& model);

  // Projects ground point (X, Y, Z) into the registered photo `name` and writes the pixel pair,
  // fractions discarded towards zero. Uses the store given at construction. A name that is not
  // registered (or no store) yields the "no pixel" pair (-999, -999).
  void GroundToPixel(
      const std::string& name, double X, double Y, double Z, int* imageX, int* imageY) const;

  // Rounds to three decimals, halves away from zero, through a 32-bit intermediate: defined for
  // |v| < 2147483.647.
  static double RoundToThousandth(double v);

  // ---- Camera-frame transforms and solvers (angles in degrees unless named ...Rad) ----

  // Replaces (X, Y, Z) by R(omega, phi, kappa) * ((X, Y, Z) - (X0, Y0, Z0)).
  static void RotateOffset(double* X,
                           double* Y,
                           double* Z,
                           double omega,
                           double phi,
                           double kappa,
                           double X0,
                           double Y0,
                           double Z0);

  // Camera-frame component of ground point (X, Y, Z) for a camera at (X0, Y0, Z0) turned by
  // (omegaRad, phiRad, kappaRad), minus `target`. U does not depend on omega.
  static double FrameResidualU(double target,
                               double X,
                               double Y,
                               double Z,
                               double X0,
                               double Y0,
                               double Z0,
                               double omegaRad,
                               double phiRad,
                               double kappaRad);
  static double FrameResidualV(double target,
                               double X,
                               double Y,
                               double Z,
                               double X0,
                               double Y0,
                               double Z0,
                               double omegaRad,
                               double phiRad,
                               double kappaRad);
  static double FrameResidualW(double target,
                               double X,
                               double Y,
                               double Z,
                               double X0,
                               double Y0,
                               double Z0,
                               double omegaRad,
                               double phiRad,
                               double kappaRad);

  // Warns "カメラ位置の背後に設定されました！..." through the message port when ground point
  // (X, Y, Z) is not in front of the camera (W >= 0 or not a number). Always returns 1; the
  // caller keeps the value it set.
  int CheckInFront(double X,
                   double Y,
                   double Z,
                   double omega,
                   double phi,
                   double kappa,
                   double X0,
                   double Y0,
                   double Z0) const;

  // Moves the camera (*X0, *Y0, *Z0) so that ground point (X, Y, Z) has camera-frame coordinates
  // (Ut, Vt, Wt), starting from the values passed in. No failure test.
  static void SolveCameraPosition(double Ut,
                                  double Vt,
                                  double Wt,
                                  double X,
                                  double Y,
                                  double Z,
                                  double omega,
                                  double phi,
                                  double kappa,
                                  double* X0,
                                  double* Y0,
                                  double* Z0);

  // Turns the camera (*omega, *phi, *kappa in degrees) so that ground point (X, Y, Z) has
  // camera-frame coordinates closest to (Ut, Vt, Wt). Returns 1 with the solution in degrees, or 0
  // when the solve runs away (lambda not a number or 0, or an angle beyond 1000 radians after a
  // rejected trial); on 0 the angles hold the start values in radians and the caller restores its
  // own copies.
  static int SolveCameraAngles(double Ut,
                               double Vt,
                               double Wt,
                               double X,
                               double Y,
                               double Z,
                               double* omega,
                               double* phi,
                               double* kappa,
                               double X0,
                               double Y0,
                               double Z0);

  // On entry (*X, *Y, *Z) is a camera-frame target; on return the ground point P with
  // R * (P - C) = target for the camera C = (X0, Y0, Z0) turned by (omega, phi, kappa). Left
  // unchanged when the solve runs away (as in SolveCameraAngles, with a 1000 m bound).
  static void PlaceInFrontOfCamera(double* X,
                                   double* Y,
                                   double* Z,
                                   double omega,
                                   double phi,
                                   double kappa,
                                   double X0,
                                   double Y0,
                                   double Z0);

 private:
  const CData* store_;
  MessagePort* messages_;
};

}  // namespace tavrix
