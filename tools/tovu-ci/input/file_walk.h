// The files that `check` looks at: the paths of the command line, with
// every directory among them walked.
#ifndef TOVU_TOOL_FILE_WALK_H
#define TOVU_TOOL_FILE_WALK_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "input/file_reader.h"

namespace tovu_tool {

struct WalkedFile {
  std::string path;
  std::string error;  // a path that cannot be looked at: "cannot read: ..."
  SeenAs seen = SeenAs::kUnseen;
  bool directory = false;  // a directory of the walk whose entries cannot be read
};

// The files to check, and the number of entries a walk passed over: inside
// a directory everything that is neither a regular file nor a directory
// (symbolic links, FIFOs, sockets, devices).
struct FileList {
  std::vector<WalkedFile> files;
  size_t skipped = 0;
};

// Each path in the order given. A directory is walked recursively, its
// entries in byte order of their names and each subdirectory where its name
// sorts, so the order does not depend on the file system. Inside a walk,
// symbolic links are not followed (a link in a tree is often a second name
// for an image already in it) and only regular files are taken; the rest is
// counted as skipped. The kind of an entry comes from the directory itself
// where the file system gives it, so that a walk looks at no file twice. A
// path named on the command line is taken as it is, a link to an image
// included; one that is not a regular file is refused when it is read.
FileList collectFiles(const std::vector<std::string>& paths);

// Takes each file the walk finds, as it is found; false stops the walk.
using FileTaker = std::function<bool(WalkedFile&& file)>;

// The walk of collectFiles, each file handed to `take` in the same order
// as soon as it is found, so that work on the first files can begin while
// the walk goes on. Returns the number of entries skipped.
size_t walkFiles(const std::vector<std::string>& paths, const FileTaker& take);

// The same walk, a file at a time as the caller asks for the next, so that
// two walks can go on side by side.
class FileWalk {
 public:
  explicit FileWalk(std::vector<std::string> paths);
  FileWalk(const FileWalk&) = delete;
  FileWalk& operator=(const FileWalk&) = delete;
  ~FileWalk();

  // The next file of the walk; false once the walk is done.
  bool next(WalkedFile& file);
  // The entries passed over so far, and their paths in the order of the
  // walk.
  size_t skipped() const { return skippedPaths_.size(); }
  const std::vector<std::string>& skippedPaths() const { return skippedPaths_; }

 private:
  struct Directory;

  // The next file from the innermost open directory, or false when it has
  // none to give just now (it closed, or its entry gave no file).
  bool nextEntry(WalkedFile& file);
  // Opens a directory for the walk; true, with `file` set, when its entries
  // cannot be read.
  bool enter(const std::string& path, WalkedFile& file);

  std::vector<std::string> paths_;
  size_t nextPath_ = 0;
  std::vector<Directory> open_;  // the directories being walked, the innermost last
  std::vector<std::string> skippedPaths_;
};

}  // namespace tovu_tool

#endif
