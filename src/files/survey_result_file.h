#pragma once

#include "store/records.h"

#include <array>
#include <string>
#include <string_view>

namespace tavrix {

class CData;
class MessagePort;

// The survey result file (記録座標.csv): the recorded points, one per line, CR LF, no header.
// A line holds X, Y, Z (m), the number N of connected points and their numbers, 1-based line
// numbers of the file: "%10.3f,%10.3f,%10.3f,%10i" and "%10i" per connection, comma-separated.
// Every connection is listed at both of its ends.

using RecordedPointTable = std::array<RecordedPoint, StoreLimits::maxRecordedPoints>;

// The text of a survey result file for points[0..count-1], whose links must already list every
// neighbour at both ends (CloseLinks with symmetric true). Store indices are written 1-based.
std::string SurveyResultText(int count, const RecordedPoint* points);

// How reading a survey result file ended.
enum class SurveyReadStatus {
  kRead,            // every line was read
  kStoppedAtLimit,  // a line was left unread because the table already held maxRecordedPoints
  kRefused,         // a line is not numbers, or not finite ones; *count is unchanged
};

// Whether X, Y and Z of points[0..count-1] are all finite. SurveyResultText and the DXF text
// format coordinates as they are, so a writer refuses points for which this is false.
bool RecordedPointsFinite(int count, const RecordedPoint* points);

// Appends the points of a survey result file to (*points)[0..*count-1]. Each line is normalised
// (spaces removed, empty fields read as 0) and read as "%lf,%lf,%lf,%i" followed by N "%i,"
// connections; N above 18 is cut to 18. Lines that hold nothing but white space are skipped.
// Fields missing at the end of a line read as 0, and connections missing from a line are left out.
// A connection number is relative to the file (1 = its first point) and becomes the store index
// of that point; one that names no point read from the file (below 1, or above the number of
// points read) is dropped. Links are stored as read (callers close them with CloseLinks).
// A coordinate that is not finite (nan, inf, or beyond the range of a double such as 1e400)
// refuses the file like a field that is not a number, so every point appended is finite.
// On kRefused *error names the line and the reason, and nothing is appended.
SurveyReadStatus ReadSurveyResult(std::string_view bytes,
                                  RecordedPointTable* points,
                                  int* count,
                                  std::string* error);

// Saves the recorded points as the survey result file `path`, reached through photo `photoName`:
// every point's connections are listed at both ends (the store is not changed), and the text is
// written through a temporary file renamed over `path`. Returns false after a message:
//   - photo not registered: "写真名が登録されていません！"
//   - a coordinate is not finite (RecordedPointsFinite), nothing is written, or the write failed,
//     the old file stays whole: "ファイルを保存できませんでした！\r\n" + path
// The wait cursor is the caller's.
bool SaveSurveyResult(const std::string& path,
                      const std::string& photoName,
                      CData* store,
                      MessagePort* messages);

// Opens the survey result file `path` and appends its points to the recorded points, reached
// through photo `photoName`. Messages, in the order they can occur:
//   - the file cannot be read, nothing changes: "ファイルを開けませんでした！\r\n" + path
//   - ReadSurveyResult refuses it, nothing changes:
//     "測量結果ファイルを読み込めませんでした！\r\n" + path + "\r\n" + the reason naming the line
//   - a line was left unread at the store's limit, the points read so far are kept:
//     "記録座標点数が設定値を超過しました！"
//   - a photo name is not found while storing, false:
//     "記録座標点データを登録できませんでした！"
// The links are brought to the stored form (CloseLinks with symmetric false) and the points stored
// and projected for every registered photo in slot order, then once more for `photoName`.
// Redrawing and the coordinate management dialog are the caller's, as is the wait cursor.
bool OpenSurveyResult(const std::string& path,
                      const std::string& photoName,
                      CData* store,
                      MessagePort* messages);

// Forgets every recorded point, reached through photo `photoName`: the count becomes 0, the
// shifts and rotations of the recorded transform 0 and the scales stay. Stored for every
// registered photo in slot order, then once more for `photoName`; an unknown name stops with
// "記録座標点データを登録できませんでした！" and false. Redrawing and the coordinate management
// dialog are the caller's.
bool CloseSurveyResult(const std::string& photoName, CData* store, MessagePort* messages);

}  // namespace tavrix
