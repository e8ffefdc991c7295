#include "reason_text/reason_text.h"

#include <type_traits>
#include <variant>

#include "kernel/kernel_sections.h"
#include "reason_text/section_type_names.h"
#include "reason_text/words.h"
#include "tovu_elf/elf_layout.h"

namespace tovu_reason {

// "1 byte", "24 bytes".
std::string bytes(uint64_t count) {
  // Only a count of exactly 1 takes the singular, so 0 reads "0 bytes".
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string decimal(uint64_t value) { return std::to_string(value); }

// "0x6b": one byte with two digits.
std::string hexByte(uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  // The high four bits come first: 0x6b gives 6, then 11, which is the digit b.
  return std::string{'0', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string sectionTypeText(const SectionInFile& section) {
  return sectionTypeName(section.machine, section.type);
}

std::string sectionEntries(uint64_t count) {
  return decimal(count) + (count == 1 ? " section entry" : " section entries");
}

std::string kernelSectionText(KernelSection section) {
  return tovu_kernel::kernelSectionName(section);
}

std::string reasonText(const Reason& reason, absl::Span<const uint8_t> input) {
  return std::visit(
      [input](const auto& facts) {
        if constexpr (std::is_base_of_v<StackText, std::decay_t<decltype(facts)>>) {
          return words(facts, input);
        } else {
          return words(facts);
        }
      },
      reason.facts());
}

std::string hexText(uint64_t value) {
  std::string text;
  appendHexText(text, value);
  return text;
}

std::string codeAndText(const Reason& reason, absl::Span<const uint8_t> input) {
  return codeAndText(reason.code(), reasonText(reason, input));
}

std::string codeAndText(Code code, const std::string& text) {
  std::string line(codeName(code));
  if (!text.empty()) {
    line += ": " + text;
  }
  return line;
}

}  // namespace tovu_reason
