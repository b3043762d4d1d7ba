#pragma once

#include <string>

namespace tavrix {

// printf-style formatting into a std::string with the C library's semantics, so the system's
// formats ("%9.3f", "%10i", "=%8.6f\r\n") are used verbatim.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends Format(format, ...) to *out.
void AppendFormat(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tavrix
