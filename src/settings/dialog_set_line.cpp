/*
 * Edits a private copy of the pens, widths as text and colours as ints. Opening fills the copy and
 * the clicks change it. It leaves by two separate ways: ApplyTo writes it to the caller's
 * settings, and the registry click writes it to the registry at once, whether or not the dialog is
 * confirmed later.
 */
#include "settings/dialog_set_line.h"

#include "platform/color_port.h"
#include "platform/message_port.h"
#include "platform/settings_port.h"
#include "text/format.h"
#include "text/parse.h"

#include <optional>

namespace tavrix {

CDialog_SetLINE::CDialog_SetLINE(SettingsPort* registry, MessagePort* messages, ColorPort* colors)
    : registry_(registry), messages_(messages), colorChooser_(colors) {}

void CDialog_SetLINE::Open(const std::string& photoTitle, const LineSettings& settings) {
  caption_ = "線種設定：" + photoTitle;
  for (int style = 0; style < kStyleCount; ++style) {
    widthTexts_[style] = Format("%4i", settings.styles[style].width);
    colors_[style] = settings.styles[style].color;
  }
}

void CDialog_SetLINE::OnSelectClicked(int style) {
  if (colorChooser_ == nullptr) {
    return;
  }
  const std::optional<int> chosen = colorChooser_->ChooseColor(colors_[style]);
  if (chosen) {
    colors_[style] = *chosen;
  }
}

void CDialog_SetLINE::OnResetClicked() {
  // A default-constructed LineSettings carries the default pens, so they are defined in one place.
  const LineSettings defaults;
  for (int style = 0; style < kStyleCount; ++style) {
    widthTexts_[style] = Format("%i", defaults.styles[style].width);
    colors_[style] = defaults.styles[style].color;
  }
}

void CDialog_SetLINE::OnRegistryClicked() {
  if (registry_ == nullptr) {
    return;
  }
  for (int style = 0; style < kStyleCount; ++style) {
    registry_->WriteString(
        kLineSettingsSection, LineColorKey(style), Format("%15i", colors_[style]));
    // The text goes out unparsed; one that holds no number makes LoadLineSettings use the default
    // width.
    registry_->WriteString(kLineSettingsSection, LineWidthKey(style), widthTexts_[style]);
  }
  messages_->ShowMessage("レジストリに記録しました！");
}

void CDialog_SetLINE::ApplyTo(LineSettings* settings) const {
  for (int style = 0; style < kStyleCount; ++style) {
    settings->styles[style].color = colors_[style];
    // Colours are taken regardless; a width text such as "abc" keeps the width already in
    // *settings.
    const std::optional<int> width = ParseInt(widthTexts_[style]);
    if (width) {
      settings->styles[style].width = *width;
    }
  }
}

}  // namespace tavrix
