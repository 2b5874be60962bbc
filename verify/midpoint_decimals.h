// The exact decimals of float midpoints, the values halfway between two
// neighbouring floats, where a decimal's rounding to float changes, and of
// the points a quarter of the way from either float.
#ifndef CONTO_VERIFY_MIDPOINT_DECIMALS_H_
#define CONTO_VERIFY_MIDPOINT_DECIMALS_H_

#include <cstdint>
#include <string>
#include <vector>

class MidpointDecimals {
 public:
  MidpointDecimals();

  // Writes, as d.ddd...e±X, the midpoint between the positive float with
  // these bits and the next one up: exactly, with a 1 appended as its 200th
  // significant digit (a little above), or one unit less in its last digit (a
  // little below).
  void exact(std::uint32_t bits, std::string& text) const;
  void above(std::uint32_t bits, std::string& text) const;
  void below(std::uint32_t bits, std::string& text) const;
  // Writes exactly the point quarters / 4 of the way from the float with
  // these bits to the next one up.
  void quarter(std::uint32_t bits, int quarters, std::string& text) const;

 private:
  // The significant digits of odd * 2^power and the exponent of the first.
  void digits(std::uint64_t odd, int power, std::string& text,
              int& exponent) const;
  // Those of the midpoint above the float with these bits.
  void digits(std::uint32_t bits, std::string& text, int& exponent) const;

  // 5^k for k = 0..151 and 2^k for k = 0..104, in base 10^9, lowest first.
  std::vector<std::vector<std::uint32_t>> fives_;
  std::vector<std::vector<std::uint32_t>> twos_;
};

#endif  // CONTO_VERIFY_MIDPOINT_DECIMALS_H_
