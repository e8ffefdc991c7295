#include "input/file_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace tovu_tool {
namespace {

struct DirectoryClose {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryClose>;

std::string cannotRead(int error) { return std::string("cannot read: ") + std::strerror(error); }

std::string joined(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

struct Entry {
  std::string name;
  unsigned char type;  // d_type: DT_REG, DT_DIR, ..., DT_UNKNOWN
  bool operator<(const Entry& other) const { return name < other.name; }
};

// The entries of a directory, "." and ".." left out, in byte order of their
// names.
bool directoryEntries(const std::string& dir, std::vector<Entry>& entries, int& error) {
  const DirectoryHandle handle(::opendir(dir.c_str()));
  if (!handle) {
    error = errno;
    return false;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(handle.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      entries.push_back({name, entry->d_type});
    }
    errno = 0;
  }
  if (errno != 0) {
    error = errno;
    return false;
  }
  std::sort(entries.begin(), entries.end());
  return true;
}

enum class EntryKind { kFile, kDirectory, kOther, kUnknown };

// What the walk makes of an entry: from its d_type, or from lstat where the
// file system leaves the type unknown (kUnknown, with `error`, when lstat
// fails).
EntryKind kindOf(const std::string& path, unsigned char type, int& error) {
  if (type == DT_UNKNOWN) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      error = errno;
      return EntryKind::kUnknown;
    }
    type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
  }
  if (type == DT_DIR) {
    return EntryKind::kDirectory;
  }
  return type == DT_REG ? EntryKind::kFile : EntryKind::kOther;
}

// Hands each file of the walk of `dir` to `take`; false once take stopped
// the walk.
bool walkDirectory(const std::string& dir, const FileTaker& take, size_t& skipped) {
  std::vector<Entry> entries;
  int error = 0;
  if (!directoryEntries(dir, entries, error)) {
    WalkedFile unreadable{dir, cannotRead(error)};
    unreadable.directory = true;
    return take(std::move(unreadable));
  }
  for (const Entry& entry : entries) {
    std::string path = joined(dir, entry.name);
    bool more = true;
    switch (kindOf(path, entry.type, error)) {
      case EntryKind::kUnknown:
        more = take({std::move(path), cannotRead(error)});
        break;
      case EntryKind::kDirectory:
        more = walkDirectory(path, take, skipped);
        break;
      case EntryKind::kFile:
        more = take({std::move(path), {}, SeenAs::kRegularEntry});
        break;
      case EntryKind::kOther:
        ++skipped;
        break;
    }
    if (!more) {
      return false;
    }
  }
  return true;
}

}  // namespace

size_t walkFiles(const std::vector<std::string>& paths, const FileTaker& take) {
  size_t skipped = 0;
  for (const std::string& path : paths) {
    struct stat info {};
    const bool seen = ::stat(path.c_str(), &info) == 0;
    bool more = true;
    if (seen && S_ISDIR(info.st_mode)) {
      more = walkDirectory(path, take, skipped);
    } else if (seen && S_ISREG(info.st_mode)) {
      more = take({path, {}, SeenAs::kRegularFile});
    } else {
      // Anything else, a missing path included, is read as a file, which
      // says why it cannot be.
      more = take({path, {}});
    }
    if (!more) {
      break;
    }
  }
  return skipped;
}

FileList collectFiles(const std::vector<std::string>& paths) {
  FileList list;
  list.skipped = walkFiles(paths, [&](WalkedFile&& file) {
    list.files.push_back(std::move(file));
    return true;
  });
  return list;
}

}  // namespace tovu_tool
