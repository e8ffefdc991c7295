// Serialization: writing, flushing and restoring a compile-out list with
// many argument descriptors, beside allocating and copying the stream bytes.
#include <cstdlib>
#include <memory>

#include "floors.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"

namespace tovu_bench {

namespace {

// The default deleter cannot delete a void pointer, so the block is given back with free().
struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
using Block = std::unique_ptr<void, FreeDeleter>;

struct Written {
  Block bytes;
  uint32_t size = 0;
};

// Creates a stream, serializes into it, flushes it and frees it. The flushed block belongs to the
// result and outlives the stream. If no stream was created or the flush gave null, bytes stays
// empty, which is what callers test.
Written writeList(ciCompileOutList* list) {
  Written written;
  ciReadWriteStream* stream = ciCreateWriteStream(nullptr);
  if (stream == nullptr) {
    return written;
  }
  ciSerializeCompileOutList(stream, 7, list);
  written.bytes.reset(ciFlushWriteStream(stream, &written.size));
  ciFreeReadWriteStream(stream);
  return written;
}

// Restores a list from `bytes` and returns its first function's argument
// count; 0 when nothing could be restored.
uint32_t restoreList(const Written& bytes) {
  ciReadWriteStream* stream = ciCreateReadStream(bytes.bytes.get(), bytes.size);
  // Zeroed memory makes the list start empty, so the checks below do not read indeterminate fields
  // if the restore fills nothing in. The serializing call is the same as in writeList(); the kind
  // of stream decides the direction.
  auto* list = static_cast<ciCompileOutList*>(std::calloc(1, sizeof(ciCompileOutList)));
  uint32_t count = 0;
  if (stream != nullptr && list != nullptr) {
    ciSerializeCompileOutList(stream, 7, list);
    if (list->count == 1 && list->compileOuts[0] != nullptr &&
        list->compileOuts[0]->funcList != nullptr && list->compileOuts[0]->funcList->count == 1) {
      // Read before the list is freed below. Any shape other than one entry with one function
      // leaves the count at 0.
      count = list->compileOuts[0]->funcList->funcs[0].argCount;
    }
  }
  ciFreeReadWriteStream(stream);
  ciFreeCompileOutList(&list);
  return count;
}

}  // namespace

// Each benchmark builds its list and a reference stream before timing starts, and the copy lane
// then works on that reference. The goals below find their figures by counter name, a lane's name
// plus "_ns", so renaming a lane means changing its goal too.
void registerSerialization(const Suite& suite) {
  const uint32_t descriptors = suite.scale.descriptors;
  const std::string count = std::to_string(descriptors);
  const std::string write = "serialization/write/" + count;
  const std::string restore = "serialization/restore/" + count;
  suite.add(write, [descriptors](benchmark::State& state) {
    const CompileOutListPtr list = descriptorList(descriptors);
    const Written reference = list ? writeList(list.get()) : Written{};
    if (!reference.bytes) {
      state.SkipWithError("the list could not be written");
      return;
    }
    PairedTimer timer;
    // The sample covers the stream's creation and release as well, and the freeing of the flushed
    // block when the temporary result dies.
    timer.lane("write", [&] { benchmark::DoNotOptimize(writeList(list.get()).size); });
    timer.lane("alloc_copy", [&] { allocateAndCopy(reference.bytes.get(), reference.size); });
    timer.run(state);
    state.counters["stream_bytes"] = reference.size;
  });
  suite.add(restore, [descriptors](benchmark::State& state) {
    const CompileOutListPtr list = descriptorList(descriptors);
    const Written reference = list ? writeList(list.get()) : Written{};
    // Comparing the restored count with the one requested keeps a restore that yields nothing, and
    // so returns 0, from being timed as a fast one.
    if (!reference.bytes || restoreList(reference) != descriptors) {
      state.SkipWithError("the list could not be written and restored");
      return;
    }
    PairedTimer timer;
    timer.lane("restore", [&] { benchmark::DoNotOptimize(restoreList(reference)); });
    timer.lane("alloc_copy", [&] { allocateAndCopy(reference.bytes.get(), reference.size); });
    timer.run(state);
    state.counters["stream_bytes"] = reference.size;
  });
  suite.summary.add(RatioGoal{"Serialization", "write " + count + " descriptors", write, "write_ns",
                              "alloc_copy_ns", "alloc+copy", Unit::kNanoseconds, 3.0, false});
  suite.summary.add(RatioGoal{"Serialization", "restore " + count + " descriptors", restore,
                              "restore_ns", "alloc_copy_ns", "alloc+copy", Unit::kNanoseconds, 5.0,
                              false});
}

}  // namespace tovu_bench
