#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

// Reading of the project's text files line by line: splitting into lines, the normalisation every
// numeric line goes through, and field readers that behave as the C library's sscanf does with
// the files' read formats ("%lf,%lf,..." chains and "%i," entry lists).

// Splits file text into lines. A line ends at "\n"; one "\r" before it is dropped, so CR LF and
// LF files read alike. A last line without a line end counts; the empty rest after a final line
// end does not. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// Whether `line` holds nothing but white space (or nothing at all).
bool IsBlankLine(std::string_view line);

// Normalises a numeric line so that an empty field reads as 0: removes every space, puts "0"
// before a leading comma, between two adjacent commas and after a trailing comma. ",1,,2," becomes
// "0,1,0,2,0"; an empty line stays empty.
std::string NormalizeLine(std::string_view line);

// What a field reader found at the next field.
enum class FieldStatus {
  kRead,       // a number was read
  kMissing,    // the line ended before this field; the caller's value stays as it was
  kNotNumber,  // text is there but it is not a number (or not the expected comma)
  kNotFinite,  // "%lf" read nan or inf, or a number beyond the range of a double; not stored
};

// The reason the file readers give for a kNotFinite field, after the line number.
inline constexpr char kNotFiniteReason[] =
    "有限の数値ではありません（nan、inf、または大きすぎる値）";

// Reads the fields of a normalised line as a comma-separated conversion chain such as
// "%lf,%lf,%i" does: the first field at the start of the line, every later one right after the
// comma that must follow the previous number. Text after the last field asked for is ignored. Once
// a field is missing, not a number or not finite, every later field reports the same, so the
// status of the last field asked for tells whether the whole line was read.
class FieldScanner final {
 public:
  explicit FieldScanner(std::string_view line) : rest_(line) {}

  FieldStatus ReadDouble(double* value);  // "%lf"
  FieldStatus ReadInt(int* value);        // "%i": leading 0 octal, 0x hexadecimal
  FieldStatus ReadLong(long* value);      // "%li"

 private:
  // Moves past the comma before a later field; false (with status_ set) when there is none.
  bool EnterField();
  // Records the result of one conversion that took `consumed` characters.
  FieldStatus Finish(bool read, std::size_t consumed);

  std::string_view rest_;
  bool started_ = false;
  FieldStatus status_ = FieldStatus::kRead;
};

// Reads the entries of a normalised list line ("%i," per entry): each entry is read from the start
// of the remaining text, after which the text up to and including the next comma is dropped. When
// no comma is left, the list is exhausted and further entries report kMissing.
class EntryScanner final {
 public:
  explicit EntryScanner(std::string_view line) : rest_(line) {}

  // Reads the next entry and drops its field.
  FieldStatus ReadInt(int* value);

  // Drops the text up to and including the next comma (skips one field without reading it).
  void SkipField();

 private:
  std::string_view rest_;
  bool exhausted_ = false;
};

// Messages of the project files when the file system fails (UTF-8), naming the path as the
// caller gave it.
// "ファイルを開けませんでした！\r\n" + path
std::string FileOpenErrorMessage(const std::string& path);
// "ファイルを保存できませんでした！\r\n" + path
std::string FileSaveErrorMessage(const std::string& path);

}  // namespace tavrix
