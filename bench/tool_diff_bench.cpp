// The tool's diff beside the tool's check of the same files: over two trees
// of small images, every pair different, on one job and on four; over two
// trees of copies of the sample, each rebuilt copy a byte apart in .text and
// in .rodata; over two images of 64 MiB a byte apart. Comparing costs no more
// than checking. Each lane is one run of the built tovu-ci, its output to
// /dev/null. And the peak memory of diff over four pairs of 250 MiB images
// on four jobs, beside check of the same eight files.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "absl/types/span.h"
#include "child_process.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"
#include "support/kernel_image.h"
#include "tovu_elf/elf_reader.h"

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

// Where a section's contents lie in an image, as the container reader
// reads it; the image's size when it has no such section.
size_t sectionOffset(const Bytes& image, std::string_view name) {
  const tovu_elf::ByteSpan bytes(image.data(), image.size());
  const std::unique_ptr<tovu_elf::ElfReader> reader = tovu_elf::ElfReader::overBytes(bytes);
  if (reader->read().ok()) {
    for (size_t i = 0; i < reader->sectionCount(); ++i) {
      if (reader->sectionName(i) == name) {
        return static_cast<size_t>(reader->sectionContents(i).data() - image.data());
      }
    }
  }
  return image.size();
}

// A copy of the sample; rebuilt, one byte of .text and one of .rodata
// other, and every tenth with an SPU stack size text that is refused.
Bytes sampleCopy(size_t index, bool rebuilt) {
  const Bytes* sample = sampleImage();
  if (sample == nullptr) {
    return {};
  }
  Bytes image = *sample;
  if (rebuilt) {
    for (const char* name : {".text", ".rodata"}) {
      const size_t at = sectionOffset(image, name) + 4;
      if (at < image.size()) {
        image[at] ^= 1;
      }
    }
    const size_t stack = sectionOffset(image, ".tovu.stack.rv") + 1;
    if (index % 10 == 7 && stack < image.size()) {
      image[stack] = 'k';
    }
  }
  return image;
}

// A kernel whose .text of `size` bytes is all but one byte the same in both
// images.
Bytes largeImage(uint64_t size, bool rebuilt) {
  Bytes image = bulkImage(Bulk::kText, size);
  if (rebuilt) {
    image[sectionOffset(image, ".text") + size / 2] ^= 1;
  }
  return image;
}

// The two trees of `images` pairs under the temporary directory, each
// file written by `make(index, rebuilt)`.
Trees writeTrees(size_t images, const std::function<Bytes(size_t index, bool rebuilt)>& make) {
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
      const Bytes bytes = make(i, rebuilt);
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
}

// Each set of trees written once for the run.
const Trees& sharedTrees(size_t count) {
  return kept<Trees>(count, [](size_t images) { return writeTrees(images, treeImage); });
}
const Trees& sharedSampleTrees(size_t count) {
  return kept<Trees>(count, [](size_t images) { return writeTrees(images, sampleCopy); });
}
const Trees& sharedLargePair(uint64_t size) {
  return kept<Trees>(size, [](uint64_t imageSize) {
    return writeTrees(1,
                      [imageSize](size_t, bool rebuilt) { return largeImage(imageSize, rebuilt); });
  });
}

// The exit status of tovu-ci with these arguments, its output discarded;
// -1 when it did not run or did not exit.
int runTool(const std::vector<std::string>& args) {
  std::vector<std::string> words = {TOVU_CI_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  return runChild(words, 0).status;
}

// diff of two trees, or of two files, timed beside check of both on one
// core; the row is the time of diff against check's.
void registerBeside(const Suite& suite, const std::string& name, const std::string& label,
                    const Trees& (*trees)(const Suite& suite), bool files, double limit) {
  suite.add(name, [&suite, trees, files](benchmark::State& state) {
    const Trees& both = trees(suite);
    const std::string oldPath = files ? both.oldTree + "/00000.elf" : both.oldTree;
    const std::string newPath = files ? both.newTree + "/00000.elf" : both.newTree;
    const std::vector<std::string> diff = {TOVU_CI_TOOL_PATH, "diff", "--jobs", "1",
                                           oldPath,           newPath};
    const std::vector<std::string> check = {TOVU_CI_TOOL_PATH, "check", "--jobs", "1",
                                            oldPath,           newPath};
    if (both.root.empty() || runChild(diff, 1).status != 1 || !runChild(check, 1).finished()) {
      state.SkipWithError("the trees could not be written, or the tool failed");
      return;
    }
    PairedTimer timer;
    timer.lane("diff", [&] { benchmark::DoNotOptimize(runChild(diff, 1).status); });
    timer.lane("check", [&] { benchmark::DoNotOptimize(runChild(check, 1).status); });
    timer.run(state);
  });
  suite.summary.add(RatioGoal{"Tool", label, name, "diff_ns", "check_ns", "check of both",
                              Unit::kNanoseconds, limit, false});
}

// The peak memory of diff over four pairs of images of 250 MiB, the bulk in
// .text, on four jobs, and of check over the same eight files on four jobs.
void registerDiffMemory(const Suite& suite) {
  const std::string name = "tool_diff/memory/4 jobs, 4 pairs, bulk in .text";
  suite.addOnce(name, [&suite](benchmark::State& state) {
    std::string root =
        (std::filesystem::temp_directory_path() / "tovu-bench-diff-memory-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) {
      state.SkipWithError("no directory for the images");
      return;
    }
    // Written by a child process, so that this process does not hold the
    // images while the runs are measured.
    const pid_t writer = fork();
    if (writer == 0) {
      Bytes image = bulkImage(Bulk::kText, bulkSize(suite.scale));
      const size_t text = sectionOffset(image, ".text");
      for (unsigned i = 0; i < 4; ++i) {
        std::filesystem::create_directories(root + "/all");
        for (const bool rebuilt : {false, true}) {
          const std::string side = rebuilt ? "/new" : "/old";
          std::filesystem::create_directories(root + side);
          image[text + i] ^= rebuilt ? 1 : 0;
          for (const std::string& path :
               {root + side + "/" + std::to_string(i) + ".elf",
                root + "/all/" + side.substr(1) + std::to_string(i) + ".elf"}) {
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (file != nullptr) {
              std::fwrite(image.data(), 1, image.size(), file);
              std::fclose(file);
            }
          }
          image[text + i] ^= rebuilt ? 1 : 0;
        }
      }
      _exit(0);
    }
    waitpid(writer, nullptr, 0);
    std::optional<ChildRun> diff;
    std::optional<ChildRun> check;
    for (auto _ : state) {
      diff = runChild(
          {TOVU_CI_TOOL_PATH, "diff", "-q", "--jobs", "4", root + "/old", root + "/new"}, 0, true);
      check = runChild({TOVU_CI_TOOL_PATH, "check", "--jobs", "4", root + "/all"}, 0, true);
      state.SetIterationTime(0);
    }
    const uint64_t imageSize = std::filesystem::file_size(root + "/old/0.elf");
    std::filesystem::remove_all(root);
    if (!diff || diff->status != 1 || !check || !check->finished()) {
      state.SkipWithError("tovu-ci diff or check failed");
      return;
    }
    if (diff->peakRss == 0 || check->peakRss == 0) {
      state.SkipWithError("the memory of tovu-ci could not be read");
      return;
    }
    state.counters["peak_rss"] = static_cast<double>(diff->peakRss);
    state.counters["check_peak_rss"] = static_cast<double>(check->peakRss);
    state.counters["image"] = static_cast<double>(imageSize);
  });
  suite.summary.add(RatioGoal{"tovu-ci diff", "4 jobs, 4 pairs, bulk in .text: peak RSS", name,
                              "peak_rss", "check_peak_rss", "check of the 8 files", Unit::kBytes,
                              1.0, false});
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
  registerBeside(
      suite, "tool/diff_sample_copies", "diff of two trees of the sample's copies, 1 job",
      [](const Suite& s) -> const Trees& {
        return sharedSampleTrees(s.scale.isShort ? 300 : 10000);
      },
      false, 1.0);
  registerBeside(
      suite, "tool/diff_large_pair", "diff of two 64 MiB images, 1 job",
      [](const Suite& s) -> const Trees& {
        return sharedLargePair(s.scale.isShort ? 4 * kMiB : 64 * kMiB);
      },
      true, 1.1);
  registerDiffMemory(suite);
}

#else

// A cross build cannot run the tool here; the row is left out.
void registerToolDiff(const Suite&) {}

#endif

}  // namespace tovu_bench
