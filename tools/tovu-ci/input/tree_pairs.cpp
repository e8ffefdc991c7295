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

PairList pairTrees(const std::string& oldRoot, const std::string& newRoot) {
  FileList oldList = collectFiles({oldRoot});
  FileList newList = collectFiles({newRoot});
  PairList list;
  list.pairs.reserve(std::max(oldList.files.size(), newList.files.size()));
  size_t i = 0;
  size_t j = 0;
  while (i < oldList.files.size() || j < newList.files.size()) {
    FilePair pair;
    const bool oldLeft = i < oldList.files.size();
    const bool newLeft = j < newList.files.size();
    const std::string_view oldName =
        oldLeft ? relativePath(oldRoot, oldList.files[i].path) : std::string_view();
    const std::string_view newName =
        newLeft ? relativePath(newRoot, newList.files[j].path) : std::string_view();
    pair.hasOld = oldLeft && (!newLeft || !walksBefore(newName, oldName));
    pair.hasNew = newLeft && (!oldLeft || !walksBefore(oldName, newName));
    if (pair.hasOld) {
      pair.oldFile = std::move(oldList.files[i++]);
    }
    if (pair.hasNew) {
      pair.newFile = std::move(newList.files[j++]);
    }
    list.pairs.push_back(std::move(pair));
  }
  return list;
}

}  // namespace tovu_tool
