// The section that holds an image's attributes.
#ifndef TOVU_ATTRIBUTES_ATTRIBUTE_SECTION_H
#define TOVU_ATTRIBUTES_ATTRIBUTE_SECTION_H

namespace tovu_attributes {

constexpr const char* kAttributeSectionName = ".riscv.attributes";

}  // namespace tovu_attributes

#endif  // TOVU_ATTRIBUTES_ATTRIBUTE_SECTION_H
