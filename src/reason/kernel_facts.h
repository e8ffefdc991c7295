// The facts of kernel creation's refusals and notes, each beside its code,
// its published name and its meaning.
#ifndef TOVU_REASON_KERNEL_FACTS_H
#define TOVU_REASON_KERNEL_FACTS_H

#include <cstdint>
#include <string_view>

#include "reason/code.h"
#include "reason/section_facts.h"

namespace tovu_reason {

// The sections kernel creation looks up, in the order of their table
// (kernel/kernel_sections.h).
enum class KernelSection : uint8_t {
  kStackRv,
  kStackVcu,
  kStackVpu,
  kKernelInfo,
  kAttributes,
  kBss,
  kHeap,
  kText,
  kRodata,
  kData,
  kMapData,
  kMapRodata,
};

// The cores that have a stack size section.
enum class StackCore : uint8_t { kSpu, kVcu, kVpu };

// The name of each core, in the order of StackCore, as the host's line and
// the words write it.
inline constexpr char kCoreNames[][4] = {"SPU", "VCU", "VPU"};

constexpr std::string_view coreName(StackCore core) {
  return kCoreNames[static_cast<uint8_t>(core)];
}

enum class BadArgument : uint8_t { kNullImage, kEmptyImage };

struct KernelBadArguments {
  static constexpr Code kCode = Code::kKernelBadArguments;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/bad-arguments";
  static constexpr std::string_view kMeaning =
      "kernel creation was given a null image or a size of 0";
  BadArgument argument;
};

struct KernelImageTooLarge {
  static constexpr Code kCode = Code::kKernelImageTooLarge;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/image-too-large";
  static constexpr std::string_view kMeaning = "the image's size does not fit 32 bits";
  uint64_t imageSize;
};

struct KernelStackSectionMissing {
  static constexpr Code kCode = Code::kKernelStackSectionMissing;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/stack-section-missing";
  static constexpr std::string_view kMeaning = "a stack size section is absent or has no bytes";
  StackCore core;
  // The first section of the name, which has no bytes in the file, or why
  // none has the name.
  SectionLookup lookup;
};

// A refused stack size text: where it lies in the image, so that the words
// can quote it.
struct StackText {
  StackCore core;
  uint64_t offset;
  uint64_t length;
};

// The line a host's standard error shows for a refused stack text, written
// by the exported kernel creation: kStackLineStart, the core's name,
// kStackLineMiddle, the section's text byte for byte, the facts'
// kStackLineEnd and a line feed. An empty text gives the not-decimal line
// with nothing between the colon's space and " is".
constexpr std::string_view kStackLineStart = "[C+I Error] ";
constexpr std::string_view kStackLineMiddle = " stack size : ";
constexpr std::string_view kNotDecimalLineEnd = " is not a decimal integer";

struct KernelStackEmpty : StackText {
  static constexpr Code kCode = Code::kKernelStackEmpty;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/stack-empty";
  static constexpr std::string_view kMeaning =
      "a stack size section holds one line feed and nothing else";
  static constexpr std::string_view kStackLineEnd = kNotDecimalLineEnd;
};
struct KernelStackNotDecimal : StackText {
  static constexpr Code kCode = Code::kKernelStackNotDecimal;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/stack-not-decimal";
  static constexpr std::string_view kMeaning =
      "a stack size text (less one line feed at its end) is not digits 0 to 9 alone";
  static constexpr std::string_view kStackLineEnd = kNotDecimalLineEnd;
};
struct KernelStackOutOfRange : StackText {
  static constexpr Code kCode = Code::kKernelStackOutOfRange;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/stack-out-of-range";
  static constexpr std::string_view kMeaning =
      "a stack size passes 2147483647, or its reservation passes 32 bits";
  static constexpr std::string_view kStackLineEnd = " is out of range";
  bool valueTooLarge;  // else the reservation made from it is
};

struct KernelTooManyArguments {
  static constexpr Code kCode = Code::kKernelTooManyArguments;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/too-many-arguments";
  static constexpr std::string_view kMeaning =
      "the kernel information's argument count does not fit 32 bits";
  uint64_t count;
};

struct KernelSectionTooLarge {
  static constexpr Code kCode = Code::kKernelSectionTooLarge;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/section-too-large";
  static constexpr std::string_view kMeaning =
      "a section kernel creation copies does not fit 32 bits";
  KernelSection section;
  uint64_t size;
};

struct KernelLocalBlockTooLarge {
  static constexpr Code kCode = Code::kKernelLocalBlockTooLarge;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/local-block-too-large";
  static constexpr std::string_view kMeaning = "the local data block does not fit 32 bits";
  uint64_t dataSize;
  uint64_t mapDataSize;
  uint64_t mapRodataSize;
};

struct KernelLocalMemTooLarge {
  static constexpr Code kCode = Code::kKernelLocalMemTooLarge;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/local-mem-too-large";
  static constexpr std::string_view kMeaning = "the local memory size does not fit 32 bits";
  uint32_t localBlockSize;
  uint64_t bssSize;
  uint64_t heapSize;
};

struct KernelSectionPartlyInFile {
  static constexpr Code kCode = Code::kKernelSectionPartlyInFile;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/section-partly-in-file";
  static constexpr std::string_view kMeaning =
      "a note: a section kernel creation copies or reads has fewer bytes in the file than its "
      "sh_size; the kernel gets those there are";
  KernelSection section;
  SectionInFile inFile;
};

// The step that reads a section: kernel creation itself, or the image
// load's decoding of the debug sections.
enum class SectionReader : uint8_t { kKernelCreation, kDebugStep };

struct KernelSectionHeaderCut {
  static constexpr Code kCode = Code::kKernelSectionHeaderCut;
  static constexpr Step kStep = Step::kKernelCreation;
  static constexpr std::string_view kName = "kernel/section-header-cut";
  static constexpr std::string_view kMeaning =
      "a note: the end of the image cuts the header of a section kernel creation or its load "
      "reads before the header's sh_size ends; the fields it lacks read as zero, and the kernel "
      "is made with them";
  SectionReader reader;
  // A KernelSection for kernel creation, the index in the debug section
  // table for the debug step.
  uint8_t section;
  SectionInFile inFile;
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_KERNEL_FACTS_H
