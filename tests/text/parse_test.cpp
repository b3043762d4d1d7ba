#include "text/parse.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace tavrix {
namespace {

// The expected values are what glibc's sscanf stores and "%n" counts for the same text.
struct LongParseCase {
  const char* text;
  std::optional<long> expected;
  std::size_t consumed;  // characters taken, 0 when nothing was read
};

constexpr LongParseCase kLongParseCases[] = {
    {"", std::nullopt, 0},
    {"   ", std::nullopt, 0},
    {"abc", std::nullopt, 0},
    {"-", std::nullopt, 0},
    {"+", std::nullopt, 0},
    {"+-5", std::nullopt, 0},
    {"- 5", std::nullopt, 0},
    {"0", 0, 1},
    {"-0", 0, 2},
    {"42", 42, 2},
    {"  -12abc", -12, 5},
    {"\t\r\n +7,8", 7, 6},
    {"010", 8, 3},  // leading 0: octal
    {"-010", -8, 4},
    {"08", 0, 1},  // 8 is no octal digit: 0 is read and the 8 stays
    {"0779", 63, 3},
    {"0x1A", 26, 4},
    {"0X1a", 26, 4},
    {" +0x1f,", 31, 6},
    {"-0xff", -255, 5},
    {"0x", 0, 2},  // glibc reads 0 and takes the x as well
    {"0xg", 0, 2},
    {"-0x", 0, 3},
    {" 0x-5", 0, 3},
    {"00x5", 0, 2},
    {"12.75", 12, 2},
    {"1e3", 1, 1},
    {"2147483648", 2147483648L, 10},
    {"9223372036854775807", LONG_MAX, 19},
    {"9223372036854775808", LONG_MAX, 19},  // out of range: saturates as strtol
    {"99999999999999999999", LONG_MAX, 20},
    {"-9223372036854775808", LONG_MIN, 20},
    {"-9223372036854775809", LONG_MIN, 20},
    {"0x8000000000000000", LONG_MAX, 18},
};

TEST(ParseLong, ReadsAsPercentLi) {
  for (const LongParseCase& c : kLongParseCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::size_t consumed = 99;
    EXPECT_EQ(ParseLong(c.text, &consumed), c.expected);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(ParseLong(c.text), c.expected);
  }
}

struct IntParseCase {
  const char* text;
  std::optional<int> expected;
};

// Out of range, glibc reads a long (saturating) and keeps its low 32 bits.
constexpr IntParseCase kIntParseCases[] = {
    {"", std::nullopt},
    {"abc", std::nullopt},
    {"-", std::nullopt},
    {"0x", 0},
    {"010", 8},
    {"08", 0},
    {" -0x10", -16},
    {"2147483647", 2147483647},
    {"-2147483648", INT_MIN},
    {"2147483648", INT_MIN},
    {"-2147483649", INT_MAX},
    {"4294967295", -1},
    {"4294967296", 0},
    {"4294967297", 1},
    {"0xFFFFFFFF", -1},
    {"0x100000000", 0},
    {"99999999999999999999", -1},  // LONG_MAX: low 32 bits all set
    {"-99999999999999999999", 0},  // LONG_MIN: low 32 bits all clear
};

TEST(ParseInt, ReadsAsPercentIIntoAnInt) {
  for (const IntParseCase& c : kIntParseCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ParseInt(c.text), c.expected);
  }
}

TEST(ParseInt, ConsumedCountsWhatTheConversionTook) {
  std::size_t consumed = 99;
  EXPECT_EQ(ParseInt("  0x7fz", &consumed), 127);
  EXPECT_EQ(consumed, 6u);
  EXPECT_EQ(ParseInt("x", &consumed), std::nullopt);
  EXPECT_EQ(consumed, 0u);
}

struct DoubleParseCase {
  const char* text;
  std::optional<double> expected;
  std::size_t consumed;
};

constexpr DoubleParseCase kDoubleParseCases[] = {
    {"", std::nullopt, 0},
    {" \t", std::nullopt, 0},
    {"abc", std::nullopt, 0},
    {"-", std::nullopt, 0},
    {".", std::nullopt, 0},
    {"-.", std::nullopt, 0},
    {".e1", std::nullopt, 0},
    {"e5", std::nullopt, 0},
    {"+-1", std::nullopt, 0},
    {"0", 0.0, 1},
    {"1.5", 1.5, 3},
    {"  -3.25xyz", -3.25, 7},
    {"\t\r\n.5x", 0.5, 5},
    {"-.5", -0.5, 3},
    {"1.", 1.0, 2},
    {"1..2", 1.0, 2},
    {"1,5", 1.0, 1},  // the decimal point is '.' only
    {"6.500,", 6.5, 5},
    {"   1234.567  ", 1234.567, 11},
    {"010", 10.0, 3},  // no octal for floating point
    {"1e3", 1000.0, 3},
    {"1E+5", 100000.0, 4},
    {"2.5e-3,", 0.0025, 6},
    {"1.5e", 1.5, 4},  // glibc takes the e it cannot use
    {"1.5e+", 1.5, 5},
    {"5e-", 5.0, 3},
    {"1e+-5", 1.0, 3},
    {"1e5e3", 100000.0, 3},
    {"0e5", 0.0, 3},
    {"0x1p3", 8.0, 5},
    {"+0x1P-2", 0.25, 7},
    {"0x1.8p1", 3.0, 7},
    {"0x1e5", 485.0, 5},
    {"0x1p", 1.0, 4},
    {"0x.", 0.0, 3},
    {"0x", std::nullopt, 0},
    {"-0x", std::nullopt, 0},
    {"0xg", std::nullopt, 0},
    {"0xp1", std::nullopt, 0},
    {"1e-400", 0.0, 6},
    {"-999.999", -999.999, 8},
};

TEST(ParseDouble, ReadsAsPercentLf) {
  for (const DoubleParseCase& c : kDoubleParseCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::size_t consumed = 99;
    EXPECT_EQ(ParseDouble(c.text, &consumed), c.expected);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(ParseDouble(c.text), c.expected);
  }
}

TEST(ParseDouble, ReadsTheNearestDouble) {
  // Correct rounding, not digit-by-digit accumulation: the values must be exactly the literals.
  EXPECT_EQ(ParseDouble("0.1"), 0.1);
  EXPECT_EQ(ParseDouble("3.141592653589"), 3.141592653589);
  EXPECT_EQ(ParseDouble("-1.5707963267945"), -1.5707963267945);
  EXPECT_EQ(ParseDouble("123456789012345678901234567890"), 123456789012345678901234567890.0);
}

// A typed number is a number that is finite and small enough to compute with; everything else
// reads as no number.
TEST(ParseTypedDouble, TakesOnlyUsableNumbers) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {" 2.5m", 2.5},
      {"-1e15", -1e15},
      {"0x10", 16.0},
      {"1e-400", 0.0},
      {"nan", std::nullopt},
      {"-inf", std::nullopt},
      {"1e400", std::nullopt},
      {"1e308", std::nullopt},
      {"1.0000001e15", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseTypedDouble(text), expected);
  }
}

struct SpecialParseCase {
  const char* text;
  bool isNumber;  // false when nothing is read
  int infinity;   // +1 or -1 for ±infinity, 0 for NaN
  std::size_t consumed;
};

constexpr SpecialParseCase kSpecialParseCases[] = {
    {"inf", true, 1, 3},
    {"-INF,", true, -1, 4},
    {"infx", true, 1, 3},
    {"infinity", true, 1, 8},
    {"-INFINITYx", true, -1, 9},
    {"1e400", true, 1, 5},
    {"-1e5000", true, -1, 7},
    {"nan", true, 0, 3},
    {"-NaN", true, 0, 4},
    {"nan(123)", true, 0, 3},  // glibc stops before the parenthesis
    {"in", false, 0, 0},
    {"infin", false, 0, 0},  // glibc has committed to "infinity" after "infi"
    {"nax", false, 0, 0},
};

TEST(ParseDouble, ReadsInfinityAndNanAsGlibcDoes) {
  for (const SpecialParseCase& c : kSpecialParseCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::size_t consumed = 99;
    const std::optional<double> value = ParseDouble(c.text, &consumed);
    EXPECT_EQ(consumed, c.consumed);
    ASSERT_EQ(value.has_value(), c.isNumber);
    if (!c.isNumber) {
      continue;
    }
    if (c.infinity == 0) {
      EXPECT_TRUE(std::isnan(*value));
    } else {
      EXPECT_EQ(*value, c.infinity * HUGE_VAL);
    }
  }
}

TEST(ParseDouble, LongNumberTextIsReadWhole) {
  const std::string text = "0." + std::string(100, '0') + "15e101";
  std::size_t consumed = 0;
  EXPECT_EQ(ParseDouble(text, &consumed), 1.5);
  EXPECT_EQ(consumed, text.size());
}

TEST(ParseDouble, ReadsOnlyItsViewNotPastIt) {
  const std::string text = "12345";
  std::size_t consumed = 0;
  EXPECT_EQ(ParseDouble(std::string_view(text).substr(0, 2), &consumed), 12.0);
  EXPECT_EQ(consumed, 2u);
  EXPECT_EQ(ParseLong(std::string_view(text).substr(1, 2)), 23);
}

TEST(ParseDouble, ProgramLocaleDoesNotChangeTheDecimalPoint) {
  const support::CommaLocale commaLocale;
  if (!commaLocale.active()) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
  std::size_t consumed = 0;
  EXPECT_EQ(ParseDouble(" 1234.5,6", &consumed), 1234.5);
  EXPECT_EQ(consumed, 7u);
  EXPECT_EQ(ParseDouble("1,5"), 1.0);
}

}  // namespace
}  // namespace tavrix
