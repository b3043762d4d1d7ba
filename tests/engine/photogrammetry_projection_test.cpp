/*
 * Checks the projection of ground points into the image and the rounding of coordinates to three
 * decimals. The projection is compared with the collinearity formula for a camera without
 * distortion; with distortion, its result is fed to the residual functions, which must then give
 * zero. The rounding is tested on chosen values and against a reference that goes through an int,
 * within the range where that works.
 */
#include "engine/photogrammetry.h"
#include "engine/rotation.h"
#include "engine/truncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace tavrix {
namespace {

TEST(GroundToImage, DistortionFreeCameraGivesTheCollinearityPoint) {
  struct Case {
    double omega, phi, kappa;  // radians
    double X, Y, Z;
  };
  // The first case can be followed by hand: the offsets from the camera are 0.5, 2.3 and -10, no
  // rotation changes them, and the image point is 6.5 * 0.5 / 10 = 0.325 and 6.5 * 2.3 / 10 =
  // 1.495.
  const Case cases[] = {
      {0.0, 0.0, 0.0, 1.0, 2.0, 0.0},
      {0.1, -0.2, 0.3, 2.5, -1.0, 0.7},
      {-1.2, 0.4, 2.0, -3.0, 14.0, 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.X);
    // Zeroes all parameters, so the principal point and the distortion terms stay 0 and the plain
    // formula below applies.
    ModelParameters m{};
    m[kModelX0] = 0.5;
    m[kModelY0] = -0.3;
    m[kModelZ0] = 10.0;
    m[kModelOmega] = c.omega;
    m[kModelPhi] = c.phi;
    m[kModelKappa] = c.kappa;
    m[kModelFocal] = 6.5;
    const CameraFrame frame =
        RotateIntoCameraFrame(c.X - 0.5, c.Y + 0.3, c.Z - 10.0, c.omega, c.phi, c.kappa);
    const double expectedX = -6.5 * frame.U / frame.W;
    const double expectedY = -6.5 * frame.V / frame.W;
    double x = 0.0, y = 0.0;
    CPhotogrammetry::GroundToImage(c.X, c.Y, c.Z, &x, &y, m);
    // Relative for image coordinates above 1 and absolute below, so that steep views are not held
    // to a tighter standard.
    const double tolerance = 1e-5 * std::fmax(1.0, std::fmax(std::fabs(x), std::fabs(y)));
    EXPECT_NEAR(x, expectedX, tolerance);
    EXPECT_NEAR(y, expectedY, tolerance);
  }
}

TEST(GroundToImage, InvertsTheDistortionCorrection) {
  ModelParameters m{};
  m[kModelZ0] = 12.0;
  m[kModelOmega] = 0.02;
  m[kModelFocal] = 6.5;
  m[kModelX0Principal] = 0.03;
  m[kModelY0Principal] = -0.02;
  m[kModelK1] = 0.05;
  m[kModelKp1] = 0.001;
  m[kModelP2] = 0.002;
  double x = 0.0, y = 0.0;
  CPhotogrammetry::GroundToImage(3.0, -2.0, 0.0, &x, &y, m);
  // A zero residual means that the corrected image position and the projected ground point
  // coincide.
  EXPECT_NEAR(CPhotogrammetry::ResidualX(x, y, 3.0, -2.0, 0.0, m), 0.0, 1e-9);
  EXPECT_NEAR(CPhotogrammetry::ResidualY(x, y, 3.0, -2.0, 0.0, m), 0.0, 1e-9);
}

TEST(RoundToThousandth, RoundsHalvesAwayFromZero) {
  struct Case {
    double value, expected;
  };
  const Case cases[] = {
      {1.0015, 1.002},
      {-1.0015, -1.002},
      {12.3456, 12.346},
      {-0.0004, 0.0},
      {0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CPhotogrammetry::RoundToThousandth(c.value), c.expected);
  }
  // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check; a negative zero would
  // print with a minus.
  EXPECT_FALSE(std::signbit(CPhotogrammetry::RoundToThousandth(-0.0004)));
}

TEST(RoundToThousandth, RightForSiteCoordinatesAndEveryFiniteValue) {
  struct Case {
    double value, expected;
  };
  const double largest = std::numeric_limits<double>::max();
  // 3,000,000 m is 3e9 thousandths, more than a 32-bit int holds, and 2147483.648 is the first
  // thousandth past its upper end. Multiplying the largest double by 1000 would overflow to
  // infinity.
  const Case cases[] = {
      {3000000.0, 3000000.0},  // a camera at X = 3,000,000 m
      {2147483.648, 2147483.648},
      {3900000.1234, 3900000.123},
      {-3900000.0006, -3900000.001},
      {-35000.0005, -35000.001},
      {12345678901.2345, 12345678901.235},
      {1e15, 1e15},  // no finer digits: taken as it is
      {-1e300, -1e300},
      {largest, largest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CPhotogrammetry::RoundToThousandth(c.value), c.expected);
  }
}

TEST(RoundToThousandth, InsideTheIntRangeTheSameAsThroughAnInt) {
  // The rounding through a 32-bit intermediate, as coordinates have always been rounded.
  const auto throughInt = [](double v) {
    const double scaled = v * 1000.0;
    return TruncateToInt(v >= 0.0 ? scaled + 0.5 : scaled - 0.5) / 1000.0;
  };
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> magnitude(-6.0, 6.3);
  for (int i = 0; i < 100000; ++i) {
    const double sign = i % 2 == 0 ? 1.0 : -1.0;
    double value = sign * std::pow(10.0, magnitude(random));
    if (i % 5 == 0) {
      // Every fifth value is put on a multiple of 0.0005, where ties occur: 1.2344 becomes 2469 /
      // 2000 = 1.2345. Random values would hardly ever hit one.
      value = std::round(value * 2000.0) / 2000.0;  // halves of a thousandth
    }
    // Past this limit the thousandths no longer fit an int and the reference itself stops being
    // valid.
    if (std::fabs(value) >= 2147483.647) {
      continue;
    }
    const double expected = throughInt(value);
    const double rounded = CPhotogrammetry::RoundToThousandth(value);
    ASSERT_EQ(rounded, expected) << value;
    ASSERT_EQ(std::signbit(rounded), std::signbit(expected)) << value;
  }
}

}  // namespace
}  // namespace tavrix
