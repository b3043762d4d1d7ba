// Photo view painting: a 6000 x 4000 photo in a 1920 x 1080 view with a full overlay, the first
// paint after a zoom change (tiles scaled), a repaint (tiles cached) and a one-line scroll step.
#include "app/display_switches.h"
#include "platform/qt/qt_image_port.h"
#include "settings/line_settings.h"
#include "store/records.h"
#include "support/painting.h"
#include "view/overlay_drawing.h"
#include "view/view_geometry.h"
#include "view/widgets/photo_painter.h"
#include "view/widgets/photo_renderer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

// The overlay of a busy photo: 50 orientation points and 500 recorded points with links.
std::unique_ptr<OverlayData> BusyOverlay() {
  auto data = std::make_unique<OverlayData>();
  data->controlPointCount = StoreLimits::maxControlPoints;
  for (int i = 0; i < data->controlPointCount; ++i) {
    data->controlPoints[static_cast<size_t>(i)] = {i + 1, 100 + 110 * i, 200 + 70 * i, 0, 0, 0};
  }
  data->recordedPointCount = StoreLimits::maxRecordedPoints;
  for (int j = 0; j < data->recordedPointCount; ++j) {
    ProjectedRecordedPoint& point = data->recordedPoints[static_cast<size_t>(j)];
    point.imageX = 50 + (j % 25) * 230;
    point.imageY = 50 + (j / 25) * 190;
    point.linkCount = j == 0 ? 0 : 1;
    point.links[0] = j - 1;
  }
  return data;
}

struct PaintFixture {
  PaintFixture()
      : overlayData(BusyOverlay()), target(kViewWidth, kViewHeight, QImage::Format_RGB32) {
    bench::EnsureGuiApplication();
    renderer.SetImage(bench::TestPhoto(kPhotoWidth, kPhotoHeight));
  }

  // One paint of the view scrolled to (scrollX, scrollY), as the view window does it.
  void Paint(double zoom, int scrollX, int scrollY) {
    OverlayInput input;
    input.data = overlayData.get();
    input.switches = &switches;
    input.registered = true;
    input.zoom = zoom;
    input.pickPosition = {3000, 2000};
    BuildOverlay(input, OverlayMetrics(), &overlay);
    QPainter painter(&target);
    painter.setFont(OverlayFont());
    painter.translate(-scrollX, -scrollY);
    const QSize zoomed(ZoomedLength(kPhotoWidth, zoom), ZoomedLength(kPhotoHeight, zoom));
    PaintPhoto(&painter,
               QRect(scrollX, scrollY, kViewWidth, kViewHeight),
               &renderer,
               zoom,
               zoomed,
               overlay,
               lines,
               LineMedium::Screen);
  }

  // The scroll position that centres the zoomed photo in the view.
  static QPoint Centre(double zoom) {
    return QPoint(std::max(0, ZoomedLength(kPhotoWidth, zoom) / 2 - kViewWidth / 2),
                  std::max(0, ZoomedLength(kPhotoHeight, zoom) / 2 - kViewHeight / 2));
  }

  PhotoRenderer renderer;
  std::unique_ptr<OverlayData> overlayData;
  DisplaySwitches switches;
  LineSettings lines;
  std::vector<OverlayItem> overlay;
  QImage target;
};

PaintFixture& Fixture() {
  static PaintFixture* fixture = new PaintFixture();
  return *fixture;
}

double ZoomOf(const benchmark::State& state) { return state.range(0) / 10.0; }

// The first paint after a zoom change: every visible tile is scaled.
void BM_PaintAfterZoom(benchmark::State& state) {
  PaintFixture& fixture = Fixture();
  const double zoom = ZoomOf(state);
  const QPoint at = PaintFixture::Centre(zoom);
  fixture.Paint(zoom, at.x(), at.y());  // builds the pyramid level once, as the first zoom does
  for (auto _ : state) {
    fixture.renderer.DropTiles();
    fixture.Paint(zoom, at.x(), at.y());
  }
}
BENCHMARK(BM_PaintAfterZoom)->Arg(4)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// A repaint at an unchanged zoom and scroll position (a pick, a dialog change).
void BM_Repaint(benchmark::State& state) {
  PaintFixture& fixture = Fixture();
  const double zoom = ZoomOf(state);
  const QPoint at = PaintFixture::Centre(zoom);
  fixture.renderer.DropTiles();
  for (auto _ : state) {
    fixture.Paint(zoom, at.x(), at.y());
  }
}
BENCHMARK(BM_Repaint)->Arg(4)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// One scroll-bar line step (10 pixels) down and back, one paint each.
void BM_ScrollStep(benchmark::State& state) {
  PaintFixture& fixture = Fixture();
  const double zoom = ZoomOf(state);
  const QPoint at = PaintFixture::Centre(zoom);
  fixture.renderer.DropTiles();
  int step = 0;
  for (auto _ : state) {
    const int offset = (step++ % 64) * kScrollLineStep;  // keeps revealing new rows
    fixture.Paint(zoom, at.x(), at.y() + offset);
  }
}
BENCHMARK(BM_ScrollStep)->Arg(4)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// Decoding a 24-megapixel JPEG (once per opened photo).
void BM_DecodeJpeg(benchmark::State& state) {
  bench::EnsureGuiApplication();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("photo.jpg"));
  bench::TestPhoto(kPhotoWidth, kPhotoHeight).save(path, "JPEG", 90);
  for (auto _ : state) {
    QImage image;
    benchmark::DoNotOptimize(DecodeImageFile(path.toStdString(), &image, nullptr));
  }
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tavrix
