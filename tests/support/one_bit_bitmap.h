#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrix::support {

// The bytes of a black one-bit BMP of `width` x `height` pixels (about 0.8 MB at 3000 x 2250):
// the smallest picture the image decoders accept at a photo's size.
inline std::string OneBitBitmap(int width, int height) {
  const auto put = [](std::string* bytes, std::size_t at, std::uint32_t value, int size) {
    for (int k = 0; k < size; ++k) {
      (*bytes)[at + static_cast<std::size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
    }
  };
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) + 31) / 32 * 4;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
  const std::uint32_t offset = 14 + 40 + 8;
  std::string bytes(offset + pixelBytes, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(&bytes, 2, offset + pixelBytes, 4);
  put(&bytes, 10, offset, 4);
  put(&bytes, 14, 40, 4);
  put(&bytes, 18, static_cast<std::uint32_t>(width), 4);
  put(&bytes, 22, static_cast<std::uint32_t>(height), 4);
  put(&bytes, 26, 1, 2);  // planes
  put(&bytes, 28, 1, 2);  // bits per pixel
  put(&bytes, 34, pixelBytes, 4);
  put(&bytes, 46, 2, 4);         // colours in the palette: black, white
  put(&bytes, 58, 0xFFFFFF, 4);  // white as colour 1
  return bytes;
}

}  // namespace tavrix::support
