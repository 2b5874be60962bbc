// A float's IEEE single-precision bits, and the float they make: the one
// place where the program looks at a float's representation. Every unit that
// does includes this header, which refuses builds whose floats are not IEEE
// or whose flags give IEEE arithmetic up.
#ifndef CONTO_FLOAT_BITS_H_
#define CONTO_FLOAT_BITS_H_

#include <cstdint>
#include <cstring>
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

inline std::uint32_t bits_of(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float float_of(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

#endif  // CONTO_FLOAT_BITS_H_
