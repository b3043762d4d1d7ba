#include "engine/reduced_frame.h"

#include <cmath>

namespace tavrix {
namespace {

// The offset is a whole number of these: sites within half of it of the origin keep offset 0.
constexpr double kOffsetUnit = 1000.0;  // m

}  // namespace

double ReducedFrame::Reduce(int axis, double value) const {
  // Skipped, not subtracted, at 0 so that near the origin every value keeps its bits.
  return offset_[axis] == 0.0 ? value : value - offset_[axis];
}

double ReducedFrame::Restore(int axis, double value) const {
  // -0.0 + 0.0 would be +0.0 and print without its sign.
  return offset_[axis] == 0.0 ? value : value + offset_[axis];
}

void ReducedFrame::Reduce(double* X, double* Y, double* Z) const {
  *X = Reduce(0, *X);
  *Y = Reduce(1, *Y);
  *Z = Reduce(2, *Z);
}

void ReducedFrame::Restore(double* X, double* Y, double* Z) const {
  *X = Restore(0, *X);
  *Y = Restore(1, *Y);
  *Z = Restore(2, *Z);
}

void ReducedFrame::ReduceCamera(ModelParameters* model) const {
  Reduce(&(*model)[kModelX0], &(*model)[kModelY0], &(*model)[kModelZ0]);
}

void ReducedFrame::RestoreCamera(ModelParameters* model) const {
  Restore(&(*model)[kModelX0], &(*model)[kModelY0], &(*model)[kModelZ0]);
}

void KnownCoordinates::Add(int axis, double value) {
  sum_[axis] += value;
  count_[axis] += 1;
}

void KnownCoordinates::Add(double X, double Y, double Z) {
  Add(0, X);
  Add(1, Y);
  Add(2, Z);
}

ReducedFrame KnownCoordinates::Frame() const {
  ReducedFrame frame;
  for (int axis = 0; axis < 3; ++axis) {
    if (count_[axis] == 0) {
      continue;
    }
    const double rounded = std::round(sum_[axis] / count_[axis] / kOffsetUnit) * kOffsetUnit;
    // A non-finite coordinate leaves the axis as it is; + 0.0 turns a rounded -0.0 into 0.
    frame.offset_[axis] = std::isfinite(rounded) ? rounded + 0.0 : 0.0;
  }
  return frame;
}

ReducedFrame FrameAround(double X, double Y, double Z) {
  KnownCoordinates known;
  known.Add(X, Y, Z);
  return known.Frame();
}

}  // namespace tavrix
