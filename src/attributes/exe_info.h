// Executable-information flag word of an attribute map.
#ifndef TOVU_ATTRIBUTES_EXE_INFO_H
#define TOVU_ATTRIBUTES_EXE_INFO_H

#include "attributes/attribute_map.h"
#include "reason/reason.h"
#include "tovu_ci_compiler.h"

// All ones for an empty map; the explicit word of tags 122/123 when both are
// present; otherwise CI_EXFB_HAS_ASYNC_COPY plus the markers 116 to 119.
ciExeInfoFlag getCIExeInfo(AttributeMap& attributes);

// What _ciGetExeInfo answers for an image whose attributes are these, as
// readImageAttributes reads them: all ones when the image does not load.
ciExeInfoFlag exeInfoOfImage(tovu_reason::Outcome<AttributeMap>& attributes);

#endif  // TOVU_ATTRIBUTES_EXE_INFO_H
