#pragma once

#include "platform/settings_port.h"

#include <QSettings>

#include <string>

namespace tavrix {

// The per-user registry on QSettings: organisation "Local AppWizard-Generated Applications",
// application "Tavrix", one group per section. Values are strings, kept byte for byte.
class QtSettingsPort final : public SettingsPort {
 public:
  QtSettingsPort();

  std::string ReadString(const std::string& section,
                         const std::string& key,
                         const std::string& defaultValue) const override;

  // Writes through to storage at once, so a value recorded survives a crash of the program.
  void WriteString(const std::string& section,
                   const std::string& key,
                   const std::string& value) override;

 private:
  QSettings settings_;
};

}  // namespace tavrix
