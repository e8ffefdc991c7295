// The names of the executable-information flags: the one table of them.
#ifndef TOVU_ATTRIBUTES_FLAG_NAMES_H
#define TOVU_ATTRIBUTES_FLAG_NAMES_H

#include <array>

#include "tovu_ci_compiler.h"

namespace tovu_attributes {

struct FlagName {
  ciExeInfoFlag flag;
  const char* name;
};

// By name, so CI_EXFB_USE_OSG_BUFFER (bit 7) comes after bits 8 and 10, and
// CI_EXFB_UNKNOWN (bit 63) after them as well.
constexpr std::array<FlagName, 11> kFlagNames = {{
    {CI_EXFB_G, "CI_EXFB_G"},
    {CI_EXFB_HAS_ASYNC_COPY, "CI_EXFB_HAS_ASYNC_COPY"},
    {CI_EXFB_HAS_EDMA, "CI_EXFB_HAS_EDMA"},
    {CI_EXFB_HAS_HSE_SET_WAIT, "CI_EXFB_HAS_HSE_SET_WAIT"},
    {CI_EXFB_HAS_HSE_WAIT, "CI_EXFB_HAS_HSE_WAIT"},
    {CI_EXFB_HAS_HSE_WAKE, "CI_EXFB_HAS_HSE_WAKE"},
    {CI_EXFB_TOVU25, "CI_EXFB_TOVU25"},
    {CI_EXFB_TOVU30, "CI_EXFB_TOVU30"},
    {CI_EXFB_TOVU31, "CI_EXFB_TOVU31"},
    {CI_EXFB_UNKNOWN, "CI_EXFB_UNKNOWN"},
    {CI_EXFB_USE_OSG_BUFFER, "CI_EXFB_USE_OSG_BUFFER"},
}};

}  // namespace tovu_attributes

#endif  // TOVU_ATTRIBUTES_FLAG_NAMES_H
