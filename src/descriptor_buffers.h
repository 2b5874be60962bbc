// Stream buffers straight over a file descriptor, for standard input and
// output: the program reads and writes the same way on every standard
// library, and learns why a read or a write failed. On Windows the
// descriptors keep the C runtime's text mode, as console programs there do:
// line ends are written as CRLF, CRLF is read as a line end, and Ctrl-Z ends
// the input.
#ifndef CONTO_DESCRIPTOR_BUFFERS_H_
#define CONTO_DESCRIPTOR_BUFFERS_H_

#include <streambuf>

// Reads the descriptor as the stream asks for characters. The end of the
// input is the end of the stream. A failed read ends it too, and from then on
// sync() fails, which tells a reader that the input failed rather than ended
// (the program's reader then sets badbit, as for a file that cannot be read).
class DescriptorInputBuffer : public std::streambuf {
 public:
  explicit DescriptorInputBuffer(int descriptor);
  DescriptorInputBuffer(const DescriptorInputBuffer&) = delete;
  DescriptorInputBuffer& operator=(const DescriptorInputBuffer&) = delete;

  // The errno of the failed read, or 0.
  int error() const { return error_; }

 protected:
  int_type underflow() override;
  int sync() override;

 private:
  int descriptor_;
  int error_ = 0;
  char buffer_[4096] = {};
};

// Holds what is written until a flush or a full buffer, then writes it whole.
// A failed write makes the flush fail, which sets the writing stream's
// badbit; what was held is dropped. Nothing is written on destruction: flush
// first.
class DescriptorOutputBuffer : public std::streambuf {
 public:
  explicit DescriptorOutputBuffer(int descriptor);
  DescriptorOutputBuffer(const DescriptorOutputBuffer&) = delete;
  DescriptorOutputBuffer& operator=(const DescriptorOutputBuffer&) = delete;

  // The errno of the first failed write, or 0.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  int descriptor_;
  int error_ = 0;
  char buffer_[4096] = {};
};

#endif  // CONTO_DESCRIPTOR_BUFFERS_H_
