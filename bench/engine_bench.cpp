// Costs of the camera model and of a single-photo-sized adjustment.
#include "engine/angles.h"
#include "engine/damped_least_squares.h"
#include "engine/photogrammetry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace tavrix {
namespace {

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
    for (int j = 0; j < 6; ++j) {
      m[j] = unknowns[j];
    }
    const int n = static_cast<int>(ground_.size());
    for (int i = 0; i < n; ++i) {
      residuals[i] = CPhotogrammetry::ResidualX(
          image_[i][0], image_[i][1], ground_[i][0], ground_[i][1], ground_[i][2], m);
    }
    for (int i = 0; i < n; ++i) {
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
    x[kModelX0] += 0.8;
    x[kModelZ0] -= 0.5;
    x[kModelOmega] += 0.05;
    x[kModelKappa] -= 0.03;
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
