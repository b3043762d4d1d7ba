/*
 * Checks the list of drawing items that BuildOverlay makes from a photo's points, switches and
 * zoom. A test fills the fixture's data and turns on layers, and Build writes the result as text
 * lines, so that order, positions and labels are compared at once. Image positions are scaled by
 * the zoom, while marker radii and label offsets keep their size in drawing pixels.
 */
#include "view/overlay_drawing.h"

#include "app/display_switches.h"
#include "engine/pixel.h"
#include "store/records.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

// Items written as "shape pen x1,y1 x2,y2 text" so that whole drawings compare as lists.
std::vector<std::string> Describe(const std::vector<OverlayItem>& items) {
  // Both tables are indexed by the enum values, so the names must keep the order of OverlayShape
  // and OverlayPen, and a new enumerator needs an entry here or the lookup reads past the end.
  static const char* const kShapes[] = {"circle", "line", "text", "notice"};
  static const char* const kPens[] = {
      "pick", "control", "axes", "measure", "setting", "recorded", "residual", "marked"};
  std::vector<std::string> lines;
  for (const OverlayItem& item : items) {
    // For a circle the second pair is the radius and 0; for a text or notice it is 0,0.
    lines.push_back(std::string(kShapes[static_cast<int>(item.shape)]) + " " +
                    kPens[static_cast<int>(item.pen)] + " " + std::to_string(item.x1) + "," +
                    std::to_string(item.y1) + " " + std::to_string(item.x2) + "," +
                    std::to_string(item.y2) + (item.text.empty() ? "" : " " + item.text));
  }
  return lines;
}

struct OverlayFixture {
  OverlayFixture() : data(std::make_unique<OverlayData>()) {
    // The input points at data and switches of this same object, so a fixture must stay where it
    // was built.
    input.data = data.get();
    input.switches = &switches;
    input.registered = true;
    input.zoom = 0.5;
    input.pickPosition = {100, 200};
    switches.showControlPoints = false;
    switches.showRecordedPoints = false;
  }
  std::vector<std::string> Build() {
    // The list is reused, and each build replaces what the last one left in it.
    BuildOverlay(input, OverlayMetrics(), &items);
    return Describe(items);
  }

  std::unique_ptr<OverlayData> data;
  DisplaySwitches switches;
  OverlayInput input;
  std::vector<OverlayItem> items;
};

TEST(OverlayDrawing, UnregisteredPhotoShowsTheNoticeAndPickMarkerOnly) {
  OverlayFixture overlay;
  overlay.input.registered = false;
  overlay.switches.showControlPoints = true;
  overlay.data->controlPointCount = 1;
  EXPECT_EQ(overlay.Build(),
            (std::vector<std::string>{
                "notice pick 0,0 0,0 カメラ諸元を設定してください！　→編集（カメラ諸元）",
                "circle pick 50,100 5,0"}));
}

TEST(OverlayDrawing, MarksOffThisPhotoGetNothingAndLinksToThemAreLeftOut) {
  OverlayFixture overlay;
  overlay.switches.showMeasurement = true;
  overlay.switches.showPhotoCentre = true;
  overlay.input.photoCentre = {40, 60};
  OverlayData& data = *overlay.data;
  data.measurementPointCount = 3;
  // A mark gives x, y, the number of links and the indices it links to. Labels are index + 1, so
  // the third mark keeps its 3 although the second is not drawn. It sits at (60, 80) * 0.5 = 30,40
  // with its label 10 right and 15 up, at 40,25.
  data.measurementMarks[0] = {20, 40, 0, {}};
  // A missing x is enough to drop the mark, its own link and the third mark's link to it.
  data.measurementMarks[1] = {kNoPixel, 30, 1, {0}};  // not on this photo
  data.measurementMarks[2] = {60, 80, 2, {0, 1}};
  EXPECT_EQ(overlay.Build(),
            (std::vector<std::string>{"circle pick 50,100 5,0",
                                      "line control 10,30 30,30",
                                      "line control 20,20 20,40",
                                      "circle measure 10,20 5,0",
                                      "text measure 20,5 0,0 1",
                                      "circle measure 30,40 5,0",
                                      "text measure 40,25 0,0 3",
                                      "line measure 30,40 10,20"}));
}

TEST(OverlayDrawing, LayersComeInFixedOrderWithTheirOptions) {
  OverlayFixture overlay;
  overlay.input.zoom = 1.0;
  overlay.switches.showSettingFigure = true;
  // Circles and numbers switch separately: the setting mark keeps its circle without a label, the
  // recorded points keep labels and link line without circles.
  overlay.switches.showSettingNumbers = false;
  overlay.switches.showRecordedPoints = true;
  overlay.switches.showRecordedCircles = false;
  overlay.switches.showControlPoints = true;
  OverlayData& data = *overlay.data;
  data.settingMarkCount = 1;
  data.settingMarks[0] = {5, 6, 0, {}};
  data.recordedPointCount = 2;
  data.recordedPoints[0] = {100, 100, 0, {}};
  data.recordedPoints[1] = {200, 100, 1, {0}};
  data.controlPointCount = 1;
  // A control point is labelled with its own number, 17, where recorded points count from 1.
  data.controlPoints[0] = {17, 300, 400, 0.0, 0.0, 0.0};
  EXPECT_EQ(overlay.Build(),
            (std::vector<std::string>{"circle pick 100,200 5,0",
                                      "circle setting 5,6 5,0",
                                      "text recorded 110,85 0,0 1",
                                      "text recorded 210,85 0,0 2",
                                      "line recorded 200,100 100,100",
                                      "circle control 300,400 5,0",
                                      "text control 310,385 0,0 17"}));
}

TEST(OverlayDrawing, AxisLettersOnlyForEndsFartherThanFifteenPixels) {
  OverlayFixture overlay;
  overlay.input.zoom = 1.0;
  overlay.input.drawPickMarker = false;
  overlay.switches.showAxes = true;
  overlay.switches.connectAxis = true;
  OverlayData& data = *overlay.data;
  // Entry 0 is the origin, followed by the ends of X, Y and Z. Y ends 10 across and 10 down, about
  // 14.1 pixels away, so it gets a line without a letter; Z is 84 away.
  data.axisImagePoints.x = {100, 200, 110, 100};
  data.axisImagePoints.y = {100, 100, 110, 16};
  // The recorded layer is off, yet connectAxis still links this point to the origin.
  data.recordedPointCount = 1;
  data.recordedPoints[0] = {50, 60, 0, {}};
  EXPECT_EQ(overlay.Build(),
            (std::vector<std::string>{"line axes 100,100 200,100",
                                      "text axes 210,85 0,0 X",
                                      "line axes 100,100 110,110",
                                      "line axes 100,100 100,16",
                                      "text axes 110,1 0,0 Z",
                                      "line recorded 50,60 100,100"}));
}

// Positions anywhere in the int range, as a file or a typed field can give them, at the largest
// zoom: a point beyond the pixel range is left out with its label and lines, one just inside is
// drawn with its offsets, and no arithmetic overflows (UBSan checks every addition). An axis end
// that was not projected gets no line either.
TEST(OverlayDrawing, PositionsAtTheEndsOfTheIntRangeAreLeftOutWithoutOverflow) {
  OverlayFixture overlay;
  overlay.input.zoom = 5.0;
  // Five times either value does not fit an int, so the range has to be checked before the scaled
  // position becomes one. Neither the pick marker nor the centre cross appears.
  overlay.input.pickPosition = {INT_MIN, INT_MAX};
  overlay.input.photoCentre = {INT_MAX, 0};
  overlay.switches.showPhotoCentre = true;
  overlay.switches.showMeasurement = true;
  overlay.switches.showRecordedPoints = true;
  overlay.switches.showRecordedNumbers = true;
  overlay.switches.showControlPoints = true;
  overlay.switches.showAxes = true;
  overlay.switches.connectAxis = true;
  OverlayData& data = *overlay.data;
  // 3355443 * 5 = 16777215. The limit applies to the point alone, so its label may lie ten pixels
  // farther out, at 16777225.
  const int edge = kMaxPixelCoordinate / 5;  // drawn at exactly the pixel limit
  data.measurementPointCount = 2;
  data.measurementMarks[0] = {INT_MIN + 1, INT_MIN + 1, 1, {1}};
  // Its partner is out of range, so this mark keeps circle and label but loses the link line.
  data.measurementMarks[1] = {10, 20, 1, {0}};
  data.recordedPointCount = 3;
  data.recordedPoints[0] = {INT_MAX, -edge, 1, {1}};
  data.recordedPoints[1] = {edge, -edge, 1, {0}};
  data.recordedPoints[2] = {INT_MAX - 1, INT_MIN + 2, 0, {}};
  data.controlPointCount = 2;
  data.controlPoints[0] = {INT_MAX, INT_MAX, INT_MIN, 0.0, 0.0, 0.0};
  data.controlPoints[1] = {INT_MIN, -edge, edge, 0.0, 0.0, 0.0};
  data.axisImagePoints.x = {edge, kNoPixel, -edge, edge};  // X end not projected
  data.axisImagePoints.y = {-edge, kNoPixel, edge, INT_MAX};
  EXPECT_EQ(overlay.Build(),
            (std::vector<std::string>{"circle measure 50,100 5,0",
                                      "text measure 60,85 0,0 2",
                                      "circle recorded 16777215,-16777215 5,0",
                                      "text recorded 16777225,-16777230 0,0 2",
                                      "circle control -16777215,16777215 5,0",
                                      "text control -16777205,16777200 0,0 -2147483648",
                                      "line axes 16777215,-16777215 -16777215,16777215",
                                      "text axes -16777205,16777200 0,0 Y"}));
}

TEST(OverlayDrawing, ResidualsAreMagnifiedFiftyTimesFromThePickAndMarkedOnesCircled) {
  OverlayFixture overlay;  // zoom 0.5
  overlay.input.drawPickMarker = false;
  OverlayData& data = *overlay.data;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  data.residualCount = 4;
  // Picked at (100, 200), seen at (100.5, 199.8): the line runs 50 * 0.5 = 25 times the
  // residual towards the projection, fractions kept until its end is placed.
  data.residuals[0] = {100, 200, 100.5, 199.8, false};
  data.residuals[1] = {400, 100, 410.0, 100.0, true};        // marked
  // NaN has to be caught before it becomes a pixel, since converting it to an int is undefined.
  data.residuals[2] = {20, 30, nan, nan, true};              // no projection: the circle only
  data.residuals[3] = {kNoPixel, kNoPixel, 0.0, 0.0, true};  // no pick: nothing
  EXPECT_EQ(overlay.Build(), (std::vector<std::string>{}));

  overlay.switches.showResiduals = true;
  EXPECT_EQ(overlay.Build(),
            (std::vector<std::string>{"line residual 50,100 62,95",
                                      "circle marked 200,50 10,0",
                                      "line marked 200,50 450,50",
                                      "circle marked 10,15 10,0"}));

  // The layer of a photo whose residuals were dropped is empty.
  data.residualCount = 0;
  EXPECT_EQ(overlay.Build(), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace tavrix
