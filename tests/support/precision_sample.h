#pragma once

#include "engine/orientation_precision.h"

// A small precision result for the page and CSV tests.

namespace tavrix::support {

// One row of a precision result.
inline PrecisionEntry PrecisionRow(PrecisionKind kind,
                                   const char* name,
                                   const char* parameter,
                                   double value,
                                   double sigma,
                                   bool angle = false) {
  PrecisionEntry entry;
  entry.unknown.kind = kind;
  entry.unknown.name = name;
  entry.unknown.parameter = parameter;
  entry.unknown.angle = angle;
  entry.value = value;
  entry.sigma = sigma;
  return entry;
}

// A calibrated photo "a,b.jpg" with one pass point and one partly known point.
inline OrientationPrecision SamplePrecision() {
  OrientationPrecision p;
  p.status = PrecisionStatus::kComputed;
  p.observations = 40;
  p.unknowns = 4;
  p.redundancy = 36;
  p.sigma0 = 0.81234;
  p.entries = {PrecisionRow(PrecisionKind::kCamera, "a,b.jpg", "X0", 12.5, 0.0012346),
               PrecisionRow(PrecisionKind::kCamera, "a,b.jpg", "omega", -90.25, 0.00123456, true),
               PrecisionRow(PrecisionKind::kInterior, "a,b.jpg", "k1", 0.001, 0.0002),
               PrecisionRow(PrecisionKind::kInterior, "a,b.jpg", "k2", -0.002, 0.0003),
               PrecisionRow(PrecisionKind::kPoint, "7", "Z", 3.25, 0.004),
               PrecisionRow(PrecisionKind::kPartial, "8", "Z", 1.0, 0.005)};
  p.correlations = {{2, 3, -0.9876}};
  return p;
}

}  // namespace tavrix::support
