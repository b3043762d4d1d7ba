#pragma once

#include "engine/photogrammetry.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tavrix {

class ResidualFunction;
struct MeasurementRay;

// The a-posteriori precision of an adjustment, from the Jacobian of its residuals at the
// solution, every residual expressed in pixels: redundancy r = observations - unknowns,
// sigma0 = sqrt(v'v / r) (pixels) and the covariance sigma0^2 (J'J)^-1 of the unknowns. The
// inverse comes from a Cholesky factor of the column-scaled normal matrix; a pivot below
// kPrecisionPivotFloor makes the matrix numerically rank-deficient and then no sigma is given.

// Two calibrated interior terms whose correlation exceeds this cannot be told apart by the run.
inline constexpr double kCorrelationWarning = 0.95;
// Smallest Cholesky pivot of the unit-diagonal normal matrix taken as full rank.
inline constexpr double kPrecisionPivotFloor = 1e-10;
// Image measurement precision (pixels) of a point measurement without an orientation run of its
// photos that had redundancy.
inline constexpr double kDefaultPixelSigma = 0.5;

// What the precision of a run could be found.
enum class PrecisionStatus {
  kNone,          // no adjustment ran (no observations)
  kComputed,      // sigma0 and every sigma
  kNoRedundancy,  // r <= 0: no sigma0 and no sigma
  kSingular,      // the normal matrix is singular or numerically rank-deficient: sigma0 only
  kNotFinite,     // a residual or a derivative is not a number: nothing
};

// What an unknown is, for the page and the CSV rows.
enum class PrecisionKind {
  kCamera,    // X0, Y0, Z0 (m), omega, phi, kappa (degrees) of photo `name`
  kInterior,  // a calibrated interior term of photo `name` (mm, or the model's unit)
  kPoint,     // X, Y, Z (m) of pass point `name` (its number)
  kPartial,   // an open coordinate of a partly known control point `name`
};

// One unknown of the run: where it goes and how to show it.
struct PrecisionUnknown {
  PrecisionKind kind = PrecisionKind::kCamera;
  std::string name;       // photo name or point number
  std::string parameter;  // X0, Y0, Z0, omega, phi, kappa, f, x0, ..., p6, X, Y, Z
  double scale = 1.0;     // output unit per unknown unit (degrees per radian for angles)
  double offset = 0.0;    // added after scaling (the reduced frame's offset of a coordinate)
  bool angle = false;     // shown in degrees
};

// The solved value and standard deviation of one unknown, in output units.
struct PrecisionEntry {
  PrecisionUnknown unknown;
  double value = 0.0;
  double sigma = 0.0;  // not a number when the status is not kComputed
};

// Two interior terms of one photo correlated above kCorrelationWarning.
struct PrecisionCorrelation {
  std::size_t first = 0;  // entries
  std::size_t second = 0;
  double coefficient = 0.0;
};

// The precision of one orientation run.
struct OrientationPrecision {
  PrecisionStatus status = PrecisionStatus::kNone;
  int observations = 0;  // residuals (two per pick)
  int unknowns = 0;
  int redundancy = 0;
  double sigma0 = 0.0;  // pixels; not a number unless redundancy > 0
  std::vector<PrecisionEntry> entries;
  std::vector<PrecisionCorrelation> correlations;
};

// The steps of a run that solved its unknowns block by block, each block by the damped
// iteration with the other unknowns held at their current values: every step the iteration
// took, in order, as x_S -= (J_S'J_S + lambda^2 I)^-1 J_S' r with J and r in the units the
// solver saw (pixels divided by pixelsPerUnit). A block lists indices into the unknowns.
struct DampedStepSequence {
  struct Step {
    int block = 0;
    double lambda = 0.0;
  };
  std::vector<std::vector<int>> blocks;
  std::vector<Step> steps;
};

// The precision of an adjustment of N unknowns x (its solution) over the M residuals of F,
// residual k times pixelsPerUnit[k] in pixels. unknowns[j] describes x[j]. The Jacobian is formed
// by central differences (by the residuals that depend on an unknown when F lists them).
// Correlations are checked between the kInterior unknowns of one photo, on the inverse of the
// whole normal matrix: how well the observations separate them.
//
// With `sequence` the run did not solve all unknowns together but by those steps. Its result then
// moves with the errors e of the observations as those steps move it, to first order about the
// solution: x - x* = X J'e, where each step sets X_S -= (N_SS + lambda^2 I)^-1 (N_S X - E_S),
// N = J'J, starting from X = 0 (the start values do not depend on e). The covariance is
// sigma0^2 X J'WJ X' with W the weights of pixel errors of sigma0. Steps that have converged
// give sigma0^2 (J'J)^-1 again; a calibration that moved little along the directions the
// observations hardly fix scatters less, and its sigma say so. Meant for small N.
OrientationPrecision AdjustmentPrecision(ResidualFunction& F,
                                         int N,
                                         int M,
                                         const double* x,
                                         const double* pixelsPerUnit,
                                         const std::vector<PrecisionUnknown>& unknowns,
                                         const DampedStepSequence* sequence = nullptr);

// Labels of the camera parameters X0 ... kappa and of the fourteen interior terms, as the CSV
// names them, the interior ones in the order f, x0, y0, k1, k2, k3, kp1, kp2, p1 ... p6.
extern const char* const kCameraParameterNames[6];
extern const char* const kInteriorParameterNames[14];
// The model parameter index of each interior term of kInteriorParameterNames.
extern const int kInteriorModelIndex[14];

// ---- Point measurement ----

// The cofactor matrix (A'A)^-1 (m^2 per pixel^2, row-major 3 x 3) of the ground point (X, Y, Z)
// measured by k rays, A the Jacobian of the rays' pixel residuals by X, Y, Z with the cameras
// fixed. Each ray needs its pixel size (MeasurementRay::pixelWidth, pixelHeight). Returns false
// when there is none to give (fewer than two rays, a ray without pixel size, a derivative that
// is not a number or a rank-deficient A'A).
bool PointCofactor(
    int k, const MeasurementRay* rays, double X, double Y, double Z, std::array<double, 9>* Q);

// Standard deviation of the distance from Q to P (m) by first-order propagation from the
// covariances covP and covQ (m^2, row-major 3 x 3) of independent points.
double DistanceSigma(double XP,
                     double YP,
                     double ZP,
                     double XQ,
                     double YQ,
                     double ZQ,
                     const std::array<double, 9>& covP,
                     const std::array<double, 9>& covQ);

// Standard deviation of the plan area PlanArea(count, X, Y) (m^2) from the covariances cov[i] of
// independent points.
double AreaSigma(int count, const double* X, const double* Y, const std::array<double, 9>* cov);

}  // namespace tavrix
