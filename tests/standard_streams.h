// Points std::cin at a given text and std::cout at a string for the lifetime
// of the object, so that tests can drive code that uses the process's streams.
#ifndef CONTO_TESTS_STANDARD_STREAMS_H_
#define CONTO_TESTS_STANDARD_STREAMS_H_

#include <iostream>
#include <sstream>
#include <string>
#include <utility>

class StandardStreams {
 public:
  explicit StandardStreams(std::string input = "")
      : input_(std::move(input)),
        saved_input_(std::cin.rdbuf(input_.rdbuf())),
        saved_output_(std::cout.rdbuf(output_.rdbuf())) {
    std::cin.clear();
  }
  ~StandardStreams() {
    std::cin.rdbuf(saved_input_);
    std::cout.rdbuf(saved_output_);
    std::cin.clear();
  }
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  // Everything written so far; the next call returns only what follows.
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
