#pragma once

#include <string>

namespace tavrix {

struct ResidualTable;

// The second page of the analysis result dialog: the residuals of an orientation run as a
// fixed-width table, lines ending in "\r\n". First the overall RMS, the blunder threshold and the
// RMS of every photo, then one line per observation, worst first:
//   photo (padded to the longest name), No. "%4i", kind (padded to the longest kind name),
//   dx, dy and length "%9.3f" (pixels), and "要確認" for an observation marked for checking.
// Columns are padded by display width: a full-width character takes two columns.
std::string ResidualPageText(const ResidualTable& table);

// Columns `text` takes in a fixed-width font: one for ASCII and half-width katakana, two for
// every other character (UTF-8).
int DisplayWidth(const std::string& text);

}  // namespace tavrix
