// The words of a failed allocation.
#include "reason_text/words.h"

namespace tovu_reason {

namespace {

std::string noMemoryFor(const std::string& what, uint64_t size) {
  return "no memory for " + what + " of " + bytes(size);
}

}  // namespace

std::string words(const AllocationFailed& facts) {
  const uint64_t size = facts.size;
  switch (facts.what) {
    case AllocationFor::kImageLoad:
      return "allocation failed while loading an image of " + decimal(size) + " bytes";
    case AllocationFor::kImageLoadTooLarge:
      return "allocation too large while loading an image of " + decimal(size) + " bytes";
    case AllocationFor::kKernelRecords:
      return noMemoryFor("the kernel's records with an image copy", size);
    case AllocationFor::kFunctionList:
      return "no memory for the kernel's function list";
    case AllocationFor::kArgumentDescriptors:
      return noMemoryFor("the argument descriptors", size);
    case AllocationFor::kAttributeMap:
      return "no memory for the attribute map";
    case AllocationFor::kSectionCopy:
      return noMemoryFor("the copy of " + kernelSectionText(facts.section), size);
    case AllocationFor::kLocalBlock:
      return noMemoryFor("the local block", size);
    case AllocationFor::kListBlock:
      return placeWords(facts.place) + ": no memory for a block of " + decimal(size) + " bytes";
  }
  return {};
}

}  // namespace tovu_reason
