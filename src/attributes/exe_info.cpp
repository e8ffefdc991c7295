#include "attributes/exe_info.h"

#include "api/ci_export.h"
#include "attributes/attribute_tags.h"
#include "attributes/image_attributes.h"

namespace tovu_attributes {
namespace {

constexpr ciExeInfoFlag kNoExeInfo = ~ciExeInfoFlag{0};

}  // namespace

ciExeInfoFlag flagWordOf(const AttributeSummary& attributes) {
  if (!attributes.any()) return kNoExeInfo;

  if (attributes.has(attribute_tag::kFlagsLow) && attributes.has(attribute_tag::kFlagsHigh)) {
    // The low half may be wider than 32 bits; its upper bits merge with the
    // high half rather than being cut off.
    return attributes.flagsLow() | (attributes.flagsHigh() << 32);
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
    if (attributes.has(marker.tag)) flags |= marker.flag;
  }
  return flags;
}

}  // namespace tovu_attributes

ciExeInfoFlag getCIExeInfo(AttributeMap& attributes) {
  return tovu_attributes::flagWordOf(tovu_attributes::summaryOf(attributes));
}

ciExeInfoFlag exeInfoOfImage(
    const tovu_reason::Outcome<tovu_attributes::AttributeSummary>& attributes) {
  return attributes.ok() ? tovu_attributes::flagWordOf(attributes.value())
                         : tovu_attributes::kNoExeInfo;
}

CI_EXPORT ciExeInfoFlag _ciGetExeInfo(const void* image, size_t size) {
  return exeInfoOfImage(tovu_attributes::readImageAttributes(image, size));
}
