#pragma once

#include "store/records.h"

namespace tavrix {

// Fewest recorded points 三角網結線 connects; with fewer it refuses.
inline constexpr int kNetworkMinimumPoints = 5;

// Entries a point's list may reach through 三角網結線: an edge is added only while both of its
// ends hold fewer, repeated entries included.
inline constexpr int kNetworkListLimit = 17;

// Distance in X and in Y (m, strictly less) within which a recorded point matches a triangle
// corner.
inline constexpr double kNetworkMatchDistance = 0.01;

// Replaces the connections of points[0..count-1] by the edges of the Delaunay triangulation of
// their plan positions (X - min X, Y - min Y; Z is ignored), TriangulatePlanDelaunay.
//
// Every point's list is emptied first. Each triangle corner is matched to the recorded point
// whose plan position lies within kNetworkMatchDistance in x and in y, the last such point in
// store order; of several points at one plan position only the last receives connections. The
// edges (A, B), (B, C), (C, A) of a triangle, corners in the triangulation's stored order, are
// appended at both ends when both corners matched and both lists hold fewer than
// kNetworkListLimit entries; an edge shared by two triangles is appended twice, and the repeats
// count towards the limit.
//
// Visit order: the triangulation's own order (ascending corners sorted by plan position), with
// a set of triangles held back to the end: those without a hull edge that share no edge with an
// earlier held-back one, taken greedily in that order. Every edge then has a triangle visited
// before the held-back ones, which only repeat edges already present; a point's list is filled
// by repeats rather than by its last new edges, so for points in general position the
// connections are the Delaunay edges unless the early triangles around one point alone pass
// the limit, which takes a point with a dozen or more neighbours (a point with more than 17
// always loses some). The order depends only on the plan positions.
//
// The lists are left in that raw form, every neighbour at both ends with repeats: the caller
// brings them to the stored form with CloseLinks (symmetric false).
//
// Returns false, changing nothing, when count is below kNetworkMinimumPoints.
bool ConnectTriangulatedNetwork(int count, RecordedPoint* points);

}  // namespace tavrix
