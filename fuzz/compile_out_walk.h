// Walks a compile-out list through the exported accessors, reading every
// record and descriptor it holds, and compares two lists by content.
#ifndef TOVU_FUZZ_COMPILE_OUT_WALK_H
#define TOVU_FUZZ_COMPILE_OUT_WALK_H

#include <cstdint>
#include <vector>

#include "tovu_ci_compiler.h"

namespace tovu_fuzz {

// What a list says, without its addresses: per compile-out its value and
// whether it has a function list, per function its descriptors.
struct ListContent {
  struct Function {
    std::vector<uint64_t> argTypes;
  };
  struct CompileOut {
    bool present = false;
    uint64_t value = 0;
    bool hasFuncList = false;
    std::vector<Function> functions;
  };
  std::vector<CompileOut> compileOuts;
  // Every count has its array and every element is set: the list can be
  // written to a stream.
  bool wellFormed = true;

  bool operator==(const ListContent& other) const;
};

// Reads the list through ciGetCompileOutCount, ciGetCompileOut,
// ciGetCompileOutInfo, ciGetFuncOutInfo, ciGetArgOutInfo and ciGetTySize,
// checking what each returns against the records.
ListContent readListContent(const ciCompileOutList* list);

// Writes the list to a new write stream and returns the flushed bytes (none
// when a stream cannot be made).
std::vector<uint8_t> serializeToBytes(ciCompileOutList* list, uint64_t newValue);

// Restores a list from bytes through a read stream; the caller frees it
// with ciFreeCompileOutList. Stores the bytes the call reports in *consumed.
// Null when a stream or the list record cannot be made.
ciCompileOutList* restoreFromBytes(const uint8_t* data, uint32_t size, uint64_t newValue,
                                   uint32_t* consumed);

}  // namespace tovu_fuzz

#endif  // TOVU_FUZZ_COMPILE_OUT_WALK_H
