#pragma once

#include <string>

namespace tavrix {

// The EXIF tags of a photo that describe its camera, as read from the file. A tag that is
// absent, of the wrong type, empty, or a rational with a zero denominator is left unset (0 or
// ""), so the rules below never see a value the file did not really give.
struct ExifTags {
  std::string make;                    // Make, printable ASCII only, trailing blanks removed
  std::string model;                   // Model, likewise
  int orientation = 0;                 // Orientation (1 = stored upright); 0: absent
  double focalLength = 0.0;            // FocalLength (mm); 0: absent
  double focalPlaneXResolution = 0.0;  // FocalPlaneXResolution (pixels per unit); 0: absent
  double focalPlaneYResolution = 0.0;  // FocalPlaneYResolution; 0: absent
  int focalPlaneResolutionUnit = 0;    // 2 inch, 3 cm, 4 mm; 0: absent (EXIF's default is inch)
  int focalLengthIn35mmFilm = 0;       // FocalLengthIn35mmFilm (mm); 0: absent or unknown
  int pixelXDimension = 0;             // PixelXDimension; 0: absent
  int pixelYDimension = 0;             // PixelYDimension; 0: absent
};

// Where the camera of a photo's EXIF comes from.
enum class ExifCameraSource {
  None,            // no usable focal length, or no way to the sensor size
  FocalPlane,      // the focal-plane resolution: sensor = image pixels / resolution
  Equivalent35mm,  // the 35 mm equivalent focal length: sensor diagonal 43.27 mm / crop factor
};

// The camera a photo's EXIF gives: focal length and sensor size in millimetres.
struct ExifCamera {
  ExifCameraSource source = ExifCameraSource::None;
  double cf = 0.0;              // focal length (mm); 0 with source None
  double cw = 0.0;              // CCD width (mm) across the stored pixel grid; 0 with source None
  double ch = 0.0;              // CCD height (mm); 0 with source None
  bool hasFocalLength = false;  // a usable focal length was found (even when source is None)
  double focalLength = 0.0;     // that focal length (mm), 0 without one
  std::string make;
  std::string model;
  int orientation = 0;  // the EXIF orientation as read (0 absent, 1 upright)
};

// The diagonal of the 36 x 24 mm frame that FocalLengthIn35mmFilm refers to (mm).
inline constexpr double kFullFrameDiagonal = 43.27;

// Whether a focal length or sensor side (mm) read from EXIF is one a camera can have: the camera
// range of the shooting information reader and the dialogs (IsValidCameraLength). A value
// outside is ignored as if the tag were absent.
bool IsExifCameraLength(double value);

// The camera of a photo whose stored pixel grid is imageWidth x imageHeight, from its EXIF:
// - the focal length must be usable (IsExifCameraLength), else the source is None;
// - the focal-plane resolution wins when consistent: both resolutions positive, the unit inch
//   (2, or absent), cm (3) or mm (4), PixelXDimension/PixelYDimension equal to the image's size
//   where given, both sensor sides usable, and where FocalLengthIn35mmFilm is given too, the
//   sensor diagonal within 20 % of the one it gives. cw = imageWidth / XResolution,
//   ch = imageHeight / YResolution, in the unit converted to mm;
// - else the 35 mm equivalent: the sensor diagonal kFullFrameDiagonal / (f35 / f) split by the
//   image's aspect ratio, both sides usable;
// - else None (cf, cw and ch 0).
// The stored pixel grid is used whatever the orientation says.
ExifCamera DeriveExifCamera(const ExifTags& tags, int imageWidth, int imageHeight);

// The line the camera specification dialog shows for `camera`:
//   "EXIF: <Make> <Model>, f = 4.25 mm, CCD 5.645 × 4.234 mm（焦点面解像度から）"
//   "EXIF: <Make> <Model>, f = 4.25 mm, CCD 6.17 × 4.628 mm（35mm換算から、概算）"
//   "EXIF に焦点距離がありません"
// (numbers with at most three decimals, trailing zeros dropped; a Model that begins with the
// Make names the camera alone). A focal length without a sensor size gives
// "EXIF: <Make> <Model>, f = 4.25 mm（CCDサイズがありません）". An orientation other than 1
// adds "／向き N: 保存された画素の向きのまま表示・計測します".
std::string ExifCameraLine(const ExifCamera& camera);

// The name of `source` in tavrix-cli camera's output: "focal-plane", "35mm" or "none".
const char* ExifCameraSourceName(ExifCameraSource source);

}  // namespace tavrix
