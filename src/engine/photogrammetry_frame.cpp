// Camera-frame transforms and the three small solvers that move a camera, turn it, or place a
// point so that a ground point has given camera-frame coordinates.
#include "engine/angles.h"
#include "engine/damped_least_squares.h"
#include "engine/photogrammetry.h"
#include "engine/reduced_frame.h"
#include "engine/rotation.h"
#include "platform/message_port.h"

#include <cmath>

namespace tavrix {
namespace {

// Relates ground points to camera axes, both directly and by solving for the camera position, the
// camera angles or the point that gives wanted U, V, W. Each solver takes degrees, converts them
// to radians, shifts the ground coordinates into a local frame, and runs the same damped
// least-squares routine on three residuals in three unknowns. Positions are shifted back before
// they are handed out. The solvers share one workspace per thread, while the residual objects only
// point at arrays on the calling solver's stack. The check for a point behind the camera uses the
// direct transform and needs no solve.
constexpr int kFrameUnknowns = 3;
constexpr int kFrameResiduals = 3;

// Work storage shared by the frame solvers; sized on first use and reused afterwards.
DampedLeastSquaresWorkspace& FrameWorkspace() {
  // Being thread_local, the storage is not shared between threads. Within a thread it is, so an
  // Evaluate must not start another of these solves: it would work in storage that the outer solve
  // is still using.
  static thread_local DampedLeastSquaresWorkspace workspace;
  return workspace;
}

// U, V, W residuals (component minus target) of a fixed ground point, with either the camera
// position or the camera angles (radians) as the unknowns and the other held fixed.
class FrameResiduals final : public ResidualFunction {
 public:
  enum class Unknowns { kPosition, kAngles };

  // Only the pointers are stored, so the arrays must outlive the solve. The group being solved for
  // may be passed as null.
  FrameResiduals(Unknowns unknowns,
                 const double* target,
                 const double* ground,
                 const double* camera,
                 const double* anglesRad)
      : unknowns_(unknowns),
        target_(target),
        ground_(ground),
        camera_(camera),
        angles_(anglesRad) {}

  void Evaluate(const double* x, double* residuals) override {
    // The solver's trial vector takes the place of the unknown group, so the null pointer given
    // for that group is never dereferenced.
    const double* c = unknowns_ == Unknowns::kPosition ? x : camera_;
    const double* a = unknowns_ == Unknowns::kAngles ? x : angles_;
    const double* g = ground_;
    // Each component goes through its own function and repeats the full rotation, so one
    // evaluation costs three rotations.
    residuals[0] = CPhotogrammetry::FrameResidualU(
        target_[0], g[0], g[1], g[2], c[0], c[1], c[2], a[0], a[1], a[2]);
    residuals[1] = CPhotogrammetry::FrameResidualV(
        target_[1], g[0], g[1], g[2], c[0], c[1], c[2], a[0], a[1], a[2]);
    residuals[2] = CPhotogrammetry::FrameResidualW(
        target_[2], g[0], g[1], g[2], c[0], c[1], c[2], a[0], a[1], a[2]);
  }

 private:
  Unknowns unknowns_;
  const double* target_;
  const double* ground_;
  const double* camera_;  // unused when the position is unknown
  const double* angles_;  // unused when the angles are unknown
};

// Target minus component, with the ground point as unknowns and a fixed camera.
class PointInFrontResiduals final : public ResidualFunction {
 public:
  PointInFrontResiduals(const double* target, const double* camera, const double* anglesRad)
      : target_(target), camera_(camera), angles_(anglesRad) {}

  // The sign is opposite to that of FrameResiduals, which changes neither the sum of squares nor
  // its minimum. With the angles fixed the rotation is constant, so these residuals are linear in
  // the point.
  void Evaluate(const double* point, double* residuals) override {
    const CameraFrame frame = RotateIntoCameraFrame(point[0] - camera_[0],
                                                    point[1] - camera_[1],
                                                    point[2] - camera_[2],
                                                    angles_[0],
                                                    angles_[1],
                                                    angles_[2]);
    residuals[0] = target_[0] - frame.U;
    residuals[1] = target_[1] - frame.V;
    residuals[2] = target_[2] - frame.W;
  }

 private:
  const double* target_;
  const double* camera_;
  const double* angles_;
};

// The three unknowns are both the starting values and the result. As many residuals as unknowns
// means there is no redundancy: where an exact solution exists, the residuals can fall to zero.
// The caller must look at the returned outcome if a runaway matters to it.
DampedLeastSquaresSummary SolveFrame(double* unknowns, ResidualFunction& F, bool stopOnRunaway) {
  DampedLeastSquaresOptions options;
  options.stopOnRunaway = stopOnRunaway;
  return SolveDampedLeastSquares(
      kFrameUnknowns, kFrameResiduals, unknowns, F, nullptr, options, &FrameWorkspace());
}

}  // namespace

// Takes its angles in degrees and overwrites the ground point with its camera-axes components.
// Every component depends on all three inputs, so the whole rotation is finished before the first
// output is written.
void CPhotogrammetry::RotateOffset(double* X,
                                   double* Y,
                                   double* Z,
                                   double omega,
                                   double phi,
                                   double kappa,
                                   double X0,
                                   double Y0,
                                   double Z0) {
  const CameraFrame frame = RotateIntoCameraFrame(*X - X0,
                                                  *Y - Y0,
                                                  *Z - Z0,
                                                  DegreesToRadians(omega),
                                                  DegreesToRadians(phi),
                                                  DegreesToRadians(kappa));
  *X = frame.U;
  *Y = frame.V;
  *Z = frame.W;
}

// Unlike RotateOffset, this and its V and W counterparts take radians, because the solver varies
// the angles in that unit and calls them for every trial.
double CPhotogrammetry::FrameResidualU(double target,
                                       double X,
                                       double Y,
                                       double Z,
                                       double X0,
                                       double Y0,
                                       double Z0,
                                       double omegaRad,
                                       double phiRad,
                                       double kappaRad) {
  return RotateIntoCameraFrame(X - X0, Y - Y0, Z - Z0, omegaRad, phiRad, kappaRad).U - target;
}

double CPhotogrammetry::FrameResidualV(double target,
                                       double X,
                                       double Y,
                                       double Z,
                                       double X0,
                                       double Y0,
                                       double Z0,
                                       double omegaRad,
                                       double phiRad,
                                       double kappaRad) {
  return RotateIntoCameraFrame(X - X0, Y - Y0, Z - Z0, omegaRad, phiRad, kappaRad).V - target;
}

double CPhotogrammetry::FrameResidualW(double target,
                                       double X,
                                       double Y,
                                       double Z,
                                       double X0,
                                       double Y0,
                                       double Z0,
                                       double omegaRad,
                                       double phiRad,
                                       double kappaRad) {
  return RotateIntoCameraFrame(X - X0, Y - Y0, Z - Z0, omegaRad, phiRad, kappaRad).W - target;
}

// A point in front of the camera has a negative W; W = 0, level with the projection centre, also
// brings the warning. The return value is 1 either way, so the message is the only sign of a point
// behind the camera.
int CPhotogrammetry::CheckInFront(double X,
                                  double Y,
                                  double Z,
                                  double omega,
                                  double phi,
                                  double kappa,
                                  double X0,
                                  double Y0,
                                  double Z0) const {
  double U = X;
  double V = Y;
  double W = Z;
  RotateOffset(&U, &V, &W, omega, phi, kappa, X0, Y0, Z0);
  // Also warns when W is not a number: the comparison fails for NaN.
  if (!(W < 0.0) && messages_ != nullptr) {
    messages_->ShowMessage(
        "カメラ位置の背後に設定されました！\r\n（異常な表示となっている可能性があります）");
  }
  return 1;
}

// X0, Y0 and Z0 supply the starting position and receive the solved one. The angles stay fixed,
// which makes the residuals linear in the position.
void CPhotogrammetry::SolveCameraPosition(double Ut,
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
                                          double* Z0) {
  // Solved in the frame around the ground point, so that the tolerance is that of a site at the
  // origin.
  const ReducedFrame frame = FrameAround(X, Y, Z);
  // The target is not reduced because it is an offset in camera axes, not a ground position.
  // Ground point and camera must both be shifted by the same frame, since only their difference
  // enters: a shift of 100000 turns 100010 - 100000 into 10 - 0, still 10.
  const double target[3] = {Ut, Vt, Wt};
  double ground[3] = {X, Y, Z};
  frame.Reduce(&ground[0], &ground[1], &ground[2]);
  const double angles[3] = {
      DegreesToRadians(omega), DegreesToRadians(phi), DegreesToRadians(kappa)};
  double camera[3] = {*X0, *Y0, *Z0};
  frame.Reduce(&camera[0], &camera[1], &camera[2]);
  FrameResiduals F(FrameResiduals::Unknowns::kPosition, target, ground, nullptr, angles);
  SolveFrame(camera, F, false);
  // The solution is in local coordinates until this point and must go back through the same frame
  // that reduced it.
  frame.Restore(&camera[0], &camera[1], &camera[2]);
  *X0 = camera[0];
  *Y0 = camera[1];
  *Z0 = camera[2];
}

// Turns the camera about its fixed position; the angles come in as starting values in degrees, and
// a return of 1 means they hold the solution in degrees. Rotation keeps lengths, so the target can
// be met exactly only if it is as long as the distance from camera to point. A target of (0, 0,
// -10) for a point 12 m away leaves a misfit of at least 2 m.
int CPhotogrammetry::SolveCameraAngles(double Ut,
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
                                       double Z0) {
  // The offset of the ground point from the camera, taken in the frame around the ground point
  // like the other solvers.
  const ReducedFrame frame = FrameAround(X, Y, Z);
  const double target[3] = {Ut, Vt, Wt};
  double ground[3] = {X, Y, Z};
  frame.Reduce(&ground[0], &ground[1], &ground[2]);
  double camera[3] = {X0, Y0, Z0};
  frame.Reduce(&camera[0], &camera[1], &camera[2]);
  *omega = DegreesToRadians(*omega);
  *phi = DegreesToRadians(*phi);
  *kappa = DegreesToRadians(*kappa);
  double angles[3] = {*omega, *phi, *kappa};
  FrameResiduals F(FrameResiduals::Unknowns::kAngles, target, ground, camera, nullptr);
  if (SolveFrame(angles, F, true).outcome == DampedLeastSquaresOutcome::kRunaway) {
    return 0;
  }
  *omega = RadiansToDegrees(angles[0]);
  *phi = RadiansToDegrees(angles[1]);
  *kappa = RadiansToDegrees(angles[2]);
  return 1;
}

// Works as the reverse of RotateOffset: X, Y and Z come in as camera-axes components and leave as
// the ground point that has them. An input of (0, 0, -10) asks for the point 10 m straight ahead
// of the camera.
void CPhotogrammetry::PlaceInFrontOfCamera(double* X,
                                           double* Y,
                                           double* Z,
                                           double omega,
                                           double phi,
                                           double kappa,
                                           double X0,
                                           double Y0,
                                           double Z0) {
  // Solved in the frame around the camera: the tolerance and the runaway bound of 1000 m are then
  // those of a camera at the origin.
  const ReducedFrame frame = FrameAround(X0, Y0, Z0);
  // Copied before the solve because the same three variables later receive the ground point. It
  // stays unreduced, being an offset from the camera.
  const double target[3] = {*X, *Y, *Z};
  double camera[3] = {X0, Y0, Z0};
  frame.Reduce(&camera[0], &camera[1], &camera[2]);
  const double angles[3] = {
      DegreesToRadians(omega), DegreesToRadians(phi), DegreesToRadians(kappa)};
  // The start is the camera itself, where the offset is zero and the residuals equal the target.
  // Starting there also keeps the trial points near the local origin, from which the runaway bound
  // is meant to be measured.
  double point[3] = {camera[0], camera[1], camera[2]};
  PointInFrontResiduals F(target, camera, angles);
  // X, Y and Z are written only after this test, so on a runaway they still hold the camera-axes
  // values that were passed in.
  if (SolveFrame(point, F, true).outcome == DampedLeastSquaresOutcome::kRunaway) {
    return;
  }
  frame.Restore(&point[0], &point[1], &point[2]);
  *X = point[0];
  *Y = point[1];
  *Z = point[2];
}

}  // namespace tavrix
