/*
 * Converts angles both ways with one kPi, so round trips cancel up to rounding.
 */
#include "engine/angles.h"

namespace tavrix {

double DegreesToRadians(double degrees) { return degrees * kPi / 180.0; }

double RadiansToDegrees(double radians) { return radians * 180.0 / kPi; }

}  // namespace tavrix
