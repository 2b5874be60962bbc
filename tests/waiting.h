// Bounded waits for the tests that drive another process or thread: each
// ends by a deadline, so a program that hangs fails its test instead of
// hanging the run.
#ifndef CONTO_TESTS_WAITING_H_
#define CONTO_TESTS_WAITING_H_

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

// The milliseconds left until the deadline, or 0 once it has passed: a
// timeout for poll().
inline int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Checks the condition every millisecond until it holds, and returns true;
// or false once the timeout has passed without it.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Waits for the child to end: its exit status, 128 and the signal that ended
// it, or -1 if it is still running when the timeout passes.
inline int WaitForExit(pid_t child, std::chrono::milliseconds timeout) {
  int status = 0;
  pid_t ended = 0;
  if (!WaitUntil(
          [&] { return (ended = waitpid(child, &status, WNOHANG)) != 0; },
          timeout) ||
      ended != child) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif  // CONTO_TESTS_WAITING_H_
