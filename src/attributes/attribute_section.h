// The section that holds an image's attributes.
#ifndef TOVU_ATTRIBUTES_ATTRIBUTE_SECTION_H
#define TOVU_ATTRIBUTES_ATTRIBUTE_SECTION_H

constexpr const char* kAttributeSectionName = ".riscv.attributes";

#endif  // TOVU_ATTRIBUTES_ATTRIBUTE_SECTION_H
