// The coordinate management dialog with a full table: 三角網結線 of 500 recorded points and one
// rotation step, each stored for five photos (every point projected on each) and refreshed
// (list text and current point), as the dialog runs them.
#include "support/management_bench_scene.h"

#include <benchmark/benchmark.h>

namespace tavrix {
namespace {

// 三角網結線: triangulation, connections, stored form, five stores and the refresh.
void BM_NetworkOf500PointsOnFivePhotos(benchmark::State& state) {
  bench::ManagementScene scene;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.dialog.OnNetworkClicked());
  }
}
BENCHMARK(BM_NetworkOf500PointsOnFivePhotos)->Unit(benchmark::kMillisecond);

// One 増 step of the rotation (the Right key): five stores and the refresh, without painting.
void BM_RotationStepWith500PointsOnFivePhotos(benchmark::State& state) {
  bench::ManagementScene scene;
  scene.dialog.OnModeClicked(CDialog_METRY3::kIdRotateBox);
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.dialog.OnKey(CDialog_METRY3::StepKey::kRight));
  }
}
BENCHMARK(BM_RotationStepWith500PointsOnFivePhotos)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
