#pragma once

#include "store/records.h"

#include <array>
#include <string>
#include <string_view>

namespace tavrix {

class CData;
class ImagePort;
class MessagePort;

// The shooting information file (撮影情報ファイル): one photo per file, Shift-JIS text with CR LF.
//   line 1       image file name, relative to the file's folder
//   line 2       cf, cw, ch, cx0, cy0                             "%10.3f" each
//   line 3       X0, Y0, Z0 "%10.3f", omega, phi, kappa           "%10.4f"
//   line 4       x0, y0, k1, k2, k3, kp1, kp2                     "%10.6f" each
//   line 5       p1 .. p6                                         "%10.6f" each
//   line 6       control point count N, the 7 kind-list counts    "%10i" each
//   N lines      number, imageX, imageY "%10i", X, Y, Z           "%10.3f"
//   then         one line per non-empty kind list, in kind order: its indices "%10i"
// Fields are separated by commas. The image size is not in the file; it comes from the image.

// The contents of one shooting information file.
struct ShootingInfo {
  std::string imageName;  // line 1 (UTF-8), relative to the folder of the file
  PhotoEntry values;      // the image size is not in the file and stays as set by the caller
  int controlPointCount = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> controlPoints{};
  KindLists kindLists{};  // indices below controlPointCount, each point in at most one list
};

// Parses the bytes of a shooting information file. Every line after the first is normalised
// (spaces removed, empty fields read as 0) and read with the C conversions "%lf", "%i" and "%li";
// fields missing at the end of a numeric line read as 0. Refuses, returning false with a reason
// naming the line in *error (UTF-8) and leaving *info in an unspecified state: bytes that are not
// Shift-JIS, a missing line, a line whose fields are not numbers, a number field that is not
// finite (nan, inf, or beyond the range of a double such as 1e400), a focal length or CCD side
// outside 0.001 to 10000 mm (IsValidCameraLength), N or a kind-list count outside 0..50, a kind-list line
// with fewer entries than its count, an index that is not one of the file's control points, and
// an index listed twice, in one list or in two (a point has one kind).
bool ParseShootingInfo(std::string_view bytes, ShootingInfo* info, std::string* error);

// The text of a shooting information file in the write formats (UTF-8, CR LF). The image size
// is not written.
std::string ShootingInfoText(const ShootingInfo& info);

// What LoadShootingInfo did, and what the photo window should do with it.
enum class LoadShootingInfoStatus {
  kRegistered,         // the photo is registered; show it
  kFileError,          // the file or its image could not be read, or the file was refused: no
                       // window remains
  kImageNotDecodable,  // the image is there but cannot be decoded: an empty, unregistered window
  kNotRegistered,      // the store refused the photo: the window stays open, unregistered
};

// Registers parsed contents as photo `photoName` (info.values carrying the image size): AddPhoto
// (a refusal adds "カメラ諸元を登録できませんでした！" and gives kNotRegistered), ResetPhotoData,
// SetControlPoints (a refusal shows "標定点データを登録できませんでした！", removes the photo again
// and gives kNotRegistered), then centres the photo's axes on its plane-and-height points
// (ControlCentroid; SetAxisSettings with the half range as all three extensions) and sets
// store->allRegistered to 1. Returns kRegistered when the photo is stored.
LoadShootingInfoStatus RegisterShootingInfo(const std::string& photoName,
                                            const ShootingInfo& info,
                                            CData* store,
                                            MessagePort* messages);

// The message for an image file that cannot be decoded, naming it on a line of its own:
// "処理できない画像形式です！\r\n" + path + "\r\n（画像処理プログラム等でJPEGに変換してください）"
std::string ImageNotDecodableMessage(const std::string& path);

struct LoadShootingInfoResult {
  LoadShootingInfoStatus status = LoadShootingInfoStatus::kFileError;
  std::string photoName;  // the file's name with its extension: the window title
  std::string imagePath;  // the image: the file's folder, "/", line 1 ("\" read as "/")
  int imageWidth = 0;     // pixels, from the image (kRegistered and kNotRegistered)
  int imageHeight = 0;
  int photoCentreX = 0;  // pixel of the image-plane origin (0 mm, 0 mm) (kRegistered)
  int photoCentreY = 0;
};

// Opens the shooting information file at `path` (UTF-8; "/" and "\" separate folders) and
// registers its photo under the file's name. In order, each stopping with one message:
//   - the file cannot be read (kFileError): "ファイルを開けませんでした！\r\n" + path
//   - ParseShootingInfo refuses it (kFileError):
//     "撮影情報ファイルを読み込めませんでした！\r\n" + path + "\r\n" + the reason naming the line
//   - the image cannot be read (kFileError): "ファイルを開けませんでした！\r\n" + image path
//   - `images` cannot decode it (kImageNotDecodable): ImageNotDecodableMessage(image path)
// then RegisterShootingInfo. Nothing is stored unless the result is kRegistered. Closing the tool
// dialogs and redrawing are the caller's.
// @param path      the shooting information file
// @param store     the project data store
// @param images    reads the image size
// @param messages  receives every message, in the order shown
LoadShootingInfoResult LoadShootingInfo(const std::string& path,
                                        CData* store,
                                        ImagePort* images,
                                        MessagePort* messages);

struct SaveShootingInfoResult {
  bool saved = false;
  std::string photoName;  // the photo's name afterwards: the saved file's name when saved
};

// Saves photo `photoName` (shown from `imagePath`) as the shooting information file `path` and
// makes the file's name (with its extension) the photo's name. Steps, each stopping with a message
// on failure and leaving the store as it was:
//   - a photo that is not registered: "写真名が登録されていません！"; a new name that another
//     registered photo already has: "写真名が重複しています！";
//   - a file name that Shift-JIS cannot spell: "ファイル名をShift-JISで書けません！\r\n" + line 1;
//   - the image is copied beside the file as <path without its extension>.<image extension>
//     (replacing a file there, through a temporary file), unless that is the image itself; line 1
//     names the copy. A failure: "画像ファイルをコピーできませんでした！\r\n" + the copy's path;
//   - the text is written in Shift-JIS through a temporary file renamed over `path`, so a failure
//     leaves the old file whole: "ファイルを保存できませんでした！\r\n" + path;
//   - under a new name the photo is registered again (RemovePhoto, AddPhoto, its control points,
//     the measurement points, its coordinate setting, the recorded points, its axes, which also
//     become the coordinate setting's origin and extension with no rotation) and moves to the
//     last slot; every photo keeps its own measurement marks.
// Closing the tool dialogs, retitling the window and redrawing are the caller's.
SaveShootingInfoResult SaveShootingInfo(const std::string& path,
                                        const std::string& photoName,
                                        const std::string& imagePath,
                                        CData* store,
                                        MessagePort* messages);

}  // namespace tavrix
