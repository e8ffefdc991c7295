// Program-level debug records: identification, control-flow graph, source
// lists, symbols and comment strings.
#ifndef TOVU_ELF_DEBUG_RECORDS_H
#define TOVU_ELF_DEBUG_RECORDS_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tovu_elf/debug_decoder.h"

namespace tovu_elf {

struct IdInfo {
  uint8_t code = 0;
  uint16_t valueA = 0;
  uint16_t valueB = 0;
};

struct CfgEntry {
  std::array<uint32_t, 4> words{};
};

struct ControlFlowGraph {
  std::vector<CfgEntry> entries;
};

struct SrcList {
  std::vector<std::string> items;
};

// String keys order byte by byte as unsigned values, a prefix first, which
// is how std::string compares.
struct SrcInfo {
  std::map<std::string, SrcList> entries;
};

struct SymbolAddr {
  uint8_t kind = 0;
  uint32_t address = 0;
};

struct SymbolInfo {
  std::map<std::string, SymbolAddr> entries;
};

struct Comment {
  std::vector<std::string> entries;
};

// ".tovu.dbg.id": code u8, valueA u16, valueB u16; later bytes are ignored.
template <typename Decoder>
ResultOf<Decoder, IdInfo> readIdInfo(Decoder& decoder);
// ".tovu.dbg.cfg": records of four u32 words filling the contents.
template <typename Decoder>
ResultOf<Decoder, ControlFlowGraph> readControlFlowGraph(Decoder& decoder);
// ".tovu.dbg.src": map of string key to a sequence of strings.
template <typename Decoder>
ResultOf<Decoder, SrcInfo> readSrcInfo(Decoder& decoder);
// ".tovu.dbg.sym": map of string name to kind u8 and address u32.
template <typename Decoder>
ResultOf<Decoder, SymbolInfo> readSymbolInfo(Decoder& decoder);
// ".comment": zero-terminated strings filling the contents.
template <typename Decoder>
ResultOf<Decoder, Comment> readComment(Decoder& decoder);

}  // namespace tovu_elf

#endif  // TOVU_ELF_DEBUG_RECORDS_H
