// The built program, started as a person or another program would start it:
// every prompt must reach the other end before the program waits for input.
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue_texts.h"
#include "program_session.h"

void PrintTo(Connection connection, std::ostream* os) {
  *os << (connection == Connection::kTerminal ? "Terminal" : "Pipes");
}

namespace {

constexpr std::chrono::seconds kStepTimeout{5};

// What the program must have written, then what to type in answer; no
// answer ends the input.
struct Step {
  std::string output;
  std::string input;
};

testing::AssertionResult Play(ProgramSession& session,
                              const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    const std::string got = session.Read(step.output.size(), kStepTimeout);
    if (got != step.output) {
      return testing::AssertionFailure() << "waited for\n"
                                         << step.output << "got\n"
                                         << got;
    }
    if (step.input.empty()) {
      session.EndInput();
    } else {
      session.Type(step.input);
    }
  }
  return testing::AssertionSuccess();
}

class SessionTest : public testing::TestWithParam<Connection> {};

TEST_P(SessionTest, AnswersEachPromptAsItAppears) {
  ProgramSession session(CONTO_PROGRAM, GetParam());
  ASSERT_TRUE(Play(
      session,
      {
          {kDomandaSaldoIniziale, "150\n"},
          {kRigheDelMenu, "1\n"},
          {kDomandaVersamento, "50\n"},
          {Versato("200", "50") + kRigheDelMenu, "2\n"},
          {kDomandaPrelievo, "120\n"},
          {"75" + kRigheDelMenu, "3\n"},
          {Conteggio("1", "1") + kRigheDelMenu, "5\n"},
          {Azzerramento("75") + kRigheDelMenu, "1 25\n"},
          {kDomandaVersamento + Versato("100", "25") + kRigheDelMenu, "6\n"},
      }));
  EXPECT_EQ(session.ReadToEnd(kStepTimeout), kCongedo);
  EXPECT_EQ(session.Wait(kStepTimeout), 0);
}

TEST_P(SessionTest, EndOfInputSaysGoodbye) {
  ProgramSession session(CONTO_PROGRAM, GetParam());
  ASSERT_TRUE(Play(session, {{kDomandaSaldoIniziale, "100\n"},
                             {kRigheDelMenu, "1\n"},
                             {kDomandaVersamento, ""}}));
  EXPECT_EQ(session.ReadToEnd(kStepTimeout), kCongedo);
  EXPECT_EQ(session.Wait(kStepTimeout), 0);
}

// At a terminal, the end-of-file key after a half-typed line hands over that
// line; a second one ends the input. The run must end then, not wait for more.
TEST(TerminalSession, EndsAtTheFirstEndOfInputAfterAnUnfinishedValue) {
  struct Case {
    std::vector<Step> steps;
    std::string prompt;  // the question the value answers
    std::string typed;
    std::string rest;
  };
  const Case cases[] = {
      {{},
       kDomandaSaldoIniziale,
       "1e39",
       kRifiutoDelMenu + kDomandaSaldoIniziale + kCongedo},
      {{{kDomandaSaldoIniziale, "100\n"}},
       kRigheDelMenu,
       "-",
       kRifiutoDelMenu + kRigheDelMenu + kCongedo},
  };
  for (const Case& c : cases) {
    ProgramSession session(CONTO_PROGRAM, Connection::kTerminal);
    ASSERT_TRUE(Play(session, c.steps));
    ASSERT_EQ(session.Read(c.prompt.size(), kStepTimeout), c.prompt);
    session.Type(c.typed);
    session.EndInput();
    session.EndInput();
    EXPECT_EQ(session.ReadToEnd(kStepTimeout), c.rest) << c.typed;
    EXPECT_EQ(session.Wait(kStepTimeout), 0) << c.typed;
  }
}

INSTANTIATE_TEST_SUITE_P(Program, SessionTest,
                         testing::Values(Connection::kTerminal,
                                         Connection::kPipes),
                         testing::PrintToStringParamName());

}  // namespace
