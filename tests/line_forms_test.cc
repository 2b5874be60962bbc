// The fuzz target's oracle: the lines that the program writes pass it, and
// their near misses, which the program must never write, do not.
#include "line_forms.h"

#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "dialogue_texts.h"

namespace {

// Line `n` of `text`, counted from 0, without its newline.
std::string LineOf(const std::string& text, int n) {
  std::istringstream lines(text);
  std::string line;
  // Each pass overwrites the line before, so n = 1 reads twice and keeps the second: for
  // Conteggio("0", "3") that is the withdrawals' line. Nothing stops the loop at the end of the
  // text, so n must be a line that it has.
  for (int i = 0; i <= n; ++i) std::getline(lines, line);
  return line;
}

struct Line {
  const char* name;
  std::string line;
  // The verdict expected of MayWrite: a true row catches an oracle that is too strict, a false row
  // one that is too lax.
  bool may_write;
};

void PrintTo(const Line& line, std::ostream* os) { *os << line.name; }

// A withdrawal's result is written with no newline before the menu, so the two share a line; the
// rows below put numbers such as "-240" in front of this heading. It must be defined before
// kLines, which reads it while being initialized in order of definition.
const std::string kMenuHeading = LineOf(kRigheDelMenu, 0);
// Begins with a blank, which substr(1) takes off for the near miss.
const std::string kMenuChoice = LineOf(kRigheDelMenu, 2);

// Each near miss follows the line that it misses.
const Line kLines[] = {
    {"menu_choice", kMenuChoice, true},
    {"menu_choice_one_blank_short", kMenuChoice.substr(1), false},
    {"withdrawal_result_before_the_menu", "-240" + kMenuHeading, true},
    {"withdrawal_result_with_a_leading_zero", "0240" + kMenuHeading, false},
    {"withdrawal_result_with_a_plus", "+240" + kMenuHeading, false},
    {"withdrawal_result_of_0", "0" + kMenuHeading, true},
    {"withdrawal_result_of_minus_0", "-0" + kMenuHeading, false},
    {"deposit", LineOf(Versato("150", "50"), 0), true},
    {"deposit_of_0", LineOf(Versato("150", "0"), 0), false},
    {"deposit_of_a_negative_amount", LineOf(Versato("150", "-50"), 0), false},
    {"balance_of_minus_0", LineOf(SaldoAttuale("-0"), 0), true},
    {"balance_with_a_plus", LineOf(SaldoAttuale("+4.5"), 0), false},
    {"balance_with_a_fraction", LineOf(SaldoAttuale("-4.5"), 0), true},
    {"balance_with_a_trailing_zero", LineOf(SaldoAttuale("4.50"), 0), false},
    {"balance_with_a_point_alone", LineOf(SaldoAttuale("4."), 0), false},
    {"balance_with_a_blank_after_it", LineOf(SaldoAttuale("4.5 "), 0), false},
    {"balance_with_an_exponent", LineOf(SaldoAttuale("1.67772e+07"), 0), true},
    {"balance_with_a_one_digit_exponent", LineOf(SaldoAttuale("1.67772e+7"), 0),
     false},
    {"balance_with_an_unsigned_exponent", LineOf(SaldoAttuale("1.67772e07"), 0),
     false},
    {"count_of_0", LineOf(Conteggio("0", "3"), 0), true},
    {"count_with_a_leading_zero", LineOf(Conteggio("03", "3"), 0), false},
    {"count_with_a_minus", LineOf(Conteggio("-3", "3"), 0), false},
    {"count_with_a_plus", LineOf(Conteggio("+3", "3"), 0), false},
    {"withdrawals_count", LineOf(Conteggio("0", "3"), 1), true},
    {"withdrawals_count_with_a_minus", LineOf(Conteggio("0", "-3"), 1), false},
    {"goodbye", LineOf(kCongedo, 0), true},
    {"goodbye_with_text_after_it", LineOf(kCongedo, 0) + "!", false},
    {"empty", "", false},
};

class LineFormsTest : public testing::TestWithParam<Line> {};

TEST_P(LineFormsTest, MayWriteOnlyTheProgramsLines) {
  // The brackets make blanks at either end visible, as in the row whose balance is "4.5 ", and
  // show the empty line as [].
  EXPECT_EQ(MayWrite(GetParam().line), GetParam().may_write)
      << "the line: [" << GetParam().line << "]";
}

// Tests are named after their rows, as in Fuzz/LineFormsTest.MayWriteOnlyTheProgramsLines/goodbye,
// so a new row needs a name not yet in the table.
INSTANTIATE_TEST_SUITE_P(Fuzz, LineFormsTest, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<Line>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
