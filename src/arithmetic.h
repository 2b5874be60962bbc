// Arithmetic on the balance. Every stored result is the exact value rounded
// once to single precision, and no conversion to a 32-bit integer can
// overflow: out-of-range values stop at the nearest bound. The balance sum is
// done in integers, so it comes out the same whatever the floating-point unit
// and however the compiler evaluates floating-point expressions.
#ifndef CONTO_ARITHMETIC_H_
#define CONTO_ARITHMETIC_H_

#include <cstdint>

// Returns balance + amount rounded once to the nearest float, ties to even.
// The amount takes part at its full value; |amount| must stay below 2^33. An
// amount of 0 returns the balance itself, -0 included.
float rounded_sum(float balance, std::int64_t amount);

// Returns the value truncated toward zero, clamped to the int32 range.
std::int32_t truncate_saturating(float value);

// Returns count + 1, or count itself once it has reached the int32 maximum.
std::int32_t increment_saturating(std::int32_t count);

#endif  // CONTO_ARITHMETIC_H_
