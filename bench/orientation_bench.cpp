// Costs of the orientations: the simultaneous adjustment at the largest size the store admits,
// against the plain dense baseline (full evaluations, unblocked Householder pass) in the same run;
// single-photo Step_1 with 50 points; the camera calibration loop on a 10-point scene; the
// residual table and the precision of the largest simultaneous problem against its solve.
#include "engine/damped_least_squares.h"
#include "engine/orientation.h"
#include "engine/orientation_precision.h"
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "engine/simultaneous_residuals.h"
#include "store/data.h"
#include "support/recording_message_port.h"
#include "support/reference_least_squares.h"
#include "support/scene.h"
#include "support/store_fixtures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tavrix {
namespace {

using support::GroundPoint;
using support::ScenePhoto;

// The observations of five photos of 50 observations each: four plane-and-height points seen on
// every photo and 115 pass points, each seen on exactly two neighbouring photos (23 per pair, the
// pairs forming a ring). N = 5 * 6 + 115 * 3 = 375 unknowns, M = 2 * 250 = 500 residuals.
struct WorstCase {
  WorstCase() {
    std::vector<ScenePhoto> photos;
    for (int p = 0; p < 5; ++p) {
      photos.push_back(support::FacadePhoto(
          "photo" + std::to_string(p + 1) + ".jpg", -40.0 + 20.0 * p, 13.0 + p, 1.5 + p % 2));
    }
    support::PixelNoise noise(5, 1);
    const std::vector<GroundPoint> all =
        support::ObjectPoints(4 + 115, 1, ControlPointKind::PassPoint);
    for (int i = 0; i < 4; ++i) {
      GroundPoint control = all[i];
      control.kind = ControlPointKind::PlaneAndHeight;
      for (ScenePhoto& photo : photos) {
        support::AddPick(&photo, control, &noise);
      }
    }
    for (int i = 0; i < 115; ++i) {
      const int pair = i / 23;
      support::AddPick(&photos[pair], all[4 + i], &noise);
      support::AddPick(&photos[(pair + 1) % 5], all[4 + i], &noise);
    }
    for (const ScenePhoto& photo : photos) {
      support::Register(scene.store.get(), photo);
    }
    std::vector<WorkingPhoto> working;
    ReadPhotosInAnalysisOrder(*scene.store, "photo1.jpg", &working);
    for (const WorkingPhoto& photo : working) {
      names.push_back(photo.name);
      lists.emplace_back();
      BuildSimultaneousObservations(*scene.store, photo, &lists.back());
      models.push_back(ModelParametersOf(photo.values));
    }
  }

  support::StoreWithEngine scene;
  std::vector<std::string> names;
  std::vector<SimultaneousObservationList> lists;
  std::vector<ModelParameters> models;
};

const WorstCase& TheWorstCase() {
  static const WorstCase* worstCase = new WorstCase();
  return *worstCase;
}

// Milliseconds per solve of the baseline once it has run (its fastest repetition); 0 before.
double baselineMilliseconds = 0.0;

double MillisecondsSince(std::chrono::steady_clock::time_point start, benchmark::State& state) {
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  return elapsed.count() / static_cast<double>(state.iterations());
}

// The baseline: every Jacobian column from a full evaluation and the plain unblocked Householder
// pass of the test oracle, on the same residuals. Its report would be the same bytes.
void BM_SimultaneousWorstCaseBaseline(benchmark::State& state) {
  const WorstCase& problem = TheWorstCase();
  SimultaneousResiduals F(
      5, problem.names.data(), problem.lists.data(), problem.models.data(), false);
  DampedLeastSquaresSummary summary;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<double> x = F.StartValues();
    summary = support::ReferenceDampedLeastSquares(
        F.UnknownCount(), F.ResidualCount(), x.data(), F, DampedLeastSquaresOptions());
    benchmark::DoNotOptimize(x.data());
  }
  // The fastest repetition, so that the speedups are not flattered by a slow one.
  const double milliseconds = MillisecondsSince(start, state);
  if (baselineMilliseconds == 0.0 || milliseconds < baselineMilliseconds) {
    baselineMilliseconds = milliseconds;
  }
  state.counters["evaluations"] = summary.evaluations;
  state.counters["N"] = F.UnknownCount();
  state.counters["M"] = F.ResidualCount();
}
BENCHMARK(BM_SimultaneousWorstCaseBaseline)->Unit(benchmark::kMillisecond);

// The adjustment as the engine runs it. Argument 1: sparse Jacobian columns; 0: full evaluations
// through the same solver. "speedup" is the baseline's time over this one's.
void BM_SimultaneousWorstCase(benchmark::State& state) {
  const WorstCase& problem = TheWorstCase();
  const bool sparse = state.range(0) == 1;
  CPhotogrammetry engine(nullptr, nullptr);
  std::vector<ModelParameters> models;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    models = problem.models;
    engine.analysisReport.clear();
    engine.SimultaneousAdjustment(
        5, problem.names.data(), problem.lists.data(), models.data(), sparse);
    benchmark::DoNotOptimize(models.data());
  }
  if (baselineMilliseconds > 0.0) {
    state.counters["speedup"] = baselineMilliseconds / MillisecondsSince(start, state);
  }
  const std::string& report = engine.analysisReport;
  const std::size_t calls = report.find("関数コール数=");
  state.counters["evaluations"] =
      calls == std::string::npos ? -1 : std::atoi(report.c_str() + calls + 19);
}
BENCHMARK(BM_SimultaneousWorstCase)
    ->ArgName("sparse")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The residual table of the worst case against its solve: each iteration solves the problem
// as the engine does (sparse columns), then projects every observation through its solved
// camera (its PhotoProjection) and forms the RMS, the marks and the order. Both are timed in the
// same iteration, so a busy machine slows both alike; "percentOfSolve" is the residuals' share,
// "residualMicroseconds" their time per table.
void BM_ResidualsOfTheWorstCase(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const WorstCase& problem = TheWorstCase();
  CPhotogrammetry engine(nullptr, nullptr);
  std::vector<WorkingPhoto> start;
  ReadPhotosInAnalysisOrder(*problem.scene.store, "photo1.jpg", &start);
  std::chrono::duration<double, std::micro> solving{0.0};
  std::chrono::duration<double, std::micro> residualTime{0.0};
  ResidualTable table;
  for (auto _ : state) {
    const Clock::time_point begin = Clock::now();
    std::vector<ModelParameters> models = problem.models;
    std::vector<std::array<double, 3>> ground;
    engine.analysisReport.clear();
    engine.SimultaneousAdjustment(
        5, problem.names.data(), problem.lists.data(), models.data(), true, &ground);
    const Clock::time_point solved = Clock::now();
    std::vector<WorkingPhoto> photos = start;
    std::vector<ObservationResidual> residuals;
    residuals.reserve(ground.size());
    std::size_t i = 0;
    for (std::size_t p = 0; p < photos.size(); ++p) {
      CopyExteriorOrientation(models[p], &photos[p].values);
      const SimultaneousObservationList& list = problem.lists[p];
      const PhotoProjection projection(photos[p].values);
      for (int k = 0; k < list.count; ++k, ++i) {
        const SimultaneousObservation& o = list.entries[static_cast<std::size_t>(k)];
        residuals.push_back(MeasureObservation(photos[p].name,
                                               projection,
                                               o.number,
                                               o.kind,
                                               o.imageX,
                                               o.imageY,
                                               ground[i][0],
                                               ground[i][1],
                                               ground[i][2]));
      }
    }
    table = SummariseResiduals(std::move(residuals));
    benchmark::DoNotOptimize(table.rms);
    solving += solved - begin;
    residualTime += Clock::now() - solved;
  }
  state.counters["percentOfSolve"] = 100.0 * residualTime.count() / solving.count();
  state.counters["residualMicroseconds"] =
      residualTime.count() / static_cast<double>(state.iterations());
  state.counters["observations"] = static_cast<double>(table.observations.size());
  state.counters["rms"] = table.rms;
}
BENCHMARK(BM_ResidualsOfTheWorstCase)->Unit(benchmark::kMillisecond)->UseRealTime();

// The precision of the worst case against its solve: each iteration solves the problem as the
// engine does (sparse columns), then forms its precision (Jacobian in pixels at the solution,
// J'J, its Cholesky factor and the standard deviation of all 375 unknowns). "percentOfSolve" is
// the precision's share, "precisionMilliseconds" its time per run.
void BM_PrecisionOfTheWorstCase(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const WorstCase& problem = TheWorstCase();
  SimultaneousResiduals F(
      5, problem.names.data(), problem.lists.data(), problem.models.data(), true);
  const int N = F.UnknownCount();
  const int M = F.ResidualCount();
  // 3000 x 2250 pixels on a 7.066 x 5.3 mm sensor, as every scene photo.
  const std::vector<double> pixels(static_cast<std::size_t>(M), 3000.0 / 7.066);
  std::vector<PrecisionUnknown> unknowns(static_cast<std::size_t>(N));
  DampedLeastSquaresWorkspace workspace;
  std::chrono::duration<double, std::milli> solving{0.0};
  std::chrono::duration<double, std::milli> precisionTime{0.0};
  OrientationPrecision precision;
  for (auto _ : state) {
    const Clock::time_point begin = Clock::now();
    std::vector<double> x = F.StartValues();
    SolveDampedLeastSquares(N, M, x.data(), F, nullptr, {}, &workspace);
    const Clock::time_point solved = Clock::now();
    precision = AdjustmentPrecision(F, N, M, x.data(), pixels.data(), unknowns);
    benchmark::DoNotOptimize(precision.sigma0);
    solving += solved - begin;
    precisionTime += Clock::now() - solved;
  }
  state.counters["percentOfSolve"] = 100.0 * precisionTime.count() / solving.count();
  state.counters["precisionMilliseconds"] =
      precisionTime.count() / static_cast<double>(state.iterations());
  state.counters["N"] = N;
  state.counters["sigma0"] = precision.sigma0;
  state.counters["computed"] = precision.status == PrecisionStatus::kComputed ? 1 : 0;
}
BENCHMARK(BM_PrecisionOfTheWorstCase)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sparse solve with the Householder pass kept on one thread, for comparison.
void BM_SimultaneousWorstCaseOneThread(benchmark::State& state) {
  const WorstCase& problem = TheWorstCase();
  SimultaneousResiduals F(
      5, problem.names.data(), problem.lists.data(), problem.models.data(), true);
  DampedLeastSquaresOptions options;
  options.threads = 1;
  DampedLeastSquaresWorkspace workspace;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<double> x = F.StartValues();
    SolveDampedLeastSquares(
        F.UnknownCount(), F.ResidualCount(), x.data(), F, nullptr, options, &workspace);
    benchmark::DoNotOptimize(x.data());
  }
  if (baselineMilliseconds > 0.0) {
    state.counters["speedup"] = baselineMilliseconds / MillisecondsSince(start, state);
  }
}
BENCHMARK(BM_SimultaneousWorstCaseOneThread)->Unit(benchmark::kMillisecond);

// A single photo with `points` plane-and-height points seen exactly at whole pixels.
void RegisterExactPhoto(CData* store, const ScenePhoto& truth, int rows, int columns) {
  ScenePhoto photo = truth;
  int number = 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int imageX = 60 + c * 2880 / (columns - 1);
      const int imageY = 60 + r * 2130 / (rows - 1);
      GroundPoint point =
          support::BackProjected(photo.truth, imageX, imageY, 10.0 + (r * columns + c) * 7 % 10);
      point.number = number++;
      support::AddPickAt(&photo, point, imageX, imageY);
    }
  }
  support::Register(store, photo);
}

void BM_SinglePhotoStep1With50Points(benchmark::State& state) {
  support::StoreWithEngine scene;
  RegisterExactPhoto(scene.store.get(), support::FacadePhoto("a.jpg", 10.0, 15.0, 2.0), 5, 10);
  const OrientationContext context{scene.store.get(), &scene.messages, nullptr};
  for (auto _ : state) {
    scene.engine->SinglePhotoOrientation("a.jpg", false, context);
  }
}
BENCHMARK(BM_SinglePhotoStep1With50Points)->Unit(benchmark::kMicrosecond);

// The camera calibration loop on ten points: x0, y0, f and k1 to be found. Reports the passes.
void BM_CalibrationLoop10Points(benchmark::State& state) {
  support::StoreWithEngine scene;
  ScenePhoto photo = support::FacadePhoto("a.jpg", 10.0, 15.0, 2.0);
  photo.truth.x0 = 0.02;
  photo.truth.y0 = -0.015;
  photo.truth.cf = 6.55;
  photo.truth.k1 = 0.05;
  RegisterExactPhoto(scene.store.get(), photo, 2, 5);
  const OrientationContext context{scene.store.get(), &scene.messages, nullptr};
  for (auto _ : state) {
    scene.engine->SinglePhotoOrientation("a.jpg", true, context);
  }
  const std::string& report = scene.engine->analysisReport;
  const std::size_t passes = report.find("反復数：");
  state.counters["passes"] =
      passes == std::string::npos ? -1 : std::atoi(report.c_str() + passes + 12);
}
BENCHMARK(BM_CalibrationLoop10Points)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
