#include "text/parse.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <locale.h>
#include <stdlib.h>
#include <string>

namespace tavrix {
namespace {

// White space as the "C" locale's isspace defines it; the program's locale must not change what
// a number looks like.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of digit c in base 8, 10 or 16, or -1 when c is no digit of that base.
int DigitValue(char c, int base) {
  int value = -1;
  if (IsDigit(c)) {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value < base ? value : -1;
}

std::size_t SkipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsSpace(text[pos])) {
    ++pos;
  }
  return pos;
}

// True when text continues at pos with word, compared without regard to ASCII case.
bool MatchesWord(std::string_view text, std::size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (ToLower(text[pos + i]) != word[i]) {
      return false;
    }
  }
  return true;
}

// The "C" locale, created once. glibc hands out a static object for "C", so this never fails in
// practice; a null result makes strtod_l fall back to the global locale.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

double StringToDouble(const char* text, char** end) {
  const locale_t locale = CLocale();
  return locale != static_cast<locale_t>(nullptr) ? strtod_l(text, end, locale) : strtod(text, end);
}

// Finds the span glibc's "%lf" takes: it collects characters while they can still continue a
// number, then converts what it collected with strtod. The rules here are its collecting rules:
// a sign; "nan" or "inf"/"infinity" spelled out in full; otherwise "0x" for hexadecimal, digits
// (hex digits before the exponent in hexadecimal), one '.', and an exponent letter ('e', or 'p'
// in hexadecimal) once a digit was seen, directly followed by at most one sign. Returns the end
// of the span, or npos when glibc gives up while collecting or has collected only "0x".
std::size_t CollectFloat(std::string_view text, std::size_t start) {
  std::size_t pos = start;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    ++pos;
  }
  if (pos < text.size() && ToLower(text[pos]) == 'n') {
    return MatchesWord(text, pos, "nan") ? pos + 3 : std::string_view::npos;
  }
  if (pos < text.size() && ToLower(text[pos]) == 'i') {
    if (!MatchesWord(text, pos, "inf")) {
      return std::string_view::npos;
    }
    pos += 3;
    // Once an 'i' follows "inf", glibc has committed to "infinity" and cannot step back.
    if (pos < text.size() && ToLower(text[pos]) == 'i') {
      return MatchesWord(text, pos, "inity") ? pos + 5 : std::string_view::npos;
    }
    return pos;
  }

  bool hexadecimal = false;
  std::size_t hexStart = 0;
  bool gotDigit = false;
  bool gotDot = false;
  bool gotExponent = false;
  if (pos < text.size() && text[pos] == '0') {
    ++pos;
    if (pos < text.size() && ToLower(text[pos]) == 'x') {
      hexadecimal = true;
      ++pos;
      hexStart = pos;
    } else {
      gotDigit = true;
    }
  }
  const char exponentLetter = hexadecimal ? 'p' : 'e';
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (IsDigit(c) || (hexadecimal && !gotExponent && IsHexDigit(c))) {
      gotDigit = true;
    } else if (gotExponent && ToLower(text[pos - 1]) == exponentLetter && (c == '+' || c == '-')) {
      continue;
    } else if (gotDigit && !gotExponent && ToLower(c) == exponentLetter) {
      gotExponent = true;
      gotDot = true;
    } else if (!gotDot && c == '.') {
      gotDot = true;
    } else {
      break;
    }
  }
  return (hexadecimal && pos == hexStart) ? std::string_view::npos : pos;
}

// Reads "%li" and sets *consumed; see ParseLong.
std::optional<long> ScanLong(std::string_view text, std::size_t* consumed) {
  *consumed = 0;
  std::size_t pos = SkipSpace(text, 0);
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int base = 10;
  bool gotDigit = false;
  if (pos < text.size() && text[pos] == '0') {
    // The 0 is a digit in its own right, so "0x" and "08" read 0.
    gotDigit = true;
    ++pos;
    if (pos < text.size() && ToLower(text[pos]) == 'x') {
      base = 16;
      ++pos;
    } else {
      base = 8;
    }
  }

  // The magnitude saturates like strtol's: every digit is still taken, the value stops growing.
  const unsigned long limit =
      negative ? static_cast<unsigned long>(LONG_MAX) + 1ul : static_cast<unsigned long>(LONG_MAX);
  unsigned long magnitude = 0;
  bool outOfRange = false;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos], base);
    if (digit < 0) {
      break;
    }
    gotDigit = true;
    const unsigned long baseValue = static_cast<unsigned long>(base);
    const unsigned long digitValue = static_cast<unsigned long>(digit);
    if (outOfRange || magnitude > (limit - digitValue) / baseValue) {
      outOfRange = true;
    } else {
      magnitude = magnitude * baseValue + digitValue;
    }
  }
  if (!gotDigit) {
    return std::nullopt;
  }
  *consumed = pos;
  if (outOfRange) {
    return negative ? LONG_MIN : LONG_MAX;
  }
  if (negative) {
    // -(LONG_MAX + 1) has no positive counterpart in long, so it is named, not negated.
    return magnitude == limit ? LONG_MIN : -static_cast<long>(magnitude);
  }
  return static_cast<long>(magnitude);
}

}  // namespace

std::optional<long> ParseLong(std::string_view text, std::size_t* consumed) {
  return ScanLong(text, consumed);
}

std::optional<long> ParseLong(std::string_view text) {
  std::size_t consumed = 0;
  return ScanLong(text, &consumed);
}

std::optional<int> ParseInt(std::string_view text, std::size_t* consumed) {
  const std::optional<long> value = ScanLong(text, consumed);
  if (!value) {
    return std::nullopt;
  }
  // glibc reads "%i" as a long and stores that long into the int, keeping its low 32 bits. The
  // same wrap is done here with defined arithmetic only.
  const std::uint32_t low = static_cast<std::uint32_t>(static_cast<std::int64_t>(*value));
  const std::int64_t wrapped = low <= static_cast<std::uint32_t>(INT32_MAX)
                                   ? static_cast<std::int64_t>(low)
                                   : static_cast<std::int64_t>(low) - (std::int64_t{1} << 32);
  return static_cast<int>(wrapped);
}

std::optional<int> ParseInt(std::string_view text) {
  std::size_t consumed = 0;
  return ParseInt(text, &consumed);
}

std::optional<double> ParseDouble(std::string_view text, std::size_t* consumed) {
  *consumed = 0;
  const std::size_t start = SkipSpace(text, 0);
  const std::size_t end = CollectFloat(text, start);
  if (end == std::string_view::npos || end == start) {
    return std::nullopt;
  }
  // strtod needs a terminated string; numbers typed or read from files fit the stack buffer.
  const std::string_view span = text.substr(start, end - start);
  char stackBuffer[64];
  std::string heapBuffer;
  const char* collected = stackBuffer;
  if (span.size() < sizeof stackBuffer) {
    span.copy(stackBuffer, span.size());
    stackBuffer[span.size()] = '\0';
  } else {
    heapBuffer.assign(span);
    collected = heapBuffer.c_str();
  }
  // A span from which strtod can read nothing (a sign alone, ".", "-.") is no number.
  char* converted = nullptr;
  const double value = StringToDouble(collected, &converted);
  if (converted == collected) {
    return std::nullopt;
  }
  *consumed = end;
  return value;
}

std::optional<double> ParseDouble(std::string_view text) {
  std::size_t consumed = 0;
  return ParseDouble(text, &consumed);
}

bool IsUsableTypedNumber(double value) {
  return std::isfinite(value) && std::fabs(value) <= kLargestTypedNumber;
}

std::optional<double> ParseTypedDouble(std::string_view text) {
  const std::optional<double> value = ParseDouble(text);
  if (!value || !IsUsableTypedNumber(*value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace tavrix
