// Filling a diagnostic only when someone asked for one.
//
// The layers that can refuse take a `Diagnostic*`: the exported path passes
// null and so never composes a message, while the companions that a tool or
// a test calls pass their diagnostic and get the code and the facts.
#ifndef YARRO_LIB_REFUSAL_H
#define YARRO_LIB_REFUSAL_H

#include <cstdint>
#include <string>
#include <utility>

#include "yarro_lib/diagnostic.h"

namespace yarro_lib {

// Sets `code`, and the message that compose() returns, when `diagnostic` is
// not null; compose() runs only then. Returns false, the refusal.
template <typename Compose>
bool refuse(Diagnostic* diagnostic, DiagCode code, Compose&& compose) {
  if (diagnostic != nullptr) {
    diagnostic->code = code;
    diagnostic->message = std::forward<Compose>(compose)();
  }
  return false;
}

// "0x50c": offsets and sizes as a hex dump shows them.
std::string hex(uint64_t value);

}  // namespace yarro_lib

#endif  // YARRO_LIB_REFUSAL_H
