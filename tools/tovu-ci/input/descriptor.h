// A file descriptor that is closed on every path out of a function.
#ifndef TOVU_TOOL_DESCRIPTOR_H
#define TOVU_TOOL_DESCRIPTOR_H

#include <unistd.h>

namespace tovu_tool {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~Descriptor() { reset(); }

  int get() const { return fd_; }
  // Closes now and gives close's result, so that an error of the last
  // write-back is seen.
  int closeNow() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

  int fd_;
};

}  // namespace tovu_tool

#endif
