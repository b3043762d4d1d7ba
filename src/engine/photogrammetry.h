#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tavrix {

class CData;
class MessagePort;
struct MeasurementRay;
struct OrientationContext;
struct OrientationPrecision;
struct OrientationResult;
struct PhotoEntry;
class PhotoProjection;
struct RelativeObservation;
struct RelativePair;
struct RelativeSettings;
struct SimultaneousObservationList;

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
  // The distortion-corrected x (mm) of the observed image-plane point (x, y) (mm), relative to
  // the principal point: the value ResidualX subtracts from the collinearity image. Uses x0, y0,
  // f, k1 to k3, kp1, kp2 and p1 to p4 of `model`.
  static double CorrectedX(double x, double y, const ModelParameters& model);
  // The distortion-corrected y (mm), as CorrectedX; uses p5 and p6 instead of p1 to p4.
  static double CorrectedY(double x, double y, const ModelParameters& model);

  // Converts between a pixel position (whole pixels from the top-left corner, y downwards) and
  // image-plane coordinates (mm from the image centre (cx0, cy0), y upwards).
  // @param toImagePlane  true: reads *imageX, *imageY and writes *x, *y; false: the reverse, the
  //                      pixel values truncated towards zero (-0.7 becomes 0); a position that
  //                      is not finite or lies beyond kMaxPixelCoordinate gives the "no pixel"
  //                      pair (kNoPixel, kNoPixel) (TruncateToPixelPair)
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

  // Image-plane coordinates (x, y) (mm) as a pixel position with its fractions kept: the
  // position ConvertImagePosition truncates to whole pixels. Same units and arguments as there.
  static void ImagePlaneToPixel(double x,
                                double y,
                                double cw,
                                double ch,
                                double cx0,
                                double cy0,
                                int imageWidth,
                                int imageHeight,
                                double* pixelX,
                                double* pixelY);

  // ---- Ground-to-image projection ----

  // Finds the observed image-plane point (mm) whose corrected position is the collinearity image
  // of ground point (X, Y, Z), by solving both residuals for (x, y) from the image centre with the
  // damped least-squares iteration (no report). Always writes *x and *y; no failure is signalled.
  static void GroundToImage(
      double X, double Y, double Z, double* x, double* y, const ModelParameters& model);

  // Projects ground point (X, Y, Z) into the registered photo `name` and writes the pixel pair,
  // fractions discarded towards zero. Uses the store given at construction. A name that is not
  // registered (or no store), a ground point with a coordinate that is not finite or not in
  // front of the camera, and a projection that is not finite or lies beyond kMaxPixelCoordinate
  // yield the "no pixel" pair (-999, -999). To project many points into one photo, take its
  // ProjectionOf once.
  void GroundToPixel(
      const std::string& name, double X, double Y, double Z, int* imageX, int* imageY) const;

  // The projection into the registered photo `name` made ready for many points
  // (engine/photo_projection.h); its pixel pairs are GroundToPixel's to the last bit. None when
  // the name is not registered or there is no store.
  std::optional<PhotoProjection> ProjectionOf(const std::string& name) const;

  // The projection behind GroundToPixel for a photo's values at hand (angles in radians): the
  // pixel position of ground point (X, Y, Z) with its fractions kept (GroundToImage, then
  // ImagePlaneToPixel). Returns false, leaving *pixelX and *pixelY alone, when the point has no
  // pixel: a coordinate that is not finite, or a collinearity image that is not finite or lies
  // beyond kMaxPixelCoordinate. For many points of one photo, use PhotoProjection::ToPixel.
  static bool ProjectToPixel(
      const PhotoEntry& photo, double X, double Y, double Z, double* pixelX, double* pixelY);

  // Rounds to three decimals, halves away from zero: (v * 1000 + 0.5, or - 0.5 below zero) with
  // the fraction discarded towards zero, divided by 1000. Right for every finite v (beyond
  // 2^52 / 1000 a double has no finer digits and v * 1000 is taken as it is); infinity and NaN
  // are returned as they are.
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
  // (Ut, Vt, Wt), starting from the values passed in, in the reduced frame around the ground
  // point. No failure test.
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
  // R * (P - C) = target for the camera C = (X0, Y0, Z0) turned by (omega, phi, kappa). Solved in
  // the reduced frame around the camera (engine/reduced_frame.h). Left unchanged when the solve
  // runs away (as in SolveCameraAngles, with a bound of 1000 m from the frame's origin).
  static void PlaceInFrontOfCamera(double* X,
                                   double* Y,
                                   double* Z,
                                   double omega,
                                   double phi,
                                   double kappa,
                                   double X0,
                                   double Y0,
                                   double Z0);

  // ---- Orientations (engine/orientation.h holds their types) ----
  // Each driver reads its photos from context.store, writes its report into analysisReport and
  // returns the result dialog's text with the values "登録" would store (RegisterOrientation);
  // it stores nothing itself and asks no question. Empty when it refused (with a message) or found
  // no photo. Preconditions, the result dialog and the wait cursor are the caller's.

  // Single-photo orientation of photo `name` from its plane-and-height points; with
  // `internalOrientation` also calibrates x0, y0, f and the distortion coefficients. Every step
  // works in the reduced frame around those points (engine/reduced_frame.h); the report and the
  // store get the true camera position.
  std::optional<OrientationResult> SinglePhotoOrientation(const std::string& name,
                                                          bool internalOrientation,
                                                          const OrientationContext& context);

  // Orients all registered photos together, photo `name` first. Refuses, with a message and
  // without changing anything, a photo with more than 50 observations and a run of more than
  // SimultaneousLimits::maxUnknowns unknowns.
  std::optional<OrientationResult> SimultaneousOrientation(const std::string& name,
                                                           const OrientationContext& context);

  // The adjustment behind SimultaneousOrientation: appends its solution block to analysisReport
  // and writes each photo's final X0, Y0, Z0, omega, phi, kappa (radians) into models[p]. It works
  // in the reduced frame around the coordinates the observations' kinds fix
  // (engine/reduced_frame.h); the report and models[p] get true coordinates.
  // @param P               photos, in analysis order
  // @param names           their names (report labels)
  // @param lists           their observations
  // @param models          their twenty values; the other fourteen are read only
  // @param sparseJacobian  form each Jacobian column from the residuals that depend on its
  //                        unknown only (false: full evaluations; the results are the same)
  // @param ground          when not null, receives the solved ground point (m) of every
  //                        observation, photos in order and each photo's list in order
  // @param pixelScales     when not null with `precision`: pixels per mm in x and y of every
  //                        photo (2 P values, imageWidth / cw and imageHeight / ch)
  // @param precision       when not null, receives the precision of the solved unknowns
  void SimultaneousAdjustment(int P,
                              const std::string* names,
                              const SimultaneousObservationList* lists,
                              ModelParameters* models,
                              bool sparseJacobian = true,
                              std::vector<std::array<double, 3>>* ground = nullptr,
                              const double* pixelScales = nullptr,
                              OrientationPrecision* precision = nullptr);

  // The stereo pair of the relative orientation: photo `name` on the left, the first other
  // registered photo on the right, their pass points paired by ascending number. Returns false,
  // with a message when the points are at fault, when there is no such pair; the settings are
  // asked for only after this.
  static bool PrepareRelativeOrientation(const std::string& name,
                                         const OrientationContext& context,
                                         RelativePair* pair);

  // Relative orientation of `pair` with the base distance and elevation of `settings`.
  OrientationResult RelativeOrientation(const RelativePair& pair, const RelativeSettings& settings);

  // The coplanarity adjustment of phi1, kappa1, omega2, phi2, kappa2 (radians, in/out) with
  // omega1 fixed, for M pairs left[j], right[j] of reduced image coordinates (mm); f1, f2 the
  // focal lengths (mm). Appends its report and the model coordinates of every pair, computed
  // from the left camera (X0L, Y0L, Z0L) and the base B (m), to analysisReport; when
  // `modelPoints` is not null it receives them too (M entries, m). A model point is the rays'
  // crossing in the X-Z projection, or the midpoint of their shortest segment where that
  // crossing lies farther than 0.1 % of the nearer camera's distance from it or is not finite.
  void RelativeAdjustment(double omega1,
                          double* phi1,
                          double* kappa1,
                          double* omega2,
                          double* phi2,
                          double* kappa2,
                          double X0L,
                          double Y0L,
                          double Z0L,
                          double B,
                          int M,
                          const RelativeObservation* left,
                          const RelativeObservation* right,
                          double f1,
                          double f2,
                          std::vector<std::array<double, 3>>* modelPoints = nullptr);

  // ---- Point measurement ----

  // Ground point (m) seen by k rays, by least squares over their collinearity residuals, without
  // report. The solve works in the frame around the cameras (engine/reduced_frame.h) and starts
  // at (1, 1, 1) of that frame; when it ends behind a camera, or away from the rays' own closest
  // point by more than a small fraction of the camera distance, it runs again from that closest
  // point. Always writes *X, *Y, *Z; with no ray they stay at (1, 1, 1).
  static void MeasurePoint(int k, const MeasurementRay* rays, double* X, double* Y, double* Z);

 private:
  const CData* store_;
  MessagePort* messages_;
};

}  // namespace tavrix
