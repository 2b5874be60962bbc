/*
 * Spells out float midpoints and quarter points exactly, in integer arithmetic alone. A float s *
 * 2^p has its upper midpoint at (2s + 1) * 2^(p - 1), so each point is an integer times a power of
 * two. The constructor tabulates powers of 5 and 2; write() has one of them multiplied by that
 * integer, then derives the neighbouring texts from the midpoint's digits.
 */
#include "midpoint_decimals.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kBase = 1'000'000'000;

// number * factor; the product must stay below 10^144.
template <typename Number>
Number times(const Number& number, std::uint64_t factor) {
  Number product{};
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    carry += number[i] * factor;
    product[i] = static_cast<std::uint32_t>(carry % kBase);
    carry /= kBase;
  }
  return product;
}

template <typename Number>
std::vector<Number> powers(std::uint64_t base, std::size_t count) {
  std::vector<Number> all(1, Number{1});
  while (all.size() < count) all.push_back(times(all.back(), base));
  return all;
}

// The float with these bits is significand * 2^power.
std::uint64_t significand_of(std::uint32_t bits) {
  return (bits & 0x7FFFFF) | ((bits >> 23) != 0 ? 0x800000u : 0);
}

int power_of(std::uint32_t bits) {
  return (bits >> 23) == 0 ? -149 : static_cast<int>(bits >> 23) - 150;
}

}  // namespace

// The lowest power asked for is -149 - 2 = -151, for the quarter points of subnormals, hence 152
// powers of 5.
MidpointDecimals::MidpointDecimals()
    : fives_(powers<Number>(5, 152)), twos_(powers<Number>(2, 105)) {}

std::size_t MidpointDecimals::write_decimal(std::uint64_t odd, int power,
                                            std::string& text) const {
  // odd * 2^-k is odd * 5^k / 10^k.
  const Number whole =
      power < 0 ? times(fives_[static_cast<std::size_t>(-power)], odd)
                : times(twos_[static_cast<std::size_t>(power)], odd);
  char digits[16 * 9];
  char* const end = digits + sizeof digits;
  char* first = end;
  for (const std::uint32_t limb : whole) {
    std::uint32_t rest = limb;
    // Each limb gives nine digits, zeros included, or inner limbs would lose their leading zeros.
    for (int i = 0; i < 9; ++i, rest /= 10) {
      *--first = static_cast<char>('0' + rest % 10);
    }
  }
  while (*first == '0') ++first;
  // With 3 * 2^-1, the digits are 3 * 5 = 15 and the exponent is 2 - 1 - 1 = 0: 1.5e0.
  const int exponent = static_cast<int>(end - first) - 1 + std::min(power, 0);
  text.assign(first, 1);
  text += '.';
  text.append(first + 1, end);
  const std::size_t last = text.size() - 1;
  text += 'e';
  text += std::to_string(exponent);
  return last;
}

void MidpointDecimals::write(std::uint32_t bits, MidpointTexts& texts) const {
  const std::uint64_t significand = significand_of(bits);
  const int power = power_of(bits);
  const std::size_t last =
      write_decimal(2 * significand + 1, power - 1, texts.exact);
  const std::string exponent = texts.exact.substr(last + 1);

  // A Number has at most 144 digits, so at least 56 zeros follow and the 1 replaces one of them.
  texts.above.assign(texts.exact, 0, last + 1);
  // It has `last` digits: 200 - last more, the last of them a 1.
  texts.above.append(200 - last, '0');
  texts.above.back() = '1';
  texts.above += exponent;

  // One unit less in the last place; the midpoint is well above one unit.
  texts.below = texts.exact;
  std::size_t digit = last;
  for (; texts.below[digit] == '0'; --digit) texts.below[digit] = '9';
  --texts.below[digit];

  write_decimal(4 * significand + 1, power - 2, texts.quarter);
  write_decimal(4 * significand + 3, power - 2, texts.three_quarters);
}
