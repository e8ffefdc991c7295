#include "kernel/stack_size.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <memory>
#include <new>

namespace tovu_kernel {

namespace {

constexpr uint64_t kLargestStackValue = 2147483647;
constexpr uint64_t kLargestSize = 4294967295;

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
  const uint64_t v = value;
  uint64_t size = 0;
  switch (core) {
    case StackCore::kSpu:
      size = roundDown(v + v / 5 + 128, 128) + 128 + 128 + 4096;
      break;
    case StackCore::kVcu:
      size = roundDown(v + v / 5, 128) + 128;
      break;
    case StackCore::kVpu:
      size = roundDown(v + v / 5, 4) + 4;
      break;
  }
  if (size > kLargestSize) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(size);
}

std::optional<uint32_t> readStackSize(StackCore core, std::string_view text) {
  const StackValue parsed = parseStackText(text);
  if (parsed.status == StackValue::Status::kNotDecimal) {
    writeErrorLine(core, text, kNotDecimalSuffix);
    return std::nullopt;
  }
  std::optional<uint32_t> size;
  if (parsed.status == StackValue::Status::kDecimal) {
    size = stackReservation(core, parsed.value);
  }
  if (!size) {
    writeErrorLine(core, text, kOutOfRangeSuffix);
  }
  return size;
}

}  // namespace tovu_kernel
