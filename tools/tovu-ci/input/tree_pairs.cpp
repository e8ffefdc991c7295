#include "input/tree_pairs.h"

#include <algorithm>
#include <string_view>

namespace tovu_tool {
namespace {

// The path below the root, as the walk joined it.
std::string_view relativePath(const std::string& root, const std::string& path) {
  std::string_view below(path);
  below.remove_prefix(std::min(root.size(), below.size()));
  if (!below.empty() && below.front() == '/') {
    below.remove_prefix(1);
  }
  return below;
}

// The order of the walk: names compared one directory level at a time,
// each directory's files where its name sorts ("a/b" after "a.elf").
bool walksBefore(std::string_view a, std::string_view b) {
  for (;;) {
    const size_t aEnd = std::min(a.find('/'), a.size());
    const size_t bEnd = std::min(b.find('/'), b.size());
    const std::string_view aName = a.substr(0, aEnd);
    const std::string_view bName = b.substr(0, bEnd);
    if (aName != bName) {
      return aName < bName;
    }
    if (aEnd == a.size() || bEnd == b.size()) {
      return aEnd == a.size() && bEnd != b.size();
    }
    a.remove_prefix(aEnd + 1);
    b.remove_prefix(bEnd + 1);
  }
}

}  // namespace

TreePairs::TreePairs(const std::string& oldRoot, const std::string& newRoot)
    : oldRoot_(oldRoot), newRoot_(newRoot), oldWalk_({oldRoot}), newWalk_({newRoot}) {
  hasOld_ = oldWalk_.next(oldFile_);
  hasNew_ = newWalk_.next(newFile_);
}

bool TreePairs::next(FilePair& pair) {
  if (!hasOld_ && !hasNew_) {
    return false;
  }
  const std::string_view oldName =
      hasOld_ ? relativePath(oldRoot_, oldFile_.path) : std::string_view();
  const std::string_view newName =
      hasNew_ ? relativePath(newRoot_, newFile_.path) : std::string_view();
  pair.hasOld = hasOld_ && (!hasNew_ || !walksBefore(newName, oldName));
  pair.hasNew = hasNew_ && (!hasOld_ || !walksBefore(oldName, newName));
  pair.oldFile = pair.hasOld ? std::move(oldFile_) : WalkedFile();
  pair.newFile = pair.hasNew ? std::move(newFile_) : WalkedFile();
  if (pair.hasOld) {
    hasOld_ = oldWalk_.next(oldFile_);
  }
  if (pair.hasNew) {
    hasNew_ = newWalk_.next(newFile_);
  }
  return true;
}

PairList pairTrees(const std::string& oldRoot, const std::string& newRoot) {
  PairList list;
  TreePairs pairs(oldRoot, newRoot);
  FilePair pair;
  while (pairs.next(pair)) {
    list.pairs.push_back(std::move(pair));
  }
  return list;
}

}  // namespace tovu_tool
