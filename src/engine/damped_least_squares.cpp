#include "engine/damped_least_squares.h"

#include "engine/angles.h"
#include "text/format.h"

#include <cmath>
#include <cstring>

namespace tavrix {
namespace {

constexpr double kCentralSwitchFactor = 100.0;  // central differences once step < 100 * tol
constexpr double kDampingDecrease = 0.5;
constexpr double kDampingIncrease = 1.5;
constexpr double kDiagonalIncrement = 1.25;  // 1 + 1.25 = 1.5^2: B stays J^T J + lambda^2 I
constexpr double kDampingLimit = 1e6;
constexpr int kEvaluationsPerCell = 400;  // evaluation limit 400 * M * N

// Views the workspace as the matrices of one run.
class Matrices {
 public:
  explicit Matrices(DampedLeastSquaresWorkspace* w) : w_(w) {}

  // Augmented matrix entry (row k, column c), column-major.
  double& A(int k, int c) { return w_->a[static_cast<size_t>(c) * w_->rows + k]; }
  double* Column(int c) { return w_->a.data() + static_cast<size_t>(c) * w_->rows; }
  double& B(int j, int c) { return w_->normal[static_cast<size_t>(j) * w_->N + c]; }
  double& R(int j, int c) { return w_->factor[static_cast<size_t>(j) * w_->N + c]; }

 private:
  DampedLeastSquaresWorkspace* w_;
};

double SumOfSquares(const double* v, int count) {
  double sum = 0.0;
  for (int k = 0; k < count; ++k) {
    sum += v[k] * v[k];
  }
  return sum;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

// Forms the Jacobian in columns 0..N-1 of the augmented matrix by finite differences at
// w->x, the residuals there being w->r. Updates the evaluation count. With a sparse residual
// function only the residuals that depend on the perturbed unknown are evaluated; the entries of
// the others are computed from a baseline that follows the unknowns exactly as held, because
// restoring x_j by subtracting the step does not always give back the same bits, and the full
// evaluation sees those drifted values in every later column.
void BuildJacobian(DampedLeastSquaresWorkspace* w,
                   ResidualFunction& F,
                   bool sparse,
                   bool central,
                   const DampedLeastSquaresOptions& options,
                   int* evaluations) {
  Matrices m(w);
  const int M = w->M;
  const int N = w->N;
  double* x = w->x.data();
  const double* r = w->r.data();
  double* f = w->f.data();
  double* rMinus = w->rMinus.data();
  double* baseline = w->baseline.data();
  const double h = options.step;
  const double width = options.centralWidth;

  if (sparse) {
    std::memcpy(baseline, r, sizeof(double) * M);
  }
  if (!central) {
    *evaluations += N;
  }
  for (int j = 0; j < N; ++j) {
    double* column = m.Column(j);
    const double start = x[j];
    if (!central) {
      x[j] = x[j] + h;
      if (sparse) {
        for (int k = 0; k < M; ++k) {
          column[k] = (baseline[k] - r[k]) / h;
        }
        F.EvaluateDependents(j, x, f);
        for (int k : *F.Dependents(j)) {
          column[k] = (f[k] - r[k]) / h;
        }
      } else {
        F.Evaluate(x, f);
        for (int k = 0; k < M; ++k) {
          column[k] = (f[k] - r[k]) / h;
        }
      }
      x[j] = x[j] - h;
    } else {
      x[j] = x[j] - h;
      if (sparse) {
        F.EvaluateDependents(j, x, rMinus);
      } else {
        F.Evaluate(x, rMinus);
      }
      *evaluations += 1;
      x[j] = x[j] + width;
      if (sparse) {
        F.EvaluateDependents(j, x, f);
        for (int k = 0; k < M; ++k) {
          column[k] = (baseline[k] - baseline[k]) / width;
        }
        for (int k : *F.Dependents(j)) {
          column[k] = (f[k] - rMinus[k]) / width;
        }
      } else {
        F.Evaluate(x, f);
        for (int k = 0; k < M; ++k) {
          column[k] = (f[k] - rMinus[k]) / width;
        }
      }
      *evaluations += 1;
      x[j] = x[j] - h;
    }
    if (sparse && !SameBits(x[j], start)) {
      F.EvaluateDependents(j, x, baseline);
    }
  }
}

// Root mean square of the Jacobian entries, summed row by row.
double JacobianRms(DampedLeastSquaresWorkspace* w) {
  Matrices m(w);
  double sum = 0.0;
  for (int k = 0; k < w->M; ++k) {
    for (int j = 0; j < w->N; ++j) {
      sum += m.A(k, j) * m.A(k, j);
    }
  }
  return std::sqrt(sum / static_cast<double>(w->M * w->N));
}

// Fills the right-hand side with r and the damping rows with lambda on the diagonal.
void BuildAugmentedSystem(DampedLeastSquaresWorkspace* w, double lambda) {
  Matrices m(w);
  const int M = w->M;
  const int N = w->N;
  std::memcpy(m.Column(N), w->r.data(), sizeof(double) * M);
  for (int c = 0; c <= N; ++c) {
    double* column = m.Column(c);
    for (int k = M; k < M + N; ++k) {
      column[k] = 0.0;
    }
  }
  for (int j = 0; j < N; ++j) {
    m.A(M + j, j) = lambda;
  }
}

// Householder triangularisation of [J r; lambda*I 0]. Reflection i spans rows i..i+M only: the
// damping rows below M+i are still zero in column i. Leaves R above the diagonal in rows 0..N-1,
// its diagonal in w->d and the transformed right-hand side c in column N.
void Triangularise(DampedLeastSquaresWorkspace* w) {
  Matrices m(w);
  const int M = w->M;
  const int N = w->N;
  for (int i = 0; i < N; ++i) {
    double* v = m.Column(i);
    double sum = 0.0;
    for (int k = i; k <= i + M; ++k) {
      sum += v[k] * v[k];
    }
    const double s = std::sqrt(sum);
    const double diagonal = v[i];
    if (diagonal < 0.0) {
      v[i] = diagonal - s;
      w->d[i] = s;
    } else {
      v[i] = diagonal + s;
      w->d[i] = -s;
    }
    const double beta = 1.0 / ((std::fabs(diagonal) + s) * s);
    for (int c = i + 1; c <= N; ++c) {
      double* a = m.Column(c);
      double dot = 0.0;
      for (int k = i; k <= i + M; ++k) {
        dot += a[k] * v[k];
      }
      const double t = beta * dot;
      for (int k = i; k <= i + M; ++k) {
        a[k] = a[k] - t * v[k];
      }
    }
  }
}

// Back substitution R delta = c with R, d and c of the Householder factor.
void StepFromHouseholder(DampedLeastSquaresWorkspace* w) {
  Matrices m(w);
  const int N = w->N;
  double* delta = w->delta.data();
  for (int i = N - 1; i >= 0; --i) {
    double sum = 0.0;
    for (int c = i + 1; c < N; ++c) {
      sum += m.A(i, c) * delta[c];
    }
    delta[i] = (m.A(i, N) - sum) / w->d[i];
  }
}

// Back substitution with the Cholesky factor (w->factor, diagonal w->d, right-hand side w->rhs).
void StepFromCholesky(DampedLeastSquaresWorkspace* w) {
  Matrices m(w);
  const int N = w->N;
  double* delta = w->delta.data();
  for (int i = N - 1; i >= 0; --i) {
    double sum = 0.0;
    for (int c = i + 1; c < N; ++c) {
      sum += m.R(i, c) * delta[c];
    }
    delta[i] = (w->rhs[i] - sum) / w->d[i];
  }
}

// B = R^T R and g = R^T c from the Householder factor (its diagonal being d).
void FormNormalEquations(DampedLeastSquaresWorkspace* w) {
  Matrices m(w);
  const int N = w->N;
  auto factor = [&](int row, int column) { return row == column ? w->d[row] : m.A(row, column); };
  for (int j = 0; j < N; ++j) {
    for (int c = 0; c < N; ++c) {
      const int last = j < c ? j : c;
      double sum = 0.0;
      for (int k = 0; k <= last; ++k) {
        sum += factor(k, j) * factor(k, c);
      }
      m.B(j, c) = sum;
    }
    double sum = 0.0;
    for (int k = 0; k <= j; ++k) {
      sum += factor(k, j) * m.A(k, N);
    }
    w->gradient[j] = sum;
  }
}

// Cholesky factorisation of B with forward substitution of g: R^T R = B, R^T c = g.
void FactorNormalEquations(DampedLeastSquaresWorkspace* w) {
  Matrices m(w);
  const int N = w->N;
  for (int j = 0; j < N; ++j) {
    double sum = 0.0;
    for (int k = 0; k < j; ++k) {
      sum += m.R(k, j) * m.R(k, j);
    }
    const double dj = std::sqrt(m.B(j, j) - sum);
    w->d[j] = dj;
    for (int c = j + 1; c < N; ++c) {
      double dot = 0.0;
      for (int k = 0; k < j; ++k) {
        dot += m.R(k, j) * m.R(k, c);
      }
      m.R(j, c) = (m.B(j, c) - dot) / dj;
    }
    double dot = 0.0;
    for (int k = 0; k < j; ++k) {
      dot += m.R(k, j) * w->rhs[k];
    }
    w->rhs[j] = (w->gradient[j] - dot) / dj;
  }
}

double MaxAbs(const double* v, int count, double floor) {
  double largest = floor;
  for (int j = 0; j < count; ++j) {
    if (std::fabs(v[j]) > largest) {
      largest = std::fabs(v[j]);
    }
  }
  return largest;
}

void WriteSolution(const DampedLeastSquaresReport& report,
                   const double* x,
                   int N,
                   const DampedLeastSquaresSummary& summary) {
  std::string& text = *report.text;
  text += report.header;
  text += "\r\n";
  for (int j = 0; j < N; ++j) {
    const bool degrees = report.degreeFlags != nullptr && report.degreeFlags[j];
    const double value = degrees ? RadiansToDegrees(x[j]) : x[j];
    text += report.labels[j];
    AppendFormat(&text, "=%8.6f\r\n", value);
  }
  AppendFormat(&text, "\r\n　残差平方和=%13.11f\r\n", summary.sumOfSquares);
  AppendFormat(&text, "　　　反復数=%5i\r\n", summary.iterations);
  AppendFormat(&text, "関数コール数=%5i\r\n", summary.evaluations);
  text += "\r\n";
}

}  // namespace

void DampedLeastSquaresWorkspace::Reserve(int residualCount, int unknownCount) {
  M = residualCount;
  N = unknownCount;
  rows = M + N;
  const size_t n = static_cast<size_t>(N);
  const size_t m = static_cast<size_t>(M);
  a.resize(static_cast<size_t>(rows) * (n + 1));
  d.resize(n);
  x.resize(n);
  trial.resize(n);
  delta.resize(n);
  r.resize(m);
  f.resize(m);
  rMinus.resize(m);
  baseline.resize(m);
  normal.resize(n * n);
  gradient.resize(n);
  factor.resize(n * n);
  rhs.resize(n);
}

DampedLeastSquaresSummary SolveDampedLeastSquares(int N,
                                                  int M,
                                                  double* x,
                                                  ResidualFunction& F,
                                                  const DampedLeastSquaresReport* report,
                                                  const DampedLeastSquaresOptions& options,
                                                  DampedLeastSquaresWorkspace* workspace) {
  DampedLeastSquaresWorkspace local;
  DampedLeastSquaresWorkspace* w = workspace != nullptr ? workspace : &local;
  w->Reserve(M, N);
  const bool sparse = F.Dependents(0) != nullptr;
  const bool writes = report != nullptr && report->text != nullptr;
  const int evaluationLimit = kEvaluationsPerCell * M * N;

  double* current = w->x.data();
  double* trial = w->trial.data();
  std::memcpy(current, x, sizeof(double) * N);

  DampedLeastSquaresSummary summary;
  F.Evaluate(current, w->r.data());
  double S = SumOfSquares(w->r.data(), M);
  summary.evaluations = 1;
  summary.iterations = 1;
  bool central = false;
  double lambda = 0.0;

  DampedLeastSquaresIteration iteration;
  auto record = [&]() {
    if (options.trace != nullptr) {
      iteration.evaluations = summary.evaluations;
      options.trace->push_back(iteration);
    }
  };
  auto finish = [&](DampedLeastSquaresOutcome outcome, const char* failure) {
    record();
    summary.outcome = outcome;
    summary.sumOfSquares = S;
    std::memcpy(x, current, sizeof(double) * N);
    if (!writes) {
      return summary;
    }
    if (outcome == DampedLeastSquaresOutcome::kConverged) {
      WriteSolution(*report, current, N, summary);
    } else if (failure != nullptr) {
      *report->text += failure;
      *report->text += "\r\n";
    }
    return summary;
  };

  for (;;) {
    BuildJacobian(w, F, sparse, central, options, &summary.evaluations);
    if (summary.iterations == 1) {
      lambda = JacobianRms(w);
    }
    iteration = DampedLeastSquaresIteration();
    iteration.central = central;
    iteration.lambda = lambda;
    BuildAugmentedSystem(w, lambda);
    Triangularise(w);
    StepFromHouseholder(w);

    bool damped = false;  // a trial of this iteration was rejected
    for (;;) {
      for (int j = 0; j < N; ++j) {
        trial[j] = current[j] - w->delta[j];
      }
      F.Evaluate(trial, w->f.data());
      summary.evaluations += 1;
      const double trialS = SumOfSquares(w->f.data(), M);
      const bool increased = trialS > S;
      const double tol = options.tolerance * MaxAbs(current, N, 1.0);
      const double step = MaxAbs(w->delta.data(), N, 0.0);

      if (step < tol) {
        if (!increased) {
          std::memcpy(current, trial, sizeof(double) * N);
          S = trialS;
        }
        return finish(DampedLeastSquaresOutcome::kConverged, nullptr);
      }
      if (!increased) {
        central = step < kCentralSwitchFactor * tol;
        std::memcpy(current, trial, sizeof(double) * N);
        S = trialS;
        w->r.swap(w->f);
        if (!damped) {
          lambda = kDampingDecrease * lambda;
        }
        if (summary.evaluations > evaluationLimit) {
          const std::string line =
              Format("NO CONVERGENCE WITHIN %5i FUNCTION CALLS\r\n", summary.evaluations);
          return finish(DampedLeastSquaresOutcome::kNoConvergence, line.c_str());
        }
        record();
        summary.iterations += 1;
        break;
      }

      // The trial raised the sum of squares: damp further on the normal equations.
      iteration.rejectedTrials += 1;
      if (!damped) {
        FormNormalEquations(w);
        damped = true;
      }
      const double increment = kDiagonalIncrement * (lambda * lambda);
      Matrices m(w);
      for (int j = 0; j < N; ++j) {
        m.B(j, j) = m.B(j, j) + increment;
      }
      lambda = kDampingIncrease * lambda;
      FactorNormalEquations(w);
      if (lambda > kDampingLimit) {
        return finish(DampedLeastSquaresOutcome::kTooBigV, "TOO BIG V\r\n");
      }
      if (options.stopOnRunaway &&
          (std::isnan(lambda) || lambda == 0.0 || MaxAbs(current, N, 0.0) > options.runawayBound)) {
        return finish(DampedLeastSquaresOutcome::kRunaway, nullptr);
      }
      StepFromCholesky(w);
    }
  }
}

}  // namespace tavrix
