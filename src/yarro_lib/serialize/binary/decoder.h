// Typed reads of the compact debug encoding: little-endian unsigned integers
// of fixed width, length-prefixed and zero-terminated strings, and
// count-prefixed sequences and maps, with no tags or padding.
//
// A count or length from the input never reserves storage by itself: a
// sequence grows as its elements decode, and a string is made only once its
// bytes are known to be there, so a huge count fails when the input runs out.
// The errors carry nothing. Run over a CountingReader, the same reads leave
// behind where the input ran short and the records a section's read marked.
//
// A decoder that only checks (BuildsValues false) reads the same bytes, in
// the same order, and fails where the one that builds fails, but makes none
// of the values: its strings, sequences and maps come back empty, and it
// allocates nothing. A string's bytes lie in the input, so no length that
// the input holds is one a string could not; a count is met element by
// element. So every length or count that the building decoder refuses, the
// checking one refuses too, by the same short read.
#ifndef YARRO_LIB_SERIALIZE_BINARY_DECODER_H
#define YARRO_LIB_SERIALIZE_BINARY_DECODER_H

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "yarro_lib/result.h"

namespace yarro_lib::serialize::binary {

template <typename Reader, bool BuildsValues = true>
class Decoder {
 public:
  static constexpr bool kBuildsValues = BuildsValues;

  // The input ended before the value being read was complete.
  struct ErrTy {};
  template <typename T>
  using Res = Result<T, ErrTy>;

  // The value type that an element, key or value read yields.
  template <typename Read>
  using ValueOf = typename std::invoke_result_t<Read, Decoder&>::ValueType;

  explicit Decoder(Reader& reader) : reader_(reader) {}

  Res<uint8_t> readU8() { return readUnsigned<uint8_t>(); }
  Res<uint16_t> readU16() { return readUnsigned<uint16_t>(); }
  Res<uint32_t> readU32() { return readUnsigned<uint32_t>(); }
  Res<uint64_t> readU64() { return readUnsigned<uint64_t>(); }

  // An 8-byte length, then that many bytes taken as they are.
  Res<std::string> readStr() { return stringOf(reader_.readPrefixedString()); }

  // The bytes up to a zero byte, which must lie inside the input.
  Res<std::string> readCStr() { return stringOf(reader_.readZeroTerminated()); }

  // An 8-byte count, then that many elements, each read by readElement(*this).
  // A caller that knows each element takes at least `minElementBytes` of the
  // input gets the sequence reserved for as many as the bytes left can hold,
  // never for the count as such; 0 reserves nothing.
  template <typename ReadElement>
  auto readVec(ReadElement readElement, uint64_t minElementBytes = 0)
      -> Res<std::vector<ValueOf<ReadElement>>> {
    Res<uint64_t> count = readU64();
    if (!count.isOk()) {
      return ErrTy{};
    }
    std::vector<ValueOf<ReadElement>> elements;
    if (kBuildsValues && minElementBytes != 0) {
      elements.reserve(static_cast<size_t>(std::min(count.getOk(), remaining() / minElementBytes)));
    }
    for (uint64_t i = 0; i < count.getOk(); ++i) {
      auto element = readElement(*this);
      if (!element.isOk()) {
        return ErrTy{};
      }
      if constexpr (kBuildsValues) {
        elements.push_back(std::move(element.getOk()));
      }
    }
    return elements;
  }

  // An 8-byte count, then that many key-value pairs. Of equal keys the first
  // pair stays; later ones still count toward the total.
  template <typename ReadKey, typename ReadValue>
  auto readMap(ReadKey readKey, ReadValue readValue)
      -> Res<std::map<ValueOf<ReadKey>, ValueOf<ReadValue>>> {
    Res<uint64_t> count = readU64();
    if (!count.isOk()) {
      return ErrTy{};
    }
    std::map<ValueOf<ReadKey>, ValueOf<ReadValue>> pairs;
    for (uint64_t i = 0; i < count.getOk(); ++i) {
      auto key = readKey(*this);
      if (!key.isOk()) {
        return ErrTy{};
      }
      auto value = readValue(*this);
      if (!value.isOk()) {
        return ErrTy{};
      }
      // The hint is where ascending keys, as sections are written, go: such a
      // pair is placed without a search, and an equal key still keeps the first.
      if constexpr (kBuildsValues) {
        pairs.emplace_hint(pairs.end(), std::move(key.getOk()), std::move(value.getOk()));
      }
    }
    return pairs;
  }

  // Bytes not read yet; records that run to the end of their input loop on it.
  uint64_t remaining() const { return reader_.remaining; }
  // How many of them are `byte`, for a read that reserves by it.
  size_t countAhead(uint8_t byte) const { return reader_.count(byte); }

  // Marks the start of a record of the section being read, so that a read
  // failing later can be placed in its record by a reader that counts them.
  void beginRecord() { reader_.beginRecord(); }

 private:
  template <typename U>
  Res<U> readUnsigned() {
    const std::optional<U> value = reader_.template readUnsigned<U>(false);
    if (!value) {
      return ErrTy{};
    }
    return *value;
  }

  static Res<std::string> stringOf(std::optional<std::string_view> bytes) {
    if (!bytes) {
      return ErrTy{};
    }
    if constexpr (kBuildsValues) {
      return std::string(*bytes);
    } else {
      return std::string();
    }
  }

  Reader& reader_;
};

}  // namespace yarro_lib::serialize::binary

#endif  // YARRO_LIB_SERIALIZE_BINARY_DECODER_H
