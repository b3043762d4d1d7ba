/*
 * Decides signs of bounded floating-point results and supplies the exact arithmetic that can
 * settle those it leaves undecided. An exact number is a GMP integer times a power of two, so
 * finite doubles convert without loss. Sums and differences share one routine that aligns
 * exponents first, and a sign depends on the mantissa alone.
 */
#include "files/exact_arithmetic.h"

#include <cmath>
#include <cstdint>

namespace tavrix {
int CertainSign(const BoundedDouble& x) {
  // An infinite value with a finite bound would pass the magnitude test below, so it is caught
  // first.
  if (!std::isfinite(x.value) || !std::isfinite(x.error)) {
    return 2;
  }
  if (x.value == 0.0 && x.error == 0.0) {
    return 0;
  }
  // The bound was itself computed in rounded arithmetic: a small margin covers that.
  if (std::fabs(x.value) > x.error * (1.0 + 1e-12)) {
    return x.value > 0.0 ? 1 : -1;
  }
  return 2;
}

ExactNumber::ExactNumber(double value) {
  // Zero must leave here, because the halving loop below would never end on it; infinities and NaN
  // also become 0.
  if (value == 0.0 || !std::isfinite(value)) {
    return;
  }
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // 0.5 <= |fraction| < 1
  // Scaling by 2^53 makes the fraction a whole number, so the cast loses nothing: 6.0 gives 0.75
  // and exponent 3, and ends as 3 * 2^1.
  auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  // Trailing zero bits dropped: small mantissas keep the exact arithmetic short.
  while ((mantissa & 1) == 0) {
    mantissa /= 2;
    ++exponent;
  }
  mantissa_ = static_cast<long>(mantissa);
  exponent_ = static_cast<long>(exponent);
}

ExactNumber ExactNumber::Combine(const ExactNumber& l, const ExactNumber& r, bool subtract) {
  ExactNumber out;
  if (r.Sign() == 0) {
    out = l;
    return out;
  }
  if (l.Sign() == 0) {
    out = r;
    if (subtract) {
      mpz_neg(out.mantissa_.get_mpz_t(), out.mantissa_.get_mpz_t());
    }
    return out;
  }
  mpz_ptr m = out.mantissa_.get_mpz_t();
  // The operand with the larger exponent is shifted up to the other's exponent.
  if (l.exponent_ == r.exponent_) {
    (subtract ? mpz_sub : mpz_add)(m, l.mantissa_.get_mpz_t(), r.mantissa_.get_mpz_t());
    out.exponent_ = l.exponent_;
  } else if (l.exponent_ < r.exponent_) {
    // For 1 * 2^-1 plus 3 * 2^1, the 3 becomes 12 and the sum is 13 * 2^-1, or 6.5.
    mpz_mul_2exp(m, r.mantissa_.get_mpz_t(), static_cast<mp_bitcnt_t>(r.exponent_ - l.exponent_));
    (subtract ? mpz_sub : mpz_add)(m, l.mantissa_.get_mpz_t(), m);
    out.exponent_ = l.exponent_;
  } else {
    mpz_mul_2exp(m, l.mantissa_.get_mpz_t(), static_cast<mp_bitcnt_t>(l.exponent_ - r.exponent_));
    (subtract ? mpz_sub : mpz_add)(m, m, r.mantissa_.get_mpz_t());
    out.exponent_ = r.exponent_;
  }
  return out;
}

ExactNumber operator+(const ExactNumber& l, const ExactNumber& r) {
  return ExactNumber::Combine(l, r, false);
}

ExactNumber operator-(const ExactNumber& l, const ExactNumber& r) {
  return ExactNumber::Combine(l, r, true);
}

ExactNumber operator*(const ExactNumber& l, const ExactNumber& r) {
  ExactNumber product;
  if (l.Sign() == 0 || r.Sign() == 0) {
    return product;
  }
  mpz_mul(product.mantissa_.get_mpz_t(), l.mantissa_.get_mpz_t(), r.mantissa_.get_mpz_t());
  product.exponent_ = l.exponent_ + r.exponent_;
  return product;
}

}  // namespace tavrix
