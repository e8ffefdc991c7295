// Memory: the peak resident memory that one load, one kernel creation and
// one query of a large kernel image add beyond the caller's image, each in a
// fresh child process; and what the load of the 64-byte image of 65,535
// repeated section headers adds, against 32 bytes an entry.
#include <functional>

#include "inputs.h"
#include "memory_probe.h"
#include "suite.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_bench {

namespace {

struct Operation {
  const char* name;
  const char* label;
  double limit;  // of the image size
  bool (*run)(const Bytes& image);
};

bool load(const Bytes& image) {
  TOVUELF* elf = tovuELFLoad_ci(image.data(), image.size());
  const bool loaded = elf != nullptr;
  tovuELFFree_ci(elf);
  return loaded;
}

bool createAndFreeKernel(const Bytes& image) {
  ciLinkOut* linkOut = nullptr;
  const bool created = _ciCreateKernelWithBinary(image.data(), image.size(), &linkOut) == 1;
  ciFreeLinkOut(&linkOut);
  return created;
}

bool exeInfo(const Bytes& image) {
  return _ciGetExeInfo(image.data(), image.size()) == kKernelImageExeInfo;
}

bool binaryVersion(const Bytes& image) {
  return _ciGetBinaryVersion(image.data(), image.size()) == kKernelImageVersion;
}

constexpr Operation kOperations[] = {
    {"load", "load", 1.1, load},
    {"kernel_creation", "kernel creation", 2.1, createAndFreeKernel},
    {"exe_info", "_ciGetExeInfo", 0.05, exeInfo},
    {"binary_version", "_ciGetBinaryVersion", 0.05, binaryVersion},
};

// What a section entry may cost at most.
constexpr double kEntryBytes = 32;

// The probe's own floor (the pages a child touches to measure, a few hundred
// KiB) is as large as a sixth of this table, so the figure is the peak beyond
// that of loading a small image, both warmed up in the child first.
void registerRepeatedHeadersMemory(const Suite& suite) {
  const std::string name = "memory/load/repeated_headers";
  suite.addOnce(name, [](benchmark::State& state) {
    const Bytes& image = kept<Bytes>(0, [](int) { return repeatedHeadersImage(); });
    const Bytes& small = kept<Bytes>(0, [](int) { return kernelImage(4096); });
    for (auto _ : state) {
      const auto peak =
          peakBeyondResident([&] { return load(image); }, [&] { return load(image); });
      const auto floor =
          peakBeyondResident([&] { return load(small); }, [&] { return load(small); });
      if (!peak || !floor) {
        state.SkipWithError("the load failed or its memory was not measured");
        return;
      }
      state.SetIterationTime(1e-3);
      state.counters["peak_bytes"] = static_cast<double>(*peak > *floor ? *peak - *floor : 0);
      state.counters["floor_bytes"] = static_cast<double>(*floor);
    }
    state.counters["table_bytes"] = kEntryBytes * kRepeatedHeaders;
  });
  suite.summary.add(RatioGoal{"Memory", "load, 65535 entries of one header", name, "peak_bytes",
                              "table_bytes", "32 B/entry", Unit::kBytes, 1.05, false});
}

}  // namespace

void registerMemory(const Suite& suite) {
  registerRepeatedHeadersMemory(suite);
  const uint64_t size = suite.scale.memoryImageSize;
  for (const Operation& operation : kOperations) {
    const std::string name = std::string("memory/") + operation.name + "/" + sizeLabel(size);
    suite.addOnce(name, [size, run = operation.run](benchmark::State& state) {
      const Bytes& image = sharedKernelImage(size);
      for (auto _ : state) {
        const auto peak = peakBeyondResident([&] { return run(image); });
        if (!peak) {
          state.SkipWithError("the operation failed or its memory was not measured");
          return;
        }
        state.SetIterationTime(1e-3);
        state.counters["peak_bytes"] = static_cast<double>(*peak);
      }
      state.counters["image_bytes"] = static_cast<double>(image.size());
    });
    suite.summary.add(RatioGoal{"Memory", operation.label, name, "peak_bytes", "image_bytes",
                                "image", Unit::kBytes, operation.limit, false});
  }
}

}  // namespace tovu_bench
