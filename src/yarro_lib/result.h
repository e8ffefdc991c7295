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

  Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(E error) : held_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool isOk() const { return held_.index() == 0; }

  // Callers test isOk first: on an error the failed access ends the process.
  T& getOk() & noexcept { return std::get<0>(held_); }

 private:
  std::variant<T, E> held_;
};

}  // namespace yarro_lib

#endif  // YARRO_LIB_RESULT_H
