// Costs of the camera model and of a single-photo-sized adjustment.
#include "engine/angles.h"
#include "engine/damped_least_squares.h"
#include "engine/photogrammetry.h"
#include "support/reference_least_squares.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrix {
namespace {

// Times the camera model's projection and residual functions, and damped least-squares solves of a
// small and a large adjustment. Each residual class makes its own observations in its constructor
// by projecting known points through known cameras, so no input files are needed. The solvers then
// call back into the class, which rebuilds the camera parameters from the current unknowns for
// every evaluation. Each solve starts from the known values shifted by fixed offsets, set up
// afresh in every iteration so that no solve begins at an earlier result.
ModelParameters TiltedCamera() {
  ModelParameters m{};
  m[kModelX0] = 1.5;
  m[kModelY0] = -12.0;
  m[kModelZ0] = 4.0;
  m[kModelOmega] = DegreesToRadians(75.0);
  m[kModelPhi] = DegreesToRadians(4.0);
  m[kModelKappa] = DegreesToRadians(-2.0);
  m[kModelFocal] = 6.5;
  m[kModelK1] = 0.01;
  return m;
}

// One iteration covers both residuals of one image point, so the reported time is for the pair.
// DoNotOptimize keeps the compiler from dropping the unused results.
void BM_ResidualPair(benchmark::State& state) {
  const ModelParameters m = TiltedCamera();
  double x = 0.31;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CPhotogrammetry::ResidualX(x, -0.42, 2.0, 1.0, 3.0, m));
    benchmark::DoNotOptimize(CPhotogrammetry::ResidualY(x, -0.42, 2.0, 1.0, 3.0, m));
  }
}
BENCHMARK(BM_ResidualPair);

// Exterior orientation from 50 control points: N = 6 unknowns (X0, Y0, Z0, omega, phi, kappa),
// M = 100 residuals, all x residuals then all y residuals.
class ExteriorOrientationResiduals final : public ResidualFunction {
 public:
  ExteriorOrientationResiduals(const ModelParameters& model, int points) : model_(model) {
    for (int i = 0; i < points; ++i) {
      // 37 and 13 share no factor with 50, so 50 points get 50 different X and 50 different Z
      // values in scattered order. For i = 1, X = -4 + 8 * 37 / 50 = 1.92 and Z = 0.5 + 5 * 13 /
      // 50 = 1.8.
      const double X = -4.0 + 8.0 * ((i * 37) % 50) / 50.0;
      const double Z = 0.5 + 5.0 * ((i * 13) % 50) / 50.0;
      const double Y = 0.3 * std::sin(i);
      double x = 0.0, y = 0.0;
      CPhotogrammetry::GroundToImage(X, Y, Z, &x, &y, model);
      ground_.push_back({X, Y, Z});
      image_.push_back({x, y});
    }
  }

  void Evaluate(const double* unknowns, double* residuals) override {
    ModelParameters m = model_;
    // The unknowns take the first six model slots in the same order; focal length and distortion
    // keep the values from model_.
    for (int j = 0; j < 6; ++j) {
      m[j] = unknowns[j];
    }
    const int n = static_cast<int>(ground_.size());
    for (int i = 0; i < n; ++i) {
      residuals[i] = CPhotogrammetry::ResidualX(
          image_[i][0], image_[i][1], ground_[i][0], ground_[i][1], ground_[i][2], m);
    }
    for (int i = 0; i < n; ++i) {
      // With 50 points, point 3 has its x residual in slot 3 and its y residual in slot 53, so the
      // array must hold twice the point count.
      residuals[n + i] = CPhotogrammetry::ResidualY(
          image_[i][0], image_[i][1], ground_[i][0], ground_[i][1], ground_[i][2], m);
    }
  }

 private:
  ModelParameters model_;
  std::vector<std::array<double, 3>> ground_;
  std::vector<std::array<double, 2>> image_;
};

void BM_ExteriorOrientationSolve50Points(benchmark::State& state) {
  const ModelParameters truth = TiltedCamera();
  ExteriorOrientationResiduals F(truth, 50);
  DampedLeastSquaresWorkspace workspace;
  int evaluations = 0;
  for (auto _ : state) {
    double x[6];
    for (int j = 0; j < 6; ++j) {
      x[j] = truth[j];
    }
    // The kModel constants can index x directly because the unknowns follow the model's slot
    // order.
    x[kModelX0] += 0.8;
    x[kModelZ0] -= 0.5;
    x[kModelOmega] += 0.05;
    x[kModelKappa] -= 0.03;
    // The sizes 6 and 100 must match what Evaluate reads and writes: 100 is two residuals for each
    // of the 50 points.
    const DampedLeastSquaresSummary summary =
        SolveDampedLeastSquares(6, 100, x, F, nullptr, DampedLeastSquaresOptions(), &workspace);
    evaluations = summary.evaluations;
    benchmark::DoNotOptimize(x);
  }
  state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_ExteriorOrientationSolve50Points)->Unit(benchmark::kMicrosecond);

void BM_GroundToImage(benchmark::State& state) {
  const ModelParameters m = TiltedCamera();
  double x = 0.0, y = 0.0;
  for (auto _ : state) {
    CPhotogrammetry::GroundToImage(2.0, 1.0, 3.0, &x, &y, m);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_GroundToImage);

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

// The largest simultaneous adjustment the store admits: 5 level cameras in a strip 15 m above the
// ground, 4 control points seen on every photo and 115 pass points seen on two neighbouring
// photos (N = 30 + 345 = 375 unknowns, 250 observations, M = 500 residuals, x and y adjacent).
class BundleShapedResiduals final : public ResidualFunction {
 public:
  static constexpr int kN = 375;
  static constexpr int kM = 500;
  static constexpr int kObservations = 250;
  static constexpr int kControl = 4;

  explicit BundleShapedResiduals(bool sparse) : sparse_(sparse), dependents_(kN) {
    truth_.resize(kN);
    // The unknown vector holds six values per photo in slots 0 to 29, then three per pass point
    // from slot 30. Photo 2 starts at slot 12, pass point 1 at slot 33.
    for (int p = 0; p < 5; ++p) {
      truth_[6 * p + 0] = -4.0 + 2.0 * p;
      truth_[6 * p + 1] = 0.3 * p;
      truth_[6 * p + 2] = 15.0;
      truth_[6 * p + 3] = 0.01 * p;
      truth_[6 * p + 4] = -0.01 * p;
      truth_[6 * p + 5] = 0.02 * p;
    }
    for (int q = 0; q < 115; ++q) {
      truth_[30 + 3 * q + 0] = -6.0 + 12.0 * ((q * 37) % 115) / 115.0;
      truth_[30 + 3 * q + 1] = -4.0 + 8.0 * ((q * 53) % 115) / 115.0;
      truth_[30 + 3 * q + 2] = 2.0 * ((q * 17) % 115) / 115.0;
    }
    for (int c = 0; c < kControl; ++c) {
      control_[c][0] = c % 2 == 0 ? -3.0 : 3.0;
      control_[c][1] = c < 2 ? -2.0 : 2.0;
      control_[c][2] = 0.5 * c;
    }
    for (int o = 0; o < kObservations; ++o) {
      // The first 230 observations come in pairs, one pair per pass point, and the photos wrap
      // round: o = 9 is point 4 on photo (4 + 1) % 5 = 0. The last 20 run through the five photos
      // for each control point.
      photo_[o] = o < 230 ? ((o / 2) + (o % 2)) % 5 : (o - 230) % 5;
      // Control points are stored as negative codes: o = 237 gives -1 - 7 / 5 = -2, control point
      // 1, seen on photo 2.
      point_[o] = o < 230 ? o / 2 : -1 - (o - 230) / 5;
      for (int k : {2 * o, 2 * o + 1}) {
        for (int j = 0; j < 6; ++j) {
          dependents_[6 * photo_[o] + j].push_back(k);
        }
        // Control coordinates are fixed, so such an observation depends on its photo's six
        // unknowns alone.
        if (point_[o] >= 0) {
          for (int j = 0; j < 3; ++j) {
            dependents_[30 + 3 * point_[o] + j].push_back(k);
          }
        }
      }
      // Model and Point read photo_[o], point_[o] and control_, so these must be filled first.
      const ModelParameters m = Model(o, truth_.data());
      const double* P = Point(o, truth_.data());
      CPhotogrammetry::GroundToImage(P[0], P[1], P[2], &observed_[o][0], &observed_[o][1], m);
    }
    // EvaluateDependents needs ascending rows, with 2 * o directly followed by 2 * o + 1.
    for (std::vector<int>& rows : dependents_) {
      std::sort(rows.begin(), rows.end());
    }
  }

  void Evaluate(const double* x, double* r) override {
    for (int o = 0; o < kObservations; ++o) {
      EvaluateObservation(o, x, r);
    }
  }
  // The returned pointer refers to a member and is valid only as long as this object.
  const std::vector<int>* Dependents(int j) const override {
    return sparse_ ? &dependents_[j] : nullptr;
  }
  void EvaluateDependents(int j, const double* x, double* r) override {
    const std::vector<int>& rows = dependents_[j];
    // Steps by two because each observation owns two adjacent rows. A photo unknown has 100 rows
    // and a pass point unknown has 4; the other entries of r are left untouched.
    for (size_t i = 0; i < rows.size(); i += 2) {
      EvaluateObservation(rows[i] / 2, x, r);
    }
  }

  std::vector<double> Start() const {
    std::vector<double> x = truth_;
    for (int j = 0; j < kN; ++j) {
      // Angles move by 0.01 and lengths by 0.05. The j < 30 test matters: slot 33 also has j % 6
      // == 3 but is a ground coordinate.
      x[j] += (j < 30 && j % 6 >= 3) ? 0.01 : 0.05;
    }
    return x;
  }

 private:
  ModelParameters Model(int o, const double* x) const {
    ModelParameters m{};
    for (int j = 0; j < 6; ++j) {
      m[j] = x[6 * photo_[o] + j];
    }
    // The focal length is no unknown here; making the observations and evaluating them both pass
    // through this function, so they share the same value.
    m[kModelFocal] = 6.5;
    return m;
  }
  const double* Point(int o, const double* x) const {
    // Undoes the code in point_: -2 gives control_[1]. A pass point's address lies inside x, so it
    // follows the solver's current values.
    return point_[o] >= 0 ? x + 30 + 3 * point_[o] : control_[-1 - point_[o]];
  }
  void EvaluateObservation(int o, const double* x, double* r) const {
    const ModelParameters m = Model(o, x);
    const double* P = Point(o, x);
    r[2 * o] = CPhotogrammetry::ResidualX(observed_[o][0], observed_[o][1], P[0], P[1], P[2], m);
    r[2 * o + 1] =
        CPhotogrammetry::ResidualY(observed_[o][0], observed_[o][1], P[0], P[1], P[2], m);
  }

  bool sparse_;
  std::vector<std::vector<int>> dependents_;
  std::vector<double> truth_;
  double control_[kControl][3];
  int photo_[kObservations];
  int point_[kObservations];
  double observed_[kObservations][2];
};

void BM_BundleShapedSolveSparse(benchmark::State& state) {
  BundleShapedResiduals F(true);
  DampedLeastSquaresWorkspace workspace;
  DampedLeastSquaresSummary summary;
  for (auto _ : state) {
    std::vector<double> x = F.Start();
    summary = SolveDampedLeastSquares(BundleShapedResiduals::kN,
                                      BundleShapedResiduals::kM,
                                      x.data(),
                                      F,
                                      nullptr,
                                      DampedLeastSquaresOptions(),
                                      &workspace);
  }
  state.counters["iterations"] = summary.iterations;
  state.counters["evaluations"] = summary.evaluations;
}
BENCHMARK(BM_BundleShapedSolveSparse)->Unit(benchmark::kMillisecond);

void BM_BundleShapedSolvePlainTranscript(benchmark::State& state) {
  BundleShapedResiduals F(false);
  DampedLeastSquaresSummary summary;
  for (auto _ : state) {
    std::vector<double> x = F.Start();
    summary = support::ReferenceDampedLeastSquares(BundleShapedResiduals::kN,
                                                   BundleShapedResiduals::kM,
                                                   x.data(),
                                                   F,
                                                   DampedLeastSquaresOptions());
  }
  state.counters["iterations"] = summary.iterations;
  state.counters["evaluations"] = summary.evaluations;
}
// A single iteration is fixed, so the reported time is that of one solve, not an average.
BENCHMARK(BM_BundleShapedSolvePlainTranscript)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavrix
