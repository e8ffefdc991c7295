/*
 * Merges two sorted walks into pairs. Each side holds one file not yet paired; next() compares the
 * two paths below their roots, gives out the earlier one alone or both when equal, and advances
 * only the sides it used. This relies on walksBefore ordering paths exactly as the walks do.
 */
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
  // By level, "a/b" precedes "a.elf" because "a" < "a.elf"; comparing whole strings would reverse
  // them, as '.' sorts below '/'.
  for (;;) {
    const size_t aEnd = std::min(a.find('/'), a.size());
    const size_t bEnd = std::min(b.find('/'), b.size());
    const std::string_view aName = a.substr(0, aEnd);
    const std::string_view bName = b.substr(0, bEnd);
    if (aName != bName) {
      return aName < bName;
    }
    // Equal paths give false both ways, which next() takes as a match; "a" precedes "a/b".
    if (aEnd == a.size() || bEnd == b.size()) {
      return aEnd == a.size() && bEnd != b.size();
    }
    a.remove_prefix(aEnd + 1);
    b.remove_prefix(bEnd + 1);
  }
}

}  // namespace

TreePairs::TreePairs(const std::string& oldRoot, const std::string& newRoot)
    : old_(oldRoot), new_(newRoot) {}

void TreePairs::begin(Side side) {
  Walk& walk = walkOf(side);
  // A second call must not advance the walk, or the file waiting here would be lost.
  if (!walk.begun) {
    walk.hasFile = walk.walk.next(walk.file);
    walk.begun = true;
  }
}

bool TreePairs::next(FilePair& pair) {
  begin(Side::kOld);
  begin(Side::kNew);
  if (!old_.hasFile && !new_.hasFile) {
    return false;
  }
  const std::string_view oldName =
      old_.hasFile ? relativePath(old_.root, old_.file.path) : std::string_view();
  const std::string_view newName =
      new_.hasFile ? relativePath(new_.root, new_.file.path) : std::string_view();
  // With old "a" and new "b", only hasOld is set and "b" waits for a later call.
  pair.hasOld = old_.hasFile && (!new_.hasFile || !walksBefore(newName, oldName));
  pair.hasNew = new_.hasFile && (!old_.hasFile || !walksBefore(oldName, newName));
  // The names view into these paths, so both flags are settled before the moves.
  pair.oldFile = pair.hasOld ? std::move(old_.file) : WalkedFile();
  pair.newFile = pair.hasNew ? std::move(new_.file) : WalkedFile();
  if (pair.hasOld) {
    old_.hasFile = old_.walk.next(old_.file);
  }
  if (pair.hasNew) {
    new_.hasFile = new_.walk.next(new_.file);
  }
  return true;
}

std::vector<std::string> TreePairs::skipped() const {
  std::vector<std::string> paths = old_.walk.skippedPaths();
  const std::vector<std::string>& newPaths = new_.walk.skippedPaths();
  paths.insert(paths.end(), newPaths.begin(), newPaths.end());
  return paths;
}

PairList pairTrees(const std::string& oldRoot, const std::string& newRoot) {
  PairList list;
  TreePairs pairs(oldRoot, newRoot);
  FilePair pair;
  while (pairs.next(pair)) {
    list.pairs.push_back(std::move(pair));
  }
  // Read after the loop, since the walks add skipped entries as they go.
  list.skipped = pairs.skipped();
  return list;
}

}  // namespace tovu_tool
