// The pairs `diff` compares: two files, or the files of two trees paired by
// their path below each root.
#ifndef TOVU_TOOL_TREE_PAIRS_H
#define TOVU_TOOL_TREE_PAIRS_H

#include <cstddef>
#include <string>
#include <vector>

#include "input/file_walk.h"

namespace tovu_tool {

// Both sides of a pair; a file that only one tree has leaves the other side
// without a path. A side that the walk could not look at carries its error.
struct FilePair {
  bool hasOld = false;
  bool hasNew = false;
  WalkedFile oldFile;
  WalkedFile newFile;
};

struct PairList {
  std::vector<FilePair> pairs;
  std::vector<std::string> skipped;  // the entries the walks passed over
};

// The files of both trees, walked as `check` walks a directory (what is
// neither a regular file nor a directory is passed over), paired by their
// path below the root, in the order of the walk. The two walks go on side by
// side, a pair at a time, so that the first pairs can be compared while the
// walks go on.
class TreePairs {
 public:
  enum class Side { kOld, kNew };

  TreePairs(const std::string& oldRoot, const std::string& newRoot);

  // Takes the walk of one tree to its first file, which lists its root: no
  // pair can be made before both roots are listed, so the two may run at
  // once, each on a thread of its own. next() begins a walk not yet begun.
  void begin(Side side);

  // The next pair; false once both walks are done.
  bool next(FilePair& pair);

  // The entries the walks passed over so far: the old tree's, then the
  // new one's.
  std::vector<std::string> skipped() const;

 private:
  // A walk of one tree, and its next file not yet paired.
  struct Walk {
    explicit Walk(const std::string& treeRoot) : root(treeRoot), walk({treeRoot}) {}
    std::string root;
    FileWalk walk;
    bool begun = false;
    bool hasFile = false;
    WalkedFile file;
  };

  Walk& walkOf(Side side) { return side == Side::kOld ? old_ : new_; }

  Walk old_;
  Walk new_;
};

// Every pair of TreePairs, for a run that tells their number first.
PairList pairTrees(const std::string& oldRoot, const std::string& newRoot);

}  // namespace tovu_tool

#endif
