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

// One tetrahedron: four indices into the input points, in its stored corner order.
struct DelaunayTetrahedron {
  int A = 0;
  int B = 0;
  int C = 0;
  int D = 0;
};

// The tetrahedra behind TriangulateDelaunay, in ascending key order (corners sorted by point
// order), corners in stored order.
std::vector<DelaunayTetrahedron> TetrahedralizeDelaunay(const std::vector<DelaunayPoint>& points);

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
// Every in-sphere and orientation decision is exact (a double evaluation with an error bound,
// exact GMP arithmetic where the bound does not decide), with the strict rule: a point on a
// circumsphere is not inside. The tetrahedra therefore tile the convex hull of the points, every
// distinct point is a corner, and no point lies strictly inside a tetrahedron's circumsphere:
// for points in general position the Delaunay tetrahedralisation, for cospherical points one
// of the Delaunay tetrahedralisations. Three or fewer distinct points, or all of them in one
// plane, give no tetrahedra and no triangles.
//
// An insertion tests the simplices holding a super corner, then walks across faces from those
// in conflict; work storage grows linearly with the input.
std::vector<DelaunayTriangle> TriangulateDelaunay(const std::vector<DelaunayPoint>& points);

// One input point of the plan triangulation: X and Y in metres.
struct PlanPoint {
  double x = 0.0;
  double y = 0.0;
};

// Delaunay triangulation in the plan by incremental insertion (Bowyer–Watson), the same
// algorithm as TriangulateDelaunay one dimension down.
//
// Points are ordered by x, then y; exactly equal points are triangulated once (a triangle names
// the lowest input index among them), and points with a non-finite coordinate are left out. The
// points are inserted in that order into a super triangle whose corners lie at infinity, so for
// points in general position the triangles are exactly those of the Delaunay triangulation,
// whatever the extent or offset of the points. A point is inside a circumcircle when it is
// strictly inside, decided exactly as in TriangulateDelaunay, so the triangles tile the convex
// hull and cocircular points (a grid, a circle) give one of their Delaunay triangulations.
//
// The result lists each triangle once, in ascending order of its three points sorted by the
// point order, with its corners in the order in which it was stored: the new point first, then
// the cavity edge it was joined to. Fewer than three points, or all on a line, give none.
std::vector<DelaunayTriangle> TriangulatePlanDelaunay(const std::vector<PlanPoint>& points);

}  // namespace tavrix
