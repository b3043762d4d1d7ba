#include "engine/orientation_precision.h"

#include "engine/damped_least_squares.h"
#include "engine/orientation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrix {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Relative step of the central differences. The residuals are smooth, so the truncation error
// (of order step^2) stays far below what a standard deviation needs.
constexpr double kRelativeStep = 1e-6;

// The inverse of the symmetric positive definite N x N matrix `normal` (row-major, upper
// triangle read) in factored form: with d_j = sqrt(normal_jj) and S = D^-1 normal D^-1 = L L',
// writes d and the rows of L^-1 transposed, so that (normal^-1)_jk = sum_i t[j][i] t[k][i] /
// (d_j d_k) with t[j][i] = (L^-1)_ij. Returns false when a diagonal entry is not positive or a
// pivot of S is below kPrecisionPivotFloor: the matrix is then taken as singular.
bool FactorInverse(int N, const std::vector<double>& normal, std::vector<double>* d,
                   std::vector<double>* t) {
  const std::size_t n = static_cast<std::size_t>(N);
  d->assign(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    const double diagonal = normal[j * n + j];
    if (!(diagonal > 0.0) || !std::isfinite(diagonal)) {
      return false;
    }
    (*d)[j] = std::sqrt(diagonal);
  }
  // Cholesky factor of the unit-diagonal matrix, lower triangle, row-major.
  std::vector<double> L(n * n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = j; i < n; ++i) {
      const std::size_t lo = std::min(i, j);
      const std::size_t hi = std::max(i, j);
      double s = normal[lo * n + hi] / ((*d)[i] * (*d)[j]);
      const double* Li = &L[i * n];
      const double* Lj = &L[j * n];
      for (std::size_t k = 0; k < j; ++k) {
        s -= Li[k] * Lj[k];
      }
      if (i == j) {
        if (!(s > kPrecisionPivotFloor)) {
          return false;
        }
        L[j * n + j] = std::sqrt(s);
      } else {
        L[i * n + j] = s / L[j * n + j];
      }
    }
  }
  // Column c of L^-1 (rows c..N-1) by forward substitution, kept as row c of t.
  t->assign(n * n, 0.0);
  for (std::size_t c = 0; c < n; ++c) {
    double* tc = &(*t)[c * n];
    for (std::size_t i = c; i < n; ++i) {
      double s = i == c ? 1.0 : 0.0;
      const double* Li = &L[i * n];
      for (std::size_t k = c; k < i; ++k) {
        s -= Li[k] * tc[k];
      }
      tc[i] = s / Li[i];
    }
  }
  return true;
}

// (normal^-1)_jk from the factored form, times d_j d_k (the unit-diagonal inverse).
double ScaledInverse(int N, const std::vector<double>& t, int j, int k) {
  const std::size_t n = static_cast<std::size_t>(N);
  const double* tj = &t[static_cast<std::size_t>(j) * n];
  const double* tk = &t[static_cast<std::size_t>(k) * n];
  double s = 0.0;
  for (std::size_t i = static_cast<std::size_t>(std::max(j, k)); i < n; ++i) {
    s += tj[i] * tk[i];
  }
  return s;
}

// The cofactor matrix (N x N, row-major) of a run that solved unknowns 0..n1-1 together and
// then n1..N-1 with those fixed, from the upper triangle of the whole normal matrix. False when
// a stage's normal matrix is singular.
bool TwoStageCofactor(int N, int n1, const std::vector<double>& normal, std::vector<double>* Q) {
  const std::size_t n = static_cast<std::size_t>(N);
  const std::size_t a = static_cast<std::size_t>(n1);
  const std::size_t b = n - a;
  auto entry = [&](std::size_t i, std::size_t j) {
    return i <= j ? normal[i * n + j] : normal[j * n + i];
  };
  // The inverse of a stage's normal matrix (rows and columns from..from+size-1), dense.
  auto stageInverse = [&](std::size_t from, std::size_t size, std::vector<double>* inverse) {
    std::vector<double> block(size * size);
    for (std::size_t i = 0; i < size; ++i) {
      for (std::size_t j = 0; j < size; ++j) {
        block[i * size + j] = entry(from + i, from + j);
      }
    }
    std::vector<double> d;
    std::vector<double> t;
    if (!FactorInverse(static_cast<int>(size), block, &d, &t)) {
      return false;
    }
    inverse->assign(size * size, 0.0);
    for (std::size_t i = 0; i < size; ++i) {
      for (std::size_t j = 0; j < size; ++j) {
        (*inverse)[i * size + j] =
            ScaledInverse(static_cast<int>(size), t, static_cast<int>(i), static_cast<int>(j)) /
            (d[i] * d[j]);
      }
    }
    return true;
  };
  std::vector<double> QA;
  std::vector<double> G;
  if (!stageInverse(0, a, &QA) || !stageInverse(a, b, &G)) {
    return false;
  }
  // B'(I - H)B = B'B - C' QA C with C = A'B.
  std::vector<double> QAC(a * b, 0.0);
  for (std::size_t i = 0; i < a; ++i) {
    for (std::size_t j = 0; j < b; ++j) {
      double s = 0.0;
      for (std::size_t k = 0; k < a; ++k) {
        s += QA[i * a + k] * entry(k, a + j);
      }
      QAC[i * b + j] = s;
    }
  }
  std::vector<double> middle(b * b);
  for (std::size_t i = 0; i < b; ++i) {
    for (std::size_t j = 0; j < b; ++j) {
      double s = entry(a + i, a + j);
      for (std::size_t k = 0; k < a; ++k) {
        s -= entry(k, a + i) * QAC[k * b + j];
      }
      middle[i * b + j] = s;
    }
  }
  std::vector<double> GM(b * b, 0.0);
  for (std::size_t i = 0; i < b; ++i) {
    for (std::size_t j = 0; j < b; ++j) {
      for (std::size_t k = 0; k < b; ++k) {
        GM[i * b + j] += G[i * b + k] * middle[k * b + j];
      }
    }
  }
  Q->assign(n * n, 0.0);
  for (std::size_t i = 0; i < a; ++i) {
    for (std::size_t j = 0; j < a; ++j) {
      (*Q)[i * n + j] = QA[i * a + j];
    }
  }
  for (std::size_t i = 0; i < b; ++i) {
    for (std::size_t j = 0; j < b; ++j) {
      double s = 0.0;
      for (std::size_t k = 0; k < b; ++k) {
        s += GM[i * b + k] * G[k * b + j];
      }
      (*Q)[(a + i) * n + a + j] = s;
    }
  }
  return true;
}

// Appends to result->correlations every pair of kInterior unknowns of one photo whose
// correlation coefficient `rho(j, k)` exceeds kCorrelationWarning in magnitude.
template <typename Correlation>
void AddCorrelations(const std::vector<PrecisionUnknown>& unknowns,
                     int N,
                     Correlation rho,
                     OrientationPrecision* result) {
  for (int j = 0; j < N; ++j) {
    const PrecisionUnknown& a = unknowns[static_cast<std::size_t>(j)];
    if (a.kind != PrecisionKind::kInterior) {
      continue;
    }
    for (int k = j + 1; k < N; ++k) {
      const PrecisionUnknown& b = unknowns[static_cast<std::size_t>(k)];
      if (b.kind != PrecisionKind::kInterior || b.name != a.name) {
        continue;
      }
      const double coefficient = rho(j, k);
      if (std::fabs(coefficient) > kCorrelationWarning) {
        result->correlations.push_back(
            {static_cast<std::size_t>(j), static_cast<std::size_t>(k), coefficient});
      }
    }
  }
}

}  // namespace

const char* const kCameraParameterNames[6] = {"X0", "Y0", "Z0", "omega", "phi", "kappa"};
const char* const kInteriorParameterNames[14] = {
    "f", "x0", "y0", "k1", "k2", "k3", "kp1", "kp2", "p1", "p2", "p3", "p4", "p5", "p6"};
const int kInteriorModelIndex[14] = {kModelFocal,
                                     kModelX0Principal,
                                     kModelY0Principal,
                                     kModelK1,
                                     kModelK2,
                                     kModelK3,
                                     kModelKp1,
                                     kModelKp2,
                                     kModelP1,
                                     kModelP2,
                                     kModelP3,
                                     kModelP4,
                                     kModelP5,
                                     kModelP6};

OrientationPrecision AdjustmentPrecision(ResidualFunction& F,
                                         int N,
                                         int M,
                                         const double* x,
                                         const double* pixelsPerUnit,
                                         const std::vector<PrecisionUnknown>& unknowns,
                                         int jointUnknowns) {
  OrientationPrecision result;
  result.observations = M;
  result.unknowns = N;
  result.redundancy = M - N;
  result.sigma0 = kNone;
  result.entries.resize(static_cast<std::size_t>(N));
  for (int j = 0; j < N; ++j) {
    PrecisionEntry& entry = result.entries[static_cast<std::size_t>(j)];
    entry.unknown = unknowns[static_cast<std::size_t>(j)];
    entry.value = x[j] * entry.unknown.scale + entry.unknown.offset;
    entry.sigma = kNone;
  }
  if (M <= 0 || N <= 0) {
    return result;
  }
  const std::size_t m = static_cast<std::size_t>(M);
  const std::size_t n = static_cast<std::size_t>(N);

  std::vector<double> r(m);
  F.Evaluate(x, r.data());
  double vtv = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    const double v = r[k] * pixelsPerUnit[k];
    vtv += v * v;
  }

  // The Jacobian in pixels, row-major, and per row the columns that are not zero.
  std::vector<double> J(m * n, 0.0);
  std::vector<double> plus(m);
  std::vector<double> minus(m);
  std::vector<double> xs(x, x + N);
  bool finite = std::isfinite(vtv);
  for (int j = 0; j < N && finite; ++j) {
    const double h = kRelativeStep * std::max(1.0, std::fabs(x[j]));
    const std::vector<int>* dependents = F.Dependents(j);
    xs[static_cast<std::size_t>(j)] = x[j] + h;
    const double high = xs[static_cast<std::size_t>(j)];
    if (dependents != nullptr) {
      F.EvaluateDependents(j, xs.data(), plus.data());
    } else {
      F.Evaluate(xs.data(), plus.data());
    }
    xs[static_cast<std::size_t>(j)] = x[j] - h;
    const double width = high - xs[static_cast<std::size_t>(j)];
    if (dependents != nullptr) {
      F.EvaluateDependents(j, xs.data(), minus.data());
    } else {
      F.Evaluate(xs.data(), minus.data());
    }
    xs[static_cast<std::size_t>(j)] = x[j];
    auto take = [&](std::size_t k) {
      const double value = (plus[k] - minus[k]) / width * pixelsPerUnit[k];
      J[k * n + static_cast<std::size_t>(j)] = value;
      finite = finite && std::isfinite(value);
    };
    if (dependents != nullptr) {
      for (const int k : *dependents) {
        take(static_cast<std::size_t>(k));
      }
    } else {
      for (std::size_t k = 0; k < m; ++k) {
        take(k);
      }
    }
  }
  if (!finite) {
    result.status = PrecisionStatus::kNotFinite;
    return result;
  }
  if (result.redundancy <= 0) {
    result.status = PrecisionStatus::kNoRedundancy;
    return result;
  }
  result.sigma0 = std::sqrt(vtv / result.redundancy);

  // J'J from the entries that are not zero (a residual of the simultaneous orientation depends
  // on at most nine unknowns), upper triangle.
  std::vector<double> normal(n * n, 0.0);
  std::vector<std::size_t> columns;
  columns.reserve(n);
  for (std::size_t k = 0; k < m; ++k) {
    const double* row = &J[k * n];
    columns.clear();
    for (std::size_t j = 0; j < n; ++j) {
      if (row[j] != 0.0) {
        columns.push_back(j);
      }
    }
    for (std::size_t a = 0; a < columns.size(); ++a) {
      const double va = row[columns[a]];
      for (std::size_t b = a; b < columns.size(); ++b) {
        normal[columns[a] * n + columns[b]] += va * row[columns[b]];
      }
    }
  }

  if (jointUnknowns >= 0 && jointUnknowns < N) {
    std::vector<double> Q;
    if (!TwoStageCofactor(N, jointUnknowns, normal, &Q)) {
      result.status = PrecisionStatus::kSingular;
      return result;
    }
    result.status = PrecisionStatus::kComputed;
    for (std::size_t j = 0; j < n; ++j) {
      PrecisionEntry& entry = result.entries[j];
      entry.sigma = result.sigma0 * std::sqrt(std::max(0.0, Q[j * n + j])) *
                    std::fabs(entry.unknown.scale);
    }
    AddCorrelations(unknowns, N, [&](int j, int k) {
      const std::size_t sj = static_cast<std::size_t>(j);
      const std::size_t sk = static_cast<std::size_t>(k);
      return Q[sj * n + sk] / std::sqrt(Q[sj * n + sj] * Q[sk * n + sk]);
    }, &result);
    return result;
  }

  std::vector<double> d;
  std::vector<double> t;
  if (!FactorInverse(N, normal, &d, &t)) {
    result.status = PrecisionStatus::kSingular;
    return result;
  }
  result.status = PrecisionStatus::kComputed;
  std::vector<double> diagonal(n);
  for (int j = 0; j < N; ++j) {
    const std::size_t sj = static_cast<std::size_t>(j);
    diagonal[sj] = ScaledInverse(N, t, j, j);
    PrecisionEntry& entry = result.entries[sj];
    entry.sigma = result.sigma0 * std::sqrt(diagonal[sj]) / d[sj] * std::fabs(entry.unknown.scale);
  }
  AddCorrelations(unknowns, N, [&](int j, int k) {
    return ScaledInverse(N, t, j, k) /
           std::sqrt(diagonal[static_cast<std::size_t>(j)] * diagonal[static_cast<std::size_t>(k)]);
  }, &result);
  return result;
}

bool PointCofactor(
    int k, const MeasurementRay* rays, double X, double Y, double Z, std::array<double, 9>* Q) {
  if (k < 2) {
    return false;
  }
  const double distance = std::sqrt((X - rays[0].model[kModelX0]) * (X - rays[0].model[kModelX0]) +
                                    (Y - rays[0].model[kModelY0]) * (Y - rays[0].model[kModelY0]) +
                                    (Z - rays[0].model[kModelZ0]) * (Z - rays[0].model[kModelZ0]));
  const double h = kRelativeStep * std::max(1.0, distance);
  std::vector<double> normal(9, 0.0);
  for (int i = 0; i < k; ++i) {
    const MeasurementRay& ray = rays[i];
    if (!(ray.pixelWidth > 0.0) || !(ray.pixelHeight > 0.0)) {
      return false;
    }
    double ax[3];
    double ay[3];
    for (int c = 0; c < 3; ++c) {
      double p[3] = {X, Y, Z};
      double q[3] = {X, Y, Z};
      p[c] += h;
      q[c] -= h;
      const double width = p[c] - q[c];
      ax[c] = (CPhotogrammetry::ResidualX(ray.x, ray.y, p[0], p[1], p[2], ray.model) -
               CPhotogrammetry::ResidualX(ray.x, ray.y, q[0], q[1], q[2], ray.model)) /
              width / ray.pixelWidth;
      ay[c] = (CPhotogrammetry::ResidualY(ray.x, ray.y, p[0], p[1], p[2], ray.model) -
               CPhotogrammetry::ResidualY(ray.x, ray.y, q[0], q[1], q[2], ray.model)) /
              width / ray.pixelHeight;
    }
    for (int a = 0; a < 3; ++a) {
      for (int b = a; b < 3; ++b) {
        normal[static_cast<std::size_t>(3 * a + b)] += ax[a] * ax[b] + ay[a] * ay[b];
      }
    }
  }
  std::vector<double> d;
  std::vector<double> t;
  if (!FactorInverse(3, normal, &d, &t)) {
    return false;
  }
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      (*Q)[static_cast<std::size_t>(3 * a + b)] =
          ScaledInverse(3, t, a, b) / (d[static_cast<std::size_t>(a)] * d[static_cast<std::size_t>(b)]);
    }
  }
  return std::all_of(Q->begin(), Q->end(), [](double v) { return std::isfinite(v); });
}

double DistanceSigma(double XP,
                     double YP,
                     double ZP,
                     double XQ,
                     double YQ,
                     double ZQ,
                     const std::array<double, 9>& covP,
                     const std::array<double, 9>& covQ) {
  const double g[3] = {XP - XQ, YP - YQ, ZP - ZQ};
  const double L = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
  if (!(L > 0.0)) {
    return kNone;  // the direction of a zero distance is not defined
  }
  double variance = 0.0;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      const std::size_t ab = static_cast<std::size_t>(3 * a + b);
      variance += g[a] * g[b] * (covP[ab] + covQ[ab]);
    }
  }
  return std::sqrt(std::max(0.0, variance)) / L;
}

double AreaSigma(int count,
                 const double* X,
                 const double* Y,
                 const std::array<double, 9>* cov) {
  if (count < 3) {
    return 0.0;
  }
  double signedArea = 0.0;
  for (int i = 0; i < count; ++i) {
    const int before = (i + count - 1) % count;
    const int after = (i + 1) % count;
    signedArea += X[i] * (Y[before] - Y[after]) * 0.5;
  }
  const double sign = signedArea < 0.0 ? -1.0 : 1.0;
  double variance = 0.0;
  for (int i = 0; i < count; ++i) {
    const int before = (i + count - 1) % count;
    const int after = (i + 1) % count;
    const double gX = sign * 0.5 * (Y[before] - Y[after]);
    const double gY = sign * 0.5 * (X[after] - X[before]);
    const std::array<double, 9>& c = cov[i];
    variance += gX * gX * c[0] + 2.0 * gX * gY * c[1] + gY * gY * c[4];
  }
  return std::sqrt(std::max(0.0, variance));
}

}  // namespace tavrix
