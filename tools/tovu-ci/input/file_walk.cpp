/*
 * Hands out the files under a list of paths one at a time, keeping a stack of directories instead
 * of recursing. next() works through the directory on top by way of nextEntry() before it takes
 * another given path, and enter() pushes a subdirectory, so its entries come before the rest of
 * its parent's. Both helpers return true when they have filled in a file or an error to hand out,
 * and false when next() must look again.
 */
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
  // readdir returns null both at the end and on an error, and only errno tells them apart, so it
  // is cleared before each call.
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
    // DT_LNK stands here for whatever is neither a directory nor a regular file. As lstat does not
    // follow links, a link to a directory ends up as kOther and cannot lead the walk in a circle.
    type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
  }
  if (type == DT_DIR) {
    return EntryKind::kDirectory;
  }
  return type == DT_REG ? EntryKind::kFile : EntryKind::kOther;
}

}  // namespace

// A directory being walked: its entries, and the next one to look at.
struct FileWalk::Directory {
  std::string path;
  std::vector<Entry> entries;
  size_t next = 0;
};

FileWalk::FileWalk(std::vector<std::string> paths) : paths_(std::move(paths)) {}

FileWalk::~FileWalk() = default;

bool FileWalk::next(WalkedFile& file) {
  for (;;) {
    if (!open_.empty()) {
      if (nextEntry(file)) {
        return true;
      }
      // The top of the stack may have changed: popped, covered by a subdirectory, or merely past a
      // skipped entry.
      continue;
    }
    if (nextPath_ == paths_.size()) {
      return false;
    }
    const std::string& path = paths_[nextPath_++];
    struct stat info {};
    // stat follows links, so a link given as a path is walked or read, while a link found inside a
    // directory is skipped.
    const bool seen = ::stat(path.c_str(), &info) == 0;
    if (seen && S_ISDIR(info.st_mode)) {
      if (enter(path, file)) {
        return true;
      }
    } else if (seen && S_ISREG(info.st_mode)) {
      file = {path, {}, SeenAs::kRegularFile};
      return true;
    } else {
      // Anything else, a missing path included, is read as a file, which
      // says why it cannot be.
      file = {path, {}};
      return true;
    }
  }
}

bool FileWalk::nextEntry(WalkedFile& file) {
  Directory& dir = open_.back();
  if (dir.next == dir.entries.size()) {
    open_.pop_back();
    return false;
  }
  // The position moves on before enter() pushes, so the walk resumes at the following entry once
  // the subdirectory is popped.
  const Entry& entry = dir.entries[dir.next++];
  std::string path = joined(dir.path, entry.name);
  int error = 0;
  switch (kindOf(path, entry.type, error)) {
    case EntryKind::kUnknown:
      file = {std::move(path), cannotRead(error)};
      return true;
    case EntryKind::kDirectory:
      return enter(path, file);
    case EntryKind::kFile:
      file = {std::move(path), {}, SeenAs::kRegularEntry};
      return true;
    case EntryKind::kOther:
      skippedPaths_.push_back(std::move(path));
      return false;
  }
  return false;
}

bool FileWalk::enter(const std::string& path, WalkedFile& file) {
  Directory dir;
  int error = 0;
  // A listing that fails part way gives one error for the directory, and the entries gathered so
  // far are dropped.
  if (!directoryEntries(path, dir.entries, error)) {
    file = {path, cannotRead(error)};
    file.directory = true;
    return true;
  }
  dir.path = path;
  open_.push_back(std::move(dir));
  return false;
}

size_t walkFiles(const std::vector<std::string>& paths, const FileTaker& take) {
  FileWalk walk(paths);
  WalkedFile file;
  // When take returns false the walk stops there, and the count covers only entries skipped up to
  // then.
  while (walk.next(file) && take(std::move(file))) {
  }
  return walk.skipped();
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
