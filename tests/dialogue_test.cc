/*
 * Runs the whole menu dialogue once for each row of a table and compares all that it writes with
 * the expected text. A row gives the typed input and the output, joined from shared texts and
 * helpers in the order in which they should appear. The parameterized test hands the input to
 * StandardStreams, calls esegui_dialogo, then takes the collected output and compares it as one
 * string.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "dialogue_texts.h"
#include "menu.h"
#include "standard_streams.h"

namespace {

struct Dialogue {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::string input;
  // Questions belong to it even where the input ends before the answer: "100\n1\n" still expects
  // kDeposit before kGoodbye.
  std::string output;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Dialogue's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Dialogue& dialogue, std::ostream* os) {
  *os << dialogue.name;
}

// In withdrawal_with_fee_and_fraction a withdrawal of 100 takes 105 from 100.5: the balance shows
// -4.5, the withdrawal's own result -4, without the fraction. In counts the refused deposit of 0
// is not counted, which leaves Counts(1, 1).
const Dialogue kDialogues[] = {
    // Each choice.
    {"exit_at_once", "100\n6\n", kStart + kMenu + kGoodbye},
    {"balance", "100\n4\n6\n",
     kStart + kMenu + Balance("100") + kMenu + kGoodbye},
    {"deposit", "100\n1\n50\n6\n",
     kStart + kMenu + kDeposit + Deposited("150", "50") + kMenu + kGoodbye},
    {"withdrawal_result_runs_into_the_menu", "100\n2\n50\n6\n",
     kStart + kMenu + kWithdraw + "50" + kMenu + kGoodbye},
    {"withdrawal_with_fee_and_fraction", "100.5\n2\n100\n4\n6\n",
     kStart + kMenu + kWithdraw + "-4" + kMenu + Balance("-4.5") + kMenu +
         kGoodbye},
    {"refused_withdrawal_writes_no_number", "100\n2\n100\n6\n",
     kStart + kMenu + kWithdraw + kWrongValue + kMenu + kGoodbye},
    {"counts", "100\n1\n10\n2\n5\n1\n0\n3\n6\n",
     kStart + kMenu + kDeposit + Deposited("110", "10") + kMenu + kWithdraw +
         "105" + kMenu + kDeposit + kWrongValue + kMenu + Counts(1, 1) + kMenu +
         kGoodbye},
    {"reset_display", "150\n5\n4\n6\n",
     kStart + kMenu + Reset("150") + kMenu + Balance("150") + kMenu + kGoodbye},
    {"choices_out_of_range", "100\n0\n7\n-3\n6\n",
     kStart + kMenu + kWrongChoice + kMenu + kWrongChoice + kMenu +
         kWrongChoice + kMenu + kGoodbye},

    // How values are read.
    {"several_values_on_one_line", "100 1 50\t2 \t 5 4 6",
     kStart + kMenu + kDeposit + Deposited("150", "50") + kMenu + kWithdraw +
         "145" + kMenu + Balance("145") + kMenu + kGoodbye},
    {"zero_and_negative_initial_balance", "0\n2\n0\n6\n",
     kStart + kMenu + kWithdraw + kWrongValue + kMenu + kGoodbye},
    {"negative_fractional_balance", "-50.25\n4\n6\n",
     kStart + kMenu + Balance("-50.25") + kMenu + kGoodbye},
    {"signs_and_exponents", "+1.5e2\n1\n+5\n6\n",
     kStart + kMenu + kDeposit + Deposited("155", "5") + kMenu + kGoodbye},
    {"underflowing_balance_is_taken", "1e-50\n4\n6\n",
     kStart + kMenu + Balance("0") + kMenu + kGoodbye},
    {"largest_amount", "100\n1\n2147483647\n6\n",
     kStart + kMenu + kDeposit + Deposited("2.14748e+09", "2147483647") +
         kMenu + kGoodbye},

    // Wrong input: refused, the rest of the line dropped, then asked again.
    {"wrong_initial_balances", "abc 5\n1e39\ninf\nnan\n-1e39 7\n.\n100\n6\n",
     kStart + kWrongValue + kStart + kWrongValue + kStart + kWrongValue +
         kStart + kWrongValue + kStart + kWrongValue + kStart + kWrongValue +
         kStart + kMenu + kGoodbye},
    {"wrong_choice_drops_its_line", "100\nabc 6\n99999999999\n6\n",
     kStart + kMenu + kWrongChoice + kMenu + kWrongChoice + kMenu + kGoodbye},
    {"wrong_amounts", "100\n1\nabc 6\n2\n-2147483649\n1\n2147483648\n4\n6\n",
     kStart + kMenu + kDeposit + kWrongValue + kMenu + kWithdraw + kWrongValue +
         kMenu + kDeposit + kWrongValue + kMenu + Balance("100") + kMenu +
         kGoodbye},
    {"fractional_amount_leaves_its_fraction_to_the_choice", "100\n1\n50.5\n6\n",
     kStart + kMenu + kDeposit + Deposited("150", "50") + kMenu + kWrongChoice +
         kMenu + kGoodbye},
    {"hexadecimal_balance_reads_its_leading_zero", "0x10\n6\n",
     kStart + kMenu + kWrongChoice + kMenu + kGoodbye},

    // End of input at each read, as if exit had been chosen.
    {"end_before_the_balance", "", kStart + kGoodbye},
    {"end_after_blanks", " \n\t\n", kStart + kGoodbye},
    {"end_before_a_choice", "100\n", kStart + kMenu + kGoodbye},
    {"end_before_a_deposit", "100\n1\n", kStart + kMenu + kDeposit + kGoodbye},
    {"end_before_a_withdrawal", "100\n2",
     kStart + kMenu + kWithdraw + kGoodbye},
    {"end_after_a_wrong_choice", "100\nabc",
     kStart + kMenu + kWrongChoice + kMenu + kGoodbye},
};

class DialogueTest : public testing::TestWithParam<Dialogue> {};

TEST_P(DialogueTest, WritesExactlyTheExpectedText) {
  StandardStreams streams(GetParam().input);
  // End of input is a normal end too, so the end_ rows expect the same outcome as a chosen exit.
  // EXPECT rather than ASSERT lets the output be compared even when the outcome is wrong.
  EXPECT_EQ(esegui_dialogo(), Esito::concluso);
  EXPECT_EQ(streams.TakeOutput(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, DialogueTest, testing::ValuesIn(kDialogues),
    [](const testing::TestParamInfo<Dialogue>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
