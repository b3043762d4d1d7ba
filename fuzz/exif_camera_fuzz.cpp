// Feeds arbitrary bytes, JPEG or TIFF, to the EXIF camera reader. Whatever the bytes, the tags
// read must be plain (printable names of bounded length, positive finite numbers or unset), and
// the camera derived from them must be either none or one within the camera range, for the
// image size the first bytes choose as well as for a fixed one.

#include "files/exif_camera.h"
#include "files/exif_reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tavrix {
namespace {

void CheckName(const std::string& name) {
  if (name.size() > 64) std::abort();
  for (const char c : name) {
    if (c < 0x20 || c >= 0x7f) std::abort();
  }
}

void CheckRate(double value) {
  if (!std::isfinite(value) || value < 0.0) std::abort();
}

void CheckCamera(const ExifCamera& camera) {
  if (camera.source == ExifCameraSource::None) {
    if (camera.cf != 0.0 || camera.cw != 0.0 || camera.ch != 0.0) std::abort();
  } else if (!IsExifCameraLength(camera.cf) || !IsExifCameraLength(camera.cw) ||
             !IsExifCameraLength(camera.ch)) {
    std::abort();
  }
  if (ExifCameraLine(camera).empty()) std::abort();
}

}  // namespace
}  // namespace tavrix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrix;
  ExifTags tags;
  ReadExifTagsFromBytes(data, size, &tags);
  CheckName(tags.make);
  CheckName(tags.model);
  for (const double rate :
       {tags.focalLength, tags.focalPlaneXResolution, tags.focalPlaneYResolution}) {
    CheckRate(rate);
  }
  if (tags.orientation < 0 || tags.orientation > 8) std::abort();
  CheckCamera(DeriveExifCamera(tags, 4000, 3000));
  const int width = size > 1 ? 1 + data[size - 1] * 97 : 1;
  const int height = size > 2 ? 1 + data[size - 2] * 89 : 1;
  CheckCamera(DeriveExifCamera(tags, width, height));
  return 0;
}
