#include "reader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scripted_buffers.h"

namespace {

const std::string kMillionZeros(1'000'000, '0');
const float kSmallestSubnormal = std::numeric_limits<float>::denorm_min();
const float kLargest = std::numeric_limits<float>::max();

// The exact decimal expansion of 2^-150, halfway between 0 and the smallest
// subnormal float.
const std::string kHalfSmallestSubnormal =
    "7.00649232162408535461864791644958065640130970938257885878534141944895541"
    "342930300743319094181060791015625e-46";
// 2^128 - 2^103, halfway between the largest float and the first value
// beyond the float range.
const std::string kHalfPastLargest = "340282356779733661637539395458142568448";

std::string Describe(EsitoLettura lettura) {
  switch (lettura) {
    case EsitoLettura::numero:
      return "numero";
    case EsitoLettura::sbagliata:
      return "sbagliata";
    case EsitoLettura::fine:
      return "fine";
    case EsitoLettura::guasto:
      return "guasto";
  }
  return "?";
}

// One read of a number from the given input, and what it must give: the
// value read, compared bit for bit so that -0 differs from 0, or for any
// other result the variable left as it was.
template <typename Numero>
struct ReadCase {
  std::string input;
  EsitoLettura result;
  Numero value;
};

template <typename Numero>
void ExpectReads(const std::vector<ReadCase<Numero>>& cases) {
  for (const ReadCase<Numero>& c : cases) {
    const std::string shown = c.input.substr(0, 60);
    std::istringstream input(c.input);
    Lettore lettore(input);
    const Numero untouched = 77;
    const Numero expected =
        c.result == EsitoLettura::numero ? c.value : untouched;
    Numero value = untouched;
    EXPECT_EQ(Describe(lettore.leggi(value)), Describe(c.result)) << shown;
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
        << shown << " gave " << value << ", not " << expected;
  }
}

TEST(LeggiFloat, TakesTheNearestFloatOrRefuses) {
  ExpectReads<float>({
      {"1.5", EsitoLettura::numero, 1.5f},
      {"  \t\n-12.25", EsitoLettura::numero, -12.25f},
      {"+.5", EsitoLettura::numero, 0.5f},
      {"5.", EsitoLettura::numero, 5},
      {"2.5E+3", EsitoLettura::numero, 2500},
      {"000000000000000000000000000042", EsitoLettura::numero, 42},
      {"-0", EsitoLettura::numero, -0.0f},
      // Rounding to nearest, ties to even, on every digit however far.
      {"16777217", EsitoLettura::numero, 16777216},
      {"16777219", EsitoLettura::numero, 16777220},
      {"16777217." + kMillionZeros, EsitoLettura::numero, 16777216},
      {"16777217." + kMillionZeros + "1", EsitoLettura::numero, 16777218},
      {"0.1", EsitoLettura::numero, 0.1f},
      {"1" + kMillionZeros + "e-1000000", EsitoLettura::numero, 1},
      {"0." + kMillionZeros + "25e1000001", EsitoLettura::numero, 2.5f},
      // The bottom of the range: subnormals, and zeros that keep their sign.
      {"1.4e-45", EsitoLettura::numero, kSmallestSubnormal},
      {kHalfSmallestSubnormal, EsitoLettura::numero, 0},
      {kHalfSmallestSubnormal.substr(0, 106) + std::string(300, '0') + "1e-46",
       EsitoLettura::numero, kSmallestSubnormal},
      // The longest midpoint, (2^25 - 1) * 2^-150: all its 113 digits count.
      {"2.350988631579651799696619528258012191141524549531077949191714824703420"
       "3244199002114100949256680905818939208984375e-38",
       EsitoLettura::numero, std::ldexp(1.0f, -125)},
      // Written for the conversion as 161 digits, the last standing for those
      // cut, and the exponent -207: as far as a clamp of the exponent must
      // reach, since at -206 this would be the smallest subnormal.
      {"0.8" + std::string(159, '0') + "1e-46", EsitoLettura::numero, 0},
      {"1e-50", EsitoLettura::numero, 0},
      {"-1e-50", EsitoLettura::numero, -0.0f},
      {"1e-999999999999999999999999", EsitoLettura::numero, 0},
      {"0e999999999999999999999999", EsitoLettura::numero, 0},
      // The top of the range: what rounds beyond it is refused.
      {"3.4028234e38", EsitoLettura::numero, kLargest},
      {kHalfPastLargest.substr(0, 38) + "7." + std::string(300, '9'),
       EsitoLettura::numero, kLargest},
      {kHalfPastLargest, EsitoLettura::sbagliata, 0},
      {"1e39", EsitoLettura::sbagliata, 0},
      {"-1e39", EsitoLettura::sbagliata, 0},
      {"1e999999999999999999999999", EsitoLettura::sbagliata, 0},
      // Exponent digits past 64 bits, which would wrap to 1.
      {"1e18446744073709551617", EsitoLettura::sbagliata, 0},
      // Forms that some library reads, but that are no numbers here.
      {"inf", EsitoLettura::sbagliata, 0},
      {"-infinity", EsitoLettura::sbagliata, 0},
      {"nan", EsitoLettura::sbagliata, 0},
      {".", EsitoLettura::sbagliata, 0},
      {"+-1", EsitoLettura::sbagliata, 0},
      {"e5", EsitoLettura::sbagliata, 0},
      {"", EsitoLettura::fine, 0},
      {" \n\t", EsitoLettura::fine, 0},
  });
}

// Each number's text for the conversion is made anew in the same memory. The
// second one's needs every character of its room: 161 digits, the last
// standing for those cut, and the exponent at its clamp, -100000. Cut short
// by a character, it would end in what the first one's left there, and read
// as the first number.
TEST(LeggiFloat, ConvertsEachNumberByItsOwnText) {
  const std::string digits = "0.8" + std::string(159, '0') + "1";
  std::istringstream input(digits + "e-30 " + digits + "e-99999");
  Lettore lettore(input);
  float first = 77;
  float second = 77;
  const EsitoLettura first_read = lettore.leggi(first);
  const EsitoLettura second_read = lettore.leggi(second);
  EXPECT_EQ(Describe(first_read), "numero");
  EXPECT_EQ(first, 8e-31f);
  EXPECT_EQ(Describe(second_read), "numero");
  EXPECT_EQ(second, 0) << "read as " << second;
}

TEST(LeggiIntero, TakesA32BitValueOrRefuses) {
  ExpectReads<std::int32_t>({
      {"2147483647", EsitoLettura::numero, 2147483647},
      {"-2147483648", EsitoLettura::numero, INT32_MIN},
      {"+5", EsitoLettura::numero, 5},
      {"-0", EsitoLettura::numero, 0},
      {"00000000000000000000000000042", EsitoLettura::numero, 42},
      {"2147483648", EsitoLettura::sbagliata, 0},
      {"-2147483649", EsitoLettura::sbagliata, 0},
      {"1" + kMillionZeros, EsitoLettura::sbagliata, 0},
      {"+", EsitoLettura::sbagliata, 0},
      {"--5", EsitoLettura::sbagliata, 0},
      {".5", EsitoLettura::sbagliata, 0},
      {"", EsitoLettura::fine, 0},
  });
}

// Reads as the dialogue does, a float first and then integers, each refusal
// followed by dropping its line, and tells what each read gave.
std::string Transcript(std::istream& input, int integer_reads) {
  Lettore lettore(input);
  float balance = 0;
  std::ostringstream transcript;
  EsitoLettura lettura = lettore.leggi(balance);
  transcript << Describe(lettura);
  if (lettura == EsitoLettura::numero) transcript << ' ' << balance;
  for (int i = 0; i < integer_reads; ++i) {
    if (lettura == EsitoLettura::sbagliata) lettore.scarta_riga();
    std::int32_t choice = 0;
    lettura = lettore.leggi(choice);
    transcript << ", " << Describe(lettura);
    if (lettura == EsitoLettura::numero) transcript << ' ' << choice;
  }
  return transcript.str();
}

TEST(Lettore, LeavesWhatFollowsANumberForTheNextRead) {
  struct Case {
    const char* input;
    const char* transcript;
  };
  const Case cases[] = {
      {"1e\n7", "numero 1, sbagliata, numero 7"},
      {"2.5E+\n7", "numero 2.5, sbagliata, numero 7"},
      {"-3e-x 8\n7", "numero -3, sbagliata, numero 7"},
      {"7.e5 8", "numero 700000, numero 8, fine"},
      {"1.2.3\n7", "numero 1.2, sbagliata, numero 7"},
      {"0x10\n7", "numero 0, sbagliata, numero 7"},
      {"100abc 5\n7", "numero 100, sbagliata, numero 7"},
      {"5 12abc\n7", "numero 5, numero 12, sbagliata"},
      {"5 50.5", "numero 5, numero 50, sbagliata"},
  };
  for (const Case& c : cases) {
    std::istringstream input(c.input);
    EXPECT_EQ(Transcript(input, 2), c.transcript) << c.input;
  }
}

TEST(Lettore, ReadsNothingAfterTheFirstEndOfInput) {
  PiecewiseInput pieces({"12", kEndOfInput, "7\n"},
                        PiecewiseInput::After::kEnd);
  std::istream input(&pieces);
  EXPECT_EQ(Transcript(input, 2), "numero 12, fine, fine");
  EXPECT_EQ(pieces.refills(), 2);
}

TEST(Lettore, TellsAFailedStreamFromItsEnd) {
  PiecewiseInput pieces({"1 2", "3"}, PiecewiseInput::After::kFailure);
  std::istream input(&pieces);
  // A number cut off by the failure is not taken.
  EXPECT_EQ(Transcript(input, 2), "numero 1, guasto, guasto");
}

}  // namespace
