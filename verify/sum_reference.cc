#include "sum_reference.h"

#include <cstdlib>

#include "float_bits.h"

namespace {

constexpr int kPointAt = 56;

struct Fixed {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  bool bit(int k) const {
    return ((k < 64 ? low >> k : high >> (k - 64)) & 1) != 0;
  }
  bool any_bit_below(int k) const {
    if (k <= 0) return false;
    if (k <= 64) return (low & (k == 64 ? ~0ull : (1ull << k) - 1)) != 0;
    return low != 0 || (high & ((1ull << (k - 64)) - 1)) != 0;
  }
  int length() const {
    if (high != 0) return 128 - __builtin_clzll(high);
    return low != 0 ? 64 - __builtin_clzll(low) : 0;
  }
  // The bits from k up, which must fit in 64.
  std::uint64_t from(int k) const {
    if (k >= 64) return high >> (k - 64);
    if (k == 0) return low;
    return (low >> k) | (high << (64 - k));
  }
};

Fixed shifted(std::uint64_t value, int k) {
  Fixed f;
  if (k >= 64) {
    f.high = value << (k - 64);
  } else if (k > 0) {
    f.low = value << k;
    f.high = value >> (64 - k);
  } else {
    f.low = value;
  }
  return f;
}

bool less(const Fixed& a, const Fixed& b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

Fixed plus(const Fixed& a, const Fixed& b) {
  Fixed f;
  f.low = a.low + b.low;
  f.high = a.high + b.high + (f.low < a.low ? 1 : 0);
  return f;
}

Fixed minus(const Fixed& a, const Fixed& b) {
  Fixed f;
  f.low = a.low - b.low;
  f.high = a.high - b.high - (a.low < b.low ? 1 : 0);
  return f;
}

Fixed minus_one(const Fixed& a) { return minus(a, shifted(1, 0)); }

}  // namespace

float reference_sum(float balance, std::int64_t amount) {
  const std::uint32_t bits = bits_of(balance);
  const bool balance_negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint64_t significand = bits & 0x7FFFFF;
  if (biased != 0) significand |= 1u << 23;
  // balance = significand * 2^(biased - 150), or * 2^-149 when subnormal:
  // on the fixed-point grid that is significand shifted by this much.
  const int shift = (biased == 0 ? -149 : biased - 150) + kPointAt;
  Fixed b;
  bool b_sticky = false;  // the balance lies strictly above b on the grid
  if (shift >= 0) {
    b = shifted(significand, shift);
  } else if (-shift < 64) {
    b = shifted(significand >> -shift, 0);
    b_sticky = (significand & ((1ull << -shift) - 1)) != 0;
  } else {
    b_sticky = significand != 0;
  }
  const bool amount_negative = amount < 0;
  const Fixed a =
      shifted(static_cast<std::uint64_t>(std::llabs(amount)), kPointAt);

  // The exact sum: negative or not, its grid part and whether it lies
  // strictly above that.
  bool negative = balance_negative;
  Fixed sum;
  bool sticky = b_sticky;
  if (balance_negative == amount_negative) {
    sum = plus(b, a);
  } else if (less(a, b) || (!less(b, a) && b_sticky)) {
    sum = minus(b, a);
  } else {
    negative = amount_negative;
    sum = minus(a, b);
    // a - (b + fraction) = (a - b - 1) + (1 - fraction)
    if (b_sticky) sum = minus_one(sum);
  }

  const int length = sum.length();
  if (length == 0 && !sticky) return 0.0f;
  if (length <= 24) std::abort();  // outside what this reference decides
  const int dropped = length - 24;
  std::uint64_t kept = sum.from(dropped);
  const bool above_half = sum.any_bit_below(dropped - 1) || sticky;
  if (sum.bit(dropped - 1) && (above_half || (kept & 1) != 0)) ++kept;
  int exponent = dropped - kPointAt;  // the result is kept * 2^exponent
  if (kept == (1u << 24)) {
    kept >>= 1;
    ++exponent;
  }
  const std::uint32_t result_bits =
      (negative ? 0x80000000u : 0) |
      (static_cast<std::uint32_t>(exponent + 150) << 23) |
      (static_cast<std::uint32_t>(kept) & 0x7FFFFF);
  return float_of(result_bits);
}
