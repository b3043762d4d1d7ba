#pragma once

#include "store/records.h"

#include <string>
#include <vector>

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
// Visit order. Each visited triangle adds two entries to the list of each of its corners, so a
// point keeps all its n spokes when its first triangles are every other one around it: ceil(n/2)
// triangles, 16 entries at most for 16 spokes. Every point with more than 8 triangles around it
// picks such an alternate set (every other triangle of its closed ring, or of its fan on the
// hull with the first and the last, one neighbouring pair placed anywhere along a fan of an even
// count), choosing among the alternations the one that reuses most triangles already picked;
// the points with the most triangles pick first. The picked triangles are visited first, in the
// order picked, then every other triangle in the triangulation's order (ascending corners
// sorted by plan position). A simulation of the limit then finds the Delaunay edges still left
// out between points of at most 16 neighbours and brings the first triangle of each to the
// front, for up to eight rounds, keeping the order that leaves out fewest. Later triangles only
// repeat edges or add edges between points with room. So a point with at most 16 neighbours
// keeps all its Delaunay edges unless a neighbour is itself past 16 or the point receives the
// connections of a point within the match distance; a point with more neighbours keeps what
// the limit allows. The order depends only on the plan positions.
//
// The lists are left in that raw form, every neighbour at both ends with repeats: the caller
// brings them to the stored form with CloseLinks (symmetric false).
//
// @param count     recorded points to connect
// @param points    the recorded points, their links replaced
// @param shadowed  out, may be null: 0-based indices of the points left without connections
//                  because a later point within kNetworkMatchDistance took their corners
// @return false, changing nothing, when count is below kNetworkMinimumPoints
bool ConnectTriangulatedNetwork(int count,
                                RecordedPoint* points,
                                std::vector<int>* shadowed = nullptr);

// The status text after 三角網結線 naming the points ConnectTriangulatedNetwork left without
// connections (0-based indices, shown as their numbers from 1); empty when there are none.
std::string ShadowedPointsNote(const std::vector<int>& shadowed);

}  // namespace tavrix
