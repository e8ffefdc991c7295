// The nine debug sections the image load decodes: the one table of their
// names, the image-object member each fills, the code of a section that does
// not decode and the layout its reason is told by.
#ifndef TOVU_ELF_DEBUG_SECTIONS_H
#define TOVU_ELF_DEBUG_SECTIONS_H

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "reason/reason.h"

namespace tovu_elf {

// How a section's contents are laid out, as far as placing a stop needs.
enum class DebugLayout {
  kIdRecord,        // one record of `recordSize` bytes
  kFixedRecords,    // records of `recordSize` bytes that fill the contents
  kSpillRecords,    // `recordSize` fixed bytes, then a zero-terminated text
  kCountedEntries,  // an 8-byte entry count, then the entries
  kStrings,         // zero-terminated strings that fill the contents
};

struct DebugSection {
  std::string_view name;
  std::string_view member;
  tovu_reason::Code code;
  DebugLayout layout;
  unsigned recordSize;
};

// In the order the load decodes them.
constexpr std::array<DebugSection, 9> kDebugSections = {{
    {".tovu.dbg.id", "idInfo", tovu_reason::Code::kDebugIdCutShort, DebugLayout::kIdRecord, 5},
    {".tovu.dbg.spill", "spillInfo", tovu_reason::Code::kDebugSpillCutShort,
     DebugLayout::kSpillRecords, 6},
    {".tovu.dbg.swp", "swpInfo", tovu_reason::Code::kDebugSwpCutShort, DebugLayout::kFixedRecords,
     4},
    {".tovu.dbg.instr", "instrInfo", tovu_reason::Code::kDebugInstrCutShort,
     DebugLayout::kFixedRecords, 6},
    {".tovu.dbg.latency", "latencyInfo", tovu_reason::Code::kDebugLatencyCutShort,
     DebugLayout::kFixedRecords, 10},
    {".tovu.dbg.cfg", "controlFlowGraph", tovu_reason::Code::kDebugCfgCutShort,
     DebugLayout::kFixedRecords, 16},
    {".tovu.dbg.src", "srcInfo", tovu_reason::Code::kDebugSrcCutShort, DebugLayout::kCountedEntries,
     0},
    {".tovu.dbg.sym", "symbolInfo", tovu_reason::Code::kDebugSymCutShort,
     DebugLayout::kCountedEntries, 0},
    {".comment", "comment", tovu_reason::Code::kDebugCommentCutShort, DebugLayout::kStrings, 0},
}};

// The entry of a kDebug...CutShort code; null for any other code.
constexpr const DebugSection* debugSectionOf(tovu_reason::Code code) {
  for (const DebugSection& section : kDebugSections) {
    if (section.code == code) {
      return &section;
    }
  }
  return nullptr;
}

// Each entry stands at its code's place among the debug codes, so that the
// facts of section k are those of the k-th debug code.
constexpr bool inDebugCodeOrder() {
  for (size_t k = 0; k < kDebugSections.size(); ++k) {
    if (static_cast<size_t>(kDebugSections[k].code) !=
        static_cast<size_t>(tovu_reason::Code::kDebugIdCutShort) + k) {
      return false;
    }
  }
  return true;
}
static_assert(inDebugCodeOrder(), "kDebugSections lists the debug codes in their order");

// The stop of a debug section's reason; null for any other reason.
inline const tovu_reason::DebugStop* debugStopOf(const tovu_reason::Reason& reason) {
  return std::visit(
      [](const auto& facts) -> const tovu_reason::DebugStop* {
        if constexpr (std::is_base_of_v<tovu_reason::DebugStop, std::decay_t<decltype(facts)>>) {
          return &facts;
        } else {
          return nullptr;
        }
      },
      reason.facts());
}

}  // namespace tovu_elf

#endif  // TOVU_ELF_DEBUG_SECTIONS_H
