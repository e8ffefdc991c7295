// Why a step refused its input, or what it noticed beside a success: a code
// and the facts of the case, as plain numbers.
//
// A reason is made wherever a rule refuses, at the cost of a few stores; its
// words are composed elsewhere (reason_text/), only for a caller that shows
// them. Facts are numbers that stay true after the input is gone: offsets,
// sizes, counts and indices, never a pointer into the input.
#ifndef TOVU_REASON_REASON_H
#define TOVU_REASON_REASON_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace tovu_reason {

// Every reason of the library. Each name ("container/phoff-outside-image")
// is what tools print and scripts match, so a published name never changes.
// The facts of each code are listed beside it, in order.
enum class Code : uint16_t {
  // What the memory was for (AllocationFor), the size asked for, and for a
  // section copy the kernel section.
  kAllocationFailed,

  // The container: the image size; e_ident's first four bytes, first byte
  // lowest; the class byte, the candidate count, the image size and each
  // dropped candidate (DroppedClass).
  kContainerShorterThanIdent,
  kContainerBadMagic,
  kContainerNoClassFits,
  // The refusals after a class is chosen end with the class reading
  // (ClassReading) and the candidate dropped before it (DroppedClass; 0 when
  // none was). e_phoff and the image size, then those two.
  kContainerPhoffOutsideImage,
  // e_shstrndx and the section entries read; e_shnum, e_shoff, e_shentsize
  // and the image size, which tell a table cut by the end of the image or
  // lying past it; then the class reading and the dropped candidate.
  kContainerShstrndxOutsideTable,
  // Notes, never refusals, of losses a load accepts. The program header
  // table runs past the end of the image: e_phoff, e_phnum, e_phentsize and
  // the image size.
  kContainerPhdrsPastEnd,
  // The section name table's last byte is not zero, so its last name runs
  // to the table's end: e_shstrndx, the table's bytes in the file, its
  // sh_size, where the last name begins, and the first section named from
  // there (the section count when none is).
  kContainerNameTableUnterminated,

  // A debug section that does not decode, one code for each, in the order of
  // the debug section table: the contents' size, where the first short read
  // began and how many bytes it wanted, the records begun, where the last one
  // began, the count a counted section announces, and the section's sh_size
  // and sh_type, which tell why the file holds fewer bytes than sh_size.
  kDebugIdCutShort,
  kDebugSpillCutShort,
  kDebugSwpCutShort,
  kDebugInstrCutShort,
  kDebugLatencyCutShort,
  kDebugCfgCutShort,
  kDebugSrcCutShort,
  kDebugSymCutShort,
  kDebugCommentCutShort,

  // Kernel creation.
  kKernelBadArguments,   // BadArgument
  kKernelImageTooLarge,  // the image size
  // The core, the section's header size (sh_size of the first section of
  // that name; 0 when none is found), the cause (StackSectionCause) and the
  // cause's facts, listed beside each cause.
  kKernelStackSectionMissing,
  // The core, the offset of the text in the image and its length, and for
  // kKernelStackOutOfRange whether the value itself is too large.
  kKernelStackEmpty,
  kKernelStackNotDecimal,
  kKernelStackOutOfRange,
  kKernelInfoWithoutBytes,     // the view's size
  kKernelTooManyArguments,     // the argument count
  kKernelSectionWithoutBytes,  // the kernel section, the view's size
  kKernelSectionTooLarge,      // the kernel section, its size
  kKernelLocalBlockTooLarge,   // the sizes of .data, .tovu.map.data, .tovu.map.rodata
  kKernelLocalMemTooLarge,     // the local block's size, .bss's, .heap's
  // A note, never a refusal: a section kernel creation copies has fewer bytes
  // in the file than its sh_size, and the kernel gets those there are. The
  // kernel section, sh_size, the bytes in the file, sh_type, sh_offset and
  // the image size.
  kKernelSectionPartlyInFile,

  // A note, never a refusal: the attribute scan ended before its section
  // did. The part cut (AttributeCut), the item's offset, its tag, where the
  // cut part begins, the section's size.
  kAttributeScanStoppedEarly,

  // Stream reads and list restore: stream/stream_reason.h gives the facts.
  kStreamTruncated,
  kStreamBadHeader,
  kStreamWrongKind,
  kStreamWrongLength,
  kStreamFailed,
  kListMappingStream,
  kListBlockTooLong,
  kListBlockMissing,
};

// The first fact of kAllocationFailed: what the memory was for.
enum class AllocationFor : uint8_t {
  kImageLoad,            // an image load; the second fact is the image size
  kImageLoadTooLarge,    // a container larger than the allocator can give
  kKernelRecords,        // the kernel's records with an image copy
  kFunctionList,         // the kernel's function list
  kArgumentDescriptors,  // the argument descriptor array
  kAttributeMap,         // the attribute map
  kSectionCopy,          // the copy of a kernel section (third fact)
  kLocalBlock,           // the local data block
  kListBlock,            // a block of a restored list (stream/stream_reason.h)
};

// Why kernel creation found no bytes of a stack section: the third fact of
// kKernelStackSectionMissing, which the facts from the fourth on follow.
enum class StackSectionCause : uint8_t {
  // No section has the name: the section count and e_shstrndx.
  kNotInTable,
  // e_shoff is not below the image size, so there is no table: e_shoff, the
  // image size, e_shnum.
  kNoSectionTable,
  // e_shentsize is 0, so every entry reads the one header at e_shoff:
  // e_shnum, e_shoff.
  kRepeatedHeader,
  // The end of the image cuts the table: the entries read, e_shnum,
  // e_shoff, e_shentsize, the image size.
  kTableCutShort,
  // e_shstrndx is 0, so no section has a name: the section count.
  kNoNameTable,
  // The name table has no bytes in the file: e_shstrndx, its sh_type,
  // sh_offset and sh_size.
  kNameTableWithoutBytes,
  // Found by name but without bytes in the file: its index, sh_type,
  // sh_offset, sh_size, and the image size.
  kNobits,
  kNullType,
  kOffsetOutsideImage,
  kNoBytes,
};

// kKernelBadArguments' fact.
enum class BadArgument : uint8_t { kNullImage, kEmptyImage };

class Reason {
 public:
  static constexpr size_t kFactCount = 8;

  template <typename... Facts>
  explicit constexpr Reason(Code code, Facts... facts)
      : code_(code), facts_{static_cast<uint64_t>(facts)...} {
    static_assert(sizeof...(Facts) <= kFactCount, "a reason holds at most eight facts");
  }

  constexpr Code code() const { return code_; }
  constexpr uint64_t fact(size_t index) const { return facts_[index]; }

 private:
  Code code_;
  std::array<uint64_t, kFactCount> facts_;
};

// The notes beside one success, in the order the steps made them: plain
// data with no allocation. It holds one note of each kind a kernel creation
// can make; a note beyond kCapacity is dropped.
class Notes {
 public:
  static constexpr size_t kCapacity = 8;

  void add(const Reason& note) {
    if (count_ < kCapacity) {
      notes_[count_++] = note;
    }
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // `index` is below size().
  const Reason& operator[](size_t index) const { return *notes_[index]; }

 private:
  std::array<std::optional<Reason>, kCapacity> notes_{};
  size_t count_ = 0;
};

// What a step that has no value gives on success.
struct Done {};

// A step's value, or the reason it refused.
template <typename T = Done>
class Outcome {
 public:
  Outcome(T value) : held_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Outcome(Reason reason) : held_(std::in_place_index<1>, reason) {}      // NOLINT: implicit
  // The value made in place.
  template <typename... Args>
  explicit Outcome(std::in_place_t /*unused*/, Args&&... args)
      : held_(std::in_place_index<0>, std::forward<Args>(args)...) {}

  bool ok() const { return held_.index() == 0; }
  // Callers test ok() first.
  T& value() { return *std::get_if<0>(&held_); }
  const T& value() const { return *std::get_if<0>(&held_); }
  const Reason& reason() const { return *std::get_if<1>(&held_); }

 private:
  std::variant<T, Reason> held_;
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_REASON_H
