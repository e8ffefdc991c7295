// The words of each code's facts, one function per facts struct, declared
// here from the list of codes (reason/code.h) and written in files by area
// (allocation_words.cpp, container_words.cpp, debug_words.cpp,
// kernel_words.cpp, attribute_words.cpp, stream_words.cpp), and the small
// phrases they share. reasonText reaches them through one visit.
#ifndef TOVU_REASON_TEXT_WORDS_H
#define TOVU_REASON_TEXT_WORDS_H

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "absl/types/span.h"
#include "reason/reason.h"
#include "tovu_elf/table_extent.h"

namespace tovu_reason {

// "1 byte", "24 bytes".
std::string bytes(uint64_t count);
std::string decimal(uint64_t value);
// "0x6b": one byte with two digits.
std::string hexByte(uint8_t byte);
// A section's type as readelf names it on the image's machine.
std::string sectionTypeText(const SectionInFile& section);
std::string kernelSectionText(KernelSection section);
// "1 section entry", "4 section entries".
std::string sectionEntries(uint64_t count);

// What the reader read of a section, as the container's words put it
// (container_words.cpp).
// "(index 3, type NOBITS, sh_offset 0x40, sh_size 5)": the header's fields
// the file holds, and none it lacks.
std::string headerFieldsText(const SectionInFile& section);
// ", type NOBITS, sh_offset 0x40, sh_size 5": the same fields, each after a
// comma.
std::string heldFieldsText(const SectionInFile& section);
// Whether the fields the file holds of the section's header are what give
// it fewer bytes in the file than its sh_size (a held type NULL or NOBITS, a
// held sh_offset past the end, a held sh_size), rather than a field the end
// of the image cuts and that reads as zero.
bool heldFieldsExplain(const SectionInFile& section);
// "its header at 0x1f0 is cut by the end of the image after 36 of its 64
// bytes, so the fields from there on read as zero"; empty for a whole one.
std::string headerCutText(const SectionInFile& section);
// "the file holds 3 whole entries and 20 of the 64 bytes of entry 3, whose
// missing bytes read as zero", or with a stride below the header's size
// the entries cut and the first and last one's bytes; empty when every
// entry read is whole.
std::string tableCutText(const tovu_elf::TableExtent& extent);
// "; e_shnum 0 with section 0's sh_size 5 is extended numbering, which the
// reader does not read": `field` ("e_shnum 0") names extended numbering, and
// section 0's `zeroField` holds `held` when the file has it.
std::string extendedText(const char* field, const char* zeroField,
                         const std::optional<uint64_t>& held);

// The words of each code's facts, declared from the list of codes: a
// refused stack text's words quote it from `image`; those of a debug section
// that does not decode are its stop's.
#define TOVU_REASON_WORDS(code, Facts) std::string words(const Facts& facts);
#define TOVU_REASON_QUOTING_WORDS(code, Facts) \
  std::string words(const Facts& facts, absl::Span<const uint8_t> image);
#define TOVU_REASON_NO_WORDS(code, Facts)
TOVU_REASON_CODES(TOVU_REASON_WORDS, TOVU_REASON_NO_WORDS, TOVU_REASON_QUOTING_WORDS)
#undef TOVU_REASON_WORDS
#undef TOVU_REASON_QUOTING_WORDS
#undef TOVU_REASON_NO_WORDS

// The stop of the debug section of `code`.
std::string debugStopWords(Code code, const DebugStop& stop);
template <typename Facts>
std::enable_if_t<std::is_base_of_v<DebugStop, Facts>, std::string> words(const Facts& facts) {
  return debugStopWords(Facts::kCode, facts);
}

// "argument count of function 0 of compile-out 1": where the walk was.
std::string placeWords(const ListPlace& place);

}  // namespace tovu_reason

#endif  // TOVU_REASON_TEXT_WORDS_H
