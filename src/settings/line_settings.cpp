/*
 * Loads the pens from the registry and supplies the key names that the dialog also writes with, so
 * both sides agree. One style index selects a pen, its width key and its colour key.
 */
#include "settings/line_settings.h"

#include "platform/settings_port.h"
#include "text/format.h"
#include "text/parse.h"

#include <optional>
#include <string>

namespace tavrix {
namespace {

// Keys in style order: row r (1..5), medium m (1 screen, 2 print).
constexpr const char* kWidthKeys[LineSettings::kStyleCount] = {
    "Pt11", "Pt12", "Pt21", "Pt22", "Pt31", "Pt32", "Pt41", "Pt42", "Pt51", "Pt52"};
// Same order as kWidthKeys: index 7 = 2 * 3 + 1 is row 4, print, hence "Col42" beside "Pt42".
constexpr const char* kColorKeys[LineSettings::kStyleCount] = {
    "Col11", "Col12", "Col21", "Col22", "Col31", "Col32", "Col41", "Col42", "Col51", "Col52"};

int ReadInt(const SettingsPort& registry, const char* key, int defaultValue) {
  const std::string text =
      registry.ReadString(kLineSettingsSection, key, Format("%i", defaultValue));
  const std::optional<int> value = ParseInt(text);
  return value.value_or(defaultValue);
}

}  // namespace

// The index is not checked; callers keep it within 0 to kStyleCount - 1.
const char* LineWidthKey(int index) { return kWidthKeys[index]; }

const char* LineColorKey(int index) { return kColorKeys[index]; }

LineSettings LoadLineSettings(const SettingsPort& registry) {
  LineSettings settings;
  for (int i = 0; i < LineSettings::kStyleCount; ++i) {
    LineStyle& style = settings.styles[i];
    // The style still holds its own default here, which becomes the fallback.
    style.color = ReadInt(registry, kColorKeys[i], style.color);
    style.width = ReadInt(registry, kWidthKeys[i], style.width);
  }
  return settings;
}

}  // namespace tavrix
