#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tavrix {

// The three readers below behave as glibc's sscanf with the conversions "%i", "%li" and "%lf",
// whatever locale the program has set: the decimal point is always '.'. Each returns empty when
// the conversion fails (sscanf would return 0 or EOF) and the value otherwise; trailing text
// after the number is ignored.

// Reads an integer as the C conversion "%i" does: leading white space skipped, optional sign,
// "0x"/"0X" hexadecimal, a leading 0 octal, otherwise decimal; stops at the first character that
// cannot continue the number ("08" reads 0). Empty when no digit was read ("", "abc", "-"); "0x"
// with no hex digit after it reads 0, as glibc does. A value outside the range of long saturates
// at LONG_MIN/LONG_MAX and the int is the low 32 bits of that long in two's complement, which is
// what glibc stores: "2147483648" reads -2147483648, "4294967297" reads 1.
std::optional<int> ParseInt(std::string_view text);

// As ParseInt with the range of "%li": out-of-range values saturate at LONG_MIN/LONG_MAX.
std::optional<long> ParseLong(std::string_view text);

// Reads a floating-point number as the C conversion "%lf" does: leading white space skipped,
// optional sign, decimal digits with one '.', an exponent, "0x" hexadecimal, "inf", "infinity"
// and "nan" in any case; stops at the first character that cannot continue the number. Empty when
// no number was read ("", ".", "e5", "0x", and "infin", which glibc rejects). Overflow gives
// ±infinity and underflow 0, as strtod.
std::optional<double> ParseDouble(std::string_view text);

// As the three readers above, and sets *consumed to the number of characters the conversion took
// from the start of text, as "%n" would count them (white space included); 0 when empty. glibc
// takes characters it cannot use in the value once it has looked at them: "1.5e" reads 1.5 and
// takes 4 characters, "0x" takes 2. Callers chaining conversions such as "%lf,%lf" continue with
// text.substr(*consumed).
std::optional<int> ParseInt(std::string_view text, std::size_t* consumed);
std::optional<long> ParseLong(std::string_view text, std::size_t* consumed);
std::optional<double> ParseDouble(std::string_view text, std::size_t* consumed);

// The largest magnitude a number typed into a field may have. Every typed value (metres,
// degrees, millimetres, distortion coefficients) is far below it, and the computations that use
// such values (squares, products of a few of them, sums over many points) stay finite with it,
// where a value near the double range such as 1e308 would overflow to infinity in them.
inline constexpr double kLargestTypedNumber = 1e15;

// Whether `value` can be taken from a field: finite and at most kLargestTypedNumber in magnitude.
bool IsUsableTypedNumber(double value);

// Reads the number typed into a field as ParseDouble does, and is empty also when that number is
// not usable (IsUsableTypedNumber): "nan", "inf", "1e400" and "1e308" count as no number, so a
// dialog refuses them as it refuses a field that holds no number.
std::optional<double> ParseTypedDouble(std::string_view text);

}  // namespace tavrix
