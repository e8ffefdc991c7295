// Every reason of the library, one code each, in one list. Each code's
// facts, published name and meaning stand together in the facts headers
// beside this one (allocation_facts.h, container_facts.h, debug_facts.h,
// kernel_facts.h, attribute_facts.h, stream_facts.h).
#ifndef TOVU_REASON_CODE_H
#define TOVU_REASON_CODE_H

#include <cstdint>

namespace tovu_reason {

// Every code with its facts, in the order of their values: the one list a
// code joins. The list calls CODE(enumerator, facts) for most codes,
// DEBUG_STOP for those of a debug section that does not decode (their facts
// a DebugStop, in the order of the debug section table) and STACK_TEXT for
// those of a refused stack size text (their facts a StackText, whose words
// quote the image). Code, the reason's facts and the words' declarations
// are made from it.
// clang-format off
#define TOVU_REASON_CODES(CODE, DEBUG_STOP, STACK_TEXT)                     \
  CODE(kAllocationFailed, AllocationFailed)                                 \
                                                                            \
  CODE(kContainerShorterThanIdent, ShorterThanIdent)                        \
  CODE(kContainerBadMagic, BadMagic)                                        \
  CODE(kContainerNoClassFits, NoClassFits)                                  \
  CODE(kContainerPhoffOutsideImage, PhoffOutsideImage)                      \
  CODE(kContainerShstrndxOutsideTable, ShstrndxOutsideTable)                \
  CODE(kContainerPhdrsPastEnd, PhdrsPastEnd)                                \
  CODE(kContainerNameTableUnterminated, NameTableUnterminated)              \
                                                                            \
  DEBUG_STOP(kDebugIdCutShort, DebugIdCutShort)                             \
  DEBUG_STOP(kDebugSpillCutShort, DebugSpillCutShort)                       \
  DEBUG_STOP(kDebugSwpCutShort, DebugSwpCutShort)                           \
  DEBUG_STOP(kDebugInstrCutShort, DebugInstrCutShort)                       \
  DEBUG_STOP(kDebugLatencyCutShort, DebugLatencyCutShort)                   \
  DEBUG_STOP(kDebugCfgCutShort, DebugCfgCutShort)                           \
  DEBUG_STOP(kDebugSrcCutShort, DebugSrcCutShort)                           \
  DEBUG_STOP(kDebugSymCutShort, DebugSymCutShort)                           \
  DEBUG_STOP(kDebugCommentCutShort, DebugCommentCutShort)                   \
                                                                            \
  CODE(kKernelBadArguments, KernelBadArguments)                             \
  CODE(kKernelImageTooLarge, KernelImageTooLarge)                           \
  CODE(kKernelStackSectionMissing, KernelStackSectionMissing)               \
  STACK_TEXT(kKernelStackEmpty, KernelStackEmpty)                           \
  STACK_TEXT(kKernelStackNotDecimal, KernelStackNotDecimal)                 \
  STACK_TEXT(kKernelStackOutOfRange, KernelStackOutOfRange)                 \
  CODE(kKernelTooManyArguments, KernelTooManyArguments)                     \
  CODE(kKernelSectionTooLarge, KernelSectionTooLarge)                       \
  CODE(kKernelLocalBlockTooLarge, KernelLocalBlockTooLarge)                 \
  CODE(kKernelLocalMemTooLarge, KernelLocalMemTooLarge)                     \
  CODE(kKernelSectionPartlyInFile, KernelSectionPartlyInFile)               \
  CODE(kKernelSectionHeaderCut, KernelSectionHeaderCut)                     \
                                                                            \
  CODE(kAttributeScanStoppedEarly, AttributeScanStoppedEarly)               \
                                                                            \
  CODE(kStreamTruncated, StreamTruncated)                                   \
  CODE(kStreamBadHeader, StreamBadHeader)                                   \
  CODE(kStreamWrongKind, StreamWrongKind)                                   \
  CODE(kStreamWrongLength, StreamWrongLength)                               \
  CODE(kStreamFailed, StreamFailed)                                         \
  CODE(kListMappingStream, ListMappingStream)                               \
  CODE(kListBlockTooLong, ListBlockTooLong)                                 \
  CODE(kListBlockMissing, ListBlockMissing)
// clang-format on

// The list's entries of every kind alike.
#define TOVU_REASON_ALL_CODES(EACH) TOVU_REASON_CODES(EACH, EACH, EACH)

#define TOVU_REASON_ENUMERATOR(code, facts) code,
enum class Code : uint16_t { TOVU_REASON_ALL_CODES(TOVU_REASON_ENUMERATOR) };
#undef TOVU_REASON_ENUMERATOR

// The step of the library whose rule makes a reason: each code's facts name
// it as kStep, or, for a failed allocation, from what the memory was for.
enum class Step : uint8_t {
  kImageLoad,       // the container's reading and the debug sections' decoding
  kKernelCreation,  // kernel creation's own rules, before the image load or after it
  kAttributeScan,   // the scan of the attribute section
  kStreamRead,      // the read of a stream's items
  kListRestore,     // the restore of a list from a stream
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_CODE_H
