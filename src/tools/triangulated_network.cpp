#include "tools/triangulated_network.h"

#include "files/delaunay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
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

// The triangles around one point in turning order (counter-clockwise): each triangle's corners
// after the point, ccw, are its two spokes, and the next triangle starts at the spoke where this
// one ends. A point inside the network has a closed ring; a point on the hull a fan from one
// hull edge to the other.
struct Star {
  std::vector<int> triangles;
  bool closed = false;
};

std::vector<Star> StarsOf(int pointCount, const std::vector<DelaunayTriangle>& triangles) {
  // Per point: (first spoke, second spoke, triangle) of each triangle at it.
  struct Wedge {
    int from, to, triangle;
  };
  std::vector<std::vector<Wedge>> wedges(static_cast<std::size_t>(pointCount));
  for (int t = 0; t < static_cast<int>(triangles.size()); ++t) {
    const DelaunayTriangle& tri = triangles[static_cast<std::size_t>(t)];
    const int c[3] = {tri.A, tri.B, tri.C};
    for (int k = 0; k < 3; ++k) {
      wedges[static_cast<std::size_t>(c[k])].push_back({c[(k + 1) % 3], c[(k + 2) % 3], t});
    }
  }
  std::vector<Star> stars(static_cast<std::size_t>(pointCount));
  for (int p = 0; p < pointCount; ++p) {
    const std::vector<Wedge>& w = wedges[static_cast<std::size_t>(p)];
    if (w.empty()) continue;
    // Start at the wedge whose first spoke ends no other wedge (the hull), else anywhere.
    std::size_t start = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      const bool ends =
          std::any_of(w.begin(), w.end(), [&](const Wedge& o) { return o.to == w[i].from; });
      if (!ends) {
        start = i;
        break;
      }
    }
    Star& star = stars[static_cast<std::size_t>(p)];
    std::vector<bool> used(w.size(), false);
    std::size_t at = start;
    while (!used[at]) {
      used[at] = true;
      star.triangles.push_back(w[at].triangle);
      std::size_t next = w.size();
      for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i].from == w[at].to) next = i;
      }
      if (next == w.size()) break;
      if (next == start) star.closed = true;
      at = next;
    }
  }
  return stars;
}

// The Delaunay edges (a < b) that the 17-entry rule drops when the triangles are visited in
// `order`, every corner standing for its own point.
std::vector<std::array<int, 2>> DroppedEdges(int pointCount,
                                             const std::vector<DelaunayTriangle>& triangles,
                                             const std::vector<int>& order) {
  std::vector<int> entries(static_cast<std::size_t>(pointCount), 0);
  std::vector<std::array<int, 2>> kept;
  std::vector<std::array<int, 2>> all;
  for (const int index : order) {
    const DelaunayTriangle& t = triangles[static_cast<std::size_t>(index)];
    const int c[3] = {t.A, t.B, t.C};
    for (int k = 0; k < 3; ++k) {
      const int a = c[k];
      const int b = c[(k + 1) % 3];
      const std::array<int, 2> edge = {std::min(a, b), std::max(a, b)};
      all.push_back(edge);
      int& ea = entries[static_cast<std::size_t>(a)];
      int& eb = entries[static_cast<std::size_t>(b)];
      if (ea < kNetworkListLimit && eb < kNetworkListLimit) {
        ++ea;
        ++eb;
        kept.push_back(edge);
      }
    }
  }
  std::sort(kept.begin(), kept.end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  std::vector<std::array<int, 2>> dropped;
  for (const std::array<int, 2>& edge : all) {
    if (!std::binary_search(kept.begin(), kept.end(), edge)) dropped.push_back(edge);
  }
  return dropped;
}

// Crowded points next to each other can still leave an edge out: the edges dropped between two
// points of at most 16 neighbours bring a triangle of theirs to the front, a few rounds, keeping
// the order that drops fewest such edges.
std::vector<int> RepairedOrder(int pointCount,
                               const std::vector<DelaunayTriangle>& triangles,
                               const std::vector<Star>& stars,
                               std::vector<int> order) {
  constexpr int kRounds = 8;
  constexpr std::size_t kKeepAllBelow = 17;  // neighbours of a point that keeps all its edges
  const auto neighbours = [&stars](int p) {
    const Star& star = stars[static_cast<std::size_t>(p)];
    return star.triangles.size() + (star.closed ? 0 : 1);
  };
  const auto mending = [&](const std::vector<std::array<int, 2>>& dropped) {
    std::vector<std::array<int, 2>> wanted;
    for (const std::array<int, 2>& edge : dropped) {
      if (neighbours(edge[0]) < kKeepAllBelow && neighbours(edge[1]) < kKeepAllBelow) {
        wanted.push_back(edge);
      }
    }
    return wanted;
  };
  std::vector<int> best = order;
  std::vector<std::array<int, 2>> wanted = mending(DroppedEdges(pointCount, triangles, order));
  std::size_t bestCount = wanted.size();
  for (int round = 0; round < kRounds && !wanted.empty(); ++round) {
    std::vector<int> front;
    std::vector<bool> moved(triangles.size(), false);
    for (const std::array<int, 2>& edge : wanted) {
      // The first triangle of the order on that edge.
      for (const int index : order) {
        const DelaunayTriangle& t = triangles[static_cast<std::size_t>(index)];
        const int c[3] = {t.A, t.B, t.C};
        const bool hasA = c[0] == edge[0] || c[1] == edge[0] || c[2] == edge[0];
        const bool hasB = c[0] == edge[1] || c[1] == edge[1] || c[2] == edge[1];
        if (hasA && hasB) {
          if (!moved[static_cast<std::size_t>(index)]) {
            moved[static_cast<std::size_t>(index)] = true;
            front.push_back(index);
          }
          break;
        }
      }
    }
    for (const int index : order) {
      if (!moved[static_cast<std::size_t>(index)]) front.push_back(index);
    }
    order = front;
    wanted = mending(DroppedEdges(pointCount, triangles, order));
    if (wanted.size() < bestCount) {
      bestCount = wanted.size();
      best = order;
    }
  }
  return best;
}

// The visit order of the triangles (see ConnectTriangulatedNetwork). A point's list grows by
// two entries per visited triangle around it, so its spokes all fit the limit when its first
// triangles are every other one of its ring: n spokes need ceil(n / 2) triangles, at most 8 for
// 16 spokes. Points with more triangles than 8 choose such an alternate set, the most crowded
// first, each preferring the alternation that reuses most of the triangles already chosen; the
// chosen triangles are visited first, in the order they were chosen, then all others in the
// triangulation's order.
std::vector<int> VisitOrder(int pointCount, const std::vector<DelaunayTriangle>& triangles) {
  constexpr int kFreeTriangles = (kNetworkListLimit - 1) / 2;  // 8: never reach the limit
  const int count = static_cast<int>(triangles.size());
  const std::vector<Star> stars = StarsOf(pointCount, triangles);
  std::vector<int> crowded;
  for (int p = 0; p < pointCount; ++p) {
    if (static_cast<int>(stars[static_cast<std::size_t>(p)].triangles.size()) > kFreeTriangles) {
      crowded.push_back(p);
    }
  }
  std::stable_sort(crowded.begin(), crowded.end(), [&stars](int l, int r) {
    return stars[static_cast<std::size_t>(l)].triangles.size() >
           stars[static_cast<std::size_t>(r)].triangles.size();
  });
  std::vector<bool> chosen(static_cast<std::size_t>(count), false);
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(count));
  for (const int p : crowded) {
    const Star& star = stars[static_cast<std::size_t>(p)];
    const int n = static_cast<int>(star.triangles.size());
    // A ring of n triangles (n spokes): ceil(n / 2) alternate ones from any start. A fan of n
    // triangles (n + 1 spokes): every other one from the first, and the last.
    std::vector<int> best;
    int bestReuse = -1;
    // A fan of an even number of triangles has an odd number of spokes: one pair of
    // neighbouring triangles, anywhere along it, covers the extra one.
    const int choices = star.closed ? n : (n % 2 == 0 ? n / 2 : 1);
    for (int start = 0; start < choices; ++start) {
      std::vector<int> pick;
      if (star.closed) {
        for (int j = 0; j < (n + 1) / 2; ++j) pick.push_back(star.triangles[(start + 2 * j) % n]);
      } else {
        const int pair = 2 * start;  // the pair is (pair, pair + 1); none for an odd fan
        for (int j = 0; j < n;) {
          pick.push_back(star.triangles[j]);
          j += (n % 2 == 0 && j == pair) ? 1 : 2;
        }
      }
      int reuse = 0;
      for (const int t : pick) reuse += chosen[static_cast<std::size_t>(t)] ? 1 : 0;
      if (reuse > bestReuse) {
        bestReuse = reuse;
        best = pick;
      }
    }
    for (const int t : best) {
      if (!chosen[static_cast<std::size_t>(t)]) {
        chosen[static_cast<std::size_t>(t)] = true;
        order.push_back(t);
      }
    }
  }
  for (int t = 0; t < count; ++t) {
    if (!chosen[static_cast<std::size_t>(t)]) order.push_back(t);
  }
  return RepairedOrder(pointCount, triangles, stars, order);
}

}  // namespace

bool ConnectTriangulatedNetwork(int count, RecordedPoint* points, std::vector<int>* shadowed) {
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
  for (const int index : VisitOrder(count, triangles)) {
    const DelaunayTriangle& t = triangles[static_cast<std::size_t>(index)];
    const int a = MatchCorner(plan, plan[static_cast<std::size_t>(t.A)]);
    const int b = MatchCorner(plan, plan[static_cast<std::size_t>(t.B)]);
    const int c = MatchCorner(plan, plan[static_cast<std::size_t>(t.C)]);
    AppendEdge(a, b, points);
    AppendEdge(b, c, points);
    AppendEdge(c, a, points);
  }
  if (shadowed != nullptr) {
    shadowed->clear();
    for (int i = 0; i < count; ++i) {
      if (points[i].linkCount == 0 && MatchCorner(plan, plan[static_cast<std::size_t>(i)]) != i) {
        shadowed->push_back(i);
      }
    }
  }
  return true;
}

std::string ShadowedPointsNote(const std::vector<int>& shadowed) {
  if (shadowed.empty()) {
    return std::string();
  }
  std::string numbers;
  for (const int i : shadowed) {
    numbers += (numbers.empty() ? "No." : ", No.") + std::to_string(i + 1);
  }
  return "三角網結線：0.01m以内に後の記録座標点がある " + std::to_string(shadowed.size()) +
         " 点（" + numbers + "）は結線していません";
}

}  // namespace tavrix
