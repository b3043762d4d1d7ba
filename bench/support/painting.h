#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

namespace tavrix::bench {

// Painting (text above all) needs an application object: the first benchmark that paints makes
// one on the offscreen platform, the others find it.
inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "tavrix_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
  }
}

// A photo-like test image of `width` x `height`: smooth colour ramps with fine detail, so
// scaling has work to do.
inline QImage TestPhoto(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      line[x] = qRgb((x / 8) & 0xff, (y / 8) & 0xff, ((x ^ y) & 0x3f) * 4);
    }
  }
  return image;
}

}  // namespace tavrix::bench
