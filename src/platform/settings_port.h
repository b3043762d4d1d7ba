#pragma once

#include <string>

namespace tavrix {

// The per-user registry: string values under the application's key, one section per group of
// settings ("CAMDAT", "LIN") and a key name within the section. Values are stored as given,
// leading blanks included, and read back unchanged.
class SettingsPort {
 public:
  virtual ~SettingsPort() = default;

  // The value stored under `key` of `section`, or `defaultValue` when there is none.
  virtual std::string ReadString(const std::string& section,
                                 const std::string& key,
                                 const std::string& defaultValue) const = 0;

  // Stores `value` under `key` of `section`, replacing what was there.
  virtual void WriteString(const std::string& section,
                           const std::string& key,
                           const std::string& value) = 0;
};

}  // namespace tavrix
