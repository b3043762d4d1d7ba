#include "engine/photogrammetry.h"
#include "engine/rotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrix {
namespace {

TEST(GroundToImage, DistortionFreeCameraGivesTheCollinearityPoint) {
  struct Case {
    double omega, phi, kappa;  // radians
    double X, Y, Z;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.0, 1.0, 2.0, 0.0},
      {0.1, -0.2, 0.3, 2.5, -1.0, 0.7},
      {-1.2, 0.4, 2.0, -3.0, 14.0, 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.X);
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
  EXPECT_FALSE(std::signbit(CPhotogrammetry::RoundToThousandth(-0.0004)));
}

}  // namespace
}  // namespace tavrix
