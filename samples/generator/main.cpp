// tavrix-sample: writes the sample project of the walk-through.
//
//   tavrix-sample <folder>   writes house_left.jpg, house_left.txt, house_right.jpg and
//                            house_right.txt into <folder>
//   tavrix-sample --table    prints the truth table that the walk-through quotes

#include "files/atomic_file.h"
#include "files/shooting_info_file.h"
#include "sample_render.h"
#include "sample_scene.h"
#include "text/encoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <string>

namespace tavrix {
namespace {

constexpr int kJpegQuality = 85;
// Targets must keep this many pixels from the image edges, so that ring and number show whole.
constexpr int kEdgeMargin = 80;

// Checks that every target faces both cameras from in front and lies well inside both photos.
bool SceneFitsThePhotos() {
  bool fits = true;
  for (const SampleStation& station : SampleStations()) {
    for (const SampleTarget& target : SampleTargets()) {
      int imageX = 0;
      int imageY = 0;
      ProjectToPixel(station, target.X, target.Y, target.Z, 1, &imageX, &imageY);
      const bool inFront = CameraDepth(station, target.X, target.Y, target.Z) < 0.0;
      const bool facing = station.truth.Y0 < target.Y;  // targets face -Y
      if (!inFront || !facing || imageX < kEdgeMargin || imageY < kEdgeMargin ||
          imageX >= kSampleImageWidth - kEdgeMargin || imageY >= kSampleImageHeight - kEdgeMargin) {
        std::fprintf(stderr,
                     "target %i does not show well on %s (pixel %i, %i)\n",
                     target.number,
                     station.name,
                     imageX,
                     imageY);
        fits = false;
      }
    }
  }
  return fits;
}

bool WriteJpeg(const QImage& image, const std::string& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(kJpegQuality);
  writer.setOptimizedWrite(true);
  if (!writer.write(image)) {
    std::fprintf(
        stderr, "cannot encode %s: %s\n", path.c_str(), writer.errorString().toStdString().c_str());
    return false;
  }
  std::string error;
  if (!WriteFileAtomically(path, std::string_view(bytes.constData(), bytes.size()), &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  return true;
}

bool WriteShootingInfo(const SampleStation& station, const std::string& path) {
  std::string bytes;
  std::string error;
  if (!Utf8ToShiftJis(ShootingInfoText(SampleShootingInfo(station)), &bytes, &error) ||
      !WriteFileAtomically(path, bytes, &error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

int Run(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavrix-sample <output folder> | --table\n");
    return 2;
  }
  const std::string argument = argv[1];
  if (argument == "--table") {
    std::fputs(SampleTruthTable().c_str(), stdout);
    return 0;
  }
  if (!SceneFitsThePhotos()) return 1;
  for (const SampleStation& station : SampleStations()) {
    const std::string base = argument + "/" + station.name;
    if (!WriteJpeg(RenderSamplePhoto(station), base + ".jpg")) return 1;
    if (!WriteShootingInfo(station, base + ".txt")) return 1;
    std::printf("wrote %s.jpg and %s.txt\n", base.c_str(), base.c_str());
  }
  return 0;
}

}  // namespace
}  // namespace tavrix

int main(int argc, char** argv) {
  // The application object lets Qt find its image format plugins (JPEG).
  QCoreApplication application(argc, argv);
  return tavrix::Run(argc, argv);
}
