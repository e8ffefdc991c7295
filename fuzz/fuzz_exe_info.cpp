// Binary version and executable-information flags of arbitrary bytes: both
// queries load the image and scan its attribute section. The harness scans
// the section again with its own reading of the flat item rules and checks
// both answers against it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "fuzz_check.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

namespace {

using Attributes = std::map<uint64_t, std::vector<uint64_t>>;

struct Leb {
  uint64_t value = 0;
  uint64_t length = 0;
  bool cut = false;  // the section ended inside the encoding
};

// Unsigned LEB128 of at most ten bytes. A tenth byte that would carry value
// bits above bit 63 gives 0 over nine bytes; one that would go on gives 0
// over ten.
Leb decodeLeb(const uint8_t* bytes, uint64_t size, uint64_t at) {
  Leb leb;
  for (unsigned i = 0; i < 10; ++i) {
    if (at + i >= size) {
      leb.cut = true;
      return leb;
    }
    const uint8_t byte = bytes[at + i];
    if (i == 9) {
      if ((byte & 0x7E) != 0) {
        return Leb{0, 9, false};
      }
      if ((byte & 0x80) != 0) {
        return Leb{0, 10, false};
      }
    }
    leb.value |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      leb.length = i + 1;
      return leb;
    }
  }
  return leb;  // not reached: the tenth byte always ends the encoding
}

bool isStored(uint64_t tag) { return tag == 8 || tag == 9 || (tag >= 116 && tag <= 123); }

// The flat scan: every item is a tag and a form chosen by the tag alone.
// Empty when an encoding is cut by the end of the section, where what the
// last item stores is left open.
std::optional<Attributes> scanAttributes(const uint8_t* bytes, uint64_t size) {
  Attributes attributes;
  uint64_t at = 0;
  const auto skipString = [&] {
    while (at < size && bytes[at] != 0) {
      ++at;
    }
    at = at < size ? at + 1 : size;
  };
  while (at < size) {
    const Leb tag = decodeLeb(bytes, size, at);
    if (tag.cut) {
      return std::nullopt;
    }
    at += tag.length;
    if (tag.value == 4 || tag.value == 10) {
      skipString();
      continue;
    }
    const Leb value = decodeLeb(bytes, size, at);
    if (value.cut) {
      return std::nullopt;
    }
    at += value.length;
    if (isStored(tag.value)) {
      attributes[tag.value].push_back(value.value);
    } else {
      skipString();
    }
  }
  return attributes;
}

int32_t versionOf(const Attributes& attributes) {
  if (attributes.empty()) {
    return 0;
  }
  const auto version = attributes.find(121);
  if (version == attributes.end()) {
    return 1;
  }
  switch (*std::min_element(version->second.begin(), version->second.end())) {
    case 0x2000000:
      return 1;
    case 0x2001000:
    case 0x2002000:
    case 0x2002010:
    case 0x2500000:
      return 2;
    default:
      return 0;
  }
}

ciExeInfoFlag flagsOf(const Attributes& attributes) {
  if (attributes.empty()) {
    return ~ciExeInfoFlag{0};
  }
  const auto low = attributes.find(122);
  const auto high = attributes.find(123);
  if (low != attributes.end() && high != attributes.end()) {
    ciExeInfoFlag lowBits = 0;
    ciExeInfoFlag highBits = 0;
    for (const uint64_t v : low->second) lowBits |= v;
    for (const uint64_t v : high->second) highBits |= v;
    return lowBits | highBits << 32;
  }
  ciExeInfoFlag flags = CI_EXFB_HAS_ASYNC_COPY;
  const std::pair<uint64_t, ciExeInfoFlag> markers[] = {{116, CI_EXFB_HAS_EDMA},
                                                        {117, CI_EXFB_HAS_HSE_SET_WAIT},
                                                        {118, CI_EXFB_HAS_HSE_WAIT},
                                                        {119, CI_EXFB_HAS_HSE_WAKE}};
  for (const auto& [tag, flag] : markers) {
    if (attributes.count(tag) != 0) {
      flags |= flag;
    }
  }
  return flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t version = _ciGetBinaryVersion(data, size);
  const ciExeInfoFlag flags = _ciGetExeInfo(data, size);

  TOVUELF* elf = tovuELFLoad_ci(data, size);
  if (elf == nullptr) {
    // Bytes that do not load carry no information.
    FUZZ_CHECK(version == 0 && flags == ~ciExeInfoFlag{0});
    return 0;
  }
  const TOVUELFSection section = tovuELFGetSection_ci(elf, ".riscv.attributes");
  const std::optional<Attributes> attributes = scanAttributes(section.data, section.size);
  tovuELFFree_ci(elf);
  if (attributes) {
    FUZZ_CHECK(version == versionOf(*attributes));
    FUZZ_CHECK(flags == flagsOf(*attributes));
  } else {
    FUZZ_CHECK(version >= 0 && version <= 2);
  }
  return 0;
}
