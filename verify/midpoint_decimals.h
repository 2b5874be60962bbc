// The exact decimals of float midpoints, the values halfway between two
// neighbouring floats, where a decimal's rounding to float changes, and of
// the points a quarter of the way from either float.
#ifndef CONTO_VERIFY_MIDPOINT_DECIMALS_H_
#define CONTO_VERIFY_MIDPOINT_DECIMALS_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Texts of the form d.ddd...e±X around the midpoint between a positive float
// and the next one up.
struct MidpointTexts {
  std::string exact;
  std::string above;           // a 1 appended as the 200th significant digit
  std::string below;           // one unit less in the last digit
  std::string quarter;         // a quarter of the way up from the lower float
  std::string three_quarters;  // three quarters of the way up
};

class MidpointDecimals {
 public:
  MidpointDecimals();

  // Writes the texts around the midpoint above the float with these bits.
  void write(std::uint32_t bits, MidpointTexts& texts) const;

 private:
  // Numbers below 10^144, in base 10^9, lowest limb first.
  using Number = std::array<std::uint32_t, 16>;

  // Writes odd * 2^power as d.ddd...e±X into text, and returns where its
  // last digit is.
  std::size_t write_decimal(std::uint64_t odd, int power,
                            std::string& text) const;

  // 5^k for k = 0..151 and 2^k for k = 0..104.
  std::vector<Number> fives_;
  std::vector<Number> twos_;
};

#endif  // CONTO_VERIFY_MIDPOINT_DECIMALS_H_
