#pragma once

#include <array>

namespace tavrix {

class SettingsPort;

// A pen of the photo overlays.
struct LineStyle {
  int width = 1;    // pixels
  int color = 255;  // RGB, red in the lowest byte, green in the next, blue in the third
};

// The overlay layers that have their own pens, in the order of the line settings dialog's rows.
enum class LineLayer : int {
  ControlPoints = 0,      // 標定点 (and the photo centre cross)
  Axes = 1,               // 座標軸
  MeasurementPoints = 2,  // 座標計測点
  SettingPoints = 3,      // 座標設定点
  RecordedPoints = 4,     // 記録座標点
};

// Where a pen draws.
enum class LineMedium : int {
  Screen = 0,
  Print = 1,
};

// The pens of every overlay layer, for the screen and for printing. The main frame owns one for
// the whole run: loaded from the registry section "LIN" when it is constructed, changed only by
// the line settings dialog's 設定.
struct LineSettings {
  static constexpr int kLayerCount = 5;
  static constexpr int kStyleCount = 2 * kLayerCount;

  // Index into `styles` of the pen of `layer` on `medium`.
  static constexpr int Index(LineLayer layer, LineMedium medium) {
    return 2 * static_cast<int>(layer) + static_cast<int>(medium);
  }

  // The pen of `layer` on `medium`.
  const LineStyle& Style(LineLayer layer, LineMedium medium) const {
    return styles[Index(layer, medium)];
  }

  // Layer 1 screen, layer 1 print, layer 2 screen, ... layer 5 print. Defaults: screen pens one
  // pixel wide, print pens five; every layer red except the recorded points, which are green.
  std::array<LineStyle, kStyleCount> styles = {{{1, 255},
                                                {5, 255},
                                                {1, 255},
                                                {5, 255},
                                                {1, 255},
                                                {5, 255},
                                                {1, 255},
                                                {5, 255},
                                                {1, 65280},
                                                {5, 65280}}};
};

// Registry section of the line settings.
inline constexpr const char* kLineSettingsSection = "LIN";

// Registry key of the width of style `index` of LineSettings ("Pt" row medium: "Pt11" ... "Pt52").
const char* LineWidthKey(int index);
// Registry key of the colour of style `index` ("Col11" ... "Col52").
const char* LineColorKey(int index);

// Reads the twenty values of section "LIN" with the C conversion "%i" (so "010" is 8 and
// "0x20" 32). A key that is absent, or whose value does not begin with a number, gives the
// default pen value.
LineSettings LoadLineSettings(const SettingsPort& registry);

}  // namespace tavrix
