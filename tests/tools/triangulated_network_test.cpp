// 三角網結線 compared with qhull's plan Delaunay triangulation on random clouds.
#include "tools/triangulated_network.h"

#include "store/data.h"
#include "support/qhull_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace tavrix {
namespace {

using Edge = std::pair<int, int>;
using Table = std::array<RecordedPoint, StoreLimits::maxRecordedPoints>;

// Uniform points in a square of side `scale` (m) whose lower-left corner is (X0, Y0), with Z in
// 0..10 m.
void RandomPoints(
    int count, double scale, double X0, double Y0, std::uint32_t seed, RecordedPoint* points) {
  std::mt19937 rng(seed);
  const auto unit = [&rng] { return static_cast<double>(rng()) / 4294967296.0; };
  for (int i = 0; i < count; ++i) {
    points[i] = RecordedPoint();
    points[i].X = X0 + scale * unit();
    points[i].Y = Y0 + scale * unit();
    points[i].Z = 10.0 * unit();
    points[i].linkCount = 1;  // a stale link the network replaces
    points[i].links[0] = (i + 1) % count;
  }
}

std::set<Edge> EdgesOf(int count, const RecordedPoint* points) {
  std::set<Edge> edges;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < points[i].linkCount; ++k) {
      const int j = points[i].links[k];
      if (j != i) edges.insert({std::min(i, j), std::max(i, j)});
    }
  }
  return edges;
}

// The edges of qhull's Delaunay triangulation of the plan positions X - min X, Y - min Y.
std::set<Edge> QhullEdges(int count, const RecordedPoint* points) {
  double minX = points[0].X;
  double minY = points[0].Y;
  for (int i = 0; i < count; ++i) {
    minX = std::min(minX, points[i].X);
    minY = std::min(minY, points[i].Y);
  }
  std::vector<support::QhullPlanPoint> plan;
  for (int i = 0; i < count; ++i) plan.push_back({points[i].X - minX, points[i].Y - minY});
  std::set<Edge> edges;
  for (const std::array<int, 3>& t : support::QhullPlanTriangles(plan)) {
    for (int k = 0; k < 3; ++k) {
      const int p = t[k];
      const int q = t[(k + 1) % 3];
      edges.insert({std::min(p, q), std::max(p, q)});
    }
  }
  return edges;
}

TEST(ConnectTriangulatedNetwork, RandomCloudsGiveQhullsDelaunayEdges) {
  struct Case {
    const char* name;
    int count;
    double scale;  // m
    double X0, Y0;
  };
  const Case cases[] = {
      {"FiveOnAMetre", 5, 1.0, 0.0, 0.0},
      {"HundredOnTenMetres", 100, 10.0, 0.0, 0.0},
      {"TwoHundredOnTwentyMetres", 200, 20.0, -3.0, 7.5},
      {"FiveHundredOnFiftyMetres", 500, 50.0, 0.0, 0.0},
      {"FiveHundredAtSiteCoordinates", 500, 80.0, 40000.0, -12000.0},
      {"FiveHundredOnAKilometre", 500, 1000.0, 40000.0, 40000.0},
  };
  auto points = std::make_unique<Table>();
  CData store(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RandomPoints(c.count, c.scale, c.X0, c.Y0, 20261215u, points->data());
    const std::set<Edge> delaunay = QhullEdges(c.count, points->data());
    ASSERT_TRUE(ConnectTriangulatedNetwork(c.count, points->data()));
    EXPECT_EQ(EdgesOf(c.count, points->data()), delaunay);
    // In the stored form every connection is kept once, at its higher end.
    ASSERT_EQ(store.CloseLinks(false, c.count, points->data()), 1);
    EXPECT_EQ(EdgesOf(c.count, points->data()), delaunay);
  }
}

TEST(ConnectTriangulatedNetwork, AHubStopsAtSeventeenEntriesAndTheRingStaysWhole) {
  // A centre with 24 points around it: the centre's 24 edges do not fit 17 entries.
  constexpr int kRing = 24;
  auto points = std::make_unique<Table>();
  for (int k = 0; k < kRing; ++k) {
    const double angle = 2.0 * 3.141592653589 * k / kRing;
    (*points)[k].X = 100.0 + 10.0 * std::cos(angle);
    (*points)[k].Y = 200.0 + 10.0 * std::sin(angle);
  }
  (*points)[kRing].X = 100.0;
  (*points)[kRing].Y = 200.0;
  ASSERT_TRUE(ConnectTriangulatedNetwork(kRing + 1, points->data()));
  for (int k = 0; k <= kRing; ++k) {
    EXPECT_LE(points->at(k).linkCount, 17);
  }
  const std::set<Edge> edges = EdgesOf(kRing + 1, points->data());
  int spokes = 0;
  for (int k = 0; k < kRing; ++k) {
    const int next = (k + 1) % kRing;
    EXPECT_EQ(edges.count({std::min(k, next), std::max(k, next)}), 1u) << k;
    spokes += static_cast<int>(edges.count({k, kRing}));
  }
  EXPECT_GE(spokes, 8);
  EXPECT_LE(spokes, 17);
}

TEST(ConnectTriangulatedNetwork, FewerThanFivePointsChangeNothing) {
  auto points = std::make_unique<Table>();
  RandomPoints(4, 10.0, 0.0, 0.0, 1u, points->data());
  EXPECT_FALSE(ConnectTriangulatedNetwork(4, points->data()));
  EXPECT_EQ(points->at(0).linkCount, 1);
  EXPECT_EQ(points->at(0).links[0], 1);
}

}  // namespace
}  // namespace tavrix
