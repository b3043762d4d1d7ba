#pragma once

namespace tavrix {

// The value of pi used for every degree/radian conversion and every printed angle. It is the
// twelve-decimal value, not the full double constant, so converted angles match stored files and
// reports to the last digit.
inline constexpr double kPi = 3.141592653589;

// degrees * kPi / 180, evaluated in that order.
double DegreesToRadians(double degrees);
// radians * 180 / kPi, evaluated in that order.
double RadiansToDegrees(double radians);

}  // namespace tavrix
