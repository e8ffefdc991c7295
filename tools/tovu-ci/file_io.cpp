#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovu_tool {
namespace {

std::string reason(const char* action, int error) {
  return std::string(action) + ": " + std::strerror(error);
}

// Closes the descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }
  // Closes now, so that an error of the last write-back is seen.
  int release() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

constexpr const char kTooLarge[] = "cannot read: larger than 256 MiB";

}  // namespace

FileContents readWholeFile(const std::string& path) {
  FileContents contents;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    contents.error = reason("cannot read", errno);
    return contents;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    contents.error = reason("cannot read", errno);
    return contents;
  }
  if (S_ISDIR(info.st_mode)) {
    contents.error = reason("cannot read", EISDIR);
    return contents;
  }
  if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > kMaxInputBytes) {
    contents.error = kTooLarge;
    return contents;
  }
  // Pipes and devices have no size in advance: read in chunks up to the limit.
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      contents.error = reason("cannot read", errno);
      return contents;
    }
    if (got == 0) {
      break;
    }
    const size_t count = static_cast<size_t>(got);
    if (count > kMaxInputBytes - bytes.size()) {
      contents.error = kTooLarge;
      return contents;
    }
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  contents.bytes = std::move(bytes);
  return contents;
}

std::string writeWholeFile(const std::string& path, const void* data, size_t size) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    return reason("cannot write", errno);
  }
  const auto* next = static_cast<const uint8_t*>(data);
  size_t left = size;
  while (left > 0) {
    const ssize_t put = ::write(fd.get(), next, left);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return reason("cannot write", errno);
    }
    next += put;
    left -= static_cast<size_t>(put);
  }
  if (fd.release() != 0) {
    return reason("cannot write", errno);
  }
  return {};
}

}  // namespace tovu_tool
