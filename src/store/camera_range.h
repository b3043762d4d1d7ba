#pragma once

#include <cmath>

namespace tavrix {

// The range of a camera length: a focal length, a CCD width or a CCD height (mm). Every place
// that takes such a value from outside (the shooting information file, the camera specification
// dialog, the CCD size correction, "登録" of a calibration) checks it against this one range.

// The smallest camera length (mm): the least value that the formats of the camera values
// ("%9.3f" in the dialogs, "%10.3f" in the file) do not show as 0.000.
inline constexpr double kMinCameraLength = 0.001;

// The largest camera length (mm), 10 m: far beyond any real lens or sensor, and small enough that
// "%9.3f" and "%10.3f" keep a value within their widths and every computation with it stays
// well inside the range of a double.
inline constexpr double kMaxCameraLength = 10000.0;

// Whether `value` can be a focal length or a CCD side (mm): finite and within
// [kMinCameraLength, kMaxCameraLength]. A camera with a zero or negative size has no image plane,
// a smaller one would be saved as 0.000, and a far larger one is no camera but an overflowing
// computation or a typing slip.
inline bool IsValidCameraLength(double value) {
  return std::isfinite(value) && value >= kMinCameraLength && value <= kMaxCameraLength;
}

// Whether cf, cw and ch all pass IsValidCameraLength.
inline bool HasValidCameraSize(double cf, double cw, double ch) {
  return IsValidCameraLength(cf) && IsValidCameraLength(cw) && IsValidCameraLength(ch);
}

}  // namespace tavrix
