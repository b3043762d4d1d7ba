#include "engine/orientation_residuals.h"

#include "engine/angles.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "store/data.h"
#include "support/orientation_fixture.h"
#include "support/scene.h"
#include "support/stereo_pair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::GroundPoint;
using support::OrientationFixture;
using support::ScenePhoto;

// ---- The table ----

ObservationResidual Residual(const char* photo, int number, double dx, double dy) {
  ObservationResidual r;
  r.photo = photo;
  r.number = number;
  r.dx = dx;
  r.dy = dy;
  r.length = std::hypot(dx, dy);
  return r;
}

TEST(SummariseResiduals, RmsPerPhotoAndOverallThresholdMarksAndWorstFirst) {
  // Lengths 3, 4 and 0 on A; 5 and 12 on B: sum of squares 194 over 5.
  const std::vector<ObservationResidual> observations = {Residual("A", 1, 3.0, 0.0),
                                                         Residual("A", 2, 0.0, -4.0),
                                                         Residual("A", 3, 0.0, 0.0),
                                                         Residual("B", 1, 3.0, 4.0),
                                                         Residual("B", 2, -12.0, 0.0)};
  const ResidualTable table = SummariseResiduals(observations);
  EXPECT_EQ(table.count, 5);
  EXPECT_NEAR(table.rms, std::sqrt(194.0 / 5.0), 1e-12);
  EXPECT_NEAR(table.threshold, 3.0 * std::sqrt(194.0 / 5.0), 1e-12);
  ASSERT_EQ(table.photos.size(), 2u);
  EXPECT_EQ(table.photos[0].photo, "A");
  EXPECT_EQ(table.photos[0].count, 3);
  EXPECT_NEAR(table.photos[0].rms, std::sqrt(25.0 / 3.0), 1e-12);
  EXPECT_EQ(table.photos[1].photo, "B");
  EXPECT_NEAR(table.photos[1].rms, std::sqrt(169.0 / 2.0), 1e-12);
  const int expectedOrder[][2] = {{'B', 2}, {'B', 1}, {'A', 2}, {'A', 1}, {'A', 3}};
  ASSERT_EQ(table.observations.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(table.observations[k].photo[0], expectedOrder[k][0]);
    EXPECT_EQ(table.observations[k].number, expectedOrder[k][1]);
    // 12 is below 3 * 6.23: nothing is marked among five so alike.
    EXPECT_FALSE(table.observations[k].marked);
  }
}

TEST(SummariseResiduals, ThresholdCasesAndResidualsWithoutProjection) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct ThresholdCase {
    const char* name;
    std::vector<double> lengths;  // along x
    double threshold;
    std::vector<bool> marked;  // in the table's order
  };
  const ThresholdCase cases[] = {
      // Tiny residuals: the floor of one pixel keeps their rounding unmarked.
      {"FloorOfOnePixel", {0.1, 0.2, 0.3}, 1.0, {false, false, false}},
      // One large among many small: sqrt((100 + 9 * 0.01) / 10) = 3.164, threshold 9.49.
      {"OneStandsOut",
       {10, .1, .1, .1, .1, .1, .1, .1, .1, .1},
       3.0 * std::sqrt(10.009),
       {true, false, false, false, false, false, false, false, false, false}},
      // No residual at all: RMS 0, threshold 1.
      {"Empty", {}, 1.0, {}},
      // Not a number: not counted, marked and listed first; 3 * 0.5 is above the floor.
      {"NoProjection", {0.5, nan}, 1.5, {true, false}},
  };
  for (const ThresholdCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ObservationResidual> observations;
    for (std::size_t k = 0; k < c.lengths.size(); ++k) {
      observations.push_back(Residual("A", static_cast<int>(k), c.lengths[k], 0.0));
    }
    const ResidualTable table = SummariseResiduals(observations);
    EXPECT_NEAR(table.threshold, c.threshold, 1e-9);
    ASSERT_EQ(table.observations.size(), c.marked.size());
    for (std::size_t k = 0; k < c.marked.size(); ++k) {
      EXPECT_EQ(table.observations[k].marked, c.marked[k]) << k;
    }
  }
}

// ---- Scenes with known truth ----

// Pick noise of a given RMS length (pixels) around the true, fractional position, the rounding
// to whole pixels included: Gaussian offsets (Box-Muller on a fixed sequence) whose variance
// with that of the rounding (1/12 per axis) gives the RMS.
class PickNoise final {
 public:
  PickNoise(unsigned seed, double rmsLength)
      : state_(seed * 2654435761u + 12345u),
        sigma_(std::sqrt(std::max(0.0, rmsLength * rmsLength / 2.0 - 1.0 / 12.0))) {}

  double Next() {
    const double u1 = (Uniform() + 1.0) / 65537.0;
    const double u2 = Uniform() / 65536.0;
    return sigma_ * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
  }

 private:
  double Uniform() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 16);
  }
  unsigned state_;
  double sigma_;
};

// Where `truth` sees (X, Y, Z), fractions kept.
bool TruePixel(const PhotoEntry& truth, const GroundPoint& point, double* x, double* y) {
  PhotoEntry radians = truth;
  CData::ConvertAngles(
      true, &radians.X0, &radians.Y0, &radians.Z0, &radians.omega, &radians.phi, &radians.kappa);
  return CPhotogrammetry::ProjectToPixel(radians, point.X, point.Y, point.Z, x, y);
}

// Picks `point` on `photo` at its true position plus `noise` (none: rounded to the nearest
// pixel), moved by (shiftX, shiftY) pixels; open coordinates stored as kOpenCoordinate.
void Pick(
    ScenePhoto* photo, const GroundPoint& point, PickNoise* noise, int shiftX = 0, int shiftY = 0) {
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(TruePixel(photo->truth, point, &x, &y));
  if (noise != nullptr) {
    x += noise->Next();
    y += noise->Next();
  }
  GroundPoint stored = point;
  const FixedCoordinates& fixed = FixedCoordinatesOf(point.kind);
  stored.X = fixed.x ? point.X : kOpenCoordinate;
  stored.Y = fixed.y ? point.Y : kOpenCoordinate;
  stored.Z = fixed.z ? point.Z : kOpenCoordinate;
  support::AddPickAt(photo,
                     stored,
                     static_cast<int>(std::lround(x)) + shiftX,
                     static_cast<int>(std::lround(y)) + shiftY);
}

enum class OrientationKind { kSingle, kCalibration, kSimultaneous, kRelative };

// Runs the orientation `run` with the first photo current and returns its residuals.
ResidualTable Orient(OrientationKind run, const std::vector<ScenePhoto>& photos) {
  OrientationFixture f;
  for (const ScenePhoto& photo : photos) {
    EXPECT_TRUE(support::Register(&f.store(), photo));
  }
  std::optional<OrientationResult> result;
  switch (run) {
    case OrientationKind::kSingle:
    case OrientationKind::kCalibration:
      result = f.engine().SinglePhotoOrientation(
          photos[0].name, run == OrientationKind::kCalibration, f.Context());
      break;
    case OrientationKind::kSimultaneous:
      result = f.engine().SimultaneousOrientation(photos[0].name, f.Context());
      break;
    case OrientationKind::kRelative: {
      RelativePair pair;
      EXPECT_TRUE(CPhotogrammetry::PrepareRelativeOrientation(photos[0].name, f.Context(), &pair));
      // The true base and elevation of the left camera's line of sight.
      const double base = photos[1].truth.X0 - photos[0].truth.X0;
      const double elevation = -90.0 - photos[0].truth.omega;
      result = f.engine().RelativeOrientation(pair, RelativeSettings{base, elevation});
      break;
    }
  }
  EXPECT_TRUE(result.has_value());
  return result ? result->residuals : ResidualTable();
}

// One photo of the facade with `count` plane-and-height points.
std::vector<ScenePhoto> SingleScene(int count, PickNoise* noise, int moved = -1) {
  ScenePhoto photo = support::FacadePhoto("front.jpg", 10.0, 14.0, 2.0);
  for (const GroundPoint& point :
       support::ObjectPoints(count, 1, ControlPointKind::PlaneAndHeight)) {
    Pick(&photo, point, noise, point.number == moved ? 15 : 0);
  }
  return {photo};
}

// Four photos of the facade; four plane-and-height points and `passCount` pass points on all.
// Point `moved` is picked 15 pixels off (to the right) on the second photo.
std::vector<ScenePhoto> SimultaneousScene(int passCount, PickNoise* noise, int moved = -1) {
  std::vector<ScenePhoto> photos;
  for (int p = 0; p < 4; ++p) {
    photos.push_back(support::FacadePhoto(
        "photo" + std::to_string(p + 1) + ".jpg", -30.0 + 20.0 * p, 13.0 + p % 2, 1.5 + p % 2));
  }
  std::vector<GroundPoint> points =
      support::ObjectPoints(4 + passCount, 1, ControlPointKind::PassPoint);
  for (int i = 0; i < 4; ++i) {
    points[static_cast<std::size_t>(i)].kind = ControlPointKind::PlaneAndHeight;
  }
  for (std::size_t p = 0; p < photos.size(); ++p) {
    for (const GroundPoint& point : points) {
      Pick(&photos[p], point, noise, p == 1 && point.number == moved ? 15 : 0);
    }
  }
  return photos;
}

// A stereo pair 2 m apart, 10 m high, looking down on the object along +Y, the right camera
// turned a little against the left one, with `count` pass points; point `moved` is picked 15
// pixels off (downwards) on the right photo. The model coordinates of the relative orientation
// meet the two rays in the X-Z plane, which needs rays that are not level: every point lies
// well below the cameras.
std::vector<ScenePhoto> RelativeScene(int count, PickNoise* noise, int moved = -1) {
  ScenePhoto left;
  left.name = "left.jpg";
  left.truth = support::LookingAt(support::SceneCamera(), -1.0, -12.0, 10.0, -1.0, 0.0, 3.0);
  left.start = left.truth;
  ScenePhoto right;
  right.name = "right.jpg";
  right.truth = left.truth;
  right.truth.X0 += support::kStereoBase;
  right.truth.phi += 1.0;
  right.truth.kappa -= 1.5;
  right.start = right.truth;
  for (GroundPoint point : support::ObjectPoints(count, 1, ControlPointKind::PassPoint)) {
    Pick(&left, point, noise);
    Pick(&right, point, noise, 0, point.number == moved ? 15 : 0);
  }
  return {left, right};
}

// The largest residual length in `table`.
double Largest(const ResidualTable& table) {
  return table.observations.empty() ? 0.0 : table.observations.front().length;
}

TEST(OrientationResiduals, ExactPicksGiveResidualsUnderAHundredthOfAPixel) {
  // Single photo: twelve points seen exactly at whole pixels, also with the calibration.
  ScenePhoto single = support::FacadePhoto("front.jpg", 0.0, 15.0, 2.0);
  for (int i = 0; i < 12; ++i) {
    const int imageX = 200 + (i * 617) % 2600;
    const int imageY = 200 + (i * 389) % 1850;
    GroundPoint point = support::BackProjected(single.truth, imageX, imageY, 11.0 + i % 7);
    point.number = i + 1;
    support::AddPickAt(&single, point, imageX, imageY);
  }
  // Three photos in a row, 2 m apart, looking along +Y: each point lies a whole number of
  // pixels further left on the next photo. Four control points, eight pass points.
  std::vector<ScenePhoto> strip;
  for (int p = 0; p < 3; ++p) {
    strip.push_back(support::StereoPhoto("strip" + std::to_string(p) + ".jpg",
                                         -2.0 + p * support::kStereoBase));
    strip.back().start = support::Perturbed(strip.back().truth, 0.2, 1.0);
  }
  std::vector<ScenePhoto> pair = {strip[0], strip[1]};
  for (ScenePhoto* photo : {&pair[0], &pair[1]}) {
    photo->start = photo->truth;
  }
  for (int i = 0; i < 12; ++i) {
    const int imageX = 900 + (i * 331) % 1500;
    const int imageY = 300 + (i * 457) % 1600;
    const int disparity = 150 + 17 * i;
    GroundPoint point = support::StereoPoint(strip[0], imageX, imageY, disparity);
    point.number = i + 1;
    point.kind = i < 4 ? ControlPointKind::PlaneAndHeight : ControlPointKind::PassPoint;
    for (int p = 0; p < 3; ++p) {
      GroundPoint stored = point;
      if (i >= 4) {
        stored.X = stored.Y = stored.Z = kOpenCoordinate;
      }
      support::AddPickAt(
          &strip[static_cast<std::size_t>(p)], stored, imageX - p * disparity, imageY);
      if (p < 2) {
        stored.kind = ControlPointKind::PassPoint;
        stored.X = stored.Y = stored.Z = kOpenCoordinate;
        support::AddPickAt(
            &pair[static_cast<std::size_t>(p)], stored, imageX - p * disparity, imageY);
      }
    }
  }

  struct ExactCase {
    const char* name;
    OrientationKind run;
    const std::vector<ScenePhoto>* photos;
    std::size_t observations;
  };
  const std::vector<ScenePhoto> singleScene = {single};
  const ExactCase cases[] = {
      {"Single", OrientationKind::kSingle, &singleScene, 12},
      {"Calibration", OrientationKind::kCalibration, &singleScene, 12},
      {"Simultaneous", OrientationKind::kSimultaneous, &strip, 36},
      {"Relative", OrientationKind::kRelative, &pair, 24},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ResidualTable table = Orient(c.run, *c.photos);
    EXPECT_EQ(table.observations.size(), c.observations);
    EXPECT_LT(Largest(table), 0.01);
    EXPECT_LT(table.rms, 0.01);
    for (const ObservationResidual& r : table.observations) {
      EXPECT_FALSE(r.marked) << r.photo << " " << r.number;
    }
  }
}

TEST(OrientationResiduals, PicksRoundedToWholePixelsKeepTheirFractions) {
  // Rounding to the nearest pixel leaves each coordinate within half a pixel of the truth; a
  // projection truncated to whole pixels would give whole-number residuals instead.
  const ResidualTable table = Orient(OrientationKind::kSingle, SingleScene(12, nullptr));
  int fractional = 0;
  for (const ObservationResidual& r : table.observations) {
    EXPECT_LT(std::fabs(r.dx), 0.75) << r.number;
    EXPECT_LT(std::fabs(r.dy), 0.75) << r.number;
    EXPECT_NEAR(r.dx, r.imageX - r.projectedX, 1e-12);
    fractional += std::fabs(r.dx - std::round(r.dx)) > 0.01 ? 1 : 0;
  }
  EXPECT_GE(fractional, 9);
  EXPECT_GT(table.rms, 0.05);
}

TEST(OrientationResiduals, HalfAPixelOfNoiseGivesAnRmsNearHalfAPixelAndNoMarksOnMostSeeds) {
  struct NoiseCase {
    const char* name;
    OrientationKind run;
    std::vector<ScenePhoto> (*scene)(PickNoise*);
    double lowest;  // bounds of the RMS on every seed
    double highest;
  };
  // The adjustments take up part of the noise, so the RMS lies a little below 0.5. The relative
  // orientation sees only the part across the base: the part along it moves the model point in
  // depth and leaves no residual, so its RMS is about 0.5 / sqrt(2) or less.
  const NoiseCase cases[] = {
      {"Single",
       OrientationKind::kSingle,
       [](PickNoise* n) { return SingleScene(16, n); },
       0.35,
       0.6},
      {"Calibration",
       OrientationKind::kCalibration,
       [](PickNoise* n) { return SingleScene(30, n); },
       0.3,
       0.6},
      {"Simultaneous",
       OrientationKind::kSimultaneous,
       [](PickNoise* n) { return SimultaneousScene(12, n); },
       0.3,
       0.6},
      {"Relative",
       OrientationKind::kRelative,
       [](PickNoise* n) { return RelativeScene(16, n); },
       0.12,
       0.45},
  };
  constexpr int kSeeds = 10;
  for (const NoiseCase& c : cases) {
    SCOPED_TRACE(c.name);
    int clean = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
      PickNoise noise(seed, 0.5);
      const ResidualTable table = Orient(c.run, c.scene(&noise));
      EXPECT_GT(table.rms, c.lowest) << seed;
      EXPECT_LT(table.rms, c.highest) << seed;
      bool anyMarked = false;
      for (const ObservationResidual& r : table.observations) {
        anyMarked = anyMarked || r.marked;
      }
      clean += anyMarked ? 0 : 1;
    }
    EXPECT_GE(clean, 8);
  }
}

TEST(OrientationResiduals, APointPickedFifteenPixelsOffLeadsTheTableAndCarriesTheMarks) {
  struct BlunderCase {
    const char* name;
    OrientationKind run;
    std::vector<ScenePhoto> (*scene)(PickNoise*);
    const char* photo;  // where the point was picked off
    int number;
    // Whether the point's picks on other photos may be marked as well: the open coordinates of
    // a pass point follow the wrong pick, so its other picks move away from it too.
    bool otherPicksOfThePoint;
  };
  const BlunderCase cases[] = {
      // Control point 5 of sixteen on the single photo.
      {"SingleControlPoint",
       OrientationKind::kSingle,
       [](PickNoise* n) { return SingleScene(16, n, 5); },
       "front.jpg",
       5,
       false},
      // Control point 3 (of four, with twelve pass points) on the second of four photos.
      {"SimultaneousControlPoint",
       OrientationKind::kSimultaneous,
       [](PickNoise* n) { return SimultaneousScene(12, n, 3); },
       "photo2.jpg",
       3,
       false},
      // Pass point 9 on the second of four photos.
      {"SimultaneousPassPoint",
       OrientationKind::kSimultaneous,
       [](PickNoise* n) { return SimultaneousScene(12, n, 9); },
       "photo2.jpg",
       9,
       true},
  };
  for (const BlunderCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(seed);
      PickNoise noise(seed, 0.5);
      const ResidualTable table = Orient(c.run, c.scene(&noise));
      ASSERT_FALSE(table.observations.empty());
      EXPECT_EQ(table.observations[0].photo, c.photo);
      EXPECT_EQ(table.observations[0].number, c.number);
      EXPECT_TRUE(table.observations[0].marked);
      for (std::size_t k = 1; k < table.observations.size(); ++k) {
        const ObservationResidual& r = table.observations[k];
        if (!(c.otherPicksOfThePoint && r.number == c.number)) {
          EXPECT_FALSE(r.marked) << r.photo << " " << r.number;
        }
      }
    }
  }
}

TEST(OrientationResiduals, ABlunderOfAStereoPairShowsOnBothPicksOfItsPoint) {
  // The relative orientation cannot tell which of a point's two picks is wrong: a pick moved
  // across the base splits into two residuals of about the same length, one on each photo.
  for (unsigned seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    PickNoise noise(seed, 0.5);
    const ResidualTable table = Orient(OrientationKind::kRelative, RelativeScene(16, &noise, 7));
    ASSERT_GE(table.observations.size(), 3u);
    EXPECT_EQ(table.observations[0].number, 7);
    EXPECT_EQ(table.observations[1].number, 7);
    EXPECT_NE(table.observations[0].photo, table.observations[1].photo);
    EXPECT_TRUE(table.observations[0].marked);
    for (std::size_t k = 2; k < table.observations.size(); ++k) {
      EXPECT_FALSE(table.observations[k].marked) << table.observations[k].number;
    }
  }
}

}  // namespace
}  // namespace tavrix
