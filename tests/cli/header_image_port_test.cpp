#include "cli/header_image_port.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace tavrix {
namespace {

void PutBytes(std::string* bytes, std::size_t at, std::uint32_t value, int size, bool bigEndian) {
  for (int k = 0; k < size; ++k) {
    const int shift = 8 * (bigEndian ? size - 1 - k : k);
    (*bytes)[at + k] = static_cast<char>((value >> shift) & 0xFF);
  }
}

// The first bytes of a bitmap file whose header gives `width` and `height` (two's complement).
std::string BitmapHeader(std::uint32_t width, std::uint32_t height) {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutBytes(&bytes, 14, 40, 4, false);
  PutBytes(&bytes, 18, width, 4, false);
  PutBytes(&bytes, 22, height, 4, false);
  return bytes;
}

// The first bytes of a PNG file whose header gives `width` and `height`.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(16, '\0');
  PutBytes(&bytes, 16, width, 4, true);
  PutBytes(&bytes, 20, height, 4, true);
  return bytes;
}

// Every header value is a size or a refusal, with no arithmetic that overflows on the way (the
// sanitizers check that): the extremes of a signed 32-bit field included.
TEST(HeaderImagePort, EveryHeaderValueGivesASizeOrARefusal) {
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
    int width;
    int height;
  };
  const Case cases[] = {
      {"Bitmap", BitmapHeader(3000, 2250), true, 3000, 2250},
      {"TopDownBitmap", BitmapHeader(3000, static_cast<std::uint32_t>(-2250)), true, 3000, 2250},
      {"BitmapOfLargestHeight", BitmapHeader(1, 0x7FFFFFFF), true, 1, 0x7FFFFFFF},
      {"BitmapHeightOfLowestInt", BitmapHeader(3000, 0x80000000), false, 0, 0},
      {"BitmapWidthOfLowestInt", BitmapHeader(0x80000000, 2250), false, 0, 0},
      {"BitmapOfNegativeWidth", BitmapHeader(0xFFFFFFFF, 2250), false, 0, 0},
      {"BitmapOfNoRows", BitmapHeader(3000, 0), false, 0, 0},
      {"Png", PngHeader(640, 480), true, 640, 480},
      {"PngBeyondInt", PngHeader(0x80000000, 480), false, 0, 0},
      {"PngOfLargestUnsigned", PngHeader(640, 0xFFFFFFFF), false, 0, 0},
  };
  support::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("image");
    std::ofstream(path, std::ios::binary) << c.bytes;
    HeaderImagePort images;
    int width = -1;
    int height = -1;
    std::string error;
    EXPECT_EQ(images.ReadImageSize(path, &width, &height, &error), c.read);
    if (c.read) {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    } else {
      EXPECT_EQ(error, path + ": not a JPEG, PNG or BMP image");
    }
  }
}

}  // namespace
}  // namespace tavrix
