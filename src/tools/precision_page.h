#pragma once

#include <string>

namespace tavrix {

struct OrientationPrecision;

// The third page of the analysis result dialog: the precision of an orientation run as a
// fixed-width text, lines ending in "\r\n". First sigma0 (pixels) with the counts of
// observations, unknowns and the redundancy, or why no precision can be given; then one line per
// solved unknown (photo or point, element, value, standard deviation); after a calibration a
// note that its standard deviations are those of the least-squares solution of all its terms
// together; then a warning for every pair of calibrated interior terms correlated above
// kCorrelationWarning.
std::string PrecisionPageText(const OrientationPrecision& precision);

}  // namespace tavrix
