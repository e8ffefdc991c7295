#include <iostream>

#include "api/ci_export.h"
#include "tovu_ci_compiler.h"

namespace {

struct NamedFlag {
  ciExeInfoFlag flag;
  const char* name;
};

// Listed by name, so CI_EXFB_USE_OSG_BUFFER (bit 7) comes after bits 8 and 10.
constexpr NamedFlag kNamedFlags[] = {
    {CI_EXFB_G, "CI_EXFB_G"},
    {CI_EXFB_HAS_ASYNC_COPY, "CI_EXFB_HAS_ASYNC_COPY"},
    {CI_EXFB_HAS_EDMA, "CI_EXFB_HAS_EDMA"},
    {CI_EXFB_HAS_HSE_SET_WAIT, "CI_EXFB_HAS_HSE_SET_WAIT"},
    {CI_EXFB_HAS_HSE_WAIT, "CI_EXFB_HAS_HSE_WAIT"},
    {CI_EXFB_HAS_HSE_WAKE, "CI_EXFB_HAS_HSE_WAKE"},
    {CI_EXFB_TOVU25, "CI_EXFB_TOVU25"},
    {CI_EXFB_TOVU30, "CI_EXFB_TOVU30"},
    {CI_EXFB_TOVU31, "CI_EXFB_TOVU31"},
    {CI_EXFB_USE_OSG_BUFFER, "CI_EXFB_USE_OSG_BUFFER"},
};

// Gives the stream back its format flags however the printing ends, so the
// host's own output keeps its base.
class FormatFlagsRestorer {
 public:
  explicit FormatFlagsRestorer(std::ostream& stream) : stream_(stream), saved_(stream.flags()) {}
  ~FormatFlagsRestorer() { stream_.flags(saved_); }
  FormatFlagsRestorer(const FormatFlagsRestorer&) = delete;
  FormatFlagsRestorer& operator=(const FormatFlagsRestorer&) = delete;

 private:
  std::ostream& stream_;
  std::ios_base::fmtflags saved_;
};

void writeExeInfo(std::ostream& out, ciExeInfoFlag flags) {
  const FormatFlagsRestorer restorer(out);
  out.setf(std::ios_base::hex, std::ios_base::basefield);
  out << "[C+I] ciExeInfoFlag is " << flags << '\n';
  if ((flags & CI_EXFB_UNKNOWN) != 0) {
    out << "[C+I] Found Unknown Exe Info: " << (flags & CI_EXFB_UNKNOWN) << '\n';
  }
  for (const NamedFlag& named : kNamedFlags) {
    if ((flags & named.flag) != 0) out << "[C+I] Found " << named.name << '\n';
  }
}

}  // namespace

CI_EXPORT void _ciPrintExeInfo(ciExeInfoFlag flags) {
  try {
    writeExeInfo(std::cout, flags);
  } catch (...) {
    // A host that enabled exceptions on std::cout gets no partial report
    // thrown across the C boundary; what was written stays written.
  }
}
