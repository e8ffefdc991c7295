/*
 * Words a failed section read from where its cursor stopped. debugStopText writes the section
 * name, then the layout picks the helper that tells the rest from the contents size and the
 * cursor's record count, record start and short read. Only a counted section has bytes looked at
 * again, for its entry count. The cursor must come from a failed read over these same contents, or
 * the offsets and differences mean nothing.
 */
#include "tovu_elf/debug_section_reasons.h"

#include <cstdint>

#include "yarro_lib/refusal.h"

namespace tovu_elf {

namespace {

using yarro_lib::hex;

std::string bytes(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The read that fell short: "a read of 4 bytes at offset 0x25 finds 3".
std::string shortRead(ByteSpan contents, const yarro_lib::io::ByteCursor& stop) {
  // A stop past the end counts as 0 bytes found; the unsigned subtraction would wrap otherwise.
  const uint64_t left = stop.shortAt() <= contents.size() ? contents.size() - stop.shortAt() : 0;
  return "a read of " + bytes(stop.shortWanted()) + " at offset " + hex(stop.shortAt()) +
         " finds " + std::to_string(left);
}

std::string fixedRecords(DebugSectionShape shape, ByteSpan contents,
                         const yarro_lib::io::ByteCursor& stop) {
  // The count includes the record that failed, so 62 bytes of 6-byte records stop with 11 begun,
  // 10 complete and 2 bytes left at 0x3c.
  const uint64_t complete = stop.records() == 0 ? 0 : stop.records() - 1;
  const uint64_t left = contents.size() - stop.recordStart();
  const std::string size = std::to_string(shape.recordSize);
  if (complete == 0) {
    return bytes(left) + ", fewer than one record (records are " + size + " bytes)";
  }
  return bytes(left) + " left at offset " + hex(stop.recordStart()) + " after record " +
         std::to_string(complete) + " (records are " + size + " bytes)";
}

std::string spillRecord(DebugSectionShape shape, ByteSpan contents,
                        const yarro_lib::io::ByteCursor& stop) {
  const uint64_t start = stop.recordStart();
  const uint64_t have = contents.size() - start;
  const std::string record =
      "record " + std::to_string(stop.records()) + " at offset " + hex(start);
  // Tells the two ways to stop apart: with 4 bytes left of 6 the fixed part is cut, while with 6
  // or more only the text can have run out.
  if (have < shape.recordSize) {
    return record + " ends after " + std::to_string(have) + " of its " +
           std::to_string(shape.recordSize) + " fixed bytes";
  }
  return "the text of " + record + " has no zero byte before the end of the section at " +
         hex(contents.size());
}

std::string countedEntry(ByteSpan contents, const yarro_lib::io::ByteCursor& stop) {
  // Entries are marked when their key is read, so none begun means the count itself was short.
  if (stop.records() == 0) {
    return bytes(contents.size()) + ", fewer than the 8 of the entry count";
  }
  uint64_t announced = 0;
  // Little-endian: bytes 02 01 and six zeros announce 258 entries.
  for (unsigned i = 0; i < 8; ++i) {
    announced |= uint64_t{contents[i]} << (8 * i);
  }
  return "entry " + std::to_string(stop.records()) + " of " + std::to_string(announced) +
         " at offset " + hex(stop.recordStart()) + " is cut short: " + shortRead(contents, stop);
}

std::string unterminatedString(ByteSpan contents, const yarro_lib::io::ByteCursor& stop) {
  return "string " + std::to_string(stop.records()) + " at offset " + hex(stop.recordStart()) +
         " has no zero byte before the end of the section at " + hex(contents.size());
}

}  // namespace

std::string debugStopText(std::string_view section, DebugSectionShape shape, ByteSpan contents,
                          const yarro_lib::io::ByteCursor& stop) {
  std::string text = "debug section ";
  text.append(section);
  text += ": ";
  switch (shape.layout) {
    case DebugLayout::kIdRecord:
      return text + bytes(contents.size()) + ", fewer than the " +
             std::to_string(shape.recordSize) + " of the record";
    case DebugLayout::kFixedRecords:
      return text + fixedRecords(shape, contents, stop);
    case DebugLayout::kSpillRecords:
      return text + spillRecord(shape, contents, stop);
    case DebugLayout::kCountedEntries:
      return text + countedEntry(contents, stop);
    case DebugLayout::kStrings:
      return text + unterminatedString(contents, stop);
  }
  // Reached only by a layout value outside the enumerators, since every case returns.
  return text + shortRead(contents, stop);
}

}  // namespace tovu_elf
