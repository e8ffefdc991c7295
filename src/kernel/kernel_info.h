// Argument type descriptors from a kernel-information text: items separated
// by single commas, each naming one argument's type letter, width in bits and
// whether it is passed by pointer ("u8p,s32,f32").
#ifndef TOVU_KERNEL_KERNEL_INFO_H
#define TOVU_KERNEL_KERNEL_INFO_H

#include <cstdint>
#include <string_view>

namespace tovu_kernel {

// Number of items, which is the kernel's argument count: every comma ends one
// item (empty ones too), and a non-empty remainder after the last comma is
// one more.
uint64_t countKernelArgs(std::string_view text);

// Descriptor of one item. Never fails: whatever is not recognised is marked
// with CI_TYB_UNRECOGNISED and the item still counts as an argument.
uint64_t describeKernelArg(std::string_view item);

// Writes the descriptor of every item of text, in item order, to out, which
// holds countKernelArgs(text) entries.
void describeKernelArgs(std::string_view text, uint64_t* out);

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_KERNEL_INFO_H
