#pragma once

// Checks a plan triangulation or a tetrahedralisation in exact rational arithmetic (GMP mpq),
// independently of the triangulator: every simplex is proper, the simplices tile the convex hull
// of the points (each face shared by at most two simplices, on opposite sides; the faces met once
// bound a convex region whose area or volume equals the simplices' total), every distinct point
// is a corner, and every shared face is locally Delaunay (the opposite corner is not strictly
// inside the circumcircle or circumsphere of the other simplex), which makes the whole
// triangulation Delaunay: no point strictly inside any simplex's circle or sphere.

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cmath>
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

inline int SignOfRational(const mpq_class& v) { return sgn(v); }

// Sign of (b - a) x (c - a), exact.
inline int ExactOrient2(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
  const mpq_class ux = mpq_class(b.x) - a.x, uy = mpq_class(b.y) - a.y;
  const mpq_class vx = mpq_class(c.x) - a.x, vy = mpq_class(c.y) - a.y;
  return SignOfRational(ux * vy - uy * vx);
}

// Twice the signed area of a, b, c, exact.
inline mpq_class ExactArea2(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
  const mpq_class ux = mpq_class(b.x) - a.x, uy = mpq_class(b.y) - a.y;
  const mpq_class vx = mpq_class(c.x) - a.x, vy = mpq_class(c.y) - a.y;
  return ux * vy - uy * vx;
}

// Six times the signed volume of a, b, c, d: (b - a) . ((c - a) x (d - a)), exact.
inline mpq_class ExactVolume6(const ExactPoint& a,
                              const ExactPoint& b,
                              const ExactPoint& c,
                              const ExactPoint& d) {
  const mpq_class u[3] = {mpq_class(b.x) - a.x, mpq_class(b.y) - a.y, mpq_class(b.z) - a.z};
  const mpq_class v[3] = {mpq_class(c.x) - a.x, mpq_class(c.y) - a.y, mpq_class(c.z) - a.z};
  const mpq_class w[3] = {mpq_class(d.x) - a.x, mpq_class(d.y) - a.y, mpq_class(d.z) - a.z};
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
         u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// Whether d is strictly inside the circle through a, b, c (counter-clockwise), exact.
inline bool ExactInCircle(const ExactPoint& a,
                          const ExactPoint& b,
                          const ExactPoint& c,
                          const ExactPoint& d) {
  const ExactPoint p[3] = {a, b, c};
  mpq_class m[3][3];
  for (int i = 0; i < 3; ++i) {
    m[i][0] = mpq_class(p[i].x) - d.x;
    m[i][1] = mpq_class(p[i].y) - d.y;
    m[i][2] = m[i][0] * m[i][0] + m[i][1] * m[i][1];
  }
  const mpq_class det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                        m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                        m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  return sgn(det) > 0;
}

// Whether e is strictly inside the sphere through a, b, c, d, exact: e is inside when
// |e - centre| < radius, the centre solving (P_k - a) . centre' = |P_k - a|^2 / 2 relative to a,
// by Cramer's rule.
inline bool ExactInSphere(const ExactPoint& a,
                          const ExactPoint& b,
                          const ExactPoint& c,
                          const ExactPoint& d,
                          const ExactPoint& e) {
  const ExactPoint p[3] = {b, c, d};
  mpq_class m[3][3];
  mpq_class rhs[3];
  for (int i = 0; i < 3; ++i) {
    m[i][0] = mpq_class(p[i].x) - a.x;
    m[i][1] = mpq_class(p[i].y) - a.y;
    m[i][2] = mpq_class(p[i].z) - a.z;
    rhs[i] = (m[i][0] * m[i][0] + m[i][1] * m[i][1] + m[i][2] * m[i][2]) / 2;
  }
  const auto det3 = [](const mpq_class (&r)[3][3]) -> mpq_class {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
           r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
  };
  const mpq_class D = det3(m);
  mpq_class centre[3];
  for (int k = 0; k < 3; ++k) {
    mpq_class replaced[3][3];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        replaced[i][j] = j == k ? rhs[i] : m[i][j];
      }
    }
    centre[k] = det3(replaced) / D;
  }
  const mpq_class ex = mpq_class(e.x) - a.x - centre[0];
  const mpq_class ey = mpq_class(e.y) - a.y - centre[1];
  const mpq_class ez = mpq_class(e.z) - a.z - centre[2];
  const mpq_class r2 = centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2];
  return ex * ex + ey * ey + ez * ez < r2;
}

// The sign of (b - a) . ((c - a) x (d - a)) (z = 0 everywhere: of (b - a) x (d - a) with c
// unused), from doubles when they leave no doubt (a margin far beyond the rounding), else exact.
inline int QuickVolumeSign(const ExactPoint& a,
                           const ExactPoint& b,
                           const ExactPoint& c,
                           const ExactPoint& d) {
  const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  const double w[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
  const double terms[6] = {u[0] * v[1] * w[2], -u[0] * v[2] * w[1], -u[1] * v[0] * w[2],
                           u[1] * v[2] * w[0], u[2] * v[0] * w[1],  -u[2] * v[1] * w[0]};
  double value = 0.0;
  double magnitude = 0.0;
  for (const double t : terms) {
    value += t;
    magnitude += std::fabs(t);
  }
  if (std::isfinite(magnitude) && std::fabs(value) > 1e-10 * magnitude) return value > 0 ? 1 : -1;
  return sgn(ExactVolume6(a, b, c, d));
}

inline int QuickOrient2(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
  const double l = (b.x - a.x) * (c.y - a.y);
  const double r = (b.y - a.y) * (c.x - a.x);
  const double magnitude = std::fabs(l) + std::fabs(r);
  if (std::isfinite(magnitude) && std::fabs(l - r) > 1e-10 * magnitude) return l > r ? 1 : -1;
  return ExactOrient2(a, b, c);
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
  const int n = static_cast<int>(points.size());
  std::map<std::pair<int, int>, std::pair<int, int>> directed;  // a->b: triangle, third corner
  std::vector<std::array<int, 3>> ccw;
  mpq_class area = 0;
  for (const std::array<int, 3>& t : triangles) {
    for (int k : t) {
      if (k < 0 || k >= n) return "corner out of range";
    }
    std::array<int, 3> c = t;
    const int o = ExactOrient2(points[c[0]], points[c[1]], points[c[2]]);
    if (o == 0) return "flat triangle " + Triple(c[0], c[1], c[2]);
    if (o < 0) std::swap(c[1], c[2]);
    area += ExactArea2(points[c[0]], points[c[1]], points[c[2]]);
    for (int k = 0; k < 3; ++k) {
      const std::pair<int, int> edge = {c[k], c[(k + 1) % 3]};
      if (!directed.insert({edge, {static_cast<int>(ccw.size()), c[(k + 2) % 3]}}).second) {
        return "overlapping triangles at edge " + std::to_string(edge.first) + "-" +
               std::to_string(edge.second);
      }
    }
    ccw.push_back(c);
  }
  mpq_class hull = 0;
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
      if (ExactInCircle(points[a], points[b], points[c], points[d])) {
        return "point " + std::to_string(d) + " inside the circle of " + Triple(a, b, c);
      }
      continue;
    }
    // Hull edge: every point on its inner side or on its line.
    hull += ExactArea2(ExactPoint{}, points[a], points[b]);
    for (int p = 0; p < n; ++p) {
      if (QuickOrient2(points[a], points[b], points[p]) < 0) {
        return "point " + std::to_string(p) + " outside hull edge " + std::to_string(a) + "-" +
               std::to_string(b);
      }
    }
  }
  if (hull != area) return "the triangles do not tile the hull";
  if (!triangles.empty()) {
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
  // Per face (sorted corners): the tetrahedra on it and their corner off the face.
  std::map<std::array<int, 3>, std::vector<std::pair<int, int>>> faces;
  std::vector<std::array<int, 4>> positive;
  mpq_class volume = 0;
  for (const std::array<int, 4>& t : tetrahedra) {
    for (int k : t) {
      if (k < 0 || k >= n) return "corner out of range";
    }
    std::array<int, 4> c = t;
    const mpq_class v = ExactVolume6(points[c[0]], points[c[1]], points[c[2]], points[c[3]]);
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
  mpq_class hull = 0;
  std::set<int> corners;
  const ExactPoint origin = points.empty() ? ExactPoint{} : points[0];
  for (const auto& entry : faces) {
    const std::array<int, 3>& f = entry.first;
    const auto& owners = entry.second;
    for (int k : f) corners.insert(k);
    if (owners.size() > 2) return "face " + Triple(f[0], f[1], f[2]) + " in three tetrahedra";
    const ExactPoint& a = points[f[0]];
    const ExactPoint& b = points[f[1]];
    const ExactPoint& c = points[f[2]];
    const int side0 = sgn(ExactVolume6(a, b, c, points[owners[0].second]));
    if (owners.size() == 2) {
      const int side1 = sgn(ExactVolume6(a, b, c, points[owners[1].second]));
      if (side0 == side1) return "overlapping tetrahedra at face " + Triple(f[0], f[1], f[2]);
      const std::array<int, 4>& t = positive[owners[0].first];
      if (ExactInSphere(points[t[0]], points[t[1]], points[t[2]], points[t[3]],
                        points[owners[1].second])) {
        return "point " + std::to_string(owners[1].second) + " inside a circumsphere";
      }
      continue;
    }
    // Hull face: every point on the side of its tetrahedron or in its plane.
    for (int p = 0; p < n; ++p) {
      if (QuickVolumeSign(a, b, c, points[p]) == -side0) {
        return "point " + std::to_string(p) + " outside hull face " + Triple(f[0], f[1], f[2]);
      }
    }
    // Outward orientation: the inner corner on the negative side.
    const mpq_class cone = ExactVolume6(origin, a, b, c);
    hull += side0 > 0 ? -cone : cone;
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
