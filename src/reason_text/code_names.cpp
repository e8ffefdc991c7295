#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "reason_text/reason_text.h"

namespace tovu_reason {
namespace {

// A text joined at compile time, for the lines the table shows.
struct JoinedText {
  static constexpr size_t kCapacity = 80;
  char chars[kCapacity] = {};
  size_t size = 0;

  constexpr JoinedText& operator<<(std::string_view part) {
    for (const char c : part) {
      chars[size++] = c;
    }
    return *this;
  }
};

// "[C+I Error] CORE stack size : TEXT is not a decimal integer": the line a
// refused stack text writes, from its parts, with CORE for the core's name
// and TEXT for the text, which an empty one leaves out.
template <typename Facts>
constexpr JoinedText stackLineOf() {
  JoinedText line;
  line << kStackLineStart << "CORE" << kStackLineMiddle
       << (std::is_same_v<Facts, KernelStackEmpty> ? "" : "TEXT") << Facts::kStackLineEnd;
  return line;
}

// The host's line of the codes whose refusal writes one; empty for the
// others.
template <typename Facts, typename = void>
struct HostLineOf {
  static constexpr std::string_view kLine = {};
};
template <typename Facts>
struct HostLineOf<Facts, std::void_t<decltype(Facts::kStackLineEnd)>> {
  static constexpr JoinedText kText = stackLineOf<Facts>();
  static constexpr std::string_view kLine = {kText.chars, kText.size};
};

template <size_t... I>
constexpr std::array<CodeEntry, kCodeCount> entriesOf(std::index_sequence<I...> /*unused*/) {
  return {
      {{std::variant_alternative_t<I, Facts>::kCode, std::variant_alternative_t<I, Facts>::kName,
        std::variant_alternative_t<I, Facts>::kMeaning,
        HostLineOf<std::variant_alternative_t<I, Facts>>::kLine}...}};
}

// Every code, in the order of Code, with its name and its meaning, from its
// facts.
constexpr std::array<CodeEntry, kCodeCount> kCodes =
    entriesOf(std::make_index_sequence<kCodeCount>());

constexpr bool everyEntryNamed() {
  for (const CodeEntry& entry : kCodes) {
    if (entry.name.empty() || entry.meaning.empty()) {
      return false;
    }
  }
  return true;
}
static_assert(everyEntryNamed(), "every code has a name and a meaning");

}  // namespace

// The span points into static storage, so it stays valid for the whole run and the caller frees
// nothing. Its rows come in the order of Code.
absl::Span<const CodeEntry> everyCode() { return kCodes; }

// The view returned refers to a string literal, so it can be kept without a copy.
std::string_view codeName(Code code) {
  const auto index = static_cast<size_t>(code);
  // A Code can be cast from any 16-bit number, and the array's operator[] does not check its
  // index, so the bound is tested first. kListBlockMissing is the last value with a row; a larger
  // one gives "unknown".
  return index < kCodes.size() ? kCodes[index].name : "unknown";
}

}  // namespace tovu_reason
