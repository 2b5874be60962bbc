// The built program with standard input or output that cannot be used: it
// must stop, say why in one line on standard error and exit with status 1,
// whatever is left to read. A normal run leaves standard error silent.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

enum class Input { kSession, kDirectory, kClosed, kEndless };
enum class Output { kDiscarded, kFull, kClosed };

struct Failure {
  const char* name;
  Input input;
  Output output;
  int status;
  std::string error;
};

void PrintTo(const Failure& failure, std::ostream* os) { *os << failure.name; }

const std::string kCannotWrite =
    "conto: impossibile scrivere sull'uscita standard: ";
const std::string kCannotRead =
    "conto: impossibile leggere dall'ingresso standard: ";

const Failure kFailures[] = {
    {"normal_run_is_silent", Input::kSession, Output::kDiscarded, 0, ""},
    {"output_full", Input::kSession, Output::kFull, 1,
     kCannotWrite + "No space left on device\n"},
    {"output_closed", Input::kSession, Output::kClosed, 1,
     kCannotWrite + "Bad file descriptor\n"},
    {"endless_input_with_output_full", Input::kEndless, Output::kFull, 1,
     kCannotWrite + "No space left on device\n"},
    {"input_a_directory", Input::kDirectory, Output::kDiscarded, 1,
     kCannotRead + "Is a directory\n"},
    {"input_closed", Input::kClosed, Output::kDiscarded, 1,
     kCannotRead + "Bad file descriptor\n"},
};

// Makes `fd` the given standard descriptor, or closes that one when fd < 0.
void Place(int fd, int standard) {
  if (fd < 0) {
    close(standard);
  } else if (fd != standard) {
    dup2(fd, standard);
    close(fd);
  }
}

// Starts `yes 4` writing into a new pipe and returns the pipe's read end.
int EndlessChoices(pid_t& writer) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  writer = fork();
  if (writer == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execlp("yes", "yes", "4", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return fds[0];
}

int OpenInput(Input input, pid_t& writer) {
  switch (input) {
    case Input::kSession: {
      int fds[2];
      if (pipe(fds) != 0) return -1;
      const char session[] = "100\n4\n6\n";
      if (write(fds[1], session, sizeof session - 1) < 0) return -1;
      close(fds[1]);
      return fds[0];
    }
    case Input::kDirectory:
      return open("/", O_RDONLY | O_DIRECTORY);
    case Input::kClosed:
      return -1;
    case Input::kEndless:
      return EndlessChoices(writer);
  }
  return -1;
}

int OpenOutput(Output output) {
  switch (output) {
    case Output::kDiscarded:
      return open("/dev/null", O_WRONLY);
    case Output::kFull:
      return open("/dev/full", O_WRONLY);
    case Output::kClosed:
      return -1;
  }
  return -1;
}

class FailureTest : public testing::TestWithParam<Failure> {};

TEST_P(FailureTest, EndsWithTheStatusAndTheLineOnStandardError) {
  const Failure& failure = GetParam();
  pid_t writer = -1;
  const int input = OpenInput(failure.input, writer);
  const int output = OpenOutput(failure.output);
  int error[2];
  ASSERT_EQ(pipe(error), 0);

  const pid_t program = fork();
  if (program == 0) {
    signal(SIGPIPE, SIG_DFL);  // as a shell would start it
    Place(input, STDIN_FILENO);
    Place(output, STDOUT_FILENO);
    Place(error[1], STDERR_FILENO);
    close(error[0]);
    execl(CONTO_PROGRAM, CONTO_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(error[1]);
  if (input >= 0) close(input);
  if (output >= 0) close(output);

  int status = -1;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(program, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(program, SIGKILL);
      waitpid(program, &status, 0);
      ADD_FAILURE() << "the program did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (writer > 0) {
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
  }
  std::string written;
  char buffer[256];
  for (ssize_t got; (got = read(error[0], buffer, sizeof buffer)) > 0;) {
    written.append(buffer, static_cast<std::size_t>(got));
  }
  close(error[0]);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), failure.status);
  EXPECT_EQ(written, failure.error);
}

INSTANTIATE_TEST_SUITE_P(Program, FailureTest, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<Failure>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
