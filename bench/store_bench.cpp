// Cost of re-projecting every recorded point onto every photo, as after an orientation or an edit
// of the recorded points: 500 points onto 5 photos.
#include "engine/photogrammetry.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "store/records.h"
#include "support/store_fixtures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace tavrix {
namespace {

// A camera 10 m above the ground plane, looking down, with a little radial distortion.
PhotoEntry CameraAbove(double X0, double Y0, double kappa) {
  PhotoEntry photo = support::NadirCamera();
  photo.X0 = X0;
  photo.Y0 = Y0;
  photo.omega = 2.0;
  photo.phi = -1.5;
  photo.kappa = kappa;
  photo.k1 = 1e-4;
  return photo;
}

void BM_ProjectRecordedPointsOntoFivePhotos(benchmark::State& state) {
  support::StoreWithEngine scene;
  CData* store = scene.store.get();

  const std::array<std::string, StoreLimits::maxPhotos> names = {
      "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"};
  for (int slot = 0; slot < StoreLimits::maxPhotos; ++slot) {
    store->AddPhoto(names[slot], CameraAbove(0.5 * slot, -0.3 * slot, 10.0 * slot));
  }

  // A 25 x 20 grid of points over 5 m x 4 m, each linked to its left neighbour, seen from a
  // slightly turned and scaled display transform.
  auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
  for (int j = 0; j < StoreLimits::maxRecordedPoints; ++j) {
    RecordedPoint& point = (*points)[j];
    point.X = -2.5 + 0.2 * (j % 25);
    point.Y = -2.0 + 0.2 * (j / 25);
    point.Z = 0.05 * (j % 7);
    if (j % 25 != 0) {
      point.linkCount = 1;
      point.links[0] = j - 1;
    }
  }
  RecordedTransform transform;
  transform.rotateZ = 15.0;
  transform.scaleX = 90.0;
  transform.scaleY = 90.0;
  store->SetRecordedPoints(names[0], transform, StoreLimits::maxRecordedPoints, points->data());

  for (auto _ : state) {
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(store->ProjectRecordedPoints(name));
    }
  }
  state.SetItemsProcessed(state.iterations() * StoreLimits::maxRecordedPoints *
                          StoreLimits::maxPhotos);
}
BENCHMARK(BM_ProjectRecordedPointsOntoFivePhotos)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
