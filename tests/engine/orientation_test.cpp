// The "登録" step shared by the three orientation drivers.
#include "engine/orientation.h"

#include "engine/photogrammetry.h"
#include "store/data.h"
#include "support/orientation_fixture.h"
#include "support/scene.h"
#include "support/stereo_pair.h"
#include "tools/orientation_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::GroundPoint;
using support::OrientationFixture;
using support::ScenePhoto;

constexpr int kRegister = 1;

// A facade photo with six exact plane-and-height points.
ScenePhoto ControlledPhoto(const std::string& name, double azimuth) {
  ScenePhoto photo = support::FacadePhoto(name, azimuth, 15.0, 2.0);
  for (const GroundPoint& point : support::ObjectPoints(6, 1, ControlPointKind::PlaneAndHeight)) {
    support::AddPick(&photo, point);
  }
  return photo;
}

// A stereo pair with six pass points seen exactly on both photos.
std::vector<ScenePhoto> PassPointPair() {
  std::vector<ScenePhoto> photos = {support::StereoPhoto("left.jpg", 0.0),
                                    support::StereoPhoto("right.jpg", support::kStereoBase)};
  for (int i = 0; i < 6; ++i) {
    const int imageX = 600 + 377 * i % 1900;
    const int imageY = 300 + 311 * i % 1600;
    const int disparity = 150 + 23 * i;
    GroundPoint point = support::StereoPoint(photos[0], imageX, imageY, disparity);
    point.number = i + 1;
    point.kind = ControlPointKind::PassPoint;
    support::AddPickAt(&photos[0], point, imageX, imageY);
    support::AddPickAt(&photos[1], point, imageX - disparity, imageY);
  }
  return photos;
}

bool SameValues(const PhotoEntry& a, const PhotoEntry& b) {
  return std::memcmp(&a, &b, sizeof(PhotoEntry)) == 0;
}

// A camera registered with focal length 0 (the store takes what it is given; files and dialogs
// refuse it) makes every driver's adjustment produce NaN. "登録" must then keep every photo as it
// was, its axes included, and say why, after the report was shown.
TEST(OrientationRegister, ResultsThatAreNotFiniteAreNeverStored) {
  struct Case {
    const char* name;
    std::vector<ScenePhoto> photos;  // the first is the current photo; its focal length is 0
    std::function<void(OrientationFixture*)> run;
  };
  const Case cases[] = {
      {"Single",
       {ControlledPhoto("a.jpg", 0.0)},
       [](OrientationFixture* f) {
         RunSinglePhotoOrientation(&f->engine(), "a.jpg", false, f->Context(), &f->dialogs);
       }},
      {"SingleWithCalibration",
       {ControlledPhoto("a.jpg", 0.0)},
       [](OrientationFixture* f) {
         RunSinglePhotoOrientation(&f->engine(), "a.jpg", true, f->Context(), &f->dialogs);
       }},
      {"Simultaneous",
       {ControlledPhoto("a.jpg", -15.0), ControlledPhoto("b.jpg", 15.0)},
       [](OrientationFixture* f) {
         RunSimultaneousOrientation(&f->engine(), "a.jpg", f->Context(), &f->dialogs);
       }},
      {"Relative",
       PassPointPair(),
       [](OrientationFixture* f) {
         f->dialogs.settingsAnswers = {{"2", "0", 1}};
         RunRelativeOrientation(&f->engine(), "left.jpg", f->Context(), &f->dialogs);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrientationFixture f;
    std::vector<ScenePhoto> photos = c.photos;
    photos[0].start.cf = 0.0;
    std::vector<AxisSettings> axesBefore;
    for (const ScenePhoto& photo : photos) {
      ASSERT_TRUE(support::Register(&f.store(), photo));
      AxisSettings axis;
      axis.originX = 42.0;
      ASSERT_EQ(f.store().SetAxisSettings(false, photo.name, axis), 1);
    }
    f.dialogs.resultAnswers = {kRegister};

    c.run(&f);

    ASSERT_EQ(f.dialogs.shownTexts.size(), 1u);
    EXPECT_NE(f.report().find("nan"), std::string::npos) << f.report();
    EXPECT_EQ(
        f.scene.messages.messages,
        std::vector<std::string>{"解析結果が数値として求まらなかったため登録できませんでした！"});
    for (const ScenePhoto& photo : photos) {
      SCOPED_TRACE(photo.name);
      PhotoEntry expected = photo.start;
      expected.imageWidth = f.Stored(photo.name).imageWidth;
      expected.imageHeight = f.Stored(photo.name).imageHeight;
      EXPECT_TRUE(SameValues(f.Stored(photo.name), expected));
      AxisSettings axis;
      f.store().GetAxisSettings(photo.name, &axis);
      EXPECT_EQ(axis.originX, 42.0);
    }
    EXPECT_EQ(f.cursor.begins, 1);
    EXPECT_EQ(f.cursor.ends, 1);
  }
}

// A calibration may settle on a focal length that is a number but no camera's (here, started
// from the mirror image of the true one, it stays negative); a photo holding it could be saved
// but not read back, so it is not registered either.
TEST(OrientationRegister, CalibratedFocalLengthBelowAThousandthIsNeverStored) {
  OrientationFixture f;
  ScenePhoto photo = ControlledPhoto("a.jpg", 0.0);
  photo.start.cf = -photo.start.cf;
  ASSERT_TRUE(support::Register(&f.store(), photo));
  f.dialogs.resultAnswers = {kRegister};

  RunSinglePhotoOrientation(&f.engine(), "a.jpg", true, f.Context(), &f.dialogs);

  ASSERT_EQ(f.dialogs.shownTexts.size(), 1u);
  EXPECT_EQ(f.scene.messages.messages,
            std::vector<std::string>{
                "解析結果の焦点距離が0.001～10000mmの範囲外のため登録できませんでした！"});
  EXPECT_EQ(f.Stored("a.jpg").cf, photo.start.cf);
  EXPECT_EQ(f.Stored("a.jpg").X0, photo.start.X0);
}

// The focal length a calibration may register is one of the camera range, both ends included.
TEST(OrientationRegister, CalibratedFocalLengthMustLieInTheCameraRange) {
  const struct {
    double cf;
    bool registered;
  } kCases[] = {{0.0005, false},
                {0.001, true},
                {6.5, true},
                {10000.0, true},
                {10000.5, false},
                {1e19, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cf);
    OrientationFixture f;
    EXPECT_EQ(CanRegisterFocalLength(f.Context(), c.cf), c.registered);
    EXPECT_EQ(f.scene.messages.messages.size(), c.registered ? 0u : 1u);
  }
}

// The drivers run without any dialog: each returns its report and the values "登録" would store,
// and the store stays as it was until RegisterOrientation writes them.
TEST(OrientationRegister, DriversReturnTheirResultAndStoreNothingThemselves) {
  OrientationFixture f;
  const std::vector<ScenePhoto> photos = PassPointPair();
  for (const ScenePhoto& photo : photos) {
    ASSERT_TRUE(support::Register(&f.store(), photo));
  }
  const PhotoEntry leftBefore = f.Stored("left.jpg");
  const PhotoEntry rightBefore = f.Stored("right.jpg");

  RelativePair pair;
  ASSERT_TRUE(CPhotogrammetry::PrepareRelativeOrientation("left.jpg", f.Context(), &pair));
  EXPECT_EQ(pair.count, 6);
  const OrientationResult result = f.engine().RelativeOrientation(pair, RelativeSettings{2.5, 0.0});
  EXPECT_EQ(result.report.rfind(f.report(), 0), 0u);
  ASSERT_EQ(result.photos.size(), 2u);
  EXPECT_EQ(result.photos[1].values.X0, leftBefore.X0 + 2.5);
  EXPECT_TRUE(SameValues(f.Stored("left.jpg"), leftBefore));
  EXPECT_TRUE(SameValues(f.Stored("right.jpg"), rightBefore));

  ASSERT_TRUE(RegisterOrientation(result, f.Context()));
  EXPECT_EQ(f.Stored("right.jpg").X0, leftBefore.X0 + 2.5);
  EXPECT_TRUE(f.scene.messages.messages.empty());
  EXPECT_TRUE(f.dialogs.shownTexts.empty());
  EXPECT_EQ(f.cursor.begins, 0);
}

TEST(OrientationRegister, OnlyFiniteValuesCanBeRegistered) {
  OrientationFixture f;
  const OrientationContext context = f.Context();
  const double finite[] = {0.0, -1e308, 1e-320, 3.5};
  EXPECT_TRUE(CanRegisterResults(context, finite, 4));
  EXPECT_TRUE(CanRegisterResults(context, nullptr, 0));
  EXPECT_TRUE(f.scene.messages.messages.empty());
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
    const double values[] = {1.0, bad, 2.0};
    EXPECT_FALSE(CanRegisterResults(context, values, 3));
  }
  EXPECT_EQ(f.scene.messages.messages.size(), 3u);
  // Without a message port the refusal stands all the same.
  const double nan[] = {std::numeric_limits<double>::quiet_NaN()};
  EXPECT_FALSE(CanRegisterResults(OrientationContext{}, nan, 1));
}

// The residual layer after "登録": every photo of the run gets the residuals of its observations;
// "ｷｬﾝｾﾙ" stores none.
TEST(OrientationRegister, RegisteringStoresTheResidualsOfEveryPhotoOfTheRun) {
  for (const int answer : {kRegister, 2}) {
    SCOPED_TRACE(answer);
    OrientationFixture f;
    const ScenePhoto a = ControlledPhoto("a.jpg", -15.0);
    const ScenePhoto b = ControlledPhoto("b.jpg", 15.0);
    ASSERT_TRUE(support::Register(&f.store(), a));
    ASSERT_TRUE(support::Register(&f.store(), b));
    f.dialogs.resultAnswers = {answer};
    RunSimultaneousOrientation(&f.engine(), "a.jpg", f.Context(), &f.dialogs);
    ASSERT_EQ(f.dialogs.shownResiduals.size(), 1u);
    EXPECT_EQ(f.dialogs.shownResiduals[0].observations.size(), 12u);
    for (const char* name : {"a.jpg", "b.jpg"}) {
      auto overlay = std::make_unique<OverlayData>();
      std::string lookup = name;
      ASSERT_EQ(f.store().GetOverlayData(-1, &lookup, overlay.get()), 1);
      EXPECT_EQ(overlay->residualCount, answer == kRegister ? 6 : 0) << name;
      for (int i = 0; i < overlay->residualCount; ++i) {
        const ResidualMark& mark = overlay->residuals[static_cast<std::size_t>(i)];
        // Picks rounded to whole pixels: within a pixel of where the solved camera sees them.
        EXPECT_LT(std::hypot(mark.projectedX - mark.imageX, mark.projectedY - mark.imageY), 1.0);
      }
    }
  }
}

}  // namespace
}  // namespace tavrix
