#include "files/dxf_writer.h"

#include "engine/reduced_frame.h"
#include "files/delaunay.h"
#include "text/format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace tavrix {
namespace {

// A point's neighbours after the indices that name no other point were dropped.
struct Neighbours {
  int count = 0;
  std::array<int, kMaxDxfLinks> ids{};

  bool Contains(int id) const { return std::find(ids.begin(), ids.begin() + count, id) != End(); }
  const int* Begin() const { return ids.data(); }
  const int* End() const { return ids.data() + count; }
};

std::vector<Neighbours> ReadNeighbours(const std::vector<DxfPoint>& points) {
  const int pointCount = static_cast<int>(points.size());
  std::vector<Neighbours> neighbours(points.size());
  for (int i = 0; i < pointCount; ++i) {
    const DxfPoint& p = points[i];
    const int linkCount = std::clamp(p.linkCount, 0, kMaxDxfLinks);
    Neighbours& n = neighbours[i];
    for (int k = 0; k < linkCount; ++k) {
      const int id = p.links[k];
      if (id >= 0 && id < pointCount && id != i) {
        n.ids[n.count++] = id;
      }
    }
  }
  return neighbours;
}

// One coordinate line pair: the group code, then the value as "%10.3f".
void AppendCoordinate(std::string* text, const char* code, double value) {
  text->append(code);
  AppendFormat(text, "%10.3f\r\n", value);
}

void AppendPoint(std::string* text, const DxfPoint& p) {
  text->append("   0\r\nPOINT\r\n   8\r\nTavrix\r\n");
  AppendCoordinate(text, "   10\r\n", p.X);
  AppendCoordinate(text, "   20\r\n", p.Y);
  AppendCoordinate(text, "   30\r\n", p.Z);
}

void AppendLine(std::string* text, const DxfPoint& start, const DxfPoint& end) {
  text->append("   0\r\nLINE\r\n   8\r\nTavrix\r\n");
  AppendCoordinate(text, "   10\r\n", start.X);
  AppendCoordinate(text, "   20\r\n", start.Y);
  AppendCoordinate(text, "   30\r\n", start.Z);
  AppendCoordinate(text, "   11\r\n", end.X);
  AppendCoordinate(text, "   21\r\n", end.Y);
  AppendCoordinate(text, "   31\r\n", end.Z);
}

// A 3DFACE with four corners given as X, Y, Z triples.
void AppendFace(std::string* text, const double corners[4][3]) {
  static const char* const kCodes[4][3] = {
      {"   10\r\n", "   20\r\n", "   30\r\n"},
      {"   11\r\n", "   21\r\n", "   31\r\n"},
      {"   12\r\n", "   22\r\n", "   32\r\n"},
      {"   13\r\n", "   23\r\n", "   33\r\n"},
  };
  text->append("   0\r\n3DFACE\r\n   8\r\nTavrix\r\n");
  for (int c = 0; c < 4; ++c) {
    for (int axis = 0; axis < 3; ++axis) {
      AppendCoordinate(text, kCodes[c][axis], corners[c][axis]);
    }
  }
}

void AppendFace(
    std::string* text, const DxfPoint& a, const DxfPoint& b, const DxfPoint& c, const DxfPoint& d) {
  const double corners[4][3] = {{a.X, a.Y, a.Z}, {b.X, b.Y, b.Z}, {c.X, c.Y, c.Z}, {d.X, d.Y, d.Z}};
  AppendFace(text, corners);
}

// The value as the nearest single-precision number; a value beyond the float range is kept.
double RoundToSingle(double value) {
  if (!(std::fabs(value) <= static_cast<double>(FLT_MAX))) {
    return value;
  }
  return static_cast<double>(static_cast<float>(value));
}

// Appends every Delaunay triangle as a 3DFACE; returns false (appending nothing) when there is
// none.
bool AppendDelaunayFaces(std::string* text, const std::vector<DxfPoint>& points) {
  std::vector<DelaunayPoint> input;
  input.reserve(points.size());
  KnownCoordinates known;
  for (const DxfPoint& p : points) {
    input.push_back({p.X, p.Y, p.Z});
    known.Add(p.X, p.Y, p.Z);
  }
  // Rounded to single precision as offsets from the points' centroid (rounded to a kilometre,
  // 0 near the origin): a float of site coordinates of 3,900 km would be 0.25 m off.
  const ReducedFrame frame = known.Frame();
  const std::vector<DelaunayTriangle> triangles = TriangulateDelaunay(input);
  for (const DelaunayTriangle& t : triangles) {
    const int corners[4] = {t.A, t.B, t.C, t.C};
    double values[4][3];
    for (int c = 0; c < 4; ++c) {
      const DxfPoint& p = points[corners[c]];
      const double ground[3] = {p.X, p.Y, p.Z};
      for (int axis = 0; axis < 3; ++axis) {
        values[c][axis] = frame.Restore(axis, RoundToSingle(frame.Reduce(axis, ground[axis])));
      }
    }
    AppendFace(text, values);
  }
  return !triangles.empty();
}

void AppendLinesAndPoints(std::string* text,
                          const std::vector<DxfPoint>& points,
                          const std::vector<Neighbours>& neighbours) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Neighbours& n = neighbours[i];
    if (n.count == 0) {
      AppendPoint(text, points[i]);
      continue;
    }
    for (const int* l = n.Begin(); l != n.End(); ++l) {
      if (*l < static_cast<int>(i)) {
        AppendLine(text, points[i], points[*l]);
      }
    }
  }
}

// A face of the connection graph: three or four corners, D unused for three.
struct FaceRecord {
  int corners;
  std::array<int, 4> ids;  // A, B, C, D
};

// Sorts the three or four corners at `corners` ascending (insertion sort).
void SortCorners(int* corners, int count) {
  for (int i = 1; i < count; ++i) {
    for (int j = i; j > 0 && corners[j] < corners[j - 1]; --j) {
      std::swap(corners[j], corners[j - 1]);
    }
  }
}

// Marks each face kept unless an earlier record has the same corner count and corner set, or it
// has four corners that include all three corners of some recorded three-cornered face.
std::vector<bool> KeptFaces(const std::vector<FaceRecord>& faces) {
  // Per record: corner count, the corners ascending (-1 after the last), record number. Sorted,
  // the first record of each corner set comes first.
  std::vector<std::array<int, 6>> keys;
  keys.reserve(faces.size());
  std::vector<std::array<int, 3>> triangles;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const FaceRecord& face = faces[f];
    std::array<int, 6> key = {face.corners,
                              face.ids[0],
                              face.ids[1],
                              face.ids[2],
                              face.corners == 4 ? face.ids[3] : -1,
                              static_cast<int>(f)};
    SortCorners(&key[1], face.corners);
    if (face.corners == 3) {
      triangles.push_back({key[1], key[2], key[3]});
    }
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  const auto sameCorners = [](const std::array<int, 6>& l, const std::array<int, 6>& r) {
    return std::equal(l.begin(), l.begin() + 5, r.begin());
  };
  std::vector<bool> kept(faces.size(), true);
  for (std::size_t k = 1; k < keys.size(); ++k) {
    if (sameCorners(keys[k], keys[k - 1])) {
      kept[keys[k][5]] = false;
    }
  }

  std::sort(triangles.begin(), triangles.end());
  const auto isTriangle = [&triangles](int a, int b, int c) {
    return std::binary_search(triangles.begin(), triangles.end(), std::array<int, 3>{a, b, c});
  };
  for (const std::array<int, 6>& key : keys) {
    const int f = key[5];
    if (!kept[f] || key[0] != 4) {
      continue;
    }
    if (isTriangle(key[1], key[2], key[3]) || isTriangle(key[1], key[2], key[4]) ||
        isTriangle(key[1], key[3], key[4]) || isTriangle(key[2], key[3], key[4])) {
      kept[f] = false;
    }
  }
  return kept;
}

// Whether q lies strictly inside the plan polygon a, b, c, d (X and Y; crossing rule, a point
// on an edge is not inside).
bool StrictlyInsidePlanQuad(const DxfPoint* const corners[4], const DxfPoint& q) {
  bool inside = false;
  for (int k = 0; k < 4; ++k) {
    const DxfPoint& a = *corners[k];
    const DxfPoint& b = *corners[(k + 1) % 4];
    const double cross = (b.X - a.X) * (q.Y - a.Y) - (b.Y - a.Y) * (q.X - a.X);
    if (cross == 0.0 && std::min(a.X, b.X) <= q.X && q.X <= std::max(a.X, b.X) &&
        std::min(a.Y, b.Y) <= q.Y && q.Y <= std::max(a.Y, b.Y)) {
      return false;  // on the edge
    }
    if ((a.Y > q.Y) != (b.Y > q.Y)) {
      const double x = a.X + (q.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
      if (q.X < x) {
        inside = !inside;
      }
    }
  }
  return inside;
}

// Whether a four-cornered face is the rim of a fan of triangles of the export itself: some
// point other than its corners, strictly inside it in plan, is connected to at least three of
// its four corners (as a triangulated network's point inside every 4-cycle around it is). Such
// a face lies across those triangles and is no face of the surface. A hand-drawn face (a box's
// side, a facade, a roof plane) has no such point.
bool CoveredByTriangles(const FaceRecord& face,
                        const std::vector<DxfPoint>& points,
                        const std::vector<Neighbours>& neighbours) {
  const DxfPoint* const corners[4] = {
      &points[face.ids[0]], &points[face.ids[1]], &points[face.ids[2]], &points[face.ids[3]]};
  // Three of the four corners include A or B, so a fan's point is a neighbour of one of them.
  for (const int first : {face.ids[0], face.ids[1]}) {
    const Neighbours& n = neighbours[first];
    for (const int* p = n.Begin(); p != n.End(); ++p) {
      if (std::find(face.ids.begin(), face.ids.end(), *p) != face.ids.end()) {
        continue;
      }
      int connected = 0;
      for (const int corner : face.ids) {
        connected += neighbours[*p].Contains(corner) ? 1 : 0;
      }
      if (connected >= 3 && StrictlyInsidePlanQuad(corners, points[*p])) {
        return true;
      }
    }
  }
  return false;
}

// Searches the connection graph for three- and four-cornered faces. Writes the POINT and LINE
// entities as it goes, then the faces kept.
void AppendGraphFaces(std::string* text,
                      const std::vector<DxfPoint>& points,
                      const std::vector<Neighbours>& neighbours,
                      int faceCapacity) {
  const std::size_t capacity = static_cast<std::size_t>(std::max(faceCapacity, 0));
  std::vector<FaceRecord> faces;
  const int pointCount = static_cast<int>(points.size());
  for (int i = 0; i < pointCount; ++i) {
    const Neighbours& ni = neighbours[i];
    if (ni.count == 0) {
      AppendPoint(text, points[i]);
      continue;
    }
    for (const int* l = ni.Begin(); l != ni.End(); ++l) {
      const int L = *l;
      bool found = false;
      // A full table records nothing more, but the scan of N(idx) stops all the same; an edge
      // left without a face then comes out as a LINE.
      const auto record = [&](const FaceRecord& face) {
        if (faces.size() < capacity) {
          faces.push_back(face);
          found = true;
        }
      };
      const Neighbours& nl = neighbours[L];
      for (const int* x = nl.Begin(); x != nl.End(); ++x) {
        const int idx = *x;
        if (idx == i || neighbours[idx].count == 0) {
          continue;
        }
        const Neighbours& nidx = neighbours[idx];
        for (const int* r = nidx.Begin(); r != nidx.End(); ++r) {
          const int R = *r;
          if (R == L) {
            continue;
          }
          if (R == i) {
            record({3, {i, L, idx, 0}});
            break;
          }
          if (neighbours[R].Contains(i)) {
            record({4, {i, L, idx, R}});
            break;
          }
        }
      }
      if (!found && L < i) {
        AppendLine(text, points[i], points[L]);
      }
    }
  }

  std::vector<bool> kept = KeptFaces(faces);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (kept[f] && faces[f].corners == 4 && CoveredByTriangles(faces[f], points, neighbours)) {
      kept[f] = false;
    }
  }
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (!kept[f]) {
      continue;
    }
    const FaceRecord& face = faces[f];
    const int fourth = face.corners == 3 ? face.ids[2] : face.ids[3];
    AppendFace(text, points[face.ids[0]], points[face.ids[1]], points[face.ids[2]], points[fourth]);
  }
}

}  // namespace

std::string BuildDxfText(const std::vector<DxfPoint>& points,
                         const DxfSettings& settings,
                         bool* noDelaunayFaces,
                         int faceCapacity) {
  std::string text = "   0\r\nSECTION\r\n   2\r\nENTITIES\r\n";
  // Flat or too few points give no tetrahedron and so no face: rather than an empty drawing the
  // points are written as the other switches ask.
  const bool delaunay = settings.dxfDelaunay && AppendDelaunayFaces(&text, points);
  if (noDelaunayFaces != nullptr) {
    *noDelaunayFaces = settings.dxfDelaunay && !delaunay && !points.empty();
  }
  if (delaunay) {
    // The triangles are the whole drawing.
  } else if (settings.dxfFaces) {
    AppendGraphFaces(&text, points, ReadNeighbours(points), faceCapacity);
  } else if (settings.dxfLines) {
    AppendLinesAndPoints(&text, points, ReadNeighbours(points));
  } else {
    for (const DxfPoint& p : points) {
      AppendPoint(&text, p);
    }
  }
  text += "   0\r\nENDSEC\r\n   0\r\nEOF\r\n";
  return text;
}

std::string BuildDxfText(const std::vector<DxfPoint>& points,
                         const DxfSettings& settings,
                         int faceCapacity) {
  return BuildDxfText(points, settings, nullptr, faceCapacity);
}

bool DxfPointsFinite(const std::vector<DxfPoint>& points) {
  return std::all_of(points.begin(), points.end(), [](const DxfPoint& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
  });
}

std::vector<DxfPoint> DxfPointsOf(int count, const RecordedPoint* recorded) {
  std::vector<DxfPoint> points(count > 0 ? static_cast<size_t>(count) : 0);
  for (size_t i = 0; i < points.size(); ++i) {
    DxfPoint& point = points[i];
    point.X = recorded[i].X;
    point.Y = recorded[i].Y;
    point.Z = recorded[i].Z;
    point.linkCount = recorded[i].linkCount;
    for (int link = 0; link < recorded[i].linkCount && link < kMaxDxfLinks; ++link) {
      point.links[static_cast<size_t>(link)] = recorded[i].links[static_cast<size_t>(link)];
    }
  }
  return points;
}

}  // namespace tavrix
