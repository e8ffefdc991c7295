#include "input/file_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "input/descriptor.h"

namespace tovu_tool {
namespace {

std::string cannotRead(int error) { return std::string("cannot read: ") + std::strerror(error); }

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
    return cannotRead(EISDIR);
  }
  if (!S_ISREG(info.st_mode)) {
    return std::string("cannot read: not a regular file (") + kindOf(info.st_mode) + ")";
  }
  if (static_cast<uint64_t>(info.st_size) > kMaxInputBytes) {
    return "cannot read: larger than 256 MiB";
  }
  return {};
}

std::string changedSize(uint64_t whenOpened, uint64_t whenRead) {
  return "cannot read: changed while it was read: " + std::to_string(whenOpened) +
         " bytes when opened, " + std::to_string(whenRead) + " when read";
}

// read(2) again after a signal; the count, or -1 with errno.
ssize_t readSome(int fd, uint8_t* into, size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd, into, count);
    if (got >= 0 || errno != EINTR) {
      return got;
    }
  }
}

// The flags of the open. O_NONBLOCK: should the name have become a FIFO
// since it was looked at, the open returns at once and the fstat refuses it;
// a regular file ignores the flag. O_NOFOLLOW: an entry of a walk was a
// regular file, and a link put in its place is not followed either.
int openFlags(SeenAs seen) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  return seen == SeenAs::kRegularEntry ? flags | O_NOFOLLOW : flags;
}

// A large buffer is asked to be backed by huge pages before it is first
// touched: a fresh 64 MiB buffer otherwise costs 16,384 page faults, more
// than reading the file into it. Only whole huge pages inside the buffer
// are affected; where the system has none to give, nothing changes.
void adviseHugePages(uint8_t* data, size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr size_t kHugePage = size_t{2} << 20;
  const auto address = reinterpret_cast<uintptr_t>(data);
  const size_t skip = (kHugePage - address % kHugePage) % kHugePage;
  const size_t length = size > skip ? (size - skip) / kHugePage * kHugePage : 0;
  if (length != 0) {
    ::madvise(data + skip, length, MADV_HUGEPAGE);
  }
#else
  static_cast<void>(data);
  static_cast<void>(size);
#endif
}

}  // namespace

ReadFile FileReader::read(const std::string& path, SeenAs seen) {
  const ReadFile opened = open(path, seen);
  return opened.ok() ? readOpened(path) : opened;
}

ReadFile FileReader::open(const std::string& path, SeenAs seen) {
  finish();
  ReadFile result;
  struct stat info {};
  // Looked at before it is opened: opening a socket fails with a reason
  // that does not say what the file is, and opening a device may act on it.
  if (seen == SeenAs::kUnseen) {
    if (::stat(path.c_str(), &info) != 0) {
      result.error = cannotRead(errno);
      return result;
    }
    result.error = refusalOf(info);
    if (!result.ok()) {
      return result;
    }
  }
  Descriptor fd(::open(path.c_str(), openFlags(seen)));
  if (fd.get() < 0) {
    result.error = cannotRead(errno);
    return result;
  }
  if (::fstat(fd.get(), &info) != 0) {
    result.error = cannotRead(errno);
    return result;
  }
  result.error = refusalOf(info);
  if (result.ok()) {
    opened_ = std::move(fd);
    openedSize_ = static_cast<uint64_t>(info.st_size);
  }
  return result;
}

ReadFile FileReader::readOpened(const std::string& path) {
  ReadFile result;
  const Descriptor fd(std::move(opened_));
  result.error = readOpen(fd.get(), path, openedSize_);
  if (result.ok()) {
    static constexpr uint8_t kNoBytes = 0;
    result.bytes = absl::Span<const uint8_t>(size_ == 0 ? &kNoBytes : buffer_.data(), size_);
  }
  return result;
}

// Reads the `size` bytes the fstat gave and asks for one more in the same
// read: a read that comes short with `size` bytes in all has found the end
// of the file there, and the byte past it shows a file that grew.
std::string FileReader::readOpen(int fd, const std::string& path, uint64_t size) {
  if (budget_ != nullptr) {
    share_ = memoryShareOf(size);
    budget_->take(share_);
  }
  if (beforeRead_) {
    beforeRead_(path);
  }
  const auto wanted = static_cast<size_t>(size);
  const size_t room = wanted + 1;
  if (buffer_.size() < room) {
    // The old bytes are not kept: dropping the buffer first saves their copy.
    InputBytes().swap(buffer_);
    buffer_.reserve(room);
    adviseHugePages(buffer_.data(), room);
    buffer_.resize(room);
  }
  size_t done = 0;
  for (;;) {
    const ssize_t got = readSome(fd, buffer_.data() + done, room - done);
    if (got < 0) {
      return cannotRead(errno);
    }
    done += static_cast<size_t>(got);
    if (got == 0 || done >= wanted) {
      break;  // at `wanted` the read came short of the byte it asked for too
    }
  }
  if (done < wanted) {
    return changedSize(size, done);
  }
  if (done > wanted) {
    // The file grew: its size now, or at least the byte found past its end.
    struct stat info {};
    const uint64_t now = ::fstat(fd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    return changedSize(size, std::max(now, size + 1));
  }
  size_ = wanted;
  return {};
}

void FileReader::finish() {
  if (share_ != 0) {
    budget_->give(share_);
    share_ = 0;
  }
  if (buffer_.size() > kKeptBufferBytes) {
    InputBytes().swap(buffer_);
  }
  size_ = 0;
}

InputBytes FileReader::takeBytes() {
  InputBytes bytes;
  bytes.swap(buffer_);
  bytes.resize(size_);
  size_ = 0;
  return bytes;
}

}  // namespace tovu_tool
