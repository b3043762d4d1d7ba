#include "files/dxf_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tavrix {
namespace {

DxfPoint Point(double x, double y, double z, std::initializer_list<int> links = {}) {
  DxfPoint p;
  p.X = x;
  p.Y = y;
  p.Z = z;
  for (const int link : links) {
    p.links[p.linkCount++] = link;
  }
  return p;
}

DxfSettings Settings(bool faces, bool lines, bool delaunay) {
  DxfSettings s;
  s.dxfFaces = faces;
  s.dxfLines = lines;
  s.dxfDelaunay = delaunay;
  return s;
}

const DxfSettings kFacesMode = Settings(true, true, false);
const DxfSettings kLinesMode = Settings(false, true, false);
const DxfSettings kPointsMode = Settings(false, false, false);
const DxfSettings kDelaunayMode = Settings(true, true, true);

// The section around the entities.
std::string Wrapped(const std::string& entities) {
  return "   0\r\nSECTION\r\n   2\r\nENTITIES\r\n" + entities + "   0\r\nENDSEC\r\n   0\r\nEOF\r\n";
}

// Three mutually connected points, and a square ring 0-1-2-3 at Z = 0.5.
const std::vector<DxfPoint> kTriangle = {
    Point(0.0, 0.0, 0.0, {1, 2}),
    Point(1.0, 0.0, 0.0, {0, 2}),
    Point(0.0, 1.0, 0.0, {0, 1}),
};
const std::vector<DxfPoint> kSquareRing = {
    Point(0.0, 0.0, 0.5, {1, 3}),
    Point(2.0, 0.0, 0.5, {0, 2}),
    Point(2.0, 2.0, 0.5, {1, 3}),
    Point(0.0, 2.0, 0.5, {0, 2}),
};
const std::vector<DxfPoint> kSquareWithDiagonal = {
    Point(0.0, 0.0, 0.5, {1, 2, 3}),
    Point(2.0, 0.0, 0.5, {0, 2}),
    Point(2.0, 2.0, 0.5, {0, 1, 3}),
    Point(0.0, 2.0, 0.5, {0, 2}),
};
const std::vector<DxfPoint> kChain = {
    Point(1.0, 2.0, 3.0, {1}),
    Point(-1.5, 12345.6789, 0.25, {0, 2}),
    Point(4.0, 5.0, 6.0, {1}),
};

TEST(BuildDxfText, NoPointsGiveAnEmptySection) {
  EXPECT_EQ(BuildDxfText({}, kFacesMode),
            "   0\r\nSECTION\r\n   2\r\nENTITIES\r\n   0\r\nENDSEC\r\n   0\r\nEOF\r\n");
}

TEST(BuildDxfText, AllSwitchesOffWriteEveryPointAsPoint) {
  EXPECT_EQ(BuildDxfText(kChain, kPointsMode),
            "   0\r\nSECTION\r\n"
            "   2\r\nENTITIES\r\n"
            "   0\r\nPOINT\r\n   8\r\nTavrix\r\n"
            "   10\r\n     1.000\r\n   20\r\n     2.000\r\n   30\r\n     3.000\r\n"
            "   0\r\nPOINT\r\n   8\r\nTavrix\r\n"
            "   10\r\n    -1.500\r\n   20\r\n 12345.679\r\n   30\r\n     0.250\r\n"
            "   0\r\nPOINT\r\n   8\r\nTavrix\r\n"
            "   10\r\n     4.000\r\n   20\r\n     5.000\r\n   30\r\n     6.000\r\n"
            "   0\r\nENDSEC\r\n"
            "   0\r\nEOF\r\n");
}

TEST(BuildDxfText, TriangleBecomesOneFaceWithItsThirdCornerRepeated) {
  EXPECT_EQ(BuildDxfText(kTriangle, kFacesMode),
            Wrapped("   0\r\n3DFACE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     0.000\r\n   20\r\n     0.000\r\n   30\r\n     0.000\r\n"
                    "   11\r\n     1.000\r\n   21\r\n     0.000\r\n   31\r\n     0.000\r\n"
                    "   12\r\n     0.000\r\n   22\r\n     1.000\r\n   32\r\n     0.000\r\n"
                    "   13\r\n     0.000\r\n   23\r\n     1.000\r\n   33\r\n     0.000\r\n"));
}

TEST(BuildDxfText, SquareRingBecomesOneFourCorneredFace) {
  EXPECT_EQ(BuildDxfText(kSquareRing, kFacesMode),
            Wrapped("   0\r\n3DFACE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     0.000\r\n   20\r\n     0.000\r\n   30\r\n     0.500\r\n"
                    "   11\r\n     2.000\r\n   21\r\n     0.000\r\n   31\r\n     0.500\r\n"
                    "   12\r\n     2.000\r\n   22\r\n     2.000\r\n   32\r\n     0.500\r\n"
                    "   13\r\n     0.000\r\n   23\r\n     2.000\r\n   33\r\n     0.500\r\n"));
}

TEST(BuildDxfText, DiagonalSplitsTheSquareIntoTwoThreeCorneredFaces) {
  EXPECT_EQ(BuildDxfText(kSquareWithDiagonal, kFacesMode),
            Wrapped("   0\r\n3DFACE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     0.000\r\n   20\r\n     0.000\r\n   30\r\n     0.500\r\n"
                    "   11\r\n     2.000\r\n   21\r\n     0.000\r\n   31\r\n     0.500\r\n"
                    "   12\r\n     2.000\r\n   22\r\n     2.000\r\n   32\r\n     0.500\r\n"
                    "   13\r\n     2.000\r\n   23\r\n     2.000\r\n   33\r\n     0.500\r\n"
                    "   0\r\n3DFACE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     0.000\r\n   20\r\n     0.000\r\n   30\r\n     0.500\r\n"
                    "   11\r\n     2.000\r\n   21\r\n     2.000\r\n   31\r\n     0.500\r\n"
                    "   12\r\n     0.000\r\n   22\r\n     2.000\r\n   32\r\n     0.500\r\n"
                    "   13\r\n     0.000\r\n   23\r\n     2.000\r\n   33\r\n     0.500\r\n"));
}

// Counts the 3DFACE entities of a DXF text and how many of them repeat their third corner (the
// three-cornered ones).
struct FaceCount {
  int all = 0;
  int triangles = 0;
};
FaceCount CountFaces(const std::string& dxf) {
  FaceCount count;
  for (std::size_t at = dxf.find("3DFACE"); at != std::string::npos;
       at = dxf.find("3DFACE", at + 1)) {
    ++count.all;
    const std::size_t third = dxf.find("   12\r\n", at);
    const std::size_t fourth = dxf.find("   13\r\n", at);
    const std::size_t end = dxf.find("   0\r\n", fourth);
    const std::string c = dxf.substr(third + 8, fourth - third - 8);
    std::string d =
        dxf.substr(fourth + 8, (end == std::string::npos ? dxf.size() : end) - fourth - 8);
    for (const char* code : {"   23\r\n", "   33\r\n"}) {
      const std::string from = code;
      const std::string to =
          from.substr(0, 4) + std::string(1, static_cast<char>(from[4] - 1)) + "\r\n";
      for (std::size_t k = d.find(from); k != std::string::npos; k = d.find(from))
        d.replace(k, from.size(), to);
    }
    if (c == d) ++count.triangles;
  }
  return count;
}

// Connections listed at both ends from an edge list.
std::vector<DxfPoint> Connected(const std::vector<std::array<double, 3>>& at,
                                const std::vector<std::pair<int, int>>& edges) {
  std::vector<DxfPoint> points;
  for (const auto& p : at) points.push_back(Point(p[0], p[1], p[2]));
  for (const auto& e : edges) {
    points[e.first].links[points[e.first].linkCount++] = e.second;
    points[e.second].links[points[e.second].linkCount++] = e.first;
  }
  return points;
}

TEST(BuildDxfText, FourCorneredFacesCoveredByTrianglesAreLeftOutHandDrawnOnesKept) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> at;
    std::vector<std::pair<int, int>> edges;
    int faces;
    int triangles;
  };
  const Case cases[] = {
      // A pyramid from 三角網結線: four triangles, not the quad of its base ring.
      {"Pyramid",
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 1}},
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}},
       4,
       4},
      // A fan of three triangles: the apex is connected to three corners of the quad 0-1-2-3
      // and lies inside it in plan.
      {"FanOfThree",
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}},
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {3, 4}},
       3,
       2},
      // A box: six hand-drawn faces, none covered (the corners above each other lie on the
      // edges of the top and bottom faces in plan, not inside).
      {"Box",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 3}, {2, 0, 3}, {2, 1, 3}, {0, 1, 3}},
       {{0, 1},
        {1, 2},
        {2, 3},
        {3, 0},
        {4, 5},
        {5, 6},
        {6, 7},
        {7, 4},
        {0, 4},
        {1, 5},
        {2, 6},
        {3, 7}},
       6,
       0},
      // A facade of two panels and a roof of two planes meeting at the ridge.
      {"Facade",
       {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 0, 3}, {2, 0, 3}, {4, 0, 3}},
       {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}},
       2,
       0},
      {"Roof",
       {{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}, {0, 2, 2}, {6, 2, 2}},
       {{0, 1}, {2, 3}, {4, 5}, {0, 4}, {1, 5}, {3, 4}, {2, 5}},
       2,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FaceCount count = CountFaces(BuildDxfText(Connected(c.at, c.edges), kFacesMode));
    EXPECT_EQ(count.all, c.faces);
    EXPECT_EQ(count.triangles, c.triangles);
  }
}

// A chain 0-1-2 has no face: in both the faces and the lines mode each connection is one LINE
// from the higher-numbered point to the lower one.
TEST(BuildDxfText, ChainWithoutFacesIsWrittenAsLines) {
  const std::string lines =
      "   0\r\nLINE\r\n   8\r\nTavrix\r\n"
      "   10\r\n    -1.500\r\n   20\r\n 12345.679\r\n   30\r\n     0.250\r\n"
      "   11\r\n     1.000\r\n   21\r\n     2.000\r\n   31\r\n     3.000\r\n"
      "   0\r\nLINE\r\n   8\r\nTavrix\r\n"
      "   10\r\n     4.000\r\n   20\r\n     5.000\r\n   30\r\n     6.000\r\n"
      "   11\r\n    -1.500\r\n   21\r\n 12345.679\r\n   31\r\n     0.250\r\n";
  EXPECT_EQ(BuildDxfText(kChain, kFacesMode), Wrapped(lines));
  EXPECT_EQ(BuildDxfText(kChain, kLinesMode), Wrapped(lines));
}

// In the faces mode, points and lines come in point order before every face.
TEST(BuildDxfText, FacesModeWritesPointsAndLinesBeforeFaces) {
  const std::vector<DxfPoint> points = {
      Point(0.0, 0.0, 0.0, {1, 2}),
      Point(1.0, 0.0, 0.0, {0, 2}),
      Point(0.0, 1.0, 0.0, {0, 1, 4}),
      Point(7.0, 7.0, 7.0),
      Point(0.0, 3.0, 0.0, {2}),
  };
  EXPECT_EQ(BuildDxfText(points, kFacesMode),
            Wrapped("   0\r\nPOINT\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     7.000\r\n   20\r\n     7.000\r\n   30\r\n     7.000\r\n"
                    "   0\r\nLINE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     0.000\r\n   20\r\n     3.000\r\n   30\r\n     0.000\r\n"
                    "   11\r\n     0.000\r\n   21\r\n     1.000\r\n   31\r\n     0.000\r\n"
                    "   0\r\n3DFACE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     0.000\r\n   20\r\n     0.000\r\n   30\r\n     0.000\r\n"
                    "   11\r\n     1.000\r\n   21\r\n     0.000\r\n   31\r\n     0.000\r\n"
                    "   12\r\n     0.000\r\n   22\r\n     1.000\r\n   32\r\n     0.000\r\n"
                    "   13\r\n     0.000\r\n   23\r\n     1.000\r\n   33\r\n     0.000\r\n"));
}

TEST(BuildDxfText, PointWithoutConnectionsIsAPointInEveryMode) {
  const std::vector<DxfPoint> points = {Point(1.0, 2.0, 3.0)};
  const std::string point = Wrapped(
      "   0\r\nPOINT\r\n   8\r\nTavrix\r\n"
      "   10\r\n     1.000\r\n   20\r\n     2.000\r\n   30\r\n     3.000\r\n");
  EXPECT_EQ(BuildDxfText(points, kFacesMode), point);
  EXPECT_EQ(BuildDxfText(points, kLinesMode), point);
  EXPECT_EQ(BuildDxfText(points, kPointsMode), point);
  // One point forms no Delaunay face, so the other switches decide.
  EXPECT_EQ(BuildDxfText(points, kDelaunayMode), point);
}

// Points that form no tetrahedron (a floor plan with every Z equal, a straight row, fewer than
// four points) have no Delaunay face: instead of an empty drawing the text is the one the other
// switches give, and the caller learns it (to show the message).
TEST(BuildDxfText, DelaunayOnFlatPointsWritesWhatTheOtherSwitchesAsk) {
  const std::vector<DxfPoint> row = {
      Point(0.0, 0.0, 1.0, {1}), Point(1.0, 1.0, 2.0, {0, 2}), Point(3.0, 3.0, 4.0, {1})};
  std::vector<DxfPoint> floorPlan = kSquareWithDiagonal;
  floorPlan.push_back(Point(1.0, 0.5, 0.5));
  floorPlan.push_back(Point(7.0, -3.0, 0.5));
  struct Case {
    const char* name;
    const std::vector<DxfPoint>* points;
  };
  const Case cases[] = {{"FloorPlan", &floorPlan}, {"Row", &row}, {"Triangle", &kTriangle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const DxfSettings& others : {kFacesMode, kLinesMode, kPointsMode}) {
      DxfSettings delaunay = others;
      delaunay.dxfDelaunay = true;
      bool noDelaunayFaces = false;
      EXPECT_EQ(BuildDxfText(*c.points, delaunay, &noDelaunayFaces),
                BuildDxfText(*c.points, others));
      EXPECT_TRUE(noDelaunayFaces);
    }
  }
  EXPECT_NE(BuildDxfText(floorPlan, kDelaunayMode).find("3DFACE"), std::string::npos);

  // Off the plane by a millimetre, the points form tetrahedra again.
  floorPlan.back().Z = 0.501;
  bool noDelaunayFaces = true;
  const std::string solid = BuildDxfText(floorPlan, kDelaunayMode, &noDelaunayFaces);
  EXPECT_FALSE(noDelaunayFaces);
  EXPECT_EQ(solid.find("LINE"), std::string::npos);
  EXPECT_NE(solid.find("3DFACE"), std::string::npos);
  // Without points there is nothing to say.
  EXPECT_EQ(BuildDxfText({}, kDelaunayMode, &noDelaunayFaces), Wrapped(""));
  EXPECT_FALSE(noDelaunayFaces);
}

// The Delaunay triangles in ascending order of their sorted points, corners in stored order,
// coordinates rounded to single precision as offsets from the points' centroid rounded to a
// kilometre (16 km here: 49536.003 is 49536.0039 as a float); connections are ignored.
TEST(BuildDxfText, DelaunayModeWritesOnlyTheTrianglesInSinglePrecision) {
  const std::vector<DxfPoint> points = {
      Point(0.0, 0.0, 0.0, {1}),
      Point(65536.003, 0.0, 0.0, {0}),
      Point(0.0, 1.0, 0.0),
      Point(0.2, 0.3, 1.0),
  };
  EXPECT_EQ(BuildDxfText(points, kDelaunayMode),
            Wrapped("   0\r\n3DFACE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     0.200\r\n   20\r\n     0.300\r\n   30\r\n     1.000\r\n"
                    "   11\r\n     0.000\r\n   21\r\n     1.000\r\n   31\r\n     0.000\r\n"
                    "   12\r\n     0.000\r\n   22\r\n     0.000\r\n   32\r\n     0.000\r\n"
                    "   13\r\n     0.000\r\n   23\r\n     0.000\r\n   33\r\n     0.000\r\n"
                    "   0\r\n3DFACE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n 65536.004\r\n   20\r\n     0.000\r\n   30\r\n     0.000\r\n"
                    "   11\r\n     0.000\r\n   21\r\n     1.000\r\n   31\r\n     0.000\r\n"
                    "   12\r\n     0.000\r\n   22\r\n     0.000\r\n   32\r\n     0.000\r\n"
                    "   13\r\n     0.000\r\n   23\r\n     0.000\r\n   33\r\n     0.000\r\n"
                    "   0\r\n3DFACE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n 65536.004\r\n   20\r\n     0.000\r\n   30\r\n     0.000\r\n"
                    "   11\r\n     0.000\r\n   21\r\n     0.000\r\n   31\r\n     0.000\r\n"
                    "   12\r\n     0.200\r\n   22\r\n     0.300\r\n   32\r\n     1.000\r\n"
                    "   13\r\n     0.200\r\n   23\r\n     0.300\r\n   33\r\n     1.000\r\n"
                    "   0\r\n3DFACE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n 65536.004\r\n   20\r\n     0.000\r\n   30\r\n     0.000\r\n"
                    "   11\r\n     0.200\r\n   21\r\n     0.300\r\n   31\r\n     1.000\r\n"
                    "   12\r\n     0.000\r\n   22\r\n     1.000\r\n   32\r\n     0.000\r\n"
                    "   13\r\n     0.000\r\n   23\r\n     1.000\r\n   33\r\n     0.000\r\n"));
  EXPECT_EQ(BuildDxfText(points, Settings(false, false, true)),
            BuildDxfText(points, kDelaunayMode));
}

// With the face table full, a face found is not recorded and its edges come out as lines.
TEST(BuildDxfText, FullFaceTableTurnsFurtherFacesIntoLines) {
  EXPECT_EQ(BuildDxfText(kTriangle, kFacesMode, 0),
            Wrapped("   0\r\nLINE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     1.000\r\n   20\r\n     0.000\r\n   30\r\n     0.000\r\n"
                    "   11\r\n     0.000\r\n   21\r\n     0.000\r\n   31\r\n     0.000\r\n"
                    "   0\r\nLINE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     0.000\r\n   20\r\n     1.000\r\n   30\r\n     0.000\r\n"
                    "   11\r\n     0.000\r\n   21\r\n     0.000\r\n   31\r\n     0.000\r\n"
                    "   0\r\nLINE\r\n   8\r\nTavrix\r\n"
                    "   10\r\n     0.000\r\n   20\r\n     1.000\r\n   30\r\n     0.000\r\n"
                    "   11\r\n     1.000\r\n   21\r\n     0.000\r\n   31\r\n     0.000\r\n"));
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// 23 groups of 21 points, each group fully connected (20 neighbours per point): the search finds
// 380 faces per point, 183,540 in all, more than the table holds. The first groups come out as
// faces; the last groups, searched after the table filled, as their 210 edges each.
TEST(BuildDxfText, GraphWithMoreFacesThanTheTableStaysWithinIt) {
  std::vector<DxfPoint> points;
  for (int group = 0; group < 23; ++group) {
    for (int k = 0; k < 21; ++k) {
      DxfPoint p = Point(group, k, k * k);
      for (int other = 0; other < 21; ++other) {
        if (other != k) {
          p.links[p.linkCount++] = group * 21 + other;
        }
      }
      points.push_back(p);
    }
  }
  const std::string text = BuildDxfText(points, kFacesMode);
  EXPECT_EQ(text.substr(text.size() - 11), "   0\r\nEOF\r\n");
  EXPECT_EQ(Occurrences(text, "   10\r\n     0.000\r\n   20\r\n"),
            Occurrences(text, "3DFACE\r\n   8\r\nTavrix\r\n   10\r\n     0.000\r\n"));
  EXPECT_GT(Occurrences(text, "3DFACE\r\n   8\r\nTavrix\r\n   10\r\n     0.000\r\n"), 0);
  EXPECT_EQ(Occurrences(text, "   10\r\n    22.000\r\n"), 210);
  EXPECT_EQ(Occurrences(text, "LINE\r\n   8\r\nTavrix\r\n   10\r\n    22.000\r\n"), 210);
}

// Neighbour entries that name no other point, and a count beyond the table, are not followed.
TEST(DxfPointsFinite, TellsPointsThatHaveNoDxfSpelling) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(DxfPointsFinite({}));
  EXPECT_TRUE(DxfPointsFinite(kChain));
  EXPECT_TRUE(DxfPointsFinite({Point(DBL_MAX, -DBL_MAX, DBL_TRUE_MIN)}));
  EXPECT_FALSE(DxfPointsFinite({Point(0.0, 0.0, 0.0), Point(kNan, 0.0, 0.0)}));
  EXPECT_FALSE(DxfPointsFinite({Point(0.0, -kInf, 0.0)}));
  EXPECT_FALSE(DxfPointsFinite({Point(0.0, 0.0, kInf, {0})}));
}

// Finite points at the ends of the double range come out as numbers in every mode, Delaunay
// included, whose bounding sphere is then not finite.
TEST(BuildDxfText, ExtremeFinitePointsWriteNoNanOrInf) {
  const std::vector<DxfPoint> points = {
      Point(-DBL_MAX, 0.0, 0.0, {1, 2}),
      Point(DBL_MAX, 1.0, 0.0, {0, 2}),
      Point(0.0, DBL_MAX, 1.0, {0, 1, 3}),
      Point(1.0, 1.0, -DBL_MAX, {2}),
      Point(0.5, 0.25, 0.125),
  };
  for (const DxfSettings& settings : {kFacesMode, kLinesMode, kPointsMode, kDelaunayMode}) {
    SCOPED_TRACE(settings.dxfDelaunay ? "delaunay" : settings.dxfFaces ? "faces" : "lines");
    const std::string text = BuildDxfText(points, settings);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.rfind("   0\r\nEOF\r\n"), text.size() - 11);
  }
}

TEST(BuildDxfText, MalformedLinksAreIgnored) {
  DxfPoint selfAndOutside = Point(0.0, 0.0, 0.0, {0, -1, 3, 1000});
  DxfPoint overfull = Point(1.0, 0.0, 0.0);
  overfull.linkCount = 25;
  overfull.links.fill(7);
  DxfPoint negativeCount = Point(0.0, 1.0, 0.0, {0});
  negativeCount.linkCount = -3;
  const std::vector<DxfPoint> points = {selfAndOutside, overfull, negativeCount};
  const std::vector<DxfPoint> clean = {
      Point(0.0, 0.0, 0.0), Point(1.0, 0.0, 0.0), Point(0.0, 1.0, 0.0)};
  for (const DxfSettings& settings : {kFacesMode, kLinesMode}) {
    EXPECT_EQ(BuildDxfText(points, settings), BuildDxfText(clean, settings));
  }
}

}  // namespace
}  // namespace tavrix
