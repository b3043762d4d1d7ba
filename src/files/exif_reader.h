#pragma once

#include "platform/exif_port.h"

#include <cstddef>
#include <string>

namespace tavrix {

struct ExifTags;

// Reads the camera tags of a JPEG's or TIFF's EXIF with Exiv2. Only the header segments are
// read, so a photo of any size costs a few kilobytes of reading. Every tag is checked for its
// type and count before its value is taken; a file that Exiv2 refuses (truncated, offsets past
// the end, loops, absurd counts) gives false and no tags.
class Exiv2ExifPort final : public ExifPort {
 public:
  bool ReadExifTags(const std::string& path, ExifTags* tags) override;
};

// The same reading on an image held in memory (`size` bytes at `data`). Returns false, with no
// tags set, when the bytes hold no EXIF that can be parsed.
bool ReadExifTagsFromBytes(const unsigned char* data, std::size_t size, ExifTags* tags);

}  // namespace tavrix
