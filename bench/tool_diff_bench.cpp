// The tool's diff over two trees of small images, every pair different,
// beside the tool's check over both trees: comparing two trees costs no
// more than checking them. Each lane is one run of the built tovu-ci, its
// output to /dev/null, on one job and on four.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "child_process.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"
#include "support/kernel_image.h"

namespace tovu_bench {

#ifdef TOVU_CI_TOOL_PATH

namespace {

// A kernel with a 64-byte .text and four arguments; every tenth image is
// refused for its SPU stack size. The new tree's image of each pair has
// another VPU stack size and a wider fourth argument, and a refused old
// image makes a kernel in the new tree.
Bytes treeImage(size_t index, bool rebuilt) {
  tovu_test::KernelImage image;
  image.text = Bytes(64, 0x13);
  image.rodata = Bytes(24, 1);
  image.kernelInfo = rebuilt ? "u8p,f32p,s32,u32" : "u8p,f32p,s32,u16";
  image.vpuStack = rebuilt ? "2000\n" : "1000\n";
  if (index % 10 == 7 && !rebuilt) {
    image.spuStack = "2k\n";
  }
  return tovu_test::buildKernelImage(image);
}

// The two trees under one directory, removed when the run ends.
struct Trees {
  Trees() = default;
  Trees(const Trees&) = delete;
  Trees& operator=(const Trees&) = delete;
  Trees(Trees&& other) noexcept
      : root(std::move(other.root)),
        oldTree(std::move(other.oldTree)),
        newTree(std::move(other.newTree)) {
    other.root.clear();
  }
  Trees& operator=(Trees&&) = delete;
  ~Trees() {
    if (!root.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    }
  }

  std::string root;
  std::string oldTree;
  std::string newTree;
};

// The two trees, written once for the run under the temporary directory.
const Trees& sharedTrees(size_t count) {
  return kept<Trees>(count, [](size_t images) {
    Trees trees;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tovu-bench-diff-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      return trees;
    }
    trees.root = pattern;
    trees.oldTree = trees.root + "/old";
    trees.newTree = trees.root + "/new";
    for (const std::string& tree : {trees.oldTree, trees.newTree}) {
      std::filesystem::create_directories(tree);
    }
    for (size_t i = 0; i < images; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/%05zu.elf", i);
      for (const bool rebuilt : {false, true}) {
        const Bytes bytes = treeImage(i, rebuilt);
        std::FILE* file =
            std::fopen(((rebuilt ? trees.newTree : trees.oldTree) + name).c_str(), "wb");
        if (file != nullptr) {
          std::fwrite(bytes.data(), 1, bytes.size(), file);
          std::fclose(file);
        }
      }
    }
    // Written back before the runs, so that no run shares the cores with
    // the writeback of the files it reads.
    ::sync();
    return trees;
  });
}

// The exit status of tovu-ci with these arguments, its output discarded;
// -1 when it did not run or did not exit.
int runTool(const std::vector<std::string>& args) {
  std::vector<std::string> words = {TOVU_CI_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  return runChild(words, 0).status;
}

}  // namespace

void registerToolDiff(const Suite& suite) {
  const size_t images = suite.scale.isShort ? 300 : 10000;
  for (const char* jobs : {"1", "4"}) {
    const std::string name = std::string("tool/diff_trees/jobs_") + jobs;
    suite.add(name, [images, jobs](benchmark::State& state) {
      const Trees& trees = sharedTrees(images);
      const std::vector<std::string> diff = {"diff", "--jobs", jobs, trees.oldTree, trees.newTree};
      const std::vector<std::string> check = {"check", "--jobs", jobs, trees.oldTree,
                                              trees.newTree};
      // Both find what they should: differences, and refused images.
      if (trees.root.empty() || runTool(diff) != 1 || runTool(check) != 1) {
        state.SkipWithError("the trees could not be written, or the tool failed");
        return;
      }
      PairedTimer timer;
      timer.lane("diff", [&] { benchmark::DoNotOptimize(runTool(diff)); });
      timer.lane("check", [&] { benchmark::DoNotOptimize(runTool(check)); });
      timer.run(state);
    });
    suite.summary.add(RatioGoal{
        "Tool",
        std::string("diff of two trees, ") + jobs + " job" + (std::string(jobs) == "1" ? "" : "s"),
        name, "diff_ns", "check_ns", "check of both", Unit::kNanoseconds, 1.0, false});
  }
}

#else

// A cross build cannot run the tool here; the row is left out.
void registerToolDiff(const Suite&) {}

#endif

}  // namespace tovu_bench
