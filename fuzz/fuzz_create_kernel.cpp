// Kernel creation from arbitrary bytes, then everything a host does with the
// kernel: every accessor, the image handle of the link-out, a save and
// restore of its compile-out list, and the release. What the link-out states
// (buffers, local block, sizes, argument count) is worked out again from the
// image's sections and compared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "compile_out_walk.h"
#include "fuzz_check.h"
#include "kernel/create_kernel.h"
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

uint64_t alignUp(uint64_t value, uint64_t granule) {
  return (value + granule - 1) / granule * granule;
}

std::string_view textOf(TOVUELFSection section) {
  return std::string_view(reinterpret_cast<const char*>(section.data), section.size);
}

std::string_view withoutOneLineFeed(std::string_view text) {
  if (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);
  }
  return text;
}

// A stack text of a created kernel is a decimal number that fits 31 bits.
uint64_t stackValue(TOVUELF* elf, const char* name) {
  const std::string_view text = withoutOneLineFeed(textOf(tovuELFGetSection_ci(elf, name)));
  FUZZ_CHECK(!text.empty());
  uint64_t value = 0;
  for (const char c : text) {
    FUZZ_CHECK(c >= '0' && c <= '9');
    value = value * 10 + static_cast<uint64_t>(c - '0');
    FUZZ_CHECK(value <= 0x7FFFFFFF);
  }
  return value;
}

// The number of arguments: comma-separated items, a trailing empty one not
// counted.
uint64_t itemCount(std::string_view text) {
  uint64_t items = 0;
  for (size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',')) {
    ++items;
    text.remove_prefix(comma + 1);
  }
  return items + (text.empty() ? 0 : 1);
}

void checkSameBytes(ciBuffer buffer, TOVUELFSection section) {
  FUZZ_CHECK(buffer.size == section.size);
  FUZZ_CHECK(buffer.size == 0 || std::memcmp(buffer.data, section.data, buffer.size) == 0);
}

// Everything the link-out states, worked out again from the image sections.
void checkAgainstImage(const ciLinkOut* linkOut, TOVUELF* elf) {
  checkSameBytes(ciGetLinkOutInstrBuf(linkOut), tovuELFGetSection_ci(elf, ".text"));
  checkSameBytes(ciGetLinkOutConstPool(linkOut), tovuELFGetSection_ci(elf, ".rodata"));

  // ".data" and ".tovu.map.data" each padded to 8 bytes, then
  // ".tovu.map.rodata", in one zero-filled block.
  const TOVUELFSection parts[] = {tovuELFGetSection_ci(elf, ".data"),
                                  tovuELFGetSection_ci(elf, ".tovu.map.data"),
                                  tovuELFGetSection_ci(elf, ".tovu.map.rodata")};
  std::vector<uint8_t> expected;
  for (size_t i = 0; i < 3; ++i) {
    expected.insert(expected.end(), parts[i].data, parts[i].data + parts[i].size);
    if (i < 2) {
      expected.resize(alignUp(expected.size(), 8), 0);
    }
  }
  const ciBuffer local = ciGetLinkOutLocal(linkOut);
  FUZZ_CHECK(local.size == expected.size());
  FUZZ_CHECK(local.size == 0 || std::memcmp(local.data, expected.data(), local.size) == 0);

  ciLinkOutInfo info{};
  ciGetLinkOutInfo(&info, linkOut);
  const uint64_t bss = tovuELFGetSectionSize_ci(elf, ".bss");
  const uint64_t heap = tovuELFGetSectionSize_ci(elf, ".heap");
  // Sizes past 32 bits cannot be stated, so such a kernel is refused.
  FUZZ_CHECK(bss <= 0xFFFFFFFF && heap <= 0xFFFFFFFF);
  FUZZ_CHECK(info.localMemSize == alignUp(alignUp(bss + alignUp(local.size, 4), 16) + heap, 4));

  const uint64_t spu = stackValue(elf, ".tovu.stack.rv");
  const uint64_t vcu = stackValue(elf, ".tovu.stack.vcu");
  const uint64_t vpu = stackValue(elf, ".tovu.stack.vpu");
  FUZZ_CHECK(info.spuStackSize == (spu + spu / 5 + 128) / 128 * 128 + 128 + 128 + 4096);
  FUZZ_CHECK(info.vcuStackSize == (vcu + vcu / 5) / 128 * 128 + 128);
  FUZZ_CHECK(info.vpuStackSize == (vpu + vpu / 5) / 4 * 4 + 4);

  const ciCompileOut* entry = ciGetBinaryCompileOut(linkOut);
  const std::string_view kernelInfo =
      withoutOneLineFeed(textOf(tovuELFGetSection_ci(elf, ".tovu.kernel.info")));
  FUZZ_CHECK(entry->funcList->funcs[0].argCount == itemCount(kernelInfo));
}

void checkImageHandle(const ciLinkOut* linkOut) {
  // The link-out's copy loaded once already, so it loads again.
  TOVUELF* elf = ciGetLinkOutELF(linkOut);
  FUZZ_CHECK(elf != nullptr);
  for (const char* name : tovu_fuzz::kSectionNames) {
    const TOVUELFSection section = tovuELFGetSection_ci(elf, name);
    tovu_fuzz::touchBytes(section.data, section.size);
  }
  checkAgainstImage(linkOut, elf);
  ciFreeLinkOutELF(&elf);
  FUZZ_CHECK(elf == nullptr);
}

void checkCompileOuts(ciLinkOut* linkOut) {
  const ciCompileOut* entry = ciGetBinaryCompileOut(linkOut);
  FUZZ_CHECK(entry != nullptr && entry->funcList != nullptr && entry->funcList->count == 1);
  const tovu_fuzz::ListContent content = tovu_fuzz::readListContent(linkOut->compileOutList);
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
  tovu_fuzz::ListContent expected = tovu_fuzz::readListContent(linkOut->compileOutList);
  expected.compileOuts[0].value = kRestoredValue;
  FUZZ_CHECK(tovu_fuzz::readListContent(restored) == expected);
  ciFreeCompileOutList(&restored);
  FUZZ_CHECK(restored == nullptr);
}

// The companion runs the same steps as the host's call: the same answer and
// the same kernel, with a reason exactly when it refuses.
void checkCompanion(const uint8_t* data, size_t size, int32_t created, const ciLinkOut* linkOut) {
  const tovu_reason::Outcome<tovu_kernel::CreatedKernel> made =
      tovu_kernel::createKernel(data, size);
  FUZZ_CHECK(made.ok() == (created == 1));
  if (!made.ok()) {
    return;
  }
  const ciLinkOut* companion = made.value().linkOut.get();
  ciLinkOutInfo info{};
  ciLinkOutInfo companionInfo{};
  ciGetLinkOutInfo(&info, linkOut);
  ciGetLinkOutInfo(&companionInfo, companion);
  FUZZ_CHECK(std::memcmp(&info, &companionInfo, sizeof info) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* const untouched = reinterpret_cast<ciLinkOut*>(alignof(ciLinkOut));
  ciLinkOut* linkOut = untouched;
  const int32_t created = _ciCreateKernelWithBinary(data, size, &linkOut);
  checkCompanion(data, size, created, created == 1 ? linkOut : nullptr);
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
  checkCompileOuts(linkOut);
  checkImageHandle(linkOut);
  ciFreeLinkOut(&linkOut);
  FUZZ_CHECK(linkOut == nullptr);
  return 0;
}
