/*
 * Checks the conversion between UTF-8 and code page 932 in both directions against fixed bytes.
 * One table of pairs drives a success test per direction, so a pair belongs there only if it
 * converts both ways without loss. The refusal tests share a second case type and check the
 * result, the exact error text and that the output is left empty. The remaining tests cover empty
 * input, NUL bytes, long text, a null error pointer and a conversion that follows a failed one.
 */
#include "text/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrix {
namespace {

// Texts with their code page 932 bytes, written out as iconv gives them.
struct EncodingCase {
  const char* name;
  // Passed on as a C string, so a case here cannot hold a NUL byte; texts with one need a
  // std::string built with its length.
  const char* utf8;
  const char* shiftJis;
};

// Half-width katakana take one byte each here and three in UTF-8: the five characters of ｷｬﾝｾﾙ are
// 5 bytes against 15. Both bounds of that range, 0xA1 and 0xDF, have a case.
constexpr EncodingCase kEncodingCases[] = {
    {"Ascii", "X0=   -12.346\r\n", "X0=   -12.346\r\n"},
    {"ControlPoints", "標定点", "\x95\x57\x92\xe8\x93\x5f"},
    {"FullWidthExclamation",
     "写真名が重複しています！",
     "\x8e\xca\x90\x5e\x96\xbc\x82\xaa\x8f\x64\x95\xa1\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7"
     "\x81\x49"},
    {"HalfWidthKatakana", "ｷｬﾝｾﾙ", "\xb7\xac\xdd\xbe\xd9"},
    {"HalfWidthKatakanaBounds", "｡ﾟ", "\xa1\xdf"},
    {"KanjiWithAscii", "最適解<Step_1>", "\x8d\xc5\x93\x4b\x89\xf0<Step_1>"},
    {"FullWidthTilde", "～", "\x81\x60"},
    {"AsciiTilde", "~", "\x7e"},
    // 0x5C is the backslash of the paths, also where it is the second byte of 表 or ソ.
    {"BackslashPath", "C:\\写真\\表示.jpg", "C:\x5c\x8e\xca\x90\x5e\x5c\x95\x5c\x8e\xa6.jpg"},
    {"TrailByte5CAndTilde", "ソフト~", "\x83\x5c\x83\x74\x83\x67\x7e"},
};

TEST(Utf8ToShiftJis, WritesTheCodePage932Bytes) {
  for (const EncodingCase& c : kEncodingCases) {
    SCOPED_TRACE(c.name);
    // The old text must be gone afterwards: a conversion that appended to its output would fail
    // here.
    std::string shiftJis = "old content";
    std::string error;
    EXPECT_TRUE(Utf8ToShiftJis(c.utf8, &shiftJis, &error)) << error;
    EXPECT_EQ(shiftJis, c.shiftJis);
  }
}

TEST(ShiftJisToUtf8, ReadsTheCodePage932Bytes) {
  for (const EncodingCase& c : kEncodingCases) {
    SCOPED_TRACE(c.name);
    std::string utf8 = "old content";
    std::string error;
    EXPECT_TRUE(ShiftJisToUtf8(c.shiftJis, &utf8, &error)) << error;
    EXPECT_EQ(utf8, c.utf8);
  }
}

TEST(ShiftJisToUtf8, EmptyInputGivesEmptyOutput) {
  std::string utf8 = "old content";
  std::string shiftJis = "old content";
  std::string error;
  // Empty input is a success, yet the output must still be cleared.
  EXPECT_TRUE(ShiftJisToUtf8("", &utf8, &error));
  EXPECT_EQ(utf8, "");
  EXPECT_TRUE(Utf8ToShiftJis("", &shiftJis, &error));
  EXPECT_EQ(shiftJis, "");
}

TEST(ShiftJisToUtf8, KeepsNulBytesAndLongTexts) {
  // The length 3 is needed, as the constructor without it would stop at the NUL and keep just "a".
  const std::string shiftJis = std::string("a\0b", 3) + std::string(3000, '\xb1');  // ｱ
  std::string utf8;
  std::string error;
  ASSERT_TRUE(ShiftJisToUtf8(shiftJis, &utf8, &error)) << error;
  // Three ASCII bytes stay single and 3000 katakana grow to three bytes each: 9003 bytes from
  // 3003.
  ASSERT_EQ(utf8.size(), 3u + 3u * 3000u);
  EXPECT_EQ(utf8.substr(0, 6), std::string("a\0bｱ", 6));
  std::string back;
  ASSERT_TRUE(Utf8ToShiftJis(utf8, &back, &error)) << error;
  EXPECT_EQ(back, shiftJis);
}

struct FailureCase {
  const char* name;
  // Filled from a literal, so it ends at the first NUL.
  std::string input;
  const char* expectedError;
};

// The offset is that of the character's first byte: in "ab\x81\x20\x63" the unfitting byte is 0x20
// at 3, but byte 2 is reported. A lead byte with nothing after it is "incomplete", one before an
// unfitting byte is "invalid". The c is written \x63 because "\x20c" would be read as one longer
// hex escape.
TEST(ShiftJisToUtf8, InvalidBytesAreReportedWithTheirOffset) {
  const FailureCase cases[] = {
      {"LoneLeadByte",
       "\x81",
       "incomplete Shift-JIS character at byte 0 (0x81) at the end of the text"},
      {"LeadByteAtTheEnd",
       "\x95\x57\x92\xe8\x81",
       "incomplete Shift-JIS character at byte 4 (0x81) at the end of the text"},
      {"LeadByteBeforeSpace",
       "ab\x81\x20\x63",
       "invalid Shift-JIS byte sequence at byte 2 (0x81 0x20)"},
      {"ByteNoCharacterStartsWith",
       "abc\x80xyz",
       "invalid Shift-JIS byte sequence at byte 3 (0x80)"},
      {"ByteA0", "\xa0", "invalid Shift-JIS byte sequence at byte 0 (0xA0)"},
      {"ByteFF", "\xb1\xff", "invalid Shift-JIS byte sequence at byte 1 (0xFF)"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string utf8 = "old content";
    std::string error;
    EXPECT_FALSE(ShiftJisToUtf8(c.input, &utf8, &error));
    EXPECT_EQ(error, c.expectedError);
    // Characters converted before the bad byte are not handed out either.
    EXPECT_EQ(utf8, "");
  }
}

// Offsets count input bytes, not characters: the three kanji before the emoji take 9 bytes, so it
// is at byte 9. A sequence cut off by the end lists the bytes present, while invalid UTF-8 names
// its first byte alone.
TEST(Utf8ToShiftJis, CharactersWithoutEquivalentAreReportedWithTheirOffset) {
  const FailureCase cases[] = {
      {"Emoji",
       "標定点\xf0\x9f\x98\x80",
       "character U+1F600 at byte 9 has no Shift-JIS (code page 932) equivalent"},
      {"Accent",
       "caf\xc3\xa9",
       "character U+00E9 at byte 3 has no Shift-JIS (code page 932) equivalent"},
      {"InvalidByte", "a\xff", "invalid UTF-8 at byte 1 (0xFF)"},
      {"BrokenSequence", "ab\xc3\x28", "invalid UTF-8 at byte 2 (0xC3)"},
      {"EncodedSurrogate", "\xed\xa0\x80", "invalid UTF-8 at byte 0 (0xED)"},
      {"Overlong", "\xc0\xaf", "invalid UTF-8 at byte 0 (0xC0)"},
      {"CutAtTheEnd",
       "標\xe5\xae",
       "incomplete UTF-8 character at byte 3 (0xE5 0xAE) at the end of the text"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shiftJis = "old content";
    std::string error;
    EXPECT_FALSE(Utf8ToShiftJis(c.input, &shiftJis, &error));
    EXPECT_EQ(error, c.expectedError);
    EXPECT_EQ(shiftJis, "");
  }
}

// iconv would write these as a different character (or nothing) without reporting it; they are
// refused, so a text written to a file always reads back as it was.
TEST(Utf8ToShiftJis, CharactersThatWouldNotReadBackAreRefused) {
  // These messages say "no exact" equivalent, unlike those for characters with no equivalent at
  // all. The wave dash literal is split before the 2, which would otherwise join the hex escape.
  const FailureCase cases[] = {
      {"YenSignWouldBecomeBackslash",
       "C:\xc2\xa5photo",
       "character U+00A5 at byte 2 has no exact Shift-JIS (code page 932) equivalent"},
      {"OverlineWouldBecomeTilde",
       "\xe2\x80\xbe",
       "character U+203E at byte 0 has no exact Shift-JIS (code page 932) equivalent"},
      {"WaveDashWouldReadBackAsFullWidthTilde",
       "1\xe3\x80\x9c"
       "2",
       "character U+301C at byte 1 has no exact Shift-JIS (code page 932) equivalent"},
      {"CentSignWouldReadBackLonger",
       "\xc2\xa2\xc2\xa2\xc2\xa2",
       "character U+00A2 at byte 0 has no exact Shift-JIS (code page 932) equivalent"},
      {"TagCharacterWouldBeDropped",
       "ab\xf3\xa0\x80\x81",
       "character U+E0001 at byte 2 has no exact Shift-JIS (code page 932) equivalent"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shiftJis = "old content";
    std::string error;
    EXPECT_FALSE(Utf8ToShiftJis(c.input, &shiftJis, &error));
    EXPECT_EQ(error, c.expectedError);
    EXPECT_EQ(shiftJis, "");
  }
}

TEST(Utf8ToShiftJis, ErrorTextIsOptional) {
  std::string shiftJis;
  // A null error pointer must be accepted on a failing path in both directions, where a message
  // would be written.
  EXPECT_FALSE(Utf8ToShiftJis("\xf0\x9f\x98\x80", &shiftJis, nullptr));
  std::string utf8;
  EXPECT_FALSE(ShiftJisToUtf8("\x81", &utf8, nullptr));
}

TEST(Utf8ToShiftJis, AFailureDoesNotAffectTheNextConversion) {
  std::string shiftJis;
  std::string error;
  // These are the first two of the three bytes of 標. If they lingered in a reused converter, the
  // next text would start in the middle of a character.
  ASSERT_FALSE(Utf8ToShiftJis("\xe6\xa8", &shiftJis, &error));
  EXPECT_TRUE(Utf8ToShiftJis("標定点", &shiftJis, &error)) << error;
  EXPECT_EQ(shiftJis, "\x95\x57\x92\xe8\x93\x5f");
  std::string utf8;
  ASSERT_FALSE(ShiftJisToUtf8("\x95", &utf8, &error));
  EXPECT_TRUE(ShiftJisToUtf8("\x95\x57", &utf8, &error)) << error;
  EXPECT_EQ(utf8, "標");
}

}  // namespace
}  // namespace tavrix
