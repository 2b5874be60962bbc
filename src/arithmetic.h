// Arithmetic on the balance. Every stored result is the exact value rounded
// once to single precision, and no conversion to a 32-bit integer can
// overflow: out-of-range values stop at the nearest bound. The balance sum is
// done in integers, so it comes out the same whatever the floating-point unit
// and however the compiler evaluates floating-point expressions.
#ifndef CONTO_ARITHMETIC_H_
#define CONTO_ARITHMETIC_H_

#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 &&
                  std::numeric_limits<double>::is_iec559,
              "conto needs IEEE single and double precision");

// The balance is shown and read as IEEE arithmetic defines it: a zero keeps
// its sign, an infinity is seen as one. Flags that give those guarantees up
// would change what the program answers, so they are refused here, once, for
// every unit that works on the balance.
#if defined(__FAST_MATH__) || defined(_M_FP_FAST) || \
    (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error \
    "conto needs IEEE arithmetic: build without -ffast-math, -Ofast, \
-ffinite-math-only or /fp:fast"
#endif

// Returns balance + amount rounded once to the nearest float, ties to even.
// The amount takes part at its full value; |amount| must stay below 2^33. An
// amount of 0 returns the balance itself, -0 included.
float rounded_sum(float balance, std::int64_t amount);

// Returns the value truncated toward zero, clamped to the int32 range.
std::int32_t truncate_saturating(float value);

// Returns count + 1, or count itself once it has reached the int32 maximum.
std::int32_t increment_saturating(std::int32_t count);

#endif  // CONTO_ARITHMETIC_H_
