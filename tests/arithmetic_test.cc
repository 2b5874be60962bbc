#include "arithmetic.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
const float kFloatMax = std::numeric_limits<float>::max();
const float kTiny = std::ldexp(1.0f, -30);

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
      // The largest balance absorbs any amount without overflowing.
      {kFloatMax, kMax, kFloatMax},
      {-kFloatMax, kMin, -kFloatMax},
      {std::numeric_limits<float>::denorm_min(), 1, 1},
      {std::numeric_limits<float>::denorm_min(), 0,
       std::numeric_limits<float>::denorm_min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rounded_sum(c.balance, c.amount), c.expected)
        << c.balance << " + " << c.amount;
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
