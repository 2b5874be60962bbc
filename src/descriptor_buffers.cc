/*
 * Moves characters between a file descriptor and a stream through one fixed array per direction.
 * Input is read when the stream has used up what it holds; output leaves through sync(), which
 * overflow() also calls to make room. Calls interrupted by a signal are retried, and other
 * failures are kept in error_.
 */
#include "descriptor_buffers.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstddef>

namespace {

// One read or write of at most a buffer's worth: the count taken, or -1 with
// errno set. Windows' C runtime has them as _read and _write, counting in int.
#ifdef _WIN32
std::ptrdiff_t read_some(int descriptor, char* buffer, std::size_t size) {
  return _read(descriptor, buffer, static_cast<unsigned>(size));
}
std::ptrdiff_t write_some(int descriptor, const char* data, std::size_t size) {
  return _write(descriptor, data, static_cast<unsigned>(size));
}
#else
std::ptrdiff_t read_some(int descriptor, char* buffer, std::size_t size) {
  return read(descriptor, buffer, size);
}
std::ptrdiff_t write_some(int descriptor, const char* data, std::size_t size) {
  return write(descriptor, data, size);
}
#endif

}  // namespace

DescriptorInputBuffer::DescriptorInputBuffer(int descriptor)
    : descriptor_(descriptor) {}

DescriptorInputBuffer::int_type DescriptorInputBuffer::underflow() {
  std::ptrdiff_t got = 0;
  do {
    got = read_some(descriptor_, buffer_, sizeof buffer_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) error_ = errno;
  if (got <= 0) return traits_type::eof();
  setg(buffer_, buffer_, buffer_ + got);
  // The conversion keeps a byte 0xFF, returned as 255, distinct from eof.
  return traits_type::to_int_type(buffer_[0]);
}

// Reads and discards nothing; a plain end of input leaves error_ at 0 and so succeeds.
int DescriptorInputBuffer::sync() { return error_ == 0 ? 0 : -1; }

DescriptorOutputBuffer::DescriptorOutputBuffer(int descriptor)
    : descriptor_(descriptor) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

DescriptorOutputBuffer::int_type DescriptorOutputBuffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  // With eof there is no character to store, and not_eof turns it into a value that means success.
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return traits_type::not_eof(c);
  }
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int DescriptorOutputBuffer::sync() {
  const char* next = pbase();
  while (next < pptr()) {
    // A write may take only part: if 1000 of 4096 characters go, the next pass sends the other
    // 3096.
    const std::ptrdiff_t put =
        write_some(descriptor_, next, static_cast<std::size_t>(pptr() - next));
    if (put > 0) {
      next += put;
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that takes nothing would only be tried again forever.
      if (error_ == 0) error_ = put < 0 ? errno : EIO;
      break;
    }
  }
  const bool written = next == pptr();
  // Done after a failure too, so that a later flush cannot send the leftover characters.
  setp(buffer_, buffer_ + sizeof buffer_);
  return written ? 0 : -1;
}
