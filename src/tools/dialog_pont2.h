#pragma once

#include <string>

namespace tavrix {

class MessagePort;

// Logic of the relative orientation's initial settings dialog (caption "相互評定の初期設定"): the
// distance between the two cameras and the elevation of the left camera's line of sight, as the
// two fields hold them.
class CDialog_PONT2 final {
 public:
  static constexpr int kResource = 141;              // the dialog resource
  static constexpr int kBaseDistanceControl = 1000;  // field of the base distance
  static constexpr int kElevationControl = 1001;     // field of the elevation
  static constexpr int kOk = 1;                      // "OK"
  static constexpr int kCancel = 2;                  // "キャンセル"

  // Texts of the window's controls.
  static constexpr const char* kCaption = "相互評定の初期設定";
  static constexpr const char* kBaseQuestion =
      "①左側カメラと右側カメラの離隔距離を入力してください。";
  static constexpr const char* kBaseLabel = "離隔距離（ｍ）";
  static constexpr const char* kElevationQuestion = "②左側カメラ視線の高低角度を入力してください。";
  static constexpr const char* kElevationLabel = "左側カメラ視線の高低角(度)";
  static constexpr const char* kElevationHint = "(水平方向をゼロ、上向き方向にプラス)";
  static constexpr const char* kOkButton = "OK";
  static constexpr const char* kCancelButton = "キャンセル";

  // Shown when a field holds no number on "OK"; the dialog then stays open.
  static constexpr const char* kNotANumberMessage = "数値を入力してください！";

  // Characters a field accepts.
  static constexpr int kMaxFieldLength = 20;

  // Opens with a base of 1 m ("%10.3f\r\n") and a horizontal line of sight ("%10.6f\r\n").
  CDialog_PONT2();

  // Field 1000: the base distance (m) as typed.
  const std::string& BaseDistanceText() const { return baseDistanceText_; }
  // Field 1001: the elevation (degrees, upwards positive) as typed.
  const std::string& ElevationText() const { return elevationText_; }

  // The user changed a field; text beyond kMaxFieldLength characters is cut off.
  void SetBaseDistanceText(const std::string& text);
  void SetElevationText(const std::string& text);

  // "OK": reads both fields with "%lf" (leading blanks skipped, reading stops at the first
  // character that cannot continue the number) into baseDistance and elevationAngle and returns
  // true; the dialog may close with kOk. When a field holds no number, or one that is not usable
  // (IsUsableTypedNumber: "nan", "inf", "1e308"), shows kNotANumberMessage, keeps both values
  // and returns false: the dialog stays open.
  bool OnOK(MessagePort* messages);

  double baseDistance = 0.0;    // B (m), valid after a successful OnOK
  double elevationAngle = 0.0;  // e (degrees), valid after a successful OnOK

 private:
  std::string baseDistanceText_;
  std::string elevationText_;
};

}  // namespace tavrix
