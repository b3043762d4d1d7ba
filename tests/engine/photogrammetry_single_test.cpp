/*
 * Checks the orientation of one photo end to end on synthetic scenes whose true camera is known. A
 * test builds a ScenePhoto with a true and a starting camera, derives picks from the true one,
 * registers the photo in the fixture's store and calls RunSinglePhotoOrientation. The result is
 * then read back from the report text, the recorded dialogs and the stored PhotoEntry. Order
 * matters: the true camera must be final before picks are added, picks must be in the photo before
 * it is registered, and dialog answers must be queued before the run. Each run gets a fresh
 * fixture, so no store or report carries over.
 */
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "store/data.h"
#include "support/orientation_fixture.h"
#include "support/scene.h"
#include "text/format.h"
#include "tools/orientation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tavrix {
namespace {

using support::GroundPoint;
using support::OrientationFixture;
using support::ScenePhoto;

// Answers a test queues in resultAnswers for the result dialog: the first writes the solved camera
// to the store, the second leaves the store as it was.
constexpr int kRegister = 1;
constexpr int kCancel = 2;

// A camera at (0, -15, 3) looking horizontally along +Y (omega -90, phi 0, kappa 0).
ScenePhoto LevelPhoto(const std::string& name) {
  ScenePhoto photo;
  photo.name = name;
  // Camera and target share the height 3.0, which is what makes the view horizontal.
  photo.truth = support::LookingAt(support::SceneCamera(), 0.0, -15.0, 3.0, 0.0, 0.0, 3.0);
  // Starting at the solution leaves the solver nothing to improve, so iteration and call counts
  // can be predicted exactly.
  photo.start = photo.truth;
  return photo;
}

// Adds `rows` x `columns` plane-and-height points seen exactly at whole pixels spread over the
// image, 10 to 19 m ahead, numbered from `firstNumber`.
void AddExactGrid(ScenePhoto* photo, int rows, int columns, int firstNumber) {
  // Both `rows` and `columns` must be at least 2, because the spacing below divides by one less
  // than each.
  int number = firstNumber;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Multiplying before the integer division keeps the last column at 2940 whatever the count:
      // with 4 columns the values are 60, 1020, 1980 and 2940. Whole pixels matter because a pick
      // then carries no rounding error against its ground point.
      const int imageX = 60 + c * 2880 / (columns - 1);
      const int imageY = 60 + r * 2130 / (rows - 1);
      // The remainder is taken before the addition, so indexes 0, 1, 2, 3 give depths 10, 17, 14,
      // 11. Neighbours differ in depth, which keeps the points off a common plane and helps
      // separate camera position from rotation.
      const double depth = 10.0 + (r * columns + c) * 7 % 10;
      // The ground point is computed from the pixel and not the other way round, so the true
      // camera reproduces the pick up to floating-point rounding.
      GroundPoint point = support::BackProjected(photo->truth, imageX, imageY, depth);
      point.number = number++;
      support::AddPickAt(photo, point, imageX, imageY);
    }
  }
}

// Adds exact plane-and-height points at the three given pixels and depths.
void AddThreeExactPoints(ScenePhoto* photo) {
  // The pixels form a wide triangle, not a line. Three points give six image coordinates, exactly
  // as many as the six orientation unknowns.
  const int pixels[3][2] = {{300, 300}, {2700, 400}, {1500, 1900}};
  const double depths[3] = {12.0, 15.0, 18.0};
  for (int i = 0; i < 3; ++i) {
    GroundPoint point = support::BackProjected(photo->truth, pixels[i][0], pixels[i][1], depths[i]);
    point.number = i + 1;
    support::AddPickAt(photo, point, pixels[i][0], pixels[i][1]);
  }
}

TEST(SinglePhotoOrientation, ExactStartWritesTitleAndOneStep1Block) {
  OrientationFixture f;
  ScenePhoto photo = LevelPhoto("level.jpg");
  AddThreeExactPoints(&photo);
  ASSERT_TRUE(support::Register(&f.store(), photo));
  // Text left by a previous run must be replaced, not appended to; the full comparison of the
  // report below would fail if it survived.
  f.engine().analysisReport = "earlier report";

  RunSinglePhotoOrientation(&f.engine(), "level.jpg", false, f.Context(), &f.dialogs);

  // Exact picks and the true start: the first step is below the tolerance, so one Jacobian (six
  // forward differences), the initial evaluation and one trial.
  EXPECT_EQ(f.report(),
            "単写真標定（バンドル法）\r\n"
            "-----------------------------------最適解<Step_1>\r\n"
            "カメラ座標Ｘ(ｍ)=0.000000\r\n"
            "カメラ座標Ｙ(ｍ)=-15.000000\r\n"
            "カメラ座標Ｚ(ｍ)=3.000000\r\n"
            "修正回転角ω(度)=-90.000000\r\n"
            "修正回転角φ(度)=0.000000\r\n"
            "修正回転角κ(度)=0.000000\r\n"
            "\r\n"
            "　残差平方和=0.00000000000\r\n"
            "　　　反復数=    1\r\n"
            "関数コール数=    8\r\n"
            "\r\n");
  // The size is asserted, not just expected, because the next line indexes the first entry.
  ASSERT_EQ(f.dialogs.shownTexts.size(), 1u);
  EXPECT_EQ(f.dialogs.shownTexts[0], f.report());
}

TEST(SinglePhotoOrientation, ExactStartWithCalibrationWritesAllFourSteps) {
  OrientationFixture f;
  ScenePhoto photo = LevelPhoto("level.jpg");
  // Six points give twelve image coordinates, enough for the nine unknowns of Step_2; the three
  // points of the test above would give only six.
  AddExactGrid(&photo, 2, 3, 1);
  ASSERT_TRUE(support::Register(&f.store(), photo));

  // The call counts follow from the unknowns of each step: one initial evaluation, one forward
  // difference per unknown and one trial. That is 1+6+1=8 for Step_1, 1+9+1=11 for Step_2, 1+5+1=7
  // for Step_3 and 1+6+1=8 for Step_4. Adding or removing an unknown in a step changes its number
  // here.
  RunSinglePhotoOrientation(&f.engine(), "level.jpg", true, f.Context(), &f.dialogs);

  // Nothing moves in the first pass: the changes print as zeros and the pass counter as 0. Values
  // within rounding of zero keep their sign (-0.000000).
  EXPECT_EQ(f.report(),
            "単写真標定（バンドル法）\r\n"
            "-----------------------------------最適解<Step_1>\r\n"
            "カメラ座標Ｘ(ｍ)=0.000000\r\n"
            "カメラ座標Ｙ(ｍ)=-15.000000\r\n"
            "カメラ座標Ｚ(ｍ)=3.000000\r\n"
            "修正回転角ω(度)=-90.000000\r\n"
            "修正回転角φ(度)=0.000000\r\n"
            "修正回転角κ(度)=-0.000000\r\n"
            "\r\n"
            "　残差平方和=0.00000000000\r\n"
            "　　　反復数=    1\r\n"
            "関数コール数=    8\r\n"
            "\r\n"
            "-----------------------------------最適解<Step_2>\r\n"
            "　　カメラ座標Ｘ(ｍ)=0.000000\r\n"
            "　　カメラ座標Ｙ(ｍ)=-15.000000\r\n"
            "　　カメラ座標Ｚ(ｍ)=3.000000\r\n"
            "　　修正回転角ω(度)=-90.000000\r\n"
            "　　修正回転角φ(度)=0.000000\r\n"
            "　　修正回転角κ(度)=-0.000000\r\n"
            "画面中心のずれＸ(mm)=0.000000\r\n"
            "画面中心のずれＹ(mm)=0.000000\r\n"
            "　　　　焦点距離(mm)=6.500000\r\n"
            "\r\n"
            "　残差平方和=0.00000000000\r\n"
            "　　　反復数=    1\r\n"
            "関数コール数=   11\r\n"
            "\r\n"
            "-----------------------------------最適解<Step_3>\r\n"
            "歪曲収差係数k1=0.000000\r\n"
            "歪曲収差係数k2=0.000000\r\n"
            "歪曲収差係数k3=0.000000\r\n"
            "歪曲収差係数p1=0.000000\r\n"
            "歪曲収差係数p2=0.000000\r\n"
            "\r\n"
            "　残差平方和=0.00000000000\r\n"
            "　　　反復数=    1\r\n"
            "関数コール数=    7\r\n"
            "\r\n"
            "δk1=0.000000, δk2=0.000000, δk3=0.000000　δkp1=0.000000, δkp2=0.000000\r\n"
            "　　　反復数：    0\r\n"
            "\r\n"
            "-----------------------------------最適解<Step_4>\r\n"
            "平面度歪み係数p1=-0.000000\r\n"
            "平面度歪み係数p2=-0.000000\r\n"
            "平面度歪み係数p3=0.000000\r\n"
            "平面度歪み係数p4=0.000000\r\n"
            "平面度歪み係数p5=-0.000000\r\n"
            "平面度歪み係数p6=0.000000\r\n"
            "\r\n"
            "　残差平方和=0.00000000000\r\n"
            "　　　反復数=    1\r\n"
            "関数コール数=    8\r\n"
            "\r\n");
}

TEST(SinglePhotoOrientation, RecoversTheCameraFromExactPicksToATenthOfAMillimetre) {
  OrientationFixture f;
  ScenePhoto photo = support::FacadePhoto("facade.jpg", 12.0, 14.0, 2.0);
  AddExactGrid(&photo, 3, 4, 1);
  ASSERT_TRUE(support::Register(&f.store(), photo));
  f.dialogs.resultAnswers = {kRegister};

  RunSinglePhotoOrientation(&f.engine(), "facade.jpg", false, f.Context(), &f.dialogs);

  const PhotoEntry stored = f.Stored("facade.jpg");
  // Positions are in metres, so 1e-4 is the tenth of a millimetre in the test name. The angles are
  // in degrees: 1e-5 is about 1.7e-7 radians, or some 3 micrometres at the farthest grid depth of
  // 19 m.
  EXPECT_NEAR(stored.X0, photo.truth.X0, 1e-4);
  EXPECT_NEAR(stored.Y0, photo.truth.Y0, 1e-4);
  EXPECT_NEAR(stored.Z0, photo.truth.Z0, 1e-4);
  EXPECT_NEAR(stored.omega, photo.truth.omega, 1e-5);
  EXPECT_NEAR(stored.phi, photo.truth.phi, 1e-5);
  EXPECT_NEAR(stored.kappa, photo.truth.kappa, 1e-5);
}

TEST(SinglePhotoOrientation, NoisyPicksStillPlaceTheCameraWithinCentimetres) {
  OrientationFixture f;
  ScenePhoto photo = support::FacadePhoto("facade.jpg", -8.0, 16.0, 1.5);
  support::PixelNoise noise(7, 1);
  for (const GroundPoint& point : support::ObjectPoints(20, 1, ControlPointKind::PlaneAndHeight)) {
    support::AddPick(&photo, point, &noise);
  }
  // Twenty points are requested but fewer picks are accepted. At least 15 keep 30 image
  // coordinates for six unknowns, so that the noise averages out enough for the tolerances below.
  ASSERT_GE(photo.points.size(), 15u);
  ASSERT_TRUE(support::Register(&f.store(), photo));
  f.dialogs.resultAnswers = {kRegister};

  RunSinglePhotoOrientation(&f.engine(), "facade.jpg", false, f.Context(), &f.dialogs);

  const PhotoEntry stored = f.Stored("facade.jpg");
  // One pixel is about 6 mm on the object.
  EXPECT_NEAR(stored.X0, photo.truth.X0, 0.06);
  // The 0.06 m allowed is about ten pixels on the object. The 0.25 degrees for the angles is of
  // the same order, since it moves a point 15 m away by about 0.065 m.
  EXPECT_NEAR(stored.Y0, photo.truth.Y0, 0.06);
  EXPECT_NEAR(stored.Z0, photo.truth.Z0, 0.06);
  EXPECT_NEAR(stored.omega, photo.truth.omega, 0.25);
  EXPECT_NEAR(stored.phi, photo.truth.phi, 0.25);
  EXPECT_NEAR(stored.kappa, photo.truth.kappa, 0.25);
}

TEST(SinglePhotoOrientation, PointsOfOtherKindsHaveNoInfluence) {
  std::string reports[2];
  // The first round uses the grid alone and the second adds the other kinds; everything else is
  // the same.
  for (int withOthers = 0; withOthers < 2; ++withOthers) {
    OrientationFixture f;
    ScenePhoto photo = support::FacadePhoto("facade.jpg", 5.0, 15.0, 2.0);
    AddExactGrid(&photo, 2, 3, 1);
    if (withOthers == 1) {
      for (ControlPointKind kind : {ControlPointKind::Plane,
                                    ControlPointKind::Height,
                                    ControlPointKind::XZ,
                                    ControlPointKind::PassPoint}) {
        // Two points are made per kind and the first number advances by 2 per kind index, so kinds
        // with different indexes do not share point numbers.
        for (const GroundPoint& point : support::ObjectPoints(2, 40 + KindIndex(kind) * 2, kind)) {
          support::AddPick(&photo, point);
        }
      }
    }
    ASSERT_TRUE(support::Register(&f.store(), photo));
    RunSinglePhotoOrientation(&f.engine(), "facade.jpg", false, f.Context(), &f.dialogs);
    reports[withOthers] = f.report();
  }
  // Comparing the whole text also covers the residual sum, the iteration count and the call count,
  // so an extra point that merely altered the path to the same camera would still be noticed.
  EXPECT_EQ(reports[0], reports[1]);
}

TEST(SinglePhotoOrientation, CalibrationRecoversPrincipalPointFocalLengthAndK1) {
  OrientationFixture f;
  ScenePhoto photo = support::FacadePhoto("camera.jpg", 10.0, 15.0, 2.0);
  // The true interior values are set before the grid is added, because AddExactGrid back-projects
  // through `truth`; set later, they would not be present in the picks.
  photo.truth.x0 = 0.02;
  photo.truth.y0 = -0.015;
  photo.truth.cf = 6.55;
  photo.truth.k1 = 0.05;
  // The perturbed camera is derived from the truth and so may hold its interior values. The four
  // lines that follow overwrite them, so the calibration has to find x0, y0, cf and k1 from the
  // picks.
  photo.start = support::Perturbed(photo.truth, 0.3, 2.0);
  photo.start.x0 = 0.0;
  photo.start.y0 = 0.0;
  photo.start.cf = 6.5;
  photo.start.k1 = 0.0;
  // A dense grid of 42 points reaches from near the centre to the image borders, which is needed
  // to tell radial distortion from a change of focal length.
  AddExactGrid(&photo, 6, 7, 1);
  ASSERT_TRUE(support::Register(&f.store(), photo));
  f.dialogs.resultAnswers = {kRegister};

  RunSinglePhotoOrientation(&f.engine(), "camera.jpg", true, f.Context(), &f.dialogs);

  // The passes stop once the distortion moves by less than 1e-6 per pass; by then x0, y0 and f
  // are within a few micrometres and k1 carries most of the radial distortion (k2 and k3, free as
  // well, take up the rest).
  const PhotoEntry stored = f.Stored("camera.jpg");
  EXPECT_NEAR(stored.x0, 0.02, 0.005);
  EXPECT_NEAR(stored.y0, -0.015, 0.005);
  EXPECT_NEAR(stored.cf, 6.55, 0.01);
  EXPECT_NEAR(stored.k1, 0.05, 0.015);
  EXPECT_NEAR(stored.X0, photo.truth.X0, 0.02);
  EXPECT_NEAR(stored.Y0, photo.truth.Y0, 0.02);
  EXPECT_NEAR(stored.Z0, photo.truth.Z0, 0.02);
  // The calibrated camera fits the picks to a fraction of a pixel (0.0024 mm) everywhere.
  const ModelParameters model = support::ModelOf(stored);
  // Individual coefficients may trade off against each other, hence the loose k1 tolerance above.
  // This loop checks their combined effect at each pick, to half a pixel.
  for (const ControlPoint& point : photo.points) {
    double x = 0.0;
    double y = 0.0;
    ImagePlanePosition(stored, point, &x, &y);
    EXPECT_NEAR(CPhotogrammetry::ResidualX(x, y, point.X, point.Y, point.Z, model), 0.0, 0.0012);
    EXPECT_NEAR(CPhotogrammetry::ResidualY(x, y, point.X, point.Y, point.Z, model), 0.0, 0.0012);
  }
  // One block each of Step_1 to Step_4, in order, and the changes of the last pass.
  const std::string& report = f.report();
  const std::size_t step1 = report.find("最適解<Step_1>");
  const std::size_t step2 = report.find("最適解<Step_2>");
  const std::size_t step3 = report.find("最適解<Step_3>");
  const std::size_t delta = report.find("δk1=");
  const std::size_t step4 = report.find("最適解<Step_4>");
  EXPECT_LT(step1, step2);
  EXPECT_LT(step2, step3);
  EXPECT_LT(step3, delta);
  EXPECT_LT(delta, step4);
  // A missing text gives npos, the largest value, so `delta < step4` would also pass without a
  // Step_4 block. This check closes that gap; an earlier missing block already fails as the left
  // side of its comparison.
  EXPECT_NE(step4, std::string::npos);
  // Searching from one past the first hit finds a second block, which would mean that each pass
  // had written its own.
  EXPECT_EQ(report.find("最適解<Step_2>", step2 + 1), std::string::npos);
}

TEST(SinglePhotoOrientation, CancelChangesNothingInTheStore) {
  OrientationFixture f;
  ScenePhoto photo = support::FacadePhoto("facade.jpg", 0.0, 15.0, 2.0);
  AddExactGrid(&photo, 2, 3, 1);
  ASSERT_TRUE(support::Register(&f.store(), photo));
  RecordedPoint recorded[2];
  recorded[0].X = 1.0;
  recorded[0].Z = 2.0;
  recorded[1].X = -1.0;
  recorded[1].Z = 4.0;
  // Recorded points carry pixel positions derived from the orientation, so they would reveal a
  // camera change that was only partly held back.
  ASSERT_EQ(f.store().SetRecordedPoints("facade.jpg", RecordedTransform(), 2, recorded), 1);
  AxisSettings axisBefore;
  f.store().GetAxisSettings("facade.jpg", &axisBefore);
  OverlayData before;
  std::string name = "facade.jpg";
  f.store().GetOverlayData(-1, &name, &before);
  int depthWhileShown = 0;
  // The depth is sampled inside the dialog callback, because after the run the cursor has already
  // been restored.
  f.dialogs.onShow = [&] { depthWhileShown = f.cursor.depth; };
  f.dialogs.resultAnswers = {kCancel};

  RunSinglePhotoOrientation(&f.engine(), "facade.jpg", true, f.Context(), &f.dialogs);

  const PhotoEntry stored = f.Stored("facade.jpg");
  // Exact equality is intended: an untouched entry returns the very same doubles, while a
  // rewritten one could differ in the last digits.
  EXPECT_EQ(stored.X0, photo.start.X0);
  EXPECT_EQ(stored.omega, photo.start.omega);
  EXPECT_EQ(stored.cf, photo.start.cf);
  EXPECT_EQ(stored.k1, photo.start.k1);
  AxisSettings axisAfter;
  f.store().GetAxisSettings("facade.jpg", &axisAfter);
  EXPECT_EQ(axisAfter.originX, axisBefore.originX);
  EXPECT_EQ(axisAfter.extentX, axisBefore.extentX);
  OverlayData after;
  f.store().GetOverlayData(-1, &name, &after);
  EXPECT_EQ(after.recordedPoints[1].imageX, before.recordedPoints[1].imageX);
  EXPECT_EQ(after.recordedPoints[1].imageY, before.recordedPoints[1].imageY);
  // The report is complete through Step_4, so the calculation did run and only the answer kept its
  // result out of the store.
  EXPECT_NE(f.report().find("最適解<Step_4>"), std::string::npos);
  EXPECT_EQ(depthWhileShown, 1);  // the wait cursor stays through the result dialog
  EXPECT_EQ(f.cursor.begins, 1);
  EXPECT_EQ(f.cursor.ends, 1);
}

TEST(SinglePhotoOrientation, RegisterStoresOrientationInDegreesAndRecentresTheAxes) {
  OrientationFixture f;
  ScenePhoto photo = support::FacadePhoto("facade.jpg", 0.0, 15.0, 2.0);
  photo.start.k1 = 0.001;  // camera values other than the orientation are written back as they are
  photo.start.p3 = -0.0002;
  // The distortion goes into the truth as well, because without calibration these values stay
  // fixed. If the picks lacked them, the orientation would absorb the mismatch and miss the 1e-5
  // tolerances.
  photo.truth.k1 = photo.start.k1;
  photo.truth.p3 = photo.start.p3;
  AddExactGrid(&photo, 2, 3, 1);
  ASSERT_TRUE(support::Register(&f.store(), photo));
  RecordedPoint recorded[1];
  recorded[0].X = 0.5;
  recorded[0].Y = 0.5;
  recorded[0].Z = 2.5;
  ASSERT_EQ(f.store().SetRecordedPoints("facade.jpg", RecordedTransform(), 1, recorded), 1);
  f.dialogs.resultAnswers = {kRegister};

  RunSinglePhotoOrientation(&f.engine(), "facade.jpg", false, f.Context(), &f.dialogs);

  const PhotoEntry stored = f.Stored("facade.jpg");
  EXPECT_NEAR(stored.omega, photo.truth.omega, 1e-5);
  EXPECT_NEAR(stored.kappa, photo.truth.kappa, 1e-5);
  // Values outside the orientation are compared exactly, since they must pass through the run
  // unchanged and not be solved again.
  EXPECT_EQ(stored.cf, photo.start.cf);
  EXPECT_EQ(stored.x0, photo.start.x0);
  EXPECT_EQ(stored.k1, photo.start.k1);
  EXPECT_EQ(stored.p3, photo.start.p3);
  double meanX = 0.0, meanY = 0.0, meanZ = 0.0, halfRange = 0.0;
  // The expected axes come from the store's own centroid of the control points. The single half
  // range serves all three extents, so the axes have equal length.
  f.store().ControlCentroid("facade.jpg", &meanX, &meanY, &meanZ, &halfRange);
  AxisSettings axis;
  f.store().GetAxisSettings("facade.jpg", &axis);
  EXPECT_EQ(axis.originX, meanX);
  EXPECT_EQ(axis.originY, meanY);
  EXPECT_EQ(axis.originZ, meanZ);
  EXPECT_EQ(axis.extentX, halfRange);
  EXPECT_EQ(axis.extentY, halfRange);
  EXPECT_EQ(axis.extentZ, halfRange);
  // The recorded point is projected with the new orientation.
  int imageX = 0;
  int imageY = 0;
  // This must come after the run, so that the expected pixel is computed with the newly registered
  // camera.
  f.engine().GroundToPixel("facade.jpg", 0.5, 0.5, 2.5, &imageX, &imageY);
  OverlayData overlay;
  std::string name = "facade.jpg";
  f.store().GetOverlayData(-1, &name, &overlay);
  EXPECT_EQ(overlay.recordedPoints[0].imageX, imageX);
  EXPECT_EQ(overlay.recordedPoints[0].imageY, imageY);
}

// Site coordinates: the same photo and exact picks with the site moved by `shift` metres in X
// and Y. The orientation is as accurate as at the origin, the report prints the site coordinates
// and the stored camera is the one of the site.
TEST(SinglePhotoOrientation, FarFromTheOriginAsAccurateAsAtTheOrigin) {
  // Zero has to stay first: its errors are the baseline for the later shifts.
  const double shifts[] = {0.0, 100.0, 2000.0, 40000.0, -35000.0, 400000.0, 3900000.0};
  ScenePhoto scene = support::FacadePhoto("site.jpg", 12.0, 14.0, 2.0);
  AddExactGrid(&scene, 3, 4, 1);
  double originError = 0.0;
  double originAngleError = 0.0;
  for (double shift : shifts) {
    SCOPED_TRACE(shift);
    OrientationFixture f;
    // Picks are made once near the origin and then shifted along with the camera, so each round
    // has the same pixels and geometry and only the size of the coordinates differs.
    const ScenePhoto photo = support::Shifted(scene, shift, shift, 0.0);
    ASSERT_TRUE(support::Register(&f.store(), photo));
    f.dialogs.resultAnswers = {kRegister};

    RunSinglePhotoOrientation(&f.engine(), "site.jpg", false, f.Context(), &f.dialogs);

    const PhotoEntry stored = f.Stored("site.jpg");
    const double error = std::hypot(
        stored.X0 - photo.truth.X0, stored.Y0 - photo.truth.Y0, stored.Z0 - photo.truth.Z0);
    const double angleError = std::max({std::fabs(stored.omega - photo.truth.omega),
                                        std::fabs(stored.phi - photo.truth.phi),
                                        std::fabs(stored.kappa - photo.truth.kappa)});
    if (shift == 0.0) {
      originError = error;
      originAngleError = angleError;
      // For shift zero the comparisons below hold trivially, because the error is compared with
      // itself plus a margin. This absolute limit of 1 mm is the real check for that round.
      EXPECT_LT(error, 0.001);
    }
    // The margin is half a millimetre. Doubles near 3900000 are about 5e-10 apart, so storing such
    // coordinates costs far less than that, and a larger error comes from the calculation.
    EXPECT_LT(error, originError + 0.0005);
    EXPECT_LT(angleError, originAngleError + 0.001);
    // The report prints the site coordinates of the camera, as they were stored.
    const std::string& report = f.report();
    const std::size_t at = report.find("カメラ座標Ｘ(ｍ)=");
    ASSERT_NE(at, std::string::npos);
    // The line is cut out up to its line break and must match the stored value to six decimals.
    // The width 8 in the format is only a minimum, so large site coordinates are printed in full.
    EXPECT_EQ(report.substr(at, report.find("\r\n", at) - at),
              Format("カメラ座標Ｘ(ｍ)=%8.6f", stored.X0));
  }
}

}  // namespace
}  // namespace tavrix
