#include "descriptor_buffers.h"

#include <unistd.h>

#include <cerrno>
#include <ios>
#include <system_error>

DescriptorInputBuffer::DescriptorInputBuffer(int descriptor)
    : descriptor_(descriptor) {}

DescriptorInputBuffer::int_type DescriptorInputBuffer::underflow() {
  ssize_t got = 0;
  do {
    got = read(descriptor_, buffer_, sizeof buffer_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    error_ = errno;
    throw std::ios_base::failure(
        "read", std::error_code(error_, std::generic_category()));
  }
  if (got == 0) return traits_type::eof();
  setg(buffer_, buffer_, buffer_ + got);
  return traits_type::to_int_type(buffer_[0]);
}

DescriptorOutputBuffer::DescriptorOutputBuffer(int descriptor)
    : descriptor_(descriptor) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

DescriptorOutputBuffer::int_type DescriptorOutputBuffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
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
    const ssize_t put =
        write(descriptor_, next, static_cast<size_t>(pptr() - next));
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
  setp(buffer_, buffer_ + sizeof buffer_);
  return written ? 0 : -1;
}
