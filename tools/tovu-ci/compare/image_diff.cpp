#include "compare/image_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compare/byte_compare.h"
#include "compare/copy_diff.h"
#include "compare/note_diff.h"
#include "compare/number_text.h"
#include "image/kernel_image.h"
#include "output/json_output.h"
#include "output/names.h"
#include "reason_text/reason_text.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_tool {
namespace {

// One image as a host sees it: kernel creation's verdict, what it asks of
// the image itself, and for a kernel what `info` shows and the bytes the
// accessors hand out (views into the link-out the creation owns), with the
// container reader's reading of the image copy.
struct HostView {
  KernelCreation creation;
  ImageQueries queries;
  KernelReport report;
  KernelBlocks blocks;
  // "alloc/failed: MESSAGE" when kernel creation ran short of memory.
  std::string shortage;
  // Kept from image to image with the room of its table; what it read is
  // the copy's reading only while copyRead is set.
  std::unique_ptr<tovu_elf::ElfReader> copyReader;
  bool copyRead = false;

  bool isKernel() const { return creation.linkOut != nullptr; }
  // The reading of the copy, or null when there is none.
  const tovu_elf::ElfReader* copyReading() const { return copyRead ? copyReader.get() : nullptr; }
};

// Reads the container of the kernel's image copy into the view's reader;
// false when the reader refuses it.
bool readCopy(absl::Span<const uint8_t> copy, HostView& view) {
  const tovu_elf::ByteSpan bytes(copy.data(), copy.size());
  if (view.copyReader) {
    view.copyReader->startOver(bytes);
  } else {
    view.copyReader = tovu_elf::ElfReader::overBytes(bytes);
  }
  return view.copyReader->read().ok();
}

// Lets the view's kernel go, with what points into it; the reports and the
// reader keep their room.
void dropKernel(HostView& view) {
  view.copyRead = false;
  view.blocks = {};
  view.creation = KernelCreation();
}

// The answers to the queries of the attribute section read last, with its
// bytes: the copies of a tree's pairs mostly hold the same attribute bytes,
// a rebuild and its kernel's other copies alike, and the answers depend on
// those bytes alone.
class KnownQueries {
 public:
  // The answers for these attribute bytes.
  ImageQueries of(tovu_elf::ByteSpan attributes) {
    if (known_ && absl::MakeConstSpan(bytes_) == attributes) {
      return queries_;
    }
    queries_ = queryAttributes(attributes);
    // An attribute section larger than this is asked anew rather than kept.
    constexpr size_t kKeptAtMost = size_t{64} * 1024;
    known_ = attributes.size() <= kKeptAtMost;
    if (known_) {
      bytes_.assign(attributes.begin(), attributes.end());
    }
    return queries_;
  }

 private:
  std::vector<uint8_t> bytes_;
  ImageQueries queries_;
  bool known_ = false;
};

// Reads the image into a view that held another: its reports and reader
// keep their room.
void readView(absl::Span<const uint8_t> image, KnownQueries& known, HostView& view) {
  dropKernel(view);
  view.shortage.clear();
  // A difference of verdicts names the refusal's code alone.
  view.creation = createKernel(image, RefusalWords::kLeftOut);
  if (view.creation.verdict == ImageVerdict::kOutOfMemory) {
    view.shortage = tovu_reason::codeAndText(*view.creation.reason, image);
    return;
  }
  if (!view.isKernel()) {
    view.queries = queryImage(image);
    return;
  }
  view.blocks = kernelBlocks(*view.creation.linkOut);
  // The copy holds the image byte for byte, so one reading of it answers
  // the queries and names the sections the copies are compared by.
  view.copyRead = readCopy(view.blocks.imageCopy, view);
  view.queries = view.copyRead ? known.of(attributeSectionOf(*view.copyReader)) : queryImage(image);
  fillKernelReport(*view.creation.linkOut, view.blocks, view.queries, view.report);
}

// "kernel", or the refusal's code, as `check` names it.
std::string verdictOf(const HostView& view) {
  if (view.isKernel()) {
    return "kernel";
  }
  return std::string(tovu_reason::codeName(view.creation.reason->code()));
}

bool sameVerdict(const HostView& a, const HostView& b) {
  if (a.isKernel() || b.isKernel()) {
    return a.isKernel() == b.isKernel();
  }
  return a.creation.reason->code() == b.creation.reason->code();
}

std::string verdictText(const HostView& view) {
  return view.isKernel() ? "kernel" : "refused (" + verdictOf(view) + ")";
}

// The flag names one word has and the other has not.
std::vector<std::string> namesOnlyIn(uint64_t flags, uint64_t other) {
  std::vector<std::string> names = exeInfoFlagNames(flags);
  const std::vector<std::string> otherNames = exeInfoFlagNames(other);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& name) {
                               return std::find(otherNames.begin(), otherNames.end(), name) !=
                                      otherNames.end();
                             }),
              names.end());
  return names;
}

// "+CI_EXFB_HAS_EDMA, -CI_EXFB_HAS_ASYNC_COPY": the flags set, then those
// cleared.
std::string flagChanges(uint64_t oldFlags, uint64_t newFlags) {
  std::string changes;
  for (const std::string& name : namesOnlyIn(newFlags, oldFlags)) {
    changes += (changes.empty() ? "+" : ", +") + name;
  }
  for (const std::string& name : namesOnlyIn(oldFlags, newFlags)) {
    changes += (changes.empty() ? "-" : ", -") + name;
  }
  return changes;
}

// "exe info flags 0x36 -> 0x34 (-CI_EXFB_HAS_ASYNC_COPY)"
void diffFlags(uint64_t oldFlags, uint64_t newFlags, DifferenceList& out) {
  if (oldFlags == newFlags) {
    return;
  }
  const std::string oldText = tovu_reason::hexText(oldFlags);
  const std::string newText = tovu_reason::hexText(newFlags);
  out.add(
      DiffClass::kInterface, "exe info flags",
      [&](LineText& line) {
        const std::string changes = flagChanges(oldFlags, newFlags);
        line.append("exe info flags ").append(oldText).append(" -> ").append(newText);
        if (!changes.empty()) {
          line.append(" (").append(changes).append(")");
        }
      },
      [&] {
        return DiffValues{oldText, newText};
      });
}

// "u16 (2 bytes)", and the descriptor when the type and size do not tell
// two apart.
void appendArgument(LineText& line, const ArgumentReport& arg, bool withDescriptor) {
  appendReadableType(line, arg.descriptor);
  line.append(" (");
  appendDecimal(line, arg.size);
  line.append(arg.size == 1 ? " byte" : " bytes");
  if (withDescriptor) {
    line.append(", ");
    tovu_reason::appendHexText(line, arg.descriptor);
  }
  line.append(")");
}

// "LABEL, 3 -> 4 arguments": the count of a list of the interface changed.
void addCountChange(std::string_view label, std::string_view noun, size_t oldCount, size_t newCount,
                    DifferenceList& out) {
  if (oldCount != newCount) {
    const std::string what = std::string(label).append(", ").append(noun).append("s");
    out.add(
        DiffClass::kInterface, what,
        [&](LineText& line) {
          line.append(label).append(", ");
          appendDecimal(line, oldCount);
          line.append(" -> ");
          appendDecimal(line, newCount);
          line.append(" ").append(noun).append(newCount == 1 ? "" : "s");
        },
        [&] {
          return DiffValues{oldCount, newCount};
        });
  }
}

// "LABEL, argument K added: u32 (4 bytes)", or removed.
void addArgumentPresence(std::string_view what, size_t k, const ArgumentReport& arg, bool added,
                         DifferenceList& out) {
  out.add(
      DiffClass::kInterface, what,
      [&](LineText& line) {
        line.append(what).append(added ? " added: " : " removed: ");
        appendArgument(line, arg, false);
      },
      [&] {
        Json value = argumentJson(k, arg);
        return added ? DiffValues{nullptr, std::move(value)}
                     : DiffValues{std::move(value), nullptr};
      });
}

// "LABEL, argument K: u16 (2 bytes) -> u32 (4 bytes)".
void addArgumentChange(std::string_view what, size_t k, const ArgumentReport& oldArg,
                       const ArgumentReport& newArg, DifferenceList& out) {
  out.add(
      DiffClass::kInterface, what,
      [&](LineText& line) {
        const bool alike =
            sameReadableType(oldArg.descriptor, newArg.descriptor) && oldArg.size == newArg.size;
        line.append(what).append(": ");
        appendArgument(line, oldArg, alike);
        line.append(" -> ");
        appendArgument(line, newArg, alike);
      },
      [&] {
        return DiffValues{argumentJson(k, oldArg), argumentJson(k, newArg)};
      });
}

bool sameDescriptor(const ArgumentReport& a, const ArgumentReport& b) {
  return a.descriptor == b.descriptor;
}

// `room` keeps the room of what is made from pair to pair.
void diffArguments(const FunctionReport& oldFunction, const FunctionReport& newFunction,
                   LineText& room, DifferenceList& out) {
  if (std::equal(oldFunction.arguments.begin(), oldFunction.arguments.end(),
                 newFunction.arguments.begin(), newFunction.arguments.end(), sameDescriptor)) {
    return;
  }
  // The label, then what each changed argument is: one text for both.
  LineText& what = room;
  what.clear();
  what.append("function ").append(oldFunction.name);
  const size_t oldCount = oldFunction.arguments.size();
  const size_t newCount = newFunction.arguments.size();
  addCountChange(what.view(), "argument", oldCount, newCount, out);
  what.append(", argument ");
  const size_t labelEnd = what.size();
  for (size_t k = 0; k < std::max(oldCount, newCount); ++k) {
    const bool changed = k >= oldCount || k >= newCount ||
                         oldFunction.arguments[k].descriptor != newFunction.arguments[k].descriptor;
    if (!changed) {
      continue;
    }
    what.truncate(labelEnd);
    appendDecimal(what, k);
    if (k >= newCount) {
      addArgumentPresence(what.view(), k, oldFunction.arguments[k], false, out);
    } else if (k >= oldCount) {
      addArgumentPresence(what.view(), k, newFunction.arguments[k], true, out);
    } else {
      addArgumentChange(what.view(), k, oldFunction.arguments[k], newFunction.arguments[k], out);
    }
  }
}

void diffCompileOut(size_t index, const CompileOutReport& oldOut, const CompileOutReport& newOut,
                    LineText& room, DifferenceList& out) {
  // Made only for a difference: most pairs have none here.
  const auto labelText = [index] { return "compile-out " + std::to_string(index); };
  if (oldOut.present != newOut.present || oldOut.hasFunctionList != newOut.hasFunctionList) {
    const std::string label = labelText();
    out.add(
        DiffClass::kInterface, label,
        [&](LineText& line) { line.append(label).append(" differs in shape"); },
        [&] {
          return DiffValues{compileOutJson(index, oldOut), compileOutJson(index, newOut)};
        });
    return;
  }
  if (oldOut.value != newOut.value) {
    const std::string label = labelText();
    const std::string oldText = tovu_reason::hexText(oldOut.value);
    const std::string newText = tovu_reason::hexText(newOut.value);
    out.add(
        DiffClass::kInterface, label + " value",
        [&](LineText& line) {
          line.append(label).append(" value ").append(oldText).append(" -> ").append(newText);
        },
        [&] {
          return DiffValues{oldText, newText};
        });
  }
  const size_t oldCount = oldOut.functions.size();
  const size_t newCount = newOut.functions.size();
  if (oldCount != newCount) {
    addCountChange(labelText(), "function", oldCount, newCount, out);
  }
  for (size_t j = 0; j < std::min(oldCount, newCount); ++j) {
    const FunctionReport& oldFunction = oldOut.functions[j];
    const FunctionReport& newFunction = newOut.functions[j];
    if (oldFunction.name != newFunction.name) {
      const std::string what = labelText() + ", function " + std::to_string(j);
      out.add(
          DiffClass::kInterface, what,
          [&](LineText& line) {
            line.append(what).append(": ").append(oldFunction.name).append(" -> ");
            line.append(newFunction.name);
          },
          [&] {
            return DiffValues{jsonText(oldFunction.name), jsonText(newFunction.name)};
          });
    }
    diffArguments(oldFunction, newFunction, room, out);
  }
}

void diffCompileOuts(const CompileOutListReport& oldList, const CompileOutListReport& newList,
                     LineText& room, DifferenceList& out) {
  out.number(DiffClass::kInterface, "compile-outs",
             static_cast<int64_t>(oldList.compileOuts.size()),
             static_cast<int64_t>(newList.compileOuts.size()));
  for (size_t i = 0; i < std::min(oldList.compileOuts.size(), newList.compileOuts.size()); ++i) {
    diffCompileOut(i, oldList.compileOuts[i], newList.compileOuts[i], room, out);
  }
}

// The lines of two kernels in the order of their classes: interface,
// resources, the bytes handed to the device, the rest of the image copy.
void diffKernels(const HostView& oldView, const HostView& newView, size_t alike, CopyDiff& copies,
                 LineText& room, DifferenceList& out) {
  const KernelReport& o = oldView.report;
  const KernelReport& n = newView.report;
  diffCompileOuts(o.compileOutList, n.compileOutList, room, out);
  out.size(DiffClass::kResources, "SPU stack size", o.spuStackSize, n.spuStackSize);
  out.size(DiffClass::kResources, "VCU stack size", o.vcuStackSize, n.vcuStackSize);
  out.size(DiffClass::kResources, "VPU stack size", o.vpuStackSize, n.vpuStackSize);
  out.size(DiffClass::kResources, "localMemSize", o.localMemSize, n.localMemSize);
  out.number(DiffClass::kResources, "asyncCopy", o.asyncCopy, n.asyncCopy);
  const KernelBlocks& ob = oldView.blocks;
  const KernelBlocks& nb = newView.blocks;
  const std::pair<const char*, absl::Span<const uint8_t> KernelBlocks::*> blocks[] = {
      {"instruction buffer", &KernelBlocks::instrBuf},
      {"constant pool", &KernelBlocks::constPool},
      {"local data block", &KernelBlocks::local},
  };
  for (const auto& [label, block] : blocks) {
    out.size(DiffClass::kResources, label, (ob.*block).size(), (nb.*block).size());
  }
  for (const auto& [label, block] : blocks) {
    out.bytes(DiffClass::kDevice, label, ob.*block, nb.*block);
  }
  copies.diff(ob.imageCopy, oldView.copyReading(), nb.imageCopy, newView.copyReading(), alike, out);
  diffNotes(kernelNotesOf(oldView.creation.notes, oldView.copyReading()),
            kernelNotesOf(newView.creation.notes, newView.copyReading()), out);
}

// The two views compared, unless either kernel creation ran short of memory;
// the images' first `alike` bytes are the same.
void compareViews(const HostView& oldView, const HostView& newView, size_t alike, CopyDiff& copies,
                  LineText& room, DifferenceList& out, MemoryShortage& shortage) {
  shortage.oldSide = !oldView.shortage.empty();
  shortage.newSide = !newView.shortage.empty();
  if (shortage.any()) {
    shortage.reason = shortage.oldSide ? oldView.shortage : newView.shortage;
    return;
  }
  if (!sameVerdict(oldView, newView)) {
    out.add(
        DiffClass::kVerdict, "verdict",
        [&](LineText& line) {
          line.append(verdictText(oldView)).append(" -> ").append(verdictText(newView));
        },
        [&] {
          return DiffValues{verdictOf(oldView), verdictOf(newView)};
        });
  }
  out.number(DiffClass::kInterface, "binary version", oldView.queries.binaryVersion,
             newView.queries.binaryVersion);
  diffFlags(oldView.queries.exeInfo, newView.queries.exeInfo, out);
  if (oldView.isKernel() && newView.isKernel()) {
    diffKernels(oldView, newView, alike, copies, room, out);
  }
}

}  // namespace

struct ImageDiff::Views {
  HostView oldView;
  HostView newView;
  KnownQueries queries;
  CopyDiff copies;
  LineText room;  // what a difference of an argument is, being made
};

ImageDiff::ImageDiff() : views_(std::make_unique<Views>()) {}

ImageDiff::~ImageDiff() = default;

MemoryShortage ImageDiff::diff(absl::Span<const uint8_t> oldImage,
                               absl::Span<const uint8_t> newImage, DifferenceList& out,
                               const std::function<void(bool isNew)>& done) {
  MemoryShortage shortage;
  const std::optional<size_t> differs = firstDifference(oldImage, newImage);
  if (!differs && oldImage.size() == newImage.size()) {
    // The library keeps no state: the same bytes show a host the same.
    return shortage;
  }
  // The copies are the images byte for byte: what the images share at their
  // start, the copies' sections need not be compared in.
  const size_t alike = differs ? *differs : std::min(oldImage.size(), newImage.size());
  HostView& oldView = views_->oldView;
  HostView& newView = views_->newView;
  readView(oldImage, views_->queries, oldView);
  if (done) {
    done(false);
  }
  readView(newImage, views_->queries, newView);
  if (done) {
    done(true);
  }
  compareViews(oldView, newView, alike, views_->copies, views_->room, out, shortage);
  // The kernels go with the pair: the next pair's memory is counted without
  // them.
  dropKernel(oldView);
  dropKernel(newView);
  return shortage;
}

}  // namespace tovu_tool
