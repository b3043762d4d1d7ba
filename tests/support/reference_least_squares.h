#pragma once

#include "engine/damped_least_squares.h"

namespace tavrix::support {

// A plain transcript of the damped least-squares iteration: full evaluation of every residual for
// every Jacobian column, a column-major augmented matrix and an unblocked Householder pass. It is
// slow on purpose and serves as the oracle that the optimised solver must match bit for bit, and
// as the baseline of the benchmarks. Writes no report; the summary and x carry the outcome.
DampedLeastSquaresSummary ReferenceDampedLeastSquares(
    int N, int M, double* x, ResidualFunction& F, const DampedLeastSquaresOptions& options);

}  // namespace tavrix::support
