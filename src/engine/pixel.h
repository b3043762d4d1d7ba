#pragma once

namespace tavrix {

// The one rule by which a computed position becomes whole pixels, for image pixels (projection,
// the photo centre, picks) and window pixels (the overlay) alike.
//
// A position that lies farther than kMaxPixelCoordinate from the origin is on no photo and in no
// window: 16,777,216 pixels are thousands of photo widths, and the drawing can add its label and
// marker offsets to anything within them without leaving the int range or the range the painter
// handles. Such a position, and one with a coordinate that is not finite, has no pixel and reads
// as the store's "no pixel" pair (kNoPixel, kNoPixel), so the overlay, the marks, the picks and
// the command-line projection all treat it as a point that is not on the photo.
inline constexpr int kMaxPixelCoordinate = 1 << 24;

// Truncates computed pixel coordinate `value` towards zero (-0.7 becomes 0) into *pixel. Returns
// false and leaves *pixel alone when `value` is not finite or its truncation lies beyond
// +-kMaxPixelCoordinate.
bool TruncateToPixel(double value, int* pixel);

// Truncates computed position (x, y) into *pixelX, *pixelY as TruncateToPixel does. When either
// coordinate has no pixel, writes (kNoPixel, kNoPixel) and returns false.
bool TruncateToPixelPair(double x, double y, int* pixelX, int* pixelY);

}  // namespace tavrix
