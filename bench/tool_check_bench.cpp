// `tovu-ci check` as a user runs it, a process over files on disk: 10,000
// small images of many kinds and 16 images of 64 MiB, with 1, 2 and 4 jobs
// on as many cores (the first of those this process may use) and with the
// default on all of them, beside one `readelf -h` process over the same
// files; and the peak memory of one job over one image of 250 MiB, by where
// the image's bulk lies, and of four jobs over four such images.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"
#include "support/kernel_image.h"

namespace tovu_bench {

namespace {

const std::string kInputs = TOVU_BENCH_TOOL_INPUTS;

void writeFile(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Small images of the kinds a tree of build outputs holds: kernels of
// several sizes, one with every debug section, one of many sections, the
// sample, and files the library refuses (cut short, no ELF at all).
std::vector<Bytes> smallKinds() {
  std::vector<Bytes> kinds;
  for (const uint64_t size : {uint64_t{2048}, uint64_t{8192}, uint64_t{32768}}) {
    kinds.push_back(kernelImage(size));
  }
  kinds.push_back(debugQueryImage());
  kinds.push_back(manySectionsImage(64));
  if (const Bytes* sample = sampleImage()) {
    kinds.push_back(*sample);
  }
  Bytes cut = kernelImage(8192);
  cut.resize(cut.size() / 2);
  kinds.push_back(cut);
  kinds.push_back(Bytes(1000, 'x'));
  return kinds;
}

// `count` files in directories of 100, written once per run; the paths in
// the order check walks them.
std::vector<std::string> smallImages(const std::string& dir, size_t count) {
  const std::vector<Bytes> kinds = smallKinds();
  std::vector<std::string> paths;
  for (size_t i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/%03zu/%05zu.elf", i / 100, i);
    paths.push_back(dir + name);
    writeFile(paths.back(), kinds[i % kinds.size()]);
  }
  return paths;
}

std::vector<std::string> largeImages(const std::string& dir, size_t count, uint64_t size) {
  const Bytes image = kernelImage(size);
  std::vector<std::string> paths;
  for (size_t i = 0; i < count; ++i) {
    paths.push_back(dir + "/" + std::to_string(i) + ".elf");
    writeFile(paths.back(), image);
  }
  return paths;
}

std::vector<std::string> checkArgs(const std::string& dir, unsigned jobs) {
  std::vector<std::string> args = {TOVU_CI_TOOL_PATH, "check"};
  if (jobs != 0) {
    args.push_back("--jobs");
    args.push_back(std::to_string(jobs));
  }
  args.push_back(dir);
  return args;
}

std::vector<std::string> readelfArgs(const std::vector<std::string>& paths) {
  std::vector<std::string> args = {"readelf", "-h"};
  args.insert(args.end(), paths.begin(), paths.end());
  return args;
}

struct FileSet {
  const char* name;
  std::string dir;
  std::vector<std::string> (*write)(const std::string& dir, const Scale& scale);
};

void registerSpeed(const Suite& suite, const FileSet& set) {
  const std::string name = std::string("tool_check/") + set.name;
  const unsigned cores = usableCores();
  const std::vector<unsigned> jobCounts = {1, 2, 4};
  // Three rounds of every lane, each a whole process over every file.
  suite
      .addOnce(
          name,
          [&suite, set, jobCounts, cores](benchmark::State& state) {
            const std::vector<std::string> paths = set.write(set.dir, suite.scale);
            // Written back before the runs, so that no run shares the cores
            // with the writeback of the files it reads.
            ::sync();
            bool failed = false;
            const auto lane = [&](const std::vector<std::string>& args, unsigned laneCores) {
              return
                  [&failed, args, laneCores] { failed |= !runChild(args, laneCores).finished(); };
            };
            PairedTimer timer;
            timer.lane("readelf", lane(readelfArgs(paths), 1));
            for (const unsigned jobs : jobCounts) {
              if (jobs <= cores) {
                timer.lane("jobs" + std::to_string(jobs), lane(checkArgs(set.dir, jobs), jobs));
              }
            }
            timer.lane("default", lane(checkArgs(set.dir, 0), 0));
            timer.run(state);
            if (failed) {
              state.SkipWithError("a run of tovu-ci or readelf failed");
            }
            std::filesystem::remove_all(set.dir);
          })
      ->Iterations(3);
  if (std::string(set.name) == "small") {
    suite.summary.add(RatioGoal{"tovu-ci check", "small, 1 job vs readelf -h", name, "jobs1_ns",
                                "readelf_ns", "readelf -h", Unit::kNanoseconds, 1.5, false});
  }
  if (cores >= 4) {
    suite.summary.add(RatioGoal{"tovu-ci check", std::string(set.name) + ", 4 jobs vs 1 (4 cores)",
                                name, "jobs4_ns", "jobs1_ns", "1 job", Unit::kNanoseconds, 2.5,
                                true});
    suite.summary.add(RatioGoal{"tovu-ci check", std::string(set.name) + ", 4 jobs vs 2", name,
                                "jobs4_ns", "jobs2_ns", "2 jobs", Unit::kNanoseconds, 1.0, false});
  } else if (cores >= 2) {
    suite.summary.add(RatioGoal{"tovu-ci check", std::string(set.name) + ", 2 jobs vs 1 (2 cores)",
                                name, "jobs2_ns", "jobs1_ns", "1 job", Unit::kNanoseconds, 1.6,
                                true});
  }
  suite.summary.add(
      RatioGoal{"tovu-ci check",
                std::string(set.name) + ", default (" + std::to_string(cores) + " cores) vs 1 job",
                name, "default_ns", "jobs1_ns", "1 job", Unit::kNanoseconds, 1.0, false});
}

std::vector<std::string> writeSmall(const std::string& dir, const Scale& scale) {
  return smallImages(dir, scale.isShort ? 200 : 10000);
}

std::vector<std::string> writeLarge(const std::string& dir, const Scale& scale) {
  return largeImages(dir, scale.isShort ? 4 : 16, scale.isShort ? kMiB : 64 * kMiB);
}

// The peak memory of check over `count` copies of an image with `jobs`,
// against `limit` times the image's size (`limitName`).
void registerMemoryRow(const Suite& suite, const std::string& label, Bulk bulk, unsigned count,
                       unsigned jobs, double limit, const std::string& limitName) {
  const std::string name = "tool_check/memory/" + label;
  const std::string dir = kInputs + "/memory";
  suite.addOnce(name, [&suite, dir, bulk, count, jobs](benchmark::State& state) {
    // Written by a child process, so that this process does not hold the
    // images while the runs are measured.
    const pid_t writer = fork();
    if (writer == 0) {
      const Bytes image = bulkImage(bulk, bulkSize(suite.scale));
      for (unsigned i = 0; i < count; ++i) {
        writeFile(dir + "/" + std::to_string(i) + ".elf", image);
      }
      _exit(0);
    }
    waitpid(writer, nullptr, 0);
    const uint64_t imageSize = std::filesystem::file_size(dir + "/0.elf");
    std::optional<ChildRun> run;
    for (auto _ : state) {
      run = runChild(checkArgs(dir, jobs), 0, true);
      state.SetIterationTime(0);
    }
    std::filesystem::remove_all(dir);
    if (!run || !run->finished()) {
      state.SkipWithError("tovu-ci check failed");
      return;
    }
    if (run->peakRss == 0) {
      state.SkipWithError("the memory of tovu-ci check could not be read");
      return;
    }
    state.counters["peak_rss"] = static_cast<double>(run->peakRss);
    state.counters["peak_anon"] = static_cast<double>(run->peakAnon);
    state.counters["image"] = static_cast<double>(imageSize);
  });
  suite.summary.add(RatioGoal{"tovu-ci check", label + ": peak RSS", name, "peak_rss", "image",
                              limitName, Unit::kBytes, limit, false});
}

void registerMemoryRows(const Suite& suite) {
  // What one job holds for one image, by where its bulk lies: the reader's
  // copy, kernel creation's copy of the image and of what it keeps. The
  // budget's share of a file (three times its size) must not fall short.
  // The few MiB of the process itself come on top.
  registerMemoryRow(suite, "1 job, bulk in .text", Bulk::kText, 1, 1, 3.05, "3 x image");
  registerMemoryRow(suite, "1 job, bulk in .data", Bulk::kData, 1, 1, 3.05, "3 x image");
  registerMemoryRow(suite, "1 job, bulk copied by nothing", Bulk::kUncopied, 1, 1, 2.2,
                    "2.2 x image");
  // Four jobs over four images of 250 MiB with the bulk in .text: at most
  // 2.8 GiB, 11.5 times one image; the budget lets three of them be checked
  // at once.
  registerMemoryRow(suite, "4 jobs, 4 images, bulk in .text", Bulk::kText, 4, 4, 11.5, "2.8 GiB");
}

}  // namespace

void registerToolCheck(const Suite& suite) {
  static const FileSet kSets[] = {
      {"small", kInputs + "/small", writeSmall},
      {"large", kInputs + "/large", writeLarge},
  };
  for (const FileSet& set : kSets) {
    registerSpeed(suite, set);
  }
  registerMemoryRows(suite);
}

}  // namespace tovu_bench
