#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace tavrix {

class WorkerThread;

// What one iteration (one Jacobian) did; recorded only when a trace is asked for.
struct DampedLeastSquaresIteration {
  bool central = false;      // the Jacobian used central differences
  double lambda = 0.0;       // damping of the Householder solve of this iteration
  int rejectedTrials = 0;    // trials that raised the sum of squares
  int evaluations = 0;       // evaluation count when the iteration ended
  double trialLambda = 0.0;  // damping of the iteration's last trial
  bool taken = false;        // its last trial became the current x
};

// Step sizes and tolerance of the damped least-squares iteration. Relative orientation passes
// 1e-7, 2e-7 and 1e-7.
struct DampedLeastSquaresOptions {
  double step = 1e-5;  // forward difference: J_kj = (F_k(x + step*e_j) - r_k) / step
  double centralWidth =
      2e-5;                 // central difference: J_kj = (F_k(x-step+width) - F_k(x-step)) / width
  double tolerance = 1e-5;  // converged when max|delta_j| < tolerance * max(1, max|x_j|)
  // Camera-frame solvers only: after each rejected trial whose damping stayed within the limit,
  // give up when lambda is not a number or 0, or when some |x_j| exceeds runawayBound.
  bool stopOnRunaway = false;
  double runawayBound = 1000.0;
  // Threads of the Householder pass: 0 lets the solver choose (two for large problems when the
  // machine has two cores or more), 1 keeps the pass on the calling thread. Either way the result
  // is the same to the last bit.
  int threads = 0;
  // Diagnostics: when set, one entry per iteration is appended (this allocates; leave it null in
  // production runs).
  std::vector<DampedLeastSquaresIteration>* trace = nullptr;
};

// How a run ended.
enum class DampedLeastSquaresOutcome {
  kConverged,      // max|delta| < tolerance; the solution block was written
  kTooBigV,        // lambda exceeded 1e6 while damping a rejected trial
  kNoConvergence,  // more than 400*M*N residual evaluations after an accepted step
  kRunaway,        // the runaway test of stopOnRunaway failed (no report lines)
};

struct DampedLeastSquaresSummary {
  DampedLeastSquaresOutcome outcome = DampedLeastSquaresOutcome::kConverged;
  int iterations = 0;         // Jacobians formed, starting at 1
  int evaluations = 0;        // evaluations of the whole residual vector, starting at 1
  double sumOfSquares = 0.0;  // sum of squares at the returned x (the printed value)
};

// The residual vector F(x) of a least-squares problem with N unknowns and M residuals.
//
// A problem whose residuals each depend on only a few unknowns may also describe that sparsity:
// then the Jacobian is formed column by column from only the residuals that depend on the
// perturbed unknown, and every entry and every count equals that of the full evaluation.
class ResidualFunction {
 public:
  virtual ~ResidualFunction() = default;

  // Writes all M residuals at x (N values) into `residuals`.
  virtual void Evaluate(const double* x, double* residuals) = 0;

  // Optional sparsity. Returns the indices (ascending) of the residuals that depend on unknown j,
  // or null (the default) when the Jacobian is to be formed from full evaluations.
  virtual const std::vector<int>* Dependents(int j) const {
    (void)j;
    return nullptr;
  }

  // With sparsity: writes, at x, exactly the residuals listed by Dependents(j) into their places
  // in `residuals` (M entries); the other entries are left alone.
  virtual void EvaluateDependents(int j, const double* x, double* residuals) {
    (void)j;
    (void)x;
    (void)residuals;
  }
};

// Where and how a run reports. A run with no report text writes nothing.
struct DampedLeastSquaresReport {
  std::string* text = nullptr;          // lines are appended here
  std::string header;                   // first line of the solution block, without "\r\n"
  const std::string* labels = nullptr;  // N labels, printed before "=%8.6f"
  const bool* degreeFlags = nullptr;    // N flags: print radians as degrees; null for none
  // N values added to the unknowns before they are printed: the offset of a solve in a reduced
  // ground frame (engine/reduced_frame.h), 0 for the unknowns that are no coordinates; null for
  // none.
  const double* offsets = nullptr;
};

// Allocates on 64-byte boundaries, so that rows whose length is a multiple of 8 doubles start on
// cache lines and two threads working on neighbouring column blocks never share a line.
template <typename T>
struct CacheLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};
  CacheLineAllocator() = default;
  template <typename U>
  CacheLineAllocator(const CacheLineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, kAlignment); }
  template <typename U>
  bool operator==(const CacheLineAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const CacheLineAllocator<U>&) const {
    return false;
  }
};

// Work storage of the iteration, sized once per run for (M, N) and reusable across runs.
class DampedLeastSquaresWorkspace {
 public:
  DampedLeastSquaresWorkspace();
  DampedLeastSquaresWorkspace(const DampedLeastSquaresWorkspace&) = delete;
  DampedLeastSquaresWorkspace& operator=(const DampedLeastSquaresWorkspace&) = delete;
  ~DampedLeastSquaresWorkspace();

  // Makes room for M residuals and N unknowns; allocates only when a run is larger than any before.
  void Reserve(int M, int N);

  int rows = 0;  // M + N: Jacobian rows then damping rows
  int M = 0;
  int N = 0;
  int ld = 0;  // leading dimension of `a`: N + 1 columns and zero padding
  // Augmented matrix [J | r] over damping rows, row-major: entry (k, c) at a[k * ld + c].
  std::vector<double, CacheLineAllocator<double>> a;
  std::vector<double> reflectors;  // Householder vector of column i at i * (M + 1), M + 1 entries
  std::vector<double> beta;        // their factors (N)
  std::vector<double> d;           // diagonal of the triangular factor (N)
  std::vector<double> x;           // current unknowns (N)
  std::vector<double> trial;       // trial unknowns (N)
  std::vector<double> delta;       // step (N)
  std::vector<double> r;           // residuals at the current x (M)
  std::vector<double> f;           // residuals of a perturbed or trial evaluation (M)
  std::vector<double> rMinus;      // residuals at the minus-perturbed point (M)
  std::vector<double> baseline;    // residuals at the current x as actually held (M), sparse path
  std::vector<double> normal;      // normal matrix B, row-major N x N
  std::vector<double> gradient;    // g = J^T r (N)
  std::vector<double> factor;      // Cholesky factor, row-major N x N
  std::vector<double> rhs;         // transformed right-hand side c (N)
  // Progress of the Householder pass, per column block: the next block to claim for the panel of
  // that block, and the panels applied to the block (two counters each).
  std::unique_ptr<std::atomic<int>[]> passProgress;
  int passProgressSize = 0;
  std::unique_ptr<WorkerThread> helper;  // second thread of the Householder pass, once needed
};

// Levenberg-Marquardt iteration with a finite-difference Jacobian (forward differences, switched
// to central differences once the last accepted step was below 100 * tolerance), an adaptive
// damping factor lambda (starting at the root mean square of the first Jacobian, halved after an
// iteration whose first trial succeeds, multiplied by 1.5 after each rejected trial), a
// Householder solution of [J; lambda*I] delta = [r; 0] and a Cholesky re-solution of the normal
// equations when a trial must be damped further. Stops when max|delta_j| < tol, when lambda > 1e6
// ("TOO BIG V") or after more than 400*M*N evaluations ("NO CONVERGENCE WITHIN %5i FUNCTION
// CALLS"). The order of every arithmetic operation is fixed: reports are compared digit by digit.
//
// @param N, M       number of unknowns and of residuals
// @param x          N unknowns: start values in, final values out (always written)
// @param F          the residual function
// @param report     report destination, header and labels; null for a run without text
// @param options    step sizes, tolerance and the runaway test
// @param workspace  reusable work storage; null to use storage local to this run
DampedLeastSquaresSummary SolveDampedLeastSquares(int N,
                                                  int M,
                                                  double* x,
                                                  ResidualFunction& F,
                                                  const DampedLeastSquaresReport* report,
                                                  const DampedLeastSquaresOptions& options = {},
                                                  DampedLeastSquaresWorkspace* workspace = nullptr);

}  // namespace tavrix
