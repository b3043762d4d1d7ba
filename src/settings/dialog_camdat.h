#pragma once

#include "files/exif_camera.h"
#include "store/records.h"

#include <array>
#include <string>

namespace tavrix {

class MessagePort;
class SettingsPort;

// Logic of the modal camera specification dialog (caption "カメラ諸元："+ photo name). It holds
// the eighteen camera values as text, one string per value, as the boxes show them; a value
// becomes a number only when a button parses it. The first sixteen values have a box; cx0 and
// cy0 have none and always come back as half of cw and ch once a button has parsed the values.
class CDialog_CAMDAT final {
 public:
  // The values in box order; cx0 and cy0 last.
  enum Value : int {
    cf,
    cw,
    ch,
    x0,
    y0,
    k1,
    k2,
    k3,
    kp1,
    kp2,
    p1,
    p2,
    p3,
    p4,
    p5,
    p6,
    cx0,
    cy0,
  };
  static constexpr int kValueCount = 18;
  static constexpr int kBoxCount = 16;  // values cf .. p6

  // Texts of the window's controls.
  static constexpr const char* kResourceCaption = "カメラ諸元";
  static constexpr std::array<const char*, kBoxCount> kBoxLabels = {
      "焦点距離(mm)",
      "CCDサイズ(mm)　横",
      "縦",
      "主点位置のずれ(mm)　ｘ",
      "ｙ",
      "歪曲収差係数　Ｋ１",
      "Ｋ２",
      "Ｋ３",
      "Ｐ１",
      "Ｐ２",
      "平面度歪み係数　ｐ１",
      "ｐ２",
      "ｐ３",
      "ｐ４",
      "ｐ５",
      "ｐ６",
  };
  static constexpr const char* kRegistryButton = "ﾚｼﾞｽﾄﾘに記録";
  static constexpr const char* kDefaultsButton = "初期設定";
  static constexpr const char* kOkButton = "登　録";
  static constexpr const char* kCancelButton = "ｷｬﾝｾﾙ";
  // The button that takes over the camera of the photo's EXIF.
  static constexpr const char* kExifButton = "EXIFの値を使う";

  // Neither port is owned; both outlive the dialog. Without a registry (null) ﾚｼﾞｽﾄﾘに記録 only
  // reformats the texts.
  CDialog_CAMDAT(SettingsPort* registry, MessagePort* messages);

  // Fills the dialog for photo `photoName`: caption "カメラ諸元：" + name; cf, cw, ch, cx0 and cy0
  // formatted "%9.3f", the other thirteen "%9.6f".
  void Open(const std::string& photoName, const CameraSpec& values);

  const std::string& Caption() const { return caption_; }
  const std::string& PhotoName() const { return photoName_; }

  // The text of `value` as its box shows it.
  const std::string& Text(int value) const { return texts_[value]; }
  // The user changed the text of box `value`.
  void SetText(int value, const std::string& text) { texts_[value] = text; }

  // The eighteen texts parsed with "%lf". A text that holds no number, or one that is not usable
  // (IsUsableTypedNumber: "nan", "inf", "1e308"), yields the number it held when it was last
  // read (on opening or by a button), so a typing slip never becomes a zero focal length or
  // sensor size, nor a value that is not finite.
  CameraSpec Values() const;

  // Shown when the focal length or a CCD side is outside the camera range of 0.001 to 10000 mm
  // or not a number (IsValidCameraLength).
  static constexpr const char* kInvalidCameraMessage =
      "焦点距離とCCDサイズは0.001～10000の値を設定してください！";

  // 登　録: parses the values, reformats them, sets cx0 and cy0 to "%9.3f" of cw * 0.5 and
  // ch * 0.5, and returns true; the caller then closes the dialog with OK and takes Values().
  // A focal length or CCD side outside 0.001 to 10000 mm, or typed as a value that is not usable
  // (IsUsableTypedNumber), shows kInvalidCameraMessage and returns false: the texts stay as
  // typed and the dialog stays open.
  bool OnOkClicked();

  // ﾚｼﾞｽﾄﾘに記録: as 登　録, then writes the eighteen texts to section "CAMDAT" (cf, cw, ch, cx0,
  // cy0, x0, y0, k1, k2, k3, kp1, kp2, p1 .. p6) and shows "レジストリに記録しました！". The
  // dialog stays open; the store is not touched. Refused as 登　録 refuses, writing nothing.
  void OnRegistryClicked();

  // Shows what the EXIF of a photo that is not registered yet says (ExifCameraLine) beside the
  // registry's default camera; nothing changes until OnExifClicked.
  void SetExifCamera(const ExifCamera& camera);
  // The EXIF line; empty when the dialog shows none (a registered photo).
  const std::string& ExifLine() const { return exifLine_; }
  // Whether EXIFの値を使う can be pressed: the EXIF gave a focal length and a sensor size.
  bool ExifButtonEnabled() const { return exifCamera_.source != ExifCameraSource::None; }

  // EXIFの値を使う: cf, cw and ch become "%9.3f" of the EXIF camera, cx0 and cy0 "%9.3f" of half
  // the sensor, and x0 .. p6 "%9.6f" of 0. Only the texts change: the registry and the store
  // are touched by the other buttons alone. Does nothing while ExifButtonEnabled() is false.
  void OnExifClicked();

  // 初期設定: x0 .. p6 become "%9.6f" of 0; cf, cw and ch keep their texts, typed or not. The
  // registry is not touched.
  void OnDefaultsClicked();

  // The default camera of section "CAMDAT", each key read with "%lf". An absent key, or one that
  // holds no number or one that is not usable (IsUsableTypedNumber), gives its default: cf 6.5,
  // cw 7.066, ch 5.3, cx0 3.533, cy0 2.65, the thirteen corrections 0. A null registry gives all
  // the defaults.
  static CameraSpec ReadRegistryDefaults(const SettingsPort* registry);

 private:
  // Parses every text into numbers_ (keeping the old number where a text holds none) and
  // reformats the texts from them, with cx0 and cy0 recomputed from cw and ch. Refuses a camera
  // without a valid size with kInvalidCameraMessage, changing nothing, and returns false.
  bool ReadAndReformat();

  SettingsPort* registry_;
  MessagePort* messages_;
  std::string caption_ = kResourceCaption;
  std::string photoName_;
  std::array<std::string, kValueCount> texts_;
  CameraSpec numbers_;  // the values as last read
  std::string exifLine_;
  ExifCamera exifCamera_;
};

}  // namespace tavrix
