#include "yarro_lib/diagnostic.h"

namespace yarro_lib {

std::string_view codeName(DiagCode code) noexcept {
  switch (code) {
    case DiagCode::kNone:
      return "none";
    case DiagCode::kUnspecified:
      return "unspecified";
    case DiagCode::kAllocationFailed:
      return "alloc/failed";

      // The container and the debug sections.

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
  return "unknown";
}

}  // namespace yarro_lib
