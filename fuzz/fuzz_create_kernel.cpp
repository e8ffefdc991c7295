// Kernel creation from arbitrary bytes, then everything a host does with the
// kernel: every accessor, the image handle of the link-out, a save and
// restore of its compile-out list, and the release.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "compile_out_walk.h"
#include "fuzz_check.h"
#include "section_names.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

namespace {

void checkBuffers(const ciLinkOut* linkOut, const uint8_t* data, size_t size) {
  FUZZ_CHECK(ciGetLinkOutELFSize(linkOut) == size);
  const void* elfBin = ciGetLinkOutELFBin(linkOut);
  FUZZ_CHECK(elfBin != nullptr && elfBin != data);
  FUZZ_CHECK(std::memcmp(elfBin, data, size) == 0);

  for (const ciBuffer buffer : {ciGetLinkOutInstrBuf(linkOut), ciGetLinkOutConstPool(linkOut),
                                ciGetLinkOutLocal(linkOut)}) {
    FUZZ_CHECK(buffer.size == 0 || buffer.data != nullptr);
    tovu_fuzz::touchBytes(buffer.data, buffer.size);
  }
}

void checkInfo(const ciLinkOut* linkOut) {
  ciLinkOutInfo info;
  std::memset(&info, 0xA5, sizeof info);
  const uint64_t callerReserved4 = info.reserved4;
  ciGetLinkOutInfo(&info, linkOut);
  FUZZ_CHECK(info.instrBufSize == ciGetLinkOutInstrBuf(linkOut).size);
  FUZZ_CHECK(info.instrBufSize == linkOut->instrBufSize);
  FUZZ_CHECK(info.reserved4 == callerReserved4);
  FUZZ_CHECK(info.reserved0 == 0 && info.reserved3 == 0 && info.reserved10 == 0);
  // The stack sizes are rounded to their cores' granules plus a margin.
  FUZZ_CHECK(info.vpuStackSize % 4 == 0 && info.vpuStackSize >= 4);
  FUZZ_CHECK(info.vcuStackSize % 128 == 0 && info.vcuStackSize >= 128);
  FUZZ_CHECK(info.spuStackSize % 128 == 0 && info.spuStackSize >= 4480);
  FUZZ_CHECK(info.localMemSize % 4 == 0 && info.localMemSize >= ciGetLinkOutLocal(linkOut).size);
  FUZZ_CHECK(info.asyncCopy == 0 || info.asyncCopy == 8);
}

void checkImageHandle(const ciLinkOut* linkOut) {
  // The link-out's copy loaded once already, so it loads again.
  TOVUELF* elf = ciGetLinkOutELF(linkOut);
  FUZZ_CHECK(elf != nullptr);
  const TOVUELFSection text = tovuELFGetSection_ci(elf, ".text");
  FUZZ_CHECK(text.size == ciGetLinkOutInstrBuf(linkOut).size);
  for (const char* name : tovu_fuzz::kSectionNames) {
    const TOVUELFSection section = tovuELFGetSection_ci(elf, name);
    tovu_fuzz::touchBytes(section.data, section.size);
  }
  ciFreeLinkOutELF(&elf);
  FUZZ_CHECK(elf == nullptr);
}

void checkCompileOuts(ciLinkOut* linkOut) {
  const ciCompileOut* entry = ciGetBinaryCompileOut(linkOut);
  FUZZ_CHECK(entry != nullptr && entry->funcList != nullptr && entry->funcList->count == 1);
  const tovu_fuzz::ListContent content = tovu_fuzz::walkCompileOutList(linkOut->compileOutList);
  FUZZ_CHECK(content.wellFormed && content.compileOuts.size() == 1);

  // Saving the list and restoring it gives the same list, with the value the
  // restore was given.
  constexpr uint64_t kRestoredValue = 0x5EED;
  const std::vector<uint8_t> saved = tovu_fuzz::serializeToBytes(linkOut->compileOutList, 0);
  if (saved.empty()) {
    return;  // no stream could be made
  }
  uint32_t consumed = 0;
  ciCompileOutList* restored = tovu_fuzz::restoreFromBytes(
      saved.data(), static_cast<uint32_t>(saved.size()), kRestoredValue, &consumed);
  if (restored == nullptr) {
    return;
  }
  FUZZ_CHECK(consumed == saved.size());
  tovu_fuzz::ListContent expected = tovu_fuzz::walkCompileOutList(linkOut->compileOutList);
  expected.compileOuts[0].value = kRestoredValue;
  FUZZ_CHECK(tovu_fuzz::walkCompileOutList(restored) == expected);
  ciFreeCompileOutList(&restored);
  FUZZ_CHECK(restored == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* const untouched = reinterpret_cast<ciLinkOut*>(alignof(ciLinkOut));
  ciLinkOut* linkOut = untouched;
  const int32_t created = _ciCreateKernelWithBinary(data, size, &linkOut);
  if (size == 0) {
    FUZZ_CHECK(created == 0 && linkOut == untouched);
    return 0;
  }
  if (created == 0) {
    FUZZ_CHECK(linkOut == nullptr);
    return 0;
  }
  FUZZ_CHECK(created == 1 && linkOut != nullptr);
  checkBuffers(linkOut, data, size);
  checkInfo(linkOut);
  checkImageHandle(linkOut);
  checkCompileOuts(linkOut);
  ciFreeLinkOut(&linkOut);
  FUZZ_CHECK(linkOut == nullptr);
  return 0;
}
