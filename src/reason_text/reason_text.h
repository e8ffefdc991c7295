// The words of every reason: the one place they are composed, for a caller
// that shows them. The shared library does not link this; it carries
// reasons as codes and facts.
#ifndef TOVU_REASON_TEXT_REASON_TEXT_H
#define TOVU_REASON_TEXT_REASON_TEXT_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "absl/types/span.h"
#include "reason/reason.h"

namespace tovu_reason {

// One code as its list shows it: the stable name, what the code means, and
// the line a host's standard error shows for it (empty for the codes whose
// refusal writes none).
struct CodeEntry {
  Code code;
  std::string_view name;
  std::string_view meaning;
  std::string_view hostLine = {};
};

// Every code once, in the order of Code: the one table of names and meanings.
absl::Span<const CodeEntry> everyCode();

// The stable name of a code: "area/rule" in lower case with dashes.
std::string_view codeName(Code code);

// The facts of `reason` in words. `input` is the bytes the reason was made
// from (the image, or the stream's bytes): a refused stack text is quoted
// from it.
std::string reasonText(const Reason& reason, absl::Span<const uint8_t> input);

// Where the read of a debug section stopped, in the words of its reason
// after the section's name: "2 bytes left at offset 0x3c after record 10
// (records are 6 bytes)"; empty for a reason of another code.
std::string debugStopText(const Reason& reason);

// "EI_CLASS 0 names neither class, so the header is read as 64-bit; EI_DATA
// 0 names neither byte order, so its fields are read big-endian": how the
// reader read a header whose EI_CLASS or EI_DATA names neither, as the
// refusals after it say; empty when both name theirs.
std::string headerReadingText(const ClassReading& reading);

// "0x50c": "0x" and lower-case hexadecimal digits, no padding, as offsets
// and sizes are written in the words and wherever they are shown; appended
// to `text` (a std::string, or a line with append(std::string_view)) from
// digits made on the stack, as printf's %x gives them for a fraction of its
// cost: a message or a line can hold many of them.
template <typename Text>
void appendHexText(Text& text, uint64_t value) {
  char digits[2 + 16] = {'0', 'x'};
  const std::to_chars_result end = std::to_chars(digits + 2, digits + sizeof digits, value, 16);
  text.append(std::string_view(digits, static_cast<size_t>(end.ptr - digits)));
}

// The same as a string of its own.
std::string hexText(uint64_t value);

// "CODE: TEXT", or "CODE" alone when the text is empty: of a reason, or of
// a code and the words already composed for its reason.
std::string codeAndText(const Reason& reason, absl::Span<const uint8_t> input);
std::string codeAndText(Code code, const std::string& text);

}  // namespace tovu_reason

#endif  // TOVU_REASON_TEXT_REASON_TEXT_H
