#pragma once

#include "platform/image_port.h"

#include <string>

namespace tavrix {

// Reads the pixel size of a JPEG, PNG or BMP file from its header, without decoding the image.
// tavrix-cli uses it where it is built without Qt; with Qt it reads images through Qt's codecs.
class HeaderImagePort final : public ImagePort {
 public:
  bool ReadImageSize(const std::string& path, int* width, int* height, std::string* error) override;
};

}  // namespace tavrix
