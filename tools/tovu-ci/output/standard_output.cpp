/*
 * Routes std::cout through a buffer that checks each write and keeps the first error. Characters
 * gather until the buffer fills or the stream is flushed; then overflow or sync has drain write
 * them out. Call finish to learn the outcome, as the destructor flushes but reports nothing.
 */
#include "output/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace tovu_tool {
namespace {

constexpr size_t kBufferBytes = size_t{1} << 16;

}  // namespace

CheckedOutputBuffer::CheckedOutputBuffer(int fd) : fd_(fd), buffer_(kBufferBytes) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

CheckedOutputBuffer::int_type CheckedOutputBuffer::overflow(int_type c) {
  if (!drain()) {
    return traits_type::eof();
  }
  // The buffer is empty after drain, so c has room; an eof argument asks for the drain alone.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int CheckedOutputBuffer::sync() { return drain() ? 0 : -1; }

bool CheckedOutputBuffer::drain() {
  const char* next = pbase();
  size_t left = static_cast<size_t>(pptr() - pbase());
  while (error_ == 0 && left > 0) {
    const ssize_t put = ::write(fd_, next, left);
    if (put < 0) {
      // An interrupted write is tried again with the same bytes; another errno ends the loop
      // through its condition.
      if (errno != EINTR) {
        error_ = errno;
      }
      continue;
    }
    next += put;
    left -= static_cast<size_t>(put);
  }
  // Runs after a failure too, which drops the unwritten bytes.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

CheckedStandardOutput::CheckedStandardOutput()
    : buffer_(STDOUT_FILENO), previous_(std::cout.rdbuf(&buffer_)) {
  if (::isatty(STDOUT_FILENO) == 1) {
    std::cout.setf(std::ios::unitbuf);
  }
}

CheckedStandardOutput::~CheckedStandardOutput() {
  std::cout.flush();
  // std::cout outlives buffer_, so it must let go of it before the member is destroyed.
  std::cout.rdbuf(previous_);
}

std::string CheckedStandardOutput::finish() {
  std::cout.flush();
  if (buffer_.error() == 0) {
    return {};
  }
  return std::string("cannot write: ") + std::strerror(buffer_.error());
}

}  // namespace tovu_tool
