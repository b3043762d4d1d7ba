#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrix {
namespace {

TEST(WindowLayoutCascade, WindowsFillTheAreaLessOneStepPerWindowBehind) {
  const std::vector<WindowRect> places = CascadeWindows(1000, 700, 3, 25);
  ASSERT_EQ(places.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(places[static_cast<size_t>(i)].x, 25 * i);
    EXPECT_EQ(places[static_cast<size_t>(i)].y, 25 * i);
    EXPECT_EQ(places[static_cast<size_t>(i)].width, 950);
    EXPECT_EQ(places[static_cast<size_t>(i)].height, 650);
  }
  // The front window ends at the area's corner.
  EXPECT_EQ(places[2].x + places[2].width, 1000);
  EXPECT_EQ(places[2].y + places[2].height, 700);

  const std::vector<WindowRect> one = CascadeWindows(1000, 700, 1, 25);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].width, 1000);
  EXPECT_EQ(one[0].height, 700);
  EXPECT_TRUE(CascadeWindows(1000, 700, 0, 25).empty());

  // A small area keeps every window at half its size at least.
  const std::vector<WindowRect> cramped = CascadeWindows(200, 150, 5, 30);
  EXPECT_EQ(cramped[4].width, 100);
  EXPECT_EQ(cramped[4].height, 75);
}

TEST(WindowLayoutTool, OpensBesideTheMainWindowOrAtItsRightEdgeInsideTheScreen) {
  struct PlaceCase {
    const char* name;
    WindowRect frame;
    WindowRect screen;
    int expectedX;
    int expectedY;
  };
  const PlaceCase cases[] = {
      {"RoomBeside", {0, 0, 1024, 768}, {0, 0, 1600, 1000}, 1024, 80},
      {"FrameFillsTheScreen", {0, 0, 1600, 1000}, {0, 0, 1600, 1000}, 1200, 80},
      {"ScreenNotAtTheOrigin", {1700, 100, 1024, 768}, {1600, 0, 1280, 1024}, 2480, 180},
      {"TooTall", {0, 500, 800, 500}, {0, 0, 1600, 1000}, 800, 400},
      {"LargerThanTheScreen", {0, 0, 300, 200}, {0, 0, 350, 500}, 0, 0},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRect place = ToolWindowRect(c.frame, c.frame.y + 60, 20, c.screen, 400, 600);
    EXPECT_EQ(place.x, c.expectedX);
    EXPECT_EQ(place.y, c.expectedY);
    EXPECT_EQ(place.width, 400);
    EXPECT_EQ(place.height, 600);
  }
}

}  // namespace
}  // namespace tavrix
