#include "reason_text/reason_text.h"

namespace tovu_reason {

std::string_view codeName(Code code) {
  switch (code) {
    case Code::kAllocationFailed:
      return "alloc/failed";

      // The container and the debug sections.
    case Code::kContainerShorterThanIdent:
      return "container/shorter-than-ident";
    case Code::kContainerBadMagic:
      return "container/bad-magic";
    case Code::kContainerNoClassFits:
      return "container/no-class-fits";
    case Code::kContainerPhoffOutsideImage:
      return "container/phoff-outside-image";
    case Code::kContainerShstrndxOutsideTable:
      return "container/shstrndx-outside-table";
    case Code::kDebugIdCutShort:
      return "debug/id-cut-short";
    case Code::kDebugSpillCutShort:
      return "debug/spill-cut-short";
    case Code::kDebugSwpCutShort:
      return "debug/swp-cut-short";
    case Code::kDebugInstrCutShort:
      return "debug/instr-cut-short";
    case Code::kDebugLatencyCutShort:
      return "debug/latency-cut-short";
    case Code::kDebugCfgCutShort:
      return "debug/cfg-cut-short";
    case Code::kDebugSrcCutShort:
      return "debug/src-cut-short";
    case Code::kDebugSymCutShort:
      return "debug/sym-cut-short";
    case Code::kDebugCommentCutShort:
      return "debug/comment-cut-short";

      // Kernel creation and the attribute scan's note.
    case Code::kKernelBadArguments:
      return "kernel/bad-arguments";
    case Code::kKernelImageTooLarge:
      return "kernel/image-too-large";
    case Code::kKernelStackSectionMissing:
      return "kernel/stack-section-missing";
    case Code::kKernelStackEmpty:
      return "kernel/stack-empty";
    case Code::kKernelStackNotDecimal:
      return "kernel/stack-not-decimal";
    case Code::kKernelStackOutOfRange:
      return "kernel/stack-out-of-range";
    case Code::kKernelInfoWithoutBytes:
      return "kernel/info-without-bytes";
    case Code::kKernelTooManyArguments:
      return "kernel/too-many-arguments";
    case Code::kKernelSectionWithoutBytes:
      return "kernel/section-without-bytes";
    case Code::kKernelSectionTooLarge:
      return "kernel/section-too-large";
    case Code::kKernelLocalBlockTooLarge:
      return "kernel/local-block-too-large";
    case Code::kKernelLocalMemTooLarge:
      return "kernel/local-mem-too-large";

    case Code::kAttributeScanStoppedEarly:
      return "attributes/scan-stopped-early";

      // Stream reads and list restore.
    case Code::kStreamTruncated:
      return "stream/truncated";
    case Code::kStreamBadHeader:
      return "stream/bad-header";
    case Code::kStreamWrongKind:
      return "stream/wrong-kind";
    case Code::kStreamWrongLength:
      return "stream/wrong-length";
    case Code::kStreamFailed:
      return "stream/failed";
    case Code::kListMappingStream:
      return "list/mapping-stream";
    case Code::kListBlockTooLong:
      return "list/block-too-long";
    case Code::kListBlockMissing:
      return "list/block-missing";
  }
  return "unknown";
}

}  // namespace tovu_reason
