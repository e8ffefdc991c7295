#include "attributes/binary_version.h"

#include "api/ci_export.h"
#include "attributes/image_attributes.h"
#include "tovu_ci_compiler.h"

namespace tovu_attributes {
namespace {

int32_t versionOfFormat(uint64_t format) {
  switch (format) {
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

}  // namespace

int32_t binaryVersionOf(const AttributeSummary& attributes) {
  if (!attributes.any()) return 0;
  // Images from before the format version was recorded are version 1. The
  // scan never gives a tag without a value; a map built by hand may, and
  // such a tag 121 counts as absent.
  if (!attributes.hasFormat()) return 1;
  return versionOfFormat(attributes.smallestFormat());
}

int32_t binaryVersionOf(const AttributeMap& attributes) {
  return binaryVersionOf(summaryOf(attributes));
}

int32_t binaryVersionOfImage(const tovu_reason::Outcome<AttributeSummary>& attributes) {
  return attributes.ok() ? binaryVersionOf(attributes.value()) : 0;
}

}  // namespace tovu_attributes

CI_EXPORT int32_t _ciGetBinaryVersion(const void* image, size_t size) {
  return tovu_attributes::binaryVersionOfImage(tovu_attributes::readImageAttributes(image, size));
}
