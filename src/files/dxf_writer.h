#pragma once

#include "store/records.h"

#include <array>
#include <string>
#include <vector>

namespace tavrix {

// Neighbours a recorded point can list.
inline constexpr int kMaxDxfLinks = 20;

// Size of the face table of the connection-graph search: faces found beyond it are not written
// as faces, and an edge of which no face was recorded is written as a LINE instead.
inline constexpr int kMaxDxfFaces = 140000;

// The three DXF conversion switches of the main frame.
struct DxfSettings {
  bool dxfFaces = true;      // faces found in the connection graph as 3DFACE
  bool dxfLines = true;      // connections as LINE
  bool dxfDelaunay = false;  // the three-dimensional Delaunay triangles as 3DFACE, nothing else
};

// One recorded point as the export reads it: stored coordinates in metres (the display
// transform not applied) and its full neighbour list, i.e. the links after they were made
// symmetric (every connection listed at both ends, ascending).
struct DxfPoint {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  int linkCount = 0;                      // 0..kMaxDxfLinks; a larger count reads 20
  std::array<int, kMaxDxfLinks> links{};  // 0-based indices of other points
};

// Shown after a DXF export with dxfDelaunay set when the points form no tetrahedron (all of them
// on one plane, or fewer than four distinct points), so no Delaunay face exists.
inline constexpr char kNoDelaunayFacesMessage[] =
    "三次元のドローネ三角形を作成できません！（記録座標点がすべて同一平面上にあるため、"
    "他の変換設定で保存します）";

// Builds the whole DXF text of the recorded points: one ENTITIES section on layer "Tavrix",
// lines ended by CR LF, coordinates as "%10.3f". The entities follow the first switch that is
// set:
//   dxfDelaunay  every triangle of TriangulateDelaunay as a 3DFACE (third corner repeated),
//                coordinates rounded to single precision first; when there is no triangle (and
//                at least one point) the text is built as if dxfDelaunay were not set and
//                *noDelaunayFaces becomes true;
//   dxfFaces     POINT for a point without neighbours and LINE for an edge on no face, in point
//                order, then the three- and four-cornered faces of the connection graph as
//                3DFACE, each set of corners once, no four-cornered face that contains a
//                three-cornered one and none that is covered by triangles of the export (a
//                point strictly inside it in plan connected to three or more of its corners);
//   dxfLines     POINT for a point without neighbours, otherwise a LINE to each lower-numbered
//                neighbour;
//   none         a POINT for every point.
// Neighbour indices outside 0..count-1 and a point's own index are ignored.
//
// @param points           the recorded points in store order
// @param settings         the conversion switches
// @param noDelaunayFaces  out: whether dxfDelaunay found no face and the other switches were
//                         followed instead (the caller shows kNoDelaunayFacesMessage)
// @param faceCapacity     the face table's size; only tests pass a smaller one
// @return the text, ready to be written byte for byte
std::string BuildDxfText(const std::vector<DxfPoint>& points,
                         const DxfSettings& settings,
                         bool* noDelaunayFaces,
                         int faceCapacity = kMaxDxfFaces);

// BuildDxfText for callers that do not ask whether the Delaunay faces were written.
std::string BuildDxfText(const std::vector<DxfPoint>& points,
                         const DxfSettings& settings,
                         int faceCapacity = kMaxDxfFaces);

// Whether every coordinate of `points` is finite. BuildDxfText formats the coordinates as they
// are, so its callers refuse to write points for which this is false.
bool DxfPointsFinite(const std::vector<DxfPoint>& points);

// The first `count` recorded points as the writer takes them. Their links must already list
// every neighbour at both ends (CloseLinks with symmetric true).
std::vector<DxfPoint> DxfPointsOf(int count, const RecordedPoint* recorded);

}  // namespace tavrix
