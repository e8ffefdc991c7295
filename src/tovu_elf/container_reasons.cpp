/*
 * Builds the text that explains why an image's identification was rejected. noClassText joins one
 * clause from droppedText for each class reading that was given up, and magicText sets the bytes
 * found beside the ones required.
 */
#include "tovu_elf/container_reasons.h"

#include <cinttypes>
#include <cstdio>

#include "tovu_elf/elf_layout.h"

namespace tovu_elf {

namespace {

std::string droppedText(const DroppedClass& dropped, uint64_t imageSize) {
  const std::string as = "read as " + std::to_string(dropped.elfClass) + "-bit, ";
  if (dropped.tooShort) {
    return as + "the image has " + std::to_string(imageSize) + " bytes, fewer than the " +
           std::to_string(layout::fileHeaderLayout(dropped.elfClass).size) + " of the ELF header";
  }
  return as + "e_shentsize " + std::to_string(dropped.shentsize) +
         (dropped.elfClass == 32 ? " is not from 40 to 63" : " is below 64");
}

// Two hex digits, as a hex dump shows a byte.
std::string byteText(uint8_t byte) {
  // Room for two digits and the terminator; a negative result from snprintf gives an empty string.
  char text[4];
  const int length = std::snprintf(text, sizeof text, "%02" PRIx8, byte);
  return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace

std::string noClassText(uint8_t identClass, const std::array<DroppedClass, 2>& dropped,
                        size_t count, uint64_t imageSize) {
  std::string text = "EI_CLASS " + std::to_string(identClass);
  // One entry gives "EI_CLASS 1: read as ..."; two are parted by a semicolon. count must not
  // exceed 2, the size of dropped.
  text += count > 1 ? " names neither class: " : ": ";
  for (size_t i = 0; i < count; ++i) {
    text += (i == 0 ? "" : "; ") + droppedText(dropped[i], imageSize);
  }
  return text;
}

std::string magicText(const uint8_t* ident) {
  std::string text = "e_ident starts";
  // ident must hold at least as many bytes as kMagic.
  for (size_t i = 0; i < sizeof layout::kMagic; ++i) {
    text += ' ' + byteText(ident[i]);
  }
  text += ", not";
  for (const uint8_t byte : layout::kMagic) {
    text += ' ' + byteText(byte);
  }
  return text;
}

}  // namespace tovu_elf
