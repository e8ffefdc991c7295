#include "kernel/stack_size.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <limits>
#include <memory>
#include <new>

#include "kernel/size_limit.h"

namespace tovu_kernel {

namespace {

using tovu_reason::Code;
using tovu_reason::Outcome;
using tovu_reason::Reason;

// A stack text is read into a 32-bit signed integer.
constexpr uint64_t kLargestStackValue = std::numeric_limits<int32_t>::max();

// How a core's reservation grows from the size its text states: a fifth
// more, plus the headroom, rounded down to the granule, plus the margin.
struct StackRule {
  uint64_t headroom;
  uint64_t granule;
  uint64_t margin;
};
// The SPU rounds to 128 bytes after 128 bytes of headroom, then keeps one
// more granule, another 128 bytes and a 4 KiB page beyond the stack.
constexpr uint64_t kSpuGranule = 128;
constexpr StackRule kSpuStack{128, kSpuGranule, kSpuGranule + 128 + 4096};
// The VCU and the VPU round to their granule and keep one granule more.
constexpr uint64_t kVcuGranule = 128;
constexpr StackRule kVcuStack{0, kVcuGranule, kVcuGranule};
constexpr uint64_t kVpuGranule = 4;
constexpr StackRule kVpuStack{0, kVpuGranule, kVpuGranule};

StackRule ruleOf(StackCore core) {
  switch (core) {
    case StackCore::kSpu:
      return kSpuStack;
    case StackCore::kVcu:
      return kVcuStack;
    case StackCore::kVpu:
      return kVpuStack;
  }
  return kSpuStack;
}

uint64_t roundDown(uint64_t value, uint64_t granule) { return value / granule * granule; }

// One line, composed whole and handed to std::cerr in one unformatted write:
// a host's width and fill do not touch it, a host that replaced the stream's
// buffer receives exactly these bytes, and with the standard streams
// synchronised with stdio (the default) one write is one fwrite, so lines
// from threads creating kernels at once do not interleave. A line that cannot
// be composed or written is dropped: a diagnostic is no reason to change the
// call's result.
void writeErrorLine(StackCore core, std::string_view text, std::string_view end) noexcept {
  using tovu_reason::kStackLineMiddle;
  using tovu_reason::kStackLineStart;
  const std::string_view name = tovu_reason::coreName(core);
  const size_t size =
      kStackLineStart.size() + name.size() + kStackLineMiddle.size() + text.size() + end.size() + 1;
  const std::unique_ptr<char[]> line(new (std::nothrow) char[size]);
  if (!line) {
    return;
  }
  char* at = std::copy(kStackLineStart.begin(), kStackLineStart.end(), line.get());
  at = std::copy(name.begin(), name.end(), at);
  at = std::copy(kStackLineMiddle.begin(), kStackLineMiddle.end(), at);
  at = std::copy(text.begin(), text.end(), at);
  *std::copy(end.begin(), end.end(), at) = '\n';
  try {
    std::cerr.write(line.get(), static_cast<std::streamsize>(size));
  } catch (...) {
    // The host asked the stream to throw when a write fails.
  }
}

}  // namespace

std::optional<uint32_t> stackReservation(StackCore core, uint32_t value) {
  // Worked in 64 bits, so nothing wraps; the result must still fit the
  // 32-bit size fields of the link-out.
  const StackRule rule = ruleOf(core);
  const uint64_t v = value;
  const uint64_t size = roundDown(v + v / 5 + rule.headroom, rule.granule) + rule.margin;
  if (size > kLargestSize) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(size);
}

Outcome<uint32_t> parseStackText(StackCore core, std::string_view text, uint64_t offset) {
  const tovu_reason::StackText at{core, offset, text.size()};
  if (text.empty()) {
    return Reason(tovu_reason::KernelStackEmpty{at});
  }
  uint64_t value = 0;
  bool tooLarge = false;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return Reason(tovu_reason::KernelStackNotDecimal{at});
    }
    // Stops accumulating once past the limit but goes on checking digits.
    if (!tooLarge) {
      value = value * 10 + static_cast<uint64_t>(c - '0');
      tooLarge = value > kLargestStackValue;
    }
  }
  if (tooLarge) {
    return Reason(tovu_reason::KernelStackOutOfRange{at, true});
  }
  return static_cast<uint32_t>(value);
}

Outcome<uint32_t> checkStackSize(StackCore core, std::string_view text, uint64_t offset) {
  const Outcome<uint32_t> value = parseStackText(core, text, offset);
  if (!value.ok()) {
    return value;
  }
  const std::optional<uint32_t> size = stackReservation(core, value.value());
  if (!size) {
    return Reason(tovu_reason::KernelStackOutOfRange{{core, offset, text.size()}, false});
  }
  return *size;
}

void writeStackSizeLine(StackCore core, std::string_view text, Code refusal) noexcept {
  writeErrorLine(core, text,
                 refusal == Code::kKernelStackOutOfRange
                     ? tovu_reason::KernelStackOutOfRange::kStackLineEnd
                     : tovu_reason::kNotDecimalLineEnd);
}

}  // namespace tovu_kernel
