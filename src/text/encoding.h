#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// Converts Shift-JIS (code page 932) text to UTF-8. Returns false and sets *error to a readable
// reason (with the byte offset) when the input holds a sequence that is not valid Shift-JIS;
// nothing is silently dropped. *utf8 is replaced.
bool ShiftJisToUtf8(std::string_view shiftJis, std::string* utf8, std::string* error);

// Converts UTF-8 text to Shift-JIS (code page 932). Returns false and sets *error when the input
// is not valid UTF-8 or holds a character that code page 932 cannot represent.
bool Utf8ToShiftJis(std::string_view utf8, std::string* shiftJis, std::string* error);

}  // namespace tavrix
