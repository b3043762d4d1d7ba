#include "files/delaunay.h"

#include "support/qhull_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <libqhull_r/qhull_ra.h>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using Triple = std::array<int, 3>;

Triple SortedTriple(const DelaunayTriangle& t) {
  Triple k = {t.A, t.B, t.C};
  std::sort(k.begin(), k.end());
  return k;
}

std::set<Triple> FaceSet(const std::vector<DelaunayTriangle>& triangles) {
  std::set<Triple> faces;
  for (const DelaunayTriangle& t : triangles) {
    faces.insert(SortedTriple(t));
  }
  return faces;
}

// The faces of the Delaunay tetrahedralisation computed by qhull (lower hull of the lifted
// points, triangulated output), as sorted index triples.
std::set<Triple> QhullFaces(const std::vector<DelaunayPoint>& points) {
  std::vector<coordT> coordinates;
  for (const DelaunayPoint& p : points) {
    coordinates.push_back(p.X);
    coordinates.push_back(p.Y);
    coordinates.push_back(p.Z);
  }
  std::set<Triple> faces;
  for (std::vector<int> corners : support::QhullDelaunaySimplices(3, coordinates)) {
    if (corners.size() != 4) {
      continue;
    }
    std::sort(corners.begin(), corners.end());
    faces.insert({corners[0], corners[1], corners[2]});
    faces.insert({corners[0], corners[1], corners[3]});
    faces.insert({corners[0], corners[2], corners[3]});
    faces.insert({corners[1], corners[2], corners[3]});
  }
  return faces;
}

// Uniform points in a cube of side `scale`, from a fixed seed. The raw mt19937 sequence is fixed
// by the standard, so every library draws the same cloud.
std::vector<DelaunayPoint> RandomCloud(int count, double scale, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto draw = [&rng, scale] { return scale * (static_cast<double>(rng()) / 4294967296.0); };
  std::vector<DelaunayPoint> points(static_cast<std::size_t>(count));
  for (DelaunayPoint& p : points) {
    p.X = draw();
    p.Y = draw();
    p.Z = draw();
  }
  return points;
}

std::string Describe(const std::set<Triple>& faces) {
  std::string text;
  int shown = 0;
  for (const Triple& f : faces) {
    if (shown++ == 5) {
      text += " ...";
      break;
    }
    text +=
        " (" + std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]) + ")";
  }
  return text;
}

// Whether point l comes before point r: by X, then Y, then Z.
bool PointBefore(const DelaunayPoint& l, const DelaunayPoint& r) {
  if (l.X != r.X) {
    return l.X < r.X;
  }
  if (l.Y != r.Y) {
    return l.Y < r.Y;
  }
  return l.Z < r.Z;
}

// The triangle's corners sorted in point order.
std::array<DelaunayPoint, 3> PointKey(const std::vector<DelaunayPoint>& points,
                                      const DelaunayTriangle& t) {
  std::array<DelaunayPoint, 3> key = {points[t.A], points[t.B], points[t.C]};
  std::sort(key.begin(), key.end(), PointBefore);
  return key;
}

bool KeyBefore(const std::array<DelaunayPoint, 3>& l, const std::array<DelaunayPoint, 3>& r) {
  return std::lexicographical_compare(l.begin(), l.end(), r.begin(), r.end(), PointBefore);
}

// Compares two face sets, naming a few of the faces that differ.
void ExpectSameFaces(const std::set<Triple>& ours, const std::set<Triple>& expected) {
  std::set<Triple> missing;
  std::set<Triple> extra;
  std::set_difference(expected.begin(),
                      expected.end(),
                      ours.begin(),
                      ours.end(),
                      std::inserter(missing, missing.end()));
  std::set_difference(ours.begin(),
                      ours.end(),
                      expected.begin(),
                      expected.end(),
                      std::inserter(extra, extra.end()));
  EXPECT_TRUE(missing.empty()) << missing.size() << " faces missing:" << Describe(missing);
  EXPECT_TRUE(extra.empty()) << extra.size() << " faces too many:" << Describe(extra);
}

struct CloudCase {
  int count;
  double scale;
};

TEST(TriangulateDelaunay, RandomCloudsMatchQhullAtEveryScale) {
  const CloudCase cases[] = {
      {20, 1.0},
      {100, 1.0},
      {250, 1.0},
      {20, 1000.0},
      {100, 1000.0},
      {250, 1000.0},
      {20, 0.001},
      {100, 0.001},
      {250, 0.001},
  };
  for (const CloudCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " points at scale " + std::to_string(c.scale));
    const std::vector<DelaunayPoint> points = RandomCloud(c.count, c.scale, 20240611u);
    const std::vector<DelaunayTriangle> triangles = TriangulateDelaunay(points);
    const std::set<Triple> ours = FaceSet(triangles);
    const std::set<Triple> expected = QhullFaces(points);
    ASSERT_FALSE(expected.empty());

    ExpectSameFaces(ours, expected);
    EXPECT_EQ(triangles.size(), ours.size()) << "a face was delivered twice";

    // Ascending order of the corners sorted in point order.
    for (std::size_t i = 1; i < triangles.size(); ++i) {
      ASSERT_TRUE(KeyBefore(PointKey(points, triangles[i - 1]), PointKey(points, triangles[i])))
          << "triangles " << i - 1 << " and " << i << " out of order";
    }
  }
}

TEST(TriangulateDelaunay, AnotherSeedMatchesQhull) {
  const std::vector<DelaunayPoint> points = RandomCloud(250, 1000.0, 7u);
  ExpectSameFaces(FaceSet(TriangulateDelaunay(points)), QhullFaces(points));
}

// A cloud whose hull is a thin slab: the circumspheres of its hull tetrahedra are far larger
// than the cloud, which is where a finite enclosing tetrahedron loses faces.
TEST(TriangulateDelaunay, ThinSlabMatchesQhull) {
  std::vector<DelaunayPoint> points = RandomCloud(120, 1.0, 99u);
  for (DelaunayPoint& p : points) {
    p.Z *= 0.01;
  }
  ExpectSameFaces(FaceSet(TriangulateDelaunay(points)), QhullFaces(points));
}

// Map-grid coordinates: a 20 m cloud ten thousand kilometres from the origin. qhull is given the
// same cloud moved to the origin (the subtraction is exact), so both see the same geometry.
TEST(TriangulateDelaunay, CloudFarFromTheOriginMatchesQhull) {
  const double offset = 1.0e7;
  std::vector<DelaunayPoint> points = RandomCloud(250, 20.0, 1u);
  for (DelaunayPoint& p : points) {
    p.X += offset;
    p.Y += offset;
  }
  std::vector<DelaunayPoint> moved = points;
  for (DelaunayPoint& p : moved) {
    p.X -= offset;
    p.Y -= offset;
  }
  ExpectSameFaces(FaceSet(TriangulateDelaunay(points)), QhullFaces(moved));
}

const std::vector<DelaunayPoint> kTetrahedron = {
    {0.0, 0.0, 0.0},
    {1.0, 0.0, 0.0},
    {0.0, 1.0, 0.0},
    {0.2, 0.3, 1.0},
};

TEST(TriangulateDelaunay, FourPointsGiveOneTetrahedronsFourFaces) {
  const std::set<Triple> expected = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
  const std::vector<DelaunayTriangle> triangles = TriangulateDelaunay(kTetrahedron);
  EXPECT_EQ(triangles.size(), 4u);
  EXPECT_EQ(FaceSet(triangles), expected);
}

TEST(TriangulateDelaunay, TwoTetrahedraSharingAFaceGiveSevenFaces) {
  // A triangle with an apex above and one below, far enough apart that the shared triangle is
  // Delaunay (each apex lies outside the other tetrahedron's circumsphere).
  const std::vector<DelaunayPoint> points = {
      {0.0, 0.0, 0.0},
      {1.0, 0.0, 0.0},
      {0.0, 1.0, 0.0},
      {0.3, 0.3, 1.0},
      {0.3, 0.3, -1.0},
  };
  const std::set<Triple> expected = {
      {0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}, {0, 1, 4}, {0, 2, 4}, {1, 2, 4}};
  const std::vector<DelaunayTriangle> triangles = TriangulateDelaunay(points);
  EXPECT_EQ(triangles.size(), 7u);
  EXPECT_EQ(FaceSet(triangles), expected);
}

TEST(TriangulateDelaunay, EqualPointsAreTriangulatedOnceUnderTheirFirstIndex) {
  // The tetrahedron's points shuffled, each given twice; a point with a non-finite coordinate
  // is left out.
  const std::vector<DelaunayPoint> points = {
      kTetrahedron[3],
      kTetrahedron[1],
      kTetrahedron[3],
      {NAN, 0.0, 0.0},
      kTetrahedron[0],
      kTetrahedron[2],
      kTetrahedron[1],
      kTetrahedron[0],
      kTetrahedron[2],
      {0.5, INFINITY, 0.5},
  };
  const std::set<Triple> expected = {{0, 1, 4}, {0, 1, 5}, {0, 4, 5}, {1, 4, 5}};
  const std::vector<DelaunayTriangle> triangles = TriangulateDelaunay(points);
  EXPECT_EQ(triangles.size(), 4u);
  EXPECT_EQ(FaceSet(triangles), expected);
}

TEST(TriangulateDelaunay, ThreeOrFewerDistinctPointsGiveNoTriangles) {
  const std::vector<std::vector<DelaunayPoint>> cases = {
      {},
      {{1.0, 2.0, 3.0}},
      {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}},
      {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, {0.0, 5.0, 1.0}},
      {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, {1.0, 2.0, 3.0}, {0.0, 5.0, 1.0}, {4.0, 5.0, 6.0}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_TRUE(TriangulateDelaunay(cases[i]).empty());
  }
}

TEST(TriangulateDelaunay, PointsInOnePlaneGiveNoTetrahedra) {
  // A facade measured at a constant Y: no tetrahedron has volume.
  std::vector<DelaunayPoint> points = RandomCloud(40, 10.0, 5u);
  for (DelaunayPoint& p : points) {
    p.Y = 5.0;
  }
  EXPECT_TRUE(TriangulateDelaunay(points).empty());
}

TEST(TriangulateDelaunay, RegularGridStaysWithinItsPoints) {
  // Every cube of the grid is cospherical: ties everywhere. The result must still name only
  // input points, three distinct ones per triangle, each set of three once.
  std::vector<DelaunayPoint> points;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 4; ++k) {
        points.push_back({1.0 * i, 1.0 * j, 1.0 * k});
      }
    }
  }
  const std::vector<DelaunayTriangle> triangles = TriangulateDelaunay(points);
  EXPECT_FALSE(triangles.empty());
  const int count = static_cast<int>(points.size());
  for (const DelaunayTriangle& t : triangles) {
    for (const int corner : {t.A, t.B, t.C}) {
      ASSERT_GE(corner, 0);
      ASSERT_LT(corner, count);
    }
    ASSERT_TRUE(t.A != t.B && t.B != t.C && t.A != t.C);
  }
  EXPECT_EQ(FaceSet(triangles).size(), triangles.size());
}

// ---- Plan triangulation ----

// Uniform plan points in a square of side `scale` whose lower-left corner is `offset`.
std::vector<PlanPoint> RandomPlan(int count, double scale, double offset, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto draw = [&rng, scale] { return scale * (static_cast<double>(rng()) / 4294967296.0); };
  std::vector<PlanPoint> points(static_cast<std::size_t>(count));
  for (PlanPoint& p : points) {
    p.x = offset + draw();
    p.y = offset + draw();
  }
  return points;
}

std::set<Triple> QhullPlanFaces(const std::vector<PlanPoint>& points) {
  std::vector<support::QhullPlanPoint> input;
  for (const PlanPoint& p : points) {
    input.push_back({p.x, p.y});
  }
  std::set<Triple> faces;
  for (Triple t : support::QhullPlanTriangles(input)) {
    std::sort(t.begin(), t.end());
    faces.insert(t);
  }
  return faces;
}

bool PlanBefore(const PlanPoint& l, const PlanPoint& r) {
  return l.x != r.x ? l.x < r.x : l.y < r.y;
}

TEST(TriangulatePlanDelaunay, RandomCloudsMatchQhullAtEveryScaleAndOffset) {
  struct Case {
    const char* name;
    int count;
    double scale;   // m
    double offset;  // m
  };
  const Case cases[] = {
      {"Tiny", 8, 1.0, 0.0},
      {"HundredOnAMetre", 100, 1.0, 0.0},
      {"FiveHundredOnFiftyMetres", 500, 50.0, 0.0},
      {"SiteCoordinates", 500, 80.0, 40000.0},
      {"KilometreAtMapGrid", 500, 1000.0, 3.5e6},
      {"Millimetres", 300, 0.01, 12.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PlanPoint> points = RandomPlan(c.count, c.scale, c.offset, 20261215u);
    const std::vector<DelaunayTriangle> triangles = TriangulatePlanDelaunay(points);
    ExpectSameFaces(FaceSet(triangles), QhullPlanFaces(points));
  }
}

TEST(TriangulatePlanDelaunay, TrianglesComeInKeyOrderWithTheLastPointFirstCounterClockwise) {
  const std::vector<PlanPoint> points = RandomPlan(200, 30.0, 0.0, 3u);
  const std::vector<DelaunayTriangle> triangles = TriangulatePlanDelaunay(points);
  ASSERT_FALSE(triangles.empty());
  std::array<int, 3> previous = {-1, -1, -1};
  for (const DelaunayTriangle& t : triangles) {
    const PlanPoint& a = points[t.A];
    const PlanPoint& b = points[t.B];
    const PlanPoint& c = points[t.C];
    // The corner inserted last (the last in point order) comes first, then the cavity edge in
    // the turning sense of the super triangle, counter-clockwise.
    EXPECT_TRUE(PlanBefore(b, a) && PlanBefore(c, a));
    EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0);
    std::array<int, 3> key = {t.A, t.B, t.C};
    std::sort(key.begin(), key.end(), [&points](int l, int r) {
      return PlanBefore(points[l], points[r]);
    });
    const auto keyBefore = [&points](const std::array<int, 3>& l, const std::array<int, 3>& r) {
      return std::lexicographical_compare(
          l.begin(), l.end(), r.begin(), r.end(), [&points](int i, int j) {
            return PlanBefore(points[i], points[j]);
          });
    };
    if (previous[0] >= 0) {
      EXPECT_TRUE(keyBefore(previous, key));
    }
    previous = key;
  }
}

TEST(TriangulatePlanDelaunay, SmallConfigurations) {
  struct Case {
    const char* name;
    std::vector<PlanPoint> points;
    std::set<Triple> expected;
  };
  const Case cases[] = {
      {"SquareWithCentre",
       {{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {5.0, 5.0}},
       {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {0, 3, 4}}},
      {"PointsOnALine", {{0.0, 0.0}, {1.0, 2.0}, {2.0, 4.0}, {3.0, 6.0}, {4.0, 8.0}}, {}},
      {"TwoDistinctPoints", {{0.0, 0.0}, {1.0, 1.0}, {0.0, 0.0}}, {}},
      // An equal point is triangulated once, under its lowest index.
      {"EqualPoints", {{0.0, 0.0}, {4.0, 0.0}, {0.0, 3.0}, {4.0, 0.0}}, {{0, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FaceSet(TriangulatePlanDelaunay(c.points)), c.expected);
  }
}

}  // namespace
}  // namespace tavrix
