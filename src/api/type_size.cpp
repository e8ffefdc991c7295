// Byte size of a kernel argument from its type descriptor.
//
// The descriptor is scanned from bit 0 upwards: a size bit replaces the size
// found so far, a vector bit scales it, and a pointer-like bit ends the scan
// with its own size. The order matters, so a table in bit order drives it.
#include <array>

#include "api/ci_export.h"
#include "tovu_ci_compiler.h"

namespace {

enum class BitEffect : uint8_t { kNone, kAssign, kMultiply, kResult };

struct BitRule {
  BitEffect effect;
  uint32_t amount;
};

constexpr unsigned kHighestBitExamined = 45;

constexpr std::array<BitRule, kHighestBitExamined + 1> makeRules() {
  std::array<BitRule, kHighestBitExamined + 1> rules{};
  for (auto& rule : rules) {
    rule = {BitEffect::kNone, 0};
  }
  rules[2] = {BitEffect::kAssign, 1};
  rules[3] = {BitEffect::kAssign, 1};  // CI_TYB_INT8
  rules[4] = {BitEffect::kAssign, 2};  // CI_TYB_INT16
  rules[5] = {BitEffect::kAssign, 4};  // CI_TYB_INT32
  rules[6] = {BitEffect::kAssign, 8};  // CI_TYB_INT64
  rules[7] = {BitEffect::kAssign, 4};  // CI_TYB_FLOAT32
  rules[8] = {BitEffect::kAssign, 2};
  rules[10] = {BitEffect::kResult, 4};  // CI_TYB_POINTER
  rules[15] = {BitEffect::kResult, 4};
  rules[16] = {BitEffect::kResult, 4};
  rules[17] = {BitEffect::kResult, 4};
  rules[18] = {BitEffect::kResult, 4};
  rules[22] = {BitEffect::kMultiply, 2};
  rules[23] = {BitEffect::kMultiply, 4};  // a three-element vector occupies four
  rules[24] = {BitEffect::kMultiply, 4};
  rules[25] = {BitEffect::kMultiply, 8};
  rules[26] = {BitEffect::kMultiply, 16};
  rules[39] = {BitEffect::kResult, 4};  // CI_TYB_H32
  rules[45] = {BitEffect::kResult, 8};  // CI_TYB_J64
  return rules;
}

constexpr std::array<BitRule, kHighestBitExamined + 1> kRules = makeRules();

}  // namespace

CI_EXPORT uint32_t ciGetTySize(uint64_t typeDescriptor) {
  uint32_t size = 0;
  for (unsigned bit = 0; bit <= kHighestBitExamined; ++bit) {
    if ((typeDescriptor >> bit & 1U) == 0) {
      continue;
    }
    const BitRule rule = kRules[bit];
    switch (rule.effect) {
      case BitEffect::kNone:
        break;
      case BitEffect::kAssign:
        size = rule.amount;
        break;
      case BitEffect::kMultiply:
        size *= rule.amount;
        break;
      case BitEffect::kResult:
        return rule.amount;
    }
  }
  return size;
}
