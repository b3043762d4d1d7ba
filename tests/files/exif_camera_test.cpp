/*
 * Checks how a camera is worked out from EXIF tags, how it is described in one line of text, and
 * how the tags are read from JPEG bytes or from a file. The derivation tests fill in the tags by
 * hand and need no image. The reading tests start from small grey JPEGs built in memory and
 * compare the tags that come back; two of them go on to derive a camera, which joins both halves.
 * The last test assembles damaged TIFF headers piece by piece and expects no focal length from
 * them.
 */
#include "files/exif_camera.h"

#include "files/exif_reader.h"
#include "support/exif_jpeg.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::ExifFixture;

// The tags come back even when the read failed, so a caller can check that a refused input left
// them at their defaults. `ok` is optional for callers that judge by the tags alone.
ExifTags ReadBytes(const std::string& bytes, bool* ok = nullptr) {
  // An exactly sized heap copy, so a read past the end meets the sanitizer's red zone.
  const std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
  ExifTags tags;
  const bool read = ReadExifTagsFromBytes(buffer.data(), buffer.size(), &tags);
  if (ok != nullptr) *ok = read;
  return tags;
}

// One row of the derivation table: tags and image size go in, the source and the camera come out.
// Rows that expect None also expect cf, cw and ch to be zero, even where the tags hold the focal
// length 4.25, as in "Neither".
struct DeriveCase {
  const char* name;
  ExifTags tags;
  int width;
  int height;
  ExifCameraSource source;
  double cf, cw, ch;
};

// Zero stands for an absent tag. The pixel dimensions default to zero, so a row that leaves them
// out has no recorded size to compare with the image, and the focal plane values can still be
// used.
ExifTags Tags(
    double f, double xres, double yres, int unit, int f35, int pixelX = 0, int pixelY = 0) {
  ExifTags tags;
  tags.focalLength = f;
  tags.focalPlaneXResolution = xres;
  tags.focalPlaneYResolution = yres;
  tags.focalPlaneResolutionUnit = unit;
  tags.focalLengthIn35mmFilm = f35;
  tags.pixelXDimension = pixelX;
  tags.pixelYDimension = pixelY;
  return tags;
}

// 4000 x 3000 pixels on a 5.645 x 4.234 mm sensor, in each unit; the 35 mm figure of a
// 4.25 mm lens with crop factor 43.27 / 5 (a 4 x 3 mm sensor, diagonal 5 mm) is 36.78 mm.
const DeriveCase kDeriveCases[] = {
    {"FocalPlaneInch",
     Tags(4.25, 4000 / 5.645 * 25.4, 3000 / 4.234 * 25.4, 2, 26),
     4000,
     3000,
     ExifCameraSource::FocalPlane,
     4.25,
     5.645,
     4.234},
    {"FocalPlaneUnitAbsentIsInch",
     Tags(4.25, 4000 / 5.645 * 25.4, 3000 / 4.234 * 25.4, 0, 0),
     4000,
     3000,
     ExifCameraSource::FocalPlane,
     4.25,
     5.645,
     4.234},
    {"FocalPlaneCm",
     Tags(4.25, 4000 / 0.5645, 3000 / 0.4234, 3, 0),
     4000,
     3000,
     ExifCameraSource::FocalPlane,
     4.25,
     5.645,
     4.234},
    {"FocalPlaneMm",
     Tags(4.25, 4000 / 5.645, 3000 / 4.234, 4, 0, 4000, 3000),
     4000,
     3000,
     ExifCameraSource::FocalPlane,
     4.25,
     5.645,
     4.234},
    {"Only35mm",
     Tags(4.25, 0, 0, 0, 37),
     4000,
     3000,
     ExifCameraSource::Equivalent35mm,
     4.25,
     43.27 / (37 / 4.25) * 0.8,
     43.27 / (37 / 4.25) * 0.6},
    {"FocalPlaneOfAnotherPixelSizeFallsBackTo35mm",
     Tags(4.25, 4000 / 5.645, 3000 / 4.234, 4, 37, 8000, 6000),
     4000,
     3000,
     ExifCameraSource::Equivalent35mm,
     4.25,
     43.27 / (37 / 4.25) * 0.8,
     43.27 / (37 / 4.25) * 0.6},
    {"FocalPlaneOfAScaledPhotoDisagreesWith35mmAndFallsBack",
     Tags(4.25, 4000 / 5.645 * 2, 3000 / 4.234 * 2, 4, 37),
     4000,
     3000,
     ExifCameraSource::Equivalent35mm,
     4.25,
     43.27 / (37 / 4.25) * 0.8,
     43.27 / (37 / 4.25) * 0.6},
    {"FocalPlaneWithinTheToleranceOf35mmWins",
     Tags(4.25, 4000 / 5.645, 3000 / 4.234, 4, 29),
     4000,
     3000,
     ExifCameraSource::FocalPlane,
     4.25,
     5.645,
     4.234},
    {"UnitWithoutLengthFallsBackTo35mm",
     Tags(4.25, 700, 700, 1, 37),
     4000,
     3000,
     ExifCameraSource::Equivalent35mm,
     4.25,
     43.27 / (37 / 4.25) * 0.8,
     43.27 / (37 / 4.25) * 0.6},
    {"Neither", Tags(4.25, 0, 0, 0, 0), 4000, 3000, ExifCameraSource::None, 0, 0, 0},
    {"NoFocalLength",
     Tags(0, 4000 / 5.645, 3000 / 4.234, 4, 37),
     4000,
     3000,
     ExifCameraSource::None,
     0,
     0,
     0},
    {"FocalLengthBelowRange",
     Tags(0.0005, 4000 / 5.645, 3000 / 4.234, 4, 37),
     4000,
     3000,
     ExifCameraSource::None,
     0,
     0,
     0},
    {"FocalLengthAboveRange",
     Tags(20000, 4000 / 5.645, 3000 / 4.234, 4, 37),
     4000,
     3000,
     ExifCameraSource::None,
     0,
     0,
     0},
    {"SensorAboveRangeFallsBackTo35mm",
     Tags(4.25, 0.0001, 0.0001, 4, 37),
     4000,
     3000,
     ExifCameraSource::Equivalent35mm,
     4.25,
     43.27 / (37 / 4.25) * 0.8,
     43.27 / (37 / 4.25) * 0.6},
    {"SensorBelowRangeEverywhere",
     Tags(1.0, 1e9, 1e9, 4, 65535),
     4000,
     3000,
     ExifCameraSource::None,
     0,
     0,
     0},
    {"NoImage",
     Tags(4.25, 4000 / 5.645, 3000 / 4.234, 4, 37),
     0,
     0,
     ExifCameraSource::None,
     0,
     0,
     0},
};

// Focal plane: 4000 pixels at 4000 / 5.645 pixels per mm give 5.645 mm. 35 mm film: the crop
// factor 37 / 4.25 = 8.706 gives a diagonal of 43.27 / 8.706 = 4.970 mm, which a 4:3 image splits
// by 0.8 and 0.6 into 3.976 x 2.982 mm.
TEST(DeriveExifCamera, FocalPlaneWinsThen35mmThenNothing) {
  for (const DeriveCase& c : kDeriveCases) {
    SCOPED_TRACE(c.name);
    // Where both sources are present they must roughly agree. The focal plane diagonal is 7.056
    // mm: a 35 mm figure of 29 gives 6.341 mm and the focal plane still wins, while doubled
    // resolutions halve it to 3.528 mm against 4.970 mm and the row falls back.
    const ExifCamera camera = DeriveExifCamera(c.tags, c.width, c.height);
    // None is also expected when both sources give an impossible sensor. In
    // "SensorBelowRangeEverywhere" the focal plane gives 4000 / 1e9 = 0.000004 mm and the 35 mm
    // figure a diagonal of 43.27 / 65535 = 0.00066 mm.
    EXPECT_EQ(camera.source, c.source);
    EXPECT_NEAR(camera.cf, c.cf, 1e-9);
    EXPECT_NEAR(camera.cw, c.cw, 1e-9);
    EXPECT_NEAR(camera.ch, c.ch, 1e-9);
  }
}

// The same tags are changed step by step, so each expected line differs from the one before only
// by what the step touched.
TEST(ExifCameraLine, NamesTheCameraTheSourceAndTheOrientation) {
  ExifTags tags = Tags(4.25, 4000 / 5.645, 3000 / 4.234, 4, 26);
  tags.make = "Canon";
  tags.model = "PowerShot S95";
  EXPECT_EQ(ExifCameraLine(DeriveExifCamera(tags, 4000, 3000)),
            "EXIF: Canon PowerShot S95, f = 4.25 mm, CCD 5.645 × 4.234 mm（焦点面解像度から）");

  // Without an X resolution the focal plane cannot be used, so the 35 mm figure takes over and the
  // text marks the size as approximate.
  tags.focalPlaneXResolution = 0;
  tags.focalLengthIn35mmFilm = 37;
  tags.model = "Canon PowerShot S95";  // the model already names the make
  EXPECT_EQ(ExifCameraLine(DeriveExifCamera(tags, 4000, 3000)),
            "EXIF: Canon PowerShot S95, f = 4.25 mm, CCD 3.976 × 2.982 mm（35mm換算から、概算）");

  // An orientation other than the default adds a note that the pixels are shown and measured as
  // stored; the sensor size is not swapped.
  tags.orientation = 6;
  EXPECT_EQ(ExifCameraLine(DeriveExifCamera(tags, 4000, 3000)),
            "EXIF: Canon PowerShot S95, f = 4.25 mm, CCD 3.976 × 2.982 mm（35mm換算から、概算）"
            "／向き 6: 保存された画素の向きのまま表示・計測します");

  // Without make and model the line starts at the focal length, and 35 prints without decimals.
  // The second check drops the focal length too, which gives a message of its own.
  ExifTags bare = Tags(35, 0, 0, 0, 0);
  EXPECT_EQ(ExifCameraLine(DeriveExifCamera(bare, 4000, 3000)),
            "EXIF: f = 35 mm（CCDサイズがありません）");
  EXPECT_EQ(ExifCameraLine(DeriveExifCamera(ExifTags(), 4000, 3000)),
            "EXIF に焦点距離がありません");
}

// Rationals are given as numerator and denominator: 64000 / 5645 is 11.337 pixels per mm, so 64
// pixels span 5.645 mm. The pixel dimensions must match the 64 x 48 JPEG made from this fixture,
// or the focal plane would be rejected as belonging to another image size.
ExifFixture PhoneFixture() {
  ExifFixture fixture;
  fixture.make = "Tavrix";
  fixture.model = "Test Phone";
  fixture.orientation = 6;
  fixture.focalLength = {425, 100};
  fixture.focalPlaneXResolution = {64000, 5645};  // 64 pixels on 5.645 mm, per mm
  fixture.focalPlaneYResolution = {48000, 4234};
  fixture.focalPlaneResolutionUnit = 4;
  fixture.focalLengthIn35mmFilm = 26;
  fixture.pixelXDimension = 64;
  fixture.pixelYDimension = 48;
  return fixture;
}

TEST(ReadExifTags, ReadsWhatExiv2WroteIntoAJpeg) {
  const std::string jpeg = support::GreyJpeg(64, 48, support::ExifBlock(PhoneFixture()));
  bool ok = false;
  const ExifTags tags = ReadBytes(jpeg, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(tags.make, "Tavrix");
  EXPECT_EQ(tags.model, "Test Phone");
  EXPECT_EQ(tags.orientation, 6);
  EXPECT_DOUBLE_EQ(tags.focalLength, 4.25);
  EXPECT_DOUBLE_EQ(tags.focalPlaneXResolution, 64000.0 / 5645);
  EXPECT_DOUBLE_EQ(tags.focalPlaneYResolution, 48000.0 / 4234);
  EXPECT_EQ(tags.focalPlaneResolutionUnit, 4);
  EXPECT_EQ(tags.focalLengthIn35mmFilm, 26);
  EXPECT_EQ(tags.pixelXDimension, 64);
  EXPECT_EQ(tags.pixelYDimension, 48);
  const ExifCamera camera = DeriveExifCamera(tags, 64, 48);
  EXPECT_EQ(camera.source, ExifCameraSource::FocalPlane);
  EXPECT_NEAR(camera.cw, 5.645, 1e-12);
  EXPECT_NEAR(camera.ch, 4.234, 1e-12);

  // The same bytes go through the file port as well, which shows that reading by path and reading
  // from memory give the same tags.
  support::TempFolder folder;
  folder.Write("phone.jpg", jpeg);
  Exiv2ExifPort port;
  ExifTags fromFile;
  ASSERT_TRUE(port.ReadExifTags(folder.File("phone.jpg"), &fromFile));
  EXPECT_DOUBLE_EQ(fromFile.focalLength, 4.25);
  EXPECT_EQ(fromFile.make, "Tavrix");
}

TEST(ReadExifTags, PhotosWithoutExifOrFileGiveNoTags) {
  // Starts as true, so the check below passes only if the read reported failure.
  bool ok = true;
  const ExifTags tags = ReadBytes(support::GreyJpeg(16, 16), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(tags.focalLength, 0.0);

  Exiv2ExifPort port;
  ExifTags fromFile;
  support::TempFolder folder;
  EXPECT_FALSE(port.ReadExifTags(folder.File("missing.jpg"), &fromFile));
  // A URL is a file name like any other: nothing is fetched.
  EXPECT_FALSE(port.ReadExifTags("http://127.0.0.1:9/photo.jpg", &fromFile));
  // An empty buffer with a null pointer must be refused as well.
  EXPECT_FALSE(ReadExifTagsFromBytes(nullptr, 0, &fromFile));
}

TEST(ReadExifTags, NamesKeepPrintableAsciiOnly) {
  ExifFixture fixture;
  // The control byte and the three bytes of one UTF-8 character each become a question mark, four
  // in all, and the trailing spaces are dropped. The 200-letter model is cut to 64.
  fixture.make = "Maker\x01\xe3\x81\x82  ";
  fixture.model = std::string(200, 'M');
  fixture.focalLength = {50, 1};
  const ExifTags tags = ReadBytes(support::GreyJpeg(16, 16, support::ExifBlock(fixture)));
  EXPECT_EQ(tags.make, "Maker????");
  EXPECT_EQ(tags.model, std::string(64, 'M'));
}

// Little-endian TIFF pieces for hand-made headers.
std::string U16(unsigned value) {
  // Low byte first. The value must fit in 16 bits, since anything above is lost in the cast. The
  // braces build the string from characters, so zero bytes are kept.
  return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
}
std::string U32(std::uint32_t value) { return U16(value & 0xffff) + U16(value >> 16); }
std::string Entry(unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
  // A directory entry is 2 + 2 + 4 + 4 = 12 bytes; the offsets used in the tests below depend on
  // this size.
  return U16(tag) + U16(type) + U32(count) + U32(value);
}
std::string Tiff(std::uint32_t firstIfd, const std::string& rest) {
  // The zero byte is added on its own because a literal converted to a string would end there. The
  // header is 8 bytes long, so a first directory that follows it directly has offset 8.
  return "II*" + std::string(1, '\0') + U32(firstIfd) + rest;
}
std::string App1Jpeg(const std::string& tiff) { return support::GreyJpeg(16, 16, tiff); }

struct HostileCase {
  const char* name;
  std::string bytes;
};

// Each input breaks one thing in a header that is otherwise well formed, such as a length, an
// offset, a count, a type or a link between directories.
TEST(ReadExifTags, HostileHeadersAreRefusedWithoutReadingPastTheBuffer) {
  constexpr unsigned kRational = 5, kLong = 4, kAscii = 2, kShort = 3;
  constexpr unsigned kExifIfd = 0x8769, kFocalLength = 0x920a, kMake = 0x010f;
  // An Exif IFD at offset 26 holding the focal length 4.25 at offset 44, pointed at by IFD0.
  const std::string exifIfd = U16(1) + Entry(kFocalLength, kRational, 1, 44) + U32(0);
  // Header 8, entry count 2, one entry 12 and next-directory offset 4 put the Exif directory at
  // 26; its own 18 bytes put the rational 425 / 100 at 44.
  const std::string validFocal =
      Tiff(8, U16(1) + Entry(kExifIfd, kLong, 1, 26) + U32(0) + exifIfd + U32(425) + U32(100));
  // Without this check a mistake in the helpers would make the cases below pass for the wrong
  // reason.
  ASSERT_DOUBLE_EQ(ReadBytes(App1Jpeg(validFocal)).focalLength, 4.25);  // the pieces are right

  const std::string jpegWithExif = App1Jpeg(validFocal);
  // "App1LengthZero" gives its length of 6 because the bytes contain zeros. "FocalLengthCountHuge"
  // claims 0x7fffffff rationals of 8 bytes, a size that no longer fits in 32 bits.
  // "IfdLoopsToItself" and "ExifIfdIsIfd0" point back to offset 8, so following them blindly would
  // not end.
  const HostileCase cases[] = {
      {"TiffHeaderTruncated", App1Jpeg("II*")},
      {"App1LongerThanTheFile", jpegWithExif.substr(0, 40)},
      {"App1LengthZero", std::string("\xff\xd8\xff\xe1\x00\x00", 6) + "Exif"},
      {"FirstIfdPastTheEnd", App1Jpeg(Tiff(0xffffff00u, ""))},
      {"IfdLoopsToItself",
       App1Jpeg(Tiff(8, U16(1) + Entry(kMake, kAscii, 4, 0x00636241) + U32(8)))},
      {"ExifIfdIsIfd0", App1Jpeg(Tiff(8, U16(1) + Entry(kExifIfd, kLong, 1, 8) + U32(0)))},
      {"HugeEntryCount", App1Jpeg(Tiff(8, U16(0xffff) + Entry(kExifIfd, kLong, 1, 26)))},
      {"FocalLengthCountHuge",
       App1Jpeg(Tiff(8,
                     U16(1) + Entry(kExifIfd, kLong, 1, 26) + U32(0) + U16(1) +
                         Entry(kFocalLength, kRational, 0x7fffffffu, 44) + U32(0)))},
      {"FocalLengthOffsetPastTheEnd",
       App1Jpeg(Tiff(8,
                     U16(1) + Entry(kExifIfd, kLong, 1, 26) + U32(0) + U16(1) +
                         Entry(kFocalLength, kRational, 1, 0xfffffff0u) + U32(0)))},
      {"FocalLengthOfTheWrongType",
       App1Jpeg(Tiff(8,
                     U16(1) + Entry(kExifIfd, kLong, 1, 26) + U32(0) + U16(1) +
                         Entry(kFocalLength, kShort, 1, 425) + U32(0)))},
      {"FocalLengthWithZeroDenominator",
       App1Jpeg(
           Tiff(8, U16(1) + Entry(kExifIfd, kLong, 1, 26) + U32(0) + exifIfd + U32(425) + U32(0)))},
      {"ExifIfdPastTheEnd",
       App1Jpeg(Tiff(8, U16(1) + Entry(kExifIfd, kLong, 1, 0xfffffff0u) + U32(0)))},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The return value is not checked: what counts is that no focal length, and therefore no
    // camera, comes out.
    const ExifTags tags = ReadBytes(c.bytes);
    EXPECT_EQ(tags.focalLength, 0.0);
    EXPECT_EQ(DeriveExifCamera(tags, 16, 16).source, ExifCameraSource::None);
  }
}

}  // namespace
}  // namespace tavrix
