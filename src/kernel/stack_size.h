// Stack sizes of the three kinds of core: the decimal text an image states
// for each and the size the device reserves from it.
#ifndef TOVU_KERNEL_STACK_SIZE_H
#define TOVU_KERNEL_STACK_SIZE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "yarro_lib/diagnostic.h"

namespace tovu_kernel {

enum class StackCore : uint8_t { kSpu, kVcu, kVpu };

// The section that states the core's stack size: ".tovu.stack.rv",
// ".tovu.stack.vcu" or ".tovu.stack.vpu".
const char* stackSectionName(StackCore core);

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

// A stack text read for a kernel: its reservation, or why it was refused.
struct StackReading {
  // kNone, or kKernelStackEmpty, kKernelStackNotDecimal or
  // kKernelStackOutOfRange (the value or its reservation passes its limit).
  yarro_lib::DiagCode refusal;
  uint32_t size;  // the reservation; meaningful when nothing was refused
};

// parseStackText and stackReservation together; writes nothing.
StackReading checkStackSize(StackCore core, std::string_view text);

// The line a refused text writes to standard error: the core's prefix, the
// text byte for byte, and " is not a decimal integer" (an empty text
// included) or " is out of range".
void writeStackSizeLine(StackCore core, std::string_view text,
                        yarro_lib::DiagCode refusal) noexcept;

// The same refusal as a diagnostic message: the core, the section, the text
// and where it went wrong.
std::string stackRefusalMessage(StackCore core, std::string_view text, yarro_lib::DiagCode refusal);

// checkStackSize, and a refused text writes its line.
std::optional<uint32_t> readStackSize(StackCore core, std::string_view text);

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_STACK_SIZE_H
