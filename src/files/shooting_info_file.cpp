#include "files/shooting_info_file.h"

#include "engine/photogrammetry.h"
#include "files/atomic_file.h"
#include "files/line_reader.h"
#include "platform/image_port.h"
#include "platform/message_port.h"
#include "store/camera_range.h"
#include "store/data.h"
#include "text/encoding.h"
#include "text/format.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

constexpr char kRefusedMessage[] = "撮影情報ファイルを読み込めませんでした！";
constexpr char kCameraNotRegisteredMessage[] = "カメラ諸元を登録できませんでした！";
constexpr char kControlPointsNotRegisteredMessage[] = "標定点データを登録できませんでした！";
constexpr char kUnknownPhotoMessage[] = "写真名が登録されていません！";
constexpr char kDuplicateNameMessage[] = "写真名が重複しています！";
constexpr char kImageCopyMessage[] = "画像ファイルをコピーできませんでした！";
constexpr char kSameAsImageMessage[] = "画像ファイルと同じ名前では保存できません！";
constexpr char kNotShiftJisMessage[] = "ファイル名をShift-JISで書けません！";

// ---- Paths ("/" and "\" both separate folders) ----

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// A path without a separator is already a file name. SaveShootingInfo and LoadShootingInfo both
// use this result, extension included, as the photo's name in the store.
std::string FileNameOf(const std::string& path) {
  const std::size_t separator = LastSeparator(path);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Position of the '.' that starts the extension of the path's file name, or npos.
std::size_t ExtensionDot(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = LastSeparator(path);
  if (dot == std::string::npos) return dot;
  // A dot before the last separator belongs to a folder: in "dir.v2/photo" the dot is at 3 and the
  // separator at 6, so the file has no extension.
  if (separator != std::string::npos && dot < separator) return std::string::npos;
  return dot;
}

// The image path of a file at `infoPath` whose line 1 is `imageName`.
std::string ImagePathBeside(const std::string& infoPath, const std::string& imageName) {
  std::string relative = imageName;
  // Done on UTF-8 text, where a backslash byte is always a backslash; in Shift-JIS the same byte
  // can be the second half of a character, so this must not move ahead of the conversion.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const std::size_t separator = LastSeparator(infoPath);
  // With "C:/work/a.txt" and "img\a.jpg" the result is "C:/work/img/a.jpg"; an info path without a
  // folder leaves the name relative to the current directory.
  if (separator == std::string::npos) return relative;
  return infoPath.substr(0, separator) + "/" + relative;
}

// Whether the file at `path` can be opened and read: a folder opens but cannot be read.
bool CanReadFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  // An empty file also gives EOF but sets no error flag, so it counts as readable and is left for
  // the image decoder to judge.
  const bool failed = std::fgetc(file) == EOF && std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

// ---- Reading ----

// Walks the lines of a file already converted to UTF-8, keeping the 1-based number of the line
// last taken for the messages.
class ShootingInfoReader final {
 public:
  // Keeps a reference to the lines and the caller's error pointer, so both must outlive the
  // reader.
  ShootingInfoReader(const std::vector<std::string>& lines, std::string* error)
      : lines_(lines), error_(error) {}

  // Takes the next line as it stands (line 1).
  bool NextRawLine(std::string* line) {
    if (next_ >= lines_.size()) {
      *error_ = Format("%zu行目がありません（ファイルが途中で終わっています）", next_ + 1);
      return false;
    }
    *line = lines_[next_++];
    return true;
  }

  // Takes the next line normalised.
  bool NextLine(std::string* line) {
    if (!NextRawLine(line)) return false;
    *line = NormalizeLine(*line);
    return true;
  }

  // Checks a numeric line from the status of its first and of its last field: the line must
  // start with a number, and no field may be anything else or a number that is not finite.
  // Fields missing at the end read as 0.
  bool CheckNumbers(FieldStatus first, FieldStatus last) {
    // The caller passes only two statuses, yet a short line passes: a first field that was read
    // with a last one that is missing is accepted, while an empty first field status is not.
    // Not-finite is tested first so that it gets its own reason.
    if (last == FieldStatus::kNotFinite) return Refuse(kNotFiniteReason);
    if (first == FieldStatus::kRead && last != FieldStatus::kNotNumber) return true;
    return Refuse("数値として読めません");
  }

  // Sets the reason for the current line and returns false.
  bool Refuse(const std::string& reason) {
    *error_ = Format("%zu行目：", next_) + reason;
    // Returning false lets a caller write "return reader->Refuse(...)". NextRawLine has already
    // advanced next_, so it equals the 1-based number of the line being examined, and checks must
    // run before another line is taken.
    return false;
  }

 private:
  const std::vector<std::string>& lines_;
  std::string* error_;
  // Serves both as the index of the next line and as the number of the last one taken, since
  // indices start at 0 and line numbers at 1.
  std::size_t next_ = 0;
};

// Reads a line of doubles ("%lf,%lf,...") into `fields` in order.
bool ReadDoubleLine(ShootingInfoReader* reader, std::initializer_list<double*> fields) {
  std::string line;
  if (!reader->NextLine(&line)) return false;
  FieldScanner scanner(line);
  std::vector<FieldStatus> statuses;
  // The fields are scanned in list order, so the order of the pointers in the call is the order of
  // the columns. The list must not be empty, because front() and back() are taken below.
  for (double* field : fields) statuses.push_back(scanner.ReadDouble(field));
  return reader->CheckNumbers(statuses.front(), statuses.back());
}

bool ReadCounts(ShootingInfoReader* reader,
                int* controlPointCount,
                std::array<int, kControlPointKindCount>* kindCounts) {
  std::string line;
  if (!reader->NextLine(&line)) return false;
  FieldScanner scanner(line);
  const FieldStatus first = scanner.ReadInt(controlPointCount);
  FieldStatus last = first;
  // After the loop, last holds the status of the final kind count, which is what CheckNumbers
  // needs.
  for (int& count : *kindCounts) last = scanner.ReadInt(&count);
  if (!reader->CheckNumbers(first, last)) return false;
  constexpr int kMaxPoints = StoreLimits::maxControlPoints;
  // ParseShootingInfo loops up to this count over an array of maxControlPoints entries, so a
  // larger value must stop here.
  if (*controlPointCount < 0 || *controlPointCount > kMaxPoints) {
    return reader->Refuse(Format("標定点数%dは0～%dの範囲外です", *controlPointCount, kMaxPoints));
  }
  for (int kind = 0; kind < kControlPointKindCount; ++kind) {
    const int count = (*kindCounts)[kind];
    // Each list is limited separately; the sum is not checked here, but ReadKindList refuses a
    // repeated index, so the lists together cannot name more points than the file has.
    if (count < 0 || count > StoreLimits::maxKindListLength) {
      return reader->Refuse(Format("%sの点数%dは0～%dの範囲外です",
                                   kKindNames[kind],
                                   count,
                                   StoreLimits::maxKindListLength));
    }
  }
  return true;
}

// Fills the point before the line is checked, so on failure it may hold partly read values;
// ParseShootingInfo then gives up on the whole file.
bool ReadControlPoint(ShootingInfoReader* reader, ControlPoint* point) {
  std::string line;
  if (!reader->NextLine(&line)) return false;
  FieldScanner scanner(line);
  long imageX = 0;
  long imageY = 0;
  const FieldStatus first = scanner.ReadInt(&point->number);
  scanner.ReadLong(&imageX);
  scanner.ReadLong(&imageY);
  scanner.ReadDouble(&point->X);
  scanner.ReadDouble(&point->Y);
  const FieldStatus last = scanner.ReadDouble(&point->Z);
  // Pixel positions are read as long and kept as int, as the store holds them.
  point->imageX = static_cast<int>(imageX);
  point->imageY = static_cast<int>(imageY);
  return reader->CheckNumbers(first, last);
}

// Refuses a camera length outside the camera range (IsValidCameraLength): below 0.001 mm, the
// least the file's "%10.3f" does not write as 0.000, above 10000 mm, or not a number.
bool CheckCameraSize(ShootingInfoReader* reader, const PhotoEntry& values) {
  const struct {
    const char* name;
    double value;
  } kLengths[] = {
      {"焦点距離", values.cf}, {"CCDサイズ（横）", values.cw}, {"CCDサイズ（縦）", values.ch}};
  for (const auto& length : kLengths) {
    if (!IsValidCameraLength(length.value)) {
      return reader->Refuse(Format("%s%.10gは0.001～10000の範囲外です", length.name, length.value));
    }
  }
  return true;
}

// Reads the list of `kind`. `kindOf` holds, per control point, the kind whose list named it so
// far (-1: none); an index named twice, in this list or an earlier one, is refused, since a point
// has one kind and every later edit of the lists relies on that.
bool ReadKindList(ShootingInfoReader* reader,
                  int kind,
                  int controlPointCount,
                  std::array<int, StoreLimits::maxControlPoints>* kindOf,
                  KindList* list) {
  std::string line;
  if (!reader->NextLine(&line)) return false;
  EntryScanner scanner(line);
  // Reads exactly list->count entries, so the caller must set the count first; entries after that
  // on the same line are not looked at.
  for (int k = 0; k < list->count; ++k) {
    int index = 0;
    const FieldStatus status = scanner.ReadInt(&index);
    // A line with no entry at all is reported as not numeric, while one that runs out later gets
    // the message about too few indices.
    if (status == FieldStatus::kNotNumber || (status == FieldStatus::kMissing && k == 0)) {
      return reader->Refuse("数値として読めません");
    }
    if (status == FieldStatus::kMissing) {
      return reader->Refuse(
          Format("%sの点数%dに対して番号が足りません", kKindNames[kind], list->count));
    }
    // Indices are 0-based positions in the file's control point list, not the points' own numbers:
    // with three points, 0, 1 and 2 are accepted and 3 is refused. This check also protects the
    // kindOf access below.
    if (index < 0 || index >= controlPointCount) {
      return reader->Refuse(
          Format("番号%dの標定点がありません（標定点数%d）", index, controlPointCount));
    }
    const int listedAs = (*kindOf)[index];
    if (listedAs == kind) {
      return reader->Refuse(Format("番号%dの標定点が%sに重複しています", index, kKindNames[kind]));
    }
    // If index 2 was named by kind 0 and appears again under kind 3, kindOf[2] is 0, so the
    // message names both kinds. Had the earlier list been kind 3 itself, the check above would
    // have caught it.
    if (listedAs >= 0) {
      return reader->Refuse(Format(
          "番号%dの標定点が%sと%sの両方にあります", index, kKindNames[listedAs], kKindNames[kind]));
    }
    (*kindOf)[index] = kind;
    // Entries keep the order of the line, and AppendKindList writes them back in that order.
    list->indices[k] = index;
  }
  return true;
}

// Converts every line to UTF-8, so that a byte that is not Shift-JIS is refused wherever it is.
bool ConvertLines(std::string_view bytes, std::vector<std::string>* lines, std::string* error) {
  // Splitting before conversion works because the second byte of a Shift-JIS character is never CR
  // or LF. It also makes the line number available when a conversion fails.
  const std::vector<std::string_view> raw = SplitLines(bytes);
  lines->resize(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    std::string reason;
    if (!ShiftJisToUtf8(raw[i], &(*lines)[i], &reason)) {
      *error = Format("%zu行目：Shift-JISの文字ではないバイトがあります", i + 1);
      return false;
    }
  }
  return true;
}

// ---- Writing ----

void AppendKindList(const KindList& list, std::string* text) {
  std::string line;
  for (int k = 0; k < list.count; ++k) AppendFormat(&line, "%10i,", list.indices[k]);
  // Drops the comma after the last index, so 0 and 12 become "         0,        12". The list
  // must not be empty, since pop_back needs a character; ShootingInfoText skips empty lists.
  line.pop_back();
  *text += line + "\r\n";
}

// Everything the store holds about one photo that a save carries over to its new name.
struct PhotoRecord {
  // Holds the camera values at full precision. Reregister stores these rather than the rounded
  // numbers written to the file.
  PhotoEntry values;
  int controlPointCount = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> controlPoints{};
  KindLists kindLists{};
  // Measurement points belong to the whole store, not to one photo; they are here because each one
  // carries marks indexed by photo slot.
  int measurementPointCount = 0;
  std::array<MeasurementPoint, StoreLimits::maxMeasurementPoints> measurementPoints{};
  CoordinateSetting coordinateSetting;
  RecordedTransform recordedTransform;
  int recordedPointCount = 0;
  std::array<RecordedPoint, StoreLimits::maxRecordedPoints> recordedPoints{};
  AxisSettings axisSettings;
};

// Reads through a const store and stops at the first getter that does not return 1, so a false
// result can leave the record partly filled.
bool CollectPhoto(const CData& store, const std::string& name, PhotoRecord* record) {
  std::string lookup = name;
  return store.GetPhoto(-1, &lookup, &record->values) == 1 &&
         store.GetControlPoints(
             -1, &lookup, &record->controlPointCount, &record->controlPoints, &record->kindLists) ==
             1 &&
         store.GetMeasurementPoints(&record->measurementPointCount, &record->measurementPoints) ==
             1 &&
         store.GetCoordinateSetting(name, &record->coordinateSetting) == 1 &&
         store.GetRecordedPoints(name,
                                 &record->recordedTransform,
                                 &record->recordedPointCount,
                                 &record->recordedPoints) == 1 &&
         store.GetAxisSettings(name, &record->axisSettings) == 1;
}

// Registers the photo again under `newName`; it moves from its slot to the last one. The
// measurement marks are kept per slot, so each point's marks are rotated the same way before
// they are stored again, which keeps every photo's marks with that photo.
bool Reregister(const std::string& oldName,
                const std::string& newName,
                PhotoRecord* record,
                CData* store) {
  // Slot and count must be taken before RemovePhoto, while they still describe the order that the
  // collected marks follow.
  const int oldSlot = store->SlotOf(oldName);
  const int photoCount = store->PhotoCount(true);
  for (int p = 0; p < record->measurementPointCount; ++p) {
    auto& marks = record->measurementPoints[p].marks;
    // With four photos and oldSlot 1, marks a, b, c, d become a, c, d, b: later photos move down
    // one place and the renamed photo's mark goes last, where AddPhoto puts it. Marks beyond
    // photoCount are untouched.
    std::rotate(marks.begin() + oldSlot, marks.begin() + oldSlot + 1, marks.begin() + photoCount);
  }
  // The per-photo data below can only be stored once the new name exists, so removal and AddPhoto
  // come first; the record was collected beforehand and does not depend on the removed entry.
  if (store->RemovePhoto(oldName) != 1) return false;
  if (store->AddPhoto(newName, record->values) != 1) return false;
  store->SetControlPoints(
      newName, record->controlPointCount, record->controlPoints.data(), record->kindLists);
  store->SetMeasurementPoints(record->measurementPointCount, record->measurementPoints.data());
  store->SetCoordinateSetting(newName, record->coordinateSetting);
  store->SetRecordedPoints(newName,
                           record->recordedTransform,
                           record->recordedPointCount,
                           record->recordedPoints.data());
  store->SetAxisSettings(false, newName, record->axisSettings);
  return true;
}

// Copies the image to `target`, replacing a file there, through a temporary file.
bool CopyImage(const std::string& imagePath, const std::string& target, MessagePort* messages) {
  std::string bytes;
  std::string reason;
  // The image is read completely before anything is written, so an unreadable source leaves an
  // existing target as it was.
  if (!ReadWholeFile(imagePath, &bytes, &reason) || !WriteFileAtomically(target, bytes, &reason)) {
    messages->ShowMessage(std::string(kImageCopyMessage) + "\r\n" + target);
    return false;
  }
  return true;
}

}  // namespace

// The reads are chained so that each takes the next line in file order and the first failure stops
// the rest, leaving its own reason in error. CheckCameraSize sits directly after the line it
// judges because Refuse names the line last taken.
bool ParseShootingInfo(std::string_view bytes, ShootingInfo* info, std::string* error) {
  std::vector<std::string> lines;
  if (!ConvertLines(bytes, &lines, error)) return false;
  ShootingInfoReader reader(lines, error);
  PhotoEntry& v = info->values;
  std::array<int, kControlPointKindCount> kindCounts{};
  if (!reader.NextRawLine(&info->imageName) ||
      !ReadDoubleLine(&reader, {&v.cf, &v.cw, &v.ch, &v.cx0, &v.cy0}) ||
      !CheckCameraSize(&reader, v) ||
      !ReadDoubleLine(&reader, {&v.X0, &v.Y0, &v.Z0, &v.omega, &v.phi, &v.kappa}) ||
      !ReadDoubleLine(&reader, {&v.x0, &v.y0, &v.k1, &v.k2, &v.k3, &v.kp1, &v.kp2}) ||
      !ReadDoubleLine(&reader, {&v.p1, &v.p2, &v.p3, &v.p4, &v.p5, &v.p6}) ||
      !ReadCounts(&reader, &info->controlPointCount, &kindCounts)) {
    return false;
  }
  for (int i = 0; i < info->controlPointCount; ++i) {
    if (!ReadControlPoint(&reader, &info->controlPoints[i])) return false;
  }
  std::array<int, StoreLimits::maxControlPoints> kindOf;
  // Filled with -1 because 0 is a valid kind. The array is shared by all the lists, which is how a
  // point named in two of them is noticed.
  kindOf.fill(-1);
  for (int kind = 0; kind < kControlPointKindCount; ++kind) {
    KindList& list = info->kindLists[kind];
    list.count = kindCounts[kind];
    // A kind with count 0 has no line in the file; reading one for it would take the next kind's
    // line and shift everything after it. Lines left after the last list are ignored.
    if (list.count > 0 && !ReadKindList(&reader, kind, info->controlPointCount, &kindOf, &list)) {
      return false;
    }
  }
  return true;
}

// Numbers are rounded to the printed decimals, so a saved and reloaded photo can differ slightly:
// omega 12.34567 is written as "   12.3457". The width of 10 is a minimum, and longer values push
// the line wider rather than being cut.
std::string ShootingInfoText(const ShootingInfo& info) {
  const PhotoEntry& v = info.values;
  std::string text = info.imageName + "\r\n";
  AppendFormat(&text, "%10.3f,%10.3f,%10.3f,%10.3f,%10.3f\r\n", v.cf, v.cw, v.ch, v.cx0, v.cy0);
  AppendFormat(&text,
               "%10.3f,%10.3f,%10.3f,%10.4f,%10.4f,%10.4f\r\n",
               v.X0,
               v.Y0,
               v.Z0,
               v.omega,
               v.phi,
               v.kappa);
  AppendFormat(&text,
               "%10.6f,%10.6f,%10.6f,%10.6f,%10.6f,%10.6f,%10.6f\r\n",
               v.x0,
               v.y0,
               v.k1,
               v.k2,
               v.k3,
               v.kp1,
               v.kp2);
  AppendFormat(
      &text, "%10.6f,%10.6f,%10.6f,%10.6f,%10.6f,%10.6f\r\n", v.p1, v.p2, v.p3, v.p4, v.p5, v.p6);
  const KindLists& lists = info.kindLists;
  // The seven kind counts are spelled out, while ReadCounts loops to kControlPointKindCount; a new
  // kind needs another format field and argument here, or the reader will not find its count.
  AppendFormat(&text,
               "%10i,%10i,%10i,%10i,%10i,%10i,%10i,%10i\r\n",
               info.controlPointCount,
               lists[0].count,
               lists[1].count,
               lists[2].count,
               lists[3].count,
               lists[4].count,
               lists[5].count,
               lists[6].count);
  for (int i = 0; i < info.controlPointCount; ++i) {
    const ControlPoint& p = info.controlPoints[i];
    AppendFormat(&text,
                 "%10i,%10i,%10i,%10.3f,%10.3f,%10.3f\r\n",
                 p.number,
                 p.imageX,
                 p.imageY,
                 p.X,
                 p.Y,
                 p.Z);
  }
  // Same order as the counts above, with empty kinds left out, because the reader matches lines to
  // kinds only by which counts are non-zero.
  for (const KindList& list : lists) {
    if (list.count > 0) AppendKindList(list, &text);
  }
  return text;
}

LoadShootingInfoStatus RegisterShootingInfo(const std::string& photoName,
                                            const ShootingInfo& info,
                                            CData* store,
                                            MessagePort* messages) {
  if (store->AddPhoto(photoName, info.values) != 1) {
    messages->ShowMessage(kCameraNotRegisteredMessage);
    return LoadShootingInfoStatus::kNotRegistered;
  }
  // Runs after AddPhoto, which makes the name known, and before the control points and axes are
  // set, so that the reset does not come after the new data.
  store->ResetPhotoData(photoName);
  if (store->SetControlPoints(
          photoName, info.controlPointCount, info.controlPoints.data(), info.kindLists) != 1) {
    messages->ShowMessage(kControlPointsNotRegisteredMessage);
    // Takes back the AddPhoto above, so that a refusal does not leave a photo without its control
    // points.
    store->RemovePhoto(photoName);
    return LoadShootingInfoStatus::kNotRegistered;
  }
  AxisSettings axis;
  double halfRange = 0.0;
  // Must follow SetControlPoints: the call receives only the photo name and works from what the
  // store holds. It fills the axis origin directly and gives one half range for the three
  // extensions.
  store->ControlCentroid(photoName, &axis.originX, &axis.originY, &axis.originZ, &halfRange);
  axis.extentX = halfRange;
  axis.extentY = halfRange;
  axis.extentZ = halfRange;
  store->SetAxisSettings(false, photoName, axis);
  store->allRegistered = 1;
  return LoadShootingInfoStatus::kRegistered;
}

std::string ImageNotDecodableMessage(const std::string& path) {
  return "処理できない画像形式です！\r\n" + path +
         "\r\n（画像処理プログラム等でJPEGに変換してください）";
}

LoadShootingInfoResult LoadShootingInfo(const std::string& path,
                                        CData* store,
                                        ImagePort* images,
                                        MessagePort* messages) {
  // The status starts as kFileError, so the early returns for file problems need not set it; later
  // outcomes assign their own.
  LoadShootingInfoResult result;
  result.photoName = FileNameOf(path);

  std::string bytes;
  std::string reason;
  if (!ReadWholeFile(path, &bytes, &reason)) {
    messages->ShowMessage(FileOpenErrorMessage(path));
    return result;
  }
  auto info = std::make_unique<ShootingInfo>();
  if (!ParseShootingInfo(bytes, info.get(), &reason)) {
    messages->ShowMessage(std::string(kRefusedMessage) + "\r\n" + path + "\r\n" + reason);
    return result;
  }

  result.imagePath = ImagePathBeside(path, info->imageName);
  // Tested before decoding so that a missing image is told apart from one that exists but has an
  // unknown format; the two lead to different messages and statuses.
  if (!CanReadFile(result.imagePath)) {
    messages->ShowMessage(FileOpenErrorMessage(result.imagePath));
    return result;
  }
  if (!images->ReadImageSize(result.imagePath, &result.imageWidth, &result.imageHeight, &reason)) {
    messages->ShowMessage(ImageNotDecodableMessage(result.imagePath));
    result.status = LoadShootingInfoStatus::kImageNotDecodable;
    return result;
  }

  // The size must be filled in before registration, because the file does not carry it and
  // AddPhoto receives these values.
  PhotoEntry& values = info->values;
  values.imageWidth = result.imageWidth;
  values.imageHeight = result.imageHeight;
  result.status = RegisterShootingInfo(result.photoName, *info, store, messages);
  if (result.status == LoadShootingInfoStatus::kRegistered) {
    double x = 0.0;
    double y = 0.0;
    // The inputs are 0 mm in both directions, so the output is the pixel of the image-plane
    // origin, derived from sensor size, offsets and image size.
    CPhotogrammetry::ConvertImagePosition(false,
                                          &x,
                                          &y,
                                          &result.photoCentreX,
                                          &result.photoCentreY,
                                          values.cw,
                                          values.ch,
                                          values.cx0,
                                          values.cy0,
                                          values.imageWidth,
                                          values.imageHeight);
  }
  return result;
}

SaveShootingInfoResult SaveShootingInfo(const std::string& path,
                                        const std::string& photoName,
                                        const std::string& imagePath,
                                        CData* store,
                                        MessagePort* messages) {
  SaveShootingInfoResult result;
  // Set to the old name at once, so every failing return reports the name the photo had before the
  // save.
  result.photoName = photoName;

  auto record = std::make_unique<PhotoRecord>();
  if (!CollectPhoto(*store, photoName, record.get())) {
    messages->ShowMessage(kUnknownPhotoMessage);
    return result;
  }
  const std::string newName = FileNameOf(path);
  // Saving under the photo's own name is not a duplicate, so the slot lookup applies only when the
  // name changes.
  if (newName != photoName && store->SlotOf(newName) >= 0) {
    messages->ShowMessage(kDuplicateNameMessage);
    return result;
  }

  // The image goes beside the file under the file's own name, keeping the image's extension.
  const std::size_t pathDot = ExtensionDot(path);
  const std::size_t imageDot = ExtensionDot(imagePath);
  const std::string extension =
      imageDot == std::string::npos ? std::string() : imagePath.substr(imageDot);
  const std::string base = path.substr(0, pathDot);
  const std::string target = base + extension;
  const std::string imageName = FileNameOf(base) + extension;
  // A name with the image's extension would make the text overwrite the photo it describes.
  if (path == target || path == imagePath) {
    messages->ShowMessage(std::string(kSameAsImageMessage) + "\r\n" + path);
    return result;
  }

  auto info = std::make_unique<ShootingInfo>();
  info->imageName = imageName;
  info->values = record->values;
  info->controlPointCount = record->controlPointCount;
  info->controlPoints = record->controlPoints;
  info->kindLists = record->kindLists;
  std::string bytes;
  std::string reason;
  if (!Utf8ToShiftJis(ShootingInfoText(*info), &bytes, &reason)) {
    messages->ShowMessage(std::string(kNotShiftJisMessage) + "\r\n" + imageName);
    return result;
  }

  // No copy is made when the target is the image already in use. The image goes before the text,
  // so a failed copy ends the save before a file naming it is written.
  if (target != imagePath && !CopyImage(imagePath, target, messages)) return result;
  if (!WriteFileAtomically(path, bytes, &reason)) {
    messages->ShowMessage(FileSaveErrorMessage(path));
    return result;
  }

  // The store is changed only after both files are in place, so a failed write never renames the
  // photo. Under an unchanged name the store already holds this data and is left alone.
  if (newName != photoName && !Reregister(photoName, newName, record.get(), store)) {
    messages->ShowMessage(kCameraNotRegisteredMessage);
    return result;
  }
  result.saved = true;
  result.photoName = newName;
  return result;
}

}  // namespace tavrix
