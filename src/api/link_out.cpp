// Link-out records: what kernel creation hands the host, their accessors and
// their release.
#include <cstdlib>

#include "api/ci_export.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

// Releases everything the link-out owns before the record itself, since the list and binary are
// reached through it. The caller's pointer ends up null, so a second call through it does nothing.
CI_EXPORT void ciFreeLinkOut(ciLinkOut** linkOut) {
  ciLinkOut* held = *linkOut;
  if (held == nullptr) {
    return;
  }
  ciFreeCompileOutList(&held->compileOutList);
  if (ciLinkOutBinary* binary = held->binary; binary != nullptr) {
    std::free(binary->elfBin);
    std::free(binary->constPool);
    std::free(binary->local);
    std::free(binary->instrBuf);
    // The binary record is released with delete, while its four buffers and the link-out go back
    // to the C allocator; whoever creates them must allocate each the matching way.
    delete binary;
    held->binary = nullptr;
  }
  std::free(held);
  *linkOut = nullptr;
}

// Every call loads the image again from the stored bytes, so each handle needs its own
// ciFreeLinkOutELF. The link-out must hold a binary.
CI_EXPORT TOVUELF* ciGetLinkOutELF(const ciLinkOut* linkOut) {
  const ciLinkOutBinary* binary = linkOut->binary;
  return tovuELFLoad_ci(binary->elfBin, binary->elfSize);
}

CI_EXPORT void ciFreeLinkOutELF(TOVUELF** elf) {
  if (elf == nullptr) {
    return;
  }
  tovuELFFree_ci(*elf);
  *elf = nullptr;
}

CI_EXPORT const void* ciGetLinkOutELFBin(const ciLinkOut* linkOut) {
  return linkOut->binary->elfBin;
}

CI_EXPORT uint32_t ciGetLinkOutELFSize(const ciLinkOut* linkOut) {
  return linkOut->binary->elfSize;
}

// The buffer points at the link-out's own memory and dangles after ciFreeLinkOut.
CI_EXPORT ciBuffer ciGetLinkOutInstrBuf(const ciLinkOut* linkOut) {
  return ciBuffer{linkOut->binary->instrBuf, linkOut->binary->instrBufSize};
}

CI_EXPORT ciBuffer ciGetLinkOutConstPool(const ciLinkOut* linkOut) {
  return ciBuffer{linkOut->binary->constPool, linkOut->binary->constPoolSize};
}

CI_EXPORT ciBuffer ciGetLinkOutLocal(const ciLinkOut* linkOut) {
  return ciBuffer{linkOut->binary->local, linkOut->binary->localSize};
}

// Reads info before clearing it, so the caller must have set reserved4 beforehand.
CI_EXPORT void ciGetLinkOutInfo(ciLinkOutInfo* info, const ciLinkOut* linkOut) {
  // reserved4 belongs to the caller: it is the one field left untouched.
  const uint64_t callerReserved4 = info->reserved4;
  *info = ciLinkOutInfo{};
  info->reserved4 = callerReserved4;
  info->instrBufSize = linkOut->instrBufSize;
  info->vpuStackSize = linkOut->vpuStackSize;
  info->localMemSize = linkOut->localMemSize;
  info->vcuStackSize = linkOut->vcuStackSize;
  info->spuStackSize = linkOut->spuStackSize;
  info->asyncCopy = linkOut->asyncCopy;
  info->reserved5 = linkOut->reserved;
}
