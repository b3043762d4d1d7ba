#pragma once

// Checks a plan triangulation or a tetrahedralisation in exact integer arithmetic (GMP mpz, on the
// coordinates scaled by a common power of two),
// independently of the triangulator: every simplex is proper, the simplices tile the convex hull
// of the points (each face shared by at most two simplices, on opposite sides; the faces met once
// bound a convex region whose area or volume equals the simplices' total), every distinct point
// is a corner, and every shared face is locally Delaunay (the opposite corner is not strictly
// inside the circumcircle or circumsphere of the other simplex), which makes the whole
// triangulation Delaunay: no point strictly inside any simplex's circle or sphere.

#include <algorithm>
#include <array>
#include <cmath>
#include <gmpxx.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavrix {
namespace support {

struct ExactPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// A point scaled by 2^k to integers, k the same for every point of a check: the predicates are
// homogeneous polynomials, so their signs (and equalities of sums) are those of the input.
struct IntegerPoint {
  mpz_class x, y, z;
};

inline std::vector<IntegerPoint> ToIntegers(const std::vector<ExactPoint>& points) {
  int k = 0;
  for (const ExactPoint& p : points) {
    for (const double v : {p.x, p.y, p.z}) {
      if (v == 0.0) continue;
      int exponent = 0;
      std::frexp(v, &exponent);
      k = std::max(k, 53 - exponent);  // the lowest bit of v is 2^(exponent - 53) or higher
    }
  }
  std::vector<IntegerPoint> integers;
  for (const ExactPoint& p : points) {
    IntegerPoint q;
    for (int axis = 0; axis < 3; ++axis) {
      const double v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
      mpz_class& out = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
      int exponent = 0;
      const double fraction = std::frexp(v, &exponent);
      out = mpz_class(static_cast<long>(std::ldexp(fraction, 53)));  // v = out * 2^(exponent-53)
      const int shift = exponent - 53 + k;
      if (shift >= 0) {
        mpz_mul_2exp(out.get_mpz_t(), out.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
      } else {
        mpz_tdiv_q_2exp(out.get_mpz_t(), out.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
      }
    }
    integers.push_back(q);
  }
  return integers;
}

inline int ExactOrient2(const IntegerPoint& a, const IntegerPoint& b, const IntegerPoint& c) {
  const mpz_class l = (b.x - a.x) * (c.y - a.y);
  const mpz_class r = (b.y - a.y) * (c.x - a.x);
  return cmp(l, r) > 0 ? 1 : cmp(l, r) < 0 ? -1 : 0;
}

// Twice the signed area of a, b, c.
inline mpz_class ExactArea2(const IntegerPoint& a, const IntegerPoint& b, const IntegerPoint& c) {
  return mpz_class((b.x - a.x) * (c.y - a.y)) - mpz_class((b.y - a.y) * (c.x - a.x));
}

inline mpz_class Det3(const mpz_class (&m)[3][3]) {
  return mpz_class(m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])) -
         mpz_class(m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])) +
         mpz_class(m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]));
}

// Six times the signed volume of a, b, c, d: det[b - a; c - a; d - a].
inline mpz_class ExactVolume6(const IntegerPoint& a,
                              const IntegerPoint& b,
                              const IntegerPoint& c,
                              const IntegerPoint& d) {
  const mpz_class m[3][3] = {{b.x - a.x, b.y - a.y, b.z - a.z},
                             {c.x - a.x, c.y - a.y, c.z - a.z},
                             {d.x - a.x, d.y - a.y, d.z - a.z}};
  return Det3(m);
}

// Whether d is strictly inside the circle through a, b, c (counter-clockwise): the lifted
// determinant of the rows (P - d, |P - d|^2) is positive.
inline bool ExactInCircle(const IntegerPoint& a,
                          const IntegerPoint& b,
                          const IntegerPoint& c,
                          const IntegerPoint& d) {
  const IntegerPoint* p[3] = {&a, &b, &c};
  mpz_class m[3][3];
  for (int i = 0; i < 3; ++i) {
    m[i][0] = p[i]->x - d.x;
    m[i][1] = p[i]->y - d.y;
    m[i][2] = m[i][0] * m[i][0] + m[i][1] * m[i][1];
  }
  return sgn(Det3(m)) > 0;
}

// Whether e is strictly inside the sphere through a, b, c, d: the lifted determinant of the rows
// (P - e, |P - e|^2) has the sign of the orientation determinant of the rows (P - e, 1).
inline bool ExactInSphere(const IntegerPoint& a,
                          const IntegerPoint& b,
                          const IntegerPoint& c,
                          const IntegerPoint& d,
                          const IntegerPoint& e) {
  const IntegerPoint* p[4] = {&a, &b, &c, &d};
  mpz_class lifted[4][4];
  mpz_class ones[4][4];
  for (int i = 0; i < 4; ++i) {
    lifted[i][0] = p[i]->x - e.x;
    lifted[i][1] = p[i]->y - e.y;
    lifted[i][2] = p[i]->z - e.z;
    lifted[i][3] =
        lifted[i][0] * lifted[i][0] + lifted[i][1] * lifted[i][1] + lifted[i][2] * lifted[i][2];
    for (int j = 0; j < 3; ++j) ones[i][j] = lifted[i][j];
    ones[i][3] = 1;
  }
  const auto det4 = [](const mpz_class(&m)[4][4]) {
    mpz_class sum = 0;
    for (int j = 0; j < 4; ++j) {
      mpz_class minor[3][3];
      for (int r = 1; r < 4; ++r) {
        int column = 0;
        for (int k = 0; k < 4; ++k) {
          if (k != j) minor[r - 1][column++] = m[r][k];
        }
      }
      const mpz_class term = m[0][j] * Det3(minor);
      if (j % 2 == 0) {
        sum += term;
      } else {
        sum -= term;
      }
    }
    return sum;
  };
  return sgn(det4(lifted)) * sgn(det4(ones)) > 0;
}

// The sign of (b - a) . ((c - a) x (d - a)) (z = 0 everywhere: of (b - a) x (d - a) with c
// unused), from doubles when they leave no doubt (a margin far beyond the rounding), else exact.
inline int QuickVolumeSign(const ExactPoint& a,
                           const ExactPoint& b,
                           const ExactPoint& c,
                           const ExactPoint& d,
                           const IntegerPoint* const exact[4]) {
  const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  const double w[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
  const double terms[6] = {u[0] * v[1] * w[2],
                           -u[0] * v[2] * w[1],
                           -u[1] * v[0] * w[2],
                           u[1] * v[2] * w[0],
                           u[2] * v[0] * w[1],
                           -u[2] * v[1] * w[0]};
  double value = 0.0;
  double magnitude = 0.0;
  for (const double t : terms) {
    value += t;
    magnitude += std::fabs(t);
  }
  if (std::isfinite(magnitude) && std::fabs(value) > 1e-10 * magnitude) return value > 0 ? 1 : -1;
  return sgn(ExactVolume6(*exact[0], *exact[1], *exact[2], *exact[3]));
}

inline int QuickOrient2(const ExactPoint& a,
                        const ExactPoint& b,
                        const ExactPoint& c,
                        const IntegerPoint* const exact[3]) {
  const double l = (b.x - a.x) * (c.y - a.y);
  const double r = (b.y - a.y) * (c.x - a.x);
  const double magnitude = std::fabs(l) + std::fabs(r);
  if (std::isfinite(magnitude) && std::fabs(l - r) > 1e-10 * magnitude) return l > r ? 1 : -1;
  return ExactOrient2(*exact[0], *exact[1], *exact[2]);
}

inline std::string Triple(int a, int b, int c) {
  return "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")";
}

// The indices of the distinct points, the lowest index of equal ones.
inline std::vector<int> DistinctPoints(const std::vector<ExactPoint>& points) {
  std::map<std::array<double, 3>, int> first;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    first.insert({{points[i].x, points[i].y, points[i].z}, i});
  }
  std::vector<int> distinct;
  for (const auto& entry : first) distinct.push_back(entry.second);
  return distinct;
}

// Checks a plan triangulation (z ignored); returns "" when it is a Delaunay triangulation of the
// points' convex hull, else what is wrong.
inline std::string CheckPlanDelaunay(std::vector<ExactPoint> points,
                                     const std::vector<std::array<int, 3>>& triangles) {
  for (ExactPoint& p : points) p.z = 0.0;
  points.push_back(ExactPoint{});  // the origin of the hull's area sum, last
  const std::vector<IntegerPoint> exact = ToIntegers(points);
  const int origin = static_cast<int>(points.size()) - 1;
  const int n = origin;
  std::map<std::pair<int, int>, std::pair<int, int>> directed;  // a->b: triangle, third corner
  mpz_class area = 0;
  int count = 0;
  for (const std::array<int, 3>& t : triangles) {
    for (int k : t) {
      if (k < 0 || k >= n) return "corner out of range";
    }
    std::array<int, 3> c = t;
    const int o = ExactOrient2(exact[c[0]], exact[c[1]], exact[c[2]]);
    if (o == 0) return "flat triangle " + Triple(c[0], c[1], c[2]);
    if (o < 0) std::swap(c[1], c[2]);
    area += ExactArea2(exact[c[0]], exact[c[1]], exact[c[2]]);
    for (int k = 0; k < 3; ++k) {
      const std::pair<int, int> edge = {c[k], c[(k + 1) % 3]};
      if (!directed.insert({edge, {count, c[(k + 2) % 3]}}).second) {
        return "overlapping triangles at edge " + std::to_string(edge.first) + "-" +
               std::to_string(edge.second);
      }
    }
    ++count;
  }
  mpz_class hull = 0;
  std::set<int> corners;
  for (const auto& entry : directed) {
    const int a = entry.first.first;
    const int b = entry.first.second;
    corners.insert(a);
    const auto twin = directed.find({b, a});
    if (twin != directed.end()) {
      // Interior edge: the far corner of the other triangle is not strictly inside this circle.
      const int c = entry.second.second;
      const int d = twin->second.second;
      if (ExactInCircle(exact[a], exact[b], exact[c], exact[d])) {
        return "point " + std::to_string(d) + " inside the circle of " + Triple(a, b, c);
      }
      continue;
    }
    // Hull edge: every point on its inner side or on its line.
    hull += ExactArea2(exact[origin], exact[a], exact[b]);
    for (int p = 0; p < n; ++p) {
      const IntegerPoint* const three[3] = {&exact[a], &exact[b], &exact[p]};
      if (QuickOrient2(points[a], points[b], points[p], three) < 0) {
        return "point " + std::to_string(p) + " outside hull edge " + std::to_string(a) + "-" +
               std::to_string(b);
      }
    }
  }
  if (hull != area) return "the triangles do not tile the hull";
  if (!triangles.empty()) {
    points.pop_back();
    for (const int p : DistinctPoints(points)) {
      if (corners.count(p) == 0) return "point " + std::to_string(p) + " is no corner";
    }
  }
  return "";
}

// Checks a tetrahedralisation; returns "" when it is a Delaunay tetrahedralisation of the
// points' convex hull, else what is wrong.
inline std::string CheckSpaceDelaunay(const std::vector<ExactPoint>& points,
                                      const std::vector<std::array<int, 4>>& tetrahedra) {
  const int n = static_cast<int>(points.size());
  const std::vector<IntegerPoint> exact = ToIntegers(points);
  // Per face (sorted corners): the tetrahedra on it and their corner off the face.
  std::map<std::array<int, 3>, std::vector<std::pair<int, int>>> faces;
  std::vector<std::array<int, 4>> positive;
  mpz_class volume = 0;
  for (const std::array<int, 4>& t : tetrahedra) {
    for (int k : t) {
      if (k < 0 || k >= n) return "corner out of range";
    }
    std::array<int, 4> c = t;
    const mpz_class v = ExactVolume6(exact[c[0]], exact[c[1]], exact[c[2]], exact[c[3]]);
    if (sgn(v) == 0) return "flat tetrahedron";
    if (sgn(v) < 0) std::swap(c[2], c[3]);
    volume += abs(v);
    for (int k = 0; k < 4; ++k) {
      std::array<int, 3> f;
      int m = 0;
      for (int j = 0; j < 4; ++j) {
        if (j != k) f[m++] = c[j];
      }
      std::sort(f.begin(), f.end());
      faces[f].push_back({static_cast<int>(positive.size()), c[k]});
    }
    positive.push_back(c);
  }
  mpz_class hull = 0;
  std::set<int> corners;
  for (const auto& entry : faces) {
    const std::array<int, 3>& f = entry.first;
    const auto& owners = entry.second;
    for (int k : f) corners.insert(k);
    if (owners.size() > 2) return "face " + Triple(f[0], f[1], f[2]) + " in three tetrahedra";
    const IntegerPoint& a = exact[f[0]];
    const IntegerPoint& b = exact[f[1]];
    const IntegerPoint& c = exact[f[2]];
    const int side0 = sgn(ExactVolume6(a, b, c, exact[owners[0].second]));
    if (owners.size() == 2) {
      const int side1 = sgn(ExactVolume6(a, b, c, exact[owners[1].second]));
      if (side0 == side1) return "overlapping tetrahedra at face " + Triple(f[0], f[1], f[2]);
      const std::array<int, 4>& t = positive[owners[0].first];
      if (ExactInSphere(
              exact[t[0]], exact[t[1]], exact[t[2]], exact[t[3]], exact[owners[1].second])) {
        return "point " + std::to_string(owners[1].second) + " inside a circumsphere";
      }
      continue;
    }
    // Hull face: every point on the side of its tetrahedron or in its plane.
    for (int p = 0; p < n; ++p) {
      const IntegerPoint* const four[4] = {&a, &b, &c, &exact[p]};
      if (QuickVolumeSign(points[f[0]], points[f[1]], points[f[2]], points[p], four) == -side0) {
        return "point " + std::to_string(p) + " outside hull face " + Triple(f[0], f[1], f[2]);
      }
    }
    // Outward orientation: the inner corner on the negative side; cones from point 0.
    const mpz_class cone = ExactVolume6(exact[0], a, b, c);
    if (side0 > 0) {
      hull -= cone;
    } else {
      hull += cone;
    }
  }
  if (hull != volume) return "the tetrahedra do not tile the hull";
  if (!tetrahedra.empty()) {
    for (const int p : DistinctPoints(points)) {
      if (corners.count(p) == 0) return "point " + std::to_string(p) + " is no corner";
    }
  }
  return "";
}

}  // namespace support
}  // namespace tavrix
