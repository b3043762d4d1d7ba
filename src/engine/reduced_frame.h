#pragma once

#include "engine/photogrammetry.h"

#include <array>

namespace tavrix {

// The ground frame in which an iterative solve works: ground coordinates and camera positions
// minus an offset, results plus the offset before they are printed or stored.
//
// The iteration's tolerance and its runaway bound are relative to the largest unknown, so with
// site coordinates of kilometres (a national grid) the first, heavily damped step would already
// pass as converged. In the reduced frame the unknowns are the offsets from a point near the
// site. The offset is the centroid of the known ground coordinates rounded to a whole kilometre,
// so every site within a few hundred metres of the origin keeps offset 0 and is solved exactly as
// before: a zero offset leaves every value untouched, bit for bit (-0.0 stays -0.0).
class ReducedFrame final {
 public:
  // The frame with offset 0: nothing is reduced.
  ReducedFrame() = default;

  // Offset of one axis (0 X, 1 Y, 2 Z), in metres.
  double Offset(int axis) const { return offset_[axis]; }

  // value - offset of `axis`; value itself when that offset is 0.
  double Reduce(int axis, double value) const;
  // value + offset of `axis`; value itself when that offset is 0.
  double Restore(int axis, double value) const;

  // The same for a ground point or a camera position, in place.
  void Reduce(double* X, double* Y, double* Z) const;
  void Restore(double* X, double* Y, double* Z) const;
  // The same for the projection centre X0, Y0, Z0 of a camera's twenty values.
  void ReduceCamera(ModelParameters* model) const;
  void RestoreCamera(ModelParameters* model) const;

 private:
  friend class KnownCoordinates;
  std::array<double, 3> offset_{};
};

// Collects the known ground coordinates of a solve, axis by axis, and gives the frame around
// them.
class KnownCoordinates final {
 public:
  // Adds one known coordinate of `axis` (0 X, 1 Y, 2 Z), in metres.
  void Add(int axis, double value);
  // Adds a known ground point (or camera position).
  void Add(double X, double Y, double Z);

  // The frame whose offset on each axis is the mean of the values added for it, rounded to a
  // whole kilometre (halves away from zero). An axis without values, or whose mean is not
  // finite, keeps offset 0.
  ReducedFrame Frame() const;

 private:
  std::array<double, 3> sum_{};
  std::array<int, 3> count_{};
};

// The frame around one known point (a camera position, a ground point): the point rounded to a
// whole kilometre on each axis.
ReducedFrame FrameAround(double X, double Y, double Z);

}  // namespace tavrix
