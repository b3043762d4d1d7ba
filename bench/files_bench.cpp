// Cost of the DXF export with the Delaunay conversion on: 500 recorded points (the store's limit)
// scattered over a 20 m block, tetrahedralised and written as 3DFACE text. Also the
// triangulation alone, to tell it apart from the formatting.
#include "files/delaunay.h"
#include "files/dxf_writer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tavrix {
namespace {

constexpr int kPointCount = 500;

std::vector<DxfPoint> ScatteredPoints() {
  std::mt19937 rng(4711u);
  const auto draw = [&rng] { return 20.0 * (static_cast<double>(rng()) / 4294967296.0); };
  std::vector<DxfPoint> points(kPointCount);
  for (DxfPoint& p : points) {
    p.X = draw();
    p.Y = draw();
    p.Z = draw();
  }
  return points;
}

void BM_DxfExportWithDelaunay(benchmark::State& state) {
  const std::vector<DxfPoint> points = ScatteredPoints();
  DxfSettings settings;
  settings.dxfDelaunay = true;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = BuildDxfText(points, settings);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DxfExportWithDelaunay)->Unit(benchmark::kMillisecond);

void BM_TriangulateDelaunay(benchmark::State& state) {
  std::vector<DelaunayPoint> points;
  for (const DxfPoint& p : ScatteredPoints()) {
    points.push_back({p.X, p.Y, p.Z});
  }
  std::size_t triangles = 0;
  for (auto _ : state) {
    const std::vector<DelaunayTriangle> result = TriangulateDelaunay(points);
    triangles = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_TriangulateDelaunay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
