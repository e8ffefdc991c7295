// Stack sizes of the three kinds of core: the decimal text an image states
// for each and the size the device reserves from it.
#ifndef TOVU_KERNEL_STACK_SIZE_H
#define TOVU_KERNEL_STACK_SIZE_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovu_kernel {

enum class StackCore : uint8_t { kSpu, kVcu, kVpu };

struct StackValue {
  enum class Status : uint8_t { kDecimal, kNotDecimal, kOutOfRange };
  Status status;
  uint32_t value;  // meaningful for kDecimal only
};

// The text must be the digits 0 to 9 and nothing else (no sign, no space, not
// empty) and its value must fit a 32-bit signed integer. A text that is not
// decimal is reported as such even when it is also too long.
StackValue parseStackText(std::string_view text);

// Bytes the device reserves for a stack of `value` bytes on that core: a
// fifth more, rounded to the core's granule, plus the core's own margin.
// Empty when the result would not fit 32 bits.
std::optional<uint32_t> stackReservation(StackCore core, uint32_t value);

// parseStackText and stackReservation together. A refused text writes the
// core's error line, holding the text byte for byte, to standard error.
std::optional<uint32_t> readStackSize(StackCore core, std::string_view text);

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_STACK_SIZE_H
