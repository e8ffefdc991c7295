// Why an operation refused its input: one code and a message of facts.
//
// The library's specified results stay what they are (an empty optional, a
// null handle, a 0 status); a diagnostic is filled beside them by the
// internal companions that a caller asks for a reason, such as the
// inspector and the tests. The exported functions never compose one.
#ifndef YARRO_LIB_DIAGNOSTIC_H
#define YARRO_LIB_DIAGNOSTIC_H

#include <cstdint>
#include <string>
#include <string_view>

namespace yarro_lib {

// One enumeration for every refusal of the library. The name of each code
// ("container/phoff-outside-image") is what tools print and scripts match,
// so a published name never changes.
enum class DiagCode : uint16_t {
  kNone = 0,  // nothing was refused
  kUnspecified,
  kAllocationFailed,  // "alloc/failed"

  // The container and the debug sections ("container/...", "debug/...").
  kContainerShorterThanIdent,      // fewer than the 16 bytes of e_ident
  kContainerBadMagic,              // e_ident does not start 7f 'E' 'L' 'F'
  kContainerNoClassFits,           // no header class could be read
  kContainerPhoffOutsideImage,     // e_phoff not below the image size
  kContainerShstrndxOutsideTable,  // e_shstrndx not below the section entries
  // One for each debug section that does not decode: its contents end
  // inside a value (a record, a count, a length or a string).
  kDebugIdCutShort,
  kDebugSpillCutShort,
  kDebugSwpCutShort,
  kDebugInstrCutShort,
  kDebugLatencyCutShort,
  kDebugCfgCutShort,
  kDebugSrcCutShort,
  kDebugSymCutShort,
  kDebugCommentCutShort,

  // Kernel creation ("kernel/...") and the attribute scan's note ("attributes/...").
  kKernelBadArguments,         // "kernel/bad-arguments": null image, size 0 or null result
  kKernelImageTooLarge,        // "kernel/image-too-large": 4 GiB or more
  kKernelStackSectionMissing,  // "kernel/stack-section-missing": absent or without bytes
  kKernelStackEmpty,           // "kernel/stack-empty"
  kKernelStackNotDecimal,      // "kernel/stack-not-decimal"
  kKernelStackOutOfRange,      // "kernel/stack-out-of-range"
  kKernelInfoWithoutBytes,     // "kernel/info-without-bytes": a size but no view
  kKernelTooManyArguments,     // "kernel/too-many-arguments"
  kKernelSectionWithoutBytes,  // "kernel/section-without-bytes": a size but no view
  kKernelSectionTooLarge,      // "kernel/section-too-large": past 32 bits
  kKernelLocalBlockTooLarge,   // "kernel/local-block-too-large": past 32 bits
  kKernelLocalMemTooLarge,     // "kernel/local-mem-too-large": past 32 bits

  // A note, never a refusal: the attribute scan ended before its section did.
  kAttributeScanStoppedEarly,

  // Stream reads and list restore ("stream/...", "list/...").
  kStreamTruncated,    // "stream/truncated": an item goes past the end
  kStreamBadHeader,    // "stream/bad-header": not one of the four header bytes
  kStreamWrongKind,    // "stream/wrong-kind": a value item for a pointer or the reverse
  kStreamWrongLength,  // "stream/wrong-length": not the length the field has
  kStreamFailed,       // "stream/failed": an earlier item already failed the stream
  kListMappingStream,  // "list/mapping-stream": blocks the caller could not own
  kListBlockTooLong,   // "list/block-too-long": a count whose block passes 32 bits
  kListBlockMissing,   // "list/block-missing": an empty item where a block must be
};

// The stable name of a code: "area/rule" in lower case with dashes.
std::string_view codeName(DiagCode code) noexcept;

struct Diagnostic {
  // kNone while nothing was refused.
  DiagCode code = DiagCode::kNone;
  // The facts of the refusal: the rule, the field, the section index or
  // name, the record, the offset and the sizes involved.
  std::string message;
  // Something a reader of the image should know although the operation
  // succeeded, such as an attribute scan that stopped before the end of its
  // section. kNone when there is nothing to note.
  DiagCode noteCode = DiagCode::kNone;
  std::string note;

  bool refused() const noexcept { return code != DiagCode::kNone; }
};

}  // namespace yarro_lib

#endif  // YARRO_LIB_DIAGNOSTIC_H
