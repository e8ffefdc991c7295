// Why a step refused its input, or what it noticed beside a success: one of
// the codes' facts, each a struct with named fields.
//
// A reason is made wherever a rule refuses, at the cost of a few stores; its
// words are composed elsewhere (reason_text/), only for a caller that shows
// them. Facts stay true after the input is gone: offsets, sizes, counts,
// indices and choices, never a pointer into the input. A reason holds the
// facts of exactly one code, and its code is the one those facts belong to,
// so no rule can give a code the facts of another.
#ifndef TOVU_REASON_REASON_H
#define TOVU_REASON_REASON_H

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "reason/allocation_facts.h"
#include "reason/attribute_facts.h"
#include "reason/code.h"
#include "reason/container_facts.h"
#include "reason/debug_facts.h"
#include "reason/kernel_facts.h"
#include "reason/stream_facts.h"

namespace tovu_reason {

namespace detail {
// The facts of the list, then a marker after the list's last comma.
struct EndOfList {};
#define TOVU_REASON_FACTS_TYPE(code, facts) facts,
using ListedFacts = std::tuple<TOVU_REASON_ALL_CODES(TOVU_REASON_FACTS_TYPE) EndOfList>;
#undef TOVU_REASON_FACTS_TYPE

template <size_t... I>
std::variant<std::tuple_element_t<I, ListedFacts>...> variantOf(
    std::index_sequence<I...> /*unused*/);
}  // namespace detail

// Every code's facts, in the order of Code.
using Facts = decltype(detail::variantOf(
    std::make_index_sequence<std::tuple_size_v<detail::ListedFacts> - 1>()));

constexpr size_t kCodeCount = std::variant_size_v<Facts>;

// The facts of `code`.
template <Code code>
using FactsOf = std::variant_alternative_t<static_cast<size_t>(code), Facts>;

namespace detail {
template <size_t... I>
constexpr bool inCodeOrder(std::index_sequence<I...> /*unused*/) {
  return ((static_cast<size_t>(std::variant_alternative_t<I, Facts>::kCode) == I) && ...);
}
}  // namespace detail
static_assert(detail::inCodeOrder(std::make_index_sequence<kCodeCount>()),
              "each code's facts name that code");

namespace detail {
template <typename F, typename Variant>
struct IsAlternative;
template <typename F, typename... Alternatives>
struct IsAlternative<F, std::variant<Alternatives...>>
    : std::disjunction<std::is_same<F, Alternatives>...> {};
}  // namespace detail

// Whether F is the facts of a code.
template <typename F>
constexpr bool kIsFacts = detail::IsAlternative<F, Facts>::value;

class Reason {
 public:
  template <typename F, typename = std::enable_if_t<kIsFacts<F>>>
  constexpr Reason(const F& facts) : facts_(facts) {}  // NOLINT: implicit, a reason is its facts

  Code code() const { return static_cast<Code>(facts_.index()); }
  const Facts& facts() const { return facts_; }
  // The facts when they are F's; null for any other code.
  template <typename F>
  const F* get() const {
    return std::get_if<F>(&facts_);
  }

 private:
  Facts facts_;
};

namespace detail {
template <typename F, typename = void>
struct HasStepOfItsOwn : std::false_type {};
template <typename F>
struct HasStepOfItsOwn<F, std::void_t<decltype(std::declval<const F&>().step())>> : std::true_type {
};
}  // namespace detail

// The step that made `reason`: its facts' kStep, or the step a failed
// allocation was for.
inline Step stepOf(const Reason& reason) {
  return std::visit(
      [](const auto& facts) {
        using F = std::decay_t<decltype(facts)>;
        if constexpr (detail::HasStepOfItsOwn<F>::value) {
          return facts.step();
        } else {
          return F::kStep;
        }
      },
      reason.facts());
}

// The notes beside one success, in the order the steps made them: plain
// data with no allocation. It holds one note of each kind a kernel creation
// can make; a note beyond kCapacity is dropped.
class Notes {
 public:
  // The container's two, the attribute scan's, and one for each of the four
  // sections kernel creation reads and the five it copies.
  static constexpr size_t kCapacity = 12;

  void add(const Reason& note) {
    if (count_ < kCapacity) {
      notes_[count_++] = note;
    }
  }
  size_t size() const { return count_; }
  // `index` is below size().
  const Reason& operator[](size_t index) const { return *notes_[index]; }

 private:
  // Not value-initialised: each empty optional only marks itself empty.
  std::array<std::optional<Reason>, kCapacity> notes_;
  size_t count_ = 0;
};

// What a step that has no value gives on success.
struct Done {};

// A step's value, or the reason it refused.
template <typename T = Done>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : held_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Outcome(Reason reason) : held_(std::in_place_index<1>, reason) {}      // NOLINT: implicit
  // The value made in place.
  template <typename... Args>
  explicit Outcome(std::in_place_t /*unused*/, Args&&... args)
      : held_(std::in_place_index<0>, std::forward<Args>(args)...) {}

  bool ok() const { return held_.index() == 0; }
  // Callers test ok() first.
  T& value() {
    assert(ok());
    return *std::get_if<0>(&held_);
  }
  const T& value() const {
    assert(ok());
    return *std::get_if<0>(&held_);
  }
  const Reason& reason() const {
    assert(!ok());
    return *std::get_if<1>(&held_);
  }

 private:
  std::variant<T, Reason> held_;
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_REASON_H
