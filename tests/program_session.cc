/*
 * Starts a program as a child on a pseudo-terminal or two pipes and lets a test exchange bytes
 * with it. Output passes through poll and read into pending_, and Read cuts the requested size
 * from its front, so any surplus waits for the next call. Once Wait has a status it clears pid_,
 * and the destructor then neither kills nor waits.
 */
#include "program_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "waiting.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Exec(const std::string& program) {
  // An ignored signal would stay ignored across exec.
  signal(SIGPIPE, SIG_DFL);  // ignored only by the test itself
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

ProgramSession::ProgramSession(const std::string& program,
                               Connection connection)
    : connection_(connection) {
  // Typing to a program that has already ended must fail the test, not kill
  // it.
  signal(SIGPIPE, SIG_IGN);
  if (connection == Connection::kTerminal) {
    int terminal = -1;
    pid_ = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      // Set in the child before exec, so the program cannot write under the old settings.
      termios settings{};
      tcgetattr(STDIN_FILENO, &settings);
      settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
      tcsetattr(STDIN_FILENO, TCSANOW, &settings);
      Exec(program);
    }
    input_ = output_ = terminal;
  } else {
    int to_program[2];
    int from_program[2];
    // dup2 clears close-on-exec on the copies, so the program keeps just those. If it also held
    // to_program[1], closing input_ would never end its input.
    if (pipe2(to_program, O_CLOEXEC) != 0 ||
        pipe2(from_program, O_CLOEXEC) != 0) {
      throw std::runtime_error("cannot make pipes");
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_program[0], STDIN_FILENO);
      dup2(from_program[1], STDOUT_FILENO);
      Exec(program);
    }
    // While the parent held from_program[1], reading output_ would never reach the end.
    close(to_program[0]);
    close(from_program[1]);
    input_ = to_program[1];
    output_ = from_program[0];
  }
  if (pid_ < 0) throw std::runtime_error("cannot start " + program);
}

ProgramSession::~ProgramSession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0 && input_ != output_) close(input_);
  if (output_ >= 0) close(output_);
}

bool ProgramSession::ReadSome(Clock::time_point deadline) {
  pollfd ready{output_, POLLIN, 0};
  if (poll(&ready, 1, MillisecondsUntil(deadline)) <= 0) return false;
  char buffer[4096];
  // A terminal answers EIO rather than 0 once the program has closed it.
  const ssize_t got = read(output_, buffer, sizeof buffer);
  if (got <= 0) return false;
  pending_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

std::string ProgramSession::Read(std::size_t size,
                                 std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // All rounds share one deadline, so output trickling in cannot extend the timeout. With npos the
  // size is never reached, and only ReadSome ends the loop.
  while (pending_.size() < size && ReadSome(deadline)) {
  }
  std::string head = pending_.substr(0, size);
  pending_.erase(0, head.size());
  return head;
}

std::string ProgramSession::ReadToEnd(std::chrono::milliseconds timeout) {
  return Read(std::string::npos, timeout);
}

void ProgramSession::Type(const std::string& text) {
  std::size_t written = 0;
  // A single write may take only part of the text.
  while (written < text.size()) {
    const ssize_t put =
        write(input_, text.data() + written, text.size() - written);
    if (put <= 0) throw std::runtime_error("the program takes no more input");
    written += static_cast<std::size_t>(put);
  }
}

void ProgramSession::EndInput() {
  if (connection_ == Connection::kTerminal) {
    termios settings{};
    tcgetattr(input_, &settings);
    Type(std::string(1, static_cast<char>(settings.c_cc[VEOF])));
  } else {
    close(input_);
    // Keeps the destructor from closing the descriptor again.
    input_ = -1;
  }
}

int ProgramSession::Wait(std::chrono::milliseconds timeout) {
  const int status = WaitForExit(pid_, timeout);
  // After a timeout pid_ stays set, leaving the kill to the destructor.
  if (status >= 0) pid_ = -1;
  return status;
}
