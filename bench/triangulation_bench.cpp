// Cost of the two Delaunay triangulations on layouts from real surveys, 500 points each (the
// store's limit): 三角網結線 on a rotated grid and on a random cloud, and the three-dimensional
// triangulation of the DXF export on a sphere and on a random cloud. Each run reports the size
// of its result so that a wrong triangulation shows beside its time.
#include "files/delaunay.h"
#include "store/records.h"
#include "tools/triangulated_network.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tavrix {
namespace {

// A 23 x 22 grid (506 points, the first 500 kept) of 1 m spacing turned by 0.3 rad, at a site
// offset.
std::vector<RecordedPoint> RotatedGrid() {
  std::vector<RecordedPoint> points;
  const double c = std::cos(0.3);
  const double s = std::sin(0.3);
  for (int i = 0; i < 23 && points.size() < 500; ++i) {
    for (int j = 0; j < 22 && points.size() < 500; ++j) {
      RecordedPoint p;
      p.X = 40000.0 + c * i - s * j;
      p.Y = 60000.0 + s * i + c * j;
      points.push_back(p);
    }
  }
  return points;
}

std::vector<RecordedPoint> RandomPlanCloud() {
  std::mt19937 rng(8101u);
  const auto draw = [&rng] { return 50.0 * (static_cast<double>(rng()) / 4294967296.0); };
  std::vector<RecordedPoint> points(500);
  for (RecordedPoint& p : points) {
    p.X = draw();
    p.Y = draw();
    p.Z = draw() / 10.0;
  }
  return points;
}

void RunNetwork(benchmark::State& state, const std::vector<RecordedPoint>& layout) {
  std::vector<RecordedPoint> points = layout;
  int entries = 0;
  for (auto _ : state) {
    ConnectTriangulatedNetwork(static_cast<int>(points.size()), points.data());
    entries = 0;
    for (const RecordedPoint& p : points) {
      entries += p.linkCount;
    }
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["entries"] = entries;
}

void BM_NetworkRotatedGrid(benchmark::State& state) { RunNetwork(state, RotatedGrid()); }
BENCHMARK(BM_NetworkRotatedGrid)->Unit(benchmark::kMillisecond);

void BM_NetworkRandomCloud(benchmark::State& state) { RunNetwork(state, RandomPlanCloud()); }
BENCHMARK(BM_NetworkRandomCloud)->Unit(benchmark::kMillisecond);

// 500 points spread evenly over a sphere of 10 m radius (a spiral of equal areas), as on a dome
// or a tank.
std::vector<DelaunayPoint> Sphere() {
  std::vector<DelaunayPoint> points;
  const int count = 500;
  const double golden = 3.141592653589 * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < count; ++i) {
    const double z = 1.0 - (2.0 * i + 1.0) / count;
    const double r = std::sqrt(1.0 - z * z);
    const double angle = golden * i;
    points.push_back({10.0 * r * std::cos(angle), 10.0 * r * std::sin(angle), 10.0 * z});
  }
  return points;
}

std::vector<DelaunayPoint> RandomSpaceCloud() {
  std::mt19937 rng(4711u);
  const auto draw = [&rng] { return 20.0 * (static_cast<double>(rng()) / 4294967296.0); };
  std::vector<DelaunayPoint> points(500);
  for (DelaunayPoint& p : points) {
    p.X = draw();
    p.Y = draw();
    p.Z = draw();
  }
  return points;
}

void RunSpace(benchmark::State& state, const std::vector<DelaunayPoint>& points) {
  std::size_t triangles = 0;
  for (auto _ : state) {
    const std::vector<DelaunayTriangle> result = TriangulateDelaunay(points);
    triangles = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_DelaunaySphere(benchmark::State& state) { RunSpace(state, Sphere()); }
BENCHMARK(BM_DelaunaySphere)->Unit(benchmark::kMillisecond);

void BM_DelaunayRandomCloud(benchmark::State& state) { RunSpace(state, RandomSpaceCloud()); }
BENCHMARK(BM_DelaunayRandomCloud)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
