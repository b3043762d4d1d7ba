#pragma once

#include <vector>

namespace tavrix {

// One input point of the triangulation, in metres.
struct DelaunayPoint {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

// One triangle of the triangulation: three indices into the input points, in the corner order
// in which the triangle was stored (see TriangulateDelaunay).
struct DelaunayTriangle {
  int A = 0;
  int B = 0;
  int C = 0;
};

// Three-dimensional Delaunay triangulation by incremental insertion (Bowyer–Watson), returning
// every distinct triangular face of the tetrahedra, interior faces included.
//
// Points are ordered lexicographically by X, then Y, then Z; exactly equal points are
// triangulated once (a triangle names the lowest input index among equal points), and points
// with a non-finite coordinate are left out. The points are inserted in that order into a super
// tetrahedron whose corners lie at infinity. A tetrahedron is keyed by its four points sorted;
// the triangles are collected from the finished tetrahedra in ascending key order, each one
// giving (w0, w1, w2), (w0, w2, w3), (w0, w3, w1), (w1, w2, w3) of its stored corners; the
// first triangle found for a set of three points is kept, and the result lists the triangles
// in ascending order of their sorted points.
//
// For points in general position the result is the set of faces of the Delaunay
// tetrahedralisation. Three or fewer distinct points give no triangles. A tetrahedron whose
// circumsphere is undefined (four coplanar points) is never replaced and its faces are kept.
//
// Work storage grows with the input; the run is quadratic in the number of points.
std::vector<DelaunayTriangle> TriangulateDelaunay(const std::vector<DelaunayPoint>& points);

}  // namespace tavrix
