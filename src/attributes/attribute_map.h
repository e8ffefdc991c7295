// The tagged integers of a device image's attribute section.
#ifndef TOVU_ATTRIBUTES_ATTRIBUTE_MAP_H
#define TOVU_ATTRIBUTES_ATTRIBUTE_MAP_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tovu_ci_compiler.h"

// Tag -> every value the section gave for it, in section order. Only the
// stored tags (8, 9, 116 to 123) appear, each with at least one value.
using AttributeMap = std::unordered_map<uint64_t, std::vector<uint64_t>>;

// Reads ".riscv.attributes" of a loaded image; empty when the section is
// absent, empty or yields nothing. Never fails; the map owns its data.
AttributeMap parseELFAttributes(TOVUELF* elf);

#endif  // TOVU_ATTRIBUTES_ATTRIBUTE_MAP_H
