#include "files/delaunay.h"

#include "files/exact_arithmetic.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace tavrix {
namespace {

struct Vec3 {
  double x;
  double y;
  double z;
};

// The super tetrahedron. Its corners are not points but directions: corner i stands for the
// limit of R * kSuperDirection[i] as R grows without bound, from the origin of the coordinates.
// A finite
// super tetrahedron, however large, loses every hull tetrahedron whose circumsphere reaches one of
// its corners, and nearly flat hull tetrahedra have circumspheres of any size; with the corners
// at infinity every in-sphere decision involving them is the sign the decision takes for all
// large enough R, so the finite tetrahedra left at the end are exactly the Delaunay
// tetrahedra of the points, whatever their unit or extent.
//
// The directions are a regular tetrahedron about the origin (so it holds every point), turned
// by an arbitrary rotation so that no direction, edge or face is parallel to a coordinate axis
// or plane: surveyed points often share a coordinate, and an axis-parallel direction would then
// put points exactly on the limit planes more often (they are decided exactly all the same).
constexpr Vec3 kSuperDirection[4] = {
    {-0.88787637061503122, -0.44012157487845605, 0.13404681954446868},
    {0.58089474527557605, -0.17219701630936898, 0.79555608380891329},
    {-0.12975053282913296, 0.98531593867298539, -0.11098333310695679},
    {0.43673215816858801, -0.37299734748516034, -0.81861957024642518},
};

// The super triangle of the plan triangulation, on the same principle: three directions 120
// degrees apart, turned by an arbitrary angle (0.4711 rad) so that none is parallel to an axis.
// Plan points are kept with Z = 0.
constexpr Vec3 kPlanSuperDirection[3] = {
    {0.89106957398311726, 0.45386673630212859, 0.0},
    {-0.83859491056193469, 0.54475551945769285, 0.0},
    {-0.05247466342118300, -0.99862225575982111, 0.0},
};

// ---- Exact geometric decisions ----
//
// Every decision of the triangulation is the sign of a polynomial in the input coordinates (and
// the super directions). Each one is first evaluated in doubles with a running error bound; only
// when the bound does not decide the sign is the same polynomial evaluated again in exact
// arithmetic (ExactNumber). The decisions are therefore exact for every input, which keeps the
// cavity of each insertion star-shaped and the result a proper triangulation, also for
// cocircular and cospherical points.

template <class T>
T Number(double value);
template <>
BoundedDouble Number<BoundedDouble>(double value) {
  return {value, 0.0};
}
template <>
BoundedLongDouble Number<BoundedLongDouble>(double value) {
  return {static_cast<long double>(value), 0.0L};
}
template <>
ExactNumber Number<ExactNumber>(double value) {
  return ExactNumber(value);
}

int SignOf(const ExactNumber& x) { return x.Sign(); }

template <class T>
struct V3 {
  T x;
  T y;
  T z;
};

template <class T>
V3<T> ToV3(const Vec3& p) {
  return {Number<T>(p.x), Number<T>(p.y), Number<T>(p.z)};
}
template <class T>
V3<T> Sub(const V3<T>& a, const V3<T>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
template <class T>
T DotOf(const V3<T>& a, const V3<T>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class T>
V3<T> CrossOf(const V3<T>& a, const V3<T>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <class T>
V3<T> Scale(const T& s, const V3<T>& a) {
  return {s * a.x, s * a.y, s * a.z};
}
template <class T>
V3<T> Add(const V3<T>& a, const V3<T>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// A quadratic form of the query point q: quadratic |x|^2 + linear . x + constant, x = q - origin.
template <class T>
struct Form {
  T quadratic;
  V3<T> linear;
  T constant;
};

template <class T>
T EvaluateForm(const Form<T>& f, const Vec3& origin, const Vec3& q) {
  const V3<T> x = Sub(ToV3<T>(q), ToV3<T>(origin));
  return f.quadratic * DotOf(x, x) + DotOf(f.linear, x) + f.constant;
}

// The sign of the form at q from its double values and bounds (the form's coefficients carry
// their own error; x = q - origin is rounded once per coordinate): +1 or -1, or 2 when the
// bound does not decide.
int FilteredSign(const Form<BoundedDouble>& f, const Vec3& origin, const Vec3& q) {
  // Exactly zero when every term has an exact zero factor (points in one plane z = c against a
  // plane form, say): no bound can tell that.
  const auto zero = [](const BoundedDouble& c) { return c.value == 0.0 && c.error == 0.0; };
  const bool sameX = q.x == origin.x;
  const bool sameY = q.y == origin.y;
  const bool sameZ = q.z == origin.z;
  if (zero(f.constant) && (zero(f.quadratic) || (sameX && sameY && sameZ)) &&
      (zero(f.linear.x) || sameX) && (zero(f.linear.y) || sameY) && (zero(f.linear.z) || sameZ)) {
    return 0;
  }
  const double x = q.x - origin.x;
  const double y = q.y - origin.y;
  const double z = q.z - origin.z;
  const double squared = x * x + y * y + z * z;
  const double lx = f.linear.x.value * x;
  const double ly = f.linear.y.value * y;
  const double lz = f.linear.z.value * z;
  const double value = f.quadratic.value * squared + (lx + ly + lz) + f.constant.value;
  const double magnitude = std::fabs(f.quadratic.value) * squared + std::fabs(lx) + std::fabs(ly) +
                           std::fabs(lz) + std::fabs(f.constant.value);
  const double propagated = f.quadratic.error * squared + f.linear.x.error * std::fabs(x) +
                            f.linear.y.error * std::fabs(y) + f.linear.z.error * std::fabs(z) +
                            f.constant.error;
  // Eight roundings at most reach the value (the coordinates' differences, the squares, the
  // products and the sums), 2^-53 each relative to the magnitude.
  const double bound = (propagated * (1.0 + 1e-12) + 1.8e-15 * magnitude) * (1.0 + 1e-12) + 1e-300;
  if (!std::isfinite(value) || !std::isfinite(bound)) {
    return 2;
  }
  if (value > bound) {
    return 1;
  }
  if (value < -bound) {
    return -1;
  }
  return 2;
}

// FilteredSign in long double, for a form built in BoundedLongDouble.
int FilteredSign(const Form<BoundedLongDouble>& f, const Vec3& origin, const Vec3& q) {
  const long double x[3] = {static_cast<long double>(q.x) - static_cast<long double>(origin.x),
                            static_cast<long double>(q.y) - static_cast<long double>(origin.y),
                            static_cast<long double>(q.z) - static_cast<long double>(origin.z)};
  const long double squared = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
  const BoundedLongDouble* linear[3] = {&f.linear.x, &f.linear.y, &f.linear.z};
  long double value = f.quadratic.value * squared + f.constant.value;
  long double magnitude = std::fabs(f.quadratic.value) * squared + std::fabs(f.constant.value);
  long double propagated = f.quadratic.error * squared + f.constant.error;
  for (int k = 0; k < 3; ++k) {
    const long double term = linear[k]->value * x[k];
    value += term;
    magnitude += std::fabs(term);
    propagated += linear[k]->error * std::fabs(x[k]);
  }
  const long double bound =
      (propagated * (1.0L + 1e-15L) + 8.0L * LDBL_EPSILON * magnitude) * (1.0L + 1e-15L) + 1e-4900L;
  if (!std::isfinite(value) || !std::isfinite(bound)) {
    return 2;
  }
  if (value > bound) {
    return 1;
  }
  if (value < -bound) {
    return -1;
  }
  return 2;
}

// In-sphere form of a tetrahedron with corners a, b, c, d: with e1..e3 the edges from a and
// s_k = |e_k|^2, the centre relative to a is M / (2 D), D = e1 . (e2 x e3),
// M = s1 e2 x e3 + s2 e3 x e1 + s3 e1 x e2, so D |x|^2 - M . x = D (|x|^2 - 2 centre . x) is
// negative times the sign of D exactly when q is strictly inside the sphere.
template <class T>
Form<T> SphereForm(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, T* D) {
  const V3<T> p = ToV3<T>(a);
  const V3<T> e1 = Sub(ToV3<T>(b), p);
  const V3<T> e2 = Sub(ToV3<T>(c), p);
  const V3<T> e3 = Sub(ToV3<T>(d), p);
  const V3<T> c23 = CrossOf(e2, e3);
  const V3<T> c31 = CrossOf(e3, e1);
  const V3<T> c12 = CrossOf(e1, e2);
  *D = DotOf(e1, c23);
  const V3<T> M =
      Add(Add(Scale(DotOf(e1, e1), c23), Scale(DotOf(e2, e2), c31)), Scale(DotOf(e3, e3), c12));
  const T zero = Number<T>(0.0);
  return {*D, Sub(V3<T>{zero, zero, zero}, M), zero};
}

// In-circle form of a plan triangle a, b, c, the same construction in two dimensions:
// D = e1 x e2, M = (e2y s1 - e1y s2, e1x s2 - e2x s1).
template <class T>
Form<T> CircleForm(const Vec3& a, const Vec3& b, const Vec3& c, T* D) {
  const T ax = Number<T>(a.x);
  const T ay = Number<T>(a.y);
  const T e1x = Number<T>(b.x) - ax;
  const T e1y = Number<T>(b.y) - ay;
  const T e2x = Number<T>(c.x) - ax;
  const T e2y = Number<T>(c.y) - ay;
  const T s1 = e1x * e1x + e1y * e1y;
  const T s2 = e2x * e2x + e2y * e2y;
  *D = e1x * e2y - e1y * e2x;
  const T zero = Number<T>(0.0);
  return {*D, {zero - (e2y * s1 - e1y * s2), zero - (e1x * s2 - e2x * s1), zero}, zero};
}

// In-circle form of a triangle a, b, c in space, for a point q in its plane: with u = b - a,
// v = c - a, n = u x v, the circumcentre relative to a is X / (2 |n|^2),
// X = |u|^2 v x n + |v|^2 n x u, so |n|^2 |x|^2 - X . x is negative exactly when q is strictly
// inside the circle (zero for three points on a line: never inside).
template <class T>
Form<T> PlanarCircleForm(const Vec3& a, const Vec3& b, const Vec3& c) {
  const V3<T> p = ToV3<T>(a);
  const V3<T> u = Sub(ToV3<T>(b), p);
  const V3<T> v = Sub(ToV3<T>(c), p);
  const V3<T> n = CrossOf(u, v);
  const V3<T> X = Add(Scale(DotOf(u, u), CrossOf(v, n)), Scale(DotOf(v, v), CrossOf(n, u)));
  const T zero = Number<T>(0.0);
  return {DotOf(n, n), Sub(V3<T>{zero, zero, zero}, X), zero};
}

// Orientation form of the plane a, b, c: ((b - a) x (c - a)) . (q - a).
template <class T>
Form<T> PlaneForm(const Vec3& a, const Vec3& b, const Vec3& c) {
  const V3<T> p = ToV3<T>(a);
  const T zero = Number<T>(0.0);
  return {zero, CrossOf(Sub(ToV3<T>(b), p), Sub(ToV3<T>(c), p)), zero};
}

// Orientation form of the plan line a, b: (b - a) x (q - a).
template <class T>
Form<T> LineForm(const Vec3& a, const Vec3& b) {
  const T zero = Number<T>(0.0);
  const T ux = Number<T>(b.x) - Number<T>(a.x);
  const T uy = Number<T>(b.y) - Number<T>(a.y);
  return {zero, {zero - uy, ux, zero}, zero};
}

// The sign of the form at q, exact: the bounded evaluation when it decides, else the exact one
// from the corners (rebuild gives the same form in exact arithmetic).
template <class Rebuild>
int FormSign(const Form<BoundedDouble>& f, const Vec3& origin, const Vec3& q, Rebuild rebuild) {
  const int sign = FilteredSign(f, origin, q);
  if (sign != 2) {
    return sign;
  }
  const Form<ExactNumber> exact = rebuild();
  return SignOf(EvaluateForm(exact, origin, q));
}

// Polynomials in R, the distance of the super corners. A term of a lifted determinant takes one
// entry from each row; a super corner's row reaches degree 2 in one column and 1 in the others,
// and at most three rows hold super corners where a polynomial is formed, so degree 4 is the
// highest.
constexpr int kMaxDegree = 4;

template <class T>
struct Poly {
  std::array<T, kMaxDegree + 1> c;
  int degree = 0;  // highest coefficient kept (all above are zero)

  Poly() { c.fill(Number<T>(0.0)); }
};

template <class T>
Poly<T> PolySum(const Poly<T>& l, const Poly<T>& r, bool subtract) {
  Poly<T> s;
  s.degree = std::max(l.degree, r.degree);
  for (int k = 0; k <= s.degree; ++k) {
    s.c[k] = subtract ? l.c[k] - r.c[k] : l.c[k] + r.c[k];
  }
  return s;
}

template <class T>
Poly<T> PolyProduct(const Poly<T>& l, const Poly<T>& r) {
  Poly<T> p;
  p.degree = std::min(l.degree + r.degree, kMaxDegree);
  for (int i = 0; i <= l.degree; ++i) {
    for (int j = 0; j <= r.degree && i + j <= kMaxDegree; ++j) {
      p.c[i + j] = p.c[i + j] + l.c[i] * r.c[j];
    }
  }
  return p;
}

template <class T>
using PolyMatrix = std::array<std::array<Poly<T>, 4>, 4>;

// Determinant of rows row..n-1 of the leading n x n block over the columns not in `used`, by
// expansion along the first of those rows.
template <class T>
Poly<T> PolyDeterminant(const PolyMatrix<T>& m, int n, int row = 0, unsigned used = 0) {
  Poly<T> sum;
  int position = 0;
  for (int j = 0; j < n; ++j) {
    if ((used & (1u << j)) != 0) {
      continue;
    }
    if (row == n - 1) {
      return m[row][j];
    }
    const Poly<T> term = PolyProduct(m[row][j], PolyDeterminant(m, n, row + 1, used | (1u << j)));
    sum = PolySum(sum, term, position % 2 == 1);
    ++position;
  }
  return sum;
}

// The sign of the polynomial for all large enough R: the sign of its highest coefficient that is
// not zero (0 for the zero polynomial); 2 when a bound leaves that undecided.
int LeadingSign(const Poly<BoundedDouble>& p) {
  for (int k = p.degree; k >= 0; --k) {
    const int sign = CertainSign(p.c[k]);
    if (sign != 0) {
      return sign;
    }
  }
  return 0;
}

int LeadingSign(const Poly<ExactNumber>& p) {
  for (int k = p.degree; k >= 0; --k) {
    const int sign = p.c[k].Sign();
    if (sign != 0) {
      return sign;
    }
  }
  return 0;
}

// The super corners: corner k of a simplex is either a point or the direction d of a super
// corner standing at R d (R growing without bound, from the origin of the coordinates).
struct Corner {
  const Vec3* at;
  bool super;
};

// The lifted rows of a simplex against the query point q = origin + x as polynomials in R:
// (P - q, |P - q|^2) for the in-sphere determinant, (P - q, 1) for the orientation, with
// P - q formed as (P - origin) - x. `dimension` is 3 in space, 2 in the plan (the z column left
// out). The leading coefficients take from a super corner's row only its terms in R, so with the
// origin at a corner of the simplex and x small they are formed from small numbers.
template <class T>
Poly<T> LiftedDeterminant(
    const Corner* corners, int dimension, const Vec3& origin, const Vec3& x, bool orientation) {
  const int n = dimension + 1;
  PolyMatrix<T> m;
  const V3<T> o = ToV3<T>(origin);
  const V3<T> xv = ToV3<T>(x);
  const V3<T> q = Add(o, xv);  // used only beside R, in terms below the leading ones
  const T zero = Number<T>(0.0);
  for (int r = 0; r < n; ++r) {
    const V3<T> at = ToV3<T>(*corners[r].at);
    V3<T> diff;  // P - q for a point, -q for a super corner
    if (corners[r].super) {
      diff = Sub(V3<T>{zero, zero, zero}, q);
    } else {
      diff = Sub(Sub(at, o), xv);
    }
    const T directions[3] = {at.x, at.y, at.z};
    const T differences[3] = {diff.x, diff.y, diff.z};
    for (int k = 0; k < dimension; ++k) {
      Poly<T> entry;
      entry.c[0] = differences[k];
      if (corners[r].super) {
        entry.c[1] = directions[k];
        entry.degree = 1;
      }
      m[r][k] = entry;
    }
    Poly<T> last;
    if (orientation) {
      last.c[0] = Number<T>(1.0);
    } else if (corners[r].super) {
      // |R d - q|^2 = |d|^2 R^2 - 2 (d . q) R + |q|^2
      last.c[0] = DotOf(q, q);
      last.c[1] = Number<T>(-2.0) * DotOf(at, q);
      last.c[2] = DotOf(at, at);
      last.degree = 2;
    } else {
      last.c[0] = DotOf(diff, diff);
    }
    m[r][dimension] = last;
  }
  return PolyDeterminant(m, n);
}

// LeadingSign of the lifted determinant, exact.
int LiftedLeadingSign(
    const Corner* corners, int dimension, const Vec3& origin, const Vec3& x, bool orientation) {
  const int sign =
      LeadingSign(LiftedDeterminant<BoundedDouble>(corners, dimension, origin, x, orientation));
  if (sign != 2) {
    return sign;
  }
  return LeadingSign(LiftedDeterminant<ExactNumber>(corners, dimension, origin, x, orientation));
}

// The highest possible coefficient in R of a lifted determinant with two or more super corners,
// as a plain determinant: a super corner's row keeps only its terms in R (d in the coordinate
// columns; in the last column |d|^2 for the in-sphere determinant, where one super row takes its
// R^2 term, and 0 for the orientation, where every super row takes a coordinate), a point's row
// is (P - q, |P - q|^2 or 1) with P - q = (P - origin) - x. The terms left out all have lower
// degree in R.
template <class T>
T LeadingDeterminant(
    const Corner* corners, int dimension, const Vec3& origin, const Vec3& x, bool orientation) {
  const int n = dimension + 1;
  T m[4][4];
  const V3<T> o = ToV3<T>(origin);
  const V3<T> xv = ToV3<T>(x);
  for (int r = 0; r < n; ++r) {
    const V3<T> at = ToV3<T>(*corners[r].at);
    const V3<T> row = corners[r].super ? at : Sub(Sub(at, o), xv);
    const T entries[3] = {row.x, row.y, row.z};
    for (int k = 0; k < dimension; ++k) {
      m[r][k] = entries[k];
    }
    if (orientation) {
      m[r][dimension] = Number<T>(corners[r].super ? 0.0 : 1.0);
    } else {
      m[r][dimension] = corners[r].super ? DotOf(at, at) : Number<T>(0.0);
    }
  }
  const auto det3 = [&m](int r0, int r1, int r2, int c0, int c1, int c2) {
    return m[r0][c0] * (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) -
           m[r0][c1] * (m[r1][c0] * m[r2][c2] - m[r1][c2] * m[r2][c0]) +
           m[r0][c2] * (m[r1][c0] * m[r2][c1] - m[r1][c1] * m[r2][c0]);
  };
  if (n == 3) {
    return det3(0, 1, 2, 0, 1, 2);
  }
  return m[0][0] * det3(1, 2, 3, 1, 2, 3) - m[0][1] * det3(1, 2, 3, 0, 2, 3) +
         m[0][2] * det3(1, 2, 3, 0, 1, 3) - m[0][3] * det3(1, 2, 3, 0, 1, 2);
}

// The sign of the lifted determinant for large R (see LeadingSign) when the simplex has two or
// more super corners: the leading determinant decides unless it is zero, exact.
int ManySuperLeadingSign(
    const Corner* corners, int dimension, const Vec3& origin, const Vec3& x, bool orientation) {
  int sign =
      CertainSign(LeadingDeterminant<BoundedDouble>(corners, dimension, origin, x, orientation));
  if (sign == 2) {
    sign = LeadingDeterminant<ExactNumber>(corners, dimension, origin, x, orientation).Sign();
  }
  if (sign != 0) {
    return sign;
  }
  return LiftedLeadingSign(corners, dimension, origin, x, orientation);
}

constexpr Vec3 kOrigin = {0.0, 0.0, 0.0};

// How a simplex decides whether a new point lies inside its circumsphere (circumcircle in the
// plan).
enum class SphereKind {
  kFinite,     // all corners are points: the sphere form, inside when its sign is -orientation
  kOneSuper,   // one super corner: the sphere has become the open half-space beyond the face
               // of the points on the side of the super corner
  kManySuper,  // two or more super corners: the leading coefficient in R of the in-sphere
               // determinant, an affine function of q
  kAll,        // the super simplex itself: its sphere holds every point
};

// A simplex of the set, N corners (4: a tetrahedron in space, 3: a triangle in the plan): its
// corners in stored order, its key and its conflict test, which is worked out once when the
// simplex is made. Corner ids 0..n-1 are the points in point order (so comparing ids compares
// points); ids n to n+N-1 are the corners of the super simplex and sort after every point (where
// they sort changes nothing: no simplex holding one is delivered).
template <int N>
struct Simplex {
  std::array<int, N> w;    // stored order
  std::array<int, N> key;  // w sorted ascending
  int superCorners;        // how many of w are super corners
  SphereKind kind;
  // kFinite: the sphere form from corner `origin`; kOneSuper: the orientation form of the
  // finite corners; kManySuper: the leading coefficient, from the first point.
  Form<BoundedDouble> form;
  Vec3 origin;
  // kFinite: the sign of the orientation determinant D; kOneSuper: the sign of the
  // orientation form at the super corner for large R; kManySuper: the leading sign in R of the
  // orientation determinant. 0: the simplex is flat and never holds a point.
  int orientation;
  // kOneSuper in space: the circle of the three points, for a point in their plane.
  Form<BoundedDouble> planarCircle;
  bool leadingVanishes;  // kManySuper: the leading coefficient is zero for every q
  // kFinite: index of the long double and of the exact sphere form once one was needed, else
  // -1; kOneSuper in space: of the long double planar circle.
  mutable int longForm;
  mutable int exactForm;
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
    // About 7 simplices per point in space, 2 in the plan, N faces each shared by two.
    faces_.reserve(static_cast<std::size_t>(pointCount_) * (N == 4 ? 16 : 4) + 16);
    std::array<int, N> super;
    for (int k = 0; k < N; ++k) {
      super[static_cast<std::size_t>(k)] = s + k;
    }
    Add(Make(super));
    for (int p = 0; p < pointCount_; ++p) {
      Insert(p);
    }
    std::vector<Simplex<N>> finite;
    for (std::size_t slot = 0; slot < simplices_.size(); ++slot) {
      if (alive_[slot] && simplices_[slot].superCorners == 0) {
        finite.push_back(simplices_[slot]);
      }
    }
    std::sort(finite.begin(), finite.end(), [](const Simplex<N>& l, const Simplex<N>& r) {
      return l.key < r.key;
    });
    return finite;
  }

 private:
  static constexpr int kDimension = N - 1;

  bool IsSuper(int id) const { return id >= pointCount_; }
  const Vec3& Direction(int id) const {
    if constexpr (N == 4) {
      return kSuperDirection[id - pointCount_];
    } else {
      return kPlanSuperDirection[id - pointCount_];
    }
  }
  const Vec3& At(int id) const { return IsSuper(id) ? Direction(id) : points_[id]; }

  // The points among the corners of t, in stored order.
  int FiniteCorners(const std::array<int, N>& w, std::array<int, N>* finite) const {
    int count = 0;
    for (const int id : w) {
      if (!IsSuper(id)) {
        (*finite)[static_cast<std::size_t>(count++)] = id;
      }
    }
    return count;
  }

  void CornersOf(const std::array<int, N>& w, Corner* corners) const {
    for (int k = 0; k < N; ++k) {
      corners[k] = {&At(w[k]), IsSuper(w[k])};
    }
  }

  // The in-sphere (in-circle) form of a simplex of finite corners `w`, in arithmetic T; *D gets
  // its orientation determinant.
  template <class T>
  Form<T> SimplexForm(const std::array<int, N>& w, T* D) const {
    if constexpr (N == 4) {
      return SphereForm(points_[w[0]], points_[w[1]], points_[w[2]], points_[w[3]], D);
    } else {
      return CircleForm(points_[w[0]], points_[w[1]], points_[w[2]], D);
    }
  }

  // The orientation form of the finite corners of a simplex with one super corner.
  template <class T>
  Form<T> OrientationForm(const std::array<int, N>& finite) const {
    if constexpr (N == 4) {
      return PlaneForm<T>(points_[finite[0]], points_[finite[1]], points_[finite[2]]);
    } else {
      return LineForm<T>(points_[finite[0]], points_[finite[1]]);
    }
  }

  Simplex<N> Make(const std::array<int, N>& w) const {
    Simplex<N> t{};
    t.longForm = -1;
    t.exactForm = -1;
    t.w = w;
    t.key = SortedKey<N>(w);
    std::array<int, N> finite{};
    const int finiteCount = FiniteCorners(w, &finite);
    t.superCorners = N - finiteCount;
    if (t.superCorners == N) {
      t.kind = SphereKind::kAll;
      return t;
    }
    if (t.superCorners == 0) {
      t.kind = SphereKind::kFinite;
      t.origin = points_[w[0]];
      BoundedDouble D;
      t.form = SimplexForm(w, &D);
      t.orientation = CertainSign(D);
      if (t.orientation == 2) {
        ExactNumber exact;
        SimplexForm(w, &exact);
        t.orientation = exact.Sign();
      }
      return t;
    }
    if (t.superCorners == 1) {
      // Beyond the face of the points the sphere grows into the half-space on the side of the
      // super corner: the sign of the orientation form at R d for large R, that of its linear
      // part along d, or where that is zero its value at the origin.
      t.kind = SphereKind::kOneSuper;
      t.origin = points_[finite[0]];
      t.form = OrientationForm<BoundedDouble>(finite);
      if constexpr (N == 4) {
        t.planarCircle = PlanarCircleForm<BoundedDouble>(
            points_[finite[0]], points_[finite[1]], points_[finite[2]]);
      }
      int superId = w[0];
      for (const int id : w) {
        if (IsSuper(id)) {
          superId = id;
        }
      }
      const Vec3& d = Direction(superId);
      int side = CertainSign(DotOf(t.form.linear, ToV3<BoundedDouble>(d)));
      if (side == 2) {
        side = SignOf(DotOf(OrientationForm<ExactNumber>(finite).linear, ToV3<ExactNumber>(d)));
      }
      if (side == 0) {
        side = FormSign(t.form, t.origin, Vec3{0.0, 0.0, 0.0}, [&] {
          return OrientationForm<ExactNumber>(finite);
        });
      }
      t.orientation = side;
      return t;
    }
    // Two or three super corners: the in-sphere determinant is a polynomial in R whose highest
    // possible coefficient (degree superCorners + 1, LeadingDeterminant) is an affine function
    // of q, sampled here at the first point and one metre from it along each axis.
    t.kind = SphereKind::kManySuper;
    t.origin = points_[finite[0]];
    Corner corners[N];
    CornersOf(w, corners);
    const Vec3 zero = {0.0, 0.0, 0.0};
    t.orientation = ManySuperLeadingSign(corners, kDimension, t.origin, zero, true);
    const BoundedDouble constant =
        LeadingDeterminant<BoundedDouble>(corners, kDimension, t.origin, zero, false);
    t.form.constant = constant;
    const Vec3 units[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    BoundedDouble* linear[3] = {&t.form.linear.x, &t.form.linear.y, &t.form.linear.z};
    bool vanishes = CertainSign(constant) == 0;
    for (int k = 0; k < 3; ++k) {
      if (k < kDimension) {
        *linear[k] =
            LeadingDeterminant<BoundedDouble>(corners, kDimension, t.origin, units[k], false) -
            constant;
        vanishes = vanishes && CertainSign(*linear[k]) == 0;
      } else {
        *linear[k] = {0.0, 0.0};
      }
    }
    t.leadingVanishes = vanishes;
    return t;
  }

  // Whether point q lies strictly inside the circumsphere of t.
  bool InSphere(const Simplex<N>& t, const Vec3& q) const {
    if (t.kind == SphereKind::kAll) {
      return true;
    }
    if (t.orientation == 0) {
      return false;
    }
    const std::array<int, N>& w = t.w;
    if (t.kind == SphereKind::kFinite) {
      int sign = FilteredSign(t.form, t.origin, q);
      if (sign == 2) {
        // Again in long double, which tells points that miss the sphere by about the rounding of
        // a double (cospherical points computed in floating point).
        if (t.longForm < 0) {
          BoundedLongDouble D;
          longForms_.push_back(SimplexForm(w, &D));
          t.longForm = static_cast<int>(longForms_.size()) - 1;
        }
        sign = FilteredSign(longForms_[static_cast<std::size_t>(t.longForm)], t.origin, q);
      }
      if (sign == 2) {
        // Exact, from the simplex's exact form, built once: nearly cospherical points test the
        // same simplex against many points.
        if (t.exactForm < 0) {
          ExactNumber D;
          exactForms_.push_back(SimplexForm(w, &D));
          t.exactForm = static_cast<int>(exactForms_.size()) - 1;
        }
        sign =
            SignOf(EvaluateForm(exactForms_[static_cast<std::size_t>(t.exactForm)], t.origin, q));
      }
      return sign != 0 && sign == -t.orientation;
    }
    if (t.kind == SphereKind::kOneSuper) {
      std::array<int, N> finite{};
      FiniteCorners(w, &finite);
      const int sign =
          FormSign(t.form, t.origin, q, [&] { return OrientationForm<ExactNumber>(finite); });
      if (sign != 0) {
        return sign == t.orientation;
      }
      return OnFacePlane(finite, t, q);
    }
    int sign = t.leadingVanishes ? 0 : FilteredSign(t.form, t.origin, q);
    Corner corners[N];
    CornersOf(w, corners);
    if (sign == 2) {
      sign = LeadingDeterminant<ExactNumber>(corners, kDimension, kOrigin, q, false).Sign();
    }
    if (sign == 0) {
      // On the limit plane: the lower coefficients decide.
      sign = LeadingSign(LiftedDeterminant<ExactNumber>(corners, kDimension, kOrigin, q, false));
    }
    return sign != 0 && sign == t.orientation;
  }

  // A point in the plane of the points of a simplex with one super corner (on the line of the
  // two, in the plan): every sphere through the three points meets their plane in their
  // circumcircle, so the point is inside when it is strictly inside that circle; every circle
  // through two points holds exactly the open segment of their line between them.
  bool OnFacePlane(const std::array<int, N>& finite, const Simplex<N>& t, const Vec3& q) const {
    if constexpr (N == 4) {
      const Vec3& a = points_[finite[0]];
      const Vec3& b = points_[finite[1]];
      const Vec3& c = points_[finite[2]];
      int sign = FilteredSign(t.planarCircle, t.origin, q);
      if (sign == 2) {
        // Cocircular points in one plane (a flat survey): long double first, as for spheres.
        if (t.longForm < 0) {
          longForms_.push_back(PlanarCircleForm<BoundedLongDouble>(a, b, c));
          t.longForm = static_cast<int>(longForms_.size()) - 1;
        }
        sign = FilteredSign(longForms_[static_cast<std::size_t>(t.longForm)], t.origin, q);
      }
      if (sign == 2) {
        sign = SignOf(EvaluateForm(PlanarCircleForm<ExactNumber>(a, b, c), t.origin, q));
      }
      return sign < 0;
    } else {
      const Vec3& a = points_[finite[0]];
      const Vec3& b = points_[finite[1]];
      if (a.x != b.x) {
        return std::min(a.x, b.x) < q.x && q.x < std::max(a.x, b.x);
      }
      return std::min(a.y, b.y) < q.y && q.y < std::max(a.y, b.y);
    }
  }

  // Bowyer-Watson step: every simplex whose circumsphere holds p is taken out; the faces met
  // exactly once bound the cavity and are joined to p.
  //
  // The points come in ascending order, so p is a corner of the hull of the points so far and
  // lies outside the hull before it: some simplex holding a super corner has p in its sphere.
  // With exact decisions the simplices in conflict with p form one connected region, so they
  // are found from the super simplices across shared faces, testing only the region and its
  // rim rather than every simplex of the set.
  void Insert(int p) {
    const Vec3& q = points_[p];
    ++epoch_;
    bad_.clear();
    std::size_t kept = 0;
    for (const int slot : superSimplices_) {
      if (!alive_[slot] || simplices_[slot].superCorners == 0 || visited_[slot] == epoch_) {
        continue;
      }
      superSimplices_[kept++] = slot;
      visited_[slot] = epoch_;
      if (InSphere(simplices_[slot], q)) {
        bad_.push_back(slot);
      }
    }
    superSimplices_.resize(kept);
    for (std::size_t next = 0; next < bad_.size(); ++next) {
      const Simplex<N>& t = simplices_[bad_[next]];
      for (int k = 0; k < N; ++k) {
        const std::array<int, 2>& owners = faces_.at(FaceKey(t.w, k));
        const int other = owners[0] == bad_[next] ? owners[1] : owners[0];
        if (other >= 0 && visited_[other] != epoch_) {
          visited_[other] = epoch_;
          if (InSphere(simplices_[other], q)) {
            bad_.push_back(other);
          }
        }
      }
    }

    cavity_.clear();
    for (const int slot : bad_) {
      const std::array<int, N> w = simplices_[slot].w;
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
      Remove(slot);
    }

    // The order in which the simplices were found does not matter: a face that bounds the
    // cavity was built by its one owner, and a face met twice or more lies inside the cavity and
    // is dropped.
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
        Add(Make(cavity_[i].w));
      }
      i = end;
    }
  }

  void AddCavityFace(const std::array<int, N>& w) { cavity_.push_back({w, SortedKey<N>(w)}); }

  // The face of w without corner k, its N - 1 ids sorted and packed 21 bits each.
  static std::uint64_t FaceKey(const std::array<int, N>& w, int k) {
    std::array<int, N - 1> ids{};
    int count = 0;
    for (int j = 0; j < N; ++j) {
      if (j != k) {
        ids[static_cast<std::size_t>(count++)] = w[static_cast<std::size_t>(j)];
      }
    }
    // Sorted by exchanges (two or three ids).
    for (int i = 1; i < N - 1; ++i) {
      for (int j = i; j > 0 && ids[j] < ids[j - 1]; --j) {
        std::swap(ids[j], ids[j - 1]);
      }
    }
    std::uint64_t key = 0;
    for (const int id : ids) {
      key = (key << 21) | static_cast<std::uint64_t>(id);
    }
    return key;
  }

  void Add(const Simplex<N>& t) {
    int slot;
    if (!freeSlots_.empty()) {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
      simplices_[slot] = t;
      alive_[slot] = 1;
    } else {
      slot = static_cast<int>(simplices_.size());
      simplices_.push_back(t);
      alive_.push_back(1);
      visited_.push_back(0);
    }
    for (int k = 0; k < N; ++k) {
      auto inserted = faces_.try_emplace(FaceKey(t.w, k), std::array<int, 2>{slot, -1});
      if (!inserted.second) {
        std::array<int, 2>& owners = inserted.first->second;
        (owners[0] < 0 ? owners[0] : owners[1]) = slot;
      }
    }
    if (t.superCorners > 0) {
      superSimplices_.push_back(slot);
    }
  }

  void Remove(int slot) {
    const Simplex<N>& t = simplices_[slot];
    for (int k = 0; k < N; ++k) {
      const auto found = faces_.find(FaceKey(t.w, k));
      std::array<int, 2>& owners = found->second;
      (owners[0] == slot ? owners[0] : owners[1]) = -1;
      if (owners[0] < 0 && owners[1] < 0) {
        faces_.erase(found);
      }
    }
    alive_[slot] = 0;
    freeSlots_.push_back(slot);
  }

  const std::vector<Vec3>& points_;
  int pointCount_ = 0;
  // The simplex set: slots, alive or free, each face with the (at most two) slots on it.
  std::vector<Simplex<N>> simplices_;
  std::vector<char> alive_;
  std::vector<int> freeSlots_;
  std::unordered_map<std::uint64_t, std::array<int, 2>> faces_;
  std::vector<int> superSimplices_;  // slots that held a super simplex when listed
  std::vector<int> visited_;         // per slot: the insertion that last tested it
  int epoch_ = 0;
  std::vector<int> bad_;
  std::vector<CavityFace<N>> cavity_;
  mutable std::vector<Form<BoundedLongDouble>> longForms_;
  mutable std::vector<Form<ExactNumber>> exactForms_;
};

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

// The Delaunay tetrahedra of the finite points, corner ids in point order; *order maps an id to
// its input index (the lowest among equal points).
std::vector<Simplex<4>> SpaceTetrahedra(const std::vector<DelaunayPoint>& points,
                                        std::vector<int>* order) {
  // Point set: finite points in point order, equal points once (the lowest input index).
  order->clear();
  order->reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const DelaunayPoint& p = points[i];
    if (std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z)) {
      order->push_back(static_cast<int>(i));
    }
  }
  std::stable_sort(order->begin(), order->end(), [&points](int l, int r) {
    return PointLess(points[l], points[r]);
  });
  order->erase(std::unique(order->begin(),
                           order->end(),
                           [&points](int l, int r) { return PointEqual(points[l], points[r]); }),
               order->end());

  // The decisions are exact, so the coordinates are used as given: a shift to the centre of the
  // points would round them.
  std::vector<Vec3> sorted;
  sorted.reserve(order->size());
  for (const int i : *order) {
    sorted.push_back({points[i].X, points[i].Y, points[i].Z});
  }
  Triangulator<4> triangulator(sorted);
  return triangulator.Run();
}

}  // namespace

std::vector<DelaunayTetrahedron> TetrahedralizeDelaunay(const std::vector<DelaunayPoint>& points) {
  std::vector<int> order;
  std::vector<DelaunayTetrahedron> result;
  for (const Simplex<4>& t : SpaceTetrahedra(points, &order)) {
    result.push_back({order[t.w[0]], order[t.w[1]], order[t.w[2]], order[t.w[3]]});
  }
  return result;
}

std::vector<DelaunayTriangle> TriangulateDelaunay(const std::vector<DelaunayPoint>& points) {
  std::vector<int> order;
  const std::vector<Simplex<4>> tetrahedra = SpaceTetrahedra(points, &order);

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

  std::vector<Vec3> sorted;
  sorted.reserve(order.size());
  for (const int i : order) {
    sorted.push_back({points[i].x, points[i].y, 0.0});
  }

  Triangulator<3> triangulator(sorted);
  std::vector<DelaunayTriangle> triangles;
  for (const Simplex<3>& t : triangulator.Run()) {
    triangles.push_back({order[t.w[0]], order[t.w[1]], order[t.w[2]]});
  }
  return triangles;
}

}  // namespace tavrix
