#pragma once

// The Delaunay triangulation of plan points computed by qhull, the independent triangulation the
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

// The triangles (index triples into `points`, in qhull's order) of the Delaunay triangulation
// of `points`: the lower hull of the lifted points, triangulated output.
inline std::vector<std::array<int, 3>> QhullPlanTriangles(
    const std::vector<QhullPlanPoint>& points) {
  std::vector<coordT> coordinates;
  for (const QhullPlanPoint& p : points) {
    coordinates.push_back(p.x);
    coordinates.push_back(p.y);
  }
  qhT qhStorage;
  qhT* qh = &qhStorage;
  QHULL_LIB_CHECK
  qh_zero(qh, stderr);
  char command[] = "qhull d Qbb Qt Qz";
  std::vector<std::array<int, 3>> triangles;
  const int exitCode = qh_new_qhull(
      qh, 2, static_cast<int>(points.size()), coordinates.data(), False, command, nullptr, stderr);
  EXPECT_EQ(exitCode, 0);
  if (exitCode == 0) {
    for (facetT* facet = qh->facet_list; facet != nullptr && facet->next != nullptr;
         facet = facet->next) {
      if (facet->upperdelaunay) {
        continue;
      }
      std::array<int, 3> corners{};
      int count = 0;
      vertexT** vertexSlot = reinterpret_cast<vertexT**>(&facet->vertices->e[0].p);
      while (vertexT* vertex = *vertexSlot++) {
        if (count < 3) {
          corners[static_cast<std::size_t>(count)] = qh_pointid(qh, vertex->point);
        }
        ++count;
      }
      EXPECT_EQ(count, 3);
      triangles.push_back(corners);
    }
  }
  qh_freeqhull(qh, !qh_ALL);
  int currentLong = 0;
  int totalLong = 0;
  qh_memfreeshort(qh, &currentLong, &totalLong);
  return triangles;
}

}  // namespace tavrix::support
