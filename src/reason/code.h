// Every reason of the library, one code each. Each code's facts, published
// name and meaning stand together in the facts headers beside this one
// (allocation_facts.h, container_facts.h, debug_facts.h, kernel_facts.h,
// attribute_facts.h, stream_facts.h); reason.h lists them in this order.
#ifndef TOVU_REASON_CODE_H
#define TOVU_REASON_CODE_H

#include <cstdint>

namespace tovu_reason {

enum class Code : uint16_t {
  kAllocationFailed,

  kContainerShorterThanIdent,
  kContainerBadMagic,
  kContainerNoClassFits,
  kContainerPhoffOutsideImage,
  kContainerShstrndxOutsideTable,
  kContainerPhdrsPastEnd,
  kContainerNameTableUnterminated,

  // In the order of the debug section table.
  kDebugIdCutShort,
  kDebugSpillCutShort,
  kDebugSwpCutShort,
  kDebugInstrCutShort,
  kDebugLatencyCutShort,
  kDebugCfgCutShort,
  kDebugSrcCutShort,
  kDebugSymCutShort,
  kDebugCommentCutShort,

  kKernelBadArguments,
  kKernelImageTooLarge,
  kKernelStackSectionMissing,
  kKernelStackEmpty,
  kKernelStackNotDecimal,
  kKernelStackOutOfRange,
  kKernelTooManyArguments,
  kKernelSectionTooLarge,
  kKernelLocalBlockTooLarge,
  kKernelLocalMemTooLarge,
  kKernelSectionPartlyInFile,

  kAttributeScanStoppedEarly,

  kStreamTruncated,
  kStreamBadHeader,
  kStreamWrongKind,
  kStreamWrongLength,
  kStreamFailed,
  kListMappingStream,
  kListBlockTooLong,
  kListBlockMissing,
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_CODE_H
