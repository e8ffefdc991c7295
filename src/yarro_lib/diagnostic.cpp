#include "yarro_lib/diagnostic.h"

namespace yarro_lib {

std::string_view codeName(DiagCode code) noexcept {
  switch (code) {
    case DiagCode::kNone:
      return "none";
    case DiagCode::kUnspecified:
      return "unspecified";
  }
  return "unknown";
}

}  // namespace yarro_lib
