#include "output/names.h"

#include <array>
#include <string_view>

#include "attributes/flag_names.h"
#include "tovu_ci_compiler.h"

namespace tovu_tool {
namespace {

constexpr uint64_t kIntegerWidths = CI_TYB_INT8 | CI_TYB_INT16 | CI_TYB_INT32 | CI_TYB_INT64;

}  // namespace

std::string_view readableBaseType(uint64_t descriptor) {
  // h32 items always carry the unrecognised bit as well; the width bit is
  // what identifies them, so it is tested first.
  if ((descriptor & CI_TYB_H32) != 0) {
    return "h32";
  }
  if ((descriptor & CI_TYB_J64) != 0) {
    return "j64";
  }
  if ((descriptor & CI_TYB_UNRECOGNISED) != 0) {
    return "?";
  }
  if ((descriptor & CI_TYB_FLOAT32) != 0) {
    return "f32";
  }
  const bool isUnsigned = (descriptor & CI_TYB_UNSIGNED) != 0;
  switch (descriptor & kIntegerWidths) {
    case CI_TYB_INT8:
      return isUnsigned ? "u8" : "s8";
    case CI_TYB_INT16:
      return isUnsigned ? "u16" : "s16";
    case CI_TYB_INT32:
      return isUnsigned ? "u32" : "s32";
    case CI_TYB_INT64:
      return isUnsigned ? "u64" : "s64";
    default:
      return "?";  // no width, or several
  }
}

bool passedByPointer(uint64_t descriptor) { return (descriptor & CI_TYB_POINTER) != 0; }

std::string readableType(uint64_t descriptor) {
  std::string name;
  appendReadableType(name, descriptor);
  return name;
}

bool sameReadableType(uint64_t a, uint64_t b) {
  return readableBaseType(a) == readableBaseType(b) && passedByPointer(a) == passedByPointer(b);
}

std::vector<std::string> exeInfoFlagNames(uint64_t flags) {
  if (flags == ~uint64_t{0}) {
    return {"CI_EXFB_UNKNOWN"};
  }
  std::vector<std::string> names;
  for (unsigned bit = 0; bit < 64; ++bit) {
    const uint64_t mask = uint64_t{1} << bit;
    if ((flags & mask) == 0) {
      continue;
    }
    for (const tovu_attributes::FlagName& flag : tovu_attributes::kFlagNames) {
      if (flag.flag == mask) {
        names.emplace_back(flag.name);
      }
    }
  }
  return names;
}

}  // namespace tovu_tool
