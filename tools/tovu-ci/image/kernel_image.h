// Kernel creation through the library, and what `info` reads of the kernel.
#ifndef TOVU_TOOL_KERNEL_IMAGE_H
#define TOVU_TOOL_KERNEL_IMAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "absl/types/span.h"
#include "image/report.h"
#include "kernel/create_kernel.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_tool {

// What came of a file: the one verdict of every command that creates a
// kernel.
enum class ImageVerdict {
  kKernel,       // kernel creation succeeded
  kNotLoadable,  // the image load refused the image
  kRefused,      // kernel creation refused it, before the load or after it
  kUnreadable,   // the file could not be read, so no kernel creation was tried
  kOutOfMemory,  // memory ran short (alloc/failed): nothing is known of the image
};

struct KernelCreation {
  ImageVerdict verdict = ImageVerdict::kUnreadable;
  tovu_kernel::LinkOutOwner linkOut;  // set for kKernel only
  std::string refusalText;  // the reason's words, when no kernel was made and they are composed
  std::optional<tovu_reason::Reason> reason;  // its reason, when no kernel was made
  tovu_reason::Notes notes;                   // kKernel: what the steps noted, in their order
};

// The image's bytes for kernel creation: never null, so that an empty file
// is refused for its size of 0 rather than for a null pointer.
const void* imageBytes(absl::Span<const uint8_t> image);

// Whether a refusal's words are composed: a caller that shows only its
// code leaves them out.
enum class RefusalWords { kComposed, kLeftOut };

// Creates the kernel with the library's reason for a refusal, and which
// step made it: the image load, or kernel creation itself.
KernelCreation createKernel(absl::Span<const uint8_t> image,
                            RefusalWords words = RefusalWords::kComposed);

// "not a loadable device image", "kernel creation refused the image" or
// "kernel creation ran out of memory": the words of the step that refused,
// for a creation that made no kernel.
const char* refusalStep(const KernelCreation& creation);

// "not a loadable device image: CODE: MESSAGE" or "kernel creation refused
// the image: CODE: MESSAGE", for a creation that made no kernel.
std::string refusalLine(const KernelCreation& creation);

// What a host asks of the image itself, kernel or not: the answers of
// _ciGetBinaryVersion and _ciGetExeInfo.
struct ImageQueries {
  int32_t binaryVersion = 0;  // _ciGetBinaryVersion
  uint64_t exeInfo = 0;       // _ciGetExeInfo
};

// Loads the image to ask it.
ImageQueries queryImage(absl::Span<const uint8_t> image);

// The answers from a reading of the image's container the caller holds
// already (one the reader accepted): the queries read the attribute section
// that the first section of its name holds, as this reading finds it.
ImageQueries queryReading(const tovu_elf::ElfReader& reader);
// The two halves of queryReading: the contents of the attribute section the
// queries read, and their answers from those bytes.
tovu_elf::ByteSpan attributeSectionOf(const tovu_elf::ElfReader& reader);
ImageQueries queryAttributes(tovu_elf::ByteSpan attributeSection);

// The bytes a host is handed of a created kernel, as the accessors give
// them: views into the link-out, valid while it lives.
struct KernelBlocks {
  absl::Span<const uint8_t> instrBuf;   // ciGetLinkOutInstrBuf
  absl::Span<const uint8_t> constPool;  // ciGetLinkOutConstPool
  absl::Span<const uint8_t> local;      // ciGetLinkOutLocal
  absl::Span<const uint8_t> imageCopy;  // ciGetLinkOutELFBin, ciGetLinkOutELFSize
};

KernelBlocks kernelBlocks(const ciLinkOut& linkOut);

// Everything `info` shows of a created kernel, with what the queries answer
// of its image.
KernelReport describeKernel(const ciLinkOut& linkOut, const ImageQueries& queries);
// The same into a report the caller owns, which keeps the room of its lists,
// from the kernel's blocks the caller took already (kernelBlocks).
void fillKernelReport(const ciLinkOut& linkOut, const KernelBlocks& blocks,
                      const ImageQueries& queries, KernelReport& report);

}  // namespace tovu_tool

#endif
