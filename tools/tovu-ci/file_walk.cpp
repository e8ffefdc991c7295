/*
 * Turns the paths of the command line into one flat list of files. collectFiles passes a directory
 * to walkDirectory, which takes its sorted names from directoryNames, calls itself for
 * subdirectories and appends to the same FileList, so list order is walk order. What cannot be
 * looked at during the walk becomes an entry with its error set, and the walk goes on with the
 * next name.
 */
#include "file_walk.h"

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

// The names in a directory, "." and ".." left out, in byte order.
bool directoryNames(const std::string& dir, std::vector<std::string>& names, int& error) {
  const DirectoryHandle handle(::opendir(dir.c_str()));
  if (!handle) {
    error = errno;
    return false;
  }
  // readdir returns null both at the end and on failure, and only errno tells them apart. It is
  // cleared before each call, since the work in between may change it.
  errno = 0;
  while (const dirent* entry = ::readdir(handle.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
    errno = 0;
  }
  if (errno != 0) {
    error = errno;
    return false;
  }
  std::sort(names.begin(), names.end());
  return true;
}

void walkDirectory(const std::string& dir, FileList& list) {
  std::vector<std::string> names;
  int error = 0;
  // The directory is closed again before the recursion starts, so a deep tree does not use up
  // descriptors. After a read error the names already found are dropped and the directory itself
  // is listed once.
  if (!directoryNames(dir, names, error)) {
    list.files.push_back({dir, cannotRead(error)});
    return;
  }
  for (const std::string& name : names) {
    const std::string path = joined(dir, name);
    struct stat info {};
    // lstat sees a link as a link, so one that points back up the tree is counted as skipped and
    // cannot make the recursion endless.
    if (::lstat(path.c_str(), &info) != 0) {
      list.files.push_back({path, cannotRead(errno)});
    } else if (S_ISDIR(info.st_mode)) {
      walkDirectory(path, list);
    } else if (S_ISREG(info.st_mode)) {
      list.files.push_back({path, {}});
    } else {
      ++list.skipped;
    }
  }
}

}  // namespace

FileList collectFiles(const std::vector<std::string>& paths) {
  FileList list;
  for (const std::string& path : paths) {
    struct stat info {};
    // stat follows links, so a link to a directory named here is walked, unlike one met inside a
    // walk.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      walkDirectory(path, list);
    } else {
      // Anything else, a missing path included, is read as a file, which
      // says why it cannot be.
      list.files.push_back({path, {}});
    }
  }
  return list;
}

}  // namespace tovu_tool
