#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "api/ci_export.h"
#include "attributes/flag_names.h"
#include "tovu_ci_compiler.h"

namespace {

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
  // In name order; the unknown bit has its own line above.
  for (const tovu_attributes::FlagName& named : tovu_attributes::kFlagNames) {
    if (named.flag != CI_EXFB_UNKNOWN && (flags & named.flag) != 0) {
      out << "[C+I] Found " << named.name << '\n';
    }
  }
}

}  // namespace

CI_EXPORT void _ciPrintExeInfo(ciExeInfoFlag flags) {
  try {
    // The report is formatted apart, with the host's format flags of
    // std::cout, and written in one piece: switching the shared std::cout to
    // hexadecimal and back would race with every other thread that prints,
    // this function included, and could leave it hexadecimal. A width the
    // host set pads the first insertion with the host's fill, as it would
    // on std::cout itself. The numbers are formatted in the classic locale,
    // not the host's: a locale that groups digits would put separators into
    // the flag word.
    std::ostringstream report;
    report.imbue(std::locale::classic());
    report.flags(std::cout.flags());
    // The fill is read only then: reading it the first time also sets it,
    // in libstdc++ and libc++ alike, which threads printing at once must not
    // do (the concurrency test under ThreadSanitizer, with either library).
    const std::streamsize width = std::cout.width();
    if (width != 0) {
      report.fill(std::cout.fill());
      report.width(width);
    }
    writeExeInfo(report, flags);
    const std::string text = report.str();
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The width is used up, as by any formatted output. Left alone when it
    // is 0 already, so threads printing at once only read std::cout.
    if (width != 0) {
      std::cout.width(0);
    }
  } catch (...) {
    // A host that enabled exceptions on std::cout gets no partial report
    // thrown across the C boundary; what was written stays written.
  }
}
