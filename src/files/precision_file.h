#pragma once

#include <string>
#include <vector>

namespace tavrix {

struct MeasurementPrecisionLine;
struct OrientationPrecision;

// The precision of an orientation run or of a point measurement as CSV (UTF-8, lines ending in
// CR LF) with the header "kind,name,parameter,value,sigma". Values are "%.6f", standard
// deviations "%.6f" (of angles, in degrees, "%.7f"); a value or standard deviation that is not
// given (no redundancy, a singular normal matrix, not a number) is an empty field. Names holding
// a comma, a double quote or a line break are quoted (CsvField).

// The rows of an orientation run: "sigma0,,px,<sigma0>," and "redundancy,,,<r>,", then every
// solved unknown in the order of the run: "camera,<photo>,X0|Y0|Z0|omega|phi|kappa,...",
// "interior,<photo>,f|x0|...|p6,..." and "point,<number>,X|Y|Z,..." of every pass point (or
// model point of the relative orientation). Open coordinates of partly known control points are
// not listed.
std::string OrientationPrecisionCsvText(const OrientationPrecision& precision);

// The rows of a point measurement with image measurement precision `pixelSigma` (pixels):
// "sigma_px,,px,<sigma>,", then "point,<k>,X|Y|Z,..." of every measured point k (1-based, in the
// order of `lines`), "distance,<k>,d,..." of every line k with a distance from the point before,
// and "area,,A,..." of the last line with an area.
std::string MeasurementPrecisionCsvText(const std::vector<MeasurementPrecisionLine>& lines,
                                        double pixelSigma);

}  // namespace tavrix
