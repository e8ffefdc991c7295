/*
 * Builds fixed sample contents for nine debug sections. Writer calls append to one buffer and
 * return the writer, so the order of chained calls is the order of the bytes. The small builders
 * behind sampleDebugSections fill a fresh writer and return a copy of its buffer, which is then
 * paired with the section's name. No state is kept between calls, so repeated calls give equal
 * bytes.
 */
#include "seeds/debug_sections.h"

namespace tovu_fuzz {

// Takes the low byte first by shifting, so the result does not depend on the host's byte order:
// u16(258), which is 0x0102, appends 02 01.
DebugWriter& DebugWriter::le(uint64_t value, unsigned width) {
  for (unsigned i = 0; i < width; ++i) {
    bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  return *this;
}

DebugWriter& DebugWriter::str(std::string_view text) {
  u64(text.size());
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

DebugWriter& DebugWriter::cstr(std::string_view text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
  return *this;
}

namespace {

Bytes idSection() { return DebugWriter().u8(7).u16(258).u16(772).bytes(); }

Bytes spillSection() {
  DebugWriter w;
  w.u32(0x10).u8(0).u8(1).cstr("a0 spilled to sp+8");
  w.u32(0x10).u8(1).u8(2).cstr("");
  w.u32(0x10).u8(0).u8(3).cstr("duplicate location");
  return w.bytes();
}

Bytes swpSection() { return DebugWriter().u32(7).u32(3).u32(7).bytes(); }

Bytes instrSection() {
  DebugWriter w;
  w.u32(16).u8(0).u8(1);
  w.u32(16).u8(0).u8(2);
  w.u32(17).u8(0).u8(3);
  return w.bytes();
}

Bytes latencySection() {
  DebugWriter w;
  w.u32(0x20).u8(0).u8(1).u8(2).u8(3).u8(4).u8(5);
  w.u32(0x24).u8(1).u8(6).u8(7).u8(8).u8(9).u8(10);
  w.u32(0x20).u8(0).u8(11).u8(12).u8(13).u8(14).u8(15);
  return w.bytes();
}

Bytes cfgSection() {
  DebugWriter w;
  w.u32(0).u32(0x40).u32(1).u32(2);
  w.u32(1).u32(0x80).u32(0xFFFFFFFF).u32(0);
  return w.bytes();
}

Bytes srcSection() {
  DebugWriter w;
  // Counts are written by hand and must match what follows: this 3 includes the repeated kernel.c
  // entry, and the 2 below covers the two strings after it.
  w.u64(3);
  w.str("kernel.c").u64(2).str("int main() {").str("}");
  w.str("").u64(0);
  w.str("kernel.c").u64(1).str("dropped: the first entry of a key stays");
  return w.bytes();
}

Bytes symSection() {
  DebugWriter w;
  w.u64(3);
  w.str("kernel_entry").u8(1).u32(0x1000);
  w.str("a").u8(2).u32(0x2000);
  w.str("a").u8(3).u32(0x3000);
  return w.bytes();
}

Bytes commentSection() { return DebugWriter().cstr("GCC: 12.2.0").cstr("").cstr("A").bytes(); }

}  // namespace

std::vector<DebugSection> sampleDebugSections() {
  return {
      {".tovu.dbg.id", idSection()},           {".tovu.dbg.spill", spillSection()},
      {".tovu.dbg.swp", swpSection()},         {".tovu.dbg.instr", instrSection()},
      {".tovu.dbg.latency", latencySection()}, {".tovu.dbg.cfg", cfgSection()},
      {".tovu.dbg.src", srcSection()},         {".tovu.dbg.sym", symSection()},
      {".comment", commentSection()},
  };
}

}  // namespace tovu_fuzz
