// The facts of a debug section that does not decode: where its read
// stopped. One code for each section, in the order of the debug section
// table, each beside its published name and meaning.
#ifndef TOVU_REASON_DEBUG_FACTS_H
#define TOVU_REASON_DEBUG_FACTS_H

#include <cstdint>
#include <string_view>

#include "reason/code.h"
#include "reason/section_facts.h"

namespace tovu_reason {

struct DebugStop {
  uint64_t shortAt = 0;      // where the first short read began
  uint64_t shortWanted = 0;  // and the bytes it wanted
  uint64_t records = 0;      // records begun
  uint64_t recordStart = 0;  // where the last one began
  uint64_t announced = 0;    // the count a counted section announces
  // The section as the reader read it: why the file holds fewer bytes of it
  // than its sh_size, when it does.
  SectionInFile section = {};

  // The bytes of the contents in the file.
  uint64_t size() const { return section.inFile; }
  // The bytes the short read found.
  uint64_t left() const { return shortAt <= size() ? size() - shortAt : 0; }
};

struct DebugIdCutShort : DebugStop {
  static constexpr Code kCode = Code::kDebugIdCutShort;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "debug/id-cut-short";
  static constexpr std::string_view kMeaning = "the .tovu.dbg.id section does not decode";
};
struct DebugSpillCutShort : DebugStop {
  static constexpr Code kCode = Code::kDebugSpillCutShort;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "debug/spill-cut-short";
  static constexpr std::string_view kMeaning = "the .tovu.dbg.spill section does not decode";
};
struct DebugSwpCutShort : DebugStop {
  static constexpr Code kCode = Code::kDebugSwpCutShort;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "debug/swp-cut-short";
  static constexpr std::string_view kMeaning = "the .tovu.dbg.swp section does not decode";
};
struct DebugInstrCutShort : DebugStop {
  static constexpr Code kCode = Code::kDebugInstrCutShort;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "debug/instr-cut-short";
  static constexpr std::string_view kMeaning = "the .tovu.dbg.instr section does not decode";
};
struct DebugLatencyCutShort : DebugStop {
  static constexpr Code kCode = Code::kDebugLatencyCutShort;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "debug/latency-cut-short";
  static constexpr std::string_view kMeaning = "the .tovu.dbg.latency section does not decode";
};
struct DebugCfgCutShort : DebugStop {
  static constexpr Code kCode = Code::kDebugCfgCutShort;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "debug/cfg-cut-short";
  static constexpr std::string_view kMeaning = "the .tovu.dbg.cfg section does not decode";
};
struct DebugSrcCutShort : DebugStop {
  static constexpr Code kCode = Code::kDebugSrcCutShort;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "debug/src-cut-short";
  static constexpr std::string_view kMeaning = "the .tovu.dbg.src section does not decode";
};
struct DebugSymCutShort : DebugStop {
  static constexpr Code kCode = Code::kDebugSymCutShort;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "debug/sym-cut-short";
  static constexpr std::string_view kMeaning = "the .tovu.dbg.sym section does not decode";
};
struct DebugCommentCutShort : DebugStop {
  static constexpr Code kCode = Code::kDebugCommentCutShort;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "debug/comment-cut-short";
  static constexpr std::string_view kMeaning = "the .comment section does not decode";
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_DEBUG_FACTS_H
