#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

TEST(WindowLayoutWorkspace, ToolAreaAndPhotoAreaNeverOverlapAtAnyScreenSize) {
  const int sizes[][2] = {
      {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
  for (const auto& size : sizes) {
    for (int wanted : {0, 200, 330, 600, 5000}) {
      SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " wanted " +
                   std::to_string(wanted));
      // The client area below menu, toolbar and above the status bar.
      const WindowRect area{0, 60, size[0], size[1] - 90};
      const WorkspaceSplit split = SplitWorkspace(area, wanted, 4);
      EXPECT_FALSE(Intersects(split.photos, split.tools));
      EXPECT_EQ(split.photos.x, area.x);
      EXPECT_EQ(split.tools.x + split.tools.width, area.x + area.width);
      EXPECT_EQ(split.photos.width + 4 + split.tools.width, area.width);
      EXPECT_GE(split.tools.width, std::min(kMinToolAreaWidth, area.width / 2));
      EXPECT_GE(split.photos.width, area.width / 2);  // the photos keep the larger part
      EXPECT_EQ(split.photos.height, area.height);
      EXPECT_EQ(split.tools.height, area.height);
    }
  }
  // What the tool asks for, when it fits.
  EXPECT_EQ(SplitWorkspace({0, 0, 1920, 1000}, 330, 4).tools.width, 330);
}

TEST(WindowLayoutModalBox, StandsBesideTheLastPickedPhotoWhereTheScreenAllows) {
  const WindowRect screen{0, 0, 1920, 1080};
  const WindowRect fallback{700, 400, 500, 300};
  struct BoxCase {
    const char* name;
    WindowRect avoid;
    int expectedX;
    int expectedY;
  };
  const BoxCase cases[] = {
      {"RightOfTheLeftPhoto", {0, 80, 960, 900}, 960, 380},
      {"LeftOfTheRightPhoto", {960, 80, 960, 900}, 460, 380},
      {"BelowAWidePhoto", {0, 0, 1920, 600}, 710, 600},
      {"AboveALowPhoto", {0, 500, 1920, 580}, 710, 200},
      {"NoRoomKeepsTheToolkitsPlace", {0, 0, 1920, 1080}, 700, 400},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRect place = PlaceAvoiding(c.avoid, screen, 500, 300, fallback);
    EXPECT_EQ(place.x, c.expectedX);
    EXPECT_EQ(place.y, c.expectedY);
    EXPECT_EQ(place.width, 500);
    EXPECT_EQ(place.height, 300);
    if (c.expectedX != fallback.x || c.expectedY != fallback.y) {
      EXPECT_FALSE(Intersects(place, c.avoid));
    }
  }
}

TEST(WindowLayoutLoupe, NextToTheCursorNeverUnderItAtEveryEdge) {
  const WindowRect bounds{0, 0, 800, 600};
  const int size = 248;
  const int gap = 16;
  // The cursor at every edge, every corner and inside; the loupe must stay off the cursor's
  // pixel, touch the bounds wherever it can and lie next to the cursor.
  for (int cx : {0, 1, 100, 399, 400, 700, 799}) {
    for (int cy : {0, 1, 100, 299, 300, 500, 599}) {
      SCOPED_TRACE(std::to_string(cx) + "," + std::to_string(cy));
      const WindowRect loupe = LoupeRect(cx, cy, bounds, size, size, gap);
      EXPECT_FALSE(Intersects(loupe, {cx, cy, 1, 1}));
      EXPECT_EQ(loupe.width, size);
      EXPECT_EQ(loupe.height, size);
      EXPECT_GE(loupe.x, bounds.x);
      EXPECT_GE(loupe.y, bounds.y);
      EXPECT_LE(loupe.x + loupe.width, bounds.x + bounds.width);
      EXPECT_LE(loupe.y + loupe.height, bounds.y + bounds.height);
      // Next to it: one of its edges is `gap` from the cursor.
      const bool besideX = loupe.x == cx + gap || loupe.x + loupe.width == cx - gap;
      const bool besideY = loupe.y == cy + gap || loupe.y + loupe.height == cy - gap;
      EXPECT_TRUE(besideX || besideY);
    }
  }
  // Room on the right and below: right-below of the cursor.
  const WindowRect free = LoupeRect(100, 100, bounds, size, size, gap);
  EXPECT_EQ(free.x, 116);
  EXPECT_EQ(free.y, 116);
  // Bottom-right corner: mirrored to the upper left.
  const WindowRect corner = LoupeRect(799, 599, bounds, size, size, gap);
  EXPECT_EQ(corner.x, 799 - gap - size);
  EXPECT_EQ(corner.y, 599 - gap - size);
  // Bounds too small for the loupe beside the cursor: it still keeps off the cursor.
  const WindowRect tiny = LoupeRect(50, 50, {0, 0, 120, 120}, size, size, gap);
  EXPECT_FALSE(Intersects(tiny, {50, 50, 1, 1}));
}

}  // namespace
}  // namespace tavrix
