// Why a debug section did not decode, told from where its cursor stopped.
//
// The section reads return a bare error by design; what the reason needs
// (the record the read was in, the byte where the input ran short and how
// much the read wanted) is what the reader's cursor kept.
#ifndef TOVU_ELF_DEBUG_SECTION_REASONS_H
#define TOVU_ELF_DEBUG_SECTION_REASONS_H

#include <string>
#include <string_view>

#include "tovu_elf/byte_span.h"
#include "yarro_lib/io/byte_cursor.h"

namespace tovu_elf {

// How a section's contents are laid out, as far as placing a stop needs.
enum class DebugLayout {
  kIdRecord,        // one record of `recordSize` bytes
  kFixedRecords,    // records of `recordSize` bytes that fill the contents
  kSpillRecords,    // `recordSize` fixed bytes, then a zero-terminated text
  kCountedEntries,  // an 8-byte entry count, then the entries
  kStrings,         // zero-terminated strings that fill the contents
};

struct DebugSectionShape {
  DebugLayout layout;
  unsigned recordSize;
};

// "debug section .tovu.dbg.instr: 2 bytes left at offset 0x3c after record
// 10 (records are 6 bytes)": the section, the record and the byte.
std::string debugStopText(std::string_view section, DebugSectionShape shape, ByteSpan contents,
                          const yarro_lib::io::ByteCursor& stop);

}  // namespace tovu_elf

#endif  // TOVU_ELF_DEBUG_SECTION_REASONS_H
