#include "engine/truncate.h"

#include <climits>

namespace tavrix {

int TruncateToInt(double value) {
  // The open interval (INT_MIN - 1, INT_MAX + 1) is exactly the set of values whose truncation
  // fits; NaN fails both comparisons.
  if (value > -2147483649.0 && value < 2147483648.0) {
    return static_cast<int>(value);
  }
  return INT_MIN;
}

}  // namespace tavrix
