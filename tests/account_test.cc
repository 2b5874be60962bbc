/*
 * Drives the account directly, without the menu, and compares everything it writes with the
 * expected lines, word for word. Each test builds a StandardStreams before it touches an account,
 * runs some operations and takes the output once they are done, so the order of the lines is
 * checked along with their text. The counts and the stored balance are seen only through what
 * numerazione and visualizzazione write, which is why those calls close most tests.
 */
#include "account.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "dialogue_texts.h"
#include "standard_streams.h"

namespace {

TEST(Versamento, AddsAPositiveAmountAndShowsIt) {
  StandardStreams streams;
  conto account(100);
  account.versamento(50);
  account.versamento(20);
  account.numerazione();
  EXPECT_EQ(streams.TakeOutput(),
            Versato("150", "50") + Versato("170", "20") + Conteggio("2", "0"));
}

TEST(Versamento, RefusesZeroAndLessAndChangesNothing) {
  StandardStreams streams;
  conto account(100);
  account.versamento(0);
  account.versamento(-5);
  account.versamento(INT32_MIN);
  account.numerazione();
  account.visualizzazione();
  EXPECT_EQ(streams.TakeOutput(), kRifiutoDelConto + kRifiutoDelConto +
                                      kRifiutoDelConto + Conteggio("0", "0") +
                                      SaldoAttuale("100"));
}

// The balance shows six digits; these need eight, which only the result of a
// withdrawal tells. A withdrawal of 0 takes nothing, and counts as one.
TEST(Versamento, CountsADepositTooSmallToChangeTheBalance) {
  StandardStreams streams;
  conto account(16777216);
  // 16777217 lies halfway between the floats 16777216 and 16777218 and ties to the even one, so
  // the balance stays as it was while the count still rises.
  account.versamento(1);
  EXPECT_EQ(account.prelevare(0), 16777216);
  account.numerazione();
  EXPECT_EQ(streams.TakeOutput(),
            Versato("1.67772e+07", "1") + Conteggio("1", "1"));
}

TEST(Versamento, RoundsTheExactSumOnce) {
  StandardStreams streams;
  conto account(0.5f);
  // The exact sum, 16777217.5, is nearer to 16777218 than to 16777216. An amount rounded to float
  // first would become 16777216, and adding 0.5 would leave it there.
  account.versamento(16777217);
  EXPECT_EQ(account.prelevare(0), 16777218);
  account.numerazione();
  EXPECT_EQ(streams.TakeOutput(),
            Versato("1.67772e+07", "16777217") + Conteggio("1", "1"));
}

TEST(Prelevare, TakesTheAmountAndItsFee) {
  struct Case {
    float balance;
    std::int32_t amount;
    std::optional<std::int32_t> result;
    const char* shown_after;
  };
  // An amount is refused unless it is below the balance. The fee is 5 for each whole 100: none for
  // 99, 10 for 250. The INT32_MAX row also fixes the order, fee first: 2147483648 - 107374180 is
  // stored as 2040109440, and taking the amount then gives -107374208; the other way round it
  // would end at -107374176. The result is the balance cut toward zero and held to the int32
  // range, while the balance keeps its fraction or its size, as the rows of 100.5 and 3e9 show.
  const Case cases[] = {
      {100, 100, std::nullopt, "100"},  // equal to the balance: refused
      {100, 0, 100, "100"},
      {100, 99, 1, "1"},
      {101, 100, -4, "-4"},
      {500, 250, 240, "240"},
      {100.5f, 100, -4, "-4.5"},
      {100, -100, 205, "205"},  // fee -5 for a negative amount
      {100, -99, 199, "199"},
      {-4, -4, std::nullopt, "-4"},
      {-4, -10, 6, "6"},
      {0, 0, std::nullopt, "0"},
      {0, 1, std::nullopt, "0"},
      {0, -1, 1, "1"},
      // Exact comparison: 2147483647 would round up to 2^31 as a float.
      {2147483648.0f, INT32_MAX, -107374208, "-1.07374e+08"},
      // The fee and the amount are two stores, each rounded: one store of
      // 33554432 - 106 would be exact.
      {33554432, 101, 33554328, "3.35543e+07"},
      {3e9f, 0, INT32_MAX, "3e+09"},
  };
  for (const Case& c : cases) {
    StandardStreams streams;
    conto account(c.balance);
    EXPECT_EQ(account.prelevare(c.amount), c.result)
        << c.balance << " - " << c.amount;
    account.visualizzazione();
    account.numerazione();
    // An accepted withdrawal writes nothing itself; only a refusal adds a line before the balance.
    EXPECT_EQ(streams.TakeOutput(), (c.result ? "" : kRifiutoDelConto) +
                                        SaldoAttuale(c.shown_after) +
                                        Conteggio("0", c.result ? "1" : "0"))
        << c.balance << " - " << c.amount;
  }
}

TEST(Numerazione, CountsOnlyAcceptedOperations) {
  StandardStreams streams;
  conto account(1000);
  account.numerazione();
  account.versamento(10);
  account.versamento(0);
  account.prelevare(5);
  account.prelevare(5000);
  account.prelevare(5);
  // Drops the lines written so far, so that the comparison below sees the last count alone.
  streams.TakeOutput();
  account.numerazione();
  EXPECT_EQ(streams.TakeOutput(), Conteggio("1", "2"));
}

TEST(Numerazione, FreshAccountCountsNothing) {
  StandardStreams streams;
  conto(7).numerazione();
  EXPECT_EQ(streams.TakeOutput(), Conteggio("0", "0"));
}

TEST(Visualizzazione, ShowsSixSignificantDigits) {
  struct Case {
    float balance;
    const char* shown;
  };
  // 999999.5 needs a seventh digit, so it rounds up to 1000000 and takes the exponent form; 0.0001
  // is still written plainly, 0.00001 no longer.
  const Case cases[] = {
      {150, "150"},
      {100.5f, "100.5"},
      {-4.5f, "-4.5"},
      {0.1f, "0.1"},
      {100.1234f, "100.123"},
      {0.0001f, "0.0001"},
      {0, "0"},
      {999999, "999999"},
      {999999.5f, "1e+06"},
      {1e6f, "1e+06"},
      {1234567, "1.23457e+06"},
      {1e-5f, "1e-05"},
      {0.00012345f, "0.00012345"},
      {-2.5e-7f, "-2.5e-07"},
      {3.4e38f, "3.4e+38"},
      {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
  };
  for (const Case& c : cases) {
    StandardStreams streams;
    conto(c.balance).visualizzazione();
    EXPECT_EQ(streams.TakeOutput(), SaldoAttuale(c.shown));
  }
}

TEST(Azzerramento, ShowsTheGivenValueThenTheRealBalance) {
  StandardStreams streams;
  conto account(150);
  account.azzerramento(0);
  // The balance must still be 150 afterwards: the 0 is shown, not stored.
  account.visualizzazione();
  EXPECT_EQ(streams.TakeOutput(), Azzerramento("150") + SaldoAttuale("150"));
}

}  // namespace
