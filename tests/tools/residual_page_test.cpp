/*
 * Builds residuals by hand, summarises them and compares the whole rendered page with a literal,
 * so that order, rounding, marks and column padding are checked at once. The padding depends on
 * display width rather than byte count, which the second test pins down on its own.
 */
#include "tools/residual_page.h"

#include "engine/orientation_residuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tavrix {
namespace {

ObservationResidual Residual(
    const char* photo, int number, ControlPointKind kind, double dx, double dy) {
  ObservationResidual r;
  r.photo = photo;
  r.number = number;
  r.kind = kind;
  r.dx = dx;
  r.dy = dy;
  // The length is derived from dx and dy, so a row cannot disagree with itself: (-9, 12) gives 15.
  r.length = std::hypot(dx, dy);
  return r;
}

TEST(ResidualPageText, TableWorstFirstWithRmsLinesAndMarksInFixedColumns) {
  std::vector<ObservationResidual> observations;
  // A pass point picked far off among plane-and-height points on two photos.
  observations.push_back(Residual("左.jpg", 1, ControlPointKind::PlaneAndHeight, 0.1, -0.2));
  observations.push_back(Residual("左.jpg", 2, ControlPointKind::PlaneAndHeight, 0.2, 0.1));
  observations.push_back(Residual("left.jpg", 12, ControlPointKind::PassPoint, -9.0, 12.0));
  observations.push_back(Residual("left.jpg", 3, ControlPointKind::XOnly, 0.3, 0.0));
  for (int k = 0; k < 6; ++k) {
    observations.push_back(Residual("left.jpg", 20 + k, ControlPointKind::Plane, 0.0, 0.1));
  }
  // Squared lengths sum to 225.25 over 10 observations, so the overall RMS is 4.746 and three
  // times that is 14.238. The 15.000 row exceeds it and is marked. The two rows tied at 0.224 and
  // the six at 0.100 appear in the order they were added.
  const ResidualTable table = SummariseResiduals(observations);
  EXPECT_EQ(ResidualPageText(table),
            "残差一覧（観測位置－計算位置、単位：画素）\r\n"
            "\r\n"
            "全体の残差ＲＭＳ=    4.746（観測数  10）\r\n"
            "要確認の判定値  =   14.238（ＲＭＳの３倍、最小１画素）\r\n"
            "\r\n"
            "写真別の残差ＲＭＳ\r\n"
            "左.jpg        0.224（観測数   2）\r\n"
            "left.jpg      5.305（観測数   8）\r\n"
            "\r\n"
            "写真       No.  種別                   dx       dy     長さ  判定\r\n"
            "left.jpg    12  パスポイント       -9.000   12.000   15.000  要確認\r\n"
            "left.jpg     3  基準点X             0.300    0.000    0.300\r\n"
            "左.jpg       1  平面標高基準点      0.100   -0.200    0.224\r\n"
            "左.jpg       2  平面標高基準点      0.200    0.100    0.224\r\n"
            "left.jpg    20  平面基準点          0.000    0.100    0.100\r\n"
            "left.jpg    21  平面基準点          0.000    0.100    0.100\r\n"
            "left.jpg    22  平面基準点          0.000    0.100    0.100\r\n"
            "left.jpg    23  平面基準点          0.000    0.100    0.100\r\n"
            "left.jpg    24  平面基準点          0.000    0.100    0.100\r\n"
            "left.jpg    25  平面基準点          0.000    0.100    0.100\r\n");
}

TEST(DisplayWidth, FullWidthCharactersTakeTwoColumnsHalfWidthKatakanaOne) {
  EXPECT_EQ(DisplayWidth(""), 0);
  EXPECT_EQ(DisplayWidth("photo1.jpg"), 10);
  EXPECT_EQ(DisplayWidth("左.jpg"), 6);
  // Five half-width characters give 5, although each takes three bytes in UTF-8.
  EXPECT_EQ(DisplayWidth("ｷｬﾝｾﾙ"), 5);
  EXPECT_EQ(DisplayWidth("パスポイント"), 12);
}

}  // namespace
}  // namespace tavrix
