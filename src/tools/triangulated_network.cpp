#include "tools/triangulated_network.h"

#include "files/delaunay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tavrix {
namespace {

// The recorded point matching a plan corner: the last in store order within the match
// distance, or -1.
int MatchCorner(const std::vector<PlanPoint>& plan, const PlanPoint& corner) {
  for (int j = static_cast<int>(plan.size()) - 1; j >= 0; --j) {
    const PlanPoint& p = plan[static_cast<std::size_t>(j)];
    if (std::fabs(p.x - corner.x) < kNetworkMatchDistance &&
        std::fabs(p.y - corner.y) < kNetworkMatchDistance) {
      return j;
    }
  }
  return -1;
}

// Appends the edge (a, b) at both ends while both lists have room under the network's limit.
void AppendEdge(int a, int b, RecordedPoint* points) {
  if (a < 0 || b < 0) {
    return;
  }
  RecordedPoint& pa = points[a];
  RecordedPoint& pb = points[b];
  if (pa.linkCount >= kNetworkListLimit || pb.linkCount >= kNetworkListLimit) {
    return;
  }
  // Two corners closer than the match distance can match one point: both appends then go to
  // its own list, which ends with at most kNetworkListLimit + 1 entries, inside the table.
  pa.links[static_cast<std::size_t>(pa.linkCount++)] = b;
  pb.links[static_cast<std::size_t>(pb.linkCount++)] = a;
}

// The visit order of the triangles (see ConnectTriangulatedNetwork): the triangulation's order,
// with the held-back triangles at the end. Each point's triangles add two entries each to its
// list; holding back a set of triangles that share no edge means every edge is appended by an
// early triangle, and the limit cuts only repeats where a point has many triangles.
std::vector<int> VisitOrder(const std::vector<DelaunayTriangle>& triangles) {
  const int count = static_cast<int>(triangles.size());
  struct EdgeUse {
    int a, b;  // corners, a < b
    int triangle;
  };
  std::vector<EdgeUse> uses;
  uses.reserve(static_cast<std::size_t>(count) * 3);
  for (int t = 0; t < count; ++t) {
    const DelaunayTriangle& tri = triangles[static_cast<std::size_t>(t)];
    const int corners[3] = {tri.A, tri.B, tri.C};
    for (int k = 0; k < 3; ++k) {
      const int p = corners[k];
      const int q = corners[(k + 1) % 3];
      uses.push_back({std::min(p, q), std::max(p, q), t});
    }
  }
  std::sort(uses.begin(), uses.end(), [](const EdgeUse& l, const EdgeUse& r) {
    return l.a != r.a ? l.a < r.a : l.b != r.b ? l.b < r.b : l.triangle < r.triangle;
  });
  // Each triangle's neighbours across its edges; -1 across a hull edge.
  std::vector<std::array<int, 3>> across(static_cast<std::size_t>(count), {-1, -1, -1});
  std::vector<int> filled(static_cast<std::size_t>(count), 0);
  std::vector<bool> onHull(static_cast<std::size_t>(count), false);
  for (std::size_t i = 0; i < uses.size();) {
    std::size_t end = i + 1;
    while (end < uses.size() && uses[end].a == uses[i].a && uses[end].b == uses[i].b) ++end;
    if (end - i == 2) {
      const int t = uses[i].triangle;
      const int u = uses[i + 1].triangle;
      across[static_cast<std::size_t>(t)][static_cast<std::size_t>(filled[t]++)] = u;
      across[static_cast<std::size_t>(u)][static_cast<std::size_t>(filled[u]++)] = t;
    } else {
      for (std::size_t k = i; k < end; ++k)
        onHull[static_cast<std::size_t>(uses[k].triangle)] = true;
    }
    i = end;
  }
  std::vector<bool> heldBack(static_cast<std::size_t>(count), false);
  for (int t = 0; t < count; ++t) {
    if (onHull[static_cast<std::size_t>(t)]) continue;
    bool free = true;
    for (const int u : across[static_cast<std::size_t>(t)]) {
      if (u >= 0 && heldBack[static_cast<std::size_t>(u)]) free = false;
    }
    heldBack[static_cast<std::size_t>(t)] = free;
  }
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(count));
  for (const bool late : {false, true}) {
    for (int t = 0; t < count; ++t) {
      if (heldBack[static_cast<std::size_t>(t)] == late) order.push_back(t);
    }
  }
  return order;
}

}  // namespace

bool ConnectTriangulatedNetwork(int count, RecordedPoint* points) {
  if (count < kNetworkMinimumPoints) {
    return false;
  }
  double minX = points[0].X;
  double minY = points[0].Y;
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, points[i].X);
    minY = std::min(minY, points[i].Y);
  }
  std::vector<PlanPoint> plan(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    plan[static_cast<std::size_t>(i)] = {points[i].X - minX, points[i].Y - minY};
    points[i].linkCount = 0;
  }
  const std::vector<DelaunayTriangle> triangles = TriangulatePlanDelaunay(plan);
  for (const int index : VisitOrder(triangles)) {
    const DelaunayTriangle& t = triangles[static_cast<std::size_t>(index)];
    const int a = MatchCorner(plan, plan[static_cast<std::size_t>(t.A)]);
    const int b = MatchCorner(plan, plan[static_cast<std::size_t>(t.B)]);
    const int c = MatchCorner(plan, plan[static_cast<std::size_t>(t.C)]);
    AppendEdge(a, b, points);
    AppendEdge(b, c, points);
    AppendEdge(c, a, points);
  }
  return true;
}

}  // namespace tavrix
