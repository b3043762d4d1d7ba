#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// Conversions between the files' Shift-JIS (code page 932, as glibc's iconv "CP932" defines it)
// and the UTF-8 used inside the program. Half-width katakana (single bytes 0xA1-0xDF) convert to
// U+FF61-U+FF9F, 0x5C to the backslash U+005C and 0x7E to the tilde U+007E. Nothing is dropped or
// replaced: a failure returns false, leaves the output empty and sets *error (when error is not
// null) to a reason naming the byte offset in the input. Empty input gives empty output.

// Converts Shift-JIS (code page 932) text to UTF-8. Fails on a byte sequence that is not valid
// Shift-JIS: a byte no character starts with (0x80, 0xA0, 0xFD-0xFF), a lead byte with an invalid
// second byte, or a lead byte at the end. *utf8 is replaced.
bool ShiftJisToUtf8(std::string_view shiftJis, std::string* utf8, std::string* error);

// Converts UTF-8 text to Shift-JIS (code page 932). Fails when the input is not valid UTF-8 or
// holds a character without an exact equivalent: one that code page 932 cannot represent (e.g. an
// emoji), and also one that iconv would only approximate by a different character, so that
// reading the result back would not give the input (U+00A5 YEN SIGN would become the backslash,
// U+301C WAVE DASH would come back as U+FF5E "～"). So ShiftJisToUtf8 of a successful result
// always gives the input back. *shiftJis is replaced.
bool Utf8ToShiftJis(std::string_view utf8, std::string* shiftJis, std::string* error);

}  // namespace tavrix
