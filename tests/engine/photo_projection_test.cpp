/*
 * Compares PhotoProjection and the CPhotogrammetry functions with a slow reference kept here, for
 * random cameras and points. A reference point is rotated into the camera frame, given a first
 * pixel without distortion that decides whether there is an answer, then solved for its distorted
 * image position and turned into a fractional pixel. Stored photos hold degrees and the projection
 * takes radians, so angles must be converted exactly once on the way. The random comparisons allow
 * no tolerance. The last test uses a fixed camera to pin down which side of it gets a pixel.
 */
#include "engine/photo_projection.h"

#include "engine/angles.h"
#include "engine/damped_least_squares.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "engine/pixel.h"
#include "engine/rotation.h"
#include "store/data.h"
#include "store/records.h"
#include "support/store_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavrix {
namespace {

// ---- The per-point projection, every value formed afresh for every point and evaluation ----
// The prepared projection must give its results to the last bit, so this reference spells the
// arithmetic out in full: sines and cosines in every rotation, the collinearity image in every
// residual evaluation.

CameraFrame ReferenceRotation(
    double dX, double dY, double dZ, double omega, double phi, double kappa) {
  // Angles are in radians; with all three at zero the frame equals the offset, and a point below
  // the camera has a negative W. Keep the grouping of the products: floating-point arithmetic is
  // not associative, so an equivalent formula could differ in the last bit and fail the
  // comparisons.
  const double co = std::cos(omega);
  const double so = std::sin(omega);
  const double cp = std::cos(phi);
  const double sp = std::sin(phi);
  const double ck = std::cos(kappa);
  const double sk = std::sin(kappa);
  CameraFrame frame;
  frame.U = cp * ck * dX - cp * sk * dY + sp * dZ;
  frame.V = (co * sk + so * sp * ck) * dX + (co * ck - so * sp * sk) * dY - so * cp * dZ;
  frame.W = (so * sk - co * sp * ck) * dX + (so * ck + co * sp * sk) * dY + co * cp * dZ;
  return frame;
}

CameraFrame ReferenceFrame(double X, double Y, double Z, const ModelParameters& m) {
  return ReferenceRotation(X - m[kModelX0],
                           Y - m[kModelY0],
                           Z - m[kModelZ0],
                           m[kModelOmega],
                           m[kModelPhi],
                           m[kModelKappa]);
}

// The residual is the collinearity image minus the corrected observation, so it is zero where the
// observed point, freed of distortion, falls on the projected one. Solving for x and y thus
// applies the distortion without a closed inverse.
double ReferenceResidualX(
    double x, double y, double X, double Y, double Z, const ModelParameters& m) {
  const CameraFrame frame = ReferenceFrame(X, Y, Z, m);
  const double projected = -m[kModelFocal] * frame.U / frame.W;
  const double xb = x - m[kModelX0Principal];
  const double yb = y - m[kModelY0Principal];
  const double f = m[kModelFocal];
  // Dividing by the focal length squared leaves r2 without a unit: f = 10, xb = 1 and yb = 2 give
  // 5 / 100 = 0.05.
  const double r2 = (xb * xb + yb * yb) / (f * f);
  const double K = m[kModelK1] * r2 + m[kModelK2] * (r2 * r2) + m[kModelK3] * (r2 * r2 * r2);
  // P1 to P4 enter only here, P5 and P6 only in the y residual. The decentring terms kp1 and kp2
  // are in both with their roles exchanged.
  const double dx = xb * K + m[kModelKp1] * (r2 + 2.0 * (xb * xb)) + 2.0 * m[kModelKp2] * xb * yb +
                    m[kModelP1] * xb + m[kModelP2] * yb + m[kModelP3] * xb * yb +
                    m[kModelP4] * (yb * yb);
  return projected - (xb - dx);
}

double ReferenceResidualY(
    double x, double y, double X, double Y, double Z, const ModelParameters& m) {
  const CameraFrame frame = ReferenceFrame(X, Y, Z, m);
  const double projected = -m[kModelFocal] * frame.V / frame.W;
  const double xb = x - m[kModelX0Principal];
  const double yb = y - m[kModelY0Principal];
  const double f = m[kModelFocal];
  const double r2 = (xb * xb + yb * yb) / (f * f);
  const double K = m[kModelK1] * r2 + m[kModelK2] * (r2 * r2) + m[kModelK3] * (r2 * r2 * r2);
  const double dy = yb * K + 2.0 * m[kModelKp1] * xb * yb + m[kModelKp2] * (r2 + 2.0 * (yb * yb)) +
                    m[kModelP5] * xb * yb + m[kModelP6] * (xb * xb);
  return projected - (yb - dy);
}

class ReferenceImagePointResiduals final : public ResidualFunction {
 public:
  ReferenceImagePointResiduals(double X, double Y, double Z, const ModelParameters& model)
      : X_(X), Y_(Y), Z_(Z), model_(model) {}

  void Evaluate(const double* xy, double* residuals) override {
    residuals[0] = ReferenceResidualX(xy[0], xy[1], X_, Y_, Z_, model_);
    residuals[1] = ReferenceResidualY(xy[0], xy[1], X_, Y_, Z_, model_);
  }

 private:
  double X_;
  double Y_;
  double Z_;
  // Held by reference, so the parameters must outlive this object. The temporary that
  // ReferenceProjectToPixel passes down lives until ReferenceGroundToImage returns, which covers
  // the whole solve.
  const ModelParameters& model_;
};

void ReferenceGroundToImage(
    double X, double Y, double Z, double* x, double* y, const ModelParameters& model) {
  // An iteration stops near the root rather than on it, so another start or other options could
  // change the last bits and break the equality with GroundToImage.
  double xy[2] = {0.0, 0.0};
  ReferenceImagePointResiduals F(X, Y, Z, model);
  SolveDampedLeastSquares(2, 2, xy, F, nullptr, DampedLeastSquaresOptions(), nullptr);
  *x = xy[0];
  *y = xy[1];
}

// `photo` with its angles in radians.
bool ReferenceProjectToPixel(
    const PhotoEntry& photo, double X, double Y, double Z, double* pixelX, double* pixelY) {
  // Returning before anything is written leaves pixelX and pixelY as the caller set them; the
  // second false return does the same.
  if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) {
    return false;
  }
  const CameraFrame frame = ReferenceRotation(
      X - photo.X0, Y - photo.Y0, Z - photo.Z0, photo.omega, photo.phi, photo.kappa);
  // This image serves only the decision below; the returned pixel comes from the solve. At W = 0
  // the quotients are infinite or NaN and enter the conversion like that.
  double cx = -photo.cf * frame.U / frame.W;
  double cy = -photo.cf * frame.V / frame.W;
  int imageX = 0;
  int imageY = 0;
  CPhotogrammetry::ConvertImagePosition(false,
                                        &cx,
                                        &cy,
                                        &imageX,
                                        &imageY,
                                        photo.cw,
                                        photo.ch,
                                        photo.cx0,
                                        photo.cy0,
                                        photo.imageWidth,
                                        photo.imageHeight);
  // Both parts must be kNoPixel for a refusal. The sign of W is not looked at, so a point behind
  // the camera can still get a fractional pixel here.
  if (imageX == kNoPixel && imageY == kNoPixel) {
    return false;
  }
  double x = 0.0;
  double y = 0.0;
  ReferenceGroundToImage(X, Y, Z, &x, &y, ModelParametersOf(photo));
  CPhotogrammetry::ImagePlaneToPixel(x,
                                     y,
                                     photo.cw,
                                     photo.ch,
                                     photo.cx0,
                                     photo.cy0,
                                     photo.imageWidth,
                                     photo.imageHeight,
                                     pixelX,
                                     pixelY);
  return true;
}

// `photo` as stored, angles in degrees.
void ReferenceGroundToPixel(
    PhotoEntry photo, double X, double Y, double Z, int* imageX, int* imageY) {
  // The photo arrives by value, so the caller's degrees stay intact. ReferenceProjectToPixel
  // expects radians; converting twice would turn 180 degrees into about 0.055.
  photo.omega = DegreesToRadians(photo.omega);
  photo.phi = DegreesToRadians(photo.phi);
  photo.kappa = DegreesToRadians(photo.kappa);
  double pixelX = 0.0;
  double pixelY = 0.0;
  const CameraFrame frame = ReferenceRotation(
      X - photo.X0, Y - photo.Y0, Z - photo.Z0, photo.omega, photo.phi, photo.kappa);
  // Written as a negation so that a NaN W also ends without a pixel.
  if (!ReferenceProjectToPixel(photo, X, Y, Z, &pixelX, &pixelY) || !(frame.W < 0.0)) {
    *imageX = kNoPixel;
    *imageY = kNoPixel;
    return;
  }
  TruncateToPixelPair(pixelX, pixelY, imageX, imageY);
}

// ---- Random scenes ----

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

// A camera in degrees, anywhere around the site and turned any way, with distortion of the sizes
// calibrations give (and sometimes none).
PhotoEntry RandomCamera(std::mt19937_64* random) {
  // Draws run from -1 to 1, so the focal length lies between 6 and 66 and the image width between
  // 640 and about 4640. Adding or moving a draw shifts the sequence and changes the later cameras
  // and points.
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto u = [&] { return unit(*random); };
  PhotoEntry photo;
  photo.cf = 6.0 + 30.0 * (u() + 1.0);
  photo.cw = 7.0 + 15.0 * (u() + 1.0);
  photo.ch = photo.cw * 0.75;
  photo.cx0 = photo.cw / 2.0 + 0.1 * u();
  photo.cy0 = photo.ch / 2.0 + 0.1 * u();
  photo.imageWidth = 640 + static_cast<int>(2000.0 * (u() + 1.0));
  photo.imageHeight = photo.imageWidth * 3 / 4;
  photo.X0 = 20.0 * u();
  photo.Y0 = 20.0 * u();
  photo.Z0 = 5.0 + 10.0 * u();
  photo.omega = 180.0 * u();
  photo.phi = 90.0 * u();
  photo.kappa = 180.0 * u();
  // True for about three draws in four; otherwise the distortion fields keep the defaults of
  // PhotoEntry.
  if (u() > -0.5) {
    photo.x0 = 0.05 * u();
    photo.y0 = 0.05 * u();
    photo.k1 = 0.05 * u();
    photo.k2 = 0.01 * u();
    photo.k3 = 0.001 * u();
    photo.kp1 = 0.001 * u();
    photo.kp2 = 0.001 * u();
    photo.p1 = 0.001 * u();
    photo.p2 = 0.001 * u();
    photo.p3 = 0.0001 * u();
    photo.p4 = 0.0001 * u();
    photo.p5 = 0.0001 * u();
    photo.p6 = 0.0001 * u();
  }
  return photo;
}

struct GroundPoint {
  double X, Y, Z;
};

// Points of every sort a photo meets: in front of the camera, behind it, far away (beyond the
// pixel range), on the plane through the projection centre, and with coordinates that are not
// finite.
std::vector<GroundPoint> RandomPoints(const PhotoEntry& photo, int count, std::mt19937_64* random) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto u = [&] { return unit(*random); };
  std::vector<GroundPoint> points;
  for (int i = 0; i < count; ++i) {
    // Seven is tested before five: of 40 points, indices 0, 7, 14, 21, 28 and 35 get 1e7, the
    // remaining multiples of five 1e3, and the other 28 stay within 15 of the centre on each axis.
    const double spread = (i % 7 == 0) ? 1e7 : (i % 5 == 0 ? 1e3 : 15.0);
    points.push_back({photo.X0 + spread * u(), photo.Y0 + spread * u(), photo.Z0 + spread * u()});
  }
  // Just in front of the camera far off its axis: a collinearity image far beyond the pixel
  // range. The offset (U, V, W) in the camera frame goes back to the ground with R transposed.
  const RotationMatrix R = RotationOf(
      DegreesToRadians(photo.omega), DegreesToRadians(photo.phi), DegreesToRadians(photo.kappa));
  for (int i = 0; i < 3; ++i) {
    const double U = 10.0 * u();
    const double V = 10.0 * u();
    // Negative, to stay in front, and tiny, to enlarge the image: U = 5 with a focal length of 10
    // gives -10 * 5 / -1e-7 = 5e8 on the image plane.
    const double W = -1e-7;
    // r12 and r23 enter with a minus, matching the terms cp * sk * dY and so * cp * dZ that
    // ReferenceRotation subtracts.
    points.push_back({photo.X0 + (R.r11 * U + R.r21 * V + R.r31 * W),
                      photo.Y0 + (-R.r12 * U + R.r22 * V + R.r32 * W),
                      photo.Z0 + (R.r13 * U - R.r23 * V + R.r33 * W)});
  }
  // At the projection centre the offset is zero and the collinearity image becomes 0 / 0.
  points.push_back({photo.X0, photo.Y0, photo.Z0});
  points.push_back({photo.X0 + 1.0, photo.Y0 - 2.0, photo.Z0});
  // One bad coordinate at a time, so a finiteness check that missed an axis would show. The 1e300
  // point is finite and passes that check, taking the arithmetic to huge products instead.
  points.push_back({kNan, photo.Y0, 0.0});
  points.push_back({1.0, kInf, 0.0});
  points.push_back({1.0, 2.0, -kInf});
  points.push_back({1e300, 2.0, 0.0});
  return points;
}

// ---- The prepared projection against the per-point one ----

TEST(PhotoProjection, GivesThePixelsOfThePerPointProjectionToTheLastBit) {
  std::mt19937_64 random(20261215);
  int projected = 0;
  int withoutPixel = 0;
  for (int c = 0; c < 120; ++c) {
    PhotoEntry photo = RandomCamera(&random);
    // A level camera sees the plane through its centre at W = 0 exactly.
    if (c % 10 == 0) {
      // With both angles zero the factors of dX and dY in W vanish and W is dZ, whatever kappa is.
      // Set them before RandomPoints runs, which uses the angles for its off-axis points.
      photo.omega = 0.0;
      photo.phi = 0.0;
    }
    PhotoEntry radians = photo;
    radians.omega = DegreesToRadians(photo.omega);
    radians.phi = DegreesToRadians(photo.phi);
    radians.kappa = DegreesToRadians(photo.kappa);
    // One projection serves all points of a camera, so state left over from one point would show
    // as a difference at a later one.
    const PhotoProjection projection(radians);
    for (const GroundPoint& p : RandomPoints(photo, 40, &random)) {
      SCOPED_TRACE(::testing::Message()
                   << "camera " << c << " point " << p.X << ", " << p.Y << ", " << p.Z);
      // Expected and tested outputs start from the same -1, so the bit comparison also checks that
      // a refused point leaves them untouched.
      double expectedX = -1.0, expectedY = -1.0;
      const bool expected = ReferenceProjectToPixel(radians, p.X, p.Y, p.Z, &expectedX, &expectedY);
      double preparedX = -1.0, preparedY = -1.0;
      double singleX = -1.0, singleY = -1.0;
      ASSERT_EQ(projection.ToPixel(p.X, p.Y, p.Z, &preparedX, &preparedY), expected);
      ASSERT_EQ(CPhotogrammetry::ProjectToPixel(radians, p.X, p.Y, p.Z, &singleX, &singleY),
                expected);
      EXPECT_TRUE(SameBits(preparedX, expectedX) && SameBits(preparedY, expectedY))
          << preparedX << ", " << preparedY << " instead of " << expectedX << ", " << expectedY;
      EXPECT_TRUE(SameBits(singleX, expectedX) && SameBits(singleY, expectedY));
      // This counts what ToPixel accepts, including points behind the camera that ToPixelPair
      // refuses.
      expected ? ++projected : ++withoutPixel;

      int pairX = 0, pairY = 0;
      int expectedPairX = 0, expectedPairY = 0;
      projection.ToPixelPair(p.X, p.Y, p.Z, &pairX, &pairY);
      ReferenceGroundToPixel(photo, p.X, p.Y, p.Z, &expectedPairX, &expectedPairY);
      EXPECT_EQ(pairX, expectedPairX);
      EXPECT_EQ(pairY, expectedPairY);

      // ReferenceGroundToImage has no finiteness check of its own. Points refused a pixel for
      // other reasons are still compared.
      if (std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z)) {
        const ModelParameters model = ModelParametersOf(radians);
        double x = 0.0, y = 0.0, referenceX = 0.0, referenceY = 0.0;
        CPhotogrammetry::GroundToImage(p.X, p.Y, p.Z, &x, &y, model);
        ReferenceGroundToImage(p.X, p.Y, p.Z, &referenceX, &referenceY, model);
        EXPECT_TRUE(SameBits(x, referenceX) && SameBits(y, referenceY));
        // The camera model itself at a point near the image centre.
        const double ox = 0.3 * x, oy = -0.2 * y;
        EXPECT_TRUE(SameBits(CPhotogrammetry::ResidualX(ox, oy, p.X, p.Y, p.Z, model),
                             ReferenceResidualX(ox, oy, p.X, p.Y, p.Z, model)));
        EXPECT_TRUE(SameBits(CPhotogrammetry::ResidualY(ox, oy, p.X, p.Y, p.Z, model),
                             ReferenceResidualY(ox, oy, p.X, p.Y, p.Z, model)));
        const CameraFrame frame =
            RotateIntoCameraFrame(p.X, p.Y, p.Z, radians.omega, radians.phi, radians.kappa);
        const CameraFrame reference =
            ReferenceRotation(p.X, p.Y, p.Z, radians.omega, radians.phi, radians.kappa);
        EXPECT_TRUE(SameBits(frame.U, reference.U) && SameBits(frame.V, reference.V) &&
                    SameBits(frame.W, reference.W));
      }
    }
  }
  // The scenes must reach both outcomes, or the comparison proves little.
  EXPECT_GT(projected, 1000);
  // Each of the 120 cameras gets 49 points, 5880 in all. Only 360 of them are not finite, so
  // passing 500 takes refusals from the geometry as well.
  EXPECT_GT(withoutPixel, 500);
}

// The store's projections (recorded points under a transform, the single GroundToPixel) go
// through the prepared projection of each photo; they must be the per-point pixel pairs.
TEST(PhotoProjection, RecordedPointsAndGroundToPixelKeepTheirPixels) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  support::StoreWithEngine fixture;
  std::vector<std::string> names;
  std::vector<PhotoEntry> cameras;
  for (int p = 0; p < StoreLimits::maxPhotos; ++p) {
    names.push_back("photo" + std::to_string(p) + ".jpg");
    cameras.push_back(RandomCamera(&random));
    ASSERT_EQ(fixture.store->AddPhoto(names.back(), cameras.back()), 1);
  }
  std::vector<RecordedPoint> points(StoreLimits::maxRecordedPoints);
  const std::vector<GroundPoint> ground =
      RandomPoints(cameras[0], StoreLimits::maxRecordedPoints, &random);
  // RandomPoints spreads index 0 by 1e7 but index 1 by only 15, so taking index 1 gives a pivot
  // near the first camera. The special points it appends lie beyond points.size() and are not used
  // here.
  for (std::size_t j = 0; j < points.size(); ++j) {
    // The first point is the pivot of the transform: keep it finite.
    const GroundPoint& g = ground[j == 0 ? 1 : j];
    points[j].X = g.X;
    points[j].Y = g.Y;
    points[j].Z = g.Z;
  }
  // Rotations are in degrees and scales in percent, so 100.0 leaves an axis as it is. With unequal
  // scales the order of turning and scaling matters.
  RecordedTransform t;
  t.shiftX = 0.5;
  t.shiftY = -1.25;
  t.shiftZ = 0.1;
  t.rotateX = 12.0;
  t.rotateY = -7.5;
  t.rotateZ = 33.0;
  t.scaleX = 110.0;
  t.scaleY = 95.0;
  t.scaleZ = 100.0;
  auto overlay = std::make_unique<OverlayData>();
  for (std::size_t p = 0; p < names.size(); ++p) {
    SCOPED_TRACE(names[p]);
    ASSERT_EQ(fixture.store->SetRecordedPoints(
                  names[p], t, static_cast<int>(points.size()), points.data()),
              1);
    std::string name = names[p];
    ASSERT_EQ(fixture.store->GetOverlayData(-1, &name, overlay.get()), 1);
    const RecordedPoint& pivot = points[0];
    for (std::size_t j = 0; j < points.size(); ++j) {
      // The offset from the pivot is turned, then scaled per axis, then moved by pivot and shift.
      // A turned x of 2 becomes 2 * 110 / 100 = 2.2, plus pivot.X + 0.5; the pivot itself moves by
      // the shift alone.
      double x = points[j].X, y = points[j].Y, z = points[j].Z;
      CPhotogrammetry::RotateOffset(
          &x, &y, &z, t.rotateX, t.rotateY, t.rotateZ, pivot.X, pivot.Y, pivot.Z);
      const double X = x * t.scaleX / 100.0 + pivot.X + t.shiftX;
      const double Y = y * t.scaleY / 100.0 + pivot.Y + t.shiftY;
      const double Z = z * t.scaleZ / 100.0 + pivot.Z + t.shiftZ;
      int expectedX = 0, expectedY = 0;
      ReferenceGroundToPixel(cameras[p], X, Y, Z, &expectedX, &expectedY);
      EXPECT_EQ(overlay->recordedPoints[j].imageX, expectedX) << "point " << j;
      EXPECT_EQ(overlay->recordedPoints[j].imageY, expectedY) << "point " << j;
      int singleX = 0, singleY = 0;
      fixture.engine->GroundToPixel(names[p], X, Y, Z, &singleX, &singleY);
      EXPECT_EQ(singleX, expectedX) << "point " << j;
      EXPECT_EQ(singleY, expectedY) << "point " << j;
    }
  }
  EXPECT_FALSE(fixture.engine->ProjectionOf("unknown.jpg").has_value());
}

// A point behind the camera and its mirror through the projection centre have the same
// collinearity image; only the one in front has a pixel on the photo. The fractional projection
// behind the residual table keeps going through the centre.
TEST(PhotoProjection, APointBehindTheCameraHasNoPixel) {
  support::StoreWithEngine fixture;
  ASSERT_EQ(fixture.store->AddPhoto("nadir.jpg", support::NadirCamera()), 1);
  const std::optional<PhotoProjection> projection = fixture.engine->ProjectionOf("nadir.jpg");
  ASSERT_TRUE(projection.has_value());
  // Mirroring through the centre at (0, 0, 10) negates U, V and W together, so U / W and V / W do
  // not change. The last two cases lie a millionth of a metre above and below the centre and show
  // the pixel vanish as W changes sign.
  const struct {
    double X, Y, Z;
    int imageX, imageY;
  } cases[] = {
      {1.0, 2.0, 0.0, 1775, 573},              // in front, 10 m below the camera
      {-1.0, -2.0, 20.0, kNoPixel, kNoPixel},  // its mirror, 10 m above
      {0.0, 0.0, 10.000001, kNoPixel, kNoPixel},
      {0.0, 0.0, 9.999999, 1500, 1125},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X << ", " << c.Y << ", " << c.Z);
    int imageX = 0, imageY = 0;
    fixture.engine->GroundToPixel("nadir.jpg", c.X, c.Y, c.Z, &imageX, &imageY);
    EXPECT_EQ(imageX, c.imageX);
    EXPECT_EQ(imageY, c.imageY);
    projection->ToPixelPair(c.X, c.Y, c.Z, &imageX, &imageY);
    EXPECT_EQ(imageX, c.imageX);
    EXPECT_EQ(imageY, c.imageY);
  }
  double pixelX = 0.0, pixelY = 0.0;
  // ToPixel does not test the side, so the mirrored point returns true with the pixel of the point
  // in front.
  ASSERT_TRUE(projection->ToPixel(-1.0, -2.0, 20.0, &pixelX, &pixelY));
  EXPECT_EQ(static_cast<int>(pixelX), 1775);
  EXPECT_EQ(static_cast<int>(pixelY), 573);

  // A recorded point behind the camera is not drawn on the photo.
  RecordedPoint points[2];
  // Z of the first point keeps its default; the expected 1775 is the pixel of (1, 2, 0). The
  // default transform has to leave both points where they are.
  points[0].X = 1.0;
  points[0].Y = 2.0;
  points[1].X = -1.0;
  points[1].Y = -2.0;
  points[1].Z = 20.0;
  ASSERT_EQ(fixture.store->SetRecordedPoints("nadir.jpg", RecordedTransform(), 2, points), 1);
  auto overlay = std::make_unique<OverlayData>();
  std::string name = "nadir.jpg";
  ASSERT_EQ(fixture.store->GetOverlayData(-1, &name, overlay.get()), 1);
  EXPECT_EQ(overlay->recordedPoints[0].imageX, 1775);
  EXPECT_EQ(overlay->recordedPoints[1].imageX, kNoPixel);
  EXPECT_EQ(overlay->recordedPoints[1].imageY, kNoPixel);
}

}  // namespace
}  // namespace tavrix
