// The built program with standard input or output that cannot be used: it
// must stop, say why in one line on standard error and exit with status 1,
// whatever is left to read, and read nothing more once a write has failed; or,
// writing to a pipe whose reader has gone with SIGPIPE at its default, end by
// that signal as any filter does. A normal run leaves standard error silent.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "dialogue_texts.h"
#include "waiting.h"

namespace {

enum class Input { kSession, kDirectory, kClosed, kEndless };
enum class Output { kCaptured, kFull, kClosed, kPipeWithoutReader, kSmallFile };

struct Failure {
  const char* name;
  Input input;
  Output output;
  bool sigpipe_ignored;
  int status;           // the exit status, or 128 and the signal that ended it
  std::string written;  // on standard output, when it is captured
  std::string error;    // on standard error
  std::string unread;   // what is left of Input::kSession's input
};

void PrintTo(const Failure& failure, std::ostream* os) { *os << failure.name; }

const char kSession[] = "100\n4\n6\n";
const std::string kSessionOutput = kDomandaSaldoIniziale + kRigheDelMenu +
                                   SaldoAttuale("100") + kRigheDelMenu +
                                   kCongedo;
// The most a small file may hold: the session's output up to the middle of
// the goodbye, whose write, the last, then takes only part of what it is
// given, and the rest cannot be written.
const std::size_t kSmallFileSize = kSessionOutput.size() - kCongedo.size() / 2;

const Failure kFailures[] = {
    {"normal_run_is_silent", Input::kSession, Output::kCaptured, false, 0,
     kSessionOutput, "", ""},
    // The first question cannot be written: its answer is left unread.
    {"output_full", Input::kSession, Output::kFull, false, 1, "",
     ScritturaImpossibile("No space left on device"), kSession},
    {"output_closed", Input::kSession, Output::kClosed, false, 1, "",
     ScritturaImpossibile("Bad file descriptor"), kSession},
    {"endless_input_with_output_full", Input::kEndless, Output::kFull, false, 1,
     "", ScritturaImpossibile("No space left on device"), ""},
    {"reader_gone_with_sigpipe_ignored", Input::kSession,
     Output::kPipeWithoutReader, true, 1, "",
     ScritturaImpossibile("Broken pipe"), kSession},
    {"reader_gone_ends_by_sigpipe", Input::kSession, Output::kPipeWithoutReader,
     false, 128 + SIGPIPE, "", "", kSession},
    // A write cut short is finished or failed, not taken as done.
    {"output_file_too_large", Input::kSession, Output::kSmallFile, false, 1,
     kSessionOutput.substr(0, kSmallFileSize),
     ScritturaImpossibile("File too large"), ""},
    // No goodbye: the user did not end the session.
    {"input_a_directory", Input::kDirectory, Output::kCaptured, false, 1,
     kDomandaSaldoIniziale, LetturaImpossibile("Is a directory"), ""},
    {"input_closed", Input::kClosed, Output::kCaptured, false, 1,
     kDomandaSaldoIniziale, LetturaImpossibile("Bad file descriptor"), ""},
};

// A new pipe as {read end, write end}.
void MakePipe(int (&fds)[2]) { ASSERT_EQ(pipe(fds), 0); }

// Makes `fd` the given standard descriptor, or closes that one when fd < 0.
void Place(int fd, int standard) {
  if (fd < 0) {
    close(standard);
  } else if (fd != standard) {
    dup2(fd, standard);
    close(fd);
  }
}

// The descriptor the program reads; `left` is set to another descriptor of
// the session's pipe, for what the program leaves in it, and `writer` to a
// process feeding the input, if one does.
void OpenInput(Input input, int& fd, int& left, pid_t& writer) {
  int fds[2];
  switch (input) {
    case Input::kSession:
      MakePipe(fds);
      ASSERT_EQ(write(fds[1], kSession, sizeof kSession - 1),
                static_cast<ssize_t>(sizeof kSession - 1));
      close(fds[1]);
      fd = fds[0];
      left = dup(fd);
      return;
    case Input::kDirectory:
      fd = open("/", O_RDONLY | O_DIRECTORY);
      ASSERT_GE(fd, 0);
      return;
    case Input::kClosed:
      fd = -1;
      return;
    case Input::kEndless:
      MakePipe(fds);
      writer = fork();
      if (writer == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execlp("yes", "yes", "4", static_cast<char*>(nullptr));
        _exit(127);
      }
      close(fds[1]);
      fd = fds[0];
      return;
  }
}

// The descriptor the program writes; `captured` is set to the read end of a
// pipe that holds what it writes, if one does.
void OpenOutput(Output output, int& fd, int& captured) {
  int fds[2];
  switch (output) {
    case Output::kCaptured:
      MakePipe(fds);
      captured = fds[0];
      fd = fds[1];
      return;
    case Output::kFull:
      fd = open("/dev/full", O_WRONLY);
      ASSERT_GE(fd, 0);
      return;
    case Output::kClosed:
      fd = -1;
      return;
    case Output::kPipeWithoutReader:
      MakePipe(fds);
      close(fds[0]);
      fd = fds[1];
      return;
    case Output::kSmallFile: {
      std::string path = testing::TempDir() + "conto_output_XXXXXX";
      fd = mkstemp(path.data());
      ASSERT_GE(fd, 0);
      captured = open(path.c_str(), O_RDONLY);
      unlink(path.c_str());
      ASSERT_GE(captured, 0);
      return;
    }
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

class FailureTest : public testing::TestWithParam<Failure> {};

TEST_P(FailureTest, EndsWithTheStatusAndTheLineOnStandardError) {
  const Failure& failure = GetParam();
  int input = -1;
  int left = -1;
  int output = -1;
  int captured = -1;
  int error[2];
  pid_t writer = -1;
  ASSERT_NO_FATAL_FAILURE(OpenInput(failure.input, input, left, writer));
  ASSERT_NO_FATAL_FAILURE(OpenOutput(failure.output, output, captured));
  ASSERT_NO_FATAL_FAILURE(MakePipe(error));

  const pid_t program = fork();
  if (program == 0) {
    // The test itself may ignore SIGPIPE; the program starts as a shell
    // would start it, unless the case says otherwise.
    signal(SIGPIPE, failure.sigpipe_ignored ? SIG_IGN : SIG_DFL);
    if (failure.output == Output::kSmallFile) {
      // A write beyond the size then fails with EFBIG instead of ending the
      // program by SIGXFSZ.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit size = {kSmallFileSize, kSmallFileSize};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    Place(input, STDIN_FILENO);
    Place(output, STDOUT_FILENO);
    Place(error[1], STDERR_FILENO);
    close(error[0]);
    if (captured >= 0) close(captured);
    if (left >= 0) close(left);
    execl(CONTO_PROGRAM, CONTO_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(error[1]);
  if (input >= 0) close(input);
  if (output >= 0) close(output);

  const int status = WaitForExit(program, std::chrono::seconds(10));
  if (status < 0) {
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
  }
  if (writer > 0) {
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
  }
  EXPECT_EQ(status, failure.status);
  EXPECT_EQ(ReadAll(error[0]), failure.error);
  if (captured >= 0) {
    EXPECT_EQ(ReadAll(captured), failure.written);
  }
  if (left >= 0) {
    EXPECT_EQ(ReadAll(left), failure.unread);
  }
}

INSTANTIATE_TEST_SUITE_P(Program, FailureTest, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<Failure>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
