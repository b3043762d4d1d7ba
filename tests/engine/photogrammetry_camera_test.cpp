/*
 * Checks the camera model on cases small enough to work out by hand. Small builders start from a
 * camera with zero angles and no distortion and change one parameter, so a failing case points to
 * one term of the residuals. The remaining tests cover the steps around the model: angle
 * conversion, the mapping between pixels and image plane in both directions, and truncation to
 * int.
 */
#include "engine/angles.h"
#include "engine/photogrammetry.h"
#include "engine/truncate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace tavrix {
namespace {

// The empty braces set all parameters to zero, so angles, distortion and principal point offsets
// are zero unless a test sets them.
ModelParameters Camera(double X0, double Y0, double Z0, double f) {
  ModelParameters m{};
  m[kModelX0] = X0;
  m[kModelY0] = Y0;
  m[kModelZ0] = Z0;
  m[kModelFocal] = f;
  return m;
}

struct ResidualCase {
  const char* name;
  ModelParameters model;
  double x, y;     // observed image-plane point (mm)
  double X, Y, Z;  // ground point (m)
  double expectedX, expectedY;
};

ModelParameters Turned(int index, double degrees, double f) {
  ModelParameters m = Camera(0.0, 0.0, 0.0, f);
  m[index] = DegreesToRadians(degrees);
  return m;
}

// The camera stands 10 above the origin with focal length 10, so the ground origin projects to the
// image centre.
ModelParameters Distorted(int index, double value) {
  ModelParameters m = Camera(0.0, 0.0, 10.0, 10.0);
  m[index] = value;
  return m;
}

TEST(CameraModel, ResidualsOfKnownCameras) {
  const ResidualCase cases[] = {
      {"LevelCameraSeesPointExactly", Camera(0, 0, 10, 6.5), 0.65, 1.3, 1, 2, 0, 0.0, 0.0},
      // With a zero observation and no distortion the residual is the collinearity image.
      {"OmegaQuarterTurn", Turned(kModelOmega, 90.0, 10.0), 0, 0, 0, -10, 1, 0.0, -1.0},
      {"KappaQuarterTurn", Turned(kModelKappa, 90.0, 10.0), 0, 0, 1, 0, -10, 0.0, 1.0},
      // The point projects to the centre; only the corrected observation remains.
      {"RadialDistortion", Distorted(kModelK1, 0.1), 1, 2, 0, 0, 0, -0.995, -1.99},
      {"DecentringDistortion", Distorted(kModelKp1, 0.01), 1, 2, 0, 0, 0, -0.9795, -1.96},
  };
  // Radial case: r2 = (1 + 4) / 100 = 0.05 and K = 0.1 * 0.05 = 0.005, so the residuals are -(1 -
  // 0.005) and -(2 - 0.01). Decentring case: dx = 0.01 * (0.05 + 2) = 0.0205 and dy = 2 * 0.01 * 1
  // * 2 = 0.04.
  for (const ResidualCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(CPhotogrammetry::ResidualX(c.x, c.y, c.X, c.Y, c.Z, c.model), c.expectedX, 1e-10);
    EXPECT_NEAR(CPhotogrammetry::ResidualY(c.x, c.y, c.X, c.Y, c.Z, c.model), c.expectedY, 1e-10);
  }
}

TEST(CameraModel, EachResidualIgnoresTheOtherAxisFlatnessTerms) {
  ModelParameters m = Camera(0.2, -0.1, 12.0, 6.5);
  m[kModelOmega] = 0.05;
  m[kModelPhi] = -0.03;
  const double x = 1.2, y = -0.8;
  const double baseX = CPhotogrammetry::ResidualX(x, y, 1, 2, 0.5, m);
  const double baseY = CPhotogrammetry::ResidualY(x, y, 1, 2, 0.5, m);
  ModelParameters changed = m;
  changed[kModelP5] = 0.3;
  changed[kModelP6] = -0.2;
  // Exact equality is right here: P5 and P6 must not enter the x residual at all, not merely have
  // a small effect.
  EXPECT_EQ(CPhotogrammetry::ResidualX(x, y, 1, 2, 0.5, changed), baseX);
  changed = m;
  // Relies on the indices from kModelP1 to kModelP4 being consecutive; they get 0.1, 0.2, 0.3 and
  // 0.4.
  for (int i = kModelP1; i <= kModelP4; ++i) {
    changed[i] = 0.1 * (i - kModelP1 + 1);
  }
  EXPECT_EQ(CPhotogrammetry::ResidualY(x, y, 1, 2, 0.5, changed), baseY);
}

TEST(CameraModel, AnglesConvertWithTheTwelveDecimalPi) {
  EXPECT_EQ(DegreesToRadians(180.0), 3.141592653589);
  EXPECT_EQ(RadiansToDegrees(3.141592653589), 180.0);
  EXPECT_NE(DegreesToRadians(180.0), M_PI);
}

struct PixelCase {
  const char* name;
  int imageX, imageY;
  double x, y;
};

TEST(CameraModel, PixelsMapToTheImagePlaneFromTheCorner) {
  // Sensor 7.066 x 5.3 mm centred, image 3000 x 2000 pixels.
  const PixelCase cases[] = {
      {"Centre", 1500, 1000, 0.0, 0.0},
      {"TopLeftCorner", 0, 0, -3.533, 2.65},
      {"BottomRightCorner", 3000, 2000, 3.533, -2.65},
  };
  // Pixel rows count downwards while y points up, so the bottom row gives 2.65 - 5.3 = -2.65.
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    int imageX = c.imageX;
    int imageY = c.imageY;
    double x = 99.0, y = 99.0;
    CPhotogrammetry::ConvertImagePosition(
        true, &x, &y, &imageX, &imageY, 7.066, 5.3, 3.533, 2.65, 3000, 2000);
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(y, c.y, 1e-12);
    EXPECT_EQ(imageX, c.imageX);  // the source pair is left alone
  }
}

TEST(CameraModel, ImagePlaneToPixelDiscardsTheFraction) {
  struct Case {
    double x, y;
    int imageX, imageY;
  };
  const Case cases[] = {
      {-3.5319, 2.6499, 0, 0},  // just inside the corner: 0.56 and 0.37 pixels
      {-3.5345, 2.6519, 0, 0},  // just outside: -0.7 truncates towards zero, not down
      {0.65, 1.3, 1775, 573},   // 1775.97 and 573.1 on a 3000 x 2250 image
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    double x = c.x, y = c.y;
    int imageX = -1, imageY = -1;
    // The third case needs the taller image and is picked out by its expected column.
    const int height = c.imageX == 1775 ? 2250 : 2000;
    CPhotogrammetry::ConvertImagePosition(
        false, &x, &y, &imageX, &imageY, 7.066, 5.3, 3.533, 2.65, 3000, height);
    EXPECT_EQ(imageX, c.imageX);
    EXPECT_EQ(imageY, c.imageY);
    EXPECT_EQ(x, c.x);
  }
}

TEST(CameraModel, TruncationToIntIsDefinedOutsideTheRange) {
  struct Case {
    double value;
    int expected;
  };
  const Case cases[] = {
      {-0.7, 0},
      {2147483647.9, INT_MAX},
      {-2147483648.9, INT_MIN},
      {2147483648.0, INT_MIN},
      {-1e300, INT_MIN},
      {std::numeric_limits<double>::quiet_NaN(), INT_MIN},
      {std::numeric_limits<double>::infinity(), INT_MIN},
  };
  // Values whose whole part fits are truncated towards zero. The others give INT_MIN on both
  // sides, so 2147483648.0 and infinity do not stop at INT_MAX. A plain cast would be undefined
  // for them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TruncateToInt(c.value), c.expected);
  }
}

}  // namespace
}  // namespace tavrix
