#include "cli/header_image_port.h"

#include "files/atomic_file.h"

#include <cstdint>
#include <limits>

namespace tavrix {
namespace {

std::uint32_t BigEndian(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int k = 0; k < bytes; ++k) {
    value = (value << 8) | static_cast<unsigned char>(b[at + k]);
  }
  return value;
}

// A signed 32-bit little-endian field (two's complement), widened so that its magnitude, even
// that of -2^31, is a number too.
std::int64_t LittleEndian32(const std::string& b, std::size_t at) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k) {
    value = (value << 8) | static_cast<unsigned char>(b[at + k]);
  }
  constexpr std::uint32_t kSignBit = 0x80000000u;
  constexpr std::int64_t kModulus = std::int64_t{1} << 32;
  return (value & kSignBit) != 0 ? static_cast<std::int64_t>(value) - kModulus
                                 : static_cast<std::int64_t>(value);
}

// Stores a header's pixel count when it is a positive int; returns whether it was.
bool TakeSize(std::int64_t value, int* size) {
  if (value <= 0 || value > std::numeric_limits<int>::max()) {
    return false;
  }
  *size = static_cast<int>(value);
  return true;
}

// The frame header of a JPEG: the first SOFn marker (not DHT, JPG or DAC, which share the range).
bool JpegSize(const std::string& b, int* width, int* height) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) {
      return false;
    }
    const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;  // markers without a length
      continue;
    }
    const std::size_t length = BigEndian(b, at + 2, 2);
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) {
        return false;
      }
      *height = static_cast<int>(BigEndian(b, at + 5, 2));
      *width = static_cast<int>(BigEndian(b, at + 7, 2));
      return true;
    }
    if (length < 2) {
      return false;
    }
    at += 2 + length;
  }
  return false;
}

}  // namespace

bool HeaderImagePort::ReadImageSize(const std::string& path,
                                    int* width,
                                    int* height,
                                    std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, error)) {
    return false;
  }
  // Every header value is taken as a 64-bit number first, so no size, however large or
  // negative, overflows before it is checked.
  bool read = false;
  std::int64_t headerWidth = 0;
  std::int64_t headerHeight = 0;
  if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8) {
    int jpegWidth = 0;
    int jpegHeight = 0;
    read = JpegSize(bytes, &jpegWidth, &jpegHeight);
    headerWidth = jpegWidth;
    headerHeight = jpegHeight;
  } else if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    headerWidth = BigEndian(bytes, 16, 4);
    headerHeight = BigEndian(bytes, 20, 4);
    read = true;
  } else if (bytes.size() >= 26 && bytes.compare(0, 2, "BM") == 0) {
    headerWidth = LittleEndian32(bytes, 18);
    const std::int64_t rows = LittleEndian32(bytes, 22);
    headerHeight = rows < 0 ? -rows : rows;  // negative: stored top-down
    read = true;
  }
  int sizeWidth = 0;
  int sizeHeight = 0;
  if (read && TakeSize(headerWidth, &sizeWidth) && TakeSize(headerHeight, &sizeHeight)) {
    *width = sizeWidth;
    *height = sizeHeight;
    return true;
  }
  if (error != nullptr) {
    *error = path + ": not a JPEG, PNG or BMP image";
  }
  return false;
}

}  // namespace tavrix
