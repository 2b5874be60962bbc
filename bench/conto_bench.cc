// Runs the program over scripted sessions of growing length and prints, for
// each, operations per second, write calls per output line and peak memory;
// then the peak memory for one very long token at each of the three reads.
// A report of figures, not a test: nothing here passes or fails. With
// --session OPERATIONS FILE it writes the session of that length alone, for
// what measures a program that it cannot start (tests/web/page_bench.mjs).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "dialogue_texts.h"

extern char** environ;

namespace {

// Writes a session of `operations` menu choices that cycles through every
// choice, refused amounts and a wrong choice included, then exits. Streamed,
// so that this process stays small: a spawned child's peak memory starts from
// the parent's.
void WriteSession(const char* path, long operations) {
  std::ofstream input(path);
  input << "1000\n";
  for (long i = 0; i < operations; ++i) {
    switch (i % 8) {
      case 0:
        input << "1\n" << 100 + i % 50 << '\n';
        break;
      case 1:
        input << "2\n" << 20 + i % 100 << '\n';
        break;
      case 2:
        input << "3\n";
        break;
      case 3:
        input << "4\n";
        break;
      case 4:
        input << "5\n";
        break;
      case 5:
        input << "2\n2000000000\n";
        break;
      case 6:
        input << kPrimaSceltaLibera << '\n';
        break;
      default:
        input << "1\n0\n";
        break;
    }
  }
  input << "6\n";
}

struct Run {
  double seconds = 0;
  long writes = 0;
  long peak_kib = 0;
};

long FieldOf(const std::string& path, const std::string& name) {
  std::ifstream file(path);
  for (std::string key; file >> key;) {
    long value = 0;
    file >> value;
    if (key == name + ":") return value;
  }
  return -1;
}

// Starts the program reading and writing the descriptors given.
pid_t Start(const char* program, int input_fd, int output_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input_fd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
    std::perror(program);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the program to end with status 0 and takes its figures.
Run Finish(const char* program, pid_t pid,
           std::chrono::steady_clock::time_point start) {
  // Wait for the end but leave the process unreaped, so that its I/O
  // counters can still be read; then reap it for its peak memory.
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  Run run;
  run.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  run.writes = FieldOf("/proc/" + std::to_string(pid) + "/io", "syscw");
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << program << " did not exit with status 0\n";
    std::exit(1);
  }
  run.peak_kib = usage.ru_maxrss;
  return run;
}

// Runs the program with the file as its input and the output as given.
Run Measure(const char* program, const char* input_path, int output_fd) {
  const int input_fd = open(input_path, O_RDONLY | O_CLOEXEC);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Start(program, input_fd, output_fd);
  close(input_fd);
  return Finish(program, pid, start);
}

void WriteAll(int fd, const char* text, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t put = write(fd, text + done, size - done);
    if (put <= 0) {
      std::perror("write");
      std::exit(1);
    }
    done += static_cast<std::size_t>(put);
  }
}

// Runs the program over a pipe: `before`, then `length` copies of `digit`,
// then `after`. The token is made as it is sent, so that nothing holds it
// whole but the program, if it keeps it.
Run MeasureToken(const char* program, const std::string& before, char digit,
                 long length, const std::string& after, int output_fd) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Start(program, pipe_fds[0], output_fd);
  close(pipe_fds[0]);
  WriteAll(pipe_fds[1], before.data(), before.size());
  const std::string chunk(1 << 16, digit);
  for (long left = length; left > 0;) {
    const std::size_t part =
        std::min(chunk.size(), static_cast<std::size_t>(left));
    WriteAll(pipe_fds[1], chunk.data(), part);
    left -= static_cast<long>(part);
  }
  WriteAll(pipe_fds[1], after.data(), after.size());
  close(pipe_fds[1]);
  return Finish(program, pid, start);
}

long CountLines(const char* program, const char* input_path) {
  char output_path[] = "/tmp/conto_bench_output_XXXXXX";
  const int output_fd = mkstemp(output_path);
  Measure(program, input_path, output_fd);
  close(output_fd);
  std::ifstream output(output_path);
  long lines = 0;
  for (std::string line; std::getline(output, line);) ++lines;
  std::remove(output_path);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--session") {
    WriteSession(argv[3], std::atol(argv[2]));
    return 0;
  }
  const char* program = argc > 1 ? argv[1] : "build/conto";
  char input_path[] = "/tmp/conto_bench_input_XXXXXX";
  const int input_fd = mkstemp(input_path);
  close(input_fd);
  const int null_fd = open("/dev/null", O_WRONLY);

  std::printf("%12s %10s %14s %12s %12s %12s %14s\n", "operations", "seconds",
              "operations/s", "lines", "writes", "writes/line", "peak RSS KiB");
  for (const long operations : {10'000L, 100'000L, 1'000'000L}) {
    WriteSession(input_path, operations);
    const Run run = Measure(program, input_path, null_fd);
    const long lines = CountLines(program, input_path);
    std::printf("%12ld %10.3f %14.0f %12ld %12ld %12.3f %14ld\n", operations,
                run.seconds, static_cast<double>(operations) / run.seconds,
                lines, run.writes,
                static_cast<double>(run.writes) / static_cast<double>(lines),
                run.peak_kib);
  }
  std::remove(input_path);

  // One very long token at each read: memory must not grow with it.
  constexpr long kTokenLength = 100'000'000;
  struct Token {
    const char* read;
    std::string before;
    char digit;
    std::string after;
  };
  const Token tokens[] = {
      {"initial balance", "0.", '3', "\n6\n"},
      {"choice", "100\n", '0', "6\n"},
      {"amount", "100\n1\n", '0', "5\n6\n"},
  };
  std::printf("\n%16s %12s %10s %14s\n", "long token at", "characters",
              "seconds", "peak RSS KiB");
  for (const Token& token : tokens) {
    const Run run = MeasureToken(program, token.before, token.digit,
                                 kTokenLength, token.after, null_fd);
    std::printf("%16s %12ld %10.3f %14ld\n", token.read, kTokenLength,
                run.seconds, run.peak_kib);
  }
  return 0;
}
