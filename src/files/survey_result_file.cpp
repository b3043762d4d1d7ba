/*
 * Reads and writes recorded points as comma-separated lines and updates the store around that.
 * Opening fetches the stored points into a table, appends the file's points behind them, closes
 * the links and stores the table back; saving starts from the same fetch but turns the table into
 * text. Reading takes two passes: ReadPoint leaves file numbers in the links, and ResolveLinks
 * turns them into table indices once the number of points read is known. Opening and closing both
 * end in StoreForEveryPhoto with the transform that came with the fetch.
 */
#include "files/survey_result_file.h"

#include "files/atomic_file.h"
#include "files/line_reader.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tavrix {
namespace {

constexpr char kRefusedMessage[] = "測量結果ファイルを読み込めませんでした！";
constexpr char kLimitMessage[] = "記録座標点数が設定値を超過しました！";
constexpr char kNotStoredMessage[] = "記録座標点データを登録できませんでした！";
constexpr char kUnknownPhotoMessage[] = "写真名が登録されていません！";
constexpr char kNotNumberReason[] = "数値として読めません";

// Connections read per line; the rest of a longer list is ignored.
constexpr int kMaxFileLinks = 18;

// Fields before the connections: X, Y, Z and N.
constexpr int kLeadingFields = 4;

// Reads one normalised line into *point, its links holding the file's connection numbers.
// Returns false with the reason in *reason when the line cannot be read.
bool ReadPoint(const std::string& line, RecordedPoint* point, const char** reason) {
  *point = RecordedPoint();
  *reason = kNotNumberReason;
  FieldScanner scanner(line);
  int announced = 0;
  const FieldStatus first = scanner.ReadDouble(&point->X);
  scanner.ReadDouble(&point->Y);
  scanner.ReadDouble(&point->Z);
  const FieldStatus last = scanner.ReadInt(&announced);
  // This test has to come before the next one, which would either give the wrong reason or, when X
  // was read, let the line through.
  if (last == FieldStatus::kNotFinite) {
    *reason = kNotFiniteReason;
    return false;
  }
  // X must be present, but a missing N is let through, so a line that ends after its coordinates
  // still counts as a point.
  if (first != FieldStatus::kRead || last == FieldStatus::kNotNumber) return false;

  // A second scanner starts again at the beginning of the line, so the four leading fields must be
  // skipped before the connections.
  EntryScanner entries(line);
  for (int k = 0; k < kLeadingFields; ++k) entries.SkipField();
  // N = 25 gives 18 rounds; zero or a negative N gives none.
  const int wanted = std::min(announced, kMaxFileLinks);
  for (int k = 0; k < wanted; ++k) {
    int number = 0;
    const FieldStatus status = entries.ReadInt(&number);
    if (status == FieldStatus::kNotNumber) return false;
    if (status == FieldStatus::kMissing) break;
    // Counting the entries actually read, instead of copying N, keeps linkCount right for short
    // lists: N = 3 followed by two numbers adds two links.
    point->links[point->linkCount++] = number;
  }
  return true;
}

// Turns the file's connection numbers of the `read` points from `base` on into store indices,
// dropping every number that names no point of the file.
void ResolveLinks(int base, int read, RecordedPointTable* points) {
  // Runs after all lines are read because a line may name a point further down. With base 10 and
  // read 3, number 2 becomes index 11, while 0 and 4 are dropped.
  for (int i = base; i < base + read; ++i) {
    RecordedPoint& point = (*points)[i];
    int kept = 0;
    for (int k = 0; k < point.linkCount; ++k) {
      const int number = point.links[k];
      // `kept` never runs ahead of `k`, so compacting in place overwrites only entries that were
      // already examined.
      if (number >= 1 && number <= read) point.links[kept++] = base + number - 1;
    }
    point.linkCount = kept;
  }
}

// Stores the points for every registered photo in slot order, then once more for `photoName`.
bool StoreForEveryPhoto(const std::string& photoName,
                        const RecordedTransform& transform,
                        int count,
                        const RecordedPointTable& points,
                        CData* store,
                        MessagePort* messages) {
  const int photoCount = store->PhotoCount(true);
  // The bound is inclusive on purpose: with two photos, slots 0 and 1 take their names from
  // FindPhoto and the extra round at slot 2 keeps `photoName`.
  for (int slot = 0; slot <= photoCount; ++slot) {
    std::string name = photoName;
    if (slot < photoCount) {
      // FindPhoto gets a copy because it takes a pointer; the loop counter must not be changed
      // through it.
      int found = slot;
      store->FindPhoto(&found, &name);
    }
    // The first failure ends the loop, and the calls already made for earlier slots are not undone
    // here.
    if (store->SetRecordedPoints(name, transform, count, points.data()) != 1) {
      messages->ShowMessage(kNotStoredMessage);
      return false;
    }
  }
  return true;
}

}  // namespace

std::string SurveyResultText(int count, const RecordedPoint* points) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const RecordedPoint& p = points[i];
    std::string line = Format("%10.3f,%10.3f,%10.3f,%10i,", p.X, p.Y, p.Z, p.linkCount);
    // Adding 1 mirrors ResolveLinks with base 0, so `points` must start at table index 0. Links
    // {0, 2} are written as 1 and 3 after an N of 2.
    for (int k = 0; k < p.linkCount; ++k) AppendFormat(&line, "%10i,", p.links[k] + 1);
    // Each field was written with a comma behind it; this drops the last one, which follows N when
    // the point has no links.
    line.pop_back();
    text += line + "\r\n";
  }
  return text;
}

bool RecordedPointsFinite(int count, const RecordedPoint* points) {
  for (int i = 0; i < count; ++i) {
    const RecordedPoint& p = points[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) return false;
  }
  return true;
}

SurveyReadStatus ReadSurveyResult(std::string_view bytes,
                                  RecordedPointTable* points,
                                  int* count,
                                  std::string* error) {
  // New points go into slots from `base` on while *count stays untouched until the end. After a
  // refusal those slots may hold partly read data, but the caller's count excludes them.
  const int base = *count;
  int read = 0;
  SurveyReadStatus status = SurveyReadStatus::kRead;
  const std::vector<std::string_view> lines = SplitLines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A blank line, such as an extra line end at the end of the file, holds no point.
    if (IsBlankLine(lines[i])) continue;
    // Checked before the point is added, so the table never holds more than its limit.
    if (base + read >= StoreLimits::maxRecordedPoints) {
      // Leaving the loop still runs ResolveLinks, so links to points that were not read any more
      // are dropped.
      status = SurveyReadStatus::kStoppedAtLimit;
      break;
    }
    const char* reason = nullptr;
    if (!ReadPoint(NormalizeLine(lines[i]), &(*points)[base + read], &reason)) {
      *error = Format("%zu行目：", i + 1) + reason;
      return SurveyReadStatus::kRefused;
    }
    ++read;
  }
  ResolveLinks(base, read, points);
  *count = base + read;
  return status;
}

bool SaveSurveyResult(const std::string& path,
                      const std::string& photoName,
                      CData* store,
                      MessagePort* messages) {
  // The table is a fixed array of maxRecordedPoints entries, so it is kept on the heap rather than
  // on the stack.
  auto points = std::make_unique<RecordedPointTable>();
  RecordedTransform transform;
  int count = 0;
  if (store->GetRecordedPoints(photoName, &transform, &count, points.get()) != 1) {
    messages->ShowMessage(kUnknownPhotoMessage);
    return false;
  }
  store->CloseLinks(true, count, points->data());
  std::string reason;
  // The finite check comes first and short-circuits, so the target file is not touched when it
  // fails.
  if (!RecordedPointsFinite(count, points->data()) ||
      !WriteFileAtomically(path, SurveyResultText(count, points->data()), &reason)) {
    messages->ShowMessage(FileSaveErrorMessage(path));
    return false;
  }
  return true;
}

bool OpenSurveyResult(const std::string& path,
                      const std::string& photoName,
                      CData* store,
                      MessagePort* messages) {
  auto points = std::make_unique<RecordedPointTable>();
  RecordedTransform transform;
  int count = 0;
  if (store->GetRecordedPoints(photoName, &transform, &count, points.get()) != 1) {
    messages->ShowMessage(kNotStoredMessage);
    return false;
  }
  std::string bytes;
  std::string reason;
  if (!ReadWholeFile(path, &bytes, &reason)) {
    messages->ShowMessage(FileOpenErrorMessage(path));
    return false;
  }
  // `count` goes in as the number of stored points and comes back as the total, so the steps below
  // cover old and new points together.
  const SurveyReadStatus status = ReadSurveyResult(bytes, points.get(), &count, &reason);
  if (status == SurveyReadStatus::kRefused) {
    messages->ShowMessage(std::string(kRefusedMessage) + "\r\n" + path + "\r\n" + reason);
    return false;
  }
  if (status == SurveyReadStatus::kStoppedAtLimit) messages->ShowMessage(kLimitMessage);
  store->CloseLinks(false, count, points->data());
  return StoreForEveryPhoto(photoName, transform, count, *points, store, messages);
}

bool CloseSurveyResult(const std::string& photoName, CData* store, MessagePort* messages) {
  auto points = std::make_unique<RecordedPointTable>();
  RecordedTransform transform;
  int count = 0;
  if (store->GetRecordedPoints(photoName, &transform, &count, points.get()) != 1) {
    messages->ShowMessage(kNotStoredMessage);
    return false;
  }
  // The transform is written back whole, which is why it was fetched first: starting from a fresh
  // one would lose the scales.
  transform.shiftX = 0.0;
  transform.shiftY = 0.0;
  transform.shiftZ = 0.0;
  transform.rotateX = 0.0;
  transform.rotateY = 0.0;
  transform.rotateZ = 0.0;
  return StoreForEveryPhoto(photoName, transform, 0, *points, store, messages);
}

}  // namespace tavrix
