// The program's entry point, called as a function: the standard streams must
// have their own buffers back when it returns, as its buffers end with it
// while the streams live on, and are flushed at exit.
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <streambuf>

#include <gtest/gtest.h>

// The program's main, built for the tests under this name.
int conto_main();

namespace {

TEST(Main, GivesTheStandardStreamsTheirBuffersBack) {
  // A run over /dev/null: the input ends at once, the goodbye goes nowhere.
  const int saved_input = dup(STDIN_FILENO);
  const int saved_output = dup(STDOUT_FILENO);
  const int nothing = open("/dev/null", O_RDWR);
  ASSERT_GE(nothing, 0);
  dup2(nothing, STDIN_FILENO);
  dup2(nothing, STDOUT_FILENO);
  close(nothing);
  std::streambuf* const input = std::cin.rdbuf();
  std::streambuf* const output = std::cout.rdbuf();

  const int status = conto_main();
  const bool input_back = std::cin.rdbuf() == input;
  const bool output_back = std::cout.rdbuf() == output;

  std::cin.rdbuf(input);
  std::cout.rdbuf(output);
  dup2(saved_input, STDIN_FILENO);
  dup2(saved_output, STDOUT_FILENO);
  close(saved_input);
  close(saved_output);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(input_back) << "std::cin is left on main's buffer";
  EXPECT_TRUE(output_back) << "std::cout is left on main's buffer";
}

}  // namespace
