#include "midpoint_decimals.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBase = 1'000'000'000;

std::vector<std::uint32_t> times(const std::vector<std::uint32_t>& number,
                                 std::uint64_t factor) {
  std::vector<std::uint32_t> product;
  std::uint64_t carry = 0;
  for (const std::uint32_t limb : number) {
    carry += limb * factor;
    product.push_back(static_cast<std::uint32_t>(carry % kBase));
    carry /= kBase;
  }
  for (; carry != 0; carry /= kBase) {
    product.push_back(static_cast<std::uint32_t>(carry % kBase));
  }
  return product;
}

std::vector<std::vector<std::uint32_t>> powers(std::uint64_t base, int count) {
  std::vector<std::vector<std::uint32_t>> all = {{1}};
  while (static_cast<int>(all.size()) < count) {
    all.push_back(times(all.back(), base));
  }
  return all;
}

void append_exponent(std::string& text, int exponent) {
  text += 'e';
  text += std::to_string(exponent);
}

void insert_point(std::string& text) {
  if (text.size() > 1) text.insert(1, 1, '.');
}

// The float with these bits is significand * 2^power.
std::uint64_t significand_of(std::uint32_t bits) {
  return (bits & 0x7FFFFF) | ((bits >> 23) != 0 ? 0x800000u : 0);
}

int power_of(std::uint32_t bits) {
  return (bits >> 23) == 0 ? -149 : static_cast<int>(bits >> 23) - 150;
}

}  // namespace

MidpointDecimals::MidpointDecimals()
    : fives_(powers(5, 152)), twos_(powers(2, 105)) {}

void MidpointDecimals::digits(std::uint64_t odd, int power, std::string& text,
                              int& exponent) const {
  // odd * 2^-k is odd * 5^k / 10^k.
  const std::vector<std::uint32_t> whole =
      power < 0 ? times(fives_[static_cast<std::size_t>(-power)], odd)
                : times(twos_[static_cast<std::size_t>(power)], odd);
  text = std::to_string(whole.back());
  for (auto limb = whole.rbegin() + 1; limb != whole.rend(); ++limb) {
    const std::string part = std::to_string(*limb);
    text.append(9 - part.size(), '0');
    text += part;
  }
  exponent = static_cast<int>(text.size()) - 1 + std::min(power, 0);
}

void MidpointDecimals::digits(std::uint32_t bits, std::string& text,
                              int& exponent) const {
  digits(2 * significand_of(bits) + 1, power_of(bits) - 1, text, exponent);
}

void MidpointDecimals::quarter(std::uint32_t bits, int quarters,
                               std::string& text) const {
  int exponent = 0;
  digits(4 * significand_of(bits) + static_cast<std::uint64_t>(quarters),
         power_of(bits) - 2, text, exponent);
  insert_point(text);
  append_exponent(text, exponent);
}

void MidpointDecimals::exact(std::uint32_t bits, std::string& text) const {
  int exponent = 0;
  digits(bits, text, exponent);
  insert_point(text);
  append_exponent(text, exponent);
}

void MidpointDecimals::above(std::uint32_t bits, std::string& text) const {
  int exponent = 0;
  digits(bits, text, exponent);
  text.append(199 - text.size(), '0');
  text += '1';
  insert_point(text);
  append_exponent(text, exponent);
}

void MidpointDecimals::below(std::uint32_t bits, std::string& text) const {
  int exponent = 0;
  digits(bits, text, exponent);
  // One unit less in the last place; the midpoint is well above one unit.
  auto digit = text.rbegin();
  for (; *digit == '0'; ++digit) *digit = '9';
  --*digit;
  insert_point(text);
  append_exponent(text, exponent);
}
