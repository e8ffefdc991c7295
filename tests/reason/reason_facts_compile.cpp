// Compiled by check_compile.cmake once as it stands, which must pass, and
// once with each TOVU_WRONG_* defined, which must each fail: a reason holds
// the facts of its own code and of no other, and words cannot read a fact
// its code lacks.
#include "reason/reason.h"

namespace {

using tovu_reason::BadMagic;
using tovu_reason::Code;
using tovu_reason::Reason;

// Facts that no code has, though they name one.
struct Impostor {
  static constexpr Code kCode = Code::kContainerBadMagic;
  uint64_t imageSize;
};

}  // namespace

Reason made() {
#if defined(TOVU_WRONG_CODE_AND_FACTS)
  return Reason(Code::kContainerBadMagic, tovu_reason::ShorterThanIdent{5});
#elif defined(TOVU_WRONG_FACTS)
  return Reason(Impostor{5});
#elif defined(TOVU_WRONG_FIELDS)
  return Reason(tovu_reason::FactsOf<Code::kContainerBadMagic>{tovu_reason::ShorterThanIdent{5}});
#else
  return Reason(BadMagic{{0x7f, 'E', 'L', 'G'}});
#endif
}

uint64_t read(const Reason& reason) {
#if defined(TOVU_WRONG_READ)
  return reason.get<BadMagic>()->imageSize;
#else
  return reason.get<BadMagic>()->magic[3];
#endif
}
