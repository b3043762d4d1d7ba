#include "engine/angles.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "engine/rotation.h"
#include "store/data.h"
#include "support/orientation_fixture.h"
#include "support/scene.h"
#include "support/store_fixtures.h"
#include "text/format.h"
#include "tools/orientation_run.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::GroundPoint;
using support::OrientationFixture;
using support::RelativeSettingsAnswer;
using support::ScenePhoto;

constexpr int kRegister = 1;
constexpr int kCancel = 2;

// A stereo pair in the normal case: both cameras look along +Y (omega -90, phi = kappa = 0), the
// right one `base` metres to the right of the left one at (X0, Y0, Z0).
struct StereoPair {
  ScenePhoto left;
  ScenePhoto right;
  std::vector<GroundPoint> points;
};

// Each point is seen exactly at whole pixels on both photos: back-projected from a left pixel at
// the depth at which the right image lies a whole number of pixels further left.
StereoPair NormalPair(double X0, double Y0, double Z0, double base, int count) {
  StereoPair pair;
  pair.left.name = "left.jpg";
  pair.left.truth = support::LookingAt(support::SceneCamera(), X0, Y0, Z0, X0, Y0 + 15.0, Z0);
  pair.right.name = "right.jpg";
  pair.right.truth = pair.left.truth;
  pair.right.truth.X0 = X0 + base;
  const PhotoEntry& camera = pair.left.truth;
  const double pitch = camera.cw / camera.imageWidth;  // mm per pixel
  for (int i = 0; i < count; ++i) {
    const int imageX = 700 + 331 * i % 1900;
    const int imageY = 300 + 457 * i % 1700;
    const int shift = 160 + 13 * i;  // pixels between the two images
    const double depth = base * camera.cf / (shift * pitch);
    GroundPoint point = support::BackProjected(camera, imageX, imageY, depth);
    point.number = 2 * i + 1;
    point.kind = ControlPointKind::PassPoint;
    pair.points.push_back(point);
    support::AddPickAt(&pair.left, point, imageX, imageY);
    support::AddPickAt(&pair.right, point, imageX - shift, imageY);
  }
  // Both photos registered where they stand; the orientation sets the right one's position.
  pair.left.start = pair.left.truth;
  pair.right.start = support::Perturbed(pair.right.truth, 0.5, 3.0);
  return pair;
}

void RegisterPair(OrientationFixture* f, const StereoPair& pair) {
  ASSERT_TRUE(support::Register(&f->store(), pair.left));
  ASSERT_TRUE(support::Register(&f->store(), pair.right));
}

// The model coordinate lines of the report for `points`.
std::string ModelCoordinateLines(const std::vector<GroundPoint>& points) {
  std::string lines;
  for (const GroundPoint& p : points) {
    AppendFormat(
        &lines,
        "No.%2i X座標値(ｍ)=%8.6f\r\n      Y座標値(ｍ)=%8.6f\r\n      Z座標値(ｍ)=%8.6f\r\n\r\n",
        p.number,
        p.X,
        p.Y,
        p.Z);
  }
  return lines;
}

TEST(RelativeOrientation, ExactNormalPairReportsThePointsAsModelCoordinates) {
  OrientationFixture f;
  const StereoPair pair = NormalPair(0.0, -15.0, 3.0, 1.0, 5);
  RegisterPair(&f, pair);
  f.dialogs.settingsAnswers = {{"     1.000\r\n", "  0.000000\r\n", 1}};  // OK as opened

  RunRelativeOrientation(&f.engine(), "left.jpg", f.Context(), &f.dialogs);

  ASSERT_EQ(f.dialogs.openingTexts.size(), 1u);
  EXPECT_EQ(f.dialogs.openingTexts[0].baseDistance, "     1.000\r\n");
  EXPECT_EQ(f.dialogs.openingTexts[0].elevation, "  0.000000\r\n");
  // The start is the truth: one Jacobian of five columns, the start and one trial.
  const std::string expected =
      "相互標定　左側カメラ画像（原点）：left.jpg\r\n"
      "\r\n"
      "-----------------------------------最適解<Step_r>\r\n"
      "左画像　Ｘ軸修正回転角（度）　ω1 =  -90.000000\r\n"
      "　〃　　Ｙ軸　　〃　　　　　　φ1 =    0.000000\r\n"
      "　〃　　Ｚ軸　　〃　　　　　　κ1 =    0.000000\r\n"
      "右画像　Ｘ軸修正回転角（度）　ω2 =  -90.000000\r\n"
      "　〃　　Ｙ軸　　〃　　　　　　φ2 =    0.000000\r\n"
      "　〃　　Ｚ軸　　〃　　　　　　κ2 =    0.000000\r\n"
      "\r\n"
      "　残差平方和=0.00000000000\r\n"
      "　　　反復数=    1\r\n"
      "関数コール数=    7\r\n"
      "\r\n"
      "\r\n" +
      ModelCoordinateLines(pair.points);
  EXPECT_EQ(f.report(), expected);
  ASSERT_EQ(f.dialogs.shownTexts.size(), 1u);
  EXPECT_EQ(
      f.dialogs.shownTexts[0],
      expected +
          "\r\n\r\n※登録ボタンをクリックするとカメラ位置を修正します。\r\n\r\n左側カメラ："
          "left.jpg\r\n\r\n　カメラ位置Ｘ１＝Ｘ１(設定した値)\r\n　　　　　　Ｙ２＝Ｙ２(　　〃　　)"
          "\r\n　　　　　　Ｚ１＝Ｚ１(　　〃　　)\r\n\r\n\r\n右側カメラ：right.jpg\r\n\r\n　カメ"
          "ラ位置Ｘ２＝Ｘ１＋カメラの離隔距離\r\n　　　　　　Ｙ２＝Ｙ１\r\n　　　　　　Ｚ２＝Ｚ１\r"
          "\n"
          "\r\n\r\nカメラの離隔距離を修正する場合は、「表示－座標軸表示」に\r\nより、Ｘ２の値を修正"
          "してください。");
}

// The relative orientation adjusts angles only and adds the left camera's position to the model
// coordinates at the end: at site coordinates its angles are those at the origin to the last
// digit and its model coordinates the points' own.
TEST(RelativeOrientation, SiteCoordinatesChangeNeitherTheAnglesNorTheModelCoordinates) {
  std::string blocks[2];
  for (int far = 0; far < 2; ++far) {
    SCOPED_TRACE(far);
    OrientationFixture f;
    const StereoPair pair = NormalPair(far ? 3900000.0 : 0.0, far ? -35015.0 : -15.0, 3.0, 1.0, 5);
    RegisterPair(&f, pair);
    f.dialogs.settingsAnswers = {{"     1.000\r\n", "  0.000000\r\n", 1}};

    RunRelativeOrientation(&f.engine(), "left.jpg", f.Context(), &f.dialogs);

    const std::string& report = f.report();
    const std::size_t block = report.find("最適解<Step_r>");
    const std::size_t points = report.find("No.");
    ASSERT_NE(points, std::string::npos);
    blocks[far] = report.substr(block, points - block);
    for (const GroundPoint& point : pair.points) {
      const std::size_t at = report.find(Format("No.%2i ", point.number));
      ASSERT_NE(at, std::string::npos);
      double X = 0.0, Y = 0.0, Z = 0.0;
      ASSERT_EQ(
          std::sscanf(report.c_str() + at,
                      "No.%*d X座標値(ｍ)=%lf\r\n      Y座標値(ｍ)=%lf\r\n      Z座標値(ｍ)=%lf",
                      &X,
                      &Y,
                      &Z),
          3);
      EXPECT_NEAR(X, point.X, 2e-6);
      EXPECT_NEAR(Y, point.Y, 2e-6);
      EXPECT_NEAR(Z, point.Z, 2e-6);
    }
  }
  EXPECT_EQ(blocks[1], blocks[0]);
}

// Points at the cameras' height make both rays run along the X axis of the X-Z projection, where
// their crossing there is lost: D is a difference of rounding errors, or 0. Their model
// coordinates are the midpoint of the rays' shortest segment instead; points off that row keep
// the crossing.
TEST(RelativeOrientation, PointsAtTheCamerasHeightGetTheRaysMidpoint) {
  const double X0L = 10.0, Y0L = -15.0, Z0L = 3.0, B = 1.0, f = 6.5;
  // The right camera turned a little against the left one, so that the two rays of a point at
  // the cameras' height have different rounding errors.
  const double omega1 = DegreesToRadians(-90.0);
  const double right[3] = {DegreesToRadians(-89.7), DegreesToRadians(0.6), DegreesToRadians(-0.4)};
  std::vector<std::array<double, 3>> truth;
  for (int i = 0; i < 10; ++i) {
    const double height = i % 2 == 1 ? 0.0 : (i % 4 == 0 ? 1.5 : -1.2);
    truth.push_back({X0L - 2.0 + 0.5 * i, Y0L + 5.0 + 0.7 * i, Z0L + height});
  }
  std::vector<RelativeObservation> leftList, rightList;
  for (std::size_t j = 0; j < truth.size(); ++j) {
    const double* P = truth[j].data();
    const CameraFrame l = RotateIntoCameraFrame(P[0] - X0L, P[1] - Y0L, P[2] - Z0L, omega1, 0, 0);
    const CameraFrame r =
        RotateIntoCameraFrame(P[0] - X0L - B, P[1] - Y0L, P[2] - Z0L, right[0], right[1], right[2]);
    RelativeObservation left, rightObservation;
    left.number = rightObservation.number = static_cast<int>(j) + 1;
    left.x = -f * l.U / l.W;
    left.y = -f * l.V / l.W;
    rightObservation.x = -f * r.U / r.W;
    rightObservation.y = -f * r.V / r.W;
    leftList.push_back(left);
    rightList.push_back(rightObservation);
  }
  support::StoreWithEngine fixture;
  double phi1 = 0.0, kappa1 = 0.0;
  double omega2 = right[0], phi2 = right[1], kappa2 = right[2];
  std::vector<std::array<double, 3>> model;
  fixture.engine->RelativeAdjustment(omega1,
                                     &phi1,
                                     &kappa1,
                                     &omega2,
                                     &phi2,
                                     &kappa2,
                                     X0L,
                                     Y0L,
                                     Z0L,
                                     B,
                                     static_cast<int>(truth.size()),
                                     leftList.data(),
                                     rightList.data(),
                                     f,
                                     f,
                                     &model);
  ASSERT_EQ(model.size(), truth.size());
  for (std::size_t j = 0; j < truth.size(); ++j) {
    SCOPED_TRACE(j + 1);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(
          model[j][static_cast<std::size_t>(axis)], truth[j][static_cast<std::size_t>(axis)], 1e-6);
    }
    const std::string line =
        Format("No.%2i X座標値(ｍ)=%8.6f\r\n      Y座標値(ｍ)=%8.6f\r\n      Z座標値(ｍ)=%8.6f\r\n",
               static_cast<int>(j) + 1,
               truth[j][0],
               truth[j][1],
               truth[j][2]);
    EXPECT_NE(fixture.engine->analysisReport.find(line), std::string::npos) << line;
  }
}

TEST(RelativeOrientation, RecoversTheAnglesOfATiltedPairAndStoresThemOnRegister) {
  OrientationFixture f;
  StereoPair pair;
  pair.left.name = "left.jpg";
  pair.left.truth = support::SceneCamera();
  pair.left.truth.X0 = 1.0;
  pair.left.truth.Y0 = -14.0;
  pair.left.truth.Z0 = 1.5;
  pair.left.truth.omega = -95.0;  // a line of sight 5 degrees upwards
  pair.left.truth.phi = 0.8;
  pair.left.truth.kappa = -1.0;
  // A pixel grid 100 times finer than the camera's: with the base across the line of sight the
  // relative turn of the cameras is weakly determined, and whole pixels would blur the comparison.
  pair.left.truth.imageWidth = 300000;
  pair.left.truth.imageHeight = 225000;
  pair.right.name = "right.jpg";
  pair.right.truth = pair.left.truth;
  pair.right.truth.X0 = 7.0;  // a base of 6 m
  pair.right.truth.omega = -93.5;
  pair.right.truth.phi = -0.6;
  pair.right.truth.kappa = 2.0;
  pair.left.start = pair.left.truth;
  pair.right.start = support::Perturbed(pair.right.truth, 1.0, 4.0);
  for (const GroundPoint& point : support::ObjectPoints(40, 1, ControlPointKind::PassPoint)) {
    int x = 0, y = 0;
    if (support::PixelOf(pair.left.truth, point.X, point.Y, point.Z, &x, &y) &&
        support::PixelOf(pair.right.truth, point.X, point.Y, point.Z, &x, &y)) {
      ASSERT_TRUE(support::AddPick(&pair.left, point));
      ASSERT_TRUE(support::AddPick(&pair.right, point));
      pair.points.push_back(point);
    }
  }
  ASSERT_GE(pair.points.size(), 10u);
  RegisterPair(&f, pair);
  f.dialogs.settingsAnswers = {{"6", "5", 1}};
  f.dialogs.resultAnswers = {kRegister};

  RunRelativeOrientation(&f.engine(), "left.jpg", f.Context(), &f.dialogs);

  const PhotoEntry left = f.Stored("left.jpg");
  const PhotoEntry right = f.Stored("right.jpg");
  EXPECT_NEAR(left.omega, -95.0, 1e-9);
  EXPECT_NEAR(left.phi, 0.8, 0.005);
  EXPECT_NEAR(left.kappa, -1.0, 0.005);
  EXPECT_NEAR(right.omega, -93.5, 0.005);
  EXPECT_NEAR(right.phi, -0.6, 0.005);
  EXPECT_NEAR(right.kappa, 2.0, 0.005);
  EXPECT_EQ(left.X0, 1.0);
  EXPECT_EQ(left.Y0, -14.0);
  EXPECT_EQ(left.Z0, 1.5);
  EXPECT_EQ(right.X0, 7.0);
  EXPECT_EQ(right.Y0, -14.0);
  EXPECT_EQ(right.Z0, 1.5);
  EXPECT_EQ(right.cf, pair.right.start.cf);
  // With the true base the model coordinates are the ground coordinates.
  const std::string& report = f.report();
  for (const GroundPoint& point : pair.points) {
    SCOPED_TRACE(point.number);
    const std::size_t at = report.find(Format("No.%2i X座標値(ｍ)=", point.number));
    ASSERT_NE(at, std::string::npos);
    double X = 0.0, Y = 0.0, Z = 0.0;
    ASSERT_EQ(
        std::sscanf(report.c_str() + at,
                    "No.%*d X座標値(ｍ)=%lf\r\n      Y座標値(ｍ)=%lf\r\n      Z座標値(ｍ)=%lf",
                    &X,
                    &Y,
                    &Z),
        3);
    EXPECT_NEAR(X, point.X, 0.005);
    EXPECT_NEAR(Y, point.Y, 0.005);
    EXPECT_NEAR(Z, point.Z, 0.005);
  }
}

TEST(RelativeOrientation, TheElevationSetsTheFixedLeftOmega) {
  struct Case {
    const char* elevation;
    const char* line;
  };
  const Case cases[] = {
      {"10", "左画像　Ｘ軸修正回転角（度）　ω1 = -100.000000\r\n"},
      {"-2.5", "左画像　Ｘ軸修正回転角（度）　ω1 =  -87.500000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elevation);
    OrientationFixture f;
    RegisterPair(&f, NormalPair(0.0, -15.0, 3.0, 1.0, 6));
    f.dialogs.settingsAnswers = {{"1", c.elevation, 1}};
    f.dialogs.resultAnswers = {kRegister};

    RunRelativeOrientation(&f.engine(), "left.jpg", f.Context(), &f.dialogs);

    EXPECT_NE(f.report().find(c.line), std::string::npos);
    EXPECT_NEAR(f.Stored("left.jpg").omega, -90.0 - std::stod(c.elevation), 1e-9);
  }
}

TEST(RelativeOrientation, TheBaseMovesOnlyTheRightCamera) {
  struct Case {
    const char* base;
    double expectedRightX0;
  };
  const Case cases[] = {{"2", 102.0}, {"0", 100.0}, {" -1.5 m", 98.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    OrientationFixture f;
    const StereoPair pair = NormalPair(100.0, 200.0, 10.0, 2.0, 5);
    RegisterPair(&f, pair);
    f.dialogs.settingsAnswers = {{c.base, "0", 1}};
    f.dialogs.resultAnswers = {kRegister};

    RunRelativeOrientation(&f.engine(), "left.jpg", f.Context(), &f.dialogs);

    const PhotoEntry left = f.Stored("left.jpg");
    const PhotoEntry right = f.Stored("right.jpg");
    EXPECT_EQ(left.X0, 100.0);
    EXPECT_EQ(right.X0, c.expectedRightX0);
    EXPECT_EQ(right.Y0, 200.0);
    EXPECT_EQ(right.Z0, 10.0);
    if (std::string(c.base) == "0") {
      // Without a base every point lies at the left camera.
      EXPECT_NE(f.report().find("No. 1 X座標値(ｍ)=100.000000\r\n      Y座標値(ｍ)=200.000000\r\n"
                                "      Z座標値(ｍ)=10.000000\r\n"),
                std::string::npos);
    }
  }
}

TEST(RelativeOrientation, CancelledSettingsOrResultChangeNothing) {
  for (int cancelSettings = 0; cancelSettings < 2; ++cancelSettings) {
    SCOPED_TRACE(cancelSettings ? "settings cancelled" : "result cancelled");
    OrientationFixture f;
    const StereoPair pair = NormalPair(0.0, -15.0, 3.0, 1.0, 5);
    RegisterPair(&f, pair);
    AxisSettings axis;
    axis.originX = 42.0;
    ASSERT_EQ(f.store().SetAxisSettings(false, "right.jpg", axis), 1);
    f.engine().analysisReport = "previous";
    f.dialogs.settingsAnswers = {{"1", "0", cancelSettings ? kCancel : 1}};
    f.dialogs.resultAnswers = {kCancel};

    RunRelativeOrientation(&f.engine(), "left.jpg", f.Context(), &f.dialogs);

    const PhotoEntry right = f.Stored("right.jpg");
    EXPECT_EQ(right.X0, pair.right.start.X0);
    EXPECT_EQ(right.omega, pair.right.start.omega);
    AxisSettings after;
    f.store().GetAxisSettings("right.jpg", &after);
    EXPECT_EQ(after.originX, 42.0);
    EXPECT_EQ(f.cursor.begins, 1);
    EXPECT_EQ(f.cursor.ends, 1);
    if (cancelSettings) {
      EXPECT_EQ(f.report(), "previous");
      EXPECT_TRUE(f.dialogs.shownTexts.empty());
    } else {
      EXPECT_EQ(f.report().rfind("相互標定　左側カメラ画像（原点）：left.jpg\r\n\r\n", 0), 0u);
      EXPECT_EQ(f.report().find("※登録ボタン"), std::string::npos);
    }
  }
}

TEST(RelativeOrientation, ASettingWithoutANumberIsAskedAgain) {
  OrientationFixture f;
  RegisterPair(&f, NormalPair(0.0, -15.0, 3.0, 1.0, 5));
  f.dialogs.settingsAnswers = {{"abc", "0", 1}, {"1", "0", 1}};

  RunRelativeOrientation(&f.engine(), "left.jpg", f.Context(), &f.dialogs);

  EXPECT_EQ(f.scene.messages.messages, std::vector<std::string>{"数値を入力してください！"});
  EXPECT_EQ(f.dialogs.settingsRuns, 1);
  EXPECT_EQ(f.dialogs.shownTexts.size(), 1u);
}

TEST(RelativeOrientation, PassPointsThatDoNotPairUpAreRefused) {
  OrientationFixture f;
  StereoPair pair = NormalPair(0.0, -15.0, 3.0, 1.0, 5);
  // Number 3 twice on the left photo: entry j of the two lists would join different points.
  GroundPoint twice = pair.points[1];
  support::AddPickAt(&pair.left, twice, 1400, 1400);
  RegisterPair(&f, pair);

  RunRelativeOrientation(&f.engine(), "left.jpg", f.Context(), &f.dialogs);

  EXPECT_EQ(f.scene.messages.messages,
            std::vector<std::string>{"左右の写真のパスポイントが対応していません！"});
  EXPECT_EQ(f.dialogs.settingsRuns, 0);
  EXPECT_TRUE(f.dialogs.shownTexts.empty());
}

}  // namespace
}  // namespace tavrix
