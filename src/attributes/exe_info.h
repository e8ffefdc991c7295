// Executable-information flag word of an image's attributes.
#ifndef TOVU_ATTRIBUTES_EXE_INFO_H
#define TOVU_ATTRIBUTES_EXE_INFO_H

#include "attributes/attribute_map.h"
#include "attributes/attribute_summary.h"
#include "reason/reason.h"
#include "tovu_ci_compiler.h"

namespace tovu_attributes {

// All ones when no tag is there; the explicit word of tags 122/123 when both
// are there; otherwise CI_EXFB_HAS_ASYNC_COPY plus the markers 116 to 119.
ciExeInfoFlag flagWordOf(const AttributeSummary& attributes);

}  // namespace tovu_attributes

// flagWordOf a map.
ciExeInfoFlag getCIExeInfo(AttributeMap& attributes);

// What _ciGetExeInfo answers for an image whose attributes are these, as
// readImageAttributes reads them: all ones when the image does not load.
ciExeInfoFlag exeInfoOfImage(
    const tovu_reason::Outcome<tovu_attributes::AttributeSummary>& attributes);

#endif  // TOVU_ATTRIBUTES_EXE_INFO_H
