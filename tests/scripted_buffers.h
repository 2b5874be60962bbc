// Stream buffers that misbehave on cue, for driving the dialogue through the
// standard streams: input that arrives in pieces and may end more than once or
// fail, and output whose flush fails after a given number of characters.
#ifndef CONTO_TESTS_SCRIPTED_BUFFERS_H_
#define CONTO_TESTS_SCRIPTED_BUFFERS_H_

#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

// An empty piece: the input ends there, as when a person at a terminal types
// the end-of-file key, and more input may still follow it.
inline const std::string kEndOfInput;

// Serves one piece for each refill of the stream. After the last piece the
// input either ends for good or cannot be read.
class PiecewiseInput : public std::streambuf {
 public:
  enum class After { kEnd, kFailure };

  PiecewiseInput(std::vector<std::string> pieces, After after)
      : pieces_(std::move(pieces)), after_(after) {}

  // How many times the stream asked for more input.
  int refills() const { return refills_; }

 protected:
  int_type underflow() override {
    ++refills_;
    if (next_ == pieces_.size()) {
      failed_ = after_ == After::kFailure;
      return traits_type::eof();
    }
    std::string& piece = pieces_[next_++];
    if (piece.empty()) return traits_type::eof();
    setg(piece.data(), piece.data(), piece.data() + piece.size());
    return traits_type::to_int_type(piece[0]);
  }

  // A failed read ends the input and fails the sync, as the program's own
  // input buffer does.
  int sync() override { return failed_ ? -1 : 0; }

 private:
  std::vector<std::string> pieces_;
  After after_;
  bool failed_ = false;
  std::size_t next_ = 0;
  int refills_ = 0;
};

// Holds what is written until a flush, as the program's own output buffer
// does; the flush keeps the first `capacity` characters of all that was
// written and fails if there were more.
class FailingOutput : public std::streambuf {
 public:
  explicit FailingOutput(std::size_t capacity) : capacity_(capacity) {}

  const std::string& written() const { return written_; }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      held_ += traits_type::to_char_type(c);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const std::size_t room = capacity_ - written_.size();
    const bool fits = held_.size() <= room;
    written_.append(held_, 0, fits ? held_.size() : room);
    held_.clear();
    return fits ? 0 : -1;
  }

 private:
  std::size_t capacity_;
  std::string held_;
  std::string written_;
};

#endif  // CONTO_TESTS_SCRIPTED_BUFFERS_H_
