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

    case DiagCode::kAttributeScanStoppedEarly:
      return "attributes/scan-stopped-early";

      // Stream reads and list restore.
  }
  return "unknown";
}

}  // namespace yarro_lib
