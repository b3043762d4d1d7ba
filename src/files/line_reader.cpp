/*
 * Cuts project text into lines, puts numeric lines into a form without empty fields, and reads
 * numbers from them one at a time. Both scanners keep a view of the unread text and shorten it as
 * they go, so the underlying text must outlive them. The field scanner remembers its first failure
 * and repeats it; the entry scanner keeps no failure, only whether the last comma has been passed.
 */
#include "files/line_reader.h"

#include "text/parse.h"

#include <cmath>

namespace tavrix {

// White space as the C library's isspace sees it in the "C" locale. A conversion that meets only
// white space has reached the end of its input rather than a wrong character.
bool IsBlankLine(std::string_view line) {
  for (const char c : line) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') return false;
  }
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    // Steps over the line end too, so "a\n\nb" gives "a", "" and "b", while a final "\n" leaves
    // nothing and ends the loop.
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string NormalizeLine(std::string_view line) {
  std::string normalized;
  normalized.reserve(line.size() + 2);
  for (const char c : line) {
    // Spaces go before the comma test, so "1, ,2" counts as having an empty field and becomes
    // "1,0,2". Tabs are kept.
    if (c == ' ') continue;
    if (c == ',' && (normalized.empty() || normalized.back() == ',')) normalized.push_back('0');
    normalized.push_back(c);
  }
  if (!normalized.empty() && normalized.back() == ',') normalized.push_back('0');
  return normalized;
}

bool FieldScanner::EnterField() {
  if (status_ != FieldStatus::kRead) return false;
  // The first field has no comma before it, so nothing is consumed here.
  if (!started_) {
    started_ = true;
    return true;
  }
  if (rest_.empty()) {
    status_ = FieldStatus::kMissing;
    return false;
  }
  if (rest_.front() != ',') {
    status_ = FieldStatus::kNotNumber;
    return false;
  }
  rest_.remove_prefix(1);
  return true;
}

FieldStatus FieldScanner::Finish(bool read, std::size_t consumed) {
  if (read) {
    rest_.remove_prefix(consumed);
  } else {
    // The failed field's text is still in place, which lets the blank test tell an ended line from
    // wrong characters.
    status_ = IsBlankLine(rest_) ? FieldStatus::kMissing : FieldStatus::kNotNumber;
  }
  return status_;
}

FieldStatus FieldScanner::ReadDouble(double* value) {
  if (!EnterField()) return status_;
  std::size_t consumed = 0;
  const std::optional<double> parsed = ParseDouble(rest_, &consumed);
  // strtod gives infinity for a number beyond the double range, so this also catches 1e400.
  if (parsed && !std::isfinite(*parsed)) {
    // Returns before the store and leaves the text unadvanced; the status set here stops later
    // reads.
    status_ = FieldStatus::kNotFinite;
    return status_;
  }
  if (parsed) *value = *parsed;
  return Finish(parsed.has_value(), consumed);
}

FieldStatus FieldScanner::ReadInt(int* value) {
  if (!EnterField()) return status_;
  std::size_t consumed = 0;
  const std::optional<int> parsed = ParseInt(rest_, &consumed);
  if (parsed) *value = *parsed;
  return Finish(parsed.has_value(), consumed);
}

FieldStatus FieldScanner::ReadLong(long* value) {
  if (!EnterField()) return status_;
  std::size_t consumed = 0;
  const std::optional<long> parsed = ParseLong(rest_, &consumed);
  if (parsed) *value = *parsed;
  return Finish(parsed.has_value(), consumed);
}

FieldStatus EntryScanner::ReadInt(int* value) {
  if (exhausted_) return FieldStatus::kMissing;
  const std::optional<int> parsed = ParseInt(rest_);
  if (!parsed) {
    // Nothing is dropped on failure, so the same entry is met again until the caller skips it.
    return IsBlankLine(rest_) ? FieldStatus::kMissing : FieldStatus::kNotNumber;
  }
  *value = *parsed;
  SkipField();
  return FieldStatus::kRead;
}

void EntryScanner::SkipField() {
  const std::size_t comma = rest_.find(',');
  if (comma == std::string_view::npos) {
    // The last entry has no comma after it; without this flag it would be read again.
    exhausted_ = true;
    return;
  }
  rest_.remove_prefix(comma + 1);
}

std::string FileOpenErrorMessage(const std::string& path) {
  return "ファイルを開けませんでした！\r\n" + path;
}

std::string FileSaveErrorMessage(const std::string& path) {
  return "ファイルを保存できませんでした！\r\n" + path;
}

}  // namespace tavrix
