// The sections kernel creation looks up, and what it does with each: the one
// table of them.
#ifndef TOVU_KERNEL_KERNEL_SECTIONS_H
#define TOVU_KERNEL_KERNEL_SECTIONS_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "attributes/attribute_section.h"
#include "reason/kernel_facts.h"

namespace tovu_kernel {

using tovu_reason::KernelSection;

// Copies its bytes into the kernel, reads its bytes, or reads only its
// header size.
enum class KernelUse : uint8_t { kCopied, kRead, kSize };

struct KernelSectionEntry {
  const char* name;
  KernelUse use;
};

// In the order of KernelSection.
constexpr std::array<KernelSectionEntry, 12> kKernelSections = {{
    {".tovu.stack.rv", KernelUse::kRead},
    {".tovu.stack.vcu", KernelUse::kRead},
    {".tovu.stack.vpu", KernelUse::kRead},
    {".tovu.kernel.info", KernelUse::kRead},
    {tovu_attributes::kAttributeSectionName, KernelUse::kRead},
    {".bss", KernelUse::kSize},
    {".heap", KernelUse::kSize},
    {".text", KernelUse::kCopied},
    {".rodata", KernelUse::kCopied},
    {".data", KernelUse::kCopied},
    {".tovu.map.data", KernelUse::kCopied},
    {".tovu.map.rodata", KernelUse::kCopied},
}};

constexpr const char* kernelSectionName(KernelSection section) {
  return kKernelSections[static_cast<size_t>(section)].name;
}

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_KERNEL_SECTIONS_H
