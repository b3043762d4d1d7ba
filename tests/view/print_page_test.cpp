#include "view/print_page.h"

#include "app/commands.h"
#include "app/my_tavrix_doc.h"
#include "store/data.h"
#include "support/shell_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tavrix {
namespace {

// Text measured as if every character were `emPerPoint` units wide per point and a line 24
// units high per point: 2400 units for a hundred characters at 10 pt. `rounding` makes widths
// grow in whole steps of that many units, as hinted glyphs do.
class FakeMeasure final : public PrintTextMeasure {
 public:
  double TextWidth(const std::string& text, double pointSize) override {
    ++widthCalls;
    int characters = 0;
    for (unsigned char c : text) {
      characters += (c & 0xC0) != 0x80 ? 1 : 0;  // UTF-8 lead bytes
    }
    const double width = characters * pointSize * emPerPoint;
    return rounding > 0 ? std::ceil(width / rounding) * rounding : width;
  }
  int LineHeight(double pointSize) override { return static_cast<int>(24.0 * pointSize); }

  double emPerPoint = 10.0;
  double rounding = 0.0;
  int widthCalls = 0;
};

// A registered 3000 x 2000 photo "A.jpg" whose view sits in full view in a 984 x 784 client
// area.
struct PrintedPhoto {
  PrintedPhoto() {
    document = shell.RegisteredPhoto("A.jpg");
    document->view().OnSize(984, 784);
    document->view().OnZoomCommand(kCmdZoomFull);
  }

  // Stores `points` with the kind lists `lists`.
  void SetPoints(const std::vector<ControlPoint>& points, const KindLists& lists) {
    ASSERT_EQ(shell.state->store()->SetControlPoints(
                  "A.jpg", static_cast<int>(points.size()), points.data(), lists),
              1);
  }

  support::ShellFixture shell;
  CMyTavrixDoc* document = nullptr;
  FakeMeasure measure;
};

KindList ListOf(std::initializer_list<int> indices) {
  KindList list;
  for (int index : indices) {
    list.indices[static_cast<size_t>(list.count++)] = index;
  }
  return list;
}

TEST(PrintTextLines, EveryKindListedByListWithItsOpenCoordinatesBlank) {
  PhotoEntry photo;
  photo.cf = 6.5;
  photo.cw = 7.066;
  photo.ch = 5.3;
  photo.X0 = -6.0;
  photo.Y0 = -14.0;
  photo.Z0 = 1.5;
  photo.omega = -90.0;
  photo.phi = 0.25;
  photo.kappa = 20.0;
  photo.x0 = 0.0125;
  photo.y0 = -0.003;
  photo.k1 = 0.001;
  photo.k2 = -0.0002;
  photo.kp1 = 0.5;
  photo.p1 = 1.0;
  photo.p6 = -2.0;
  const ControlPoint points[] = {
      {1, 0, 0, -3.4, 0.0, 4.0},      // PlaneAndHeight, second in its list
      {2, 0, 0, 1.0, 2.0, -999.999},  // Plane
      {3, 0, 0, -3.4, 12.5, 0.6},     // PlaneAndHeight, first in its list
      {4, 0, 0, -999.999, -999.999, 7.25},
      {15, 0, 0, 10.0, -999.999, -999.999},
      {6, 0, 0, 11.0, -999.999, 1.0},
      {7, 0, 0, -999.999, 3.0, 2.0},
      {8, 0, 0, 5.0, 5.0, 5.0},  // pass point
  };
  KindLists lists;
  lists[0] = ListOf({2, 0});
  lists[1] = ListOf({1});
  lists[2] = ListOf({3});
  lists[3] = ListOf({4});
  lists[4] = ListOf({5});
  lists[5] = ListOf({6});
  lists[6] = ListOf({7});
  const std::vector<std::string> expected = {
      "＜標定要素：house.txt＞",
      "焦点距離（ｍｍ）：   6.500",
      "画面サイズ（ｍｍ）Ｘ：   7.066、　Y：   5.300",
      "画面サイズ（ピクセル）Ｘ：    3000、　Ｙ：    2250",
      "投影中心の測地座標（ｍ）Ｘ：  -6.000、　Ｙ： -14.000、　Z：   1.500",
      "カメラの修正回転角度（度）Ｘ軸まわり：  -90.0000、　Ｙ軸まわり：    0.2500、　Z軸まわり：   "
      "20.0000",
      "主点位置のずれ（ｍｍ）Ｘ：  0.012500、　Ｙ： -0.003000",
      "歪曲収差係数　Ｋ１：  0.001000、　Ｋ２： -0.000200、　Ｋ３：  0.000000、　Ｐ１：  "
      "0.500000、　Ｐ２：  0.000000",
      "平面度歪み係数　Ｐ１：  1.000000、　Ｐ２：  0.000000、　Ｐ３：  0.000000",
      "　　　　　　　　Ｐ４：  0.000000、　Ｐ５：  0.000000、　Ｐ６： -2.000000",
      "標定点の測地座標（ｍ）",
      "　Ｎｏ． 3、Ｘ：  -3.400、　Ｙ：  12.500、　Z：   0.600",
      "　Ｎｏ． 1、Ｘ：  -3.400、　Ｙ：   0.000、　Z：   4.000",
      "　Ｎｏ． 2、Ｘ：   1.000、　Ｙ：   2.000、　Z：        ",
      "　Ｎｏ． 4、Ｘ：        、　Ｙ：        、　Z：   7.250",
      "　Ｎｏ．15、Ｘ：  10.000、　Ｙ：        、　Z：        ",
      "　Ｎｏ． 6、Ｘ：  11.000、　Ｙ：        、　Z：   1.000",
      "　Ｎｏ． 7、Ｘ：        、　Ｙ：   3.000、　Z：   2.000",
  };
  EXPECT_EQ(PrintTextLines("house.txt", photo, 3000, 2250, 8, points, lists), expected);
}

TEST(PrintTextLines, PassPointsAloneLeaveTheHeadingWithoutLines) {
  const ControlPoint points[] = {{1, 10, 10, 0.0, 0.0, 0.0}, {2, 20, 20, 0.0, 0.0, 0.0}};
  KindLists lists;
  lists[6] = ListOf({0, 1});
  const std::vector<std::string> lines =
      PrintTextLines("A.jpg", PhotoEntry(), 3000, 2000, 2, points, lists);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines.back(), "標定点の測地座標（ｍ）");
}

TEST(PlaceTextLines, LinesOneAndAHalfLinesApartBelowThePhoto) {
  int pages = 0;
  const std::vector<PrintLine> lines = PlaceTextLines({"a", "b", "c"}, 1000, 241, 100000, &pages);
  ASSERT_EQ(lines.size(), 3u);
  // trunc(1.5 * 241) = 361.
  EXPECT_EQ(lines[0].y, 1361);
  EXPECT_EQ(lines[1].y, 1722);
  EXPECT_EQ(lines[2].y, 2083);
  for (const PrintLine& line : lines) {
    EXPECT_EQ(line.x, 0);
    EXPECT_EQ(line.page, 0);
  }
  EXPECT_EQ(lines[2].text, "c");
  EXPECT_EQ(pages, 1);
}

TEST(PlaceTextLines, ALineRunningPastTheFootStartsAFurtherPageAtItsTop) {
  int pages = 0;
  const std::vector<std::string> texts(6, "line");
  // Step 360: 9360 and 9720 end at 9600 and 9960, within 10000; 10080 would end past it.
  const std::vector<PrintLine> lines = PlaceTextLines(texts, 9000, 240, 10000, &pages);
  const int expectedPage[] = {0, 0, 1, 1, 1, 1};
  const int expectedY[] = {9360, 9720, 0, 360, 720, 1080};
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lines[k].page, expectedPage[k]);
    EXPECT_EQ(lines[k].y, expectedY[k]);
  }
  EXPECT_EQ(pages, 2);

  // A photo filling the page sends the whole block to the next page; a line taller than a page
  // stays at its top instead of moving on for ever.
  EXPECT_EQ(PlaceTextLines({"a"}, 10000, 240, 10000, &pages)[0].page, 1);
  const std::vector<PrintLine> tall = PlaceTextLines({"a", "b"}, 0, 20000, 10000, &pages);
  EXPECT_EQ(tall[0].page, 1);
  EXPECT_EQ(tall[1].page, 2);
  EXPECT_EQ(tall[1].y, 0);
  EXPECT_EQ(pages, 3);
}

TEST(FitTextPointSize, ShrinksJustEnoughForTheWidestLine) {
  FakeMeasure measure;
  const std::vector<std::string> narrow = {"焦点距離", std::string(40, 'x')};
  EXPECT_EQ(FitTextPointSize(narrow, 5000, &measure), 10.0) << "4000 units wide: fits";

  const std::vector<std::string> wide = {"short", std::string(60, 'x'), std::string(50, 'y')};
  const double size = FitTextPointSize(wide, 5000, &measure);
  EXPECT_NEAR(size, 10.0 * 5000 / 6000, 1e-6);
  EXPECT_LE(measure.TextWidth(wide[1], size), 5000.0);

  // Widths that grow in steps of 100 units still end within the width, and not far within.
  measure.rounding = 100.0;
  const double stepped = FitTextPointSize(wide, 4950, &measure);
  EXPECT_LE(measure.TextWidth(wide[1], stepped), 4950.0);
  EXPECT_GT(stepped, 10.0 * 4950 / 6000 * 0.97);
}

TEST(PrintOverlayMetrics, MarkerSizesFollowTheUnit) {
  EXPECT_EQ(PrintUnit(9583), 47);
  EXPECT_EQ(PrintUnit(199), 0);
  const OverlayMetrics metrics = PrintOverlayMetrics(47);
  EXPECT_EQ(metrics.circleRadius, 47);
  EXPECT_EQ(metrics.labelOffsetX, 94);
  EXPECT_EQ(metrics.labelOffsetY, -141);
  EXPECT_EQ(metrics.crossHalf, 94);
  EXPECT_EQ(metrics.axisLetterDistance, 141);
}

TEST(BuildPrintLayout, PhotoAtPageWidthWithLayersInUnitsAndTheViewUntouched) {
  PrintedPhoto photo;
  const ControlPoint points[] = {{7, 1500, 1000, 1.0, 2.0, 3.0}, {9, 300, 200, 0.0, 0.0, 0.0}};
  KindLists lists;
  lists[0] = ListOf({0});
  lists[6] = ListOf({1});
  photo.SetPoints({points[0], points[1]}, lists);
  photo.shell.state->switches.showPhotoCentre = true;
  CMyTavrixView& view = photo.document->view();
  view.photoCentre = {1500, 1000};
  view.pickPosition = {10, 10};
  const double zoomBefore = view.zoom;
  ASSERT_TRUE(view.fullView);

  const PrintLayout layout = BuildPrintLayout(
      PrintSourceOf(*photo.document, photo.shell.state.get()), 9583, 13699, &photo.measure);

  EXPECT_TRUE(layout.hasImage);
  EXPECT_DOUBLE_EQ(layout.zoom, 9583.0 / 3000.0);
  EXPECT_EQ(layout.imageHeight, 6388);  // trunc(2000 * 9583 / 3000)
  EXPECT_EQ(layout.unit, 47);
  // No pick marker; the photo centre's cross 2u each way; the control points' circles of radius
  // u with their numbers at (x + 2u, y - 3u); pass points are drawn like any orientation point.
  // 1500 * 9583 / 3000 = 4791.5 and 1000 * 9583 / 3000 = 3194.33.
  ASSERT_EQ(layout.overlay.size(), 6u);
  const OverlayItem& cross = layout.overlay[0];
  EXPECT_EQ(cross.shape, OverlayShape::kLine);
  EXPECT_EQ(cross.x1, 4791 - 94);
  EXPECT_EQ(cross.x2, 4791 + 94);
  const OverlayItem& circle = layout.overlay[2];
  EXPECT_EQ(circle.shape, OverlayShape::kCircle);
  EXPECT_EQ(circle.pen, OverlayPen::kControlPoints);
  EXPECT_EQ(circle.x1, 4791);
  EXPECT_EQ(circle.y1, 3194);
  EXPECT_EQ(circle.x2, 47);
  const OverlayItem& label = layout.overlay[3];
  EXPECT_EQ(label.shape, OverlayShape::kText);
  EXPECT_EQ(label.x1, 4791 + 94);
  EXPECT_EQ(label.y1, 3194 - 141);
  EXPECT_EQ(label.text, "7");

  // The text block: ten element lines, the heading and the one control point, 10 pt, the first
  // line 1.5 lines (360 units) below the photo.
  ASSERT_EQ(layout.lines.size(), 12u);
  EXPECT_EQ(layout.lines[0].text, "＜標定要素：A.jpg＞");
  EXPECT_EQ(layout.lines[3].text, "画面サイズ（ピクセル）Ｘ：    3000、　Ｙ：    2000");
  EXPECT_EQ(layout.lines[11].text, "　Ｎｏ． 7、Ｘ：   1.000、　Ｙ：   2.000、　Z：   3.000");
  EXPECT_EQ(layout.pointSize, 10.0);
  EXPECT_EQ(layout.lineHeight, 240);
  EXPECT_EQ(layout.lines[0].y, 6388 + 360);
  EXPECT_EQ(layout.lines[11].y, 6388 + 12 * 360);
  EXPECT_EQ(layout.pageCount, 1);

  EXPECT_EQ(view.zoom, zoomBefore);
  EXPECT_TRUE(view.fullView);
  EXPECT_EQ(view.pickPosition.x, 10);
}

TEST(BuildPrintLayout, TallPhotoFitsThePageHeightAndItsTextFollowsOnTheNextPage) {
  PrintedPhoto photo;
  PrintSource source = PrintSourceOf(*photo.document, photo.shell.state.get());
  source.imageWidth = 2000;
  source.imageHeight = 6000;
  const PrintLayout layout = BuildPrintLayout(source, 9583, 13699, &photo.measure);
  EXPECT_DOUBLE_EQ(layout.zoom, 13699.0 / 6000.0);
  EXPECT_EQ(layout.imageHeight, 13699);
  EXPECT_EQ(layout.imageWidth, 4566);
  ASSERT_FALSE(layout.lines.empty());
  EXPECT_EQ(layout.lines[0].page, 1);
  EXPECT_EQ(layout.lines[0].y, 0);
  EXPECT_EQ(layout.pageCount, 2);
}

TEST(BuildPrintLayout, NoImageGivesAnEmptyPage) {
  PrintedPhoto photo;
  PrintSource source = PrintSourceOf(*photo.document, photo.shell.state.get());
  source.imageLoaded = false;
  const PrintLayout layout = BuildPrintLayout(source, 9583, 13699, &photo.measure);
  EXPECT_FALSE(layout.hasImage);
  EXPECT_TRUE(layout.overlay.empty());
  EXPECT_TRUE(layout.lines.empty());
  EXPECT_EQ(layout.pageCount, 1);
}

}  // namespace
}  // namespace tavrix
