#pragma once

#include <cfloat>
#include <cmath>
#include <gmpxx.h>

namespace tavrix {

// A double with a bound on its distance from the exact value of the expression that produced it
// (running error analysis): each operation rounds once, and the bound carries the propagated
// errors of the operands plus twice the unit roundoff of the result, which also covers the
// rounding of the bound itself. A result whose magnitude exceeds its bound has the sign of the
// exact value.
struct BoundedDouble {
  double value = 0.0;
  double error = 0.0;  // >= |value - exact value|; 0 for a value known exactly
};

// Twice the unit roundoff of a double (2^-52): the relative error allowed per rounding.
inline constexpr double kBoundRelative = 2.220446049250313e-16;
// Absolute allowance per product for results in the subnormal range, where the relative bound
// does not hold.
inline constexpr double kBoundUnderflow = 1e-300;

inline BoundedDouble operator+(const BoundedDouble& l, const BoundedDouble& r) {
  const double value = l.value + r.value;
  return {value, l.error + r.error + kBoundRelative * std::fabs(value)};
}

inline BoundedDouble operator-(const BoundedDouble& l, const BoundedDouble& r) {
  const double value = l.value - r.value;
  return {value, l.error + r.error + kBoundRelative * std::fabs(value)};
}

inline BoundedDouble operator*(const BoundedDouble& l, const BoundedDouble& r) {
  const double value = l.value * r.value;
  // An exact zero factor makes an exact zero, whatever the other one's error.
  if ((l.value == 0.0 && l.error == 0.0) || (r.value == 0.0 && r.error == 0.0)) {
    return {0.0, 0.0};
  }
  const bool exactFactors = l.error == 0.0 && r.error == 0.0;
  const double rounding = kBoundRelative * std::fabs(value);
  if (exactFactors && std::fabs(value) >= 1e-290) {
    return {value, rounding};
  }
  const double propagated =
      std::fabs(l.value) * r.error + std::fabs(r.value) * l.error + l.error * r.error;
  return {value, propagated + rounding + kBoundUnderflow};
}

// The same in long double (a 64-bit mantissa on x86): the second try, for values that doubles
// leave undecided.
struct BoundedLongDouble {
  long double value = 0.0L;
  long double error = 0.0L;
};

inline constexpr long double kLongBoundRelative = LDBL_EPSILON;  // twice the unit roundoff
inline constexpr long double kLongBoundUnderflow = 1e-4900L;

inline BoundedLongDouble operator+(const BoundedLongDouble& l, const BoundedLongDouble& r) {
  const long double value = l.value + r.value;
  return {value, l.error + r.error + kLongBoundRelative * std::fabs(value)};
}

inline BoundedLongDouble operator-(const BoundedLongDouble& l, const BoundedLongDouble& r) {
  const long double value = l.value - r.value;
  return {value, l.error + r.error + kLongBoundRelative * std::fabs(value)};
}

inline BoundedLongDouble operator*(const BoundedLongDouble& l, const BoundedLongDouble& r) {
  const long double value = l.value * r.value;
  if ((l.value == 0.0L && l.error == 0.0L) || (r.value == 0.0L && r.error == 0.0L)) {
    return {0.0L, 0.0L};
  }
  const long double propagated =
      std::fabs(l.value) * r.error + std::fabs(r.value) * l.error + l.error * r.error;
  return {value, propagated + kLongBoundRelative * std::fabs(value) + kLongBoundUnderflow};
}

// The sign of the exact value when the bound decides it: +1 or -1, 0 for an exact zero (value
// and bound both 0); 2 when the bound does not decide (or the value overflowed).
int CertainSign(const BoundedDouble& x);

// Exact dyadic number mantissa * 2^exponent on a GMP integer: every double converts exactly,
// and sums, differences and products are exact (no rounding, no division).
class ExactNumber final {
 public:
  ExactNumber() = default;
  explicit ExactNumber(double value);

  int Sign() const { return mpz_sgn(mantissa_.get_mpz_t()); }

  friend ExactNumber operator+(const ExactNumber& l, const ExactNumber& r);
  friend ExactNumber operator-(const ExactNumber& l, const ExactNumber& r);
  friend ExactNumber operator*(const ExactNumber& l, const ExactNumber& r);

 private:
  // l + r, or l - r when subtract is set.
  static ExactNumber Combine(const ExactNumber& l, const ExactNumber& r, bool subtract);

  mpz_class mantissa_;
  long exponent_ = 0;
};

}  // namespace tavrix
