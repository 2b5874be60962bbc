// Points std::cin and std::cout elsewhere for the lifetime of the object, so
// that tests can drive code that uses the process's streams: by default at a
// given text and at a string, or at any two stream buffers.
#ifndef CONTO_TESTS_STANDARD_STREAMS_H_
#define CONTO_TESTS_STANDARD_STREAMS_H_

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

class StandardStreams {
 public:
  explicit StandardStreams(std::string input = "")
      : input_(std::move(input)),
        saved_input_(std::cin.rdbuf(input_.rdbuf())),
        saved_output_(std::cout.rdbuf(output_.rdbuf())) {}
  StandardStreams(std::streambuf* input, std::streambuf* output)
      : saved_input_(std::cin.rdbuf(input)),
        saved_output_(std::cout.rdbuf(output)) {}
  ~StandardStreams() {
    std::cin.rdbuf(saved_input_);
    std::cout.rdbuf(saved_output_);
  }
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  // Everything written to the string so far; the next call returns only what
  // follows.
  std::string TakeOutput() {
    std::string text = output_.str();
    output_.str("");
    return text;
  }

 private:
  std::istringstream input_;
  std::ostringstream output_;
  std::streambuf* saved_input_;
  std::streambuf* saved_output_;
};

#endif  // CONTO_TESTS_STANDARD_STREAMS_H_
