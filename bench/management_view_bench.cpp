// One 増 step of the rotation in the coordinate management dialog with 500 recorded points on
// five photos, up to the repainted views: the step (five stores, the refresh), then each photo's
// overlay built from the store and painted over its whole photo in a 640 x 480 view (five photo
// windows side by side on a full-HD screen), tiles cached. With the argument 0 the step is left
// out: the painting alone. Each view keeps its own label cache, as the photo view windows do.
// Beside it, 元に戻す of 三角網結線 in the same scene up to the same repainted views.
#include "app/display_switches.h"
#include "app/main_frame_state.h"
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

// Five 640 x 480 views of a 3000 x 2250 photo at zoom 0.2, each with its renderer and label
// cache, painted from the store as the photo windows paint them.
struct FiveViews {
  FiveViews() : target(kViewWidth, kViewHeight, QImage::Format_RGB32) {
    QImage photo(3000, 2250, QImage::Format_RGB32);
    photo.fill(Qt::darkGray);
    for (PhotoRenderer& renderer : renderers) renderer.SetImage(photo);
  }

  void Paint(CMainFrameState* frame) {
    const QSize zoomed(ZoomedLength(3000, kZoom), ZoomedLength(2250, kZoom));
    for (int slot = 0; slot < StoreLimits::maxPhotos; ++slot) {
      frame->store()->GetOverlayData(slot, nullptr, data.get());
      OverlayInput input;
      input.data = data.get();
      input.switches = &frame->switches;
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

  std::array<PhotoRenderer, StoreLimits::maxPhotos> renderers;
  QImage target;
  std::unique_ptr<OverlayData> data = std::make_unique<OverlayData>();
  std::vector<OverlayItem> overlay;
  std::array<OverlayLabelCache, StoreLimits::maxPhotos> labels;  // one per view window
  LineSettings lines;
};

void BM_RotationStepUpToTheRepaintedViews(benchmark::State& state) {
  bench::EnsureGuiApplication();
  bench::ManagementScene scene;
  scene.dialog.OnModeClicked(CDialog_METRY3::kIdRotateBox);
  scene.dialog.OnNetworkClicked();  // the points connected, so the views draw their lines
  FiveViews views;
  // The views have been painted before the step, as on the screen: their label caches filled.
  views.Paint(&scene.state);
  views.Paint(&scene.state);

  const bool step = state.range(0) != 0;
  for (auto _ : state) {
    if (step) {
      scene.dialog.OnKey(CDialog_METRY3::StepKey::kRight);
    }
    views.Paint(&scene.state);
  }
}
BENCHMARK(BM_RotationStepUpToTheRepaintedViews)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 元に戻す of 三角網結線 with 500 points on five photos, up to the repainted views: the store
// put back (five photos projecting the points), the open management dialog refreshed, then the
// five views painted as above. The network is done again (やり直し) outside the timing. With the
// argument 0 the painting is left out: the undo alone.
void BM_UndoNetworkUpToTheRepaintedViews(benchmark::State& state) {
  bench::EnsureGuiApplication();
  bench::ManagementScene scene;
  scene.dialog.OnNetworkClicked();
  FiveViews views;

  const bool paint = state.range(0) != 0;
  for (auto _ : state) {
    scene.state.OnUndo();
    if (paint) {
      views.Paint(&scene.state);
    }
    state.PauseTiming();
    scene.state.OnRedo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoNetworkUpToTheRepaintedViews)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
