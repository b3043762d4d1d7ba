#pragma once

#include "settings/line_settings.h"

#include <array>
#include <string>

namespace tavrix {

class ColorPort;
class MessagePort;
class SettingsPort;

// Logic of the modal line settings dialog (caption "線種設定："+ the active photo window's title).
// It holds a copy of the ten pens of LineSettings, in the same order: the widths as the text of
// their boxes, the colours as RGB ints painted in the swatches. The main frame's LineSettings
// change only when the caller applies the dialog after 設定.
class CDialog_SetLINE final {
 public:
  static constexpr int kStyleCount = LineSettings::kStyleCount;
  static constexpr int kRowCount = LineSettings::kLayerCount;

  // Texts of the window's controls.
  static constexpr const char* kResourceCaption = "線種設定";
  static constexpr std::array<const char*, kRowCount> kRowLabels = {
      "標定点", "座標軸", "座標計測点", "座標設定点", "記録座標点"};
  static constexpr const char* kScreenGroup = "表示画面";
  static constexpr const char* kPrintGroup = "印刷";
  static constexpr const char* kWidthHeading = "太さ(ﾋﾟｸｾﾙ)";
  static constexpr const char* kColorHeading = "色";
  static constexpr const char* kSelectButton = "選択";
  static constexpr const char* kOkButton = "設定";
  static constexpr const char* kCancelButton = "ｷｬﾝｾﾙ";
  static constexpr const char* kResetButton = "初期化";
  static constexpr const char* kRegistryButton = "レジストリに記録";

  // None of the ports is owned; all outlive the dialog. Without a registry (null) レジストリに記録
  // does nothing; without a colour chooser 選択 does nothing.
  CDialog_SetLINE(SettingsPort* registry, MessagePort* messages, ColorPort* colors);

  // Fills the dialog from `settings`: widths formatted "%4i", colours copied; caption
  // "線種設定：" + `photoTitle`.
  void Open(const std::string& photoTitle, const LineSettings& settings);

  const std::string& Caption() const { return caption_; }

  // Style indices are those of LineSettings: 2 * row + medium (0 screen, 1 print).
  const std::string& WidthText(int style) const { return widthTexts_[style]; }
  // The user changed the width box of `style`.
  void SetWidthText(int style, const std::string& text) { widthTexts_[style] = text; }
  int Color(int style) const { return colors_[style]; }

  // 選択 beside the swatch of `style`: asks the colour chooser; the chosen colour replaces the
  // swatch's, a cancel changes nothing.
  void OnSelectClicked(int style);

  // 初期化: the default pens (screen width "1", print width "5", red except the recorded points'
  // green). Neither LineSettings nor the registry change.
  void OnResetClicked();

  // レジストリに記録: writes section "LIN" in style order, colour before width ("Col11", "Pt11",
  // "Col12", "Pt12", ... "Pt52"), each colour as "%15i" and each width as the text of its box;
  // then shows "レジストリに記録しました！". LineSettings do not change.
  void OnRegistryClicked();

  // 設定: copies every colour into *settings and parses every width text with "%i"; a text that
  // does not begin with a number leaves that width as it was.
  void ApplyTo(LineSettings* settings) const;

 private:
  SettingsPort* registry_;
  MessagePort* messages_;
  ColorPort* colorChooser_;
  std::string caption_ = kResourceCaption;
  std::array<std::string, kStyleCount> widthTexts_;
  std::array<int, kStyleCount> colors_{};
};

}  // namespace tavrix
