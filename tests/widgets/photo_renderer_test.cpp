// The tile cache of the photo renderer under long, mixed use: scrolling across the edges of a
// zoomed photo, zoom changes, window sizes and image replacement. Run under AddressSanitizer, a
// write past a tile bitmap fails the test; the sampled pixels catch tiles drawn from the wrong
// place, the wrong zoom or an image no longer shown.
#include "view/widgets/photo_renderer.h"

#include "view/view_geometry.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace tavrix {
namespace {

constexpr QRgb kUntouched = 0xff010203u;  // target colour where nothing may be drawn

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "photo_renderer_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

// Pixel (x, y) of test photo `seed`: a hash of the position, so that a pixel taken from any other
// place or photo shows.
QRgb PatternPixel(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9e3779b1u ^
                    static_cast<std::uint32_t>(y) * 0x85ebca77u ^ seed * 0xc2b2ae3du;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return 0xff000000u | (h & 0xffffffu);
}

QImage PatternPhoto(int width, int height, std::uint32_t seed) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      line[x] = PatternPixel(x, y, seed);
    }
  }
  return image;
}

// The 6000 x 4000 photo, made once for the whole run.
const QImage& LargePhoto() {
  static const QImage* photo = new QImage(PatternPhoto(6000, 4000, 1));
  return *photo;
}

// The image pixel that drawing pixel (x, y) shows at `zoom` >= 1: the pixel a click there picks.
QRgb EnlargedPixel(const QImage& image, int x, int y, double zoom) {
  const PixelPoint pixel = WindowToImage(x, y, 0, 0, zoom);
  return image.pixel(pixel.x, pixel.y);
}

// The user's scroll at 5x: a 384 x 1000 window over a 6000 x 4000 photo, its left edge stepped
// from the right end of the drawing to the left. The tiles of the last column are narrower than
// the others and leave the full cache first; the full tiles scaled next must not reuse them.
TEST(PhotoRendererCache, ScrollingLeftFromTheRightEdgeAtFiveTimes) {
  EnsureApplication();
  const QImage& photo = LargePhoto();
  constexpr double kZoom = 5.0;
  constexpr int kWidth = 384;
  constexpr int kHeight = 1000;
  PhotoRenderer renderer;
  renderer.SetImage(photo);
  QImage window(kWidth, kHeight, QImage::Format_RGB32);
  const int zoomedWidth = ZoomedLength(photo.width(), kZoom);
  for (int left = zoomedWidth - kWidth; left >= 0; left -= 40) {
    QPainter painter(&window);
    painter.translate(-left, 0);
    renderer.Paint(&painter, QRect(left, 0, kWidth, kHeight), kZoom);
    painter.end();
    for (const QPoint corner : {QPoint(0, 0), QPoint(kWidth - 1, kHeight - 1)}) {
      ASSERT_EQ(window.pixel(corner), EnlargedPixel(photo, left + corner.x(), corner.y(), kZoom))
          << "left " << left;
    }
  }
}

// One photo view window of the soak test: its size and scroll position (drawing pixels at the
// window's top-left corner, not limited to the scroll range, as a renderer must cope with).
struct SoakWindow {
  int width = 0;
  int height = 0;
  int scrollX = 0;
  int scrollY = 0;
  int stepX = 0;  // the scroll between two paints of a drag
  int stepY = 0;
};

// A scroll position along one axis that puts the window at, across or beyond an edge of the
// zoomed image, or anywhere between.
int SoakScroll(std::mt19937* random, int zoomed, int window) {
  auto uniform = [random](int low, int high) {
    return std::uniform_int_distribution<int>(low, std::max(low, high))(*random);
  };
  switch (uniform(0, 6)) {
    case 0:
      return 0;
    case 1:
      return uniform(-window, -1);  // crossing the left or top edge
    case 2:
      return std::max(0, zoomed - window);  // the scroll range's end
    case 3:
      return zoomed - uniform(1, window);  // crossing the right or bottom edge
    case 4:
      return zoomed + uniform(0, 300);  // beyond the image
    default:
      return uniform(0, zoomed);
  }
}

// Hundreds of paints with a fixed seed: each picks a zoom (the menu factors, a factor from 0.2
// to 5 or the full-view factor of the window), a window, an exposed part of it and now and then
// another photo, then compares sampled pixels with the photo (enlarged and 1x) or with a
// renderer that scales the tile afresh (reduced), and checks that nothing is drawn beyond the
// zoomed image.
TEST(PhotoRendererCache, RandomZoomsWindowsEdgesAndPhotosDrawTheMappedPixels) {
  EnsureApplication();
  struct SoakPhoto {
    QImage image;
    std::unique_ptr<PhotoRenderer> reference;  // scales every sampled tile afresh
  };
  std::vector<SoakPhoto> photos;
  for (const QImage& image : {PatternPhoto(1, 1, 2),
                              PatternPhoto(1, 7000, 3),
                              PatternPhoto(7000, 1, 4),
                              PatternPhoto(257, 255, 5),
                              PatternPhoto(257, 255, 6),
                              LargePhoto()}) {
    photos.push_back({image, std::make_unique<PhotoRenderer>()});
    photos.back().reference->SetImage(image);
  }
  constexpr double kMenuZooms[] = {5.0, 4.0, 3.0, 2.0, 1.0, 0.8, 0.6, 0.4};

  std::mt19937 random(15);
  auto uniform = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  PhotoRenderer renderer;
  size_t shown = photos.size() - 1;
  renderer.SetImage(photos[shown].image);
  double zoom = 5.0;
  SoakWindow window{1280, 960, 0, 0};
  QImage target(window.width, window.height, QImage::Format_RGB32);
  // Zoom, window and photo stay for a run of paints, so that the cache fills and tiles leave it.
  constexpr int kPaints = 800;
  for (int paint = 0; paint < kPaints; ++paint) {
    if (uniform(0, 39) == 0) {
      // The large photo half of the time: only its cache fills up and evicts tiles.
      const int last = static_cast<int>(photos.size()) - 1;
      shown = static_cast<size_t>(uniform(0, 1) == 0 ? last : uniform(0, last - 1));
      renderer.SetImage(photos[shown].image);
    }
    const QImage& photo = photos[shown].image;
    if (uniform(0, 29) == 0) {
      window.width = uniform(1, 1920);
      window.height = uniform(1, 1200);
      target = QImage(window.width, window.height, QImage::Format_RGB32);
    }
    if (uniform(0, 39) == 0) {
      switch (uniform(0, 2)) {
        case 0:
          zoom = kMenuZooms[uniform(0, 7)];
          break;
        case 1:
          zoom = std::uniform_real_distribution<double>(0.2, 5.0)(random);
          break;
        default:
          zoom = FitZoom(window.width,
                         window.height,
                         photo.width(),
                         photo.height(),
                         uniform(0, 1) == 0 ? 16 : 0);
          break;
      }
    }
    const QSize zoomed(ZoomedLength(photo.width(), zoom), ZoomedLength(photo.height(), zoom));
    if (uniform(0, 7) == 0) {
      // A jump, then a drag or wheel scroll from there in one direction.
      window.scrollX = SoakScroll(&random, zoomed.width(), window.width);
      window.scrollY = SoakScroll(&random, zoomed.height(), window.height);
      window.stepX = uniform(-800, 800);
      window.stepY = uniform(0, 2) == 0 ? uniform(-800, 800) : 0;
    } else {
      // The drag turns back once the window has left the image.
      if (window.scrollX + window.width < 0 || window.scrollX > zoomed.width()) {
        window.stepX = -window.stepX;
      }
      if (window.scrollY + window.height < 0 || window.scrollY > zoomed.height()) {
        window.stepY = -window.stepY;
      }
      window.scrollX += window.stepX;
      window.scrollY += window.stepY;
    }
    const QRect client(window.scrollX, window.scrollY, window.width, window.height);
    QRect exposed = client;
    if (uniform(0, 2) == 0) {
      // A strip or a damaged part of the window.
      const int left = uniform(client.left(), client.right());
      const int top = uniform(client.top(), client.bottom());
      exposed = QRect(QPoint(left, top),
                      QPoint(uniform(left, client.right()), uniform(top, client.bottom())));
    }

    target.fill(kUntouched);
    QPainter painter(&target);
    painter.translate(-window.scrollX, -window.scrollY);
    renderer.Paint(&painter, exposed, zoom);
    painter.end();

    for (int sample = 0; sample < 6; ++sample) {
      const int x = uniform(exposed.left(), exposed.right());
      const int y = uniform(exposed.top(), exposed.bottom());
      const QRgb drawn = target.pixel(x - window.scrollX, y - window.scrollY);
      SCOPED_TRACE(testing::Message()
                   << "paint " << paint << ", photo " << photo.width() << " x " << photo.height()
                   << ", zoom " << zoom << ", pixel (" << x << ", " << y << ")");
      if (!QRect(QPoint(0, 0), zoomed).contains(x, y)) {
        ASSERT_EQ(drawn, kUntouched);
      } else if (zoom >= 1.0) {
        ASSERT_EQ(drawn, EnlargedPixel(photo, x, y, zoom));
      } else {
        QImage fresh(1, 1, QImage::Format_RGB32);
        PhotoRenderer& reference = *photos[shown].reference;
        reference.DropTiles();
        QPainter freshPainter(&fresh);
        freshPainter.translate(-x, -y);
        reference.Paint(&freshPainter, QRect(x, y, 1, 1), zoom);
        freshPainter.end();
        ASSERT_EQ(drawn, fresh.pixel(0, 0));
      }
    }
  }
}

}  // namespace
}  // namespace tavrix
