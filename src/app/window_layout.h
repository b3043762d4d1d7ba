#pragma once

#include <vector>

namespace tavrix {

// A window's place and size in pixels: top-left corner and extent, in the coordinates of the
// area it lies in (the screen, or the photo area for photo windows).
struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// 重ねて表示: the places of `count` photo windows cascaded in a photo area of areaWidth x
// areaHeight. Window i (0 = the back one) is moved `step` pixels right and down from window
// i - 1, and every window is as large as the area allows with all of them inside it:
// (areaWidth - (count - 1) * step) x (areaHeight - (count - 1) * step), but never smaller than
// half the area (later windows may then reach past its right and bottom edges).
std::vector<WindowRect> CascadeWindows(int areaWidth, int areaHeight, int count, int step);

// Top-left corner of a modeless tool window of width x height the first time it opens: right of
// the main window `frame`, its top `offset` pixels below `top` (the top of the photo area),
// moved left and up as far as needed to stay inside `screen`, but never left of or above it.
// So the tool stands beside the photos when the screen has room, and over the main window's
// right edge when it has not.
WindowRect ToolWindowRect(
    const WindowRect& frame, int top, int offset, const WindowRect& screen, int width, int height);

// The main window's client area split between the photos (left, the MDI area) and the docked
// tool windows (right). The tool area is `wantedToolWidth` wide, but never narrower than
// kMinToolAreaWidth nor wider than kMaxToolAreaShare of the area (the photos keep the rest);
// `gap` pixels (the splitter) separate the two. The two rectangles never overlap and together
// with the gap fill the area.
struct WorkspaceSplit {
  WindowRect photos;
  WindowRect tools;
};
inline constexpr int kMinToolAreaWidth = 240;
inline constexpr double kMaxToolAreaShare = 0.45;
WorkspaceSplit SplitWorkspace(const WindowRect& area, int wantedToolWidth, int gap);

// Whether two rectangles share at least one pixel (an empty rectangle shares none).
bool Intersects(const WindowRect& a, const WindowRect& b);

// Place of a width x height modal box that should not cover `avoid` (the photo window picked
// last), inside `screen`: beside `avoid` on its right, else on its left, else below, else above,
// centred on `avoid` along the other axis and kept inside the screen. When none of these fits
// without covering `avoid`, `fallback` (the toolkit's own place) is kept.
WindowRect PlaceAvoiding(const WindowRect& avoid,
                         const WindowRect& screen,
                         int width,
                         int height,
                         const WindowRect& fallback);

// Place of the loupe, a width x height square, for the cursor at (cursorX, cursorY) inside
// `bounds` (the photo's client area): `gap` pixels right of and below the cursor; mirrored to the
// left of the cursor when it would pass the right edge, above it when it would pass the bottom
// edge, then kept inside the bounds where that does not bring it under the cursor. The cursor's
// pixel is never inside the result as long as the bounds are at least width + gap wide or
// height + gap tall.
WindowRect LoupeRect(
    int cursorX, int cursorY, const WindowRect& bounds, int width, int height, int gap);

}  // namespace tavrix
