#include "arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "float_bits.h"

// The balance sum works on the bits of the float and on 64-bit integers only.
// No floating-point operation takes part, so there is nothing for an x87 unit
// to keep in an 80-bit register and round a second time, and nothing for a
// compiler to contract or reorder: the one rounding is the one written here.

namespace {

constexpr int kSignificandBits = 24;

// A float as a whole number times a power of two.
struct Dyadic {
  std::int64_t significand;  // |significand| < 2^24
  int exponent;
};

Dyadic decompose(float value) {
  const std::uint32_t bits = bits_of(value);
  const int biased_exponent = static_cast<int>((bits >> 23) & 0xFF);
  std::int64_t significand = bits & 0x7FFFFF;
  int exponent = -149;
  if (biased_exponent != 0) {
    significand |= std::int64_t{1} << 23;
    exponent = biased_exponent - 150;
  }
  return {(bits >> 31) != 0 ? -significand : significand, exponent};
}

// Returns ±magnitude * 2^exponent rounded to the nearest float, ties to even;
// magnitude is not 0, and the result is a normal float.
float round_to_float(bool negative, std::uint64_t magnitude, int exponent) {
  int length = 1;
  for (int step = 32; step > 0; step /= 2) {
    if ((magnitude >> (length - 1 + step)) != 0) length += step;
  }
  const int dropped = length - kSignificandBits;
  if (dropped > 0) {
    const std::uint64_t rest = magnitude & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    magnitude >>= dropped;
    if (rest > half || (rest == half && (magnitude & 1) != 0)) ++magnitude;
  } else {
    magnitude <<= -dropped;
  }
  exponent += dropped;
  // Rounding up may carry into a 25th bit.
  if (magnitude >> kSignificandBits != 0) {
    magnitude >>= 1;
    ++exponent;
  }
  const std::uint32_t bits =
      (negative ? 0x80000000u : 0) |
      static_cast<std::uint32_t>(exponent + 150) << 23 |
      (static_cast<std::uint32_t>(magnitude) & 0x7FFFFFu);
  return float_of(bits);
}

}  // namespace

float rounded_sum(float balance, std::int64_t amount) {
  // Adding or taking nothing leaves the balance as it is, -0 included.
  if (amount == 0) return balance;
  const Dyadic b = decompose(balance);
  // From 2^58 on, the midpoints next to a float are at least 2^33 away from
  // it (floats lie 2^35 apart, 2^34 just below a power of two), so an amount
  // below 2^33 in size leaves the balance as it is; so does an infinity.
  if (b.exponent >= 35) return balance;
  std::int64_t scaled = 0;
  int exponent = 0;
  if (b.exponent >= 0) {
    // Whole numbers, below 2^59: the sum is exact.
    scaled = b.significand * (std::int64_t{1} << b.exponent) + amount;
  } else {
    // Fixed point with up to kFraction bits after the point, one more for a
    // sticky bit. A balance with bits below 2^-kFraction is smaller than 1/8,
    // so with an amount of at least 1 the sum is at least 1/2 in size and is
    // rounded at 2^-25 or above: bits beyond 2^-kFraction only tell whether
    // the sum lies above the fixed-point value, and the sticky bit keeps that.
    constexpr int kFraction = 26;
    const int fraction = std::min(-b.exponent, kFraction);
    const int shift = -b.exponent - fraction;
    // significand / 2^shift, rounded toward minus infinity, and whether the
    // division left a remainder; in shifts of the magnitude, which every
    // processor does quickly.
    const std::int64_t magnitude =
        b.significand < 0 ? -b.significand : b.significand;
    std::int64_t whole = magnitude;
    bool remainder = false;
    if (shift >= kSignificandBits) {
      whole = 0;
      remainder = magnitude != 0;
    } else if (shift > 0) {
      whole = magnitude >> shift;
      remainder = (magnitude & ((std::int64_t{1} << shift) - 1)) != 0;
    }
    if (b.significand < 0) whole = remainder ? -whole - 1 : -whole;
    scaled = 2 * (amount * (std::int64_t{1} << fraction) + whole) +
             (remainder ? 1 : 0);
    exponent = -fraction - 1;
  }
  // An exact zero from a non-zero amount is +0, as in IEEE arithmetic
  // rounding to nearest. Any other sum is a normal float: at least 2^-26 in
  // size, below 2^60.
  if (scaled == 0) return 0.0f;
  if (scaled < 0) {
    return round_to_float(true, static_cast<std::uint64_t>(-scaled), exponent);
  }
  return round_to_float(false, static_cast<std::uint64_t>(scaled), exponent);
}

std::int32_t truncate_saturating(float value) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const double whole = std::trunc(static_cast<double>(value));
  if (whole > kMax) return kMax;
  if (whole < kMin) return kMin;
  return static_cast<std::int32_t>(whole);
}

std::int32_t increment_saturating(std::int32_t count) {
  return count == std::numeric_limits<std::int32_t>::max() ? count : count + 1;
}
