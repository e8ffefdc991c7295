// The benchmark inputs, built in memory with the test image writer: kernel
// images of a given size, images with many sections, kernel-information
// texts, images with large debug sections and compile-out lists with many
// argument descriptors.
#ifndef TOVU_BENCH_INPUTS_H
#define TOVU_BENCH_INPUTS_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scale.h"
#include "support/image_writer.h"
#include "tovu_ci_compiler.h"

namespace tovu_bench {

using tovu_test::Bytes;

// Builds an input once and keeps it for the rest of the run: Google
// Benchmark calls a benchmark's function several times while it settles on
// an iteration count, and rows share inputs. There is one store for each
// type of `build`, so every caller passes a lambda of its own.
template <typename Value, typename Key, typename Build>
const Value& kept(const Key& key, Build build) {
  static std::map<Key, Value> store;
  auto found = store.find(key);
  if (found == store.end()) {
    found = store.emplace(key, build(key)).first;
  }
  return found->second;
}

// What the attribute section of kernelImage() gives: tag 121 with the first
// format version and the marker of tag 116.
constexpr int32_t kKernelImageVersion = 1;
constexpr ciExeInfoFlag kKernelImageExeInfo = CI_EXFB_HAS_ASYNC_COPY | CI_EXFB_HAS_EDMA;

// A device image of about `size` bytes from which a kernel can be created:
// ".text", ".rodata" and ".data" cover all but a few hundred bytes of it.
Bytes kernelImage(uint64_t size);
// kernelImage(size), kept: the copying load, queries, kernel creation and
// memory rows share it.
inline const Bytes& sharedKernelImage(uint64_t size) {
  return kept<Bytes>(size, [](uint64_t bytes) { return kernelImage(bytes); });
}

// Name of section `index` of manySectionsImage().
std::string manySectionName(uint32_t index);
// An image of `count` sections of 16 bytes each, all with distinct names.
Bytes manySectionsImage(uint32_t count);
inline const Bytes& sharedManySectionsImage(uint32_t count) {
  return kept<Bytes>(count, [](uint32_t sections) { return manySectionsImage(sections); });
}

// A kernel-information text of `items` comma-separated items of the usual
// kinds (values and pointers, integers of every width, floats).
std::string kernelInfoText(uint32_t items);
inline const std::string& sharedKernelInfoText(uint32_t items) {
  return kept<std::string>(items, [](uint32_t n) { return kernelInfoText(n); });
}

// Key of one instruction in the debug tables.
struct DebugKey {
  uint32_t address;
  uint8_t index;
};
// `count` distinct keys in instruction order.
std::vector<DebugKey> debugKeys(uint32_t count);
// An image with one ".tovu.dbg.latency" and one ".tovu.dbg.instr" record for
// every key.
Bytes debugImage(const std::vector<DebugKey>& keys);

// A small kernel image (4 KiB of code) that carries all nine debug sections,
// each with one record (src and sym with one entry): every decoder runs, and
// none of them dominates the query.
Bytes debugQueryImage();
inline const Bytes& sharedDebugQueryImage() {
  return kept<Bytes>(0, [](int) { return debugQueryImage(); });
}

// The sample device image the build assembles; null when the build has none
// or its file cannot be read.
const Bytes* sampleImage();

// 64 bytes: an ELF header whose e_shnum is 65535 and e_shentsize 0, so that
// every one of the 65,535 section entries reads the same header (the header
// itself, at e_shoff 0).
constexpr uint32_t kRepeatedHeaders = 65535;
Bytes repeatedHeadersImage();

// Sizes of the sections of kernelImage(size) that kernel creation copies.
struct KernelSectionSizes {
  uint64_t text, rodata, data;
};
KernelSectionSizes kernelSectionSizes(uint64_t size);

struct CompileOutListDeleter {
  void operator()(ciCompileOutList* list) const;
};
using CompileOutListPtr = std::unique_ptr<ciCompileOutList, CompileOutListDeleter>;
// A list of one compile-out with one function of `descriptors` arguments;
// null when it cannot be allocated.
CompileOutListPtr descriptorList(uint32_t descriptors);

// Where the bulk of an image lies: in a section kernel creation copies, or
// in one nothing copies.
enum class Bulk { kText, kData, kUncopied };

// A kernel of about `size` bytes whose bulk, all 0x13, lies where `bulk`
// says.
Bytes bulkImage(Bulk bulk, uint64_t size);

// The size of the images of the memory rows: 250 MiB, 4 MiB in a short run.
inline uint64_t bulkSize(const Scale& scale) { return scale.isShort ? 4 * kMiB : 250 * kMiB; }

}  // namespace tovu_bench

#endif  // TOVU_BENCH_INPUTS_H
