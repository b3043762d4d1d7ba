#include "engine/damped_least_squares.h"

#include "support/reference_least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tavrix {
namespace {

// A residual function given as a lambda, evaluated in full.
class LambdaResiduals final : public ResidualFunction {
 public:
  explicit LambdaResiduals(std::function<void(const double*, double*)> f) : f_(std::move(f)) {}
  void Evaluate(const double* x, double* residuals) override { f_(x, residuals); }

 private:
  std::function<void(const double*, double*)> f_;
};

const std::string kHyphens(35, '-');

TEST(SolveDampedLeastSquares, ZeroResidualStartConvergesAtOnce) {
  // F(x) = x - t with x = t from the start: the first step is zero.
  const double target[6] = {1.0, -2.0, 3.0, 0.5, -0.25, 0.125};
  LambdaResiduals F([&](const double* x, double* r) {
    for (int k = 0; k < 6; ++k) {
      r[k] = x[k] - target[k];
    }
  });
  double x[6];
  std::memcpy(x, target, sizeof(x));
  const std::string labels[6] = {"　 X0", "　 Y0", "　 Z0", "ω", "φ", "κ"};
  const bool degrees[6] = {false, false, false, true, true, true};
  std::string text = "before\r\n";
  DampedLeastSquaresReport report{&text, kHyphens + "最適解<Step_1>", labels, degrees};

  const DampedLeastSquaresSummary summary = SolveDampedLeastSquares(6, 6, x, F, &report);

  EXPECT_EQ(summary.outcome, DampedLeastSquaresOutcome::kConverged);
  EXPECT_EQ(summary.iterations, 1);
  EXPECT_EQ(summary.evaluations, 8);  // initial, 6 forward differences, one trial
  EXPECT_EQ(text,
            "before\r\n"
            "-----------------------------------最適解<Step_1>\r\n"
            "　 X0=1.000000\r\n"
            "　 Y0=-2.000000\r\n"
            "　 Z0=3.000000\r\n"
            "ω=28.647890\r\n"
            "φ=-14.323945\r\n"
            "κ=7.161972\r\n"
            "\r\n"
            "　残差平方和=0.00000000000\r\n"
            "　　　反復数=    1\r\n"
            "関数コール数=    8\r\n"
            "\r\n");
  // Restoring 0.5 after its forward step drifts by one bit; the result is the drifted value.
  for (int j = 0; j < 6; ++j) {
    EXPECT_NEAR(x[j], target[j], 1e-15);
  }
}

TEST(SolveDampedLeastSquares, RecoversTheMinimumOfANonlinearProblem) {
  // Exponential decay y = a * exp(-b t) sampled without noise; start far from the truth.
  const double a = 2.5;
  const double b = 0.7;
  LambdaResiduals F([&](const double* x, double* r) {
    for (int k = 0; k < 10; ++k) {
      const double t = 0.3 * k;
      r[k] = x[0] * std::exp(-x[1] * t) - a * std::exp(-b * t);
    }
  });
  double x[2] = {1.0, 0.1};
  const DampedLeastSquaresSummary summary = SolveDampedLeastSquares(2, 10, x, F, nullptr);
  EXPECT_EQ(summary.outcome, DampedLeastSquaresOutcome::kConverged);
  EXPECT_NEAR(x[0], a, 1e-5);
  EXPECT_NEAR(x[1], b, 1e-5);
  EXPECT_LT(summary.sumOfSquares, 1e-12);
}

// F(x) = scale * (1 + |x|) at x = 0: the forward difference points downhill, but every trial
// raises the sum of squares.
LambdaResiduals Kink(double scale) {
  return LambdaResiduals(
      [scale](const double* x, double* r) { r[0] = scale * (1.0 + std::fabs(x[0])); });
}

TEST(SolveDampedLeastSquares, RejectedTrialIsNeverTakenAtConvergence) {
  LambdaResiduals F = Kink(1.0);
  double x[1] = {0.0};
  const std::string labels[1] = {"x"};
  std::string text;
  DampedLeastSquaresReport report{&text, "head", labels, nullptr};
  const DampedLeastSquaresSummary summary = SolveDampedLeastSquares(1, 1, x, F, &report);
  EXPECT_EQ(summary.outcome, DampedLeastSquaresOutcome::kConverged);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(summary.sumOfSquares, 1.0);
  EXPECT_NE(text.find("x=0.000000\r\n\r\n　残差平方和=1.00000000000\r\n"), std::string::npos)
      << text;
}

TEST(SolveDampedLeastSquares, DampingBeyondTheLimitWritesTooBigV) {
  LambdaResiduals F = Kink(1e4);
  double x[1] = {0.0};
  const std::string labels[1] = {"x"};
  std::string text;
  DampedLeastSquaresReport report{&text, "head", labels, nullptr};
  const DampedLeastSquaresSummary summary = SolveDampedLeastSquares(1, 1, x, F, &report);
  EXPECT_EQ(summary.outcome, DampedLeastSquaresOutcome::kTooBigV);
  EXPECT_EQ(text, "TOO BIG V\r\n\r\n");
  EXPECT_EQ(x[0], 0.0);
}

TEST(SolveDampedLeastSquares, RunawayTestStopsAfterARejectedTrial) {
  // Every trial is rejected, and the unknown already lies beyond the bound of 1000.
  LambdaResiduals F(
      [](const double* x, double* r) { r[0] = 3e5 * (1.0 + std::fabs(x[0] - 2000.0)); });
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    double x[1] = {2000.0};
    std::vector<DampedLeastSquaresIteration> trace;
    DampedLeastSquaresOptions options;
    options.stopOnRunaway = stop;
    options.trace = &trace;
    const DampedLeastSquaresSummary summary = SolveDampedLeastSquares(1, 1, x, F, nullptr, options);
    EXPECT_EQ(summary.outcome,
              stop ? DampedLeastSquaresOutcome::kRunaway : DampedLeastSquaresOutcome::kTooBigV);
    EXPECT_EQ(x[0], 2000.0);
    if (stop) {
      EXPECT_EQ(trace.back().rejectedTrials, 1);
    }
  }
}

// r_k = x_k^50: Gauss-Newton creeps towards 0 by 2% a step, far slower than the evaluation limit
// allows.
struct LimitCase {
  int n;
  int limit;  // 400 * M * N
};

TEST(SolveDampedLeastSquares, EvaluationLimitEndsTheRun) {
  const LimitCase cases[] = {{1, 400}, {2, 1600}};
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.n);
    LambdaResiduals F([&](const double* x, double* r) {
      for (int k = 0; k < c.n; ++k) {
        r[k] = std::pow(x[k], 50);
      }
    });
    std::vector<double> x(c.n, 1.0);
    std::vector<std::string> labels(c.n, "x");
    std::string text;
    DampedLeastSquaresReport report{&text, "head", labels.data(), nullptr};
    const DampedLeastSquaresSummary summary =
        SolveDampedLeastSquares(c.n, c.n, x.data(), F, &report);
    EXPECT_EQ(summary.outcome, DampedLeastSquaresOutcome::kNoConvergence);
    // Checked after each accepted step, so the count passes the limit by at most one iteration.
    EXPECT_GT(summary.evaluations, c.limit);
    EXPECT_LE(summary.evaluations, c.limit + 2 * c.n + 1);
    char expected[80];
    std::snprintf(expected,
                  sizeof(expected),
                  "NO CONVERGENCE WITHIN %5d FUNCTION CALLS\r\n\r\n",
                  summary.evaluations);
    EXPECT_EQ(text, expected);
  }
}

TEST(SolveDampedLeastSquares, DampingHalvesAfterCleanIterationsAndGrowsByHalfPerRejection) {
  // Rosenbrock's valley forces rejected trials along the way.
  LambdaResiduals F([](const double* x, double* r) {
    r[0] = 10.0 * (x[1] - x[0] * x[0]);
    r[1] = 1.0 - x[0];
  });
  double x[2] = {-1.2, 1.0};
  std::vector<DampedLeastSquaresIteration> trace;
  DampedLeastSquaresOptions options;
  options.trace = &trace;
  const DampedLeastSquaresSummary summary = SolveDampedLeastSquares(2, 2, x, F, nullptr, options);
  ASSERT_EQ(summary.outcome, DampedLeastSquaresOutcome::kConverged);
  ASSERT_EQ(static_cast<int>(trace.size()), summary.iterations);
  EXPECT_NEAR(x[0], 1.0, 1e-4);
  EXPECT_NEAR(x[1], 1.0, 1e-4);

  bool sawRejection = false;
  for (size_t i = 1; i < trace.size(); ++i) {
    SCOPED_TRACE(i);
    double expected = trace[i - 1].lambda;
    if (trace[i - 1].rejectedTrials == 0) {
      expected = 0.5 * expected;
    }
    for (int k = 0; k < trace[i - 1].rejectedTrials; ++k) {
      expected = 1.5 * expected;
      sawRejection = true;
    }
    EXPECT_EQ(trace[i].lambda, expected);
  }
  EXPECT_TRUE(sawRejection);
}

TEST(SolveDampedLeastSquares, IterationCostsNForwardOr2NCentralEvaluations) {
  LambdaResiduals F([](const double* x, double* r) {
    r[0] = 10.0 * (x[1] - x[0] * x[0]);
    r[1] = 1.0 - x[0];
    r[2] = x[2] * x[2] - 4.0;
  });
  double x[3] = {-1.2, 1.0, 3.0};
  std::vector<DampedLeastSquaresIteration> trace;
  DampedLeastSquaresOptions options;
  options.trace = &trace;
  const DampedLeastSquaresSummary summary = SolveDampedLeastSquares(3, 3, x, F, nullptr, options);
  ASSERT_EQ(summary.outcome, DampedLeastSquaresOutcome::kConverged);
  int evaluations = 1;
  bool sawCentral = false;
  for (const DampedLeastSquaresIteration& it : trace) {
    evaluations += (it.central ? 6 : 3) + 1 + it.rejectedTrials;
    sawCentral = sawCentral || it.central;
    EXPECT_EQ(it.evaluations, evaluations);
  }
  EXPECT_FALSE(trace.front().central);
  EXPECT_TRUE(sawCentral);
  EXPECT_EQ(summary.evaluations, evaluations);
}

// Residuals in blocks: residual pair b depends on the shared unknowns 0..1 and on its own unknown
// 2 + b. Described sparsely when `sparse` is set, so both paths of the Jacobian can be compared.
class BlockResiduals final : public ResidualFunction {
 public:
  BlockResiduals(int blocks, bool sparse) : blocks_(blocks), sparse_(sparse) {
    dependents_.resize(2 + blocks);
    for (int b = 0; b < blocks; ++b) {
      for (int k : {2 * b, 2 * b + 1}) {
        dependents_[0].push_back(k);
        dependents_[1].push_back(k);
        dependents_[2 + b].push_back(k);
      }
    }
  }

  void Evaluate(const double* x, double* residuals) override {
    for (int b = 0; b < blocks_; ++b) {
      EvaluateBlock(b, x, residuals);
    }
  }

  const std::vector<int>* Dependents(int j) const override {
    return sparse_ ? &dependents_[j] : nullptr;
  }

  void EvaluateDependents(int j, const double* x, double* residuals) override {
    if (j < 2) {
      Evaluate(x, residuals);
    } else {
      EvaluateBlock(j - 2, x, residuals);
    }
  }

 private:
  void EvaluateBlock(int b, const double* x, double* r) const {
    const double t = 0.4 * b;
    const double observed = 1.7 * std::sin(1.3 * t + 0.4) + 0.05 * b;
    r[2 * b] = x[0] * std::sin(x[1] * t + x[2 + b]) - observed;
    r[2 * b + 1] = std::cos(x[2 + b]) * x[0] - 0.3 * b - std::cos(1.1 + 0.01 * b);
  }

  int blocks_;
  bool sparse_;
  std::vector<std::vector<int>> dependents_;
};

TEST(SolveDampedLeastSquares, SparseColumnsReproduceTheFullEvaluationBitForBit) {
  // Restoring an unknown between 1 and 2 after its central difference (and 0.5 after a forward
  // one) drifts by one bit, and the full evaluation sees the drifted value in every later column;
  // the column-by-column evaluation must follow exactly.
  const int blocks = 6;
  std::vector<double> start = {1.3, 0.5};
  for (int b = 0; b < blocks; ++b) {
    start.push_back(1.1 + 0.13 * b);
  }
  ASSERT_NE((0.5 + 1e-5) - 1e-5, 0.5);
  ASSERT_NE(((1.3 - 1e-5) + 2e-5) - 1e-5, 1.3);

  const int N = 2 + blocks;
  const int M = 2 * blocks;
  std::vector<std::string> labels(N, "u");
  std::string texts[2];
  std::vector<double> results[2];
  std::vector<DampedLeastSquaresIteration> traces[2];
  for (int sparse = 0; sparse < 2; ++sparse) {
    BlockResiduals F(blocks, sparse == 1);
    results[sparse] = start;
    DampedLeastSquaresReport report{&texts[sparse], "head", labels.data(), nullptr};
    DampedLeastSquaresOptions options;
    options.trace = &traces[sparse];
    SolveDampedLeastSquares(N, M, results[sparse].data(), F, &report, options);
  }
  EXPECT_EQ(texts[0], texts[1]);
  ASSERT_EQ(traces[0].size(), traces[1].size());
  bool sawCentral = false;
  for (size_t i = 0; i < traces[0].size(); ++i) {
    EXPECT_EQ(std::memcmp(&traces[0][i].lambda, &traces[1][i].lambda, sizeof(double)), 0);
    EXPECT_EQ(traces[0][i].evaluations, traces[1][i].evaluations);
    sawCentral = sawCentral || traces[0][i].central;
  }
  EXPECT_TRUE(sawCentral);
  EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), sizeof(double) * N), 0);
}

TEST(SolveDampedLeastSquares, ReusedWorkspaceGivesTheSameResult) {
  LambdaResiduals F([](const double* x, double* r) {
    r[0] = 10.0 * (x[1] - x[0] * x[0]);
    r[1] = 1.0 - x[0];
  });
  DampedLeastSquaresWorkspace workspace;
  workspace.Reserve(40, 9);  // larger than needed: the run must use only its own part
  std::fill(workspace.a.begin(), workspace.a.end(), 7.0);
  double reused[2] = {-1.2, 1.0};
  double fresh[2] = {-1.2, 1.0};
  const DampedLeastSquaresSummary a =
      SolveDampedLeastSquares(2, 2, reused, F, nullptr, DampedLeastSquaresOptions(), &workspace);
  const DampedLeastSquaresSummary b = SolveDampedLeastSquares(2, 2, fresh, F, nullptr);
  EXPECT_EQ(a.evaluations, b.evaluations);
  EXPECT_EQ(reused[0], fresh[0]);
  EXPECT_EQ(reused[1], fresh[1]);
}

// Dense nonlinear problems of many shapes: r_k = sum_j c_kj * sin(b_kj * x_j + a_k) - y_k, with
// coefficients from a fixed pseudo-random sequence.
class MixedSines final : public ResidualFunction {
 public:
  MixedSines(int N, int M, unsigned seed) : N_(N), M_(M), c_(N * M), b_(N * M), a_(M), y_(M) {
    unsigned state = seed;
    auto next = [&state]() {
      state = state * 1664525u + 1013904223u;
      return static_cast<double>(state >> 8) / 16777216.0;  // [0, 1)
    };
    for (double& v : c_) v = next() - 0.5;
    for (double& v : b_) v = 0.5 + next();
    for (double& v : a_) v = next();
    for (double& v : y_) v = 0.3 * (next() - 0.5);
  }

  void Evaluate(const double* x, double* r) override {
    for (int k = 0; k < M_; ++k) {
      double sum = 0.0;
      for (int j = 0; j < N_; ++j) {
        sum += c_[k * N_ + j] * std::sin(b_[k * N_ + j] * x[j] + a_[k]);
      }
      r[k] = sum - y_[k];
    }
  }

 private:
  int N_, M_;
  std::vector<double> c_, b_, a_, y_;
};

TEST(SolveDampedLeastSquares, MatchesThePlainTranscriptBitForBit) {
  // Sizes across the panel boundaries (16 columns) of the Householder pass, with column N alone
  // in its block (N = 16, 48) or sharing the last panel's block; each on one and on two threads.
  const int shapes[][2] = {
      {1, 1}, {2, 5}, {5, 5}, {16, 20}, {17, 40}, {33, 33}, {40, 90}, {48, 60}, {70, 75}};
  int rejectedTrials = 0;
  int centralIterations = 0;
  for (const auto& shape : shapes) {
    const int N = shape[0];
    const int M = shape[1];
    MixedSines F(N, M, 17u * N + M);
    std::vector<double> plain(N);
    for (int j = 0; j < N; ++j) {
      plain[j] = 1.2 - 0.01 * j;  // values between 0.5 and 2: restores drift
    }
    std::vector<double> start = plain;
    const DampedLeastSquaresSummary b =
        support::ReferenceDampedLeastSquares(N, M, plain.data(), F, DampedLeastSquaresOptions());
    for (int threads : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "N=" << N << " M=" << M << " threads=" << threads);
      std::vector<double> fast = start;
      std::vector<DampedLeastSquaresIteration> trace;
      DampedLeastSquaresOptions options;
      options.trace = &trace;
      options.threads = threads;
      const DampedLeastSquaresSummary a =
          SolveDampedLeastSquares(N, M, fast.data(), F, nullptr, options);
      EXPECT_EQ(a.outcome, b.outcome);
      EXPECT_EQ(a.iterations, b.iterations);
      EXPECT_EQ(a.evaluations, b.evaluations);
      EXPECT_EQ(std::memcmp(&a.sumOfSquares, &b.sumOfSquares, sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(fast.data(), plain.data(), sizeof(double) * N), 0);
      for (const DampedLeastSquaresIteration& it : trace) {
        rejectedTrials += it.rejectedTrials;
        centralIterations += it.central;
      }
    }
  }
  // The shapes must reach both the Cholesky re-solve and the central differences.
  EXPECT_GT(rejectedTrials, 0);
  EXPECT_GT(centralIterations, 0);
}

}  // namespace
}  // namespace tavrix
