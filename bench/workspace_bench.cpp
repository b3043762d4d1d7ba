// The picking workspace: the first view of a 24-megapixel JPEG, one repaint of the loupe and the
// epipolar lines of one pick.
#include "engine/epipolar.h"
#include "platform/qt/qt_image_port.h"
#include "settings/line_settings.h"
#include "store/records.h"
#include "support/painting.h"
#include "view/overlay_drawing.h"
#include "view/view_geometry.h"
#include "view/widgets/my_tavrix_view_window.h"
#include "view/widgets/photo_loupe.h"
#include "view/widgets/photo_painter.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace tavrix {
namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// Opening a 6000 x 4000 JPEG to its first full view (全表示 in a 1920 x 1080 view): the reduced
// decode and its paint, as the photo window does before the full image is there.
void BM_FirstFullView(benchmark::State& state) {
  bench::EnsureGuiApplication();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("photo.jpg"));
  bench::TestPhoto(kPhotoWidth, kPhotoHeight).save(path, "JPEG", 90);
  QImage view(1920, 1080, QImage::Format_RGB32);
  const double zoom = FitZoom(1920, 1080, kPhotoWidth, kPhotoHeight, 16);
  for (auto _ : state) {
    QImage preview;
    QSize size;
    DecodeImagePreview(path.toStdString(), CMyTavrixViewWindow::kPreviewDivisor, &preview, &size);
    QPainter painter(&view);
    painter.fillRect(view.rect(), Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(
        QRectF(0.0, 0.0, ZoomedLength(size.width(), zoom), ZoomedLength(size.height(), zoom)),
        preview);
  }
}
BENCHMARK(BM_FirstFullView)->Unit(benchmark::kMillisecond)->Iterations(5);

// One repaint of the loupe over a 6000 x 4000 photo with 500 recorded points around the cursor.
void BM_LoupeRepaint(benchmark::State& state) {
  bench::EnsureGuiApplication();
  const QImage photo = bench::TestPhoto(kPhotoWidth, kPhotoHeight);
  std::vector<OverlayItem> overlay;
  for (int j = 0; j < 500; ++j) {
    const int x = (2900 + (j % 25) * 9) * kLoupeMagnification;
    const int y = (1900 + (j / 25) * 9) * kLoupeMagnification;
    overlay.push_back({OverlayShape::kCircle, OverlayPen::kRecorded, x, y, 5, 0, ""});
    overlay.push_back(
        {OverlayShape::kText, OverlayPen::kRecorded, x + 10, y - 15, 0, 0, std::to_string(j + 1)});
    overlay.push_back({OverlayShape::kLine, OverlayPen::kRecorded, x, y, x + 72, y, ""});
  }
  const LineSettings lines;
  OverlayLabelCache labels;
  QImage loupe(kLoupeSize, kLoupeSize, QImage::Format_RGB32);
  int step = 0;
  for (auto _ : state) {
    QPainter painter(&loupe);
    painter.setFont(OverlayFont());
    const PixelPoint centre{3000 + step % 40, 2000 + step % 30};  // the cursor moves
    ++step;
    PaintLoupe(&painter, photo, centre, overlay, lines, &labels);
  }
}
BENCHMARK(BM_LoupeRepaint)->Unit(benchmark::kMillisecond);

// The epipolar lines of one pick on the four other photos of a five-photo project.
void BM_EpipolarLinesOfOnePick(benchmark::State& state) {
  std::vector<PhotoEntry> photos;
  for (int i = 0; i < 5; ++i) {
    PhotoEntry photo;
    photo.cf = 6.5;
    photo.cw = 7.066;
    photo.ch = 5.3;
    photo.cx0 = 3.533;
    photo.cy0 = 2.65;
    photo.imageWidth = kPhotoWidth;
    photo.imageHeight = kPhotoHeight;
    photo.X0 = -6.0 + 3.0 * i;
    photo.Y0 = -15.0;
    photo.Z0 = 1.5;
    photo.omega = 1.5708;
    photo.phi = -0.1 * (i - 2);
    photo.k1 = -0.05;
    photo.kp1 = 0.0005;
    photos.push_back(photo);
  }
  for (auto _ : state) {
    for (int i = 1; i < 5; ++i) {
      double nearDepth = 0.0;
      double farDepth = 0.0;
      EpipolarDepthRange(photos[0], photos[static_cast<size_t>(i)], &nearDepth, &farDepth);
      benchmark::DoNotOptimize(EpipolarLine(
          photos[0], {3200.5, 2100.5}, photos[static_cast<size_t>(i)], nearDepth, farDepth));
    }
  }
}
BENCHMARK(BM_EpipolarLinesOfOnePick)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
