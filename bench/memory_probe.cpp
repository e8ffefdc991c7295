#include "memory_probe.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tovu_bench {

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when absent.
uint64_t statusBytes(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) {
    return 0;
  }
  char line[256];
  uint64_t kib = 0;
  const size_t fieldLength = std::strlen(field);
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, field, fieldLength) == 0 && line[fieldLength] == ':') {
      unsigned long long value = 0;
      if (std::sscanf(line + fieldLength + 1, "%llu", &value) == 1) {
        kib = value;
      }
      break;
    }
  }
  std::fclose(status);
  return kib * 1024;
}

bool resetPeak() {
  std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
  if (refs == nullptr) {
    return false;
  }
  const bool written = std::fputs("5", refs) >= 0;
  return std::fclose(refs) == 0 && written;
}

bool writeAll(int fd, const void* bytes, size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = write(fd, at, size);
    if (written <= 0) {
      return false;
    }
    at += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

[[noreturn]] void runChild(int fd, const std::function<bool()>& operation,
                           const std::function<bool()>& warmUp) {
  if (warmUp && !warmUp()) {
    _exit(1);
  }
  // Memory that earlier work freed may still be resident in the heap; hand it
  // back first, or the operation would reuse it unseen.
  malloc_trim(0);
  // The high-water mark still holds the size at the fork; bring it down to
  // the present resident size.
  const bool reset = resetPeak();
  const uint64_t before = statusBytes("VmRSS");
  const bool ok = reset && operation();
  const uint64_t peak = statusBytes("VmHWM");
  const uint64_t beyond = peak > before ? peak - before : 0;
  const bool reported = ok && before != 0 && peak != 0 && writeAll(fd, &beyond, sizeof beyond);
  _exit(reported ? 0 : 1);
}

}  // namespace

std::optional<uint64_t> peakBeyondResident(const std::function<bool()>& operation,
                                           const std::function<bool()>& warmUp) {
  int fds[2];
  if (pipe(fds) != 0) {
    return std::nullopt;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    runChild(fds[1], operation, warmUp);
  }
  close(fds[1]);
  uint64_t beyond = 0;
  const ssize_t got = read(fds[0], &beyond, sizeof beyond);
  close(fds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      got != static_cast<ssize_t>(sizeof beyond)) {
    return std::nullopt;
  }
  return beyond;
}

}  // namespace tovu_bench
