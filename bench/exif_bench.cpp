// Cost of reading the camera tags that ｶﾒﾗ諸元 shows for a new photo: a 24-megapixel JPEG file
// of 20 MB with its EXIF in front, read from disk as the dialog opens. Only the header segments
// are read, so the cost must not grow with the photo.
#include "files/exif_camera.h"
#include "files/exif_reader.h"
#include "support/exif_jpeg.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace tavrix {
namespace {

void BM_ReadExifCameraOfA20MbPhoto(benchmark::State& state) {
  support::ExifFixture fixture;
  fixture.make = "Tavrix";
  fixture.model = "Bench";
  fixture.focalLength = {2400, 100};
  fixture.focalPlaneXResolution = {6000 * 1000, 23500};
  fixture.focalPlaneYResolution = {4000 * 1000, 15600};
  fixture.focalPlaneResolutionUnit = 4;
  fixture.focalLengthIn35mmFilm = 36;
  std::string jpeg = support::GreyJpeg(6000, 4000, support::ExifBlock(fixture));
  // Entropy-coded padding in front of EOI brings the file to the size of a real photo.
  jpeg.insert(jpeg.size() - 2, std::string(20 * 1024 * 1024, '\0'));
  support::TempFolder folder;
  folder.Write("photo.jpg", jpeg);
  const std::string path = folder.File("photo.jpg");
  Exiv2ExifPort port;
  for (auto _ : state) {
    ExifTags tags;
    port.ReadExifTags(path, &tags);
    const ExifCamera camera = DeriveExifCamera(tags, 6000, 4000);
    benchmark::DoNotOptimize(camera.cw);
  }
}
BENCHMARK(BM_ReadExifCameraOfA20MbPhoto)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix
