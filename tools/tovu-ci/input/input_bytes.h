// The bytes of an input file as the tool holds them: a vector whose growth
// leaves the new bytes as they are, since the read that follows writes every
// byte that is then used. Zeroing them first would be a pass over the whole
// buffer for nothing, the largest cost but the read itself for a large
// image.
#ifndef TOVU_TOOL_INPUT_BYTES_H
#define TOVU_TOOL_INPUT_BYTES_H

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tovu_tool {

// std::allocator whose construction without arguments default-initialises:
// for bytes, leaves them unset.
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() = default;
  // Implicit, as std::allocator's own converting constructor is.
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}  // NOLINT: implicit

  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible<U>::value) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using InputBytes = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

}  // namespace tovu_tool

#endif
