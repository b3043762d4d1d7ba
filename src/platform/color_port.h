#pragma once

#include <optional>

namespace tavrix {

// The platform's standard colour chooser. Colours are RGB ints with red in the lowest byte,
// green in the next and blue in the third (255 is pure red, 65280 pure green).
class ColorPort {
 public:
  virtual ~ColorPort() = default;

  // Opens the chooser modally on colour `current`. Returns the chosen colour, or empty when the
  // user cancelled.
  virtual std::optional<int> ChooseColor(int current) = 0;
};

}  // namespace tavrix
