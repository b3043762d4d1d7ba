// One keyboard step of the two overlay tools, from the key press to the repainted photo views:
// 座標軸表示 in origin mode and 座標設定 with a box, each with five registered 6000 x 4000 photos
// and 500 recorded points. A step runs the dialog's handler (which projects the axis or figure and
// re-projects the recorded points on every photo) and then paints the five views at zoom 0.4 with
// their overlays, as the photo windows do on the repaint the step asks for.
#include "app/main_frame_state.h"
#include "store/data.h"
#include "support/painting.h"
#include "support/scene.h"
#include "support/shell_fakes.h"
#include "tools/dialog_metry2.h"
#include "tools/dialog_set_axis.h"
#include "view/overlay_drawing.h"
#include "view/view_geometry.h"
#include "view/widgets/photo_painter.h"
#include "view/widgets/photo_renderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr double kZoom = 0.4;
constexpr double kPi = 3.141592653589;

// Five photos around the facade scene, 6000 x 4000 pixels, with 500 recorded points linked in a
// chain, and the axis display and setting dialogs registered; paints the five views as windows
// of `viewWidth` x `viewHeight` centred on the photo.
class ToolStepFixture {
 public:
  ToolStepFixture() : axis_(shell_.state.get()), setting_(shell_.state.get()) {
    bench::EnsureGuiApplication();
    shell_.frame.imageWidth = kPhotoWidth;
    shell_.frame.imageHeight = kPhotoHeight;
    CData* store = shell_.state->store();
    for (int k = 0; k < StoreLimits::maxPhotos; ++k) {
      const std::string name = "P" + std::to_string(k + 1);
      CMyTavrixDoc* document = shell_.NewImage("/photos/" + name);
      PhotoEntry camera = support::SceneCamera();
      camera.imageWidth = kPhotoWidth;
      camera.imageHeight = kPhotoHeight;
      camera.ch = camera.cw * kPhotoHeight / kPhotoWidth;
      camera.cy0 = camera.ch / 2.0;
      const double azimuth = -40.0 + 20.0 * k;
      const PhotoEntry photo = support::LookingAt(camera,
                                                  15.0 * std::sin(azimuth * kPi / 180.0),
                                                  -15.0 * std::cos(azimuth * kPi / 180.0),
                                                  2.0,
                                                  0.0,
                                                  0.0,
                                                  3.0);
      store->AddPhoto(name, photo);
      store->ResetPhotoData(name);
      document->registered = 1;
      store->allRegistered = 1;
      shell_.state->switches.mayOpenPhoto = true;
    }
    // A survey of the facade: 25 columns by 20 rows over X -4..4 m and Z 0.5..5.5 m, recorded
    // row by row in a serpentine, each point linked to the one recorded before it.
    auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
    for (int j = 0; j < StoreLimits::maxRecordedPoints; ++j) {
      const int row = j / 25;
      const int column = row % 2 == 0 ? j % 25 : 24 - j % 25;
      RecordedPoint& point = (*points)[static_cast<size_t>(j)];
      point.X = -4.0 + column * (8.0 / 24.0);
      point.Y = 0.1 * ((j * 7) % 5);
      point.Z = 0.5 + row * (5.0 / 19.0);
      point.linkCount = j == 0 ? 0 : 1;
      point.links[0] = j - 1;
    }
    for (int k = 0; k < StoreLimits::maxPhotos; ++k) {
      store->SetRecordedPoints("P" + std::to_string(k + 1),
                               RecordedTransform(),
                               StoreLimits::maxRecordedPoints,
                               points->data());
    }
    shell_.state->RegisterToolDialog(ToolDialogKind::kAxisDisplay, &axis_);
    shell_.state->RegisterToolDialog(ToolDialogKind::kSetting, &setting_);
    renderer_.SetImage(bench::TestPhoto(kPhotoWidth, kPhotoHeight));
  }

  CMainFrameState* state() { return shell_.state.get(); }
  CDialog_SetAXIS& axis() { return axis_; }
  CDialog_METRY2& setting() { return setting_; }

  // Paints the five photo views as their windows do: the overlay from the store, the photo
  // tiles at zoom 0.4 (cached after the first paint, as on a repaint at an unchanged zoom) and
  // each view's own label cache.
  void PaintViews(int viewWidth, int viewHeight) {
    if (target_.width() != viewWidth) {
      target_ = QImage(viewWidth, viewHeight, QImage::Format_RGB32);
    }
    const QSize zoomed(ZoomedLength(kPhotoWidth, kZoom), ZoomedLength(kPhotoHeight, kZoom));
    const int scrollX = std::max(0, zoomed.width() / 2 - viewWidth / 2);
    const int scrollY = std::max(0, zoomed.height() / 2 - viewHeight / 2);
    CData* store = shell_.state->store();
    for (int slot = 0; slot < store->PhotoCount(true); ++slot) {
      std::string name;
      store->GetOverlayData(slot, &name, overlayData_.get());
      OverlayInput input;
      input.data = overlayData_.get();
      input.switches = &shell_.state->switches;
      input.registered = true;
      input.zoom = kZoom;
      BuildOverlay(input, OverlayMetrics(), &overlay_);
      QPainter painter(&target_);
      painter.setFont(OverlayFont());
      painter.translate(-scrollX, -scrollY);
      PaintPhoto(&painter,
                 QRect(scrollX, scrollY, viewWidth, viewHeight),
                 &renderer_,
                 kZoom,
                 zoomed,
                 overlay_,
                 shell_.state->lineSettings,
                 LineMedium::Screen,
                 &labels_[static_cast<size_t>(slot)]);
    }
  }

 private:
  support::ShellFixture shell_;
  CDialog_SetAXIS axis_;
  CDialog_METRY2 setting_;
  PhotoRenderer renderer_;
  std::unique_ptr<OverlayData> overlayData_ = std::make_unique<OverlayData>();
  std::vector<OverlayItem> overlay_;
  std::array<OverlayLabelCache, StoreLimits::maxPhotos> labels_;  // one per view window
  QImage target_;
};

ToolStepFixture& Fixture() {
  static ToolStepFixture* fixture = new ToolStepFixture();
  return *fixture;
}

// 座標軸表示 in origin mode: Right and Left in turn (増 and 減 of X by 0.5 m). The argument is
// the width of each view (16:9): 960 for four windows to a 1920 x 1080 screen, 1920 for a full
// screen each.
void BM_AxisDisplayStep(benchmark::State& state) {
  ToolStepFixture& fixture = Fixture();
  const int width = static_cast<int>(state.range(0));
  const int height = width * 9 / 16;
  fixture.state()->OnCommand(kCmdShowAxes);  // opens it for the active photo
  fixture.PaintViews(width, height);         // scales the tiles once, as the first paint does
  bool right = true;
  for (auto _ : state) {
    fixture.axis().OnKey(right ? CDialog_SetAXIS::Key::kRight : CDialog_SetAXIS::Key::kLeft);
    fixture.PaintViews(width, height);
    right = !right;
  }
  fixture.state()->OnCommand(kCmdShowAxes);  // closes it
}
BENCHMARK(BM_AxisDisplayStep)
    ->Arg(960)
    ->Arg(1920)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 座標設定 with its opening box (1 m edges, 15 m ahead): Right and Left in turn (増 and 減 of
// origin X by 1 m).
void BM_CoordinateSettingStep(benchmark::State& state) {
  ToolStepFixture& fixture = Fixture();
  const int width = static_cast<int>(state.range(0));
  const int height = width * 9 / 16;
  fixture.state()->OnCommand(kCmdSetting);
  fixture.PaintViews(width, height);
  bool right = true;
  for (auto _ : state) {
    fixture.setting().OnKey(right ? CDialog_METRY2::StepKey::kRight
                                  : CDialog_METRY2::StepKey::kLeft);
    fixture.PaintViews(width, height);
    right = !right;
  }
  fixture.setting().OnCloseClicked();
}
BENCHMARK(BM_CoordinateSettingStep)
    ->Arg(960)
    ->Arg(1920)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavrix
