// One target snap on a 24-megapixel photo (6000 x 4000): a click a few pixels off a printed
// target (black ring, white disc, black dot) at the zooms 1.0, 0.4 and 全表示 (about 0.16 in a
// 1000-pixel window), and a click on ground with no target. Also the luminance conversion of the
// whole photo, which a photo window makes once when the photo is decoded.
#include "engine/target_centre.h"
#include "support/target_drawing.h"
#include "view/target_snap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tavrix {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kTargetX = 3120.37;
constexpr double kTargetY = 1985.81;

// The photo: a fine brick-like pattern with one target pasted in.
const LuminanceImage& Photo() {
  static const LuminanceImage photo = [] {
    LuminanceImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.bytes.resize(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool joint = y % 24 < 2 || (x + (y / 24 % 2) * 30) % 60 < 2;
        image.bytes[static_cast<std::size_t>(y) * kWidth + x] =
            static_cast<std::uint8_t>(joint ? 120 : 170 + (x * 7 + y * 13) % 23);
      }
    }
    const int left = static_cast<int>(kTargetX) - 60;
    const int top = static_cast<int>(kTargetY) - 60;
    const double cx = kTargetX - left;
    const double cy = kTargetY - top;
    const LuminanceImage target = support::DrawTargets(
        120, 120, 235.0, {{cx, cy, 35.0, 22.0, 25.0}, {cx, cy, 5.5, 0.0, 25.0}}, 1.0, 3.0);
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (r < 50.0) {
          image.bytes[static_cast<std::size_t>(top + y) * kWidth + left + x] =
              target.bytes[static_cast<std::size_t>(y) * 120 + x];
        }
      }
    }
    return image;
  }();
  return photo;
}

void BM_SnapOnTarget(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100.0;
  const LuminanceView view = Photo().View();
  for (auto _ : state) {
    const TargetCentre found = SnapClickToTarget(view, kTargetX + 4.0, kTargetY - 3.0, zoom);
    if (found.result != TargetSearchResult::kFound) {
      state.SkipWithError("no target found");
      break;
    }
    benchmark::DoNotOptimize(found.subX);
  }
}
BENCHMARK(BM_SnapOnTarget)->Arg(100)->Arg(40)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_SnapOnEmptyGround(benchmark::State& state) {
  const LuminanceView view = Photo().View();
  for (auto _ : state) {
    const TargetCentre found = SnapClickToTarget(view, 1500.5, 900.5, 0.4);
    benchmark::DoNotOptimize(found.result);
  }
}
BENCHMARK(BM_SnapOnEmptyGround)->Unit(benchmark::kMillisecond);

void BM_LuminanceOfPhoto(benchmark::State& state) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::size_t k = 0; k < pixels.size(); ++k) {
    pixels[k] = 0xFF000000u | static_cast<std::uint32_t>(k * 2654435761u & 0xFFFFFFu);
  }
  std::vector<std::uint8_t> grey(pixels.size());
  for (auto _ : state) {
    LuminanceFromRgb32(pixels.data(), static_cast<int>(pixels.size()), grey.data());
    benchmark::DoNotOptimize(grey.data());
  }
}
BENCHMARK(BM_LuminanceOfPhoto)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
