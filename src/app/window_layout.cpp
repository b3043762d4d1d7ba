/*
 * Computes window positions with plain integer rectangles and no toolkit calls. Each function
 * depends only on its arguments, and results are returned by value. Most of them clamp by nesting
 * min and max, where the outer call wins if the limits conflict. Right and bottom edges are
 * exclusive, so rectangles that merely touch do not overlap.
 */
#include "app/window_layout.h"

#include <algorithm>

namespace tavrix {

std::vector<WindowRect> CascadeWindows(int areaWidth, int areaHeight, int count, int step) {
  std::vector<WindowRect> places;
  if (count <= 0) {
    return places;
  }
  // Three windows with step 20 in 800 x 600 shift by 40: each is 760 x 560 and the last, at 40,
  // ends exactly at 800.
  const int shift = (count - 1) * step;
  const int width = std::max(areaWidth - shift, areaWidth / 2);
  const int height = std::max(areaHeight - shift, areaHeight / 2);
  for (int i = 0; i < count; ++i) {
    places.push_back({i * step, i * step, width, height});
  }
  return places;
}

WindowRect ToolWindowRect(
    const WindowRect& frame, int top, int offset, const WindowRect& screen, int width, int height) {
  const int right = screen.x + screen.width - width;
  const int bottom = screen.y + screen.height - height;
  WindowRect place;
  // The outer max keeps the left edge on screen when the window is wider than the screen and
  // `right` falls below screen.x.
  place.x = std::max(screen.x, std::min(frame.x + frame.width, right));
  place.y = std::max(screen.y, std::min(top + offset, bottom));
  place.width = width;
  place.height = height;
  return place;
}

WorkspaceSplit SplitWorkspace(const WindowRect& area, int wantedToolWidth, int gap) {
  const int usable = std::max(0, area.width - gap);
  const int largest = static_cast<int>(usable * kMaxToolAreaShare);
  // The share limit is applied last, so it beats the minimum: width 506 with gap 6 leaves 500
  // usable, and the tools get 225, not 240.
  const int tools = std::min(std::max(wantedToolWidth, kMinToolAreaWidth), largest);
  WorkspaceSplit split;
  split.photos = {area.x, area.y, usable - tools, area.height};
  split.tools = {area.x + usable - tools + gap, area.y, tools, area.height};
  return split;
}

bool Intersects(const WindowRect& a, const WindowRect& b) {
  // Without this test, an empty rectangle lying strictly inside another would pass the comparisons
  // below.
  if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) {
    return false;
  }
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

namespace {

bool Inside(const WindowRect& inner, const WindowRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// `start` moved into start .. limit - length where possible, never below `low`.
int Clamp(int start, int low, int length, int limit) {
  return std::max(low, std::min(start, limit - length));
}

}  // namespace

WindowRect PlaceAvoiding(const WindowRect& avoid,
                         const WindowRect& screen,
                         int width,
                         int height,
                         const WindowRect& fallback) {
  const int screenRight = screen.x + screen.width;
  const int screenBottom = screen.y + screen.height;
  // A box taller than `avoid` gets a negative offset here, so it sticks out equally above and
  // below until clamped.
  const int middleY = Clamp(avoid.y + (avoid.height - height) / 2, screen.y, height, screenBottom);
  const int middleX = Clamp(avoid.x + (avoid.width - width) / 2, screen.x, width, screenRight);
  const WindowRect candidates[] = {
      {avoid.x + avoid.width, middleY, width, height},   // right
      {avoid.x - width, middleY, width, height},         // left
      {middleX, avoid.y + avoid.height, width, height},  // below
      {middleX, avoid.y - height, width, height},        // above
  };
  // The first fit wins. On a screen 1000 wide with `avoid` spanning 300 to 800, a box 250 wide
  // would end at 1050 on the right, so it goes left, at 50.
  for (const WindowRect& candidate : candidates) {
    if (Inside(candidate, screen) && !Intersects(candidate, avoid)) {
      return candidate;
    }
  }
  return fallback;
}

WindowRect LoupeRect(
    int cursorX, int cursorY, const WindowRect& bounds, int width, int height, int gap) {
  const int right = bounds.x + bounds.width;
  const int bottom = bounds.y + bounds.height;
  WindowRect place{cursorX + gap, cursorY + gap, width, height};
  if (place.x + width > right) {
    place.x = cursorX - gap - width;
  }
  if (place.y + height > bottom) {
    place.y = cursorY - gap - height;
  }
  // Pulled back inside the bounds, unless that would put it under the cursor.
  const WindowRect inX{
      std::max(bounds.x, std::min(place.x, right - width)), place.y, width, height};
  // X is settled before y, and the y test uses the x chosen here. With bounds 150 x 150, size 100,
  // gap 10 and the cursor at (75, 75), both start at -35; x moves to 0, but y stays, as moving it
  // too would cover the cursor.
  if (!Intersects(inX, {cursorX, cursorY, 1, 1})) {
    place = inX;
  }
  const WindowRect inY{
      place.x, std::max(bounds.y, std::min(place.y, bottom - height)), width, height};
  if (!Intersects(inY, {cursorX, cursorY, 1, 1})) {
    place = inY;
  }
  return place;
}

}  // namespace tavrix
