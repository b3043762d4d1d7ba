#include "app/window_layout.h"

#include <algorithm>

namespace tavrix {

std::vector<WindowRect> CascadeWindows(int areaWidth, int areaHeight, int count, int step) {
  std::vector<WindowRect> places;
  if (count <= 0) {
    return places;
  }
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
  place.x = std::max(screen.x, std::min(frame.x + frame.width, right));
  place.y = std::max(screen.y, std::min(top + offset, bottom));
  place.width = width;
  place.height = height;
  return place;
}

}  // namespace tavrix
