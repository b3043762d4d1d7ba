#pragma once

namespace tavrix {

// A position in whole pixels: an image pixel or a window position, as the name of the variable
// holding it says.
struct PixelPoint {
  int x = 0;
  int y = 0;
};

// The scroll geometry of a photo view, in window pixels: the size of the zoomed drawing (total),
// the visible client area and the scroll position (the drawing position at the client's top-left
// corner). Page and line steps are fixed at 100 and 10.
struct ScrollGeometry {
  int totalWidth = 100;
  int totalHeight = 100;
  int clientWidth = 0;
  int clientHeight = 0;
  int scrollX = 0;
  int scrollY = 0;
};

inline constexpr int kScrollPageStep = 100;  // window pixels per page step of a scroll bar
inline constexpr int kScrollLineStep = 10;   // window pixels per arrow step

// Position in the scrolled drawing of image pixel (imageX, imageY):
// (trunc(imageX * zoom), trunc(imageY * zoom)), fractions discarded towards zero, into *window.
// A position beyond kMaxPixelCoordinate (or a zoom that is not finite) has no window position:
// returns false with *window (kNoPixel, kNoPixel), and the drawing leaves the point out.
bool ImageToWindow(int imageX, int imageY, double zoom, PixelPoint* window);

// Image pixel under client point (clientX, clientY) with the view scrolled to
// (scrollX, scrollY): (trunc((clientX + scrollX) / zoom), trunc((clientY + scrollY) / zoom)); the
// "no pixel" pair (kNoPixel, kNoPixel) when that is not finite or beyond kMaxPixelCoordinate.
PixelPoint WindowToImage(int clientX, int clientY, int scrollX, int scrollY, double zoom);

// Size of the zoomed drawing: trunc(imageSize * zoom), held at kMaxPixelCoordinate.
int ZoomedLength(int imageLength, double zoom);

// The scroll position that keeps the image point at the client centre in place when the zoom
// changes from `oldZoom` to `newZoom`, not scrolled past the new end of the drawing. Per axis,
// with S the scroll position, W the client size and T the total size at the old zoom:
//   g = max(0, trunc(trunc((S + W / 2) / oldZoom) * newZoom - W / 2))   (W / 2 in whole pixels)
//   f = trunc(T * (newZoom / oldZoom) - W)
//   result = min(g, f), which is negative when the new drawing is smaller than the client; the
//   caller clamps it with ClampScroll.
PixelPoint ZoomScrollPosition(const ScrollGeometry& geometry, double oldZoom, double newZoom);

// The scroll position that keeps the image point under client point (clientX, clientY) under it
// when the zoom changes from `oldZoom` to `newZoom`: per axis, with p = (S + c) / oldZoom the
// image position under the cursor, round(p * newZoom - c). The caller clamps it with ClampScroll
// (near the drawing's edges the point then moves towards the cursor's side).
PixelPoint ZoomAtPointScroll(
    const ScrollGeometry& geometry, double oldZoom, double newZoom, int clientX, int clientY);

// The scroll position that brings window position (windowX, windowY) of the drawing into the
// client area with `margin` pixels around it where the client allows; the position itself when
// the point is already inside that margin. Not clamped.
PixelPoint KeepInSightScroll(const ScrollGeometry& geometry, int windowX, int windowY, int margin);

// Zoom that fits a width x height image into a client of clientWidth x clientHeight:
// min((clientWidth + margin) / width, (clientHeight + margin) / height). The "全表示" command
// passes margin 16 (room the scroll bars give back when they disappear), a resize in full view 0.
double FitZoom(int clientWidth, int clientHeight, int width, int height, int margin);

// `position` limited to the scroll range 0 .. max(0, total - client).
int ClampScroll(int position, int total, int client);

}  // namespace tavrix
