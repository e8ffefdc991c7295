// Stack sizes of the three kinds of core: the decimal text an image states
// for each and the size the device reserves from it.
#ifndef TOVU_KERNEL_STACK_SIZE_H
#define TOVU_KERNEL_STACK_SIZE_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "kernel/kernel_sections.h"
#include "reason/reason.h"

namespace tovu_kernel {

// In the order of their sections in KernelSection.
using tovu_reason::StackCore;

constexpr KernelSection stackSection(StackCore core) {
  return static_cast<KernelSection>(static_cast<uint8_t>(KernelSection::kStackRv) +
                                    static_cast<uint8_t>(core));
}

// Bytes the device reserves for a stack of `value` bytes on that core: a
// fifth more, rounded to the core's granule, plus the core's own margin.
// Empty when the result would not fit 32 bits.
std::optional<uint32_t> stackReservation(StackCore core, uint32_t value);

// The value of a stack text, `offset` bytes into its image. The text must be
// the digits 0 to 9 and nothing else (no sign, no space, not empty) and its
// value must fit a 32-bit signed integer; a text that is not decimal is
// refused as such even when it is also too long. The reason is
// kKernelStackEmpty, kKernelStackNotDecimal or kKernelStackOutOfRange.
tovu_reason::Outcome<uint32_t> parseStackText(StackCore core, std::string_view text,
                                              uint64_t offset);

// The reservation of a stack text: parseStackText, and a reservation that
// passes 32 bits is kKernelStackOutOfRange as well. Writes nothing.
tovu_reason::Outcome<uint32_t> checkStackSize(StackCore core, std::string_view text,
                                              uint64_t offset);

// The line a refused text writes to standard error: the core's prefix, the
// text byte for byte, and " is not a decimal integer" (an empty text
// included) or " is out of range".
void writeStackSizeLine(StackCore core, std::string_view text, tovu_reason::Code refusal) noexcept;

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_STACK_SIZE_H
