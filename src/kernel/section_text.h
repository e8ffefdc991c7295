// The text a section holds, as kernel creation reads it.
#ifndef TOVU_KERNEL_SECTION_TEXT_H
#define TOVU_KERNEL_SECTION_TEXT_H

#include <string_view>

#include "tovu_elf/elf_handle.h"

namespace tovu_kernel {

// A section's bytes as text: exactly its bytes (zero bytes are ordinary
// characters), less one trailing line feed, which tools add when they write
// the section from a text file. Only one is removed, so "12\n\n" keeps one.
inline std::string_view sectionText(TOVUELFSection view) {
  if (view.data == nullptr || view.size == 0) {
    return {};
  }
  std::string_view text(reinterpret_cast<const char*>(view.data), view.size);
  if (text.back() == '\n') {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_SECTION_TEXT_H
