// `tovu-ci help codes`: every code of the library with its meaning, and for
// the codes whose refusal writes one, the line a host's standard error shows.
#ifndef TOVU_TOOL_CODE_LIST_H
#define TOVU_TOOL_CODE_LIST_H

#include <string>

namespace tovu_tool {

// The list, made from the library's one table of codes.
std::string codeListText();

}  // namespace tovu_tool

#endif
