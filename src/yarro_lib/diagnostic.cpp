/*
 * Maps each diagnostic code to the fixed text that tools print and scripts match. The mapping is
 * one switch over the enumeration, with no table and no state, so a name depends on the enumerator
 * and not on its number: reordering the enumeration leaves the printed names as they were. Each
 * result views a string literal, so it stays valid for the whole run and needs no allocation, even
 * when the code being named is the one for a failed allocation.
 */
#include "yarro_lib/diagnostic.h"

namespace yarro_lib {

std::string_view codeName(DiagCode code) noexcept {
  // There is no default label, so a compiler that checks switches over enumerations can report a
  // newly added code that has no name here. A default would silence that.
  switch (code) {
    case DiagCode::kNone:
      return "none";
    case DiagCode::kUnspecified:
      return "unspecified";
    case DiagCode::kAllocationFailed:
      return "alloc/failed";

      // The container and the debug sections.
    case DiagCode::kContainerShorterThanIdent:
      return "container/shorter-than-ident";
    case DiagCode::kContainerBadMagic:
      return "container/bad-magic";
    case DiagCode::kContainerNoClassFits:
      return "container/no-class-fits";
    case DiagCode::kContainerPhoffOutsideImage:
      return "container/phoff-outside-image";
    case DiagCode::kContainerShstrndxOutsideTable:
      return "container/shstrndx-outside-table";
    case DiagCode::kDebugIdCutShort:
      return "debug/id-cut-short";
    case DiagCode::kDebugSpillCutShort:
      return "debug/spill-cut-short";
    case DiagCode::kDebugSwpCutShort:
      return "debug/swp-cut-short";
    case DiagCode::kDebugInstrCutShort:
      return "debug/instr-cut-short";
    case DiagCode::kDebugLatencyCutShort:
      return "debug/latency-cut-short";
    case DiagCode::kDebugCfgCutShort:
      return "debug/cfg-cut-short";
    case DiagCode::kDebugSrcCutShort:
      return "debug/src-cut-short";
    case DiagCode::kDebugSymCutShort:
      return "debug/sym-cut-short";
    case DiagCode::kDebugCommentCutShort:
      return "debug/comment-cut-short";

      // Kernel creation and the attribute scan's note.
    case DiagCode::kKernelBadArguments:
      return "kernel/bad-arguments";
    case DiagCode::kKernelImageTooLarge:
      return "kernel/image-too-large";
    case DiagCode::kKernelStackSectionMissing:
      return "kernel/stack-section-missing";
    case DiagCode::kKernelStackEmpty:
      return "kernel/stack-empty";
    case DiagCode::kKernelStackNotDecimal:
      return "kernel/stack-not-decimal";
    case DiagCode::kKernelStackOutOfRange:
      return "kernel/stack-out-of-range";
    case DiagCode::kKernelInfoWithoutBytes:
      return "kernel/info-without-bytes";
    case DiagCode::kKernelTooManyArguments:
      return "kernel/too-many-arguments";
    case DiagCode::kKernelSectionWithoutBytes:
      return "kernel/section-without-bytes";
    case DiagCode::kKernelSectionTooLarge:
      return "kernel/section-too-large";
    case DiagCode::kKernelLocalBlockTooLarge:
      return "kernel/local-block-too-large";
    case DiagCode::kKernelLocalMemTooLarge:
      return "kernel/local-mem-too-large";

    // Meant for a diagnostic's noteCode: refused() tests only code, so a diagnostic holding this
    // value as its note still counts as a success.
    case DiagCode::kAttributeScanStoppedEarly:
      return "attributes/scan-stopped-early";

      // Stream reads and list restore.
    case DiagCode::kStreamTruncated:
      return "stream/truncated";
    case DiagCode::kStreamBadHeader:
      return "stream/bad-header";
    case DiagCode::kStreamWrongKind:
      return "stream/wrong-kind";
    case DiagCode::kStreamWrongLength:
      return "stream/wrong-length";
    case DiagCode::kStreamFailed:
      return "stream/failed";
    case DiagCode::kListMappingStream:
      return "list/mapping-stream";
    case DiagCode::kListBlockTooLong:
      return "list/block-too-long";
    case DiagCode::kListBlockMissing:
      return "list/block-missing";
  }
  // Reached only by a value that matches no enumerator, such as 999 cast to DiagCode, which the
  // 16-bit underlying type can hold.
  return "unknown";
}

}  // namespace yarro_lib
