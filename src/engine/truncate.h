#pragma once

namespace tavrix {

// Converts to a 32-bit int by discarding the fraction towards zero (-0.7 becomes 0). Values that
// do not fit, and NaN, give INT_MIN, as the processor's truncating conversion does, instead of the
// undefined behaviour of a plain cast.
int TruncateToInt(double value);

}  // namespace tavrix
