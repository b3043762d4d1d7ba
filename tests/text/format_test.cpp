/*
 * Checks that Format and AppendFormat give what printf gives for the same format and values. Two
 * tables cover doubles and integers, and single tests cover mixed arguments, results too long for
 * a small buffer and appending to existing text. The last test switches the program to a locale
 * with a decimal comma and expects the point to stay.
 */
#include "text/format.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tavrix {
namespace {

struct DoubleFormatCase {
  const char* format;
  double value;
  const char* expected;
};

// Rounding is the C library's, on the binary value: -1.0005 lies just below -1.0005 and 2.0005
// just above 2.0005, so they round in different directions.
constexpr DoubleFormatCase kDoubleFormatCases[] = {
    {"%9.3f", -1.0005, "   -1.000"},
    {"%9.3f", 2.0005, "    2.001"},
    {"%9.3f", 1234.5678, " 1234.568"},
    {"%9.3f", 0.0005, "    0.001"},
    {"%9.3f", -2.5e-4, "   -0.000"},
    {"%10.3f", -999.999, "  -999.999"},
    {"%10.4f", -0.00001, "   -0.0000"},
    {"%9.6f", 1.5e-7, " 0.000000"},
    {"%10.6f", -1.5707963267945, " -1.570796"},
    {"%13.11f", 3.141592653589, "3.14159265359"},
    {"=%8.6f\r\n", 0.5, "=0.500000\r\n"},
};

TEST(Format, DoublesFollowTheCLibrary) {
  for (const DoubleFormatCase& c : kDoubleFormatCases) {
    SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.value));
    EXPECT_EQ(Format(c.format, c.value), c.expected);
  }
}

struct IntFormatCase {
  const char* format;
  int value;
  const char* expected;
};

// The width is a minimum: 2147483647 fills its ten columns exactly, and -42 gets seven spaces in
// front.
constexpr IntFormatCase kIntFormatCases[] = {
    {"%10i", -42, "       -42"},
    {"%10i", 2147483647, "2147483647"},
    {"%10i,", 0, "         0,"},
    {"%5i", 123456, "123456"},  // wider than the field: nothing is cut
    {"%4i", -7, "  -7"},
};

TEST(Format, IntegersFollowTheCLibrary) {
  for (const IntFormatCase& c : kIntFormatCases) {
    SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.value));
    EXPECT_EQ(Format(c.format, c.value), c.expected);
  }
}

TEST(Format, SeveralValuesAndJapaneseTextInOneFormat) {
  EXPECT_EQ(Format("%10.3f,%10.3f,%10i\r\n", 1.5, -2.25, 7),
            "     1.500,    -2.250,         7\r\n");
  // Japanese text passes through unchanged, both in the format and as a %s argument.
  EXPECT_EQ(Format("標定点%3i：%s", 12, "ｷｬﾝｾﾙ"), "標定点 12：ｷｬﾝｾﾙ");
}

TEST(Format, TextLongerThanAnyFirstGuessIsComplete) {
  const std::string word(1000, 'a');
  const std::string text = Format("<%s|%600.1f>", word.c_str(), 2.5);
  // 1 + 1000 + 1 + 600 + 1 = 1603 characters. The last "a" is at index 1000 and the bar at 1001,
  // so the checks below catch a cut or shift at the seam and at the end.
  ASSERT_EQ(text.size(), 1u + 1000u + 1u + 600u + 1u);
  EXPECT_EQ(text.substr(0, 3), "<aa");
  EXPECT_EQ(text.substr(1000, 3), "a| ");
  EXPECT_EQ(text.substr(text.size() - 6), "  2.5>");
}

TEST(Format, EmptyFormatGivesEmptyText) { EXPECT_EQ(Format("%s", ""), ""); }

TEST(AppendFormat, AppendsAfterTheExistingText) {
  std::string report = "X0=";
  AppendFormat(&report, "%10.3f\r\n", -12.3456);
  AppendFormat(&report, "Y0=%10.3f\r\n", 0.0);
  EXPECT_EQ(report, "X0=   -12.346\r\nY0=     0.000\r\n");
}

TEST(AppendFormat, LongTextKeepsWhatWasThere) {
  std::string text = "head:";
  const std::string tail(500, 'z');
  AppendFormat(&text, "%s%i", tail.c_str(), 42);
  // 5 + 500 + 2 characters: growing the string must not lose or overwrite the head.
  EXPECT_EQ(text, "head:" + tail + "42");
}

TEST(Format, ProgramLocaleDoesNotChangeTheDecimalPoint) {
  const support::CommaLocale commaLocale;
  if (!commaLocale.active()) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  // Proves that the comma is really in force; without it the next check would pass for no reason.
  ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
  EXPECT_EQ(Format("%9.3f", 1234.5678), " 1234.568");
}

}  // namespace
}  // namespace tavrix
