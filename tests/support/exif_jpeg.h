#pragma once

#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <string>

namespace tavrix::support {

// The camera tags a test photo carries; a field left at 0 or "" is not written.
struct ExifFixture {
  std::string make;
  std::string model;
  int orientation = 0;
  Exiv2::URational focalLength{0, 0};
  Exiv2::URational focalPlaneXResolution{0, 0};
  Exiv2::URational focalPlaneYResolution{0, 0};
  int focalPlaneResolutionUnit = 0;
  int focalLengthIn35mmFilm = 0;
  int pixelXDimension = 0;
  int pixelYDimension = 0;
};

// The TIFF-structured EXIF block (little-endian) of `fixture`, written by Exiv2.
inline std::string ExifBlock(const ExifFixture& fixture) {
  Exiv2::ExifData data;
  if (!fixture.make.empty()) data["Exif.Image.Make"] = fixture.make;
  if (!fixture.model.empty()) data["Exif.Image.Model"] = fixture.model;
  if (fixture.orientation != 0) {
    data["Exif.Image.Orientation"] = static_cast<std::uint16_t>(fixture.orientation);
  }
  if (fixture.focalLength.second != 0) data["Exif.Photo.FocalLength"] = fixture.focalLength;
  if (fixture.focalPlaneXResolution.second != 0) {
    data["Exif.Photo.FocalPlaneXResolution"] = fixture.focalPlaneXResolution;
  }
  if (fixture.focalPlaneYResolution.second != 0) {
    data["Exif.Photo.FocalPlaneYResolution"] = fixture.focalPlaneYResolution;
  }
  if (fixture.focalPlaneResolutionUnit != 0) {
    data["Exif.Photo.FocalPlaneResolutionUnit"] =
        static_cast<std::uint16_t>(fixture.focalPlaneResolutionUnit);
  }
  if (fixture.focalLengthIn35mmFilm != 0) {
    data["Exif.Photo.FocalLengthIn35mmFilm"] =
        static_cast<std::uint16_t>(fixture.focalLengthIn35mmFilm);
  }
  if (fixture.pixelXDimension != 0) {
    data["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(fixture.pixelXDimension);
  }
  if (fixture.pixelYDimension != 0) {
    data["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(fixture.pixelYDimension);
  }
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
  return std::string(blob.begin(), blob.end());
}

// A JPEG segment: marker, then the big-endian length (counting itself) and the payload.
inline std::string JpegSegment(unsigned char marker, const std::string& payload) {
  const std::size_t length = payload.size() + 2;
  std::string segment = {'\xff',
                         static_cast<char>(marker),
                         static_cast<char>(length >> 8),
                         static_cast<char>(length & 0xff)};
  return segment + payload;
}

// A grey baseline JPEG of width x height pixels that every decoder reads, every block flat:
// one-code Huffman tables make each 8 x 8 block two bits. `exifBlock` (an EXIF block without the
// "Exif\0\0" prefix) becomes an APP1 segment right after SOI when not empty.
inline std::string GreyJpeg(int width, int height, const std::string& exifBlock = "") {
  std::string jpeg = "\xff\xd8";
  if (!exifBlock.empty()) {
    jpeg += JpegSegment(0xe1, std::string("Exif\0\0", 6) + exifBlock);
  }
  jpeg += JpegSegment(0xdb, std::string(1, '\0') + std::string(64, '\x01'));
  const std::string frame = {8,
                             static_cast<char>(height >> 8),
                             static_cast<char>(height & 0xff),
                             static_cast<char>(width >> 8),
                             static_cast<char>(width & 0xff),
                             1,
                             1,
                             0x11,
                             0};
  jpeg += JpegSegment(0xc0, frame);
  // DC table 0 and AC table 0: one code of length 1 each, for category 0 and end of block.
  std::string oneCode(17, '\0');
  oneCode[1] = 1;
  jpeg += JpegSegment(0xc4, std::string(1, '\x00') + oneCode);
  jpeg += JpegSegment(0xc4, std::string(1, '\x10') + oneCode);
  jpeg += JpegSegment(0xda, std::string("\x01\x01\x00\x00\x3f\x00", 6));
  const long blocks = static_cast<long>((width + 7) / 8) * ((height + 7) / 8);
  const long bits = 2 * blocks;
  std::string scan(static_cast<std::size_t>((bits + 7) / 8), '\0');
  if (bits % 8 != 0) {
    scan.back() = static_cast<char>(0xff >> (bits % 8));  // pad the last byte with 1 bits
  }
  jpeg += scan;
  jpeg += "\xff\xd9";
  return jpeg;
}

}  // namespace tavrix::support
