#include "files/delaunay.h"

#include "support/exact_delaunay_check.h"
#include "support/qhull_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <libqhull_r/qhull_ra.h>
#include <map>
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

// ---- Layouts of real surveys, checked in exact arithmetic ----

std::vector<std::array<int, 3>> Triples(const std::vector<DelaunayTriangle>& triangles) {
  std::vector<std::array<int, 3>> triples;
  for (const DelaunayTriangle& t : triangles) triples.push_back({t.A, t.B, t.C});
  return triples;
}

std::vector<support::ExactPoint> ExactPlan(const std::vector<PlanPoint>& points) {
  std::vector<support::ExactPoint> exact;
  for (const PlanPoint& p : points) exact.push_back({p.x, p.y, 0.0});
  return exact;
}

// A grid of nx x ny points of the given spacing turned by `angle` (rad) about its first point,
// shifted by `offset` in X and Y, optionally rounded to millimetres as surveyed coordinates are.
std::vector<PlanPoint> RotatedGrid(
    int nx, int ny, double spacing, double angle, double offset, bool millimetres) {
  std::vector<PlanPoint> points;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      double x = offset + spacing * (c * i - s * j);
      double y = offset + spacing * (s * i + c * j);
      if (millimetres) {
        x = std::round(x * 1000.0) / 1000.0;
        y = std::round(y * 1000.0) / 1000.0;
      }
      points.push_back({x, y});
    }
  }
  return points;
}

std::vector<PlanPoint> Circle(int count, double radius, double offset) {
  std::vector<PlanPoint> points;
  for (int k = 0; k < count; ++k) {
    const double angle = 2.0 * 3.141592653589 * k / count;
    points.push_back({offset + radius * std::cos(angle), offset + radius * std::sin(angle)});
  }
  return points;
}

// A centre point inside a ring of `spokes` points.
std::vector<PlanPoint> Hub(int spokes, double offset) {
  std::vector<PlanPoint> points = Circle(spokes, 5.0, offset);
  points.push_back({offset, offset});
  return points;
}

std::vector<PlanPoint> Strip(int count, double length, double width, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto unit = [&rng] { return static_cast<double>(rng()) / 4294967296.0; };
  std::vector<PlanPoint> points;
  for (int k = 0; k < count; ++k) points.push_back({length * unit(), width * unit()});
  return points;
}

TEST(TriangulatePlanDelaunay, SurveyLayoutsGiveExactDelaunayTilings) {
  struct Case {
    std::string name;
    std::vector<PlanPoint> points;
  };
  std::vector<Case> cases = {
      {"SixPointsOfATurnedGrid",
       {{0.8865606199840184, 1.6151527715898724},
        {0.591040413322679, 2.570489260715479},
        {0.0, 4.481162238966691},
        {2.432937522432304, 0.0},
        {3.0927538048965704, 1.2508566957869454},
        {1.910672978251212, 5.07220265228937}}},
      {"CircleOf500", Circle(500, 10.0, 0.0)},
      {"CircleOf500AtMapGrid", Circle(500, 10.0, 4.0e6)},
      {"Strip", Strip(300, 200.0, 0.5, 7u)},
      {"Duplicates", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 0}, {0.5, 0.5}, {0, 0}, {0.5, 0.5}}},
      {"Random", RandomPlan(400, 30.0, 0.0, 11u)},
  };
  for (int spokes = 11; spokes <= 17; ++spokes) {
    cases.push_back({"HubOf" + std::to_string(spokes), Hub(spokes, 0.0)});
  }
  // Grids of 5 x 5 to 22 x 22 points, 0.5 to 10 m apart, axis-aligned and turned, at offsets
  // 0 and 4,000,000 m, in full precision and rounded to millimetres.
  struct Grid {
    int n;
    double spacing;
    double angle;
  };
  const Grid grids[] = {
      {5, 0.5, 0.3}, {13, 10.0, 0.7853981633974483}, {22, 1.0, 0.3}, {9, 2.5, 0.0}};
  for (const Grid& g : grids) {
    for (const double offset : {0.0, 4.0e6}) {
      for (const bool mm : {false, true}) {
        cases.push_back(
            {"Grid" + std::to_string(g.n) + "Offset" + std::to_string(offset) + (mm ? "Mm" : ""),
             RotatedGrid(g.n, g.n, g.spacing, g.angle, offset, mm)});
      }
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DelaunayTriangle> triangles = TriangulatePlanDelaunay(c.points);
    EXPECT_EQ(support::CheckPlanDelaunay(ExactPlan(c.points), Triples(triangles)), "");
  }
}

TEST(TriangulatePlanDelaunay, TriangleCountsAreThoseOfATriangulation) {
  // n points, no three on a line, h of them on the hull: 2n - 2 - h triangles.
  EXPECT_EQ(TriangulatePlanDelaunay(Circle(500, 10.0, 0.0)).size(), 498u);
  // A 15 x 15 grid turned by 0.3 rad: a planar graph, and Euler's count with the boundary edges
  // (the grid's sides are only nearly straight once turned).
  const std::vector<DelaunayTriangle> grid =
      TriangulatePlanDelaunay(RotatedGrid(15, 15, 1.0, 0.3, 0.0, false));
  std::map<std::pair<int, int>, int> edges;
  for (const DelaunayTriangle& t : grid) {
    const int c[3] = {t.A, t.B, t.C};
    for (int j = 0; j < 3; ++j) {
      ++edges[{std::min(c[j], c[(j + 1) % 3]), std::max(c[j], c[(j + 1) % 3])}];
    }
  }
  int boundary = 0;
  for (const auto& edge : edges) boundary += edge.second == 1 ? 1 : 0;
  EXPECT_LE(edges.size(), 3u * 225u - 6u);
  EXPECT_EQ(static_cast<int>(grid.size()), 2 * 225 - 2 - boundary);
}

TEST(TriangulatePlanDelaunay, ReducedCloudsAtMapGridMatchQhull) {
  // General position at a 4,000,000 m offset; qhull on the coordinates reduced by their minimum.
  std::vector<PlanPoint> points = RandomPlan(500, 120.0, 4.0e6, 99u);
  std::vector<PlanPoint> reduced = points;
  double minX = points[0].x, minY = points[0].y;
  for (const PlanPoint& p : points) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
  }
  for (PlanPoint& p : reduced) {
    p.x -= minX;
    p.y -= minY;
  }
  ExpectSameFaces(FaceSet(TriangulatePlanDelaunay(reduced)), QhullPlanFaces(reduced));
  EXPECT_EQ(support::CheckPlanDelaunay(ExactPlan(points), Triples(TriangulatePlanDelaunay(points))),
            "");
}

TEST(ExactDelaunayCheck, FindsANonDelaunayDiagonalAndAGap) {
  const std::vector<support::ExactPoint> square = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3.5, 0}};
  // Diagonal 0-2 is the Delaunay one (point 3 outside the circle of 0, 1, 2)...
  EXPECT_EQ(support::CheckPlanDelaunay(square, {{0, 1, 2}, {0, 2, 3}}), "");
  // ... 1-3 is not (point 2 inside the circle of 0, 1, 3), and one triangle leaves a gap.
  EXPECT_NE(support::CheckPlanDelaunay(square, {{0, 1, 3}, {1, 2, 3}}), "");
  EXPECT_NE(support::CheckPlanDelaunay(square, {{0, 1, 2}}), "");
  // In space: the point below the triangle 0-1-2 lies inside the sphere of the tetrahedron
  // above it, so the two tetrahedra on that face are no Delaunay pair; the three around the
  // edge 3-4 are.
  const std::vector<support::ExactPoint> bipyramid = {
      {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 1.0}, {0.3, 0.3, -0.1}};
  EXPECT_NE(support::CheckSpaceDelaunay(bipyramid, {{0, 1, 2, 3}, {0, 1, 2, 4}}), "");
  EXPECT_EQ(support::CheckSpaceDelaunay(bipyramid, {{3, 4, 0, 1}, {3, 4, 1, 2}, {3, 4, 2, 0}}), "");
  EXPECT_NE(support::CheckSpaceDelaunay(bipyramid, {{3, 4, 0, 1}, {3, 4, 1, 2}}), "");
}

std::vector<support::ExactPoint> ExactSpace(const std::vector<DelaunayPoint>& points) {
  std::vector<support::ExactPoint> exact;
  for (const DelaunayPoint& p : points) exact.push_back({p.X, p.Y, p.Z});
  return exact;
}

std::vector<DelaunayPoint> Sphere(int count, double radius, double offset) {
  std::vector<DelaunayPoint> points;
  const double golden = 3.141592653589 * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < count; ++i) {
    const double z = 1.0 - (2.0 * i + 1.0) / count;
    const double r = std::sqrt(1.0 - z * z);
    points.push_back({offset + radius * r * std::cos(golden * i),
                      offset + radius * r * std::sin(golden * i),
                      radius * z});
  }
  return points;
}

// Every distinct face of the tetrahedra: what TriangulateDelaunay must give.
std::set<Triple> TetrahedronFaces(const std::vector<DelaunayTetrahedron>& tetrahedra) {
  std::set<Triple> faces;
  for (const DelaunayTetrahedron& t : tetrahedra) {
    const int c[4] = {t.A, t.B, t.C, t.D};
    for (int k = 0; k < 4; ++k) {
      Triple f;
      int m = 0;
      for (int j = 0; j < 4; ++j) {
        if (j != k) f[m++] = c[j];
      }
      std::sort(f.begin(), f.end());
      faces.insert(f);
    }
  }
  return faces;
}

TEST(TriangulateDelaunay, SurveyLayoutsGiveExactDelaunayTetrahedra) {
  struct Case {
    std::string name;
    std::vector<DelaunayPoint> points;
  };
  std::vector<Case> cases = {
      {"SphereOf500", Sphere(500, 10.0, 0.0)},
      {"SphereOf200AtSite", Sphere(200, 10.0, 40000.0)},
      {"CubeCorners",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}},
      {"RandomCloud", RandomCloud(150, 20.0, 5u)},
  };
  // A 22 x 22 turned grid with smooth heights, rounded to millimetres at a map grid offset.
  for (const bool mm : {true}) {
    std::vector<DelaunayPoint> terrain;
    for (const PlanPoint& p : RotatedGrid(22, 22, 1.0, 0.3, mm ? 4.0e6 : 0.0, mm)) {
      const double x = mm ? p.x - 4.0e6 : p.x;
      const double y = mm ? p.y - 4.0e6 : p.y;
      double z = 2.0 * std::sin(x / 7.0) + std::cos(y / 5.0);
      if (mm) z = std::round(z * 1000.0) / 1000.0;
      terrain.push_back({p.x, p.y, z});
    }
    cases.push_back({mm ? "TerrainInMillimetresAtMapGrid" : "Terrain", terrain});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DelaunayTetrahedron> tetrahedra = TetrahedralizeDelaunay(c.points);
    std::vector<std::array<int, 4>> quads;
    for (const DelaunayTetrahedron& t : tetrahedra) quads.push_back({t.A, t.B, t.C, t.D});
    EXPECT_EQ(support::CheckSpaceDelaunay(ExactSpace(c.points), quads), "");
    EXPECT_EQ(FaceSet(TriangulateDelaunay(c.points)), TetrahedronFaces(tetrahedra));
    if (c.name == "SphereOf500") {
      // Every point on the hull: about 2n tetrahedra, not millions of faces.
      EXPECT_GT(tetrahedra.size(), 700u);
      EXPECT_LT(tetrahedra.size(), 2000u);
    }
  }
}

}  // namespace
}  // namespace tavrix
