/*
 * Minimises a sum of squared residuals by linearising with finite differences and solving each
 * damped step through Householder QR. An outer pass builds the Jacobian at the accepted x; an
 * inner loop tries the step and, while the sum grows, raises lambda and solves again by Cholesky
 * without a new Jacobian. A rejected trial leaves x, r and S alone, and the caller's array is
 * written only on exit.
 */
#include "support/reference_least_squares.h"

#include <cmath>
#include <vector>

namespace tavrix::support {
namespace {

double MaxAbs(const std::vector<double>& v, double floor) {
  double largest = floor;
  for (double value : v) {
    if (std::fabs(value) > largest) {
      largest = std::fabs(value);
    }
  }
  return largest;
}

double SumOfSquares(const std::vector<double>& v) {
  double sum = 0.0;
  for (double value : v) {
    sum += value * value;
  }
  return sum;
}

}  // namespace

DampedLeastSquaresSummary ReferenceDampedLeastSquares(
    int N, int M, double* xOut, ResidualFunction& F, const DampedLeastSquaresOptions& options) {
  const int rows = M + N;
  std::vector<double> a(static_cast<size_t>(rows) * (N + 1));  // column-major
  auto A = [&](int k, int c) -> double& { return a[static_cast<size_t>(c) * rows + k]; };
  std::vector<double> x(xOut, xOut + N), trial(N), delta(N), d(N);
  std::vector<double> r(M), f(M), rMinus(M);
  std::vector<double> B(static_cast<size_t>(N) * N), R(static_cast<size_t>(N) * N), g(N), c(N);

  DampedLeastSquaresSummary summary;
  F.Evaluate(x.data(), r.data());
  double S = SumOfSquares(r);
  summary.evaluations = 1;
  summary.iterations = 1;
  bool central = false;
  double lambda = 0.0;
  const double h = options.step;
  const double width = options.centralWidth;

  auto finish = [&](DampedLeastSquaresOutcome outcome) {
    summary.outcome = outcome;
    summary.sumOfSquares = S;
    for (int j = 0; j < N; ++j) {
      xOut[j] = x[j];
    }
    return summary;
  };

  for (;;) {
    if (!central) {
      summary.evaluations += N;
    }
    for (int j = 0; j < N; ++j) {
      if (!central) {
        // x[j] is stepped forward and back, not saved, so rounding can leave its last bits
        // changed; restoring a copy could alter later results.
        x[j] = x[j] + h;
        F.Evaluate(x.data(), f.data());
        for (int k = 0; k < M; ++k) {
          A(k, j) = (f[k] - r[k]) / h;
        }
        x[j] = x[j] - h;
      } else {
        // The three moves add up to width - 2h, so x[j] comes back only if centralWidth is twice
        // step.
        x[j] = x[j] - h;
        F.Evaluate(x.data(), rMinus.data());
        summary.evaluations += 1;
        x[j] = x[j] + width;
        F.Evaluate(x.data(), f.data());
        summary.evaluations += 1;
        for (int k = 0; k < M; ++k) {
          A(k, j) = (f[k] - rMinus[k]) / width;
        }
        x[j] = x[j] - h;
      }
    }
    if (summary.iterations == 1) {
      double sum = 0.0;
      for (int k = 0; k < M; ++k) {
        for (int j = 0; j < N; ++j) {
          sum += A(k, j) * A(k, j);
        }
      }
      // Initial damping is the root mean square of the Jacobian elements: 3 and 4 give sqrt(25 /
      // 2), about 3.54.
      lambda = std::sqrt(sum / static_cast<double>(M * N));
    }
    for (int k = 0; k < M; ++k) {
      A(k, N) = r[k];
    }
    for (int k = M; k < rows; ++k) {
      for (int col = 0; col <= N; ++col) {
        // The lambda rows, with zeros on the right, make the solution minimise |J delta - r|^2 +
        // lambda^2 |delta|^2.
        A(k, col) = k - M == col ? lambda : 0.0;
      }
    }
    for (int i = 0; i < N; ++i) {
      double sum = 0.0;
      // Column i is still zero below row i + M, so its reflection needs just these M + 1 rows.
      for (int k = i; k <= i + M; ++k) {
        sum += A(k, i) * A(k, i);
      }
      const double s = std::sqrt(sum);
      const double diagonal = A(i, i);
      // The reflector overwrites the diagonal, so the triangular factor's own diagonal goes to d.
      // Column (3, 4) gives s = 5, reflector (8, 4), d = -5 and beta = 1/40.
      A(i, i) = diagonal < 0.0 ? diagonal - s : diagonal + s;
      d[i] = diagonal < 0.0 ? s : -s;
      const double beta = 1.0 / ((std::fabs(diagonal) + s) * s);
      for (int col = i + 1; col <= N; ++col) {
        double dot = 0.0;
        for (int k = i; k <= i + M; ++k) {
          dot += A(k, col) * A(k, i);
        }
        const double t = beta * dot;
        for (int k = i; k <= i + M; ++k) {
          A(k, col) = A(k, col) - t * A(k, i);
        }
      }
    }
    for (int i = N - 1; i >= 0; --i) {
      double sum = 0.0;
      for (int col = i + 1; col < N; ++col) {
        sum += A(i, col) * delta[col];
      }
      delta[i] = (A(i, N) - sum) / d[i];
    }

    bool damped = false;
    for (;;) {
      for (int j = 0; j < N; ++j) {
        trial[j] = x[j] - delta[j];
      }
      F.Evaluate(trial.data(), f.data());
      summary.evaluations += 1;
      const double trialS = SumOfSquares(f);
      const bool increased = trialS > S;
      // The tolerance is relative above 1 and absolute below: at 1e-6, a largest |x| of 250 gives
      // 2.5e-4, but 0.2 gives 1e-6.
      const double tol = options.tolerance * MaxAbs(x, 1.0);
      const double step = MaxAbs(delta, 0.0);
      if (step < tol) {
        if (!increased) {
          x = trial;
          S = trialS;
        }
        return finish(DampedLeastSquaresOutcome::kConverged);
      }
      if (!increased) {
        // A short accepted step makes the next Jacobian central; a longer one switches back to
        // forward differences.
        central = step < 100.0 * tol;
        x = trial;
        S = trialS;
        r = f;
        if (!damped) {
          lambda = 0.5 * lambda;
        }
        if (summary.evaluations > 400 * M * N) {
          return finish(DampedLeastSquaresOutcome::kNoConvergence);
        }
        summary.iterations += 1;
        break;
      }
      // Built once per Jacobian, because the Cholesky pass below overwrites the QR diagonal in d.
      // B already includes lambda^2 on its diagonal from the appended rows.
      if (!damped) {
        auto factor = [&](int row, int col) { return row == col ? d[row] : A(row, col); };
        for (int j = 0; j < N; ++j) {
          for (int col = 0; col < N; ++col) {
            double sum = 0.0;
            for (int k = 0; k <= std::min(j, col); ++k) {
              sum += factor(k, j) * factor(k, col);
            }
            B[j * N + col] = sum;
          }
          double sum = 0.0;
          for (int k = 0; k <= j; ++k) {
            sum += factor(k, j) * A(k, N);
          }
          g[j] = sum;
        }
        damped = true;
      }
      // Growing lambda by 1.5 needs 1.25 lambda^2 more on the diagonal: from 2 to 3, 4 + 5 = 9.
      const double increment = 1.25 * (lambda * lambda);
      for (int j = 0; j < N; ++j) {
        B[j * N + j] = B[j * N + j] + increment;
      }
      lambda = 1.5 * lambda;
      for (int j = 0; j < N; ++j) {
        double sum = 0.0;
        for (int k = 0; k < j; ++k) {
          sum += R[k * N + j] * R[k * N + j];
        }
        d[j] = std::sqrt(B[j * N + j] - sum);
        for (int col = j + 1; col < N; ++col) {
          double dot = 0.0;
          for (int k = 0; k < j; ++k) {
            dot += R[k * N + j] * R[k * N + col];
          }
          R[j * N + col] = (B[j * N + col] - dot) / d[j];
        }
        double dot = 0.0;
        for (int k = 0; k < j; ++k) {
          dot += R[k * N + j] * c[k];
        }
        c[j] = (g[j] - dot) / d[j];
      }
      // Bounds a run of rejections: starting from lambda = 1, the 35th exceeds 1e6.
      if (lambda > 1e6) {
        return finish(DampedLeastSquaresOutcome::kTooBigV);
      }
      // NaN slips past the limit above, and a lambda of 0 adds no damping, so the same step would
      // come round again.
      if (options.stopOnRunaway &&
          (std::isnan(lambda) || lambda == 0.0 || MaxAbs(x, 0.0) > options.runawayBound)) {
        return finish(DampedLeastSquaresOutcome::kRunaway);
      }
      for (int i = N - 1; i >= 0; --i) {
        double sum = 0.0;
        for (int col = i + 1; col < N; ++col) {
          sum += R[i * N + col] * delta[col];
        }
        delta[i] = (c[i] - sum) / d[i];
      }
    }
  }
}

}  // namespace tavrix::support
