#pragma once

#include "platform/image_port.h"

#include <string>
#include <vector>

namespace tavrix::support {

// Image port fake: answers every path with the same size, or fails as an image that cannot be
// decoded, and keeps the paths asked for in order.
class RecordingImagePort final : public ImagePort {
 public:
  bool ReadImageSize(const std::string& path,
                     int* width,
                     int* height,
                     std::string* error) override {
    paths.push_back(path);
    if (!decodable) {
      *error = "not an image";
      return false;
    }
    *width = imageWidth;
    *height = imageHeight;
    return true;
  }

  int imageWidth = 3000;  // pixels
  int imageHeight = 2250;
  bool decodable = true;
  std::vector<std::string> paths;
};

}  // namespace tavrix::support
