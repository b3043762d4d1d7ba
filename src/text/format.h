#pragma once

#include <string>

namespace tavrix {

// printf-style formatting into a std::string with the C library's semantics, so the system's
// formats ("%9.3f", "%10i", "=%8.6f\r\n") are used verbatim. The result may be of any length.
// Numbers are always written as in the "C" locale (decimal point '.'), whatever locale the
// program has set. An encoding error reported by the C library gives an empty string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends Format(format, ...) to *out; on an encoding error *out is left unchanged.
void AppendFormat(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tavrix
