#pragma once

#include <string>

namespace tavrix {

struct LuminanceImage;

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

  // Decodes the image at `path` (UTF-8) into its luminance, pixel for pixel as stored. Returns
  // false, with a readable reason in *error, when it cannot be decoded or the port has no
  // decoder (the default).
  virtual bool ReadLuminance(const std::string& path, LuminanceImage* image, std::string* error) {
    (void)path;
    (void)image;
    *error = "this build decodes no images";
    return false;
  }
};

}  // namespace tavrix
