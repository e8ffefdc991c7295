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

constexpr const char kTooLarge[] = "cannot read: larger than 256 MiB";

// What a file is when it is not a regular file, as `ls -l` and `stat` say.
const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) {
    return "FIFO";
  }
  if (S_ISSOCK(mode)) {
    return "socket";
  }
  if (S_ISCHR(mode)) {
    return "character device";
  }
  if (S_ISBLK(mode)) {
    return "block device";
  }
  return "unknown kind";
}

// Why a file of this mode and size is no input, or an empty string.
std::string refusalOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) {
    return reason("cannot read", EISDIR);
  }
  if (!S_ISREG(info.st_mode)) {
    return std::string("cannot read: not a regular file (") + kindOf(info.st_mode) + ")";
  }
  if (static_cast<uint64_t>(info.st_size) > kMaxInputBytes) {
    return kTooLarge;
  }
  return {};
}

}  // namespace

InputFile openInput(const std::string& path) {
  InputFile input;
  // Looked at before it is opened: opening a socket fails with a reason
  // that does not say what the file is, and opening a device may act on it.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    input.error = reason("cannot read", errno);
    return input;
  }
  input.error = refusalOf(info);
  if (!input.ok()) {
    return input;
  }
  // O_NONBLOCK: should the name become a FIFO in between, the open returns
  // at once and fstat below refuses it. A regular file ignores the flag.
  input.fd = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (input.fd.get() < 0) {
    input.error = reason("cannot read", errno);
    return input;
  }
  if (::fstat(input.fd.get(), &info) != 0) {
    input.error = reason("cannot read", errno);
  } else {
    input.error = refusalOf(info);
  }
  if (!input.ok()) {
    input.fd = Descriptor();
    return input;
  }
  input.size = static_cast<uint64_t>(info.st_size);
  return input;
}

FileContents readWholeFile(const std::string& path) {
  FileContents contents;
  InputFile input = openInput(path);
  if (!input.ok()) {
    contents.error = std::move(input.error);
    return contents;
  }
  // Read up to the end, whatever the size said: a file that grows while it
  // is read is cut at the limit rather than read without end.
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(input.size));
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = ::read(input.fd.get(), chunk, sizeof chunk);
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
