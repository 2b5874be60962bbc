#include "arithmetic.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
const float kFloatMax = std::numeric_limits<float>::max();
const float kTiny = std::ldexp(1.0f, -30);

// The float's bits, so that -0 and 0 tell apart.
std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(RoundedSum, RoundsTheExactSumOnce) {
  struct Case {
    float balance;
    std::int64_t amount;
    float expected;
  };
  const Case cases[] = {
      {100, 50, 150},
      {100.5f, -100, 0.5f},
      {101, -105, -4},
      // Rounding the amount to float first would give 16777216.
      {0.5f, 16777217, 16777218},
      // Rounding through double lands on the midpoint 16777217 and then
      // ties to even at 16777216; the exact sum lies above the midpoint.
      {kTiny, 16777217, 16777218},
      {-kTiny, -16777217, -16777218},
      {-kTiny, 16777217, 16777216},
      {kTiny, -16777217, -16777216},
      // Exact midpoints tie to the even neighbour.
      {0, 16777217, 16777216},
      {0, 16777219, 16777220},
      {33554432, -5, 33554428},
      {16777216, 1, 16777216},
      // Rounding up to 2^24 carries into a 25th bit.
      {0.5f, 16777215, 16777216},
      // 2^-26 below the midpoint 1 - 2^-25: with 24 bits after the point and
      // a sticky bit the sum would look like the midpoint, and tie to 1.
      {-0x3p-26f, 1, 1 - 0x1p-24f},
      // 1 + 2^-24 lies halfway between 1 and the next float; only 2^-27, the
      // first bit beyond the 26 kept after the point, lifts the sum above it,
      // and the sticky bit alone carries it.
      {0x1p-24f + 0x1p-27f, 1, 1 + 0x1p-23f},
      // An exact zero is +0, whatever the balance's sign.
      {-5, 5, 0},
      // Below 2^58 an amount under 2^33 can still move the balance: the
      // float just below 2^57 lies 2^33 away, the midpoint 2^32.
      {0x1p57f, -(std::int64_t{1} << 32) - 1, 0x1p57f - 0x1p33f},
      // The largest balance absorbs any amount without overflowing.
      {kFloatMax, kMax, kFloatMax},
      {-kFloatMax, kMin, -kFloatMax},
      {std::numeric_limits<float>::denorm_min(), 1, 1},
      {std::numeric_limits<float>::denorm_min(), 0,
       std::numeric_limits<float>::denorm_min()},
  };
  for (const Case& c : cases) {
    const float sum = rounded_sum(c.balance, c.amount);
    EXPECT_EQ(Bits(sum), Bits(c.expected))
        << std::setprecision(9) << c.balance << " + " << c.amount << " gave "
        << sum << ", not " << c.expected;
  }
}

TEST(TruncateSaturating, TruncatesTowardZeroAndClamps) {
  struct Case {
    float value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {-4.5f, -4},
      {95.9f, 95},
      {-0.5f, 0},
      {0, 0},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
      {2147483648.0f, kMax},
      {3e9f, kMax},
      {kFloatMax, kMax},
      {-2147483648.0f, kMin},
      {-2147483904.0f, kMin},
      {-kFloatMax, kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncate_saturating(c.value), c.expected) << c.value;
  }
}

TEST(IncrementSaturating, StopsAtTheLargestCount) {
  EXPECT_EQ(increment_saturating(0), 1);
  EXPECT_EQ(increment_saturating(kMax - 1), kMax);
  EXPECT_EQ(increment_saturating(kMax), kMax);
}

}  // namespace
