#include "arithmetic.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool has_even_significand(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits & 1) == 0;
}

}  // namespace

float rounded_sum(float balance, std::int64_t amount) {
  // Both operands are exact doubles, so the double sum is off only by a
  // rounding error that TwoSum recovers exactly. Rounding the double sum to
  // odd keeps that error visible to the final rounding to float, which then
  // is the only rounding that decides the result: a plain double sum could
  // land on a float midpoint and round the wrong way a second time.
  const double a = balance;
  const double b = static_cast<double>(amount);
  double sum = a + b;
  const double b_part = sum - a;
  const double error = (a - (sum - b_part)) + (b - b_part);
  if (error != 0 && has_even_significand(sum)) {
    sum = std::nextafter(sum, error > 0 ? HUGE_VAL : -HUGE_VAL);
  }
  return static_cast<float>(sum);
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
