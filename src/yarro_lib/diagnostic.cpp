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

      // Stream reads and list restore.
  }
  return "unknown";
}

}  // namespace yarro_lib
