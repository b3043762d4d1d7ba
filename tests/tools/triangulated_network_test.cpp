// 三角網結線 compared with qhull's plan Delaunay triangulation on random clouds.
#include "tools/triangulated_network.h"

#include "files/delaunay.h"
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
#include <string>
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
  // Dividing a 32-bit draw by 2^32 gives a value in [0, 1). The output of mt19937 is fixed by the
  // standard, so a seed gives the same cloud with any library, which the standard distributions do
  // not promise.
  const auto unit = [&rng] { return static_cast<double>(rng()) / 4294967296.0; };
  for (int i = 0; i < count; ++i) {
    points[i] = RecordedPoint();
    points[i].X = X0 + scale * unit();
    points[i].Y = Y0 + scale * unit();
    points[i].Z = 10.0 * unit();
    points[i].linkCount = 1;  // a stale link the network replaces
    // The stale links form a ring, with the last point linking back to point 0. The test with four
    // points relies on finding them untouched.
    points[i].links[0] = (i + 1) % count;
  }
}

// Reduces the link entries to undirected edges, smaller index first. Point 3 listing 7 and point 7
// listing 3 both give {3, 7}, so it makes no difference which end stores a connection or how often
// it is repeated. Links from a point to itself are dropped.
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
  // Starts from point 0, so at least one point is required.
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
      // The modulo closes the triangle: k = 2 pairs the third corner with the first. A side shared
      // by two triangles is inserted twice and kept once by the set.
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
  // One table on the heap serves all cases. RandomPoints resets the first count rows each time, so
  // links from the previous case do not carry over.
  auto points = std::make_unique<Table>();
  CData store(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RandomPoints(c.count, c.scale, c.X0, c.Y0, 20261215u, points->data());
    // Depends on the positions alone, so the stale links do not influence the reference.
    const std::set<Edge> delaunay = QhullEdges(c.count, points->data());
    ASSERT_TRUE(ConnectTriangulatedNetwork(c.count, points->data()));
    EXPECT_EQ(EdgesOf(c.count, points->data()), delaunay);
    // In the stored form every connection is kept once, at its higher end.
    ASSERT_EQ(store.CloseLinks(false, c.count, points->data()), 1);
    // The edge set has to survive the change of form. EdgesOf can compare the two because it
    // ignores which end holds a link.
    EXPECT_EQ(EdgesOf(c.count, points->data()), delaunay);
  }
}

TEST(ConnectTriangulatedNetwork, AHubStopsAtSeventeenEntriesAndTheRingStaysWhole) {
  // A centre with 24 points around it: the centre's 24 edges do not fit 17 entries.
  constexpr int kRing = 24;
  auto points = std::make_unique<Table>();
  for (int k = 0; k < kRing; ++k) {
    // 24 steps of 15 degrees on a circle of radius 10 around the centre, which is stored last, at
    // index 24.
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
    // Neighbouring ring points lie side by side on the hull, so their edges are expected even when
    // spokes are dropped. For k = 23 the next point is 0, giving the edge {0, 23}.
    EXPECT_EQ(edges.count({std::min(k, next), std::max(k, next)}), 1u) << k;
    // No min and max needed: k is below kRing, so the pair is already in the order EdgesOf uses.
    spokes += static_cast<int>(edges.count({k, kRing}));
  }
  EXPECT_GE(spokes, 8);
  EXPECT_LE(spokes, 17);
}

// Distinct neighbours of point i.
std::set<int> NeighboursOf(int count, const RecordedPoint* points, int i) {
  // Collects links stored at either end, so a neighbour counts even when point i itself does not
  // list it. The edge set is rebuilt on each call, which is acceptable for small tables.
  std::set<int> n;
  for (const Edge& e : EdgesOf(count, points)) {
    if (e.first == i) n.insert(e.second);
    if (e.second == i) n.insert(e.first);
  }
  return n;
}

TEST(ConnectTriangulatedNetwork, HubsOfUpToSixteenSpokesKeepEverySpoke) {
  // A centre inside a ring: every triangle around it has a hull edge, so none can wait; the
  // alternate triangles around the centre come first.
  auto points = std::make_unique<Table>();
  for (int spokes = 11; spokes <= 17; ++spokes) {
    SCOPED_TRACE(spokes);
    // The table is reused with a growing ring, so each row is reset before its position is set.
    // The old centre, for example, becomes a ring point in the next round.
    for (int k = 0; k < spokes; ++k) {
      const double angle = 2.0 * 3.141592653589 * k / spokes;
      (*points)[k] = RecordedPoint();
      (*points)[k].X = 40000.0 + 5.0 * std::cos(angle);
      (*points)[k].Y = 60000.0 + 5.0 * std::sin(angle);
    }
    (*points)[spokes] = RecordedPoint();
    (*points)[spokes].X = 40000.0;
    (*points)[spokes].Y = 60000.0;
    ASSERT_TRUE(ConnectTriangulatedNetwork(spokes + 1, points->data()));
    // The centre is stored after the ring, so its index equals the number of spokes.
    const std::size_t kept = NeighboursOf(spokes + 1, points->data(), spokes).size();
    if (spokes <= 16) {
      EXPECT_EQ(kept, static_cast<std::size_t>(spokes));
    } else {
      EXPECT_GE(kept, 16u);  // 17 entries, repeats included
    }
    for (int k = 0; k < spokes; ++k) {
      // The ring must stay closed whatever happens at the centre, including the edge from the last
      // ring point back to 0.
      EXPECT_EQ(NeighboursOf(spokes + 1, points->data(), k).count((k + 1) % spokes), 1u) << k;
    }
  }
}

TEST(ConnectTriangulatedNetwork, StripAndTurnedGridKeepEveryDelaunayEdge) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 2>> plan;
  };
  std::vector<Case> cases(2);
  cases[0].name = "Strip200By0.5";
  std::mt19937 rng(3u);
  const auto unit = [&rng] { return static_cast<double>(rng()) / 4294967296.0; };
  // Braced lists are evaluated left to right, so x takes the first draw and y the second, which
  // keeps the strip reproducible.
  for (int k = 0; k < 200; ++k) cases[0].plan.push_back({200.0 * unit(), 0.5 * unit()});
  cases[1].name = "Grid22TurnedAtMapGrid";
  for (int i = 0; i < 22; ++i) {
    for (int j = 0; j < 22; ++j) {
      // Turns the grid node (i, j) by 0.3 rad and shifts it by 4,000 km on both axes. The corners
      // of a grid cell lie on one circle, so either diagonal is a valid Delaunay edge and rounding
      // decides between them. The expected edges therefore come from TriangulatePlanDelaunay on
      // the shifted positions, not from qhull.
      cases[1].plan.push_back({4.0e6 + std::cos(0.3) * i - std::sin(0.3) * j,
                               4.0e6 + std::sin(0.3) * i + std::cos(0.3) * j});
    }
  }
  auto points = std::make_unique<Table>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = static_cast<int>(c.plan.size());
    std::vector<PlanPoint> plan;
    double minX = c.plan[0][0], minY = c.plan[0][1];
    for (const auto& p : c.plan) {
      minX = std::min(minX, p[0]);
      minY = std::min(minY, p[1]);
    }
    for (int i = 0; i < count; ++i) {
      (*points)[i] = RecordedPoint();
      (*points)[i].X = c.plan[i][0];
      (*points)[i].Y = c.plan[i][1];
      plan.push_back({c.plan[i][0] - minX, c.plan[i][1] - minY});
    }
    // The Delaunay edges of the plan positions the network triangulates.
    std::set<Edge> delaunay;
    std::vector<int> degree(static_cast<std::size_t>(count), 0);
    for (const DelaunayTriangle& t : TriangulatePlanDelaunay(plan)) {
      const int k[3] = {t.A, t.B, t.C};
      for (int j = 0; j < 3; ++j) {
        delaunay.insert({std::min(k[j], k[(j + 1) % 3]), std::max(k[j], k[(j + 1) % 3])});
      }
    }
    for (const Edge& e : delaunay) {
      // Degrees are counted from the set of distinct edges, so a side shared by two triangles adds
      // one to each end, not two.
      ++degree[static_cast<std::size_t>(e.first)];
      ++degree[static_cast<std::size_t>(e.second)];
    }
    // Precondition of the exact comparison below: with more than 16 neighbours a point may run out
    // of link entries and lose an edge.
    ASSERT_LE(*std::max_element(degree.begin(), degree.end()), 16);
    ASSERT_TRUE(ConnectTriangulatedNetwork(count, points->data()));
    EXPECT_EQ(EdgesOf(count, points->data()), delaunay);
  }
}

TEST(ConnectTriangulatedNetwork, CrowdedLayoutsKeepTheEdgesOfPointsWithUpToSixteenNeighbours) {
  // Clusters of hubs (9 to 16 spokes) among loose points, and thin strips where crowded hull
  // points sit side by side. Points within the match distance of another are left out of the
  // comparison: their corners belong to the later point.
  std::mt19937 rng(3u);
  const auto unit = [&rng] { return static_cast<double>(rng()) / 4294967296.0; };
  auto points = std::make_unique<Table>();
  // The generator runs on across layouts, so each layout depends on the draws of those before it.
  // Adding or removing a draw changes all later layouts. Every third layout is a strip, the rest
  // are clusters.
  for (int layout = 0; layout < 24; ++layout) {
    SCOPED_TRACE(layout);
    std::vector<std::array<double, 2>> at;
    if (layout % 3 == 0) {
      for (int k = 0; k < 300; ++k) at.push_back({200.0 * unit(), 0.5 * unit()});
    } else {
      const int hubs = 1 + static_cast<int>(rng() % 6);
      for (int h = 0; h < hubs; ++h) {
        const double cx = 60.0 * unit(), cy = 60.0 * unit(), r = 2.0 + 3.0 * unit(), turn = unit();
        // 9 plus 0 to 7 gives 9 to 16 spokes. Loose points or other clusters can still push a
        // hub's degree above 16, which is why degrees are counted afterwards.
        const int spokes = 9 + static_cast<int>(rng() % 8);
        for (int j = 0; j < spokes; ++j) {
          const double angle = turn + 6.283185307179586 * j / spokes;
          at.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
        }
        at.push_back({cx, cy});
      }
      // The draw happens once, in the loop's initialiser, and gives 0 to 39 loose points.
      for (int j = static_cast<int>(rng() % 40); j > 0; --j)
        at.push_back({60.0 * unit(), 60.0 * unit()});
    }
    const int count = static_cast<int>(at.size());
    double minX = at[0][0], minY = at[0][1];
    for (const auto& p : at) {
      minX = std::min(minX, p[0]);
      minY = std::min(minY, p[1]);
    }
    std::vector<PlanPoint> plan;
    for (int i = 0; i < count; ++i) {
      (*points)[i] = RecordedPoint();
      (*points)[i].X = at[i][0];
      (*points)[i].Y = at[i][1];
      plan.push_back({at[i][0] - minX, at[i][1] - minY});
    }
    std::vector<bool> close(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
      for (int j = 0; j < i; ++j) {
        // Closeness is tested per axis, so it covers a square rather than a circle: offsets of
        // 0.009 on both axes count as close although the distance is about 0.013. Both points of
        // the pair are excluded.
        if (std::fabs(plan[i].x - plan[j].x) < 0.01 && std::fabs(plan[i].y - plan[j].y) < 0.01) {
          close[static_cast<std::size_t>(i)] = close[static_cast<std::size_t>(j)] = true;
        }
      }
    }
    std::set<Edge> delaunay;
    std::vector<int> degree(static_cast<std::size_t>(count), 0);
    for (const DelaunayTriangle& t : TriangulatePlanDelaunay(plan)) {
      const int k[3] = {t.A, t.B, t.C};
      for (int j = 0; j < 3; ++j) {
        delaunay.insert({std::min(k[j], k[(j + 1) % 3]), std::max(k[j], k[(j + 1) % 3])});
      }
    }
    for (const Edge& e : delaunay) {
      ++degree[static_cast<std::size_t>(e.first)];
      ++degree[static_cast<std::size_t>(e.second)];
    }
    ASSERT_TRUE(ConnectTriangulatedNetwork(count, points->data()));
    const std::set<Edge> kept = EdgesOf(count, points->data());
    for (const Edge& e : delaunay) {
      const std::size_t a = static_cast<std::size_t>(e.first);
      const std::size_t b = static_cast<std::size_t>(e.second);
      // Both ends must qualify, since a crowded point can cost its neighbour an edge too. The
      // check runs one way: it finds missing edges but does not object to extra ones.
      if (degree[a] <= 16 && degree[b] <= 16 && !close[a] && !close[b]) {
        EXPECT_EQ(kept.count(e), 1u) << e.first << "-" << e.second;
      }
    }
  }
}

TEST(ConnectTriangulatedNetwork, TurnedGridCornerIsConnectedAndPointsWithinTheMatchAreNamed) {
  // Six points of a 1 m grid turned by 0.3 rad: every one is a corner of the network.
  const double plan[6][2] = {{0.8865606199840184, 1.6151527715898724},
                             {0.591040413322679, 2.570489260715479},
                             {0.0, 4.481162238966691},
                             {2.432937522432304, 0.0},
                             {3.0927538048965704, 1.2508566957869454},
                             {1.910672978251212, 5.07220265228937}};
  auto points = std::make_unique<Table>();
  for (int i = 0; i < 6; ++i) {
    (*points)[i].X = plan[i][0];
    (*points)[i].Y = plan[i][1];
  }
  // Starts with a leftover entry to show that the call clears the list even when it has nothing to
  // name.
  std::vector<int> shadowed = {7};
  ASSERT_TRUE(ConnectTriangulatedNetwork(6, points->data(), &shadowed));
  EXPECT_TRUE(shadowed.empty());
  for (int i = 0; i < 6; ++i) EXPECT_GE(NeighboursOf(6, points->data(), i).size(), 2u) << i;
  // 6 points, 5 on the hull: 3n - 3 - h = 10 edges (a planar graph).
  EXPECT_EQ(EdgesOf(6, points->data()).size(), 10u);

  // The same target recorded twice, 3 mm apart, and a point on an earlier one's position: the
  // earlier ones stay unconnected and are named.
  (*points)[6].X = plan[0][0] + 0.003;
  (*points)[6].Y = plan[0][1];
  (*points)[7].X = plan[4][0];
  (*points)[7].Y = plan[4][1];
  // Point 6 lies 3 mm from point 0 and point 7 exactly on point 4. Points 0 and 4 were connected
  // by the first call, so their link counts of 0 also show that old links are cleared.
  ASSERT_TRUE(ConnectTriangulatedNetwork(8, points->data(), &shadowed));
  EXPECT_EQ(shadowed, (std::vector<int>{0, 4}));
  EXPECT_EQ(points->at(0).linkCount, 0);
  EXPECT_EQ(points->at(4).linkCount, 0);
  // The note numbers points from 1, so indices 0 and 4 read No.1 and No.5.
  EXPECT_EQ(ShadowedPointsNote(shadowed),
            "三角網結線：0.01m以内に後の記録座標点がある 2 点（No.1, No.5）は結線していません");
  EXPECT_EQ(ShadowedPointsNote({}), "");
}

TEST(ConnectTriangulatedNetwork, FewerThanFivePointsChangeNothing) {
  auto points = std::make_unique<Table>();
  RandomPoints(4, 10.0, 0.0, 0.0, 1u, points->data());
  EXPECT_FALSE(ConnectTriangulatedNetwork(4, points->data()));
  // Still the ring link from RandomPoints: one entry, pointing from 0 to 1. A refused call must
  // leave existing connections as they were.
  EXPECT_EQ(points->at(0).linkCount, 1);
  EXPECT_EQ(points->at(0).links[0], 1);
}

}  // namespace
}  // namespace tavrix
