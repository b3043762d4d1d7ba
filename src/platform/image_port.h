#pragma once

#include <string>

namespace tavrix {

// Decodes just enough of an image file to learn its size. The program uses the Qt image codecs;
// tests use a fake.
class ImagePort {
 public:
  virtual ~ImagePort() = default;

  // Writes the pixel size of the image at `path` (UTF-8). Returns false, with a readable reason
  // in *error, when the file cannot be read or decoded as an image.
  virtual bool ReadImageSize(const std::string& path,
                             int* width,
                             int* height,
                             std::string* error) = 0;
};

}  // namespace tavrix
