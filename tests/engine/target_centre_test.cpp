/*
 * Draws targets at known sub-pixel centres, starts the centre search from a click near each one,
 * and compares the result code, the sub-pixel position and the rounded pixel with the truth. The
 * sweep collects error statistics over many drawings of one diameter, while the other tests each
 * set up a few scenes that must be found or must be refused with a particular code. The sweep
 * seeds its generators from the diameter and the case number, so its cases repeat from run to run.
 * The conversion of 32-bit pixels to grey is checked separately at the end.
 */
#include "engine/target_centre.h"

#include "support/target_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::DrawnTarget;
using support::DrawTargets;

// The sweep's clicks miss by at most 6 pixels, half of this radius, so the true centre is in reach
// of each click.
constexpr double kRadius = 12.0;  // the default search radius at zoom 1

// Discs and rings of one diameter, dark on bright and bright on dark, sharp and blurred, clean
// and noisy, each at a random sub-pixel centre and clicked up to 6 pixels off it.
class FindTargetCentreSweep : public ::testing::TestWithParam<double> {};

// Each diameter runs 32 cases under three limits: 0.4 pixel for a single error, 0.15 pixel for the
// root mean square, and a share of exact whole pixels. That share is 0.95 * 32 = 30.4, so 31 cases
// must match; below a diameter of 8 it is 28.8, so 29 must.
TEST_P(FindTargetCentreSweep, SubPixelCentreWithinATenthAndTheRoundedPixel) {
  const double diameter = GetParam();
  std::mt19937 random(static_cast<unsigned>(diameter * 10.0));
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  // Bounds each axis at 6 / sqrt(2) = 4.24 pixels, so that even a click off in both axes stays
  // within 6 pixels of the centre.
  std::uniform_real_distribution<double> offset(-6.0 / std::sqrt(2.0), 6.0 / std::sqrt(2.0));
  double sumSquares = 0.0;
  int count = 0;
  int wholeEqual = 0;
  for (const bool ring : {false, true}) {
    for (const bool dark : {true, false}) {
      for (const double blur : {0.0, 0.8, 1.4, 2.0}) {
        for (const double noise : {0.0, 6.0, 3.0, 5.0}) {
          // Small targets are discs only: their cases get two more noise levels instead.
          if (ring && diameter < 12.0) continue;
          // Larger targets keep two noise levels: 2 shapes * 2 polarities * 4 blurs * 2 levels =
          // 32 cases, the same as 1 * 2 * 4 * 4 for the small discs.
          if (!(diameter < 12.0) && noise != 0.0 && noise != 6.0) continue;
          // Leaves a margin of about 32 pixels around the target, so no edge cuts it. The halving
          // below is in integers: diameter 33 gives size 97 and a centre between 48 and 49.
          const int size = static_cast<int>(diameter) + 64;
          const double cx = size / 2 + fraction(random);
          const double cy = size / 2 + fraction(random);
          DrawnTarget target;
          target.x = cx;
          target.y = cy;
          target.outerRadius = diameter / 2.0;
          target.innerRadius = ring ? 0.6 * target.outerRadius : 0.0;
          target.grey = dark ? 30.0 : 220.0;
          // The count is raised only after the drawing, so the noise seeds run from 1 to 32 and no
          // two cases of a diameter share one.
          const LuminanceImage image = DrawTargets(size,
                                                   size,
                                                   dark ? 200.0 : 60.0,
                                                   {target},
                                                   blur,
                                                   noise,
                                                   static_cast<unsigned>(count + 1));
          const double clickX = cx + offset(random);
          const double clickY = cy + offset(random);
          const TargetCentre found = FindTargetCentre(image.View(), clickX, clickY, kRadius);
          ++count;
          char trace[160];
          std::snprintf(trace,
                        sizeof trace,
                        "%s %s blur %.1f noise %.0f centre %.3f,%.3f",
                        ring ? "ring" : "disc",
                        dark ? "dark" : "bright",
                        blur,
                        noise,
                        cx,
                        cy);
          SCOPED_TRACE(trace);
          // A miss ends the whole diameter here, because the position is only compared for a
          // target that was found.
          ASSERT_EQ(found.result, TargetSearchResult::kFound);
          const double error = std::hypot(found.subX - cx, found.subY - cy);
          EXPECT_LT(error, 0.4);
          sumSquares += error * error;
          if (found.imageX == static_cast<int>(std::lround(cx)) &&
              found.imageY == static_cast<int>(std::lround(cy))) {
            ++wholeEqual;
          }
        }
      }
    }
  }
  EXPECT_LT(std::sqrt(sumSquares / count), 0.15);
  // The 6-pixel discs blurred by 2 pixels under noise keep a tenth of a pixel of scatter, so a
  // few of their centres that lie close to a pixel's middle round to the neighbour.
  EXPECT_GE(wholeEqual, (diameter < 8.0 ? 0.9 : 0.95) * count) << "of " << count;
}

INSTANTIATE_TEST_SUITE_P(Diameters,
                         FindTargetCentreSweep,
                         ::testing::Values(6.0, 8.0, 12.0, 20.0, 33.0, 60.0, 90.0, 120.0),
                         [](const ::testing::TestParamInfo<double>& param) {
                           // The cast drops the fraction, so 6.0 becomes Diameter6. Adding 6.5 to
                           // the list would produce the same name, and gtest needs the names to be
                           // unique.
                           return "Diameter" + std::to_string(static_cast<int>(param.param));
                         });

// The targets of the sample photos: black ring, white disc, black centre dot, on a wall.
TEST(FindTargetCentre, ConcentricRingDiscAndDotCountAsOneTarget) {
  const double cx = 100.37;
  const double cy = 90.81;
  // Each target lists x, y, outer radius, inner radius and grey. The black ring's inner edge and
  // the white disc's outer edge share radius 22, so the two meet without a gap.
  const LuminanceImage image = DrawTargets(
      200,
      180,
      150.0,
      {{cx, cy, 35.0, 22.0, 25.0}, {cx, cy, 22.0, 0.0, 235.0}, {cx, cy, 5.5, 0.0, 25.0}},
      1.0,
      4.0);
  // The clicks land on different parts of the mark: -25 lies 28.0 pixels out and 20 lies 22.4 out,
  // both on the ring; -6 lies on the white disc; 0 and 4 lie on the dot. The farthest click is why
  // the radius is 30 here instead of kRadius.
  for (const double dx : {-25.0, -6.0, 0.0, 4.0, 20.0}) {
    SCOPED_TRACE(dx);
    const TargetCentre found = FindTargetCentre(image.View(), cx + dx, cy - 0.5 * dx, 30.0);
    ASSERT_EQ(found.result, TargetSearchResult::kFound);
    EXPECT_NEAR(found.subX, cx, 0.1);
    EXPECT_NEAR(found.subY, cy, 0.1);
    EXPECT_EQ(found.imageX, 100);
    EXPECT_EQ(found.imageY, 91);
  }
}

// A disc seen at a slant is an ellipse; down to half as wide as long it is still a target.
TEST(FindTargetCentre, EllipsesOfSlantedDiscs) {
  struct Case {
    double ratio;  // minor over major axis
    double major;  // semi-axis, pixels
    double angle;  // of the major axis, radians
  };
  // The smallest ellipse is only 5 pixels across its minor axis, and the largest reaches 55 pixels
  // from the centre, which still fits the 200-pixel image.
  const Case cases[] = {{0.5, 5.0, 0.5}, {0.6, 15.0, 0.0}, {0.8, 50.0, 1.2}, {0.5, 55.0, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.major);
    const double cx = 100.37;
    const double cy = 99.62;
    LuminanceImage image;
    image.width = 200;
    image.height = 200;
    image.bytes.assign(200 * 200, 210);
    const double minor = c.ratio * c.major;
    for (int j = 0; j < 200; ++j) {
      for (int i = 0; i < 200; ++i) {
        int inside = 0;
        // Samples the pixel on an 8 x 8 lattice to get its covered share. Sample 10 is column 2,
        // row 1, so it lies 2.5 / 8 = 0.3125 across and 1.5 / 8 = 0.1875 down. Pixel i spans i to
        // i + 1, so whole coordinates fall on pixel edges.
        for (int s = 0; s < 64; ++s) {
          const double x = i + (s % 8 + 0.5) / 8.0 - cx;
          const double y = j + (s / 8 + 0.5) / 8.0 - cy;
          // Turns the offset into the ellipse's own axes, u along the major and v along the minor
          // one, so the plain ellipse equation applies below.
          const double u = x * std::cos(c.angle) + y * std::sin(c.angle);
          const double v = -x * std::sin(c.angle) + y * std::cos(c.angle);
          inside += u * u / (c.major * c.major) + v * v / (minor * minor) < 1.0 ? 1 : 0;
        }
        // Mixes ground and target by coverage: no sample inside gives 210, 32 of 64 give 120, all
        // give 30.
        image.bytes[static_cast<std::size_t>(j) * 200 + i] =
            static_cast<std::uint8_t>(std::lround(210.0 - 180.0 * inside / 64.0));
      }
    }
    const TargetCentre found = FindTargetCentre(image.View(), cx + 2.0, cy - 1.0, kRadius);
    ASSERT_EQ(found.result, TargetSearchResult::kFound);
    EXPECT_NEAR(found.subX, cx, 0.05);
    EXPECT_NEAR(found.subY, cy, 0.05);
  }
}

TEST(FindTargetCentre, TargetOnTexturedGroundBesideANeighbour) {
  LuminanceImage image = support::DrawTexture(240, 200, 150.0, 40.0, 7);
  // A second target whose centre lies beyond the search radius but whose disc reaches into it.
  const LuminanceImage targets = DrawTargets(
      240, 200, 0.0, {{90.3, 100.6, 14.0, 0.0, 255.0}, {126.8, 101.2, 14.0, 0.0, 255.0}});
  // The white-on-black drawing serves as a coverage mask. A byte of 0 keeps the texture, 255 sets
  // grey 20, and the values between blend the two, so the discs keep soft edges on the textured
  // ground.
  for (std::size_t k = 0; k < image.bytes.size(); ++k) {
    const double cover = targets.bytes[k] / 255.0;
    image.bytes[k] =
        static_cast<std::uint8_t>(std::lround(image.bytes[k] * (1.0 - cover) + 20.0 * cover));
  }
  const TargetCentre found = FindTargetCentre(image.View(), 95.0, 103.0, kRadius);
  ASSERT_EQ(found.result, TargetSearchResult::kFound);
  EXPECT_NEAR(found.subX, 90.3, 0.15);
  EXPECT_NEAR(found.subY, 100.6, 0.15);
  // Clicked between the two, both centres within the radius: no choice is safe.
  EXPECT_EQ(FindTargetCentre(image.View(), 108.5, 101.0, 20.0).result,
            TargetSearchResult::kTwoTargets);
}

TEST(FindTargetCentre, NoTargetWhereNoneIsClear) {
  struct Case {
    const char* name;
    LuminanceImage image;
    double clickX;
    double clickY;
    TargetSearchResult expected;
  };
  // The faint disc differs from its ground by 10 grey levels and the scene without targets has
  // none to show, so both expect low contrast, not a missing target. The cut discs have ample
  // contrast but cross the border: 6.4 - 10 is below 0, and 117 + 20 is beyond 120. The disc
  // beyond the radius is 20 pixels from the click, against a reach of 12.
  const Case cases[] = {
      {"faint disc",
       DrawTargets(120, 120, 120.0, {{60.2, 60.7, 10.0, 0.0, 110.0}}, 0.5, 2.0),
       61.0,
       60.0,
       TargetSearchResult::kLowContrast},
      {"disc cut by the left edge",
       DrawTargets(120, 120, 200.0, {{6.4, 60.5, 10.0, 0.0, 20.0}}),
       8.0,
       60.0,
       TargetSearchResult::kNoTarget},
      {"disc cut by the bottom edge",
       DrawTargets(120, 120, 200.0, {{60.4, 117.0, 20.0, 0.0, 20.0}}),
       60.0,
       110.0,
       TargetSearchResult::kNoTarget},
      {"disc centred beyond the radius",
       DrawTargets(120, 120, 200.0, {{60.0, 60.0, 8.0, 0.0, 20.0}}),
       60.0,
       80.0,
       TargetSearchResult::kNoTarget},
      {"square", DrawTargets(120, 120, 200.0, {}), 60.0, 60.0, TargetSearchResult::kLowContrast},
      {"two small discs",
       DrawTargets(120, 120, 200.0, {{53.0, 60.0, 4.0, 0.0, 20.0}, {67.0, 60.0, 4.0, 0.0, 20.0}}),
       60.0,
       60.0,
       TargetSearchResult::kTwoTargets},
      {"click outside",
       DrawTargets(120, 120, 200.0, {{60.0, 60.0, 8.0, 0.0, 20.0}}),
       -3.0,
       60.0,
       TargetSearchResult::kOutsideImage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindTargetCentre(c.image.View(), c.clickX, c.clickY, kRadius).result, c.expected);
  }
}

TEST(FindTargetCentre, NoTargetOnSquaresOrEmptyTexture) {
  LuminanceImage squares = DrawTargets(120, 120, 200.0, {});
  // A dark square of 20 x 20 pixels centred on 60, 60, close to the click. Its contrast is as
  // strong as that of a real target, so only its shape can rule it out.
  for (int j = 50; j < 70; ++j) {
    for (int i = 50; i < 70; ++i) squares.bytes[static_cast<std::size_t>(j) * 120 + i] = 20;
  }
  EXPECT_EQ(FindTargetCentre(squares.View(), 61.0, 59.0, kRadius).result,
            TargetSearchResult::kNoTarget);
  // A 9 painted beside a target: its loop is a round bright hole, but its stroke is no ring.
  LuminanceImage nine = DrawTargets(120, 120, 230.0, {{60.3, 50.6, 8.0, 4.5, 20.0}});
  // The stem covers columns 64 to 67 and runs down from row 51. The ring reaches to x = 68.3, so
  // the stem merges with its right side.
  for (int j = 51; j < 75; ++j) {
    for (int i = 64; i < 68; ++i) nine.bytes[static_cast<std::size_t>(j) * 120 + i] = 20;
  }
  EXPECT_EQ(FindTargetCentre(nine.View(), 60.0, 51.0, kRadius).result,
            TargetSearchResult::kNoTarget);
  int found = 0;
  int tried = 0;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const LuminanceImage texture = support::DrawTexture(300, 240, 128.0, 70.0, seed);
    // Clicks on 7 columns and 6 rows, 42 per texture and 126 in all. Any refusal passes, whatever
    // its code.
    for (double y = 30.0; y < 240.0; y += 40.0) {
      for (double x = 30.0; x < 300.0; x += 40.0) {
        ++tried;
        if (FindTargetCentre(texture.View(), x, y, kRadius).result == TargetSearchResult::kFound) {
          ++found;
        }
      }
    }
  }
  EXPECT_EQ(found, 0) << "of " << tried;
}

// Pure red, green and blue give 77, 149 and 29, which add up to 255, so white stays 255. The blue
// pixel has a zero top byte and still counts in full, so that byte must not affect the result.
TEST(LuminanceFromRgb32, WeighsGreenMostAndKeepsGreys) {
  const std::uint32_t pixels[] = {
      0xFF000000u, 0xFFFFFFFFu, 0xFF808080u, 0xFFFF0000u, 0xFF00FF00u, 0x000000FFu};
  std::uint8_t grey[6] = {};
  LuminanceFromRgb32(pixels, 6, grey);
  EXPECT_EQ(grey[0], 0);
  EXPECT_EQ(grey[1], 255);
  EXPECT_EQ(grey[2], 128);
  EXPECT_EQ(grey[3], 77);
  EXPECT_EQ(grey[4], 149);
  EXPECT_EQ(grey[5], 29);
}

}  // namespace
}  // namespace tavrix
