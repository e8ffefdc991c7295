#include "attributes/exe_info.h"

#include "api/ci_export.h"
#include "attributes/attribute_tags.h"
#include "attributes/image_attributes.h"

namespace {

namespace attribute_tag = tovu_attributes::attribute_tag;

constexpr ciExeInfoFlag kNoExeInfo = ~ciExeInfoFlag{0};

ciExeInfoFlag orOfValues(const std::vector<uint64_t>& values) {
  ciExeInfoFlag word = 0;
  for (const uint64_t value : values) word |= value;
  return word;
}

}  // namespace

ciExeInfoFlag getCIExeInfo(AttributeMap& attributes) {
  if (attributes.empty()) return kNoExeInfo;

  const auto low = attributes.find(attribute_tag::kFlagsLow);
  const auto high = attributes.find(attribute_tag::kFlagsHigh);
  if (low != attributes.end() && high != attributes.end()) {
    // The low half may be wider than 32 bits; its upper bits merge with the
    // high half rather than being cut off.
    return orOfValues(low->second) | (orOfValues(high->second) << 32);
  }

  struct Marker {
    uint64_t tag;
    ciExeInfoFlag flag;
  };
  static constexpr Marker kMarkers[] = {{attribute_tag::kHasEdma, CI_EXFB_HAS_EDMA},
                                        {attribute_tag::kHasHseSetWait, CI_EXFB_HAS_HSE_SET_WAIT},
                                        {attribute_tag::kHasHseWait, CI_EXFB_HAS_HSE_WAIT},
                                        {attribute_tag::kHasHseWake, CI_EXFB_HAS_HSE_WAKE}};
  ciExeInfoFlag flags = CI_EXFB_HAS_ASYNC_COPY;
  for (const Marker& marker : kMarkers) {
    if (attributes.count(marker.tag) != 0) flags |= marker.flag;
  }
  return flags;
}

ciExeInfoFlag exeInfoOfImage(tovu_reason::Outcome<AttributeMap>& attributes) {
  return attributes.ok() ? getCIExeInfo(attributes.value()) : kNoExeInfo;
}

CI_EXPORT ciExeInfoFlag _ciGetExeInfo(const void* image, size_t size) {
  tovu_reason::Outcome<AttributeMap> attributes = tovu_attributes::readImageAttributes(image, size);
  return exeInfoOfImage(attributes);
}
