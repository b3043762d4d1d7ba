#pragma once

#include <string>

namespace tavrix {

struct ExifTags;

// Reads the camera tags of a photo's EXIF. The program reads them with the file reader of
// files/exif_reader.h; tests use a fake.
class ExifPort {
 public:
  virtual ~ExifPort() = default;

  // Fills *tags from the EXIF of the image at `path` (UTF-8). Returns false, leaving *tags with
  // nothing set, when the file cannot be read or holds no EXIF that can be parsed.
  virtual bool ReadExifTags(const std::string& path, ExifTags* tags) = 0;
};

}  // namespace tavrix
