/*
 * Both functions report failure as text, with an empty string for success. The read borrows a
 * FileReader for one file, while the write loops over write(2) on a file the open has already
 * emptied, so a failure part way leaves it short.
 */
#include "input/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "input/descriptor.h"

namespace tovu_tool {
namespace {

std::string cannotWrite(int error) { return std::string("cannot write: ") + std::strerror(error); }

}  // namespace

FileContents readWholeFile(const std::string& path) {
  FileReader reader;
  FileContents contents;
  const ReadFile read = reader.read(path);
  if (read.ok()) {
    // The reader dies on return, so its buffer is moved out rather than pointed to.
    contents.bytes = reader.takeBytes();
  } else {
    contents.error = read.error;
  }
  return contents;
}

std::string writeWholeFile(const std::string& path, const void* data, size_t size) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    return cannotWrite(errno);
  }
  const auto* next = static_cast<const uint8_t*>(data);
  size_t left = size;
  while (left > 0) {
    const ssize_t put = ::write(fd.get(), next, left);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return cannotWrite(errno);
    }
    // A write may take less than asked: with 10 bytes left and 4 put, the next starts 4 further on
    // with 6 left.
    next += put;
    left -= static_cast<size_t>(put);
  }
  if (fd.closeNow() != 0) {
    return cannotWrite(errno);
  }
  return {};
}

}  // namespace tovu_tool
