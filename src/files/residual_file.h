#pragma once

#include <string>

namespace tavrix {

struct ResidualTable;

// The residual table of an orientation run as CSV (UTF-8, lines ending in CR LF): the header
// "photo,number,kind,imageX,imageY,projectedX,projectedY,dx,dy,length,marked", then one line per
// observation in the table's order (worst first). The kind is its Japanese name; the projected
// position, dx, dy and length are "%.4f" pixels, all four empty for an observation without a
// projection; marked is 1 or 0. A photo name holding a comma, a double quote or a line break is
// quoted, its double quotes doubled.
std::string ResidualCsvText(const ResidualTable& table);

// `text` as one CSV field: quoted, its double quotes doubled, when it holds a comma, a double
// quote or a line break; unchanged otherwise.
std::string CsvField(const std::string& text);

}  // namespace tavrix
