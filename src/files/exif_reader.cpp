#include "files/exif_reader.h"

#include "files/exif_camera.h"

#include <exception>
#include <exiv2/exiv2.hpp>
#include <limits>
#include <memory>

// Exiv2 0.27 hands its images over in std::auto_ptr (AutoPtr), which C++17 compilers mark
// deprecated; the handles are only held here, never copied.
#define EXIV2_AUTO_PTR_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define EXIV2_AUTO_PTR_END _Pragma("GCC diagnostic pop")

namespace tavrix {
namespace {

// Longest Make or Model kept; EXIF writers use a few dozen characters.
constexpr std::size_t kMaxNameLength = 64;
// Largest pixel count or 35 mm focal length taken from a tag; more is no camera's.
constexpr long kMaxTagInteger = 1L << 30;

const Exiv2::Exifdatum* Find(const Exiv2::ExifData& data, const char* key) {
  const auto found = data.findKey(Exiv2::ExifKey(key));
  return found == data.end() ? nullptr : &*found;
}

// An ASCII tag as printable ASCII (anything else becomes '?'), cut at its first NUL, trailing
// blanks removed, at most kMaxNameLength characters.
std::string ReadName(const Exiv2::ExifData& data, const char* key) {
  const Exiv2::Exifdatum* datum = Find(data, key);
  if (datum == nullptr || datum->typeId() != Exiv2::asciiString) {
    return "";
  }
  const std::string raw = datum->toString();
  std::string name;
  for (const char c : raw) {
    if (c == '\0' || name.size() == kMaxNameLength) {
      break;
    }
    name += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  while (!name.empty() && name.back() == ' ') {
    name.pop_back();
  }
  return name;
}

// The first value of a rational tag, 0 unless both parts are positive.
double ReadRational(const Exiv2::ExifData& data, const char* key) {
  const Exiv2::Exifdatum* datum = Find(data, key);
  if (datum == nullptr) {
    return 0.0;
  }
  const Exiv2::Value& value = datum->value();
  if (const auto* unsignedValue = dynamic_cast<const Exiv2::URationalValue*>(&value)) {
    if (unsignedValue->value_.empty()) {
      return 0.0;
    }
    const Exiv2::URational r = unsignedValue->value_.front();
    return r.first > 0 && r.second > 0 ? static_cast<double>(r.first) / r.second : 0.0;
  }
  if (const auto* signedValue = dynamic_cast<const Exiv2::RationalValue*>(&value)) {
    if (signedValue->value_.empty()) {
      return 0.0;
    }
    const Exiv2::Rational r = signedValue->value_.front();
    return r.first > 0 && r.second > 0 ? static_cast<double>(r.first) / r.second : 0.0;
  }
  return 0.0;
}

// The first value of a SHORT or LONG tag, 0 unless it is in 1 .. kMaxTagInteger.
int ReadInteger(const Exiv2::ExifData& data, const char* key) {
  const Exiv2::Exifdatum* datum = Find(data, key);
  if (datum == nullptr || datum->count() < 1) {
    return 0;
  }
  const Exiv2::TypeId type = datum->typeId();
  if (type != Exiv2::unsignedShort && type != Exiv2::unsignedLong) {
    return 0;
  }
  const long value = datum->toLong(0);
  return value >= 1 && value <= kMaxTagInteger ? static_cast<int>(value) : 0;
}

bool ReadFromImage(Exiv2::Image* image, ExifTags* tags) {
  image->readMetadata();
  const Exiv2::ExifData& data = image->exifData();
  if (data.empty()) {
    return false;
  }
  ExifTags read;
  read.make = ReadName(data, "Exif.Image.Make");
  read.model = ReadName(data, "Exif.Image.Model");
  read.orientation = ReadInteger(data, "Exif.Image.Orientation");
  if (read.orientation > 8) {
    read.orientation = 0;
  }
  read.focalLength = ReadRational(data, "Exif.Photo.FocalLength");
  read.focalPlaneXResolution = ReadRational(data, "Exif.Photo.FocalPlaneXResolution");
  read.focalPlaneYResolution = ReadRational(data, "Exif.Photo.FocalPlaneYResolution");
  read.focalPlaneResolutionUnit = ReadInteger(data, "Exif.Photo.FocalPlaneResolutionUnit");
  read.focalLengthIn35mmFilm = ReadInteger(data, "Exif.Photo.FocalLengthIn35mmFilm");
  read.pixelXDimension = ReadInteger(data, "Exif.Photo.PixelXDimension");
  read.pixelYDimension = ReadInteger(data, "Exif.Photo.PixelYDimension");
  *tags = read;
  return true;
}

// Exiv2 writes its warnings about damaged files to the standard error stream; a reader that
// answers "no EXIF" needs none of them.
void SilenceLibraryLog() {
  static const bool silenced = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    return true;
  }();
  (void)silenced;
}

}  // namespace

// Exiv2 reports every damaged or unknown file by throwing; this is the one place where its
// exceptions end, so none crosses into the program.
bool Exiv2ExifPort::ReadExifTags(const std::string& path, ExifTags* tags) {
  *tags = ExifTags();
  SilenceLibraryLog();
  try {
    // A FileIo of our own, so that a path such as "http://..." is a file name, never a download.
    EXIV2_AUTO_PTR_BEGIN
    Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(path));
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::move(io));
    EXIV2_AUTO_PTR_END
    return image.get() != nullptr && ReadFromImage(image.get(), tags);
  } catch (const std::exception&) {
    *tags = ExifTags();
    return false;
  }
}

bool ReadExifTagsFromBytes(const unsigned char* data, std::size_t size, ExifTags* tags) {
  *tags = ExifTags();
  if (data == nullptr || size == 0 ||
      size > static_cast<std::size_t>(std::numeric_limits<long>::max())) {
    return false;
  }
  SilenceLibraryLog();
  try {
    EXIV2_AUTO_PTR_BEGIN
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
    EXIV2_AUTO_PTR_END
    return image.get() != nullptr && ReadFromImage(image.get(), tags);
  } catch (const std::exception&) {
    *tags = ExifTags();
    return false;
  }
}

}  // namespace tavrix
