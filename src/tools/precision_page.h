#pragma once

#include <string>

namespace tavrix {

struct OrientationPrecision;

// The third page of the analysis result dialog: the precision of an orientation run as a
// fixed-width text, lines ending in "\r\n". First sigma0 (pixels) with the counts of
// observations, unknowns and the redundancy, or why no precision can be given; then one line per
// solved unknown (photo or point, element, value, standard deviation); then a warning for every
// pair of calibrated interior terms correlated above kCorrelationWarning.
std::string PrecisionPageText(const OrientationPrecision& precision);

}  // namespace tavrix
