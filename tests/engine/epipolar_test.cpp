#include "engine/epipolar.h"

#include "engine/photo_projection.h"
#include "store/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tavrix {
namespace {

constexpr double kRad = 3.141592653589 / 180.0;

// A 3000 x 2250 camera 10 m above the ground looking down, at (x, 0, 10), turned by `kappa`
// degrees, with or without a strongly distorting lens.
PhotoEntry DownwardCamera(double x, double kappa, bool distorting) {
  PhotoEntry photo;
  photo.cf = 6.5;
  photo.cw = 7.066;
  photo.ch = 5.3;
  photo.cx0 = 3.533;
  photo.cy0 = 2.65;
  photo.imageWidth = 3000;
  photo.imageHeight = 2250;
  photo.X0 = x;
  photo.Y0 = 0.2;
  photo.Z0 = 10.0;
  photo.omega = 2.0 * kRad;
  photo.phi = -3.0 * kRad;
  photo.kappa = kappa * kRad;
  if (distorting) {
    photo.x0 = 0.03;
    photo.y0 = -0.02;
    photo.k1 = -0.3;
    photo.k2 = 0.05;
    photo.kp1 = 0.002;
    photo.p1 = 0.001;
  }
  return photo;
}

// Closest distance (m) between the two lines.
double RayDistance(const GroundRay& a, const GroundRay& b) {
  const double nx = a.dY * b.dZ - a.dZ * b.dY;
  const double ny = a.dZ * b.dX - a.dX * b.dZ;
  const double nz = a.dX * b.dY - a.dY * b.dX;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  return std::fabs((b.X - a.X) * nx + (b.Y - a.Y) * ny + (b.Z - a.Z) * nz) / length;
}

// Largest distance (pixels) of a piece's points from the chord between its ends.
double Sag(const std::vector<FractionalPixel>& piece) {
  const FractionalPixel a = piece.front();
  const FractionalPixel b = piece.back();
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  double sag = 0.0;
  for (const FractionalPixel& p : piece) {
    sag = std::max(sag, std::fabs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y)) / length);
  }
  return sag;
}

TEST(EpipolarLine, TheTruePixelOnTheOtherPhotoLiesOnTheLine) {
  for (bool distorting : {false, true}) {
    SCOPED_TRACE(distorting ? "distorting lens" : "pinhole");
    const PhotoEntry left = DownwardCamera(0.0, 1.0, distorting);
    const PhotoEntry right = DownwardCamera(3.0, -4.0, distorting);
    const PhotoProjection leftProjection(left);
    const PhotoProjection rightProjection(right);
    double nearDepth = 0.0;
    double farDepth = 0.0;
    EpipolarDepthRange(left, right, &nearDepth, &farDepth);
    for (double X : {-1.5, 1.5, 4.5}) {
      for (double Y : {-2.5, 0.0, 2.0}) {
        for (double Z : {0.0, 1.7}) {
          SCOPED_TRACE(::testing::Message() << X << "," << Y << "," << Z);
          double lx = 0.0;
          double ly = 0.0;
          double rx = 0.0;
          double ry = 0.0;
          ASSERT_TRUE(leftProjection.ToPixel(X, Y, Z, &lx, &ly));
          ASSERT_TRUE(rightProjection.ToPixel(X, Y, Z, &rx, &ry));
          // A click picks the centre of the pixel holding the point: within a pixel. The line
          // itself, from the exact position, lies on the true pixel to a small fraction.
          const FractionalPixel click{std::floor(lx) + 0.5, std::floor(ly) + 0.5};
          const auto pieces = EpipolarLine(left, click, right, nearDepth, farDepth);
          ASSERT_FALSE(pieces.empty());
          if (!distorting) {
            EXPECT_LT(DistanceToPolyline(pieces, {rx, ry}), 1.0);
          }
          const auto exact = EpipolarLine(left, {lx, ly}, right, nearDepth, farDepth);
          EXPECT_LT(DistanceToPolyline(exact, {rx, ry}), 0.05);
          for (const auto& piece : pieces) {
            for (const FractionalPixel& p : piece) {
              EXPECT_GE(p.x, 0.0);
              EXPECT_LE(p.x, 3000.0);
              EXPECT_GE(p.y, 0.0);
              EXPECT_LE(p.y, 2250.0);
            }
          }
        }
      }
    }
  }
}

TEST(EpipolarLine, EveryPointIsSeenOnTheRayAndADistortingLensBendsTheLine) {
  for (bool distorting : {false, true}) {
    SCOPED_TRACE(distorting ? "distorting lens" : "pinhole");
    const PhotoEntry left = DownwardCamera(0.0, 1.0, distorting);
    const PhotoEntry right = DownwardCamera(3.0, -4.0, distorting);
    double nearDepth = 0.0;
    double farDepth = 0.0;
    EpipolarDepthRange(left, right, &nearDepth, &farDepth);
    const int pickX = 700;
    const int pickY = 2150;
    const auto pieces = EpipolarLine(left, {pickX + 0.5, pickY + 0.5}, right, nearDepth, farDepth);
    ASSERT_EQ(pieces.size(), 1u);
    const std::vector<FractionalPixel>& piece = pieces.front();
    ASSERT_GT(piece.size(), 10u);
    GroundRay picked;
    ASSERT_TRUE(PixelRay(left, {pickX + 0.5, pickY + 0.5}, &picked));
    // Inside points (the two ends are cut at the image's edge) are images of ray points: the
    // other camera's ray through each meets the picked ray.
    for (size_t i = 1; i + 1 < piece.size(); ++i) {
      GroundRay seen;
      ASSERT_TRUE(PixelRay(right, piece[i], &seen));
      EXPECT_LT(RayDistance(picked, seen), 1e-5) << i;
    }
    if (distorting) {
      EXPECT_GT(Sag(piece), 1.0);
    } else {
      EXPECT_LT(Sag(piece), 1e-6);
    }
  }
}

TEST(EpipolarLine, NothingWhereTheOtherCameraCannotSeeTheRay) {
  const PhotoEntry left = DownwardCamera(0.0, 1.0, false);
  PhotoEntry upward = DownwardCamera(3.0, 0.0, false);
  upward.omega = 180.0 * kRad;  // looks at the sky: the whole ray lies behind it
  EXPECT_TRUE(EpipolarLine(left, {1500.5, 1100.5}, upward, 0.15, 3000.0).empty());
  PhotoEntry noCamera = left;
  noCamera.cf = 0.0;
  EXPECT_TRUE(EpipolarLine(noCamera, {1500.5, 1100.5}, upward, 0.15, 3000.0).empty());
  const PhotoEntry right = DownwardCamera(3.0, 0.0, false);
  EXPECT_TRUE(EpipolarLine(left, {1500.5, 1100.5}, right, 20.0, 5.0).empty());
  EXPECT_FALSE(EpipolarLine(left, {1500.5, 1100.5}, right, 5.0, 20.0).empty());
}

}  // namespace
}  // namespace tavrix
