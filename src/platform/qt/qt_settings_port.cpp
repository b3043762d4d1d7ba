/*
 * Stores each setting under one QSettings path made of section and key, converting between UTF-8
 * and QString on the way in and out.
 */
#include "platform/qt/qt_settings_port.h"

#include "platform/qt/qt_text.h"

namespace tavrix {
namespace {

// Section "CAMDAT" and key "cf" give "CAMDAT/cf"; QSettings takes the slash as the group
// separator.
QString KeyPath(const std::string& section, const std::string& key) {
  return ToQString(section) + QLatin1Char('/') + ToQString(key);
}

}  // namespace

QtSettingsPort::QtSettingsPort()
    : settings_(QStringLiteral("Local AppWizard-Generated Applications"),
                QStringLiteral("Tavrix")) {}

std::string QtSettingsPort::ReadString(const std::string& section,
                                       const std::string& key,
                                       const std::string& defaultValue) const {
  const QVariant value = settings_.value(KeyPath(section, key));
  // Only an absent key gives an invalid QVariant; a stored empty string is returned as empty.
  return value.isValid() ? FromQString(value.toString()) : defaultValue;
}

void QtSettingsPort::WriteString(const std::string& section,
                                 const std::string& key,
                                 const std::string& value) {
  settings_.setValue(KeyPath(section, key), ToQString(value));
  settings_.sync();
}

}  // namespace tavrix
