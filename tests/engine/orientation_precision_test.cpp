#include "engine/orientation_precision.h"

#include "engine/damped_least_squares.h"
#include "engine/measurement.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "store/data.h"
#include "support/orientation_fixture.h"
#include "support/scene.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tavrix {
namespace {

using support::GroundPoint;
using support::ScenePhoto;

// Picks are the true pixel plus Gaussian noise of kNoise pixels, rounded to whole pixels: the
// image measurement precision is then sqrt(kNoise^2 + 1/12).
constexpr double kNoise = 2.0;
const double kPickSigma = std::sqrt(kNoise * kNoise + 1.0 / 12.0);

// Gaussian numbers from a fixed seed (Box-Muller over mt19937, the same on every platform).
class Gaussian {
 public:
  explicit Gaussian(unsigned seed) : engine_(seed) {}
  double Next() {
    const double u1 = (static_cast<double>(engine_()) + 1.0) / 4294967297.0;
    const double u2 = static_cast<double>(engine_()) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.141592653589793 * u2);
  }

 private:
  std::mt19937 engine_;
};

// The continuous pixel position at which `truth` (angles in degrees) sees the point.
bool TruePixel(const PhotoEntry& truth, double X, double Y, double Z, double* px, double* py) {
  PhotoEntry radians = truth;
  CData::ConvertAngles(
      true, &radians.X0, &radians.Y0, &radians.Z0, &radians.omega, &radians.phi, &radians.kappa);
  return CPhotogrammetry::ProjectToPixel(radians, X, Y, Z, px, py);
}

// Picks `point` on `photo` at its true pixel plus noise, rounded; a pass point's coordinates are
// stored open.
void NoisyPick(ScenePhoto* photo,
               const GroundPoint& point,
               Gaussian* noise,
               double amplitude = kNoise) {
  double px = 0.0;
  double py = 0.0;
  ASSERT_TRUE(TruePixel(photo->truth, point.X, point.Y, point.Z, &px, &py));
  GroundPoint stored = point;
  if (point.kind == ControlPointKind::PassPoint) {
    stored.X = stored.Y = stored.Z = kOpenCoordinate;
  }
  support::AddPickAt(photo,
                     stored,
                     static_cast<int>(std::lround(px + amplitude * noise->Next())),
                     static_cast<int>(std::lround(py + amplitude * noise->Next())));
}

// The spread of every unknown over the repetitions against the mean standard deviation the
// runs reported, and the mean sigma0.
class Agreement {
 public:
  void Add(const OrientationPrecision& precision) {
    ASSERT_EQ(precision.status, PrecisionStatus::kComputed);
    if (sums_.empty()) {
      sums_.resize(precision.entries.size());
      first_ = precision;
    }
    ASSERT_EQ(precision.entries.size(), sums_.size());
    for (std::size_t j = 0; j < sums_.size(); ++j) {
      const double value = precision.entries[j].value;
      sums_[j].value += value;
      sums_[j].square += value * value;
      sums_[j].sigma += precision.entries[j].sigma * precision.entries[j].sigma;
    }
    sigma0_ += precision.sigma0;
    ++runs_;
  }

  // Every unknown whose kind is among `kinds` has an empirical standard deviation within 20 %
  // of the reported one (the root mean square over the runs, as the sigma of a run may vary
  // from run to run); the mean sigma0 is the pick precision within 10 %.
  void Check(std::initializer_list<PrecisionKind> kinds) const {
    ASSERT_GT(runs_, 1);
    EXPECT_NEAR(sigma0_ / runs_ / kPickSigma, 1.0, 0.10);
    int checked = 0;
    for (std::size_t j = 0; j < sums_.size(); ++j) {
      const PrecisionUnknown& u = first_.entries[j].unknown;
      if (std::find(kinds.begin(), kinds.end(), u.kind) == kinds.end()) {
        continue;
      }
      const double mean = sums_[j].value / runs_;
      const double variance = (sums_[j].square - runs_ * mean * mean) / (runs_ - 1);
      const double empirical = std::sqrt(std::max(0.0, variance));
      const double reported = std::sqrt(sums_[j].sigma / runs_);
      EXPECT_NEAR(empirical / reported, 1.0, 0.20)
          << u.name << " " << u.parameter << ": spread " << empirical << ", sigma " << reported;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }

 private:
  struct Sums {
    double value = 0.0;
    double square = 0.0;
    double sigma = 0.0;  // of the squares
  };
  std::vector<Sums> sums_;
  OrientationPrecision first_;
  double sigma0_ = 0.0;
  int runs_ = 0;
};

// ---- The shared routine on a problem with a closed-form answer ----

// Straight line y = a + b t through points (t_i, y_i), residuals a + b t_i - y_i in units of
// `unit` pixels.
class LineResiduals final : public ResidualFunction {
 public:
  LineResiduals(std::vector<double> t, std::vector<double> y)
      : t_(std::move(t)), y_(std::move(y)) {}
  void Evaluate(const double* x, double* residuals) override {
    for (std::size_t i = 0; i < t_.size(); ++i) {
      residuals[i] = x[0] + x[1] * t_[i] - y_[i];
    }
  }

 private:
  std::vector<double> t_;
  std::vector<double> y_;
};

std::vector<PrecisionUnknown> LineUnknowns() {
  PrecisionUnknown a;
  a.kind = PrecisionKind::kInterior;
  a.name = "line";
  a.parameter = "a";
  PrecisionUnknown b = a;
  b.parameter = "b";
  return {a, b};
}

TEST(AdjustmentPrecision, StraightLineGivesTheTextbookCovariance) {
  const std::vector<double> t = {0.0, 1.0, 2.0, 3.0, 4.0};
  const std::vector<double> y = {1.1, 2.9, 5.2, 6.8, 9.1};
  // Least-squares solution of the line.
  const double n = 5.0;
  double st = 0.0, sy = 0.0, stt = 0.0, sty = 0.0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    st += t[i];
    sy += y[i];
    stt += t[i] * t[i];
    sty += t[i] * y[i];
  }
  const double det = n * stt - st * st;
  const double x[2] = {(stt * sy - st * sty) / det, (n * sty - st * sy) / det};
  double vtv = 0.0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double v = x[0] + x[1] * t[i] - y[i];
    vtv += v * v;
  }
  LineResiduals F(t, y);
  const double pixels[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
  const OrientationPrecision p = AdjustmentPrecision(F, 2, 5, x, pixels, LineUnknowns());
  ASSERT_EQ(p.status, PrecisionStatus::kComputed);
  EXPECT_EQ(p.redundancy, 3);
  const double s0 = std::sqrt(vtv / 3.0);
  EXPECT_NEAR(p.sigma0, s0, 1e-9);
  EXPECT_NEAR(p.entries[0].sigma, s0 * std::sqrt(stt / det), 1e-7);
  EXPECT_NEAR(p.entries[1].sigma, s0 * std::sqrt(n / det), 1e-7);
  // a and b correlate by -st / sqrt(n stt) = -0.85: below the warning.
  EXPECT_TRUE(p.correlations.empty());
}

TEST(AdjustmentPrecision, NoRedundancyAndRankDeficiencyGiveNoSigma) {
  const double pixels[3] = {1.0, 1.0, 1.0};
  const double x[2] = {0.0, 0.0};
  {
    LineResiduals F({0.0, 1.0}, {0.0, 1.0});
    const OrientationPrecision p = AdjustmentPrecision(F, 2, 2, x, pixels, LineUnknowns());
    EXPECT_EQ(p.status, PrecisionStatus::kNoRedundancy);
    EXPECT_EQ(p.redundancy, 0);
    EXPECT_TRUE(std::isnan(p.sigma0));
    EXPECT_TRUE(std::isnan(p.entries[0].sigma));
  }
  {
    // Every t the same: a and b cannot be told apart.
    LineResiduals F({2.0, 2.0, 2.0}, {1.0, 1.5, 0.5});
    const OrientationPrecision p = AdjustmentPrecision(F, 2, 3, x, pixels, LineUnknowns());
    EXPECT_EQ(p.status, PrecisionStatus::kSingular);
    EXPECT_TRUE(std::isfinite(p.sigma0));
    EXPECT_TRUE(std::isnan(p.entries[1].sigma));
  }
  {
    // Nearly the same: the correlation warning, not yet a singular matrix.
    LineResiduals F({10.0, 10.01, 10.02}, {1.0, 1.5, 0.5});
    const OrientationPrecision p = AdjustmentPrecision(F, 2, 3, x, pixels, LineUnknowns());
    EXPECT_EQ(p.status, PrecisionStatus::kComputed);
    ASSERT_EQ(p.correlations.size(), 1u);
    EXPECT_LT(p.correlations[0].coefficient, -0.95);
  }
}

// Residuals A x - b of a fixed 8 x 3 matrix, in units of half a pixel.
class PlaneResiduals final : public ResidualFunction {
 public:
  explicit PlaneResiduals(std::array<double, 8> b) : b_(b) {}
  static double A(std::size_t k, std::size_t j) {
    // Column 2 leans on column 0, so that the blocks couple.
    const double t = static_cast<double>(k);
    return std::cos((1.3 + 0.7 * static_cast<double>(j)) * t + 0.4) +
           (j == 2 ? 0.9 * std::cos(1.3 * t + 0.4) : 0.0);
  }
  void Evaluate(const double* x, double* residuals) override {
    for (std::size_t k = 0; k < 8; ++k) {
      residuals[k] = A(k, 0) * x[0] + A(k, 1) * x[1] + A(k, 2) * x[2] - b_[k];
    }
  }

 private:
  std::array<double, 8> b_;
};

// The damped steps of `sequence` on PlaneResiduals(b) from x = 0, as a solver takes them:
// x_S -= (J_S'J_S + lambda^2 I)^-1 J_S' r, by Cramer's rule on blocks of one or two unknowns.
std::array<double, 3> TakeSteps(const DampedStepSequence& sequence,
                                const std::array<double, 8>& b) {
  std::array<double, 3> x = {0.0, 0.0, 0.0};
  PlaneResiduals F(b);
  for (const DampedStepSequence::Step& step : sequence.steps) {
    const std::vector<int>& block = sequence.blocks[static_cast<std::size_t>(step.block)];
    double r[8];
    F.Evaluate(x.data(), r);
    double n[2][2] = {};
    double g[2] = {};
    for (std::size_t i = 0; i < block.size(); ++i) {
      for (std::size_t k = 0; k < 8; ++k) {
        g[i] += PlaneResiduals::A(k, static_cast<std::size_t>(block[i])) * r[k];
        for (std::size_t j = 0; j < block.size(); ++j) {
          n[i][j] += PlaneResiduals::A(k, static_cast<std::size_t>(block[i])) *
                     PlaneResiduals::A(k, static_cast<std::size_t>(block[j]));
        }
      }
      n[i][i] += step.lambda * step.lambda;
    }
    if (block.size() == 1) {
      x[static_cast<std::size_t>(block[0])] -= g[0] / n[0][0];
    } else {
      const double det = n[0][0] * n[1][1] - n[0][1] * n[1][0];
      x[static_cast<std::size_t>(block[0])] -= (n[1][1] * g[0] - n[0][1] * g[1]) / det;
      x[static_cast<std::size_t>(block[1])] -= (n[0][0] * g[1] - n[1][0] * g[0]) / det;
    }
  }
  return x;
}

TEST(AdjustmentPrecision, StepsTakenBlockByBlockPropagateTheErrors) {
  const std::array<double, 8> b = {0.3, -1.2, 0.8, 2.0, -0.4, 0.1, 1.5, -0.9};
  PrecisionUnknown u;
  u.kind = PrecisionKind::kInterior;
  u.name = "plane";
  const std::vector<PrecisionUnknown> unknowns(3, u);
  const double pixels[8] = {2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0};
  DampedStepSequence sequence;
  sequence.blocks = {{0, 1}, {2}};
  // A few damped passes: the result's sensitivity to b, by differences of the procedure itself
  // (exact, as it is linear in b), gives the covariance the routine must report.
  for (const double lambda : {0.8, 0.4, 0.2, 0.1, 0.05}) {
    sequence.steps.push_back({0, lambda});
    sequence.steps.push_back({1, lambda});
  }
  const std::array<double, 3> x = TakeSteps(sequence, b);
  double D[3][8];
  for (std::size_t k = 0; k < 8; ++k) {
    std::array<double, 8> moved = b;
    moved[k] += 1.0;
    const std::array<double, 3> y = TakeSteps(sequence, moved);
    for (std::size_t j = 0; j < 3; ++j) {
      D[j][k] = y[j] - x[j];
    }
  }
  PlaneResiduals F(b);
  const OrientationPrecision p =
      AdjustmentPrecision(F, 3, 8, x.data(), pixels, unknowns, &sequence);
  ASSERT_EQ(p.status, PrecisionStatus::kComputed);
  for (std::size_t j = 0; j < 3; ++j) {
    double s = 0.0;
    for (std::size_t k = 0; k < 8; ++k) {
      s += D[j][k] * D[j][k];
    }
    // b moves by one solver unit, two pixels: a pixel error of sigma0 moves it by sigma0 / 2.
    EXPECT_NEAR(p.entries[j].sigma, p.sigma0 / 2.0 * std::sqrt(s), 1e-6 * p.entries[j].sigma);
  }

  // Undamped passes until nothing moves: the joint solution's covariance.
  DampedStepSequence converged;
  converged.blocks = sequence.blocks;
  for (int pass = 0; pass < 400; ++pass) {
    converged.steps.push_back({0, 0.0});
    converged.steps.push_back({1, 0.0});
  }
  const std::array<double, 3> solution = TakeSteps(converged, b);
  const OrientationPrecision joint =
      AdjustmentPrecision(F, 3, 8, solution.data(), pixels, unknowns);
  const OrientationPrecision stepped =
      AdjustmentPrecision(F, 3, 8, solution.data(), pixels, unknowns, &converged);
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_NEAR(stepped.entries[j].sigma, joint.entries[j].sigma, 1e-6 * joint.entries[j].sigma);
  }
  EXPECT_LT(p.entries[2].sigma, joint.entries[2].sigma);
}

// ---- Monte Carlo on generated scenes ----

constexpr int kRepetitions = 150;
// The simultaneous orientation of three photos costs more per run.
constexpr int kSimultaneousRepetitions = 100;
// So do the thousands of passes of a calibration.
constexpr int kCalibrationRepetitions = 100;

TEST(OrientationPrecisionMonteCarlo, SinglePhotoWithoutCalibration) {
  const std::vector<GroundPoint> points =
      support::ObjectPoints(15, 1, ControlPointKind::PlaneAndHeight);
  Gaussian noise(11);
  Agreement agreement;
  for (int rep = 0; rep < kRepetitions; ++rep) {
    ScenePhoto photo = support::FacadePhoto("single.jpg", 10.0, 14.0, 1.5);
    for (const GroundPoint& point : points) {
      NoisyPick(&photo, point, &noise);
    }
    support::OrientationFixture f;
    ASSERT_TRUE(support::Register(&f.store(), photo));
    const auto result = f.engine().SinglePhotoOrientation(photo.name, false, f.Context());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->precision.redundancy, 2 * 15 - 6);
    agreement.Add(result->precision);
  }
  agreement.Check({PrecisionKind::kCamera});
}

TEST(OrientationPrecisionMonteCarlo, SinglePhotoWithCalibration) {
  // A deep field of 25 points close to a camera with radial distortion. The calibration loop
  // runs from one to thousands of passes and leaves the terms the points hardly separate
  // (principal point, decentring, the angles) near where Step_1 put them: the reported sigma
  // follow the steps it took, not the joint solution, whose sigma are several times larger.
  std::vector<GroundPoint> points = support::ObjectPoints(25, 1, ControlPointKind::PlaneAndHeight);
  for (GroundPoint& point : points) {
    point.Y *= 3.0;
  }
  Gaussian noise(12);
  std::vector<ScenePhoto> photos;
  for (int rep = 0; rep < kCalibrationRepetitions; ++rep) {
    ScenePhoto photo = support::FacadePhoto("calibrated.jpg", 10.0, 9.0, 1.5);
    photo.truth.k1 = photo.start.k1 = -0.02;
    for (const GroundPoint& point : points) {
      double px = 0.0;
      double py = 0.0;
      if (TruePixel(photo.truth, point.X, point.Y, point.Z, &px, &py) && px >= 0.0 && py >= 0.0 &&
          px < photo.truth.imageWidth && py < photo.truth.imageHeight) {
        NoisyPick(&photo, point, &noise);
      }
    }
    photos.push_back(photo);
  }
  // The runs are independent and each costs thousands of passes: a few threads share them.
  std::vector<std::optional<OrientationPrecision>> precisions(photos.size());
  std::atomic<std::size_t> next{0};
  auto work = [&]() {
    for (std::size_t rep = next++; rep < photos.size(); rep = next++) {
      support::OrientationFixture f;
      if (!support::Register(&f.store(), photos[rep])) {
        continue;
      }
      const auto result = f.engine().SinglePhotoOrientation(photos[rep].name, true, f.Context());
      if (result) {
        precisions[rep] = result->precision;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back(work);
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  Agreement agreement;
  for (const std::optional<OrientationPrecision>& precision : precisions) {
    ASSERT_TRUE(precision);
    EXPECT_EQ(precision->unknowns, 20);
    agreement.Add(*precision);
  }
  agreement.Check({PrecisionKind::kCamera, PrecisionKind::kInterior});
}

TEST(OrientationPrecisionMonteCarlo, SimultaneousOrientation) {
  std::vector<GroundPoint> points = support::ObjectPoints(5, 1, ControlPointKind::PlaneAndHeight);
  for (const GroundPoint& pass : support::ObjectPoints(15, 1, ControlPointKind::PassPoint)) {
    if (pass.number > 5) {
      points.push_back(pass);
    }
  }
  Gaussian noise(13);
  Agreement agreement;
  for (int rep = 0; rep < kSimultaneousRepetitions; ++rep) {
    std::vector<ScenePhoto> photos = {support::FacadePhoto("left.jpg", -25.0, 14.0, 1.5),
                                      support::FacadePhoto("middle.jpg", 0.0, 15.0, 2.5),
                                      support::FacadePhoto("right.jpg", 25.0, 14.0, 1.5)};
    support::OrientationFixture f;
    for (ScenePhoto& photo : photos) {
      for (const GroundPoint& point : points) {
        NoisyPick(&photo, point, &noise);
      }
      ASSERT_TRUE(support::Register(&f.store(), photo));
    }
    const auto result = f.engine().SimultaneousOrientation("left.jpg", f.Context());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->precision.unknowns, 3 * 6 + 10 * 3);
    agreement.Add(result->precision);
  }
  agreement.Check({PrecisionKind::kCamera, PrecisionKind::kPoint});
}

TEST(OrientationPrecisionMonteCarlo, RelativeOrientation) {
  const double B = 6.0;
  // The left camera level (omega -90, the elevation 0 of the settings), the right one B along X.
  ScenePhoto left;
  left.name = "left.jpg";
  left.truth = support::LookingAt(support::SceneCamera(), -3.0, -14.0, 2.0, 0.0, 0.0, 3.0, 0.4);
  left.truth.omega = -90.0;
  ScenePhoto right;
  right.name = "right.jpg";
  right.truth = support::LookingAt(support::SceneCamera(), 3.0, -14.0, 2.0, 0.0, 0.0, 3.0, -0.3);
  right.truth.omega = -91.0;
  left.start = left.truth;
  right.start = right.truth;
  const std::vector<GroundPoint> points = support::ObjectPoints(14, 1, ControlPointKind::PassPoint);
  Gaussian noise(14);
  Agreement agreement;
  for (int rep = 0; rep < kRepetitions; ++rep) {
    ScenePhoto l = left;
    ScenePhoto r = right;
    for (const GroundPoint& point : points) {
      NoisyPick(&l, point, &noise);
      NoisyPick(&r, point, &noise);
    }
    support::OrientationFixture f;
    ASSERT_TRUE(support::Register(&f.store(), l));
    ASSERT_TRUE(support::Register(&f.store(), r));
    const auto pair = std::make_unique<RelativePair>();
    ASSERT_TRUE(CPhotogrammetry::PrepareRelativeOrientation(l.name, f.Context(), pair.get()));
    const OrientationResult result =
        f.engine().RelativeOrientation(*pair, RelativeSettings{B, 0.0});
    EXPECT_EQ(result.precision.redundancy, 14 - 5);
    agreement.Add(result.precision);
  }
  agreement.Check({PrecisionKind::kCamera, PrecisionKind::kPoint});
}

TEST(OrientationPrecision, FlatControlFieldCalibrationWarnsOfCorrelatedTerms) {
  // Fourteen control points on the plane Y = 0 of the facade, picked to the nearest pixel.
  std::vector<GroundPoint> points = support::ObjectPoints(14, 1, ControlPointKind::PlaneAndHeight);
  for (GroundPoint& point : points) {
    point.Y = 0.0;
  }
  ScenePhoto photo = support::FacadePhoto("flat.jpg", 5.0, 12.0, 1.5);
  photo.start = photo.truth;
  Gaussian noise(15);
  for (const GroundPoint& point : points) {
    NoisyPick(&photo, point, &noise, 0.0);
  }
  support::OrientationFixture f;
  ASSERT_TRUE(support::Register(&f.store(), photo));
  const auto result = f.engine().SinglePhotoOrientation(photo.name, true, f.Context());
  ASSERT_TRUE(result);
  const OrientationPrecision& p = result->precision;
  ASSERT_EQ(p.status, PrecisionStatus::kComputed);
  ASSERT_FALSE(p.correlations.empty());
  for (const PrecisionCorrelation& c : p.correlations) {
    EXPECT_EQ(p.entries[c.first].unknown.kind, PrecisionKind::kInterior);
    EXPECT_EQ(p.entries[c.second].unknown.kind, PrecisionKind::kInterior);
    EXPECT_GT(std::fabs(c.coefficient), kCorrelationWarning);
  }
}

// ---- Point measurement ----

// Rays of `cameras` (angles in degrees) on the point (X, Y, Z) with noisy picks.
std::vector<MeasurementRay> NoisyRays(
    const std::vector<PhotoEntry>& cameras, double X, double Y, double Z, Gaussian* noise) {
  std::vector<MeasurementRay> rays;
  for (const PhotoEntry& camera : cameras) {
    double px = 0.0;
    double py = 0.0;
    EXPECT_TRUE(TruePixel(camera, X, Y, Z, &px, &py));
    int imageX = static_cast<int>(std::lround(px + kNoise * noise->Next()));
    int imageY = static_cast<int>(std::lround(py + kNoise * noise->Next()));
    MeasurementRay ray;
    CPhotogrammetry::ConvertImagePosition(true,
                                          &ray.x,
                                          &ray.y,
                                          &imageX,
                                          &imageY,
                                          camera.cw,
                                          camera.ch,
                                          camera.cx0,
                                          camera.cy0,
                                          camera.imageWidth,
                                          camera.imageHeight);
    ray.model = support::ModelOf(camera);
    ray.pixelWidth = camera.cw / camera.imageWidth;
    ray.pixelHeight = camera.ch / camera.imageHeight;
    rays.push_back(ray);
  }
  return rays;
}

struct Spread {
  double sum = 0.0;
  double square = 0.0;
  double sigma = 0.0;
  int n = 0;
  void Add(double value, double reported) {
    sum += value;
    square += value * value;
    sigma += reported;
    ++n;
  }
  double Ratio() const {
    const double mean = sum / n;
    return std::sqrt((square - n * mean * mean) / (n - 1)) / (sigma / n);
  }
};

TEST(MeasurementPrecisionMonteCarlo, PointsDistanceAndAreaOnTwoAndThreeRays) {
  const PhotoEntry left =
      support::LookingAt(support::SceneCamera(), -6.0, -13.0, 1.5, 0.0, 0.0, 3.0, 0.5);
  const PhotoEntry middle =
      support::LookingAt(support::SceneCamera(), 0.0, -15.0, 3.0, 0.0, 0.0, 3.0, 0.0);
  const PhotoEntry right =
      support::LookingAt(support::SceneCamera(), 6.0, -13.0, 1.5, 0.0, 0.0, 3.0, -0.5);
  const std::array<double, 3> corners[4] = {
      {-2.0, -1.0, 1.0}, {2.5, -0.5, 1.5}, {2.0, 1.5, 4.0}, {-2.5, 1.0, 3.5}};
  const struct {
    const char* name;
    std::vector<PhotoEntry> cameras;
  } cases[] = {{"two rays", {left, right}}, {"three rays", {left, middle, right}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Gaussian noise(21);
    std::array<Spread, 12> points;
    Spread distance;
    Spread area;
    for (int rep = 0; rep < 400; ++rep) {
      double X[4];
      double Y[4];
      double Z[4];
      std::array<std::array<double, 9>, 4> cov;
      for (int k = 0; k < 4; ++k) {
        const std::vector<MeasurementRay> rays =
            NoisyRays(c.cameras, corners[k][0], corners[k][1], corners[k][2], &noise);
        const int count = static_cast<int>(rays.size());
        CPhotogrammetry::MeasurePoint(count, rays.data(), &X[k], &Y[k], &Z[k]);
        std::array<double, 9> Q;
        ASSERT_TRUE(PointCofactor(count, rays.data(), X[k], Y[k], Z[k], &Q));
        for (std::size_t e = 0; e < 9; ++e) {
          cov[k][e] = kPickSigma * kPickSigma * Q[e];
        }
        points[3 * k].Add(X[k], std::sqrt(cov[k][0]));
        points[3 * k + 1].Add(Y[k], std::sqrt(cov[k][4]));
        points[3 * k + 2].Add(Z[k], std::sqrt(cov[k][8]));
      }
      distance.Add(MeasureDistance(X[1], Y[1], Z[1], X[0], Y[0], Z[0]).L,
                   DistanceSigma(X[1], Y[1], Z[1], X[0], Y[0], Z[0], cov[1], cov[0]));
      area.Add(PlanArea(4, X, Y), AreaSigma(4, X, Y, cov.data()));
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
      EXPECT_NEAR(points[k].Ratio(), 1.0, 0.20) << "point " << k / 3 + 1 << " axis " << k % 3;
    }
    EXPECT_NEAR(distance.Ratio(), 1.0, 0.20);
    EXPECT_NEAR(area.Ratio(), 1.0, 0.20);
  }
}

TEST(MeasurementPrecision, DistanceAndAreaPropagationOnKnownCovariances) {
  // Unit covariance in metres squared scaled by 1e-6 (1 mm in every direction).
  std::array<double, 9> cov{};
  cov[0] = cov[4] = cov[8] = 1e-6;
  // Along X: the distance takes the X variance of both ends.
  EXPECT_NEAR(DistanceSigma(3.0, 0.0, 0.0, 0.0, 0.0, 0.0, cov, cov), std::sqrt(2e-6), 1e-12);
  EXPECT_TRUE(std::isnan(DistanceSigma(1.0, 1.0, 1.0, 1.0, 1.0, 1.0, cov, cov)));
  // Unit square: each corner moves the area by half of its two neighbours' span.
  const double X[4] = {0.0, 1.0, 1.0, 0.0};
  const double Y[4] = {0.0, 0.0, 1.0, 1.0};
  const std::array<double, 9> covs[4] = {cov, cov, cov, cov};
  // Per corner: gX^2 + gY^2 = 0.25 + 0.25 = 0.5; four corners 2e-6.
  EXPECT_NEAR(AreaSigma(4, X, Y, covs), std::sqrt(2e-6), 1e-12);
  EXPECT_EQ(AreaSigma(2, X, Y, covs), 0.0);
}

}  // namespace
}  // namespace tavrix
