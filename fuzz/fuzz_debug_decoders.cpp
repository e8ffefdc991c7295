// The debug decoders over raw section bytes. The first input byte picks what
// reads the rest: one of the nine debug section reads (in loading order), or
// a run of the decoder's primitive reads chosen by the bytes themselves.
// Where a section's layout fixes whether it decodes (fixed-size records that
// fill it, a terminated last string), the harness checks the answer; and
// every section's read over the decoder that checks, which builds nothing,
// must decide as the one that builds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "debug_section_names.h"
#include "fuzz_check.h"
#include "tovu_elf/debug_decoder.h"
#include "tovu_elf/debug_records.h"
#include "tovu_elf/debug_tables.h"
#include "yarro_lib/io/counting_reader.h"
#include "yarro_lib/io/mem_reader.h"

namespace {

using tovu_elf::DebugDecoder;
using yarro_lib::io::MemReader;

// Sections of fixed-size records decode exactly when the records fill them.
void checkRecordRun(bool ok, size_t size, size_t recordSize) {
  FUZZ_CHECK(ok == (size % recordSize == 0));
}

// The read of a section over the decoder that checks.
template <typename Record>
bool checks(tovu_elf::CheckResult<Record> (*check)(tovu_elf::CheckingDecoder&), const uint8_t* data,
            size_t size) {
  yarro_lib::io::CountingReader reader(size == 0 ? nullptr : data, size);
  tovu_elf::CheckingDecoder decoder(reader);
  return check(decoder).isOk();
}

void readSection(size_t which, const uint8_t* data, size_t size) {
  MemReader reader(size == 0 ? nullptr : data, size);
  DebugDecoder decoder(reader);
  switch (which) {
    case 0: {
      auto id = tovu_elf::readIdInfo(decoder);
      FUZZ_CHECK(id.isOk() == checks(tovu_elf::readIdInfo<tovu_elf::CheckingDecoder>, data, size));
      FUZZ_CHECK(id.isOk() == (size >= 5));
      if (id.isOk()) {
        FUZZ_CHECK(id.getOk().code == data[0]);
        FUZZ_CHECK(id.getOk().valueA == (data[1] | data[2] << 8));
      }
      break;
    }
    case 1: {
      auto spill = tovu_elf::readSpillInfo(decoder);
      FUZZ_CHECK(spill.isOk() ==
                 checks(tovu_elf::readSpillInfo<tovu_elf::CheckingDecoder>, data, size));
      // A run of records ends in the zero byte of the last text.
      FUZZ_CHECK(!spill.isOk() || size == 0 || data[size - 1] == 0);
      break;
    }
    case 2: {
      auto swp = tovu_elf::readSwpInfo(decoder);
      FUZZ_CHECK(swp.isOk() ==
                 checks(tovu_elf::readSwpInfo<tovu_elf::CheckingDecoder>, data, size));
      checkRecordRun(swp.isOk(), size, 4);
      if (swp.isOk()) {
        FUZZ_CHECK(swp.getOk().locs.size() <= size / 4);
      }
      break;
    }
    case 3: {
      auto instr = tovu_elf::readInstrInfo(decoder);
      FUZZ_CHECK(instr.isOk() ==
                 checks(tovu_elf::readInstrInfo<tovu_elf::CheckingDecoder>, data, size));
      checkRecordRun(instr.isOk(), size, 6);
      break;
    }
    case 4: {
      auto latency = tovu_elf::readLatencyInfo(decoder);
      FUZZ_CHECK(latency.isOk() ==
                 checks(tovu_elf::readLatencyInfo<tovu_elf::CheckingDecoder>, data, size));
      checkRecordRun(latency.isOk(), size, 10);
      if (latency.isOk()) {
        size_t records = 0;
        for (const auto& entry : latency.getOk().entries) {
          records += entry.second.size();
        }
        FUZZ_CHECK(records == size / 10);  // no record is dropped
      }
      break;
    }
    case 5: {
      auto cfg = tovu_elf::readControlFlowGraph(decoder);
      FUZZ_CHECK(cfg.isOk() ==
                 checks(tovu_elf::readControlFlowGraph<tovu_elf::CheckingDecoder>, data, size));
      checkRecordRun(cfg.isOk(), size, 16);
      if (cfg.isOk()) {
        FUZZ_CHECK(cfg.getOk().entries.size() == size / 16);
      }
      break;
    }
    case 6: {
      auto src = tovu_elf::readSrcInfo(decoder);
      FUZZ_CHECK(src.isOk() ==
                 checks(tovu_elf::readSrcInfo<tovu_elf::CheckingDecoder>, data, size));
      FUZZ_CHECK(!src.isOk() || size >= 8);
      break;
    }
    case 7: {
      auto sym = tovu_elf::readSymbolInfo(decoder);
      FUZZ_CHECK(sym.isOk() ==
                 checks(tovu_elf::readSymbolInfo<tovu_elf::CheckingDecoder>, data, size));
      FUZZ_CHECK(!sym.isOk() || size >= 8);
      break;
    }
    default: {
      auto comment = tovu_elf::readComment(decoder);
      FUZZ_CHECK(comment.isOk() ==
                 checks(tovu_elf::readComment<tovu_elf::CheckingDecoder>, data, size));
      // One string per zero byte; decodes when the last byte ends a string.
      size_t zeros = 0;
      for (size_t i = 0; i < size; ++i) {
        zeros += data[i] == 0 ? 1 : 0;
      }
      FUZZ_CHECK(comment.isOk() == (size == 0 || data[size - 1] == 0));
      if (comment.isOk()) {
        FUZZ_CHECK(comment.getOk().entries.size() == zeros);
      }
      break;
    }
  }
}

// A fixed-width read takes exactly its width, or fails and exhausts the input.
template <typename Read>
void checkFixed(DebugDecoder& decoder, Read read, uint64_t width) {
  const uint64_t before = decoder.remaining();
  const bool ok = read(decoder).isOk();
  FUZZ_CHECK(ok == (before >= width));
  FUZZ_CHECK(decoder.remaining() == (ok ? before - width : 0));
}

// Primitive reads, each picked by the next input byte, until the bytes run
// out or a read fails.
void readPrimitives(const uint8_t* data, size_t size) {
  MemReader reader(size == 0 ? nullptr : data, size);
  DebugDecoder decoder(reader);
  while (decoder.remaining() != 0) {
    auto next = decoder.readU8();
    const uint8_t op = next.getOk();
    const uint64_t before = decoder.remaining();
    switch (op % 8) {
      case 0:
        checkFixed(
            decoder, [](DebugDecoder& d) { return d.readU8(); }, 1);
        break;
      case 1:
        checkFixed(
            decoder, [](DebugDecoder& d) { return d.readU16(); }, 2);
        break;
      case 2:
        checkFixed(
            decoder, [](DebugDecoder& d) { return d.readU32(); }, 4);
        break;
      case 3:
        checkFixed(
            decoder, [](DebugDecoder& d) { return d.readU64(); }, 8);
        break;
      case 4: {
        auto text = decoder.readStr();
        if (!text.isOk()) {
          return;
        }
        FUZZ_CHECK(before - decoder.remaining() == 8 + text.getOk().size());
        break;
      }
      case 5: {
        auto text = decoder.readCStr();
        if (!text.isOk()) {
          FUZZ_CHECK(decoder.remaining() == 0);
          return;
        }
        FUZZ_CHECK(before - decoder.remaining() == text.getOk().size() + 1);
        FUZZ_CHECK(text.getOk().find('\0') == std::string::npos);
        break;
      }
      case 6: {
        auto words = decoder.readVec([](DebugDecoder& d) { return d.readU32(); });
        if (!words.isOk()) {
          return;
        }
        FUZZ_CHECK(before - decoder.remaining() == 8 + 4 * words.getOk().size());
        break;
      }
      default: {
        auto pairs = decoder.readMap([](DebugDecoder& d) { return d.readStr(); },
                                     [](DebugDecoder& d) { return d.readU8(); });
        if (!pairs.isOk()) {
          return;
        }
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const size_t which = data[0];
  if (which < tovu_fuzz::kDebugSectionCount) {
    readSection(which, data + 1, size - 1);
  } else {
    readPrimitives(data + 1, size - 1);
  }
  return 0;
}
