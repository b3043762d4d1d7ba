#pragma once

#include <optional>
#include <string_view>

namespace tavrix {

// Reads an integer as the C conversion "%i" does: leading white space skipped, optional sign,
// "0x"/"0X" hexadecimal, a leading 0 octal, otherwise decimal; stops at the first character that
// cannot continue the number. Empty when no digit was read.
std::optional<int> ParseInt(std::string_view text);

// As ParseInt with the range of "%li".
std::optional<long> ParseLong(std::string_view text);

// Reads a floating-point number as the C conversion "%lf" does: leading white space skipped,
// stops at the first character that cannot continue the number. Empty when no number was read.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace tavrix
