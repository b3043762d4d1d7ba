#pragma once

#include "platform/settings_port.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavrix::support {

// In-memory registry: values by section and key, and every write in the order it was made.
class RecordingSettingsPort final : public SettingsPort {
 public:
  struct Write {
    std::string section;
    std::string key;
    std::string value;
  };

  std::string ReadString(const std::string& section,
                         const std::string& key,
                         const std::string& defaultValue) const override {
    const auto found = values.find({section, key});
    return found == values.end() ? defaultValue : found->second;
  }

  void WriteString(const std::string& section,
                   const std::string& key,
                   const std::string& value) override {
    values[{section, key}] = value;
    writes.push_back({section, key, value});
  }

  std::map<std::pair<std::string, std::string>, std::string> values;  // (section, key) -> value
  std::vector<Write> writes;
};

}  // namespace tavrix::support
