/*
 * Turns the library's descriptor and flag words into text: a short type name with a * for
 * pointers, a list of flag names, or plain hexadecimal. The functions share no changing state; a
 * type that cannot be named comes out as ?, and a flag bit without a name is left out.
 */
#include "names.h"

#include <array>
#include <cstdio>

#include "tovu_ci_compiler.h"

namespace tovu_tool {
namespace {

struct NamedBit {
  uint64_t bit;
  const char* name;
};

constexpr std::array<NamedBit, 11> kFlagNames = {{
    {CI_EXFB_G, "CI_EXFB_G"},
    {CI_EXFB_HAS_ASYNC_COPY, "CI_EXFB_HAS_ASYNC_COPY"},
    {CI_EXFB_HAS_EDMA, "CI_EXFB_HAS_EDMA"},
    {CI_EXFB_HAS_HSE_SET_WAIT, "CI_EXFB_HAS_HSE_SET_WAIT"},
    {CI_EXFB_HAS_HSE_WAIT, "CI_EXFB_HAS_HSE_WAIT"},
    {CI_EXFB_HAS_HSE_WAKE, "CI_EXFB_HAS_HSE_WAKE"},
    {CI_EXFB_TOVU25, "CI_EXFB_TOVU25"},
    {CI_EXFB_USE_OSG_BUFFER, "CI_EXFB_USE_OSG_BUFFER"},
    {CI_EXFB_TOVU30, "CI_EXFB_TOVU30"},
    {CI_EXFB_TOVU31, "CI_EXFB_TOVU31"},
    {CI_EXFB_UNKNOWN, "CI_EXFB_UNKNOWN"},
}};

constexpr uint64_t kIntegerWidths = CI_TYB_INT8 | CI_TYB_INT16 | CI_TYB_INT32 | CI_TYB_INT64;

// The base name of a descriptor without its pointer mark, or "?".
std::string baseType(uint64_t descriptor) {
  // h32 items always carry the unrecognised bit as well; the width bit is
  // what identifies them, so it is tested first.
  if ((descriptor & CI_TYB_H32) != 0) {
    return "h32";
  }
  // Also ahead of the unrecognised bit, so a j64 that carries it keeps its name, while an f32 that
  // carries it reads as ?.
  if ((descriptor & CI_TYB_J64) != 0) {
    return "j64";
  }
  if ((descriptor & CI_TYB_UNRECOGNISED) != 0) {
    return "?";
  }
  if ((descriptor & CI_TYB_FLOAT32) != 0) {
    return "f32";
  }
  const char letter = (descriptor & CI_TYB_UNSIGNED) != 0 ? 'u' : 's';
  // Masked to the width bits and matched whole: one width gives a name such as u16, two at once
  // match no case.
  switch (descriptor & kIntegerWidths) {
    case CI_TYB_INT8:
      return std::string(1, letter) + "8";
    case CI_TYB_INT16:
      return std::string(1, letter) + "16";
    case CI_TYB_INT32:
      return std::string(1, letter) + "32";
    case CI_TYB_INT64:
      return std::string(1, letter) + "64";
    default:
      return "?";  // no width, or several
  }
}

}  // namespace

std::string readableType(uint64_t descriptor) {
  std::string name = baseType(descriptor);
  if ((descriptor & CI_TYB_POINTER) != 0) {
    name += '*';
  }
  return name;
}

std::vector<std::string> exeInfoFlagNames(uint64_t flags) {
  // All ones would otherwise match the whole table, so it is caught first and gives one name.
  if (flags == ~uint64_t{0}) {
    return {"CI_EXFB_UNKNOWN"};
  }
  std::vector<std::string> names;
  // Names follow the table's order. A set bit without an entry adds nothing, and a word of 0 gives
  // an empty list.
  for (const NamedBit& flag : kFlagNames) {
    if ((flags & flag.bit) != 0) {
      names.emplace_back(flag.name);
    }
  }
  return names;
}

std::string hex(uint64_t value) {
  // 0x, up to 16 digits and the terminating null make 19. There is no padding: 255 gives 0xff.
  char text[19];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace tovu_tool
