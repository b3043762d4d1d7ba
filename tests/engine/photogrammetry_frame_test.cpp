/*
 * Checks the rotation of ground points into the camera frame and the solvers that invert it for a
 * point, a camera position or camera angles. The solvers iterate, so their results are held to a
 * tolerance, and turned cameras are checked by sending the result back through RotateOffset.
 * RotateOffset and the solvers take degrees, while the frame residuals take radians. Points and
 * cameras are passed by pointer and overwritten with the result.
 */
#include "engine/angles.h"
#include "engine/photogrammetry.h"
#include "support/recording_message_port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrix {
namespace {

TEST(RotateOffset, TurnsTheOffsetIntoTheCameraFrame) {
  struct Case {
    const char* name;
    double X, Y, Z, omega, phi, kappa, X0, Y0, Z0;
    double U, V, W;
  };
  const Case cases[] = {
      {"NoRotationGivesThePlainOffset", 3, 4, 5, 0, 0, 0, 1, 1, 1, 2, 3, 4},
      {"KappaQuarterTurn", 1, 0, 0, 0, 0, 90, 0, 0, 0, 0, 1, 0},
      {"OmegaQuarterTurn", 0, 1, 0, 90, 0, 0, 0, 0, 0, 0, 0, 1},
      {"PhiQuarterTurn", 0, 0, 1, 0, 90, 0, 0, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double X = c.X, Y = c.Y, Z = c.Z;
    // The ground point is replaced by its frame coordinates. In the first case (3, 4, 5) minus the
    // centre (1, 1, 1) gives (2, 3, 4).
    CPhotogrammetry::RotateOffset(&X, &Y, &Z, c.omega, c.phi, c.kappa, c.X0, c.Y0, c.Z0);
    EXPECT_NEAR(X, c.U, 1e-12);
    EXPECT_NEAR(Y, c.V, 1e-12);
    EXPECT_NEAR(Z, c.W, 1e-12);
  }
}

TEST(FrameResidual, ComponentsMinusTarget) {
  const double omega = 0.3, phi = -0.2, kappa = 1.1;
  double U = 4.0, V = -2.0, W = 7.0;
  CPhotogrammetry::RotateOffset(&U,
                                &V,
                                &W,
                                RadiansToDegrees(omega),
                                RadiansToDegrees(phi),
                                RadiansToDegrees(kappa),
                                1.0,
                                0.5,
                                -1.0);
  // The leading 0.5 is the target subtracted from the component; the point, the camera centre and
  // the angles follow it.
  EXPECT_NEAR(CPhotogrammetry::FrameResidualU(0.5, 4, -2, 7, 1, 0.5, -1, omega, phi, kappa),
              U - 0.5,
              1e-12);
  EXPECT_NEAR(CPhotogrammetry::FrameResidualV(0.5, 4, -2, 7, 1, 0.5, -1, omega, phi, kappa),
              V - 0.5,
              1e-12);
  EXPECT_NEAR(CPhotogrammetry::FrameResidualW(0.5, 4, -2, 7, 1, 0.5, -1, omega, phi, kappa),
              W - 0.5,
              1e-12);
  // U does not depend on omega.
  EXPECT_EQ(CPhotogrammetry::FrameResidualU(0.5, 4, -2, 7, 1, 0.5, -1, 2.0, phi, kappa),
            CPhotogrammetry::FrameResidualU(0.5, 4, -2, 7, 1, 0.5, -1, omega, phi, kappa));
}

TEST(CheckInFront, WarnsOnlyForPointsNotInFront) {
  struct Case {
    const char* name;
    double Z;
    bool warns;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"Below", 0.0, false},
      {"Above", 20.0, true},
      {"InThePlaneOfTheCamera", 10.0, true},
      {"NotANumber", nan, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh port for each case keeps the message count at one. It is declared before the engine,
    // which holds a pointer to it, and so is destroyed after it.
    support::RecordingMessagePort messages;
    CPhotogrammetry engine(nullptr, &messages);
    // With no rotation W is Z - 10: 0 gives -10 and no warning, while 20 gives 10 and 10 gives 0,
    // which both warn, as does NaN. The return value is 1 either way, so only the message tells
    // the cases apart.
    EXPECT_EQ(engine.CheckInFront(0, 0, c.Z, 0, 0, 0, 0, 0, 10), 1);
    if (c.warns) {
      ASSERT_EQ(messages.messages.size(), 1u);
      EXPECT_EQ(messages.messages[0],
                "カメラ位置の背後に設定されました！\r\n（異常な表示となっている可能性があります）");
    } else {
      EXPECT_TRUE(messages.messages.empty());
    }
  }
}

TEST(PlaceInFrontOfCamera, FindsThePointOnTheViewingAxis) {
  double X = 0.0, Y = 0.0, Z = -15.0;
  // X, Y and Z go in as frame coordinates and come out as ground coordinates: 1.5 - 15 = -13.5 for
  // Z.
  CPhotogrammetry::PlaceInFrontOfCamera(&X, &Y, &Z, 0, 0, 0, 10, 20, 1.5);
  EXPECT_NEAR(X, 10.0, 1e-4);
  EXPECT_NEAR(Y, 20.0, 1e-4);
  EXPECT_NEAR(Z, -13.5, 1e-4);
  EXPECT_EQ(CPhotogrammetry::RoundToThousandth(Z), -13.5);
}

TEST(PlaceInFrontOfCamera, SolvesTheInverseRotationOfATurnedCamera) {
  const double omega = 20.0, phi = -35.0, kappa = 110.0;
  double X = 1.0, Y = -2.0, Z = -15.0;
  CPhotogrammetry::PlaceInFrontOfCamera(&X, &Y, &Z, omega, phi, kappa, 3.0, 4.0, 5.0);
  double U = X, V = Y, W = Z;
  CPhotogrammetry::RotateOffset(&U, &V, &W, omega, phi, kappa, 3.0, 4.0, 5.0);
  EXPECT_NEAR(U, 1.0, 1e-4);
  EXPECT_NEAR(V, -2.0, 1e-4);
  EXPECT_NEAR(W, -15.0, 1e-4);
}

// Site coordinates: the camera and the point kilometres from the origin are solved as well as
// at the origin (the exact answers are P = C + R^T t and C = P - R^T t).
TEST(FrameSolvers, FarFromTheOriginAsAccurateAsAtTheOrigin) {
  // The shift is applied to X0 and Y0 only; the camera height stays at 1.6.
  const double shifts[] = {0.0, 2000.0, -35000.0, 3000000.0, 3900000.0};
  const double omega = -95.0, phi = 3.0, kappa = 25.0;
  for (double shift : shifts) {
    SCOPED_TRACE(shift);
    const double X0 = 3.0 + shift, Y0 = -12.0 + shift, Z0 = 1.6;
    // PlaceInFrontOfCamera: the point 15 m ahead on the viewing axis.
    double X = 0.0, Y = 0.0, Z = -15.0;
    CPhotogrammetry::PlaceInFrontOfCamera(&X, &Y, &Z, omega, phi, kappa, X0, Y0, Z0);
    double U = X, V = Y, W = Z;
    CPhotogrammetry::RotateOffset(&U, &V, &W, omega, phi, kappa, X0, Y0, Z0);
    EXPECT_NEAR(U, 0.0, 1e-4);
    EXPECT_NEAR(V, 0.0, 1e-4);
    EXPECT_NEAR(W, -15.0, 1e-4);
    // SolveCameraPosition: back to the camera that sees that point there, from 2 m away.
    double cX = X0 + 2.0, cY = Y0 - 1.0, cZ = Z0 + 0.5;
    // The order is frame target, ground point, angles, then the camera, whose incoming value is
    // the starting guess.
    CPhotogrammetry::SolveCameraPosition(
        0.0, 0.0, -15.0, X, Y, Z, omega, phi, kappa, &cX, &cY, &cZ);
    EXPECT_NEAR(cX, X0, 1e-4);
    EXPECT_NEAR(cY, Y0, 1e-4);
    EXPECT_NEAR(cZ, Z0, 1e-4);
    // SolveCameraAngles: turned back from 5 degrees off.
    double o = omega + 5.0, p = phi - 5.0, k = kappa + 5.0;
    ASSERT_EQ(CPhotogrammetry::SolveCameraAngles(0.0, 0.0, -15.0, X, Y, Z, &o, &p, &k, X0, Y0, Z0),
              1);
    // The point is compared, not the angles: three angles aim at one direction, so other angles
    // can fit equally well. A rotation keeps the 15 m distance, so U and V near zero also fix the
    // size of W.
    double U2 = X, V2 = Y, W2 = Z;
    CPhotogrammetry::RotateOffset(&U2, &V2, &W2, o, p, k, X0, Y0, Z0);
    EXPECT_NEAR(U2, 0.0, 1e-3);
    EXPECT_NEAR(V2, 0.0, 1e-3);
  }
}

TEST(SolveCameraPosition, KeepsACameraThatAlreadyFits) {
  const double omega = 10.0, phi = 5.0, kappa = -30.0;
  double U = 2.0, V = 1.0, W = -3.0;
  // The target is computed with the same rotation from the starting camera, so the solver begins
  // with no error and must not drift; hence the tight 1e-12.
  CPhotogrammetry::RotateOffset(&U, &V, &W, omega, phi, kappa, 1.0, 2.0, 8.0);
  double X0 = 1.0, Y0 = 2.0, Z0 = 8.0;
  CPhotogrammetry::SolveCameraPosition(U, V, W, 2.0, 1.0, -3.0, omega, phi, kappa, &X0, &Y0, &Z0);
  EXPECT_NEAR(X0, 1.0, 1e-12);
  EXPECT_NEAR(Y0, 2.0, 1e-12);
  EXPECT_NEAR(Z0, 8.0, 1e-12);
}

TEST(SolveCameraPosition, MovesTheCameraToTheTarget) {
  // Exact solution C = P - R^T t; with no rotation C = P - t.
  double X0 = 0.0, Y0 = 0.0, Z0 = 0.0;
  // By hand: (5, 5, 0) - (1, 2, -10) = (4, 3, 10).
  CPhotogrammetry::SolveCameraPosition(1.0, 2.0, -10.0, 5.0, 5.0, 0.0, 0, 0, 0, &X0, &Y0, &Z0);
  EXPECT_NEAR(X0, 4.0, 1e-4);
  EXPECT_NEAR(Y0, 3.0, 1e-4);
  EXPECT_NEAR(Z0, 10.0, 1e-4);
}

TEST(SolveCameraAngles, TurnsTheCameraTowardsTheTarget) {
  double omega = 0.0, phi = 0.0, kappa = 0.0;
  const int result =
      CPhotogrammetry::SolveCameraAngles(0, 10, 0, 0, 0, -10, &omega, &phi, &kappa, 0, 0, 0);
  EXPECT_EQ(result, 1);
  // At omega = 90 the offset (0, 0, -10) gives V = -1 * -10 = 10 and W = 0, which is the target
  // (0, 10, 0).
  EXPECT_NEAR(omega, 90.0, 1e-3);
  EXPECT_NEAR(phi, 0.0, 1e-3);
  EXPECT_EQ(kappa, 0.0);  // no influence on this point: its column is zero and it never moves
}

}  // namespace
}  // namespace tavrix
