// Runs a program as a child process connected to a pseudo-terminal, as for a
// person at a terminal, or to pipes, as for another program. The test reads
// the output as it comes, every wait bounded by a timeout, and types input
// only once the program has asked for it.
#ifndef CONTO_TESTS_PROGRAM_SESSION_H_
#define CONTO_TESTS_PROGRAM_SESSION_H_

#include <sys/types.h>
#include <chrono>
#include <cstddef>
#include <string>

enum class Connection { kTerminal, kPipes };

class ProgramSession {
 public:
  // The terminal echoes nothing and passes newlines through unchanged, so
  // that its output is byte for byte what the program wrote.
  ProgramSession(const std::string& program, Connection connection);
  // Kills the program if it is still running.
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  // Returns the next `size` bytes of output, or fewer if the program ends
  // its output or the timeout passes first.
  std::string Read(std::size_t size, std::chrono::milliseconds timeout);

  // Returns the rest of the output, up to the moment the program closes it.
  std::string ReadToEnd(std::chrono::milliseconds timeout);

  void Type(const std::string& text);

  // Ends the program's input: closes the pipe, or types the terminal's
  // end-of-file character at the start of a line.
  void EndInput();

  // Returns the exit status, 128 and the signal that ended the program, or
  // -1 if it had not ended in time.
  int Wait(std::chrono::milliseconds timeout);

 private:
  // Appends what the program wrote next to pending_; false once the program
  // has closed its output or the deadline has passed.
  bool ReadSome(std::chrono::steady_clock::time_point deadline);

  Connection connection_;
  pid_t pid_ = -1;
  int input_ = -1;   // what the program reads
  int output_ = -1;  // what the program writes; the same fd on a terminal
  std::string pending_;
};

#endif  // CONTO_TESTS_PROGRAM_SESSION_H_
