#include "files/delaunay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tavrix {
namespace {

struct Vec3 {
  double x;
  double y;
  double z;
};

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Times(double s, const Vec3& a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
int Sign(double value) { return (value > 0.0) - (value < 0.0); }

// The super tetrahedron. Its corners are not points but directions: corner i stands for the
// limit of c + R * kSuperDirection[i] as R grows without bound, for any fixed centre c. A finite
// super tetrahedron, however large, loses every hull tetrahedron whose circumsphere reaches one
// of its corners, and nearly flat hull tetrahedra have circumspheres of any size; with the
// corners at infinity every in-sphere decision involving them is the sign the decision takes
// for all large enough R, so the finite tetrahedra left at the end are exactly the Delaunay
// tetrahedra of the points, whatever their unit or extent.
//
// The directions are a regular tetrahedron about the origin (so it holds every point), turned
// by an arbitrary rotation so that no direction, edge or face is parallel to a coordinate axis
// or plane: surveyed points often share a coordinate, and an axis-parallel direction would then
// put points exactly on the limit planes below.
constexpr Vec3 kSuperDirection[4] = {
    {-0.88787637061503122, -0.44012157487845605, 0.13404681954446868},
    {0.58089474527557605, -0.17219701630936898, 0.79555608380891329},
    {-0.12975053282913296, 0.98531593867298539, -0.11098333310695679},
    {0.43673215816858801, -0.37299734748516034, -0.81861957024642518},
};

// The super triangle of the plan triangulation, on the same principle: three directions 120
// degrees apart, turned by an arbitrary angle (0.4711 rad) so that none is parallel to an axis.
// Plan points are kept with Z = 0, so the same vector arithmetic serves both.
constexpr Vec3 kPlanSuperDirection[3] = {
    {0.89106957398311726, 0.45386673630212859, 0.0},
    {-0.83859491056193469, 0.54475551945769285, 0.0},
    {-0.05247466342118300, -0.99862225575982111, 0.0},
};

// How a simplex decides whether a new point lies inside its circumsphere (circumcircle in the
// plan).
enum class SphereKind {
  kFinite,     // all corners are points: the circumsphere below (radius -1 when degenerate)
  kHalfSpace,  // some corners at infinity: the sphere has become an open half-space
  kAll,        // the super simplex itself: its sphere holds every point
};

// A simplex of the set, N corners (4: a tetrahedron in space, 3: a triangle in the plan): its
// corners in stored order, its key and its conflict test, which is worked out once when the
// simplex is made, so that testing a point is one distance or one dot product. Corner ids
// 0..n-1 are the points in point order (so comparing ids compares points); ids n to n+N-1 are
// the corners of the super simplex and sort after every point (where they sort changes nothing:
// no simplex holding one is delivered).
template <int N>
struct Simplex {
  std::array<int, N> w;    // stored order
  std::array<int, N> key;  // w sorted ascending
  int superCorners;        // how many of w are super corners
  SphereKind kind;
  // kFinite: centre and radius of the circumsphere.
  Vec3 centre;
  double radius;
  // kHalfSpace: the point q is inside when Sign(Dot(normal, q - origin)) == side; finite
  // corners on the boundary plane are decided by the exact rule of OnBoundaryPlane.
  Vec3 normal;
  Vec3 origin;
  int side;
};

// A face of a simplex taken out by the new point: the new point and the N - 1 face points in
// build order, keyed like a simplex.
template <int N>
struct CavityFace {
  std::array<int, N> w;
  std::array<int, N> key;
};

template <int N>
std::array<int, N> SortedKey(const std::array<int, N>& w) {
  std::array<int, N> key = w;
  std::sort(key.begin(), key.end());
  return key;
}

// Circumsphere of (P0, P1, P2, P3): the centre solves rows P_k - P0 against
// (|P_k|^2 - |P0|^2) / 2, k = 1..3, by Crout LU decomposition with partial pivoting and
// implicit row scaling (a row's pivot candidates are weighed by the reciprocal of its largest
// absolute element). A zero row, a zero pivot or a zero determinant makes the tetrahedron
// degenerate: radius -1, so that no point is ever inside.
void Circumsphere(const Vec3 p[4], Vec3* centre, double* radius) {
  *centre = {0.0, 0.0, 0.0};
  *radius = -1.0;
  double a[3][3];
  double b[3];
  const double p0Squared = p[0].x * p[0].x + p[0].y * p[0].y + p[0].z * p[0].z;
  for (int k = 0; k < 3; ++k) {
    const Vec3& pk = p[k + 1];
    a[k][0] = pk.x - p[0].x;
    a[k][1] = pk.y - p[0].y;
    a[k][2] = pk.z - p[0].z;
    b[k] = (pk.x * pk.x + pk.y * pk.y + pk.z * pk.z - p0Squared) / 2.0;
  }

  double rowScale[3];
  for (int i = 0; i < 3; ++i) {
    double largest = 0.0;
    for (int j = 0; j < 3; ++j) {
      largest = std::max(largest, std::fabs(a[i][j]));
    }
    if (largest == 0.0) {
      return;
    }
    rowScale[i] = 1.0 / largest;
  }

  int pivotRow[3] = {0, 1, 2};
  double parity = 1.0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < i; ++k) {
        sum -= a[i][k] * a[k][j];
      }
      a[i][j] = sum;
    }
    double best = 0.0;
    int bestRow = j;
    for (int i = j; i < 3; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < j; ++k) {
        sum -= a[i][k] * a[k][j];
      }
      a[i][j] = sum;
      const double weight = rowScale[i] * std::fabs(sum);
      if (weight >= best) {
        best = weight;
        bestRow = i;
      }
    }
    if (bestRow != j) {
      for (int k = 0; k < 3; ++k) {
        std::swap(a[bestRow][k], a[j][k]);
      }
      parity = -parity;
      rowScale[bestRow] = rowScale[j];
    }
    pivotRow[j] = bestRow;
    if (a[j][j] == 0.0) {
      return;
    }
    if (j != 2) {
      const double reciprocal = 1.0 / a[j][j];
      for (int i = j + 1; i < 3; ++i) {
        a[i][j] *= reciprocal;
      }
    }
  }
  const double determinant = parity * a[0][0] * a[1][1] * a[2][2];
  if (determinant == 0.0) {
    return;
  }

  // Forward substitution, unscrambling the row exchanges as it goes, then back substitution.
  int firstNonZero = -1;
  for (int i = 0; i < 3; ++i) {
    const int row = pivotRow[i];
    double sum = b[row];
    b[row] = b[i];
    if (firstNonZero >= 0) {
      for (int j = firstNonZero; j < i; ++j) {
        sum -= a[i][j] * b[j];
      }
    } else if (sum != 0.0) {
      firstNonZero = i;
    }
    b[i] = sum;
  }
  for (int i = 2; i >= 0; --i) {
    double sum = b[i];
    for (int j = i + 1; j < 3; ++j) {
      sum -= a[i][j] * b[j];
    }
    b[i] = sum / a[i][i];
  }

  *centre = {b[0], b[1], b[2]};
  const double dx = centre->x - p[0].x;
  const double dy = centre->y - p[0].y;
  const double dz = centre->z - p[0].z;
  *radius = std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Circumcircle of the plan triangle (a, b, c): centre from
// D = 2((bx - ax)(cy - ay) - (by - ay)(cx - ax)), Sb = bx^2 - ax^2 + by^2 - ay^2,
// Sc = cx^2 - ax^2 + cy^2 - ay^2, ux = ((cy - ay) Sb - (by - ay) Sc) / D,
// uy = ((ax - cx) Sb + (bx - ax) Sc) / D; the radius is the distance from the centre to a.
// D = 0 (three points on a line) makes the triangle degenerate: radius -1.
void Circumcircle(const Vec3& a, const Vec3& b, const Vec3& c, Vec3* centre, double* radius) {
  *centre = {0.0, 0.0, 0.0};
  *radius = -1.0;
  const double D = 2.0 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  if (D == 0.0) {
    return;
  }
  const double Sb = b.x * b.x - a.x * a.x + b.y * b.y - a.y * a.y;
  const double Sc = c.x * c.x - a.x * a.x + c.y * c.y - a.y * a.y;
  const double ux = ((c.y - a.y) * Sb - (b.y - a.y) * Sc) / D;
  const double uy = ((a.x - c.x) * Sb + (b.x - a.x) * Sc) / D;
  *centre = {ux, uy, 0.0};
  const double dx = ux - a.x;
  const double dy = uy - a.y;
  *radius = std::sqrt(dx * dx + dy * dy);
}

// The plane's normal of a line in the plan (z = 0) along `along`.
Vec3 PlanNormal(const Vec3& along) { return {-along.y, along.x, 0.0}; }

// Bowyer-Watson over simplices of N corners: tetrahedra of points in space (N = 4) or
// triangles of plan points, Z = 0 (N = 3). One run: the points in point order and the simplex
// set.
template <int N>
class Triangulator final {
 public:
  explicit Triangulator(const std::vector<Vec3>& points) : points_(points) {
    pointCount_ = static_cast<int>(points_.size());
  }

  // Inserts every point in order, then returns the finite simplices sorted by key.
  std::vector<Simplex<N>> Run() {
    const int s = pointCount_;
    std::array<int, N> super;
    for (int k = 0; k < N; ++k) {
      super[static_cast<std::size_t>(k)] = s + k;
    }
    simplices_.push_back(Make(super));
    for (int p = 0; p < pointCount_; ++p) {
      Insert(p);
    }
    std::vector<Simplex<N>> finite;
    for (const Simplex<N>& t : simplices_) {
      if (t.superCorners == 0) {
        finite.push_back(t);
      }
    }
    std::sort(finite.begin(), finite.end(), [](const Simplex<N>& l, const Simplex<N>& r) {
      return l.key < r.key;
    });
    return finite;
  }

 private:
  bool IsSuper(int id) const { return id >= pointCount_; }
  const Vec3& Direction(int id) const {
    if constexpr (N == 4) {
      return kSuperDirection[id - pointCount_];
    } else {
      return kPlanSuperDirection[id - pointCount_];
    }
  }

  Simplex<N> Make(const std::array<int, N>& w) const {
    Simplex<N> t{};
    t.w = w;
    t.key = SortedKey<N>(w);
    int finite[N];
    int supers[N];
    int finiteCount = 0;
    int superCount = 0;
    for (const int id : w) {
      if (IsSuper(id)) {
        supers[superCount++] = id;
      } else {
        finite[finiteCount++] = id;
      }
    }
    t.superCorners = superCount;
    if (superCount == 0) {
      t.kind = SphereKind::kFinite;
      if constexpr (N == 4) {
        const Vec3 p[4] = {points_[w[0]], points_[w[1]], points_[w[2]], points_[w[3]]};
        Circumsphere(p, &t.centre, &t.radius);
      } else {
        Circumcircle(points_[w[0]], points_[w[1]], points_[w[2]], &t.centre, &t.radius);
      }
      return t;
    }
    if (superCount == N) {
      t.kind = SphereKind::kAll;
      return t;
    }
    // As the super corners move out, the circumsphere near the points tends to a half-space
    // bounded by a plane (a line in the plan) through the finite corners; the leading term of
    // the in-sphere determinant gives the plane, and the edge from a finite corner towards a
    // super corner, which lies inside the sphere, gives the side.
    t.kind = SphereKind::kHalfSpace;
    t.origin = points_[finite[0]];
    const Vec3& d0 = Direction(supers[0]);
    if constexpr (N == 4) {
      if (superCount == 1) {
        // Plane of the three finite corners.
        t.normal = Cross(Minus(points_[finite[1]], t.origin), Minus(points_[finite[2]], t.origin));
      } else if (superCount == 2) {
        // Plane through the two finite corners along |d0|^2 d1 - |d1|^2 d0.
        const Vec3& d1 = Direction(supers[1]);
        const Vec3 along = Minus(Times(Dot(d0, d0), d1), Times(Dot(d1, d1), d0));
        t.normal = Cross(Minus(points_[finite[1]], t.origin), along);
      } else {
        // Plane through the finite corner with normal sum over the cyclic (i, j, k) of
        // |di|^2 dj x dk.
        const Vec3& d1 = Direction(supers[1]);
        const Vec3& d2 = Direction(supers[2]);
        t.normal = Plus(Plus(Times(Dot(d0, d0), Cross(d1, d2)), Times(Dot(d1, d1), Cross(d2, d0))),
                        Times(Dot(d2, d2), Cross(d0, d1)));
      }
    } else {
      if (superCount == 1) {
        // Line of the two finite corners.
        t.normal = PlanNormal(Minus(points_[finite[1]], t.origin));
      } else {
        // Line through the finite corner along |d0|^2 d1 - |d1|^2 d0.
        const Vec3& d1 = Direction(supers[1]);
        t.normal = PlanNormal(Minus(Times(Dot(d0, d0), d1), Times(Dot(d1, d1), d0)));
      }
    }
    t.side = Sign(Dot(t.normal, d0));
    return t;
  }

  // Whether point q lies strictly inside the circumsphere of t.
  bool InSphere(const Simplex<N>& t, const Vec3& q) const {
    switch (t.kind) {
      case SphereKind::kFinite: {
        const double dx = q.x - t.centre.x;
        const double dy = q.y - t.centre.y;
        const double dz = q.z - t.centre.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz) < t.radius;
      }
      case SphereKind::kAll:
        return true;
      case SphereKind::kHalfSpace:
        break;
    }
    const int side = Sign(Dot(t.normal, Minus(q, t.origin)));
    if (side != 0) {
      return side == t.side && t.side != 0;
    }
    return OnBoundaryPlane(t, q);
  }

  // A point exactly on the limit plane. With three finite corners (one super corner of a
  // tetrahedron) the sphere meets the plane of the three in their circumcircle for every R, so
  // the point is inside when it is strictly inside that circle. With two finite corners (two
  // super corners of a tetrahedron, one of a triangle) a point on their line is inside when it
  // lies strictly between them. Any other point on a limit plane is taken as outside, like a
  // point on a sphere.
  bool OnBoundaryPlane(const Simplex<N>& t, const Vec3& q) const {
    int finite[N];
    int finiteCount = 0;
    for (const int id : t.w) {
      if (!IsSuper(id)) {
        finite[finiteCount++] = id;
      }
    }
    if (finiteCount == 3) {
      const Vec3& a = points_[finite[0]];
      const Vec3 u = Minus(points_[finite[1]], a);
      const Vec3 v = Minus(points_[finite[2]], a);
      const Vec3 n = Cross(u, v);
      const double nn = Dot(n, n);
      if (nn == 0.0) {
        return false;
      }
      // Circumcentre a + (|u|^2 v x n + |v|^2 n x u) / (2 |n|^2).
      const Vec3 offset = Times(1.0 / (2.0 * nn),
                                Plus(Times(Dot(u, u), Cross(v, n)), Times(Dot(v, v), Cross(n, u))));
      const Vec3 toQ = Minus(q, Plus(a, offset));
      return Dot(toQ, toQ) < Dot(offset, offset);
    }
    if (finiteCount == 2) {
      const Vec3& a = points_[finite[0]];
      const Vec3& b = points_[finite[1]];
      const Vec3 ab = Minus(b, a);
      const Vec3 aq = Minus(q, a);
      const Vec3 c = Cross(aq, ab);
      if (c.x != 0.0 || c.y != 0.0 || c.z != 0.0) {
        return false;
      }
      return Dot(aq, ab) > 0.0 && Dot(Minus(q, b), Minus(a, b)) > 0.0;
    }
    return false;
  }

  // Bowyer-Watson step: every simplex whose circumsphere holds p is taken out; the faces met
  // exactly once bound the cavity and are joined to p.
  void Insert(int p) {
    const Vec3& q = points_[p];
    cavity_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < simplices_.size(); ++i) {
      const Simplex<N>& t = simplices_[i];
      if (InSphere(t, q)) {
        const std::array<int, N>& w = t.w;
        if constexpr (N == 4) {
          AddCavityFace({p, w[0], w[1], w[2]});
          AddCavityFace({p, w[0], w[2], w[3]});
          AddCavityFace({p, w[0], w[3], w[1]});
          AddCavityFace({p, w[1], w[2], w[3]});
        } else {
          AddCavityFace({p, w[0], w[1]});
          AddCavityFace({p, w[1], w[2]});
          AddCavityFace({p, w[2], w[0]});
        }
      } else {
        if (kept != i) {
          simplices_[kept] = t;
        }
        ++kept;
      }
    }
    simplices_.resize(kept);

    // The order in which simplices are tested does not matter: each one present before p is
    // tested once against p, and a face that bounds the cavity was built by its one owner. A
    // face met twice or more lies inside the cavity and is dropped.
    std::sort(cavity_.begin(), cavity_.end(), [](const CavityFace<N>& l, const CavityFace<N>& r) {
      return l.key < r.key;
    });
    for (std::size_t i = 0; i < cavity_.size();) {
      std::size_t end = i + 1;
      while (end < cavity_.size() && cavity_[end].key == cavity_[i].key) {
        ++end;
      }
      // Every new simplex holds p, which no older one does, and the cavity keys are distinct,
      // so no key can already be in the set.
      if (end == i + 1) {
        simplices_.push_back(Make(cavity_[i].w));
      }
      i = end;
    }
  }

  void AddCavityFace(const std::array<int, N>& w) { cavity_.push_back({w, SortedKey<N>(w)}); }

  const std::vector<Vec3>& points_;
  int pointCount_ = 0;
  std::vector<Simplex<N>> simplices_;
  std::vector<CavityFace<N>> cavity_;
};

// Centre of the bounding box of the points, ((minX + maxX) / 2, ...); the origin for none.
Vec3 BoxCentre(const std::vector<Vec3>& points) {
  if (points.empty()) {
    return {0.0, 0.0, 0.0};
  }
  Vec3 low = points[0];
  Vec3 high = points[0];
  for (const Vec3& p : points) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  return {(low.x + high.x) / 2.0, (low.y + high.y) / 2.0, (low.z + high.z) / 2.0};
}

bool PointLess(const DelaunayPoint& l, const DelaunayPoint& r) {
  if (l.X != r.X) {
    return l.X < r.X;
  }
  if (l.Y != r.Y) {
    return l.Y < r.Y;
  }
  return l.Z < r.Z;
}

bool PointEqual(const DelaunayPoint& l, const DelaunayPoint& r) {
  return l.X == r.X && l.Y == r.Y && l.Z == r.Z;
}

}  // namespace

std::vector<DelaunayTriangle> TriangulateDelaunay(const std::vector<DelaunayPoint>& points) {
  // Point set: finite points in point order, equal points once (the lowest input index).
  std::vector<int> order;
  order.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const DelaunayPoint& p = points[i];
    if (std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z)) {
      order.push_back(static_cast<int>(i));
    }
  }
  std::stable_sort(order.begin(), order.end(), [&points](int l, int r) {
    return PointLess(points[l], points[r]);
  });
  order.erase(std::unique(order.begin(),
                          order.end(),
                          [&points](int l, int r) { return PointEqual(points[l], points[r]); }),
              order.end());

  // The geometry works on coordinates relative to the centre of the bounding box. The
  // circumsphere is solved from squared coordinates, so map-grid coordinates of millions of
  // metres would leave too few digits for the in-sphere decisions and tangle the tetrahedra;
  // relative to the centre the points keep their full precision. Order and equality were
  // decided on the coordinates as given.
  std::vector<Vec3> sorted;
  sorted.reserve(order.size());
  for (const int i : order) {
    sorted.push_back({points[i].X, points[i].Y, points[i].Z});
  }
  const Vec3 centre = BoxCentre(sorted);
  for (Vec3& p : sorted) {
    p = Minus(p, centre);
  }

  Triangulator<4> triangulator(sorted);
  const std::vector<Simplex<4>> tetrahedra = triangulator.Run();

  // Triangle set: every face in tetrahedron order, then sorted by key keeping the first one
  // inserted for each key.
  struct Face {
    std::array<int, 3> key;
    std::array<int, 3> corners;
  };
  std::vector<Face> faces;
  faces.reserve(tetrahedra.size() * 4);
  for (const Simplex<4>& t : tetrahedra) {
    const std::array<int, 4>& w = t.w;
    const std::array<int, 3> corners[4] = {
        {w[0], w[1], w[2]}, {w[0], w[2], w[3]}, {w[0], w[3], w[1]}, {w[1], w[2], w[3]}};
    for (const std::array<int, 3>& c : corners) {
      std::array<int, 3> key = c;
      std::sort(key.begin(), key.end());
      faces.push_back({key, c});
    }
  }
  std::stable_sort(
      faces.begin(), faces.end(), [](const Face& l, const Face& r) { return l.key < r.key; });

  std::vector<DelaunayTriangle> triangles;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (i > 0 && faces[i].key == faces[i - 1].key) {
      continue;
    }
    const std::array<int, 3>& c = faces[i].corners;
    triangles.push_back({order[c[0]], order[c[1]], order[c[2]]});
  }
  return triangles;
}

std::vector<DelaunayTriangle> TriangulatePlanDelaunay(const std::vector<PlanPoint>& points) {
  // Point set: finite points ordered by x, then y, equal points once (the lowest input index).
  std::vector<int> order;
  order.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) {
      order.push_back(static_cast<int>(i));
    }
  }
  const auto less = [&points](int l, int r) {
    const PlanPoint& a = points[l];
    const PlanPoint& b = points[r];
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  };
  std::stable_sort(order.begin(), order.end(), less);
  order.erase(std::unique(order.begin(),
                          order.end(),
                          [&points](int l, int r) {
                            return points[l].x == points[r].x && points[l].y == points[r].y;
                          }),
              order.end());

  // Relative to the centre of the bounding box, for the reason given above.
  std::vector<Vec3> sorted;
  sorted.reserve(order.size());
  for (const int i : order) {
    sorted.push_back({points[i].x, points[i].y, 0.0});
  }
  const Vec3 centre = BoxCentre(sorted);
  for (Vec3& p : sorted) {
    p = Minus(p, centre);
  }

  Triangulator<3> triangulator(sorted);
  std::vector<DelaunayTriangle> triangles;
  for (const Simplex<3>& t : triangulator.Run()) {
    triangles.push_back({order[t.w[0]], order[t.w[1]], order[t.w[2]]});
  }
  return triangles;
}

}  // namespace tavrix
