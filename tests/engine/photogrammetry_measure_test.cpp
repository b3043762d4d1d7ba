/*
 * Checks how image positions on several photos become one ground point, and the distance and plan
 * area worked out from ground coordinates. The point tests first go the other way: a known point
 * is projected through synthetic cameras, the image positions go in as rays with each camera's
 * model, and the solved point is compared with the known one. Some call the intersection directly
 * with rays, others start from pick texts and a store, where the position in the pick array
 * selects the photo.
 */
#include "engine/damped_least_squares.h"
#include "engine/measurement.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "store/data.h"
#include "support/scene.h"
#include "support/store_fixtures.h"
#include "text/format.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::StoreWithEngine;

// Five cameras around the object, from azimuth -40 to 40 degrees.
std::vector<PhotoEntry> Cameras() {
  std::vector<PhotoEntry> cameras;
  for (int i = 0; i < 5; ++i) {
    // Neighbouring directions differ by 20 degrees, so rays to one point cross at a clear angle;
    // nearly parallel rays would leave the depth badly determined.
    PhotoEntry camera = support::FacadePhoto("", -40.0 + 20.0 * i, 12.0 + i, 1.5).truth;
    camera.k1 = 0.01 * i;  // each with its own distortion
    camera.x0 = 0.01;
    cameras.push_back(camera);
  }
  return cameras;
}

TEST(MeasurePoint, IntersectsTwoAndFiveRays) {
  const double X = 0.7, Y = -0.4, Z = 2.6;
  const std::vector<PhotoEntry> cameras = Cameras();
  // Two rays are the fewest that fix a point: they give four equations for three unknowns, five
  // rays give ten.
  for (int k : {2, 5}) {
    SCOPED_TRACE(k);
    std::vector<MeasurementRay> rays(k);
    for (int i = 0; i < k; ++i) {
      rays[i].model = support::ModelOf(cameras[i]);
      CPhotogrammetry::GroundToImage(X, Y, Z, &rays[i].x, &rays[i].y, rays[i].model);
    }
    double mX = 0.0, mY = 0.0, mZ = 0.0;
    CPhotogrammetry::MeasurePoint(k, rays.data(), &mX, &mY, &mZ);
    EXPECT_NEAR(mX, X, 1e-4);
    EXPECT_NEAR(mY, Y, 1e-4);
    EXPECT_NEAR(mZ, Z, 1e-4);
  }
}

// Site coordinates: a point picked to the whole pixel on three photos, the site (cameras and
// point) moved by `shift` metres in X and Y. The intersection is as accurate as at the origin:
// from the start (1, 1, 1) the iteration alone would run off to a wrong minimum.
TEST(MeasurePoint, FarFromTheOriginAsAccurateAsAtTheOrigin) {
  // Zero has to stay first: its run sets originError, the yardstick for the shifts after it. Runs
  // placed before it would be held to 0 + 0.001 m.
  const double shifts[] = {0.0, 100.0, 2000.0, 40000.0, -35000.0, 400000.0, 3900000.0};
  const double X = 0.7, Y = -0.4, Z = 2.6;
  const std::vector<PhotoEntry> cameras = Cameras();
  double originError = 0.0;
  for (double shift : shifts) {
    SCOPED_TRACE(shift);
    std::vector<MeasurementRay> rays(3);
    for (int i = 0; i < 3; ++i) {
      int imageX = 0;
      int imageY = 0;
      // The pixel comes from the unshifted camera and point, so the picks are the same for each
      // shift and only the camera positions given to the solver change.
      ASSERT_TRUE(support::PixelOf(cameras[i], X, Y, Z, &imageX, &imageY));
      const PhotoEntry& c = cameras[i];
      CPhotogrammetry::ConvertImagePosition(true,
                                            &rays[i].x,
                                            &rays[i].y,
                                            &imageX,
                                            &imageY,
                                            c.cw,
                                            c.ch,
                                            c.cx0,
                                            c.cy0,
                                            c.imageWidth,
                                            c.imageHeight);
      rays[i].model = support::ModelOf(c);
      rays[i].model[kModelX0] += shift;
      rays[i].model[kModelY0] += shift;
    }
    double mX = 0.0, mY = 0.0, mZ = 0.0;
    CPhotogrammetry::MeasurePoint(3, rays.data(), &mX, &mY, &mZ);
    const double error = std::hypot(mX - (X + shift), mY - (Y + shift), mZ - Z);
    if (shift == 0.0) {
      originError = error;
      EXPECT_LT(error, 0.005);  // whole pixels are a few millimetres on the object
    }
    // A double near 3,900,000 still resolves about 5e-10 m, so one extra millimetre is ample for
    // rounding yet exposes a run that ended in a wrong minimum.
    EXPECT_LT(error, originError + 0.001);
  }
}

// Near the origin, where the run from (1, 1, 1) lands on the point, its result is kept to the
// last bit: the measurement prints what it always printed.
TEST(MeasurePoint, NearTheOriginTheRunFromOneOneOneIsKept) {
  // Sets up the reference run: ray i fills r[2i] with its x residual and r[2i + 1] with its y
  // residual. The order matters for the exact comparison, since a sum of doubles can change in its
  // last bit when the terms are reordered.
  class Residuals final : public ResidualFunction {
   public:
    explicit Residuals(const std::vector<MeasurementRay>& rays) : rays_(rays) {}
    void Evaluate(const double* p, double* r) override {
      for (std::size_t i = 0; i < rays_.size(); ++i) {
        const MeasurementRay& ray = rays_[i];
        r[2 * i] = CPhotogrammetry::ResidualX(ray.x, ray.y, p[0], p[1], p[2], ray.model);
        r[2 * i + 1] = CPhotogrammetry::ResidualY(ray.x, ray.y, p[0], p[1], p[2], ray.model);
      }
    }

   private:
    // Only a reference: the rays must outlive this object, as they do within one pass of the loop
    // below.
    const std::vector<MeasurementRay>& rays_;
  };
  const std::vector<PhotoEntry> cameras = Cameras();
  const double points[][3] = {{0.7, -0.4, 2.6}, {-3.0, 1.5, 0.8}, {2.5, -1.0, 5.0}};
  for (const auto& point : points) {
    std::vector<MeasurementRay> rays(3);
    for (int i = 0; i < 3; ++i) {
      rays[i].model = support::ModelOf(cameras[2 * i]);
      CPhotogrammetry::GroundToImage(
          point[0], point[1], point[2], &rays[i].x, &rays[i].y, rays[i].model);
      rays[i].x += 0.001 * i;  // not quite consistent, as picks are
    }
    // Goes in as the start and comes out as the solution of the reference run.
    double expected[3] = {1.0, 1.0, 1.0};
    Residuals F(rays);
    SolveDampedLeastSquares(3, 6, expected, F, nullptr);
    double X = 0.0, Y = 0.0, Z = 0.0;
    CPhotogrammetry::MeasurePoint(3, rays.data(), &X, &Y, &Z);
    EXPECT_EQ(X, expected[0]);
    EXPECT_EQ(Y, expected[1]);
    EXPECT_EQ(Z, expected[2]);
    // The exact comparisons only show that both runs agree; this one shows that they agree near
    // the true point. The limit leaves room for the 0.001 and 0.002 added to two of the rays.
    EXPECT_NEAR(X, point[0], 0.01);
  }
}

TEST(MeasurePoint, WithoutRaysTheStartIsReturned) {
  double X = 0.0, Y = 0.0, Z = 0.0;
  // The outputs begin at 0, so reading 1 afterwards proves that they are written even without a
  // ray.
  CPhotogrammetry::MeasurePoint(0, nullptr, &X, &Y, &Z);
  EXPECT_EQ(X, 1.0);
  EXPECT_EQ(Y, 1.0);
  EXPECT_EQ(Z, 1.0);
}

TEST(MeasurePickedPoint, GathersOneRayPerPickedRegisteredPhoto) {
  StoreWithEngine s;
  const std::vector<PhotoEntry> cameras = Cameras();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(s.store->AddPhoto("p" + std::to_string(i), cameras[i]), 1);
  }
  const double X = -1.2, Y = 0.5, Z = 3.3;
  std::array<MeasurementPickTexts, 50> picks;
  std::array<int, 3> pixelX{};
  std::array<int, 3> pixelY{};
  for (int i : {0, 2}) {  // not picked on the middle photo
    ASSERT_TRUE(support::PixelOf(cameras[i], X, Y, Z, &pixelX[i], &pixelY[i]));
    // Width 6 pads on the left, so a four-digit pixel gets two leading blanks that the reading of
    // the texts has to accept.
    picks[i].imageX = Format("%6i", pixelX[i]);
    picks[i].imageY = Format("%6i", pixelY[i]);
  }
  picks[1].imageX = Format("%6i", 1500);  // only one of the two entries: not a ray
  picks[7] = {"100", "100"};              // a slot without a registered photo
  support::RecordingMessagePort messages;
  MeasuredPoint point;

  ASSERT_EQ(MeasurePickedPoint(*s.store, picks.data(), 50, &messages, &point), 1);

  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(point.rayCount, 2);
  // Rays are packed without gaps: ray 1 comes from slot 2, and imageX and imageY are indexed by
  // ray, not by slot.
  EXPECT_EQ(point.slots[0], 0);
  EXPECT_EQ(point.slots[1], 2);
  EXPECT_EQ(point.imageX[1], pixelX[2]);
  EXPECT_EQ(point.imageY[1], pixelY[2]);
  // Whole pixels are a few millimetres on the object.
  EXPECT_NEAR(point.X, X, 0.01);
  // Y runs roughly along the line of sight, where rounding to pixels moves the crossing of two
  // rays the most, hence the wider limit.
  EXPECT_NEAR(point.Y, Y, 0.03);
  EXPECT_NEAR(point.Z, Z, 0.01);
}

TEST(MeasurePickedPoint, FewerThanTwoRaysAreRefused) {
  StoreWithEngine s;
  const std::vector<PhotoEntry> cameras = Cameras();
  ASSERT_EQ(s.store->AddPhoto("p0", cameras[0]), 1);
  ASSERT_EQ(s.store->AddPhoto("p1", cameras[1]), 1);
  std::array<MeasurementPickTexts, 50> picks;
  picks[0] = {"  1500", "  1100"};
  picks[1] = {"  1400", ""};
  support::RecordingMessagePort messages;
  MeasuredPoint point;
  // A marker value: a refused measurement must leave the caller's point as it was.
  point.X = 5.0;

  EXPECT_EQ(MeasurePickedPoint(*s.store, picks.data(), 50, &messages, &point), 0);

  EXPECT_EQ(messages.messages,
            std::vector<std::string>{"２以上の画像で計測点を選定してください！"});
  EXPECT_EQ(point.X, 5.0);
}

TEST(MeasureDistance, ComponentsFromThePreviousPoint) {
  // The differences are first point minus second, so Lz is negative when the first point is the
  // lower one, while L and Lxy are lengths.
  const DistanceComponents lower = MeasureDistance(4.0, 6.0, -1.0, 1.0, 2.0, 11.0);
  EXPECT_EQ(lower.L, 13.0);  // 3, 4, -12
  EXPECT_EQ(lower.Lxy, 5.0);
  EXPECT_EQ(lower.Lz, -12.0);
  const DistanceComponents higher = MeasureDistance(1.0, 2.0, 11.0, 4.0, 6.0, -1.0);
  EXPECT_EQ(higher.L, 13.0);
  EXPECT_EQ(higher.Lz, 12.0);
}

TEST(PlanArea, ShoelaceOverTheClosedPolygonInPlan) {
  struct Case {
    const char* name;
    std::vector<double> X;
    std::vector<double> Y;
    double area;
  };
  // The triangle sums to (1 - 5) + (20 - 1) + (1 - 4) = 12, half of which is 6. The direction of
  // travel must not change the sign, and small whole-number corners keep the arithmetic exact
  // enough for EXPECT_EQ.
  const Case cases[] = {
      {"RectangleAnticlockwise", {0, 10, 10, 0}, {0, 0, 5, 5}, 50.0},
      {"RectangleClockwise", {0, 0, 10, 10}, {0, 5, 5, 0}, 50.0},
      {"Triangle", {1, 5, 1}, {1, 1, 4}, 6.0},
      {"ThreePointsOnALine", {0, 1, 3}, {0, 2, 6}, 0.0},
      {"TwoPoints", {0, 10}, {0, 5}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlanArea(static_cast<int>(c.X.size()), c.X.data(), c.Y.data()), c.area);
  }
}

}  // namespace
}  // namespace tavrix
