#include "kernel/stack_size.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "kernel/size_limit.h"

namespace tovu_kernel {

namespace {

using yarro_lib::DiagCode;

// A stack text is read into a 32-bit signed integer.
constexpr uint64_t kLargestStackValue = 2147483647;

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

constexpr std::string_view kNotDecimalSuffix = " is not a decimal integer\n";
constexpr std::string_view kOutOfRangeSuffix = " is out of range\n";

std::string_view errorPrefix(StackCore core) {
  switch (core) {
    case StackCore::kSpu:
      return "[C+I Error] SPU stack size : ";
    case StackCore::kVcu:
      return "[C+I Error] VCU stack size : ";
    case StackCore::kVpu:
      return "[C+I Error] VPU stack size : ";
  }
  return {};
}

uint64_t roundDown(uint64_t value, uint64_t granule) { return value / granule * granule; }

std::string_view coreName(StackCore core) {
  switch (core) {
    case StackCore::kSpu:
      return "SPU";
    case StackCore::kVcu:
      return "VCU";
    case StackCore::kVpu:
      return "VPU";
  }
  return {};
}

std::string hexByte(uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return std::string{'0', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// One line, composed whole and handed to std::cerr in one unformatted write:
// a host's width and fill do not touch it, a host that replaced the stream's
// buffer receives exactly these bytes, and with the standard streams
// synchronised with stdio (the default) one write is one fwrite, so lines
// from threads creating kernels at once do not interleave. A line that cannot
// be composed or written is dropped: a diagnostic is no reason to change the
// call's result.
void writeErrorLine(StackCore core, std::string_view text, std::string_view suffix) noexcept {
  const std::string_view prefix = errorPrefix(core);
  const size_t size = prefix.size() + text.size() + suffix.size();
  const std::unique_ptr<char[]> line(new (std::nothrow) char[size]);
  if (!line) {
    return;
  }
  char* end = std::copy(prefix.begin(), prefix.end(), line.get());
  end = std::copy(text.begin(), text.end(), end);
  std::copy(suffix.begin(), suffix.end(), end);
  try {
    std::cerr.write(line.get(), static_cast<std::streamsize>(size));
  } catch (...) {
    // The host asked the stream to throw when a write fails.
  }
}

}  // namespace

StackValue parseStackText(std::string_view text) {
  if (text.empty()) {
    return {StackValue::Status::kNotDecimal, 0};
  }
  uint64_t value = 0;
  bool tooLarge = false;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return {StackValue::Status::kNotDecimal, 0};
    }
    // Stops accumulating once past the limit but goes on checking digits.
    if (!tooLarge) {
      value = value * 10 + static_cast<uint64_t>(c - '0');
      tooLarge = value > kLargestStackValue;
    }
  }
  if (tooLarge) {
    return {StackValue::Status::kOutOfRange, 0};
  }
  return {StackValue::Status::kDecimal, static_cast<uint32_t>(value)};
}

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

const char* stackSectionName(StackCore core) {
  switch (core) {
    case StackCore::kSpu:
      return ".tovu.stack.rv";
    case StackCore::kVcu:
      return ".tovu.stack.vcu";
    case StackCore::kVpu:
      return ".tovu.stack.vpu";
  }
  return "";
}

StackReading checkStackSize(StackCore core, std::string_view text) {
  const StackValue parsed = parseStackText(text);
  if (parsed.status == StackValue::Status::kNotDecimal) {
    return {text.empty() ? DiagCode::kKernelStackEmpty : DiagCode::kKernelStackNotDecimal, 0};
  }
  if (parsed.status == StackValue::Status::kOutOfRange) {
    return {DiagCode::kKernelStackOutOfRange, 0};
  }
  const std::optional<uint32_t> size = stackReservation(core, parsed.value);
  if (!size) {
    return {DiagCode::kKernelStackOutOfRange, 0};
  }
  return {DiagCode::kNone, *size};
}

void writeStackSizeLine(StackCore core, std::string_view text, DiagCode refusal) noexcept {
  writeErrorLine(
      core, text,
      refusal == DiagCode::kKernelStackOutOfRange ? kOutOfRangeSuffix : kNotDecimalSuffix);
}

std::string stackRefusalMessage(StackCore core, std::string_view text, DiagCode refusal) {
  std::string message(coreName(core));
  message += " stack size text";
  switch (refusal) {
    case DiagCode::kKernelStackEmpty:
      message += " is empty";
      break;
    case DiagCode::kKernelStackNotDecimal: {
      const size_t at = text.find_first_not_of("0123456789");
      message += " \"" + std::string(text) + "\" is not a decimal integer: byte " +
                 std::to_string(at) + " is " + hexByte(static_cast<uint8_t>(text[at]));
      break;
    }
    default: {
      const StackValue parsed = parseStackText(text);
      message += " \"" + std::string(text) + "\"";
      message += parsed.status == StackValue::Status::kOutOfRange
                     ? " does not fit a 32-bit signed integer"
                     : " gives a reservation that does not fit 32 bits";
      break;
    }
  }
  message += " (section ";
  message += stackSectionName(core);
  message += ")";
  return message;
}

std::optional<uint32_t> readStackSize(StackCore core, std::string_view text) {
  const StackReading reading = checkStackSize(core, text);
  if (reading.refusal != DiagCode::kNone) {
    writeStackSizeLine(core, text, reading.refusal);
    return std::nullopt;
  }
  return reading.size;
}

}  // namespace tovu_kernel
