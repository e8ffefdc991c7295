#include <cstddef>
#include <utility>

#include "tovu_elf/debug_sections.h"

namespace tovu_elf {

namespace {

using tovu_reason::Code;
using tovu_reason::DebugStop;
using tovu_reason::Reason;

constexpr auto kFirst = static_cast<size_t>(Code::kDebugIdCutShort);

// One maker for each debug code, at the place of its section in the table.
template <size_t... K>
Reason reasonOf(size_t k, const DebugStop& stop, std::index_sequence<K...> /*unused*/) {
  using Make = Reason (*)(const DebugStop&);
  constexpr Make kMakes[] = {[](const DebugStop& facts) {
    return Reason(tovu_reason::FactsOf<static_cast<Code>(kFirst + K)>{facts});
  }...};
  return kMakes[k](stop);
}

}  // namespace

Reason cutShortReason(const DebugSection& section, const DebugStop& stop) {
  return reasonOf(static_cast<size_t>(section.code) - kFirst, stop,
                  std::make_index_sequence<kDebugSections.size()>());
}

}  // namespace tovu_elf
