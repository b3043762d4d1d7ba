#include "engine/damped_least_squares.h"

#include "engine/angles.h"
#include "engine/worker_thread.h"
#include "text/format.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <type_traits>

namespace tavrix {
namespace {

constexpr double kCentralSwitchFactor = 100.0;  // central differences once step < 100 * tol
constexpr double kDampingDecrease = 0.5;
constexpr double kDampingIncrease = 1.5;
constexpr double kDiagonalIncrement = 1.25;  // 1 + 1.25 = 1.5^2: B stays J^T J + lambda^2 I
constexpr double kDampingLimit = 1e6;
constexpr int kEvaluationsPerCell = 400;  // evaluation limit 400 * M * N

// The Householder pass cuts the columns into blocks of kPanelBlock. It forms the reflectors of a
// block together (a panel), then passes them over the remaining columns a block at a time: the
// dot products and factors of a block stay in registers and its rows in cache while the whole
// panel passes over it.
constexpr int kPanelBlock = 16;

// Views the workspace as the matrices of one run.
class Matrices {
 public:
  explicit Matrices(DampedLeastSquaresWorkspace* w) : w_(w) {}

  // Augmented matrix entry (row k, column c), row-major with leading dimension ld.
  double& A(int k, int c) { return w_->a[static_cast<size_t>(k) * w_->ld + c]; }
  double* Row(int k) { return w_->a.data() + static_cast<size_t>(k) * w_->ld; }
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
  const int M = w->M;
  const int N = w->N;
  const size_t ld = static_cast<size_t>(w->ld);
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
    double* column = w->a.data() + j;  // entry k at column[k * ld]
    const double start = x[j];
    if (!central) {
      x[j] = x[j] + h;
      if (sparse) {
        for (int k = 0; k < M; ++k) {
          column[k * ld] = (baseline[k] - r[k]) / h;
        }
        F.EvaluateDependents(j, x, f);
        for (int k : *F.Dependents(j)) {
          column[k * ld] = (f[k] - r[k]) / h;
        }
      } else {
        F.Evaluate(x, f);
        for (int k = 0; k < M; ++k) {
          column[k * ld] = (f[k] - r[k]) / h;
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
          column[k * ld] = (baseline[k] - baseline[k]) / width;
        }
        for (int k : *F.Dependents(j)) {
          column[k * ld] = (f[k] - rMinus[k]) / width;
        }
      } else {
        F.Evaluate(x, f);
        for (int k = 0; k < M; ++k) {
          column[k * ld] = (f[k] - rMinus[k]) / width;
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
    const double* row = m.Row(k);
    for (int j = 0; j < w->N; ++j) {
      sum += row[j] * row[j];
    }
  }
  return std::sqrt(sum / static_cast<double>(w->M * w->N));
}

// Fills the right-hand side with r and the damping rows with lambda on the diagonal.
void BuildAugmentedSystem(DampedLeastSquaresWorkspace* w, double lambda) {
  Matrices m(w);
  const int M = w->M;
  const int N = w->N;
  for (int k = 0; k < M; ++k) {
    double* row = m.Row(k);
    row[N] = w->r[k];
    for (int c = N + 1; c < w->ld; ++c) {
      row[c] = 0.0;  // padding: the blocked pass computes on it, harmlessly
    }
  }
  for (int k = M; k < M + N; ++k) {
    double* row = m.Row(k);
    for (int c = 0; c < w->ld; ++c) {
      row[c] = 0.0;
    }
    row[k - M] = lambda;
  }
}

// Four doubles processed as one: each lane is a separate column, and every operation is the
// plain IEEE operation of that lane (no fused multiply-add, no reordering), so vector code gives
// the bits of scalar code. The type allows unaligned access.
typedef double Lanes __attribute__((vector_size(32), aligned(8)));
constexpr int kLaneCount = 4;
constexpr int kPanelVectors = kPanelBlock / kLaneCount;

// The kernels below, their dispatch and its lambdas are inlined into the target_clones functions,
// so that each clone compiles them for its own instruction set.
#define TAVRIX_ALWAYS_INLINE __attribute__((always_inline))

// Calls f with std::integral_constant<int, n> for n = vectors (1 to kPanelVectors): the kernels
// take their number of vectors at compile time so that their sums stay in registers.
template <typename F>
inline TAVRIX_ALWAYS_INLINE auto WithVectorCount(int vectors, F&& f) {
  switch (vectors) {
    case 1:
      return f(std::integral_constant<int, 1>());
    case 2:
      return f(std::integral_constant<int, 2>());
    case 3:
      return f(std::integral_constant<int, 3>());
    default:
      return f(std::integral_constant<int, kPanelVectors>());
  }
}

// Applies reflector i (I - beta v v^T, v spanning rows i..i+span-1) to the lanes of a panel's
// block (columns c0..c0+kPanelBlock-1) from vector kFirst on. Lanes of columns up to i compute
// on entries below the diagonal, which the reflectors have already been copied from and nobody
// reads again; every other column is handled exactly as alone: its dot product with v is
// accumulated in ascending row order, then the column is updated. While updating, the squares of
// the new entries in rows i+1..i+span-1 are summed in ascending row order, lane by lane: the
// start of the norm of column i+1. Returns that lane (`nextLane`, counted from c0).
template <int kFirst>
inline TAVRIX_ALWAYS_INLINE double ReflectPanel(
    double* a, size_t ld, int i, int span, const double* v, double beta, int c0, int nextLane) {
  constexpr int kCount = kPanelVectors - kFirst;
  Lanes dot[kCount];
  Lanes t[kCount];
  Lanes squares[kCount];
  auto row = [&](int k) { return reinterpret_cast<Lanes*>(a + k * ld + c0) + kFirst; };
  for (int q = 0; q < kCount; ++q) {
    dot[q] = Lanes{0.0, 0.0, 0.0, 0.0};
    squares[q] = Lanes{0.0, 0.0, 0.0, 0.0};
  }
  for (int k = 0; k < span; ++k) {
    const Lanes* r = row(i + k);
    const double vk = v[k];
    for (int q = 0; q < kCount; ++q) {
      dot[q] += r[q] * vk;
    }
  }
  for (int q = 0; q < kCount; ++q) {
    t[q] = beta * dot[q];
  }
  {
    Lanes* r = row(i);
    for (int q = 0; q < kCount; ++q) {
      r[q] = r[q] - t[q] * v[0];
    }
  }
  for (int k = 1; k < span; ++k) {
    Lanes* r = row(i + k);
    const double vk = v[k];
    for (int q = 0; q < kCount; ++q) {
      const Lanes updated = r[q] - t[q] * vk;
      r[q] = updated;
      squares[q] += updated * updated;
    }
  }
  const int lane = nextLane - kFirst * kLaneCount;
  return squares[lane / kLaneCount][lane % kLaneCount];
}

// ReflectPanel from the vector holding column i+1 (which lies in the block).
__attribute__((target_clones("avx2", "default"))) double ApplyReflectorInPanel(
    double* a, size_t ld, int i, int span, const double* v, double beta, int c0) {
  const int nextLane = i + 1 - c0;
  return WithVectorCount(
      kPanelVectors - nextLane / kLaneCount, [&](auto count) TAVRIX_ALWAYS_INLINE {
        return ReflectPanel<kPanelVectors - count()>(a, ld, i, span, v, beta, c0, nextLane);
      });
}

// Applies the reflectors first..first+count-1 of a panel (vectors at v + n * span, reflector
// first+n spanning rows first+n..first+n+span-1, factors beta[n]) in order to the kVectors *
// kLaneCount columns from c0. One pass over the rows per reflector: while reflector i updates a
// row, the updated value also feeds the dot product of reflector i+1, whose rows start one later.
// Every column sees exactly the operations of applying the reflectors one after the other.
template <int kVectors>
inline TAVRIX_ALWAYS_INLINE void ApplyPanelLanes(double* a,
                                                 size_t ld,
                                                 int first,
                                                 int count,
                                                 int span,
                                                 const double* v,
                                                 const double* beta,
                                                 int c0) {
  Lanes dot[kVectors];
  Lanes t[kVectors];
  auto row = [&](int k) { return reinterpret_cast<Lanes*>(a + k * ld + c0); };
  for (int q = 0; q < kVectors; ++q) {
    dot[q] = Lanes{0.0, 0.0, 0.0, 0.0};
  }
  for (int k = 0; k < span; ++k) {
    const Lanes* r = row(first + k);
    const double vk = v[k];
    for (int q = 0; q < kVectors; ++q) {
      dot[q] += r[q] * vk;
    }
  }
  for (int n = 0; n < count; ++n) {
    const int i = first + n;
    const double* vi = v + static_cast<size_t>(n) * span;
    for (int q = 0; q < kVectors; ++q) {
      t[q] = beta[n] * dot[q];
    }
    if (n + 1 == count) {
      for (int k = 0; k < span; ++k) {
        Lanes* r = row(i + k);
        const double vk = vi[k];
        for (int q = 0; q < kVectors; ++q) {
          r[q] = r[q] - t[q] * vk;
        }
      }
      return;
    }
    const double* vn = vi + span;  // reflector i+1: row i+1+k pairs with vn[k]
    {
      Lanes* r = row(i);
      const double vk = vi[0];
      for (int q = 0; q < kVectors; ++q) {
        r[q] = r[q] - t[q] * vk;
        dot[q] = Lanes{0.0, 0.0, 0.0, 0.0};
      }
    }
    for (int k = 1; k < span; ++k) {
      Lanes* r = row(i + k);
      const double vk = vi[k];
      const double vnk = vn[k - 1];
      for (int q = 0; q < kVectors; ++q) {
        const Lanes updated = r[q] - t[q] * vk;
        r[q] = updated;
        dot[q] += updated * vnk;
      }
    }
    {
      const Lanes* r = row(i + span);
      const double vnk = vn[span - 1];
      for (int q = 0; q < kVectors; ++q) {
        dot[q] += r[q] * vnk;
      }
    }
  }
}

// ApplyPanelLanes on the first `columns` columns from c0 (1 to kPanelBlock), rounded up to
// whole vectors: the block holding column N needs only as many as reach it.
__attribute__((target_clones("avx2", "default"))) void ApplyPanel(double* a,
                                                                  size_t ld,
                                                                  int first,
                                                                  int count,
                                                                  int span,
                                                                  const double* v,
                                                                  const double* beta,
                                                                  int c0,
                                                                  int columns) {
  WithVectorCount((columns + kLaneCount - 1) / kLaneCount, [&](auto vectors) TAVRIX_ALWAYS_INLINE {
    ApplyPanelLanes<vectors()>(a, ld, first, count, span, v, beta, c0);
  });
}

// Householder triangularisation of [J r; lambda*I 0]. Reflection i spans rows i..i+M only: the
// damping rows below M+i are still zero in column i. Leaves R above the diagonal in rows 0..N-1,
// its diagonal in w->d and the transformed right-hand side c in column N.
//
// The columns are cut into blocks of kPanelBlock (the last one holding column N and padding). The
// reflectors of a block are formed together as a panel and then applied to every later block, a
// block at a time, so that a block stays in cache while the whole panel passes over it. Every
// column still receives the reflectors in ascending order with the same operations, so the result
// is that of the plain column-by-column pass to the last bit, whichever thread does the work.
//
// The work of panel p is applying it to each block after p; blocks are claimed in ascending
// order by whichever thread is free, so two threads share the work without a fixed split. The
// thread that claims block p+1 forms panel p+1 right after applying panel p to it and publishes
// it: the next panel is ready while the rest of panel p's work is still being done.
class HouseholderPass {
 public:
  explicit HouseholderPass(DampedLeastSquaresWorkspace* w)
      : w_(w),
        a_(w->a.data()),
        ld_(static_cast<size_t>(w->ld)),
        N_(w->N),
        span_(w->M + 1),
        panels_((w->N + kPanelBlock - 1) / kPanelBlock),
        lastBlock_(w->N / kPanelBlock),
        nextBlock_(w->passProgress.get()),
        applied_(w->passProgress.get() + lastBlock_ + 1) {
    for (int p = 0; p < panels_; ++p) {
      nextBlock_[p].store(p + 1, std::memory_order_relaxed);
    }
    for (int b = 0; b <= lastBlock_; ++b) {
      applied_[b].store(0, std::memory_order_relaxed);
    }
  }

  // The part of one thread; every thread runs the same loop until all work is done.
  void Run() {
    if (panels_ == 0) {
      return;
    }
    if (!firstClaimed_.exchange(true, std::memory_order_relaxed)) {
      FormPanel(0);
    }
    for (int p = 0; p < panels_; ++p) {
      WaitUntil(formed_, p + 1);
      for (;;) {
        const int b = nextBlock_[p].fetch_add(1, std::memory_order_relaxed);
        if (b > lastBlock_) {
          break;
        }
        WaitUntil(applied_[b], p);  // panel p-1 is through with this block
        ApplyPanelToBlock(p, b);
        applied_[b].store(p + 1, std::memory_order_release);
        if (b == p + 1 && b < panels_) {
          FormPanel(b);
        }
      }
    }
  }

 private:
  static void WaitUntil(const std::atomic<int>& counter, int value) {
    for (int spins = 0; counter.load(std::memory_order_acquire) < value; ++spins) {
      if (spins > 64) {
        std::this_thread::yield();
      }
    }
  }

  double& A(int k, int c) { return a_[k * ld_ + c]; }
  // One past the last column of the panel that starts at column i0.
  int PanelEnd(int i0) const { return i0 + kPanelBlock < N_ ? i0 + kPanelBlock : N_; }
  double* Reflector(int i) { return w_->reflectors.data() + static_cast<size_t>(i) * span_; }

  void ApplyPanelToBlock(int p, int block) {
    const int i0 = p * kPanelBlock;
    const int i1 = PanelEnd(i0);
    const int c0 = block * kPanelBlock;
    const int columns = N_ + 1 - c0 < kPanelBlock ? N_ + 1 - c0 : kPanelBlock;
    ApplyPanel(a_, ld_, i0, i1 - i0, span_, Reflector(i0), w_->beta.data() + i0, c0, columns);
  }

  // Forms the reflectors of the columns of panel p, whose block has received every earlier panel,
  // and publishes them.
  void FormPanel(int p) {
    const int i0 = p * kPanelBlock;
    const int i1 = PanelEnd(i0);
    const int M = span_ - 1;
    double sum = 0.0;  // sum of squares of column i over rows i..i+M
    for (int k = i0; k <= i0 + M; ++k) {
      sum += A(k, i0) * A(k, i0);
    }
    for (int i = i0; i < i1; ++i) {
      double* v = Reflector(i);
      const double s = std::sqrt(sum);
      const double diagonal = A(i, i);
      if (diagonal < 0.0) {
        A(i, i) = diagonal - s;
        w_->d[i] = s;
      } else {
        A(i, i) = diagonal + s;
        w_->d[i] = -s;
      }
      w_->beta[i] = 1.0 / ((std::fabs(diagonal) + s) * s);
      for (int k = 0; k < span_; ++k) {
        v[k] = A(i + k, i);
      }
      // The reflector goes to the rest of the block: the panel's later columns and, in the last
      // panel, column N. The squares of column i+1 in rows i+1..i+M come back summed; its entry
      // in row i+1+M, its damping row, is still lambda.
      if (i + 1 < i0 + kPanelBlock) {
        sum = ApplyReflectorInPanel(a_, ld_, i, span_, v, w_->beta[i], i0);
      }
      if (i + 1 < i1) {
        sum += A(i + 1 + M, i + 1) * A(i + 1 + M, i + 1);
      }
    }
    formed_.store(p + 1, std::memory_order_release);
  }

  DampedLeastSquaresWorkspace* w_;
  double* a_;
  size_t ld_;
  int N_;
  int span_;
  int panels_;
  int lastBlock_;                          // the block holding column N
  std::atomic<int>* nextBlock_;            // per panel: the next block to claim
  std::atomic<int>* applied_;              // per block: panels applied to it
  std::atomic<bool> firstClaimed_{false};  // panel 0 is being formed
  std::atomic<int> formed_{0};             // panels whose reflectors are ready
};

// Problems from this many unknowns use a second thread for the Householder pass.
constexpr int kParallelUnknowns = 64;

// Whether this run's Householder passes get a second thread (`threads` as in the options); the
// thread is started here, before the iteration, and kept with the workspace.
bool LaunchSecondThread(DampedLeastSquaresWorkspace* w, int threads) {
  if (threads == 0) {
    threads = w->N >= kParallelUnknowns && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
  }
  if (threads < 2) {
    return false;
  }
  if (w->helper == nullptr) {
    w->helper = std::make_unique<WorkerThread>();
  }
  return w->helper->Launch();
}

void Triangularise(DampedLeastSquaresWorkspace* w, bool twoThreads) {
  HouseholderPass pass(w);
  if (twoThreads) {
    w->helper->Start([&pass] { pass.Run(); });
  }
  pass.Run();
  if (twoThreads) {
    w->helper->Wait();
  }
}

// Back substitution R delta = c with R, d and c of the Householder factor.
void StepFromHouseholder(DampedLeastSquaresWorkspace* w) {
  Matrices m(w);
  const int N = w->N;
  double* delta = w->delta.data();
  for (int i = N - 1; i >= 0; --i) {
    const double* row = m.Row(i);
    double sum = 0.0;
    for (int c = i + 1; c < N; ++c) {
      sum += row[c] * delta[c];
    }
    delta[i] = (row[N] - sum) / w->d[i];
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

// B = R^T R (upper triangle, the part the factorisation reads) and g = R^T c from the Householder
// factor, its diagonal being d. Entry (j, c) sums R_kj * R_kc over k = 0..j in ascending order;
// row j is accumulated for all its columns at once, which keeps that order for each entry.
void FormNormalEquations(DampedLeastSquaresWorkspace* w) {
  Matrices m(w);
  const int N = w->N;
  for (int j = 0; j < N; ++j) {
    double* b = &m.B(j, 0);
    for (int c = j; c < N; ++c) {
      b[c] = 0.0;
    }
    for (int k = 0; k < j; ++k) {
      const double* row = m.Row(k);
      const double rkj = row[j];
      for (int c = j; c < N; ++c) {
        b[c] += rkj * row[c];
      }
    }
    const double* row = m.Row(j);
    const double djj = w->d[j];
    b[j] += djj * djj;
    for (int c = j + 1; c < N; ++c) {
      b[c] += djj * row[c];
    }
    double sum = 0.0;
    for (int k = 0; k <= j; ++k) {
      const double rkj = k == j ? w->d[j] : m.A(k, j);
      sum += rkj * m.A(k, N);
    }
    w->gradient[j] = sum;
  }
}

// Cholesky factorisation of B with forward substitution of g: R^T R = B, R^T c = g. The sums of
// row j are accumulated for all its columns at once, each in ascending order.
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
    double* rowJ = &m.R(j, 0);
    for (int c = j + 1; c < N; ++c) {
      rowJ[c] = 0.0;
    }
    for (int k = 0; k < j; ++k) {
      const double* rowK = &m.R(k, 0);
      const double rkj = rowK[j];
      for (int c = j + 1; c < N; ++c) {
        rowJ[c] += rkj * rowK[c];
      }
    }
    const double* b = &m.B(j, 0);
    for (int c = j + 1; c < N; ++c) {
      rowJ[c] = (b[c] - rowJ[c]) / dj;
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
    // The true coordinate of a reduced one; added only when there is an offset, so that a value
    // of -0.0 keeps its sign.
    const bool shifted = report.offsets != nullptr && report.offsets[j] != 0.0;
    const double value =
        degrees ? RadiansToDegrees(x[j]) : (shifted ? x[j] + report.offsets[j] : x[j]);
    text += report.labels[j];
    AppendFormat(&text, "=%8.6f\r\n", value);
  }
  AppendFormat(&text, "\r\n　残差平方和=%13.11f\r\n", summary.sumOfSquares);
  AppendFormat(&text, "　　　反復数=%5i\r\n", summary.iterations);
  AppendFormat(&text, "関数コール数=%5i\r\n", summary.evaluations);
  text += "\r\n";
}

}  // namespace

DampedLeastSquaresWorkspace::DampedLeastSquaresWorkspace() = default;
DampedLeastSquaresWorkspace::~DampedLeastSquaresWorkspace() = default;

void DampedLeastSquaresWorkspace::Reserve(int residualCount, int unknownCount) {
  M = residualCount;
  N = unknownCount;
  rows = M + N;
  // Room for a whole block starting at any column up to N, in whole cache lines.
  ld = (N + kPanelBlock + 7) / 8 * 8;
  const size_t n = static_cast<size_t>(N);
  const size_t m = static_cast<size_t>(M);
  a.resize(static_cast<size_t>(rows) * ld);
  reflectors.resize(n * (m + 1));
  beta.resize(n);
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
  const int progress = 2 * (N / kPanelBlock + 1);
  if (progress > passProgressSize) {
    passProgress = std::make_unique<std::atomic<int>[]>(progress);
    passProgressSize = progress;
  }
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
  const bool twoThreads = LaunchSecondThread(w, options.threads);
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
    Triangularise(w, twoThreads);
    StepFromHouseholder(w);

    bool damped = false;  // a trial of this iteration was rejected
    for (;;) {
      for (int j = 0; j < N; ++j) {
        trial[j] = current[j] - w->delta[j];
      }
      iteration.trialLambda = lambda;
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
          iteration.taken = true;
        }
        return finish(DampedLeastSquaresOutcome::kConverged, nullptr);
      }
      if (!increased) {
        iteration.taken = true;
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
