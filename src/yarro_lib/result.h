// Value-or-error: what every decoder read returns.
#ifndef YARRO_LIB_RESULT_H
#define YARRO_LIB_RESULT_H

#include <utility>
#include <variant>

namespace yarro_lib {

// Holds either a T (alternative 0) or an E (alternative 1), and owns it.
template <typename T, typename E>
class Result {
 public:
  using ValueType = T;

  // By reference, so that a record returned from a read is moved once, into
  // the result, rather than into a parameter first.
  Result(T&& value) : held_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(const T& value) : held_(std::in_place_index<0>, value) {}        // NOLINT: implicit
  Result(E error) : held_(std::in_place_index<1>, std::move(error)) {}    // NOLINT: implicit

  bool isOk() const { return held_.index() == 0; }

  // Callers test isOk first: on an error the failed access ends the process,
  // which is why the access may throw inside a function that must not.
  T& getOk() & noexcept { return std::get<0>(held_); }  // NOLINT(bugprone-exception-escape)

 private:
  std::variant<T, E> held_;
};

}  // namespace yarro_lib

#endif  // YARRO_LIB_RESULT_H
