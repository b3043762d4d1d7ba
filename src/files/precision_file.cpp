/*
 * Builds CSV text for two kinds of precision result, one for an orientation and one for a list of
 * measurements. Both begin with the same five-column header and a row for the pixel sigma, then
 * send their values through one row writer. A number that is not finite becomes an empty field, so
 * the columns stay aligned. The text is returned to the caller; nothing is written to disk here.
 */
#include "files/precision_file.h"

#include "engine/measurement.h"
#include "engine/orientation_precision.h"
#include "files/residual_file.h"
#include "text/format.h"

#include <cmath>

namespace tavrix {
namespace {

constexpr char kHeader[] = "kind,name,parameter,value,sigma\r\n";

std::string Number(double value, const char* format) {
  return std::isfinite(value) ? Format(format, value) : std::string();
}

void AppendRow(std::string* text,
               const char* kind,
               const std::string& name,
               const char* parameter,
               double value,
               double sigma,
               bool angle = false) {
  *text += kind;
  *text += ",";
  *text += CsvField(name);
  *text += ",";
  *text += parameter;
  *text += ",";
  *text += Number(value, "%.6f");
  *text += ",";
  *text += Number(sigma, angle ? "%.7f" : "%.6f");
  *text += "\r\n";
}

const char* KindName(PrecisionKind kind) {
  switch (kind) {
    case PrecisionKind::kCamera:
      return "camera";
    case PrecisionKind::kInterior:
      return "interior";
    case PrecisionKind::kPoint:
    case PrecisionKind::kPartial:
      return "point";
  }
  return "";
}

}  // namespace

std::string OrientationPrecisionCsvText(const OrientationPrecision& precision) {
  std::string text = kHeader;
  text += "sigma0,,px,";
  // Without redundancy the field stays empty, even if sigma0 holds a finite number.
  if (precision.redundancy > 0) {
    text += Number(precision.sigma0, "%.6f");
  }
  text += ",\r\n";
  AppendFormat(&text, "redundancy,,,%i,\r\n", precision.redundancy);
  const bool given = precision.status == PrecisionStatus::kComputed;
  for (const PrecisionEntry& entry : precision.entries) {
    const PrecisionUnknown& u = entry.unknown;
    // Partial entries get no row, although KindName has a name for them.
    if (u.kind == PrecisionKind::kPartial) {
      continue;
    }
    // NaN stands for "no sigma": Number turns it into an empty field, so values are still listed
    // when the status is not kComputed.
    const double nan = std::nan("");
    AppendRow(&text,
              KindName(u.kind),
              u.name,
              u.parameter.c_str(),
              entry.value,
              given ? entry.sigma : nan,
              u.angle);
  }
  return text;
}

std::string MeasurementPrecisionCsvText(const std::vector<MeasurementPrecisionLine>& lines,
                                        double pixelSigma) {
  std::string text = kHeader;
  text += "sigma_px,,px," + Number(pixelSigma, "%.6f") + ",\r\n";
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const MeasurementPrecisionLine& line = lines[k];
    const std::string name = std::to_string(k + 1);
    AppendRow(&text, "point", name, "X", line.X, line.sigmaX);
    AppendRow(&text, "point", name, "Y", line.Y, line.sigmaY);
    AppendRow(&text, "point", name, "Z", line.Z, line.sigmaZ);
  }
  // Distances follow all the points but keep their line's number, so one on the third line is
  // named 3.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].hasDistance) {
      AppendRow(&text, "distance", std::to_string(k + 1), "d", lines[k].L, lines[k].sigmaL);
    }
  }
  // Searches from the end and stops at the first hit, so only the last line with an area gives a
  // row. Testing before the decrement keeps the unsigned index valid, also for an empty list.
  for (std::size_t k = lines.size(); k-- > 0;) {
    if (lines[k].hasArea) {
      AppendRow(&text, "area", std::string(), "A", lines[k].area, lines[k].sigmaArea);
      break;
    }
  }
  return text;
}

}  // namespace tavrix
