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

}  // namespace tavrix
