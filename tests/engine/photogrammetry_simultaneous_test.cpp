/*
 * Checks the orientation that solves the cameras of several photos and their open point
 * coordinates in one adjustment. Synthetic photos are picked, registered in a store and run
 * through the orientation with scripted dialog answers; results are then read from the store and
 * from the report text. Other tests build the same observation lists themselves, with the current
 * photo first, to look at the order of unknowns and residuals or to call the adjustment without a
 * store. That order ties the start values, labels and dependency lists together.
 */
#include "engine/angles.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "engine/simultaneous_residuals.h"
#include "store/data.h"
#include "support/orientation_fixture.h"
#include "support/scene.h"
#include "tools/orientation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::GroundPoint;
using support::OrientationFixture;
using support::ScenePhoto;

// Scripted answers to the result dialog: the first stores the solved cameras, the second leaves
// the store as it was.
constexpr int kRegister = 1;
constexpr int kCancel = 2;

// P photos of the facade from azimuths spread over -30..30 degrees, 13 to 17 m away.
std::vector<ScenePhoto> FacadePhotos(int P) {
  std::vector<ScenePhoto> photos;
  for (int p = 0; p < P; ++p) {
    // A single photo looks straight on, since P - 1 would be a division by zero; three photos get
    // -30, 0 and 30 degrees.
    const double azimuth = P == 1 ? 0.0 : -30.0 + 60.0 * p / (P - 1);
    photos.push_back(support::FacadePhoto(
        "photo" + std::to_string(p + 1) + ".jpg", azimuth, 13.0 + p % 3 * 2.0, 1.5 + p % 2));
  }
  return photos;
}

// Picks `points` on every photo of `photos` (with noise when given).
void PickOnAll(std::vector<ScenePhoto>* photos,
               const std::vector<GroundPoint>& points,
               support::PixelNoise* noise = nullptr) {
  for (ScenePhoto& photo : *photos) {
    for (const GroundPoint& point : points) {
      // A failed assertion leaves this helper only: the calling test is marked as failed but goes
      // on.
      ASSERT_TRUE(support::AddPick(&photo, point, noise)) << photo.name << " " << point.number;
    }
  }
}

// Three plane-and-height points and points of every other kind, seen on every photo.
std::vector<GroundPoint> MixedPoints() {
  std::vector<GroundPoint> points = support::ObjectPoints(3, 1, ControlPointKind::PlaneAndHeight);
  const struct {
    ControlPointKind kind;
    int count;
    int firstNumber;
  } groups[] = {{ControlPointKind::Plane, 2, 11},
                {ControlPointKind::Height, 2, 21},
                {ControlPointKind::XOnly, 1, 31},
                {ControlPointKind::XZ, 1, 41},
                {ControlPointKind::YZ, 1, 51},
                {ControlPointKind::PassPoint, 8, 61}};
  // Each group takes the positions after those already used, so that no two points coincide: Plane
  // asks for five points and keeps indices 3 and 4, Height then asks for seven and keeps 5 and 6.
  // This relies on a position depending on its index, not on the number of points asked for.
  int offset = 3;
  for (const auto& group : groups) {
    std::vector<GroundPoint> more = support::ObjectPoints(offset + group.count, 0, group.kind);
    for (int i = 0; i < group.count; ++i) {
      GroundPoint point = more[offset + i];
      // The ranges do not overlap (1-3, 11-12, 21-22, 31, 41, 51, 61-68), so a number identifies
      // one point across all kinds.
      point.number = group.firstNumber + i;
      points.push_back(point);
    }
    offset += group.count;
  }
  return points;
}

// Photos enter the store in vector order. The first failure stops the loop, and photos registered
// before it stay registered.
bool RegisterAll(CData* store, const std::vector<ScenePhoto>& photos) {
  for (const ScenePhoto& photo : photos) {
    if (!support::Register(store, photo)) {
      return false;
    }
  }
  return true;
}

// The observation lists and twenty values of the registered photos in analysis order for the
// current photo `name`, as the orientation builds them.
struct Problem {
  // Index i means the same photo in all three vectors, and the adjustment takes them as plain
  // arrays of P entries.
  std::vector<std::string> names;
  std::vector<SimultaneousObservationList> lists;
  std::vector<ModelParameters> models;
  int P() const { return static_cast<int>(names.size()); }
};

Problem ProblemOf(const CData& store, const std::string& name) {
  Problem problem;
  std::vector<WorkingPhoto> photos;
  // EXPECT is used because ASSERT needs a function that returns void; a failure here still fails
  // the test.
  EXPECT_TRUE(ReadPhotosInAnalysisOrder(store, name, &photos));
  for (const WorkingPhoto& photo : photos) {
    problem.names.push_back(photo.name);
    // The empty list is appended first and then filled in place.
    problem.lists.emplace_back();
    EXPECT_TRUE(BuildSimultaneousObservations(store, photo, &problem.lists.back()));
    problem.models.push_back(ModelParametersOf(photo.values));
  }
  return problem;
}

SimultaneousObservation PassObservation(int number) {
  SimultaneousObservation o;
  o.number = number;
  o.kind = ControlPointKind::PassPoint;
  return o;
}

// The value printed behind `label` in `report` (the first occurrence after `from`).
double ReportValue(const std::string& report, const std::string& label, std::size_t from = 0) {
  // The equals sign is part of the search, so a label is found only where a value follows. A
  // `from` of npos finds nothing and ends in the failure branch instead of reading some other
  // block.
  const std::size_t at = report.find(label + "=", from);
  EXPECT_NE(at, std::string::npos) << label;
  // Skips the label and the equals sign; std::stod passes over the padding blanks and stops at the
  // first character that is not part of the number.
  return at == std::string::npos ? 0.0 : std::stod(report.substr(at + label.size() + 1));
}

TEST(SimultaneousOrientation, RecoversEveryCameraAndThePointsFromTwoToFivePhotos) {
  for (int P = 2; P <= 5; ++P) {
    for (int noisy = 0; noisy < 2; ++noisy) {
      SCOPED_TRACE("P=" + std::to_string(P) + (noisy ? " noisy" : " rounded to pixels"));
      OrientationFixture f;
      std::vector<ScenePhoto> photos = FacadePhotos(P);
      support::PixelNoise noise(P * 10 + noisy, 1);
      const std::vector<GroundPoint> points = MixedPoints();
      PickOnAll(&photos, points, noisy ? &noise : nullptr);
      ASSERT_TRUE(RegisterAll(&f.store(), photos));
      // Without this answer the solved cameras would not reach the store, which is where the
      // checks below read them.
      f.dialogs.resultAnswers = {kRegister};

      RunSimultaneousOrientation(&f.engine(), photos[0].name, f.Context(), &f.dialogs);

      // Whole pixels are about 5 mm on the object; one pixel of noise about twice that.
      const double position = noisy ? 0.04 : 0.02;
      const double angle = noisy ? 0.15 : 0.08;
      for (const ScenePhoto& photo : photos) {
        SCOPED_TRACE(photo.name);
        const PhotoEntry stored = f.Stored(photo.name);
        EXPECT_NEAR(stored.X0, photo.truth.X0, position);
        EXPECT_NEAR(stored.Y0, photo.truth.Y0, position);
        EXPECT_NEAR(stored.Z0, photo.truth.Z0, position);
        EXPECT_NEAR(stored.omega, photo.truth.omega, angle);
        EXPECT_NEAR(stored.phi, photo.truth.phi, angle);
        EXPECT_NEAR(stored.kappa, photo.truth.kappa, angle);
      }
      // The solved open coordinates appear in the report.
      const std::string& report = f.report();
      for (const GroundPoint& point : points) {
        if (point.kind != ControlPointKind::PassPoint) {
          continue;
        }
        // The line break in front and the blank behind make the match exact: a search for 61
        // cannot stop at 161 or 610. One-digit numbers are printed with a leading blank, but the
        // pass points here start at 61.
        const std::size_t block = report.find("\r\nNo." + std::to_string(point.number) + " ");
        // Points get twice the camera limit, 0.04 m for rounded picks and 0.08 m for noisy ones.
        EXPECT_NEAR(ReportValue(report, "X座標値(ｍ)", block), point.X, 2 * position);
        EXPECT_NEAR(ReportValue(report, "Y座標値(ｍ)", block), point.Y, 2 * position);
        EXPECT_NEAR(ReportValue(report, "Z座標値(ｍ)", block), point.Z, 2 * position);
      }
    }
  }
}

TEST(SimultaneousOrientation, TwoPhotosWithThreeControlAndFivePassPoints) {
  OrientationFixture f;
  std::vector<ScenePhoto> photos = FacadePhotos(2);
  std::vector<GroundPoint> points = support::ObjectPoints(8, 1, ControlPointKind::PlaneAndHeight);
  for (int i = 3; i < 8; ++i) {
    // Points 1 to 3 keep their known coordinates; 4 to 8 become unknowns.
    points[i].kind = ControlPointKind::PassPoint;
  }
  PickOnAll(&photos, points);
  ASSERT_TRUE(RegisterAll(&f.store(), photos));

  // The current photo is the second one in the store: its block comes first.
  const Problem problem = ProblemOf(f.store(), "photo2.jpg");
  const SimultaneousResiduals residuals(
      problem.P(), problem.names.data(), problem.lists.data(), problem.models.data(), true);
  // Two cameras with 6 unknowns each and five pass points with 3 make 12 + 15 = 27. Eight points
  // on two photos with two residuals each make 32.
  EXPECT_EQ(residuals.UnknownCount(), 27);
  EXPECT_EQ(residuals.ResidualCount(), 32);
  EXPECT_EQ(400 * residuals.ResidualCount() * residuals.UnknownCount(), 345600);

  RunSimultaneousOrientation(&f.engine(), "photo2.jpg", f.Context(), &f.dialogs);

  const std::string& report = f.report();
  const std::string start =
      "写真標定\r\n（外部標定要素をすべて連立させた解析）\r\n"
      "-----------------------------------最適解<Step_1>\r\n"
      "photo2.jpg\r\n"
      "カメラ座標Ｘ(ｍ)=";
  EXPECT_EQ(report.substr(0, start.size()), start);
  const std::size_t second = report.find("\r\n\r\nphoto1.jpg\r\nカメラ座標Ｘ(ｍ)=");
  EXPECT_NE(second, std::string::npos);
  // The first kappa line has to come before the second photo's heading, so the camera blocks are
  // not interleaved.
  EXPECT_LT(report.find("修正回転角κ(度)="), second);
  EXPECT_NE(report.find("\r\n\r\nNo. 4 X座標値(ｍ)="), std::string::npos);
  EXPECT_NE(report.find("\r\n      Y座標値(ｍ)="), std::string::npos);
  EXPECT_EQ(report.find("No. 1 "), std::string::npos);  // plane-and-height points are no unknowns
  const std::string end = "\r\n　　　反復数=";
  EXPECT_NE(report.find(end), std::string::npos);
  EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n");
  ASSERT_EQ(f.dialogs.shownTexts.size(), 1u);
  EXPECT_EQ(f.dialogs.shownTexts[0], report);
}

TEST(SimultaneousResiduals, PointTablesFollowFirstAppearanceAndKindsStaySeparate) {
  // Photos A, B, C: pass point 7 on A and B, pass point 8 on B and C; point 5 a plane point on
  // A and a pass point on C; pass point 123 on C only.
  std::vector<SimultaneousObservationList> lists(3);
  auto add = [&](int photo, int number, ControlPointKind kind) {
    SimultaneousObservation o = PassObservation(number);
    o.kind = kind;
    // Encodes the photo in the start value: point 7 is 7 on photo A and 17 on B, so the start
    // value shows which photo it was taken from.
    o.X = 10.0 * photo + number;  // the start value of a new entry comes from here
    lists[photo].entries[lists[photo].count++] = o;
  };
  // The order of these calls is the order of the observations, and with it of the residual pairs
  // and of first appearance in the tables.
  add(0, 5, ControlPointKind::Plane);
  add(0, 7, ControlPointKind::PassPoint);
  add(1, 7, ControlPointKind::PassPoint);
  add(1, 8, ControlPointKind::PassPoint);
  add(2, 5, ControlPointKind::PassPoint);
  add(2, 8, ControlPointKind::PassPoint);
  add(2, 123, ControlPointKind::PassPoint);
  const std::string names[3] = {"A", "B", "C"};
  std::vector<ModelParameters> models(3);

  const SimultaneousResiduals residuals(3, names, lists.data(), models.data(), true);

  EXPECT_EQ(residuals.TableSize(ControlPointKind::Plane), 1);
  ASSERT_EQ(residuals.TableSize(ControlPointKind::PassPoint), 4);
  // Photos are read in order and a number gets its row when first met as this kind: 7 on A, 8 on
  // B, then 5 and 123 on C. The plane point 5 on A does not count here.
  EXPECT_EQ(residuals.TableNumber(ControlPointKind::PassPoint, 0), 7);
  EXPECT_EQ(residuals.TableNumber(ControlPointKind::PassPoint, 1), 8);
  EXPECT_EQ(residuals.TableNumber(ControlPointKind::PassPoint, 2), 5);
  EXPECT_EQ(residuals.TableNumber(ControlPointKind::PassPoint, 3), 123);
  // Three cameras with 6 unknowns, the Z of the plane point, whose X and Y are known, and four
  // pass points with 3 each: 31 in all.
  ASSERT_EQ(residuals.UnknownCount(), 18 + 1 + 12);
  // Labels carry the layout of the report: a photo's first label includes its name, later photos
  // and each point start with a line break, and numbers are padded to two places but may grow to
  // three.
  const std::vector<std::string> expectedLabels = {
      "A\r\nカメラ座標Ｘ(ｍ)",     "カメラ座標Ｙ(ｍ)",       "カメラ座標Ｚ(ｍ)",
      "修正回転角ω(度)",           "修正回転角φ(度)",        "修正回転角κ(度)",
      "\r\nB\r\nカメラ座標Ｘ(ｍ)", "カメラ座標Ｙ(ｍ)",       "カメラ座標Ｚ(ｍ)",
      "修正回転角ω(度)",           "修正回転角φ(度)",        "修正回転角κ(度)",
      "\r\nC\r\nカメラ座標Ｘ(ｍ)", "カメラ座標Ｙ(ｍ)",       "カメラ座標Ｚ(ｍ)",
      "修正回転角ω(度)",           "修正回転角φ(度)",        "修正回転角κ(度)",
      "\r\nNo. 5 Z座標値(ｍ)",     "\r\nNo. 7 X座標値(ｍ)",  "      Y座標値(ｍ)",
      "      Z座標値(ｍ)",         "\r\nNo. 8 X座標値(ｍ)",  "      Y座標値(ｍ)",
      "      Z座標値(ｍ)",         "\r\nNo. 5 X座標値(ｍ)",  "      Y座標値(ｍ)",
      "      Z座標値(ｍ)",         "\r\nNo.123 X座標値(ｍ)", "      Y座標値(ｍ)",
      "      Z座標値(ｍ)"};
  EXPECT_EQ(residuals.Labels(), expectedLabels);
  // Unknown 18 is the plane point's Z, so the pass points begin at 19 and take three places each:
  // 7 at 19, 8 at 22, 5 at 25 and 123 at 28.
  EXPECT_EQ(residuals.StartValues()[19], 7.0);   // 7 starts from photo A
  EXPECT_EQ(residuals.StartValues()[22], 18.0);  // 8 from photo B
  EXPECT_EQ(residuals.StartValues()[25], 25.0);  // pass point 5 from photo C
  for (int j = 0; j < residuals.UnknownCount(); ++j) {
    // Within each camera's six unknowns the last three are the angles, the only ones flagged as
    // degrees; point coordinates are not.
    EXPECT_EQ(residuals.DegreeFlags()[j], j < 18 && j % 6 >= 3) << j;
  }
  // Residual pairs: A 0-3, B 4-7, C 8-13. Each point's unknowns reach only its own observations.
  EXPECT_EQ(*residuals.Dependents(19), (std::vector<int>{2, 3, 4, 5}));            // 7: A and B
  // Index 24 is the Z of point 8. It is the second observation on B, residuals 6 and 7, and the
  // second on C, residuals 10 and 11.
  EXPECT_EQ(*residuals.Dependents(24), (std::vector<int>{6, 7, 10, 11}));          // 8: B and C
  EXPECT_EQ(*residuals.Dependents(18), (std::vector<int>{0, 1}));                  // plane 5: A
  EXPECT_EQ(*residuals.Dependents(25), (std::vector<int>{8, 9}));                  // pass 5: C
  EXPECT_EQ(*residuals.Dependents(13), (std::vector<int>{8, 9, 10, 11, 12, 13}));  // C's Y0
}

// Runs the same adjustment twice, once evaluating all residuals for each column and once only
// those that depend on the changed unknown, and requires identical results down to the bits.
TEST(SimultaneousAdjustment, SparseColumnsGiveTheReportOfFullEvaluations) {
  for (int P : {2, 3, 5}) {
    SCOPED_TRACE(P);
    OrientationFixture f;
    std::vector<ScenePhoto> photos = FacadePhotos(P);
    // A start angle within a step of zero: adding the step moves it to a coarser binade, so
    // subtracting it again leaves a different value (the other unknowns drift now and then).
    photos[0].start.phi = 1e-4;
    support::PixelNoise noise(P, 2);
    PickOnAll(&photos, MixedPoints(), &noise);
    ASSERT_TRUE(RegisterAll(&f.store(), photos));
    const Problem problem = ProblemOf(f.store(), photos[P - 1].name);
    // The cameras look almost horizontally: omega near -90 degrees.
    for (const ModelParameters& model : problem.models) {
      EXPECT_NEAR(RadiansToDegrees(model[kModelOmega]), -93.0, 4.0);
    }
    const SimultaneousResiduals residuals(
        P, problem.names.data(), problem.lists.data(), problem.models.data(), true);
    // Counts the start values that do not survive adding and subtracting 1e-5. With none, the
    // comparison would not exercise the drift of unknowns at all.
    int drifting = 0;
    for (double value : residuals.StartValues()) {
      drifting += value + 1e-5 - 1e-5 != value ? 1 : 0;
    }
    EXPECT_GT(drifting, 0);

    std::string reports[2];
    std::vector<ModelParameters> results[2];
    for (int sparse = 0; sparse < 2; ++sparse) {
      // The adjustment works on the lists passed to it, so null pointers do here. A new engine per
      // run keeps one run's report out of the other.
      CPhotogrammetry engine(nullptr, nullptr);
      // The adjustment overwrites its models, so each run starts from a fresh copy.
      results[sparse] = problem.models;
      engine.SimultaneousAdjustment(
          P, problem.names.data(), problem.lists.data(), results[sparse].data(), sparse == 1);
      reports[sparse] = engine.analysisReport;
    }
    EXPECT_EQ(reports[1], reports[0]);
    // Compares bytes, which is stricter than comparing values: 0.0 and -0.0 would count as
    // different.
    EXPECT_EQ(std::memcmp(results[1].data(), results[0].data(), sizeof(ModelParameters) * P), 0);
    // The number of function calls is part of the compared text, so the sparse run has to count
    // its calls as the full one does.
    EXPECT_NE(reports[0].find("関数コール数="), std::string::npos);
  }
}

TEST(SimultaneousOrientation, ControlPointNumbersOutside0To9999AreIgnored) {
  std::string reports[2];
  for (int withOutsider = 0; withOutsider < 2; ++withOutsider) {
    OrientationFixture f;
    std::vector<ScenePhoto> photos = FacadePhotos(2);
    std::vector<GroundPoint> points = support::ObjectPoints(9, 1, ControlPointKind::PassPoint);
    for (int i = 0; i < 3; ++i) {
      points[i].kind = ControlPointKind::PlaneAndHeight;
    }
    // One run leaves the ninth point out, the other keeps it under the number 10000. Equal reports
    // then mean that the outsider had no influence on the solution, beyond not being printed.
    if (withOutsider == 0) {
      points.pop_back();
    } else {
      points.back().number = 10000;
    }
    PickOnAll(&photos, points);
    ASSERT_TRUE(RegisterAll(&f.store(), photos));
    RunSimultaneousOrientation(&f.engine(), "photo1.jpg", f.Context(), &f.dialogs);
    reports[withOutsider] = f.report();
  }
  EXPECT_EQ(reports[1], reports[0]);
  EXPECT_EQ(reports[1].find("No.10000"), std::string::npos);
}

TEST(SimultaneousOrientation, CancelKeepsTheStoreAndRegisterRecentresEveryPhoto) {
  for (int answer : {kCancel, kRegister}) {
    SCOPED_TRACE(answer);
    OrientationFixture f;
    std::vector<ScenePhoto> photos = FacadePhotos(3);
    PickOnAll(&photos, MixedPoints());
    ASSERT_TRUE(RegisterAll(&f.store(), photos));
    // Recorded with only a height: X and Y keep their defaults, and the projection below uses 0,
    // 0, 3 for the same point.
    RecordedPoint recorded[1];
    recorded[0].Z = 3.0;
    for (const ScenePhoto& photo : photos) {
      ASSERT_EQ(f.store().SetRecordedPoints(photo.name, RecordedTransform(), 1, recorded), 1);
      AxisSettings axis;
      // A marker value that shows whether the axis settings were replaced.
      axis.originX = 99.0;
      ASSERT_EQ(f.store().SetAxisSettings(false, photo.name, axis), 1);
    }
    int depthWhileShown = 0;
    // The depth has to be taken while the result is on show, because it is back at 0 once the run
    // returns.
    f.dialogs.onShow = [&] { depthWhileShown = f.cursor.depth; };
    f.dialogs.resultAnswers = {answer};

    RunSimultaneousOrientation(&f.engine(), "photo2.jpg", f.Context(), &f.dialogs);

    EXPECT_EQ(depthWhileShown, 1);
    EXPECT_EQ(f.cursor.depth, 0);
    for (const ScenePhoto& photo : photos) {
      SCOPED_TRACE(photo.name);
      const PhotoEntry stored = f.Stored(photo.name);
      AxisSettings axis;
      f.store().GetAxisSettings(photo.name, &axis);
      OverlayData overlay;
      // The name is passed through a non-const pointer, so a copy protects the scene's own.
      std::string name = photo.name;
      f.store().GetOverlayData(-1, &name, &overlay);
      int imageX = 0;
      int imageY = 0;
      // Projects through the camera now in the store. The recorded pixel has to match it after
      // either answer, so registering a new camera must also bring the recorded points up to date.
      f.engine().GroundToPixel(photo.name, 0.0, 0.0, 3.0, &imageX, &imageY);
      EXPECT_EQ(overlay.recordedPoints[0].imageX, imageX);
      EXPECT_EQ(overlay.recordedPoints[0].imageY, imageY);
      if (answer == kCancel) {
        EXPECT_EQ(stored.X0, photo.start.X0);
        EXPECT_EQ(stored.kappa, photo.start.kappa);
        EXPECT_EQ(axis.originX, 99.0);
      } else {
        EXPECT_NEAR(stored.X0, photo.truth.X0, 0.02);
        EXPECT_NEAR(stored.kappa, photo.truth.kappa, 0.08);
        EXPECT_EQ(stored.cf, photo.start.cf);
        double meanX = 0.0, meanY = 0.0, meanZ = 0.0, halfRange = 0.0;
        // Registering puts the axis origin at the mean of the photo's control points and takes the
        // extent from their half range, in place of the marker 99.
        f.store().ControlCentroid(photo.name, &meanX, &meanY, &meanZ, &halfRange);
        EXPECT_EQ(axis.originX, meanX);
        EXPECT_EQ(axis.originZ, meanZ);
        EXPECT_EQ(axis.extentY, halfRange);
      }
    }
  }
}

TEST(SimultaneousOrientation, RunsBeyondTheTablesAreRefusedWithAMessage) {
  struct Case {
    const char* name;
    int passPointsPerPhoto;  // distinct on every photo
    const char* message;
  };
  const Case cases[] = {
      {"MoreThan499Unknowns", 47, "未知数の合計が規定値（499）を超過しています！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrientationFixture f;
    std::vector<ScenePhoto> photos = FacadePhotos(5);
    for (std::size_t p = 0; p < photos.size(); ++p) {
      ScenePhoto& photo = photos[p];
      for (int i = 0; i < 3; ++i) {
        support::AddPickAt(
            &photo, {i + 1, ControlPointKind::PlaneAndHeight, 0.1 * i, 0.0, 3.0}, 1000 + i, 1000);
      }
      for (int i = 0; i < c.passPointsPerPhoto; ++i) {
        // Numbers run from 100 to 146 on the first photo and from 500 to 546 on the fifth; shared
        // numbers would merge into one point and lower the count.
        const int number = 100 + static_cast<int>(p) * 100 + i;
        // Positions and pixels are mere fillers that fit no camera, which is fine because the run
        // is refused.
        support::AddPickAt(&photo, {number, ControlPointKind::PassPoint, 0.0, 0.0, 0.0}, i, i);
      }
      ASSERT_TRUE(support::Register(&f.store(), photo));
    }
    f.engine().analysisReport = "previous";

    RunSimultaneousOrientation(&f.engine(), photos[0].name, f.Context(), &f.dialogs);

    EXPECT_EQ(f.scene.messages.messages, std::vector<std::string>{c.message});
    // The refusal must also leave the report of the previous run in place.
    EXPECT_EQ(f.report(), "previous");
    EXPECT_TRUE(f.dialogs.shownTexts.empty());
    EXPECT_EQ(f.Stored(photos[0].name).X0, photos[0].start.X0);
    EXPECT_EQ(f.cursor.begins, 1);
    EXPECT_EQ(f.cursor.ends, 1);
  }
}

// Site coordinates: three photos with points of every kind, the site moved by `shift` metres in
// X and Y, picks unchanged. Cameras and the solved points are as accurate as at the origin, and
// the report prints the points in site coordinates.
TEST(SimultaneousOrientation, FarFromTheOriginAsAccurateAsAtTheOrigin) {
  const double shifts[] = {0.0, 2000.0, 40000.0, -35000.0, 3900000.0};
  std::vector<ScenePhoto> scene = FacadePhotos(3);
  const std::vector<GroundPoint> points = MixedPoints();
  // Picked once, before any shift, so each run gets the same pixels and differs only in the size
  // of its coordinates.
  PickOnAll(&scene, points);
  double originCameraError = 0.0;
  double originPointError = 0.0;
  for (double shift : shifts) {
    SCOPED_TRACE(shift);
    OrientationFixture f;
    std::vector<ScenePhoto> photos;
    for (const ScenePhoto& photo : scene) {
      photos.push_back(support::Shifted(photo, shift, shift, 0.0));
    }
    ASSERT_TRUE(RegisterAll(&f.store(), photos));
    f.dialogs.resultAnswers = {kRegister};

    RunSimultaneousOrientation(&f.engine(), photos[0].name, f.Context(), &f.dialogs);

    double cameraError = 0.0;
    for (const ScenePhoto& photo : photos) {
      SCOPED_TRACE(photo.name);
      const PhotoEntry stored = f.Stored(photo.name);
      // Keeps the largest distance over all cameras, so one bad photo cannot hide behind good
      // ones.
      cameraError = std::max(
          cameraError,
          std::hypot(
              stored.X0 - photo.truth.X0, stored.Y0 - photo.truth.Y0, stored.Z0 - photo.truth.Z0));
      EXPECT_NEAR(stored.omega, photo.truth.omega, 0.08);
      EXPECT_NEAR(stored.phi, photo.truth.phi, 0.08);
      EXPECT_NEAR(stored.kappa, photo.truth.kappa, 0.08);
    }
    double pointError = 0.0;
    const std::string& report = f.report();
    for (const GroundPoint& point : points) {
      if (point.kind != ControlPointKind::PassPoint) {
        continue;
      }
      const std::size_t block = report.find("\r\nNo." + std::to_string(point.number) + " ");
      // Ends the test here, as the values read below would otherwise be 0 and distort the error.
      ASSERT_NE(block, std::string::npos);
      pointError =
          std::max(pointError,
                   std::hypot(ReportValue(report, "X座標値(ｍ)", block) - (point.X + shift),
                              ReportValue(report, "Y座標値(ｍ)", block) - (point.Y + shift),
                              ReportValue(report, "Z座標値(ｍ)", block) - point.Z));
    }
    // The unshifted run comes first and sets both yardsticks; later shifts may be at most 1 mm
    // worse.
    if (shift == 0.0) {
      originCameraError = cameraError;
      originPointError = pointError;
      EXPECT_LT(cameraError, 0.03);  // whole pixels are about 5 mm on the object
    }
    EXPECT_LT(cameraError, originCameraError + 0.001);
    EXPECT_LT(pointError, originPointError + 0.001);
  }
}

// More than 50 observations on one photo need a point listed under two kinds. The store refuses
// such a table, so no run meets one; the observations still stop at the table if a photo had it.
TEST(SimultaneousOrientation, APointOfTwoKindsNeverBringsAFiftyFirstObservation) {
  OrientationFixture f;
  ScenePhoto photo = FacadePhotos(1)[0];
  // Fills the photo with points of one kind, so that a single further entry is one observation too
  // many.
  for (int i = 0; i < StoreLimits::maxControlPoints; ++i) {
    support::AddPickAt(
        &photo, {i + 1, ControlPointKind::PlaneAndHeight, 0.1 * i, 0.0, 3.0}, 1000 + i, 1000);
  }
  ASSERT_TRUE(support::Register(&f.store(), photo));
  WorkingPhoto working;
  ASSERT_TRUE(ReadWorkingPhoto(f.store(), -1, photo.name, &working));
  KindList& pass = working.lists[KindIndex(ControlPointKind::PassPoint)];
  // Lists point 0 a second time, now as a pass point. Only the working copy changes; the store
  // still holds the valid table.
  pass.indices[pass.count++] = 0;

  EXPECT_EQ(f.store().SetControlPoints(
                photo.name, working.pointCount, working.points.data(), working.lists),
            0);
  SimultaneousObservationList list;
  // The build reports failure and stops with the list exactly full, so nothing is written past its
  // last entry.
  EXPECT_FALSE(BuildSimultaneousObservations(f.store(), working, &list));
  EXPECT_EQ(list.count, StoreLimits::maxTotalControlPoints);
}

}  // namespace
}  // namespace tavrix
