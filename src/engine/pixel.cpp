/*
 * Computed positions become whole pixels by truncating in double and checking the range before the
 * cast, since converting an out-of-range double to int is undefined.
 */
#include "engine/pixel.h"

#include "store/records.h"

#include <cmath>

namespace tavrix {

bool TruncateToPixel(double value, int* pixel) {
  // NaN fails both comparisons; infinities and everything beyond the limit fail one.
  const double truncated = std::trunc(value);
  const double limit = static_cast<double>(kMaxPixelCoordinate);
  if (!(truncated >= -limit && truncated <= limit)) return false;
  *pixel = static_cast<int>(truncated);
  return true;
}

bool TruncateToPixelPair(double x, double y, int* pixelX, int* pixelY) {
  // Locals keep a pair from being half written when x has a pixel and y does not.
  int truncatedX = 0;
  int truncatedY = 0;
  if (!TruncateToPixel(x, &truncatedX) || !TruncateToPixel(y, &truncatedY)) {
    *pixelX = kNoPixel;
    *pixelY = kNoPixel;
    return false;
  }
  *pixelX = truncatedX;
  *pixelY = truncatedY;
  return true;
}

}  // namespace tavrix
