/*
 * Gives each reason code its printed name, a short meaning and, for the three refused stack texts,
 * the pattern of the line on standard error. The rows sit in one constexpr table whose index is
 * the numeric value of the code, and a compile-time check holds the rows to that order. That lets
 * codeName index straight into the table instead of searching it, and everyCode hands the same
 * rows out for listing. Adding a code therefore means adding its row at the same position as in
 * the enum.
 */
#include <array>
#include <cstddef>

#include "reason_text/reason_text.h"

namespace tovu_reason {
namespace {

// The line a host's standard error shows for a refused stack text, written
// by the exported kernel creation: CORE is SPU, VCU or VPU, TEXT the
// section's text byte for byte. An empty text gives the not-decimal line
// with nothing between the colon's space and " is".
constexpr std::string_view kNotDecimalLine =
    "[C+I Error] CORE stack size : TEXT is not a decimal integer";
constexpr std::string_view kEmptyLine = "[C+I Error] CORE stack size :  is not a decimal integer";
// writeStackSizeLine uses this ending for kKernelStackOutOfRange and the not-decimal ending for
// any other code it is given. The three patterns repeat the prefixes and suffixes of
// stack_size.cpp by hand, without the line feed, so a change of wording there has to be made here
// too.
constexpr std::string_view kOutOfRangeLine = "[C+I Error] CORE stack size : TEXT is out of range";

// Every code, in the order of Code, with its name and its meaning.
constexpr std::array<CodeEntry, static_cast<size_t>(Code::kListBlockMissing) + 1> kCodes = {{
    {Code::kAllocationFailed, "alloc/failed",
     "memory for a step (named in the message) could not be allocated"},

    // The container and the debug sections.
    {Code::kContainerShorterThanIdent, "container/shorter-than-ident",
     "the file is shorter than the 16 bytes of e_ident"},
    {Code::kContainerBadMagic, "container/bad-magic", "the file does not start with 7f 45 4c 46"},
    {Code::kContainerNoClassFits, "container/no-class-fits",
     "neither a 32-bit nor a 64-bit reading of the header fits the file"},
    {Code::kContainerPhoffOutsideImage, "container/phoff-outside-image",
     "e_phoff is not below the image size"},
    {Code::kContainerShstrndxOutsideTable, "container/shstrndx-outside-table",
     "e_shstrndx is not below the number of section entries read"},
    {Code::kContainerPhdrsPastEnd, "container/phdrs-past-end",
     "a note: the program header table runs past the end of the image"},
    {Code::kContainerNameTableUnterminated, "container/name-table-unterminated",
     "a note: the section name table's last byte is not zero, so its last name runs to the "
     "table's end"},
    {Code::kDebugIdCutShort, "debug/id-cut-short", "the .tovu.dbg.id section does not decode"},
    {Code::kDebugSpillCutShort, "debug/spill-cut-short",
     "the .tovu.dbg.spill section does not decode"},
    {Code::kDebugSwpCutShort, "debug/swp-cut-short", "the .tovu.dbg.swp section does not decode"},
    {Code::kDebugInstrCutShort, "debug/instr-cut-short",
     "the .tovu.dbg.instr section does not decode"},
    {Code::kDebugLatencyCutShort, "debug/latency-cut-short",
     "the .tovu.dbg.latency section does not decode"},
    {Code::kDebugCfgCutShort, "debug/cfg-cut-short", "the .tovu.dbg.cfg section does not decode"},
    {Code::kDebugSrcCutShort, "debug/src-cut-short", "the .tovu.dbg.src section does not decode"},
    {Code::kDebugSymCutShort, "debug/sym-cut-short", "the .tovu.dbg.sym section does not decode"},
    {Code::kDebugCommentCutShort, "debug/comment-cut-short",
     "the .comment section does not decode"},

    // Kernel creation and the attribute scan's note.
    {Code::kKernelBadArguments, "kernel/bad-arguments",
     "kernel creation was given a null image or a size of 0"},
    {Code::kKernelImageTooLarge, "kernel/image-too-large", "the image's size does not fit 32 bits"},
    {Code::kKernelStackSectionMissing, "kernel/stack-section-missing",
     "a stack size section is absent or has no bytes"},
    {Code::kKernelStackEmpty, "kernel/stack-empty",
     "a stack size section holds one line feed and nothing else", kEmptyLine},
    {Code::kKernelStackNotDecimal, "kernel/stack-not-decimal",
     "a stack size text (less one line feed at its end) is not digits 0 to 9 alone",
     kNotDecimalLine},
    {Code::kKernelStackOutOfRange, "kernel/stack-out-of-range",
     "a stack size passes 2147483647, or its reservation passes 32 bits", kOutOfRangeLine},
    {Code::kKernelInfoWithoutBytes, "kernel/info-without-bytes",
     "the kernel information section has a size but no bytes in the file"},
    {Code::kKernelTooManyArguments, "kernel/too-many-arguments",
     "the kernel information's argument count does not fit 32 bits"},
    {Code::kKernelSectionWithoutBytes, "kernel/section-without-bytes",
     "a section kernel creation copies has a size but no bytes in the file"},
    {Code::kKernelSectionTooLarge, "kernel/section-too-large",
     "a section kernel creation copies does not fit 32 bits"},
    {Code::kKernelLocalBlockTooLarge, "kernel/local-block-too-large",
     "the local data block does not fit 32 bits"},
    {Code::kKernelLocalMemTooLarge, "kernel/local-mem-too-large",
     "the local memory size does not fit 32 bits"},
    {Code::kKernelSectionPartlyInFile, "kernel/section-partly-in-file",
     "a note: a section kernel creation copies has fewer bytes in the file than its sh_size; the "
     "kernel gets those there are"},

    {Code::kAttributeScanStoppedEarly, "attributes/scan-stopped-early",
     "a note: the attribute scan ended before its section did"},

    // Stream reads and list restore.
    {Code::kStreamTruncated, "stream/truncated", "a saved list ends inside an item"},
    {Code::kStreamBadHeader, "stream/bad-header", "an item's header byte is none of 0x00 to 0x03"},
    {Code::kStreamWrongKind, "stream/wrong-kind",
     "a pointer item stands where a value item must, or the other way"},
    {Code::kStreamWrongLength, "stream/wrong-length",
     "an item holds a different number of bytes than its field"},
    {Code::kStreamFailed, "stream/failed", "the stream had failed before the list was read"},
    {Code::kListMappingStream, "list/mapping-stream", "a mapping stream restores no list"},
    {Code::kListBlockTooLong, "list/block-too-long",
     "a block of the list is longer than a stream item holds"},
    {Code::kListBlockMissing, "list/block-missing",
     "the stream has an empty item where a block must be"},
}};

// Each entry stands at its code's index, so a code added to Code without an
// entry here, or one out of order, fails the build.
constexpr bool inCodeOrder() {
  // The length of kCodes comes from kListBlockMissing, so that name has to stay last in Code, or
  // the array's type has to name its successor. Rows left out at the end would be
  // value-initialised, with an empty name, and rows beyond the length do not compile.
  for (size_t i = 0; i < kCodes.size(); ++i) {
    // Leaving out the row of kContainerBadMagic, which has the value 2, would put
    // kContainerNoClassFits, value 3, at index 2, and the first comparison would fail there. The
    // two other tests catch a row whose code is right but whose words were left blank.
    if (static_cast<size_t>(kCodes[i].code) != i || kCodes[i].name.empty() ||
        kCodes[i].meaning.empty()) {
      return false;
    }
  }
  return true;
}
// codeName depends on this: without it a misplaced row would compile and print another code's
// name.
static_assert(inCodeOrder(), "kCodes lists every code once, in the order of Code");

}  // namespace

// The span points into static storage, so it stays valid for the whole run and the caller frees
// nothing. Its rows come in the order of Code.
absl::Span<const CodeEntry> everyCode() { return kCodes; }

// The view returned refers to a string literal, so it can be kept without a copy.
std::string_view codeName(Code code) {
  const auto index = static_cast<size_t>(code);
  // A Code can be cast from any 16-bit number, and the array's operator[] does not check its
  // index, so the bound is tested first. kListBlockMissing is the last value with a row; a larger
  // one gives "unknown".
  return index < kCodes.size() ? kCodes[index].name : "unknown";
}

}  // namespace tovu_reason
