#pragma once

#include "store/records.h"

#include <array>
#include <string>

namespace tavrix {

// Logic of the modal exterior orientation dialog (caption "外部標定要素："+ photo name). It holds
// the six values of a photo's exterior orientation as text, as the boxes show them, and the
// photo's name.
class CDialog_ExDAT final {
 public:
  // The values in box order.
  enum Value : int { X0, Y0, Z0, omega, phi, kappa };
  static constexpr int kValueCount = 6;

  // Texts of the window's controls.
  static constexpr const char* kResourceCaption = "外部標定要素";
  static constexpr const char* kCentreHeading = "投影中心の測地座標(m)";
  static constexpr const char* kAnglesHeading = "カメラの修正回転角(度)";
  static constexpr std::array<const char*, kValueCount> kBoxLabels = {"X", "Y", "Z", "ω", "φ", "κ"};
  static constexpr const char* kDefaultsButton = "初期設定";
  static constexpr const char* kOkButton = "登　録";
  static constexpr const char* kCancelButton = "ｷｬﾝｾﾙ";

  // Fills the dialog for photo `photoName`: caption "外部標定要素：" + name; X0, Y0, Z0 formatted
  // "%9.3f" (m), omega, phi, kappa "%9.4f" (degrees).
  void Open(const std::string& photoName, const ExteriorOrientation& values);

  const std::string& Caption() const { return caption_; }
  const std::string& PhotoName() const { return photoName_; }

  // The text of `value` as its box shows it.
  const std::string& Text(int value) const { return texts_[value]; }
  // The user changed the text of box `value`.
  void SetText(int value, const std::string& text) { texts_[value] = text; }

  // The six texts parsed with "%lf"; a text that holds no number, or one that is not usable
  // (IsUsableTypedNumber: "nan", "inf", "1e308"), yields the value the dialog was opened with.
  ExteriorOrientation Values() const;

  // 初期設定: the initial exterior orientation 0, -15, 1.5 m and -90, 0, 0 degrees, formatted as on
  // opening. Nothing is stored until 登　録.
  void OnDefaultsClicked();

 private:
  std::string caption_ = kResourceCaption;
  std::string photoName_;
  std::array<std::string, kValueCount> texts_;
  ExteriorOrientation opened_;  // the values the dialog was opened with
};

// The exterior orientation given to a photo at its first registration and by 初期設定: X0 0,
// Y0 -15, Z0 1.5 (m); omega -90, phi 0, kappa 0 (degrees).
ExteriorOrientation InitialExteriorOrientation();

}  // namespace tavrix
