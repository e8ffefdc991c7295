// The facts of a failed allocation, beside its code, its published name and
// its meaning.
#ifndef TOVU_REASON_ALLOCATION_FACTS_H
#define TOVU_REASON_ALLOCATION_FACTS_H

#include <cstdint>
#include <string_view>

#include "reason/code.h"
#include "reason/kernel_facts.h"
#include "reason/stream_facts.h"

namespace tovu_reason {

// What the memory was for.
enum class AllocationFor : uint8_t {
  kImageLoad,            // an image load
  kImageLoadTooLarge,    // a container larger than the allocator can give
  kKernelRecords,        // the kernel's records with an image copy
  kFunctionList,         // the kernel's function list
  kArgumentDescriptors,  // the argument descriptor array
  kAttributeMap,         // the attribute map
  kSectionCopy,          // the copy of a kernel section
  kLocalBlock,           // the local data block
  kListBlock,            // a block of a restored list
};

struct AllocationFailed {
  static constexpr Code kCode = Code::kAllocationFailed;
  static constexpr std::string_view kName = "alloc/failed";
  static constexpr std::string_view kMeaning =
      "memory for a step (named in the message) could not be allocated";
  AllocationFor what;
  uint64_t size;                            // asked for; the image's size for a load
  KernelSection section = KernelSection{};  // kSectionCopy
  ListPlace place = {};                     // kListBlock

  // The step the memory was for.
  constexpr Step step() const {
    switch (what) {
      case AllocationFor::kImageLoad:
      case AllocationFor::kImageLoadTooLarge:
        return Step::kImageLoad;
      case AllocationFor::kAttributeMap:
        return Step::kAttributeScan;
      case AllocationFor::kListBlock:
        return Step::kListRestore;
      case AllocationFor::kKernelRecords:
      case AllocationFor::kFunctionList:
      case AllocationFor::kArgumentDescriptors:
      case AllocationFor::kSectionCopy:
      case AllocationFor::kLocalBlock:
        break;
    }
    return Step::kKernelCreation;
  }
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_ALLOCATION_FACTS_H
