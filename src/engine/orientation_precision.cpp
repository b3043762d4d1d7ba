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

// The inverse of a symmetric positive definite N x N matrix `normal` (row-major, upper triangle
// read) in factored form. With d_j = sqrt(normal_jj), S = D^-1 normal D^-1 is factored as L L'
// after a reordering of the unknowns by ascending count of their couplings, so that unknowns
// tied to few others (the points of an adjustment) come before those tied to many (its
// cameras); the factor then stays inside the envelope of the reordered matrix, and neither the
// factor nor its inverse does work outside it. The rows of L^-1 are kept transposed.
class FactoredInverse {
 public:
  // False when a diagonal entry is not positive or a pivot of S is below kPrecisionPivotFloor:
  // the matrix is then taken as singular.
  bool Factor(int N, const std::vector<double>& normal) {
    n_ = static_cast<std::size_t>(N);
    auto entry = [&](std::size_t i, std::size_t j) {
      return i <= j ? normal[i * n_ + j] : normal[j * n_ + i];
    };
    d_.assign(n_, 0.0);
    std::vector<int> couplings(n_, 0);
    for (std::size_t j = 0; j < n_; ++j) {
      const double diagonal = normal[j * n_ + j];
      if (!(diagonal > 0.0) || !std::isfinite(diagonal)) {
        return false;
      }
      d_[j] = std::sqrt(diagonal);
      for (std::size_t k = 0; k < n_; ++k) {
        couplings[j] += entry(j, k) != 0.0 ? 1 : 0;
      }
    }
    order_.resize(n_);
    for (std::size_t j = 0; j < n_; ++j) {
      order_[j] = j;
    }
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
      return couplings[a] < couplings[b];
    });
    position_.resize(n_);
    for (std::size_t r = 0; r < n_; ++r) {
      position_[order_[r]] = r;
    }
    // The reordered unit-diagonal matrix, lower triangle, and the envelope of each row.
    L_.assign(n_ * n_, 0.0);
    first_.assign(n_, 0);
    for (std::size_t i = 0; i < n_; ++i) {
      first_[i] = i;
      for (std::size_t j = 0; j <= i; ++j) {
        const double value = entry(order_[i], order_[j]);
        if (value != 0.0) {
          L_[i * n_ + j] = value / (d_[order_[i]] * d_[order_[j]]);
          first_[i] = std::min(first_[i], j);
        }
      }
    }
    // Cholesky inside the envelope: entry (i, j) needs the columns both rows reach.
    for (std::size_t i = 0; i < n_; ++i) {
      double* Li = &L_[i * n_];
      for (std::size_t j = first_[i]; j <= i; ++j) {
        const double* Lj = &L_[j * n_];
        double s = Li[j];
        for (std::size_t k = std::max(first_[i], first_[j]); k < j; ++k) {
          s -= Li[k] * Lj[k];
        }
        if (j == i) {
          if (!(s > kPrecisionPivotFloor)) {
            return false;
          }
          Li[i] = std::sqrt(s);
        } else {
          Li[j] = s / Lj[j];
        }
      }
    }
    // Column c of L^-1 by forward substitution, kept as row c of t.
    t_.assign(n_ * n_, 0.0);
    for (std::size_t c = 0; c < n_; ++c) {
      double* tc = &t_[c * n_];
      for (std::size_t i = c; i < n_; ++i) {
        const double* Li = &L_[i * n_];
        double s = i == c ? 1.0 : 0.0;
        for (std::size_t k = std::max(c, first_[i]); k < i; ++k) {
          s -= Li[k] * tc[k];
        }
        tc[i] = s / Li[i];
      }
    }
    return true;
  }

  // Entry (j, k) of the inverse of S (unknowns in their own order): the inverse of `normal`
  // times d_j d_k.
  double Scaled(std::size_t j, std::size_t k) const {
    const std::size_t a = position_[j];
    const std::size_t b = position_[k];
    const double* ta = &t_[a * n_];
    const double* tb = &t_[b * n_];
    double s = 0.0;
    for (std::size_t i = std::max(a, b); i < n_; ++i) {
      s += ta[i] * tb[i];
    }
    return s;
  }

  // Entry (j, k) of the inverse of `normal`.
  double Entry(std::size_t j, std::size_t k) const { return Scaled(j, k) / (d_[j] * d_[k]); }

  double Scale(std::size_t j) const { return d_[j]; }

 private:
  std::size_t n_ = 0;
  std::vector<double> d_;
  std::vector<std::size_t> order_;     // reordered row r holds unknown order_[r]
  std::vector<std::size_t> position_;  // the reordered row of each unknown
  std::vector<std::size_t> first_;     // first column of each reordered row inside the envelope
  std::vector<double> L_;
  std::vector<double> t_;
};

// Solves A z = b in place for a symmetric positive definite n x n matrix A (row-major, both
// triangles, overwritten by its Cholesky factor) and `columns` right-hand sides b (n x columns,
// row-major). False when A is not positive definite.
bool CholeskySolve(std::size_t n, std::vector<double>* A, std::size_t columns, double* b) {
  std::vector<double>& L = *A;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      double s = L[i * n + j];
      for (std::size_t k = 0; k < j; ++k) {
        s -= L[i * n + k] * L[j * n + k];
      }
      if (j == i) {
        if (!(s > 0.0)) {
          return false;
        }
        L[i * n + i] = std::sqrt(s);
      } else {
        L[i * n + j] = s / L[j * n + j];
      }
    }
  }
  for (std::size_t c = 0; c < columns; ++c) {
    for (std::size_t i = 0; i < n; ++i) {
      double s = b[i * columns + c];
      for (std::size_t k = 0; k < i; ++k) {
        s -= L[i * n + k] * b[k * columns + c];
      }
      b[i * columns + c] = s / L[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
      double s = b[i * columns + c];
      for (std::size_t k = i + 1; k < n; ++k) {
        s -= L[k * n + i] * b[k * columns + c];
      }
      b[i * columns + c] = s / L[i * n + i];
    }
  }
  return true;
}

// The cofactor matrix X J'WJ X' (N x N, row-major, per pixel^2) of a run that took the steps of
// `sequence`, from the Jacobian J (M x N, row-major, pixels) and the pixels per solver unit of
// each residual. False when a step's matrix is not positive definite or a block names an unknown
// out of range.
bool SequenceCofactor(int N,
                      int M,
                      const std::vector<double>& J,
                      const double* pixelsPerUnit,
                      const DampedStepSequence& sequence,
                      std::vector<double>* Q) {
  const std::size_t n = static_cast<std::size_t>(N);
  for (const std::vector<int>& block : sequence.blocks) {
    for (const int index : block) {
      if (index < 0 || index >= N) {
        return false;
      }
    }
  }
  // The normal matrix in solver units and the one of the errors' weights.
  std::vector<double> normal(n * n, 0.0);
  std::vector<double> weighted(n * n, 0.0);
  for (std::size_t k = 0; k < static_cast<std::size_t>(M); ++k) {
    const double* row = &J[k * n];
    const double p2 = pixelsPerUnit[k] * pixelsPerUnit[k];
    for (std::size_t i = 0; i < n; ++i) {
      if (row[i] == 0.0) {
        continue;
      }
      for (std::size_t j = 0; j < n; ++j) {
        normal[i * n + j] += row[i] * row[j] / p2;
        weighted[i * n + j] += row[i] * row[j] / (p2 * p2);
      }
    }
  }
  std::vector<double> X(n * n, 0.0);
  std::vector<double> A;
  std::vector<double> rhs;
  for (const DampedStepSequence::Step& step : sequence.steps) {
    if (step.block < 0 || static_cast<std::size_t>(step.block) >= sequence.blocks.size()) {
      return false;
    }
    const std::vector<int>& block = sequence.blocks[static_cast<std::size_t>(step.block)];
    const std::size_t size = block.size();
    A.assign(size * size, 0.0);
    rhs.assign(size * n, 0.0);
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t si = static_cast<std::size_t>(block[i]);
      for (std::size_t j = 0; j < size; ++j) {
        A[i * size + j] = normal[si * n + static_cast<std::size_t>(block[j])];
      }
      A[i * size + i] += step.lambda * step.lambda;
      double* row = &rhs[i * n];
      row[si] = -1.0;
      for (std::size_t k = 0; k < n; ++k) {
        const double coupling = normal[si * n + k];
        if (coupling == 0.0) {
          continue;
        }
        const double* Xk = &X[k * n];
        for (std::size_t c = 0; c < n; ++c) {
          row[c] += coupling * Xk[c];
        }
      }
    }
    if (!CholeskySolve(size, &A, n, rhs.data())) {
      return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
      double* Xi = &X[static_cast<std::size_t>(block[i]) * n];
      for (std::size_t c = 0; c < n; ++c) {
        Xi[c] -= rhs[i * n + c];
      }
    }
  }
  // Q = X W X'.
  std::vector<double> XW(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      const double Xik = X[i * n + k];
      if (Xik == 0.0) {
        continue;
      }
      for (std::size_t j = 0; j < n; ++j) {
        XW[i * n + j] += Xik * weighted[k * n + j];
      }
    }
  }
  Q->assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      double s = 0.0;
      for (std::size_t k = 0; k < n; ++k) {
        s += XW[i * n + k] * X[j * n + k];
      }
      (*Q)[i * n + j] = s;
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
                                         const DampedStepSequence* sequence) {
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

  FactoredInverse factored;
  if (!factored.Factor(N, normal)) {
    result.status = PrecisionStatus::kSingular;
    return result;
  }
  std::vector<double> diagonal(n);
  for (std::size_t j = 0; j < n; ++j) {
    diagonal[j] = factored.Scaled(j, j);
  }
  std::vector<double> Q;
  if (sequence != nullptr && !SequenceCofactor(N, M, J, pixelsPerUnit, *sequence, &Q)) {
    result.status = PrecisionStatus::kSingular;
    return result;
  }
  result.status = PrecisionStatus::kComputed;
  for (std::size_t j = 0; j < n; ++j) {
    PrecisionEntry& entry = result.entries[j];
    const double deviation = sequence != nullptr ? std::sqrt(std::max(0.0, Q[j * n + j]))
                                                 : std::sqrt(diagonal[j]) / factored.Scale(j);
    entry.sigma = result.sigma0 * deviation * std::fabs(entry.unknown.scale);
  }
  AddCorrelations(
      unknowns,
      N,
      [&](int j, int k) {
        const std::size_t sj = static_cast<std::size_t>(j);
        const std::size_t sk = static_cast<std::size_t>(k);
        return factored.Scaled(sj, sk) / std::sqrt(diagonal[sj] * diagonal[sk]);
      },
      &result);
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
  FactoredInverse factored;
  if (!factored.Factor(3, normal)) {
    return false;
  }
  for (std::size_t a = 0; a < 3; ++a) {
    for (std::size_t b = 0; b < 3; ++b) {
      (*Q)[3 * a + b] = factored.Entry(a, b);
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

double AreaSigma(int count, const double* X, const double* Y, const std::array<double, 9>* cov) {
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
