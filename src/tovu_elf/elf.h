// The device image object: a loaded ELF container with its section lookup.
#ifndef TOVU_ELF_ELF_H
#define TOVU_ELF_ELF_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "reason/reason.h"
#include "tovu_elf/byte_span.h"
#include "tovu_elf/debug_records.h"
#include "tovu_elf/debug_tables.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_elf {

struct PartialLoad;

// Every span it hands out points into the image bytes its reader holds: a
// heap copy (load, open) or the caller's bytes (openBorrowed). Spans stay valid
// when the object is moved and end when the object that owns the reader is
// destroyed. Movable, not copyable.
class ELF {
 public:
  // Loads a private copy of `image`; the caller's bytes are not referred to
  // afterwards. Empty when the image is not loadable. Never throws.
  static std::optional<ELF> load(ByteSpan image) noexcept;
  // load with the reason of a refusal: the container rule, the debug section
  // that does not decode, or the allocation that failed.
  static tovu_reason::Outcome<ELF> open(ByteSpan image) noexcept;
  // The same as open, over `image` itself: for callers whose bytes outlive
  // the object, such as a query that frees the object before it returns.
  static tovu_reason::Outcome<ELF> openBorrowed(ByteSpan image) noexcept;
  // openBorrowed that keeps, beside a refusal, what the load read before it
  // (PartialLoad): for the tool and tests that show a refused image.
  static PartialLoad openPartly(ByteSpan image) noexcept;

  // Only the loads can name a Built, so only they make objects this way:
  // in place, inside the outcome they return.
  class Built {
    friend class ELF;
    explicit Built() = default;
  };
  ELF(Built built, std::unique_ptr<ElfReader> parsed);

  ELF(ELF&& other) = default;
  ELF& operator=(ELF&& other) = default;
  ELF(const ELF&) = delete;
  ELF& operator=(const ELF&) = delete;
  ~ELF() = default;

  // Contents of the first section with exactly this name, as far as they
  // lie in the file; the empty span when there is no such section.
  ByteSpan getSection(std::string_view name) const;
  // sh_size of the first section with exactly this name; 0 when absent.
  uint64_t getSectionSize(std::string_view name) const;

  // Stores a copy of `value` as the image's comment, replacing any earlier.
  void setComment(const Comment& value);

  // Null only in a moved-from object.
  std::unique_ptr<ElfReader> reader;
  // Decoded debug sections, each engaged exactly when the image has that
  // section. They describe the image for whoever inspects it; the library
  // itself only needs them to decode, since a malformed one fails the load.
  std::optional<IdInfo> idInfo;                      // ".tovu.dbg.id"
  std::optional<SpillInfo> spillInfo;                // ".tovu.dbg.spill"
  std::optional<SwpInfo> swpInfo;                    // ".tovu.dbg.swp"
  std::optional<InstrInfo> instrInfo;                // ".tovu.dbg.instr"
  std::optional<LatencyInfo> latencyInfo;            // ".tovu.dbg.latency"
  std::optional<ControlFlowGraph> controlFlowGraph;  // ".tovu.dbg.cfg"
  std::optional<SrcInfo> srcInfo;                    // ".tovu.dbg.src"
  std::optional<SymbolInfo> symbolInfo;              // ".tovu.dbg.sym"
  std::optional<Comment> comment;                    // ".comment"
  // Engaged exactly when the image has a ".text" section. Kept for the
  // image's own sake; nothing reads it after loading.
  std::optional<ByteSpan> textSection;

 private:
  // What a load does with what it read before it refused the image. Each
  // has keepReader (a reader that refused the container), keepImage (the
  // object when a debug section does not decode) and kKeepsPrefix (whether
  // that section's member gets the records before its stop).
  // DropWhatWasRead keeps nothing and inlines away; KeepWhatWasRead keeps it
  // in a PartialLoad.
  struct DropWhatWasRead;
  class KeepWhatWasRead;

  // The one load behind all of them; `keeper` gets what a refused load read,
  // so only the load that keeps it does that work.
  template <typename Keeper>
  static tovu_reason::Outcome<ELF> openImage(ByteSpan image, bool copy, Keeper& keeper) noexcept;
  template <typename Keeper>
  static tovu_reason::Outcome<ELF> fromReader(std::unique_ptr<ElfReader> parsed, Keeper& keeper);
  // Decodes every debug section present, in a fixed order, stopping at the
  // first that does not decode, and gives where it stopped. Finds ".text" in
  // the same pass over the section table and gives its entry (null when
  // there is none). With `keepPrefix` the section that stops holds the
  // records before its stop.
  tovu_reason::Outcome<const SectionEntry*> decodeDebugSections(bool keepPrefix);
};

// What a load read, also when it refused the image.
struct PartialLoad {
  // Done, or the refusal, the same as openBorrowed gives.
  tovu_reason::Outcome<> outcome = tovu_reason::Done{};
  // The image object as far as the load got. Empty when the container was
  // refused before a header was accepted, or memory ran out. After a
  // container refusal it holds the section table as read (the entries
  // without names when e_shstrndx is outside the table) and no debug
  // section; after a debug section that does not decode it holds the
  // sections decoded before it, and that section's member holds the records
  // that lie before its stop. The later sections are not read.
  std::optional<ELF> elf;
};

}  // namespace tovu_elf

#endif  // TOVU_ELF_ELF_H
