#include "files/exif_camera.h"

#include "store/camera_range.h"
#include "store/records.h"
#include "text/format.h"

#include <cmath>

namespace tavrix {
namespace {

// How far the sensor diagonal of the focal-plane resolution may differ from the one of the 35 mm
// equivalent (a fraction): the equivalent is rounded to whole millimetres and some cameras take
// it from the width, not the diagonal, which makes a few per cent.
constexpr double kFocalPlaneTolerance = 0.2;

// Millimetres per FocalPlaneResolutionUnit; 0 for a unit that gives no length.
double MillimetresPerUnit(int unit) {
  switch (unit) {
    case 0:  // absent: EXIF's default, inch
    case 2:
      return 25.4;
    case 3:
      return 10.0;
    case 4:
      return 1.0;
    default:
      return 0.0;
  }
}

bool FromFocalPlane(const ExifTags& tags, int imageWidth, int imageHeight, ExifCamera* camera) {
  const double unit = MillimetresPerUnit(tags.focalPlaneResolutionUnit);
  if (unit == 0.0 || !(tags.focalPlaneXResolution > 0.0) || !(tags.focalPlaneYResolution > 0.0)) {
    return false;
  }
  // A photo resized after it was taken keeps the resolution of the original grid: where the
  // EXIF names its pixel size, it must be the image's.
  if ((tags.pixelXDimension != 0 && tags.pixelXDimension != imageWidth) ||
      (tags.pixelYDimension != 0 && tags.pixelYDimension != imageHeight)) {
    return false;
  }
  const double cw = imageWidth / tags.focalPlaneXResolution * unit;
  const double ch = imageHeight / tags.focalPlaneYResolution * unit;
  if (!IsExifCameraLength(cw) || !IsExifCameraLength(ch)) {
    return false;
  }
  // Where the 35 mm equivalent is given too, the two must tell of about the same sensor: a
  // photo scaled by a program that left the resolution as it was gives another diagonal.
  if (tags.focalLengthIn35mmFilm > 0) {
    const double diagonal35mm = kFullFrameDiagonal * tags.focalLength / tags.focalLengthIn35mmFilm;
    const double ratio = std::hypot(cw, ch) / diagonal35mm;
    if (!(std::fabs(ratio - 1.0) <= kFocalPlaneTolerance)) {
      return false;
    }
  }
  camera->cw = cw;
  camera->ch = ch;
  return true;
}

bool From35mm(const ExifTags& tags, int imageWidth, int imageHeight, ExifCamera* camera) {
  if (tags.focalLengthIn35mmFilm <= 0) {
    return false;
  }
  const double crop = tags.focalLengthIn35mmFilm / tags.focalLength;
  const double diagonal = kFullFrameDiagonal / crop;
  const double pixelDiagonal = std::hypot(static_cast<double>(imageWidth), imageHeight);
  const double cw = diagonal * imageWidth / pixelDiagonal;
  const double ch = diagonal * imageHeight / pixelDiagonal;
  if (!IsExifCameraLength(cw) || !IsExifCameraLength(ch)) {
    return false;
  }
  camera->cw = cw;
  camera->ch = ch;
  return true;
}

// A length with at most three decimals, trailing zeros dropped: 4.25, 5.645, 35.
std::string ShortNumber(double value) {
  std::string text = Format("%.3f", value);
  while (!text.empty() && text.back() == '0') {
    text.pop_back();
  }
  if (!text.empty() && text.back() == '.') {
    text.pop_back();
  }
  return text;
}

// "Make Model", or the model alone when it already begins with the make.
std::string CameraName(const ExifCamera& camera) {
  if (camera.make.empty()) {
    return camera.model;
  }
  if (camera.model.empty()) {
    return camera.make;
  }
  if (camera.model.compare(0, camera.make.size(), camera.make) == 0) {
    return camera.model;
  }
  return camera.make + " " + camera.model;
}

}  // namespace

bool IsExifCameraLength(double value) {
  return IsValidCameraLength(value);
}

ExifCamera DeriveExifCamera(const ExifTags& tags, int imageWidth, int imageHeight) {
  ExifCamera camera;
  camera.make = tags.make;
  camera.model = tags.model;
  camera.orientation = tags.orientation;
  if (!IsExifCameraLength(tags.focalLength) || imageWidth <= 0 || imageHeight <= 0) {
    return camera;
  }
  camera.hasFocalLength = true;
  camera.focalLength = tags.focalLength;
  if (FromFocalPlane(tags, imageWidth, imageHeight, &camera)) {
    camera.source = ExifCameraSource::FocalPlane;
  } else if (From35mm(tags, imageWidth, imageHeight, &camera)) {
    camera.source = ExifCameraSource::Equivalent35mm;
  } else {
    return camera;
  }
  camera.cf = tags.focalLength;
  return camera;
}

std::string ExifCameraLine(const ExifCamera& camera) {
  if (!camera.hasFocalLength) {
    return "EXIF に焦点距離がありません";
  }
  std::string line = "EXIF: ";
  const std::string name = CameraName(camera);
  if (!name.empty()) {
    line += name + ", ";
  }
  line += "f = " + ShortNumber(camera.focalLength);
  line += " mm";
  switch (camera.source) {
    case ExifCameraSource::FocalPlane:
      line += ", CCD " + ShortNumber(camera.cw) + " × " + ShortNumber(camera.ch) +
              " mm（焦点面解像度から）";
      break;
    case ExifCameraSource::Equivalent35mm:
      line += ", CCD " + ShortNumber(camera.cw) + " × " + ShortNumber(camera.ch) +
              " mm（35mm換算から、概算）";
      break;
    case ExifCameraSource::None:
      line += "（CCDサイズがありません）";
      break;
  }
  if (camera.orientation > 1) {
    line += Format("／向き %d: 保存された画素の向きのまま表示・計測します", camera.orientation);
  }
  return line;
}

const char* ExifCameraSourceName(ExifCameraSource source) {
  switch (source) {
    case ExifCameraSource::FocalPlane:
      return "focal-plane";
    case ExifCameraSource::Equivalent35mm:
      return "35mm";
    case ExifCameraSource::None:
      break;
  }
  return "none";
}

}  // namespace tavrix
