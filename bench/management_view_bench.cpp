// One 増 step of the rotation in the coordinate management dialog with 500 recorded points on
// five photos, up to the repainted views: the step (five stores, the refresh), then each photo's
// overlay built from the store and painted over its whole photo in a 640 x 480 view (five photo
// windows side by side on a full-HD screen), tiles cached. With the argument 0 the step is left
// out: the painting alone. Each view keeps its own label cache, as the photo view windows do.
#include "app/display_switches.h"
#include "settings/line_settings.h"
#include "store/data.h"
#include "support/management_bench_scene.h"
#include "support/painting.h"
#include "view/overlay_drawing.h"
#include "view/view_geometry.h"
#include "view/widgets/photo_painter.h"
#include "view/widgets/photo_renderer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace tavrix {
namespace {

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
constexpr double kZoom = 0.2;

void BM_RotationStepUpToTheRepaintedViews(benchmark::State& state) {
  bench::EnsureGuiApplication();
  bench::ManagementScene scene;
  scene.dialog.OnModeClicked(CDialog_METRY3::kIdRotateBox);
  scene.dialog.OnNetworkClicked();  // the points connected, so the views draw their lines

  QImage photo(3000, 2250, QImage::Format_RGB32);
  photo.fill(Qt::darkGray);
  std::array<PhotoRenderer, StoreLimits::maxPhotos> renderers;
  for (PhotoRenderer& renderer : renderers) renderer.SetImage(photo);
  QImage target(kViewWidth, kViewHeight, QImage::Format_RGB32);
  auto data = std::make_unique<OverlayData>();
  std::vector<OverlayItem> overlay;
  std::array<OverlayLabelCache, StoreLimits::maxPhotos> labels;  // one per view window
  LineSettings lines;
  const QSize zoomed(ZoomedLength(3000, kZoom), ZoomedLength(2250, kZoom));
  CData* store = scene.state.store();

  const bool step = state.range(0) != 0;
  for (auto _ : state) {
    if (step) {
      scene.dialog.OnKey(CDialog_METRY3::StepKey::kRight);
    }
    for (int slot = 0; slot < StoreLimits::maxPhotos; ++slot) {
      store->GetOverlayData(slot, nullptr, data.get());
      OverlayInput input;
      input.data = data.get();
      input.switches = &scene.state.switches;
      input.registered = true;
      input.zoom = kZoom;
      BuildOverlay(input, OverlayMetrics(), &overlay);
      QPainter painter(&target);
      painter.setFont(OverlayFont());
      PaintPhoto(&painter,
                 QRect(0, 0, kViewWidth, kViewHeight),
                 &renderers[static_cast<std::size_t>(slot)],
                 kZoom,
                 zoomed,
                 overlay,
                 lines,
                 LineMedium::Screen,
                 &labels[static_cast<std::size_t>(slot)]);
    }
  }
}
BENCHMARK(BM_RotationStepUpToTheRepaintedViews)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
