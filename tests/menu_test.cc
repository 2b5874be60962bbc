#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue_texts.h"
#include "menu.h"
#include "scripted_buffers.h"
#include "standard_streams.h"

namespace {

// The number that the tests' menu shows for the choice named `name`, as its
// line " NAME(NUMBER)" has it.
std::string NumberOf(const std::string& name) {
  const std::string start = "\n " + name + "(";
  const std::size_t at = kRigheDelMenu.find(start);
  if (at == std::string::npos) {
    std::fprintf(stderr, "the menu has no line for %s\n", name.c_str());
    std::abort();
  }
  const std::size_t from = at + start.size();
  return kRigheDelMenu.substr(from, kRigheDelMenu.find(')', from) - from);
}

struct Dialogue {
  const char* name;
  std::string input;
  std::string output;
};

void PrintTo(const Dialogue& dialogue, std::ostream* os) {
  *os << dialogue.name;
}

const Dialogue kDialogues[] = {
    // Each choice, by the number that its line shows.
    {"each_choice_by_its_number",
     "100\n" + NumberOf("versamento") + "\n50\n" + NumberOf("prelevare") +
         "\n10\n" + NumberOf("numerazione") + "\n" +
         NumberOf("visualizzazione") + "\n" + NumberOf("azzerramento") + "\n" +
         NumberOf("esci") + "\n4\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("150", "50") + kRigheDelMenu + kDomandaPrelievo + "140" +
         kRigheDelMenu + Conteggio("1", "1") + kRigheDelMenu +
         SaldoAttuale("140") + kRigheDelMenu + Azzerramento("140") +
         kRigheDelMenu + kCongedo},
    {"exit_at_once", "100\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kCongedo},
    {"balance", "100\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + SaldoAttuale("100") +
         kRigheDelMenu + kCongedo},
    {"deposit", "100\n1\n50\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("150", "50") + kRigheDelMenu + kCongedo},
    {"withdrawal_result_runs_into_the_menu", "100\n2\n50\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaPrelievo + "50" +
         kRigheDelMenu + kCongedo},
    {"withdrawal_with_fee_and_fraction", "100.5\n2\n100\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaPrelievo + "-4" +
         kRigheDelMenu + SaldoAttuale("-4.5") + kRigheDelMenu + kCongedo},
    {"refused_withdrawal_writes_no_number", "100\n2\n100\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaPrelievo +
         kRifiutoDelConto + kRigheDelMenu + kCongedo},
    {"counts", "100\n1\n10\n2\n5\n1\n0\n3\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("110", "10") + kRigheDelMenu + kDomandaPrelievo + "105" +
         kRigheDelMenu + kDomandaVersamento + kRifiutoDelConto + kRigheDelMenu +
         Conteggio("1", "1") + kRigheDelMenu + kCongedo},
    {"reset_display", "150\n5\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + Azzerramento("150") +
         kRigheDelMenu + SaldoAttuale("150") + kRigheDelMenu + kCongedo},
    // 0, the first number past the menu, a negative one, and one that is a
    // choice in its low byte (257, deposit's 1 plus 256).
    {"choices_out_of_range",
     "100\n0\n" + std::to_string(kPrimaSceltaLibera) + "\n-3\n257\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kRifiutoDelMenu + kRigheDelMenu +
         kRifiutoDelMenu + kRigheDelMenu + kRifiutoDelMenu + kRigheDelMenu +
         kRifiutoDelMenu + kRigheDelMenu + kCongedo},

    // How values are read.
    {"several_values_on_one_line", "100 1 50\t2 \t 5 4 6",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("150", "50") + kRigheDelMenu + kDomandaPrelievo + "145" +
         kRigheDelMenu + SaldoAttuale("145") + kRigheDelMenu + kCongedo},
    {"zero_and_negative_initial_balance", "0\n2\n0\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaPrelievo +
         kRifiutoDelConto + kRigheDelMenu + kCongedo},
    {"negative_fractional_balance", "-50.25\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + SaldoAttuale("-50.25") +
         kRigheDelMenu + kCongedo},
    {"signs_and_exponents", "+1.5e2\n1\n+5\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("155", "5") + kRigheDelMenu + kCongedo},
    {"underflowing_balance_is_taken", "1e-50\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + SaldoAttuale("0") + kRigheDelMenu +
         kCongedo},
    {"largest_amount", "100\n1\n2147483647\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("2.14748e+09", "2147483647") + kRigheDelMenu + kCongedo},
    // The fee of -107374180 and then 2^31 added; the result beyond int32.
    {"smallest_amount_withdrawn", "0\n2\n-2147483648\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaPrelievo + "2147483647" +
         kRigheDelMenu + SaldoAttuale("2.25486e+09") + kRigheDelMenu +
         kCongedo},

    // Wrong input: refused, the rest of the line dropped, then asked again.
    {"wrong_initial_balances",
     "abc 5\n1e39\ninf\nnan\n-1e39 7\n.\n-x\n100\n6\n",
     kDomandaSaldoIniziale + kRifiutoDelMenu + kDomandaSaldoIniziale +
         kRifiutoDelMenu + kDomandaSaldoIniziale + kRifiutoDelMenu +
         kDomandaSaldoIniziale + kRifiutoDelMenu + kDomandaSaldoIniziale +
         kRifiutoDelMenu + kDomandaSaldoIniziale + kRifiutoDelMenu +
         kDomandaSaldoIniziale + kRifiutoDelMenu + kDomandaSaldoIniziale +
         kRigheDelMenu + kCongedo},
    {"wrong_choice_drops_its_line", "100\nabc 6\n99999999999\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kRifiutoDelMenu + kRigheDelMenu +
         kRifiutoDelMenu + kRigheDelMenu + kCongedo},
    {"wrong_amounts", "100\n1\nabc 6\n2\n-2147483649\n1\n2147483648\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         kRifiutoDelMenu + kRigheDelMenu + kDomandaPrelievo + kRifiutoDelMenu +
         kRigheDelMenu + kDomandaVersamento + kRifiutoDelMenu + kRigheDelMenu +
         SaldoAttuale("100") + kRigheDelMenu + kCongedo},
    {"fractional_amount_leaves_its_fraction_to_the_choice", "100\n1\n50.5\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("150", "50") + kRigheDelMenu + kRifiutoDelMenu +
         kRigheDelMenu + kCongedo},
    // A marker, with or without its sign, that no digit follows is no
    // exponent: it stays for the next read, which refuses it.
    {"dangling_exponent_stays_for_the_next_read", "1e\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kRifiutoDelMenu + kRigheDelMenu +
         SaldoAttuale("1") + kRigheDelMenu + kCongedo},
    {"amount_followed_by_an_exponent_marker", "100\n1\n50e3\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("150", "50") + kRigheDelMenu + kRifiutoDelMenu +
         kRigheDelMenu + kCongedo},
    {"infinity_and_hexadecimal_are_no_numbers", "infinity\n0x10\n6\n",
     kDomandaSaldoIniziale + kRifiutoDelMenu + kDomandaSaldoIniziale +
         kRigheDelMenu + kRifiutoDelMenu + kRigheDelMenu + kCongedo},
    {"negative_balance_too_small_for_a_float_is_minus_zero", "-1e-50\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + SaldoAttuale("-0") +
         kRigheDelMenu + kCongedo},
    // Exactly halfway between two floats the balance ties to the even one;
    // a single non-zero digit a million places on decides it upwards.
    {"long_balance_on_a_tie",
     "16777217." + std::string(1'000'000, '0') + "\n2\n0\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaPrelievo + "16777216" +
         kRigheDelMenu + kCongedo},
    {"long_balance_just_above_a_tie",
     "16777217." + std::string(1'000'000, '0') + "1\n2\n0\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaPrelievo + "16777218" +
         kRigheDelMenu + kCongedo},
    // Line ends of a file saved on Windows, vertical tabs and form feeds
    // are white space like any other; a 0xFF byte is a character, not the
    // end of the input.
    {"crlf_line_ends", "100\r\n1\r\n50\r\n6\r\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("150", "50") + kRigheDelMenu + kCongedo},
    {"vertical_tabs_and_form_feeds", "100\v1\f50\v\f6",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("150", "50") + kRigheDelMenu + kCongedo},
    {"byte_ff_is_refused_not_taken_for_the_end", "\xff\n100\n\xff\n6\n",
     kDomandaSaldoIniziale + kRifiutoDelMenu + kDomandaSaldoIniziale +
         kRigheDelMenu + kRifiutoDelMenu + kRigheDelMenu + kCongedo},

    // Sums rounded once: through an 80-bit register and then to float, these
    // would land on a midpoint and round a second time, the wrong way.
    {"tiny_balance_tips_a_tie_upwards",
     "9.31322574615478515625e-10\n1\n16777217\n2\n0\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("1.67772e+07", "16777217") + kRigheDelMenu + kDomandaPrelievo +
         "16777218" + kRigheDelMenu + kCongedo},
    {"largest_amount_leaves_a_large_balance",
     "61060849967562752\n1\n2147483647\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento +
         Versato("6.10608e+16", "2147483647") + kRigheDelMenu + kCongedo},
    // Subnormal balances a quarter and three quarters of a unit above a
    // float: some C libraries' strtof round these the wrong way.
    {"subnormal_balance_rounds_up",
     "8.0799552585970310657784323090668417963733902696296564200951288819873750"
     "100819531638762782677076756954193115234375e-39\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + SaldoAttuale("8.07996e-39") +
         kRigheDelMenu + kCongedo},
    {"subnormal_balance_rounds_up_again",
     "1.1609750420114171727313477247976642875597280967071738317299509007418428"
     "6986491709825486395857296884059906005859375e-38\n4\n6\n",
     kDomandaSaldoIniziale + kRigheDelMenu + SaldoAttuale("1.16098e-38") +
         kRigheDelMenu + kCongedo},

    // End of input at each read, as if exit had been chosen.
    {"end_before_the_balance", "", kDomandaSaldoIniziale + kCongedo},
    {"end_after_blanks", " \n\t\n", kDomandaSaldoIniziale + kCongedo},
    {"end_before_a_choice", "100\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kCongedo},
    {"end_before_a_deposit", "100\n1\n",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento + kCongedo},
    {"end_before_a_withdrawal", "100\n2",
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaPrelievo + kCongedo},
    {"end_after_a_wrong_choice", "100\nabc",
     kDomandaSaldoIniziale + kRigheDelMenu + kRifiutoDelMenu + kRigheDelMenu +
         kCongedo},
};

// The tests type kPrimaSceltaLibera as the first number past the menu, which
// choices_out_of_range shows refused; one further past would leave unseen a
// choice that the program takes but the menu does not show.
TEST(FirstFreeChoice, FollowsTheMenu) {
  const std::string last_shown =
      "(" + std::to_string(kPrimaSceltaLibera - 1) + ")\n";
  EXPECT_NE(kRigheDelMenu.find(last_shown), std::string::npos)
      << "the first free choice is " << kPrimaSceltaLibera
      << ", but the menu does not show the number before it";
}

class DialogueTest : public testing::TestWithParam<Dialogue> {};

TEST_P(DialogueTest, WritesExactlyTheExpectedText) {
  StandardStreams streams(GetParam().input);
  EXPECT_EQ(esegui_dialogo(), EsitoDialogo::concluso);
  EXPECT_EQ(streams.TakeOutput(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, DialogueTest, testing::ValuesIn(kDialogues),
    [](const testing::TestParamInfo<Dialogue>& param_info) {
      return std::string(param_info.param.name);
    });

// Runs whose input is read piece by piece, each piece as one refill of the
// stream (as a terminal delivers lines), and whose output may fail.
struct Stop {
  const char* name;
  std::vector<std::string> pieces;
  PiecewiseInput::After after;
  std::size_t output_capacity;
  std::string output;
  EsitoDialogo outcome;
  int refills;  // how far the input was read
};

void PrintTo(const Stop& stop, std::ostream* os) { *os << stop.name; }

const std::size_t kRoomForAll = std::string::npos;
const std::vector<std::string> kBalanceThenExit = {"100\n", "6\n"};

const Stop kStops[] = {
    // A failed write stops the run before anything more is read.
    {"output_fails_at_once", kBalanceThenExit, PiecewiseInput::After::kEnd, 0,
     "", EsitoDialogo::scrittura_fallita, 0},
    {"output_fails_in_the_menu", kBalanceThenExit, PiecewiseInput::After::kEnd,
     kDomandaSaldoIniziale.size() + 10,
     kDomandaSaldoIniziale + kRigheDelMenu.substr(0, 10),
     EsitoDialogo::scrittura_fallita, 1},
    {"output_fails_at_an_amount_question",
     {"100\n", "1\n", "50\n", "6\n"},
     PiecewiseInput::After::kEnd,
     kDomandaSaldoIniziale.size() + kRigheDelMenu.size() + 10,
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento.substr(0, 10),
     EsitoDialogo::scrittura_fallita,
     2},
    {"output_fails_at_the_goodbye", kBalanceThenExit,
     PiecewiseInput::After::kEnd,
     kDomandaSaldoIniziale.size() + kRigheDelMenu.size(),
     kDomandaSaldoIniziale + kRigheDelMenu, EsitoDialogo::scrittura_fallita, 2},
    // A failed read stops the run without a goodbye.
    {"input_fails_at_once",
     {},
     PiecewiseInput::After::kFailure,
     kRoomForAll,
     kDomandaSaldoIniziale,
     EsitoDialogo::lettura_fallita,
     1},
    {"input_fails_inside_an_amount",
     {"100\n", "1\n", "5"},
     PiecewiseInput::After::kFailure,
     kRoomForAll,
     kDomandaSaldoIniziale + kRigheDelMenu + kDomandaVersamento,
     EsitoDialogo::lettura_fallita,
     4},
    {"input_fails_inside_the_initial_balance",
     {"12"},
     PiecewiseInput::After::kFailure,
     kRoomForAll,
     kDomandaSaldoIniziale,
     EsitoDialogo::lettura_fallita,
     2},
    {"input_fails_while_a_refused_line_is_dropped",
     {"abc"},
     PiecewiseInput::After::kFailure,
     kRoomForAll,
     kDomandaSaldoIniziale,
     EsitoDialogo::lettura_fallita,
     2},
    // The first end of the input ends the run, even where more would follow.
    {"end_inside_a_refused_balance",
     {"1e39", kEndOfInput, "100\n", "6\n"},
     PiecewiseInput::After::kEnd,
     kRoomForAll,
     kDomandaSaldoIniziale + kRifiutoDelMenu + kDomandaSaldoIniziale + kCongedo,
     EsitoDialogo::concluso,
     2},
    {"end_after_a_sign_as_a_choice",
     {"100\n", "-", kEndOfInput, "6\n"},
     PiecewiseInput::After::kEnd,
     kRoomForAll,
     kDomandaSaldoIniziale + kRigheDelMenu + kRifiutoDelMenu + kRigheDelMenu +
         kCongedo,
     EsitoDialogo::concluso,
     3},
};

class StopTest : public testing::TestWithParam<Stop> {};

TEST_P(StopTest, WhereAStreamEndsOrFails) {
  const Stop& stop = GetParam();
  PiecewiseInput input(stop.pieces, stop.after);
  FailingOutput output(stop.output_capacity);
  {
    StandardStreams streams(&input, &output);
    EXPECT_EQ(esegui_dialogo(), stop.outcome);
  }
  EXPECT_EQ(output.written(), stop.output);
  EXPECT_EQ(input.refills(), stop.refills);
}

INSTANTIATE_TEST_SUITE_P(Menu, StopTest, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<Stop>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
