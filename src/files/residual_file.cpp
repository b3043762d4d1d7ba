/*
 * Builds the residual table as CSV text in memory, one row per observation; CsvField guards the
 * photo name, while the other columns are appended as formatted.
 */
#include "files/residual_file.h"

#include "engine/orientation_residuals.h"
#include "text/format.h"

#include <cmath>

namespace tavrix {
namespace {

constexpr char kHeader[] =
    "photo,number,kind,imageX,imageY,projectedX,projectedY,dx,dy,length,marked\r\n";

}  // namespace

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    // The text a"b comes out as "a""b", outer quotes included.
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

std::string ResidualCsvText(const ResidualTable& table) {
  std::string text = kHeader;
  for (const ObservationResidual& r : table.observations) {
    text += CsvField(r.photo);
    AppendFormat(
        &text, ",%i,%s,%i,%i,", r.number, kKindNames[KindIndex(r.kind)], r.imageX, r.imageY);
    // One non-finite value blanks all five columns, dx and dy included; the five commas written
    // instead keep marked in column eleven.
    const bool projected =
        std::isfinite(r.projectedX) && std::isfinite(r.projectedY) && std::isfinite(r.length);
    if (projected) {
      AppendFormat(
          &text, "%.4f,%.4f,%.4f,%.4f,%.4f,", r.projectedX, r.projectedY, r.dx, r.dy, r.length);
    } else {
      text += ",,,,,";
    }
    text += r.marked ? "1\r\n" : "0\r\n";
  }
  return text;
}

}  // namespace tavrix
