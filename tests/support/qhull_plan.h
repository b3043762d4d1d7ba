#pragma once

// The Delaunay triangulation computed by qhull, the independent triangulation the
// tests compare against (the program itself never links qhull).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <libqhull_r/qhull_ra.h>
#include <vector>

namespace tavrix::support {

// One plan point for qhull.
struct QhullPlanPoint {
  double x = 0.0;
  double y = 0.0;
};

// The simplices (index lists into the points, in qhull's order) of the Delaunay triangulation of
// `count` points of `dimension` coordinates each, laid out one point after the other in
// `coordinates`: the lower hull of the lifted points, triangulated output.
inline std::vector<std::vector<int>> QhullDelaunaySimplices(int dimension,
                                                            std::vector<coordT> coordinates) {
  const int count = static_cast<int>(coordinates.size()) / dimension;
  qhT qhStorage;
  qhT* qh = &qhStorage;
  QHULL_LIB_CHECK
  qh_zero(qh, stderr);
  char command[] = "qhull d Qbb Qt Qz";
  std::vector<std::vector<int>> simplices;
  const int exitCode =
      qh_new_qhull(qh, dimension, count, coordinates.data(), False, command, nullptr, stderr);
  EXPECT_EQ(exitCode, 0);
  if (exitCode == 0) {
    for (facetT* facet = qh->facet_list; facet != nullptr && facet->next != nullptr;
         facet = facet->next) {
      if (facet->upperdelaunay) {
        continue;
      }
      std::vector<int> corners;
      vertexT** vertexSlot = reinterpret_cast<vertexT**>(&facet->vertices->e[0].p);
      while (vertexT* vertex = *vertexSlot++) {
        corners.push_back(qh_pointid(qh, vertex->point));
      }
      EXPECT_EQ(static_cast<int>(corners.size()), dimension + 1);
      simplices.push_back(corners);
    }
  }
  qh_freeqhull(qh, !qh_ALL);
  int currentLong = 0;
  int totalLong = 0;
  qh_memfreeshort(qh, &currentLong, &totalLong);
  return simplices;
}

// The triangles (index triples into `points`, in qhull's order) of the Delaunay triangulation
// of `points`.
inline std::vector<std::array<int, 3>> QhullPlanTriangles(
    const std::vector<QhullPlanPoint>& points) {
  std::vector<coordT> coordinates;
  for (const QhullPlanPoint& p : points) {
    coordinates.push_back(p.x);
    coordinates.push_back(p.y);
  }
  std::vector<std::array<int, 3>> triangles;
  for (const std::vector<int>& corners : QhullDelaunaySimplices(2, coordinates)) {
    if (corners.size() == 3) {
      triangles.push_back({corners[0], corners[1], corners[2]});
    }
  }
  return triangles;
}

}  // namespace tavrix::support
