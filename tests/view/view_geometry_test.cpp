#include "view/view_geometry.h"

#include "engine/pixel.h"
#include "store/records.h"

#include <gtest/gtest.h>

#include <climits>

namespace tavrix {
namespace {

TEST(ViewGeometry, ZoomingInKeepsTheCentrePointWithinTheNewDrawing) {
  ScrollGeometry geometry;
  geometry.totalWidth = 3000;
  geometry.totalHeight = 2000;
  geometry.clientWidth = 1000;
  geometry.clientHeight = 800;
  geometry.scrollX = 1000;
  geometry.scrollY = 600;
  const PixelPoint target = ZoomScrollPosition(geometry, 1.0, 2.0);
  EXPECT_EQ(target.x, 2500);
  EXPECT_EQ(target.y, 1600);
}

TEST(ViewGeometry, ZoomingOutBelowTheClientGivesANegativeLimitThatClampsToZero) {
  ScrollGeometry geometry;
  geometry.totalWidth = 3000;
  geometry.totalHeight = 2000;
  geometry.clientWidth = 1000;
  geometry.clientHeight = 800;
  geometry.scrollX = 2000;
  geometry.scrollY = 1200;
  const PixelPoint target = ZoomScrollPosition(geometry, 1.0, 0.2);
  EXPECT_EQ(target.x, -400);  // 3000 * 0.2 - 1000
  EXPECT_EQ(target.y, -400);  // 2000 * 0.2 - 800
  EXPECT_EQ(ClampScroll(target.x, 600, 1000), 0);
}

TEST(ViewGeometry, FitZoomWithAndWithoutScrollBarRoom) {
  EXPECT_DOUBLE_EQ(FitZoom(984, 784, 3000, 2000, 16), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(FitZoom(984, 784, 3000, 2000, 0), 0.328);
}

TEST(ViewGeometry, MappingTruncatesTowardsZero) {
  const PixelPoint click = WindowToImage(41, 0, 0, 0, 0.4);
  EXPECT_EQ(click.x, 102);  // 41 / 0.4 = 102.5
  const PixelPoint scrolled = WindowToImage(10, 20, 2490, 1580, 2.0);
  EXPECT_EQ(scrolled.x, 1250);
  EXPECT_EQ(scrolled.y, 800);
  PixelPoint drawn;
  EXPECT_TRUE(ImageToWindow(102, -999, 0.4, &drawn));
  EXPECT_EQ(drawn.x, 40);    // 40.8
  EXPECT_EQ(drawn.y, -399);  // -399.6 towards zero
  EXPECT_EQ(ZoomedLength(6000, 0.4), 2400);
}

// Positions beyond the pixel range, at any int and zoom, have no pixel instead of overflowing.
TEST(ViewGeometry, PositionsBeyondThePixelRangeHaveNoPixel) {
  PixelPoint drawn{1, 2};
  EXPECT_FALSE(ImageToWindow(INT_MAX, 100, 5.0, &drawn));
  EXPECT_EQ(drawn.x, kNoPixel);
  EXPECT_EQ(drawn.y, kNoPixel);
  EXPECT_FALSE(ImageToWindow(100, INT_MIN, 0.4, &drawn));
  EXPECT_FALSE(ImageToWindow(kMaxPixelCoordinate, 0, 1.5, &drawn));
  EXPECT_TRUE(ImageToWindow(kMaxPixelCoordinate, -kMaxPixelCoordinate, 1.0, &drawn));
  EXPECT_EQ(drawn.x, kMaxPixelCoordinate);
  EXPECT_EQ(drawn.y, -kMaxPixelCoordinate);

  const PixelPoint click = WindowToImage(INT_MAX, 10, INT_MAX, 0, 1e-9);
  EXPECT_EQ(click.x, kNoPixel);
  EXPECT_EQ(click.y, kNoPixel);
  const PixelPoint atZeroZoom = WindowToImage(0, 10, 0, 0, 0.0);  // 0/0 and 10/0
  EXPECT_EQ(atZeroZoom.x, kNoPixel);
  EXPECT_EQ(ZoomedLength(INT_MAX, 5.0), kMaxPixelCoordinate);

  ScrollGeometry geometry;
  geometry.totalWidth = INT_MAX;
  geometry.totalHeight = 2000;
  geometry.clientWidth = 1000;
  geometry.clientHeight = 800;
  geometry.scrollX = INT_MAX - 1000;
  const PixelPoint scroll = ZoomScrollPosition(geometry, 1e-6, 5.0);
  EXPECT_EQ(scroll.x, kMaxPixelCoordinate);
}

}  // namespace
}  // namespace tavrix
