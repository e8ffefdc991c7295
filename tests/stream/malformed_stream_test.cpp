// A host restores lists from files that may be cut short or corrupt. Every
// damaged stream must restore either a complete list or nothing at all,
// without reading out of bounds or leaking what it had restored.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "list_fixture.h"
#include "reason_text/reason_text.h"
#include "stream/compile_out_list_serializer.h"
#include "stream/read_stream.h"
#include "stream/write_stream.h"

namespace {

using ci_compiler::ReadStream;
using ci_compiler::restoreCompileOutList;
using ci_compiler::serializeCompileOutList;
using ci_compiler::WriteStream;
using tovu_reason::Code;
using namespace stream_test;

const ListShape kShape = {Functions{{CI_TYB_INT32 | CI_TYB_VALUE, CI_TYB_FLOAT32 | CI_TYB_POINTER},
                                    {},
                                    {CI_TYB_INT8, CI_TYB_INT16, CI_TYB_INT64}},
                          std::nullopt, Functions{}, Functions{{CI_TYB_UNSIGNED}}};

Bytes savedList() {
  ListPtr list = buildList(kShape, 0);
  WriteStream stream;
  serializeCompileOutList(stream, 0, *list);
  const auto* bytes = static_cast<const uint8_t*>(stream.getPtr());
  return Bytes(bytes, bytes + stream.getSize());
}

// Descriptors that differ from kShape's, counted one by one; -1 when the
// shapes themselves differ.
int descriptorChanges(const ListShape& shape) {
  if (shape.size() != kShape.size()) {
    return -1;
  }
  int changes = 0;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i].has_value() != kShape[i].has_value()) {
      return -1;
    }
    if (!shape[i].has_value()) {
      continue;
    }
    if (shape[i]->size() != kShape[i]->size()) {
      return -1;
    }
    for (size_t j = 0; j < shape[i]->size(); ++j) {
      const std::vector<uint64_t>& args = (*shape[i])[j];
      const std::vector<uint64_t>& wanted = (*kShape[i])[j];
      if (args.size() != wanted.size()) {
        return -1;
      }
      for (size_t k = 0; k < args.size(); ++k) {
        changes += args[k] != wanted[k] ? 1 : 0;
      }
    }
  }
  return changes;
}

// The companion's restore of bytes: it agrees with the host's restore on the
// bytes consumed, and gives a reason exactly when it restores nothing.
struct RestoreReason {
  std::optional<Code> code;  // empty when the list was restored
  std::string message;
};

RestoreReason reasonFor(const Bytes& bytes, uint32_t consumed, const std::string& what) {
  ListPtr restored = emptyList();
  ReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  const tovu_reason::Outcome<uint32_t> restore = restoreCompileOutList(stream, 77, *restored);
  EXPECT_EQ(restore.ok() ? restore.value() : 0U, consumed) << what;
  EXPECT_EQ(restore.ok(), consumed != 0) << what;
  if (restore.ok()) {
    return {};
  }
  return {restore.reason().code(), tovu_reason::reasonText(restore.reason(), bytes)};
}

// Restores bytes and checks the outcome is all or nothing. Returns whether
// the list was restored; *code receives the companion's reason.
bool restoresAllOrNothing(const Bytes& bytes, const std::string& what, Code* code = nullptr) {
  ListPtr restored = emptyList();
  ReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  const uint32_t consumed = serializeCompileOutList(stream, 77, *restored);
  const RestoreReason reason = reasonFor(bytes, consumed, what);
  if (code != nullptr && reason.code) {
    *code = *reason.code;
  }
  if (consumed == 0) {
    EXPECT_EQ(restored->count, 0U) << what;
    EXPECT_EQ(restored->compileOuts, nullptr) << what;
    return false;
  }
  // A complete list: every byte consumed, the shape intact. A changed byte
  // may only have changed one descriptor, since a descriptor is a plain
  // value on the stream.
  EXPECT_EQ(consumed, bytes.size()) << what;
  const int changes = descriptorChanges(shapeOf(*restored));
  EXPECT_TRUE(changes == 0 || changes == 1) << what;
  EXPECT_EQ(valuesOf(*restored), std::vector<uint64_t>(kShape.size(), 77)) << what;
  return true;
}

TEST(MalformedStream, EveryPrefixRestoresNothing) {
  const Bytes bytes = savedList();
  for (size_t length = 0; length < bytes.size(); ++length) {
    const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    Code code = Code::kAllocationFailed;
    EXPECT_FALSE(restoresAllOrNothing(prefix, "prefix of " + std::to_string(length), &code));
    EXPECT_EQ(code, Code::kStreamTruncated) << "prefix of " << length;
  }
  EXPECT_TRUE(restoresAllOrNothing(bytes, "whole stream"));
}

TEST(MalformedStream, ChangedBytesRestoreAllOrNothing) {
  const Bytes bytes = savedList();
  std::mt19937 random(20261222);
  std::uniform_int_distribution<size_t> position(0, bytes.size() - 1);
  std::uniform_int_distribution<int> flip(1, 255);
  int restored = 0;
  constexpr int kChanges = 4000;
  for (int n = 0; n < kChanges; ++n) {
    Bytes changed = bytes;
    const size_t at = position(random);
    changed[at] = static_cast<uint8_t>(changed[at] ^ flip(random));
    restored += restoresAllOrNothing(changed, "byte " + std::to_string(at)) ? 1 : 0;
  }
  // Addresses, alignment bytes, the old values and the first copy of each
  // descriptor are not trusted, so changes there still restore the list;
  // most other changes break it.
  EXPECT_GT(restored, 0);
  EXPECT_LT(restored, kChanges);
}

// Streams of one compile-out with one function of two descriptors, put
// together item by item with one count or block that disagrees with the
// rest. Stale addresses are arbitrary words: a reader never follows them.
struct Piece {
  Bytes listCount = valueItem(uint32_t{1});
  Bytes array = pointerItem(Bytes(8, 0xEE).data(), 8);
  Bytes compileOut = pointerItem(Bytes(16, 0xEE).data(), 16);
  Bytes funcList = pointerItem(Bytes(16, 0xEE).data(), 16);
  Bytes funcCount = valueItem(uint32_t{1});
  Bytes funcs = pointerItem(Bytes(16, 0xEE).data(), 16);
  Bytes argCount = valueItem(uint32_t{2});
  Bytes argTypes = pointerItem(Bytes(16, 0xEE).data(), 16);
  Bytes descriptors = concat({valueItem(uint64_t{8}), valueItem(uint64_t{16})});
  // The items of further compile-outs, for a list count above 1.
  Bytes later;

  Bytes stream() const {
    return concat({listCount, array, compileOut, funcList, funcCount, funcs, argCount, argTypes,
                   descriptors, later});
  }
};

// A list of two compile-outs whose second one has the items given.
void secondCompileOut(Piece& p, const Bytes& items) {
  p.listCount = valueItem(uint32_t{2});
  p.array = pointerItem(Bytes(16, 0xEE).data(), 16);
  p.later = items;
}

struct DisagreeingCase {
  const char* what;
  void (*change)(Piece&);
  Code code;  // the rule that refuses it
};

// Test names show the case, not the bytes of the parameter (which hold addresses).
void PrintTo(const DisagreeingCase& value, std::ostream* out) { *out << value.what; }

class DisagreeingStream : public testing::TestWithParam<DisagreeingCase> {};

TEST_P(DisagreeingStream, RestoresNothing) {
  Piece piece;
  {
    ListPtr restored = emptyList();
    const Bytes good = piece.stream();
    ReadStream stream(good.data(), static_cast<uint32_t>(good.size()));
    ASSERT_EQ(serializeCompileOutList(stream, 0, *restored), good.size());
    ASSERT_EQ(shapeOf(*restored), (ListShape{Functions{{8, 16}}}));
  }
  GetParam().change(piece);
  const Bytes bad = piece.stream();
  ListPtr restored = emptyList();
  ReadStream stream(bad.data(), static_cast<uint32_t>(bad.size()));
  EXPECT_EQ(serializeCompileOutList(stream, 0, *restored), 0U) << GetParam().what;
  EXPECT_EQ(restored->count, 0U) << GetParam().what;
  EXPECT_EQ(restored->compileOuts, nullptr) << GetParam().what;
  const RestoreReason reason = reasonFor(bad, 0, GetParam().what);
  EXPECT_EQ(reason.code, GetParam().code) << reason.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisagreeingStream,
    testing::Values(
        DisagreeingCase{"list count above its array",
                        [](Piece& p) { p.listCount = valueItem(uint32_t{2}); },
                        Code::kStreamWrongLength},
        DisagreeingCase{"list count whose array would pass 4 GiB",
                        [](Piece& p) { p.listCount = valueItem(uint32_t{0x20000001}); },
                        Code::kListBlockTooLong},
        DisagreeingCase{"absent array for a non-zero count", [](Piece& p) { p.array = {0x03}; },
                        Code::kListBlockMissing},
        DisagreeingCase{"absent compile-out", [](Piece& p) { p.compileOut = {0x03}; },
                        Code::kListBlockMissing},
        DisagreeingCase{"short compile-out record",
                        [](Piece& p) { p.compileOut = pointerItem(Bytes(8, 0).data(), 8); },
                        Code::kStreamWrongLength},
        DisagreeingCase{"long function-list record",
                        [](Piece& p) { p.funcList = pointerItem(Bytes(24, 0).data(), 24); },
                        Code::kStreamWrongLength},
        DisagreeingCase{"function count above its array",
                        [](Piece& p) { p.funcCount = valueItem(uint32_t{2}); },
                        Code::kStreamWrongLength},
        DisagreeingCase{"absent function array", [](Piece& p) { p.funcs = {0x03}; },
                        Code::kListBlockMissing},
        DisagreeingCase{"argument count above its array",
                        [](Piece& p) { p.argCount = valueItem(uint32_t{3}); },
                        Code::kStreamWrongLength},
        DisagreeingCase{"huge argument count",
                        [](Piece& p) { p.argCount = valueItem(uint32_t{0xFFFFFFFF}); },
                        Code::kListBlockTooLong},
        DisagreeingCase{"absent descriptor array", [](Piece& p) { p.argTypes = {0x03}; },
                        Code::kListBlockMissing},
        DisagreeingCase{"descriptor of 4 bytes",
                        [](Piece& p) {
                          p.descriptors = concat({valueItem(uint64_t{8}), valueItem(uint32_t{16})});
                        },
                        Code::kStreamWrongLength},
        DisagreeingCase{"missing descriptor",
                        [](Piece& p) { p.descriptors = valueItem(uint64_t{8}); },
                        Code::kStreamTruncated},
        DisagreeingCase{"count as a pointer item", [](Piece& p) { p.funcCount[0] = 0x01; },
                        Code::kStreamWrongKind},
        DisagreeingCase{"empty value item for a count", [](Piece& p) { p.argCount = {0x02}; },
                        Code::kStreamWrongLength}),
    CaseName());

// The reason names the field where the restore stopped and the facts there.
TEST(MalformedStream, ReasonsNameTheFieldAndTheFacts) {
  struct Case {
    void (*change)(Piece&);
    std::string message;
  };
  const Case cases[] = {
      {[](Piece& p) { p.argCount = valueItem(uint32_t{3}); },
       "argument descriptors of function 0 of compile-out 0: item at offset 103 holds 16 bytes; "
       "the field has 24 bytes"},
      {[](Piece& p) { p.argCount = valueItem(uint32_t{0xFFFFFFFF}); },
       "argument descriptors of function 0 of compile-out 0: block of 34359738360 bytes is "
       "longer than a stream item holds"},
      {[](Piece& p) { p.compileOut = {0x03}; },
       "compile-out 0: the stream has an empty item where a block of 16 bytes must be"},
      {[](Piece& p) { p.descriptors = valueItem(uint64_t{8}); },
       "argument 1 of function 0 of compile-out 0: item at offset 137 needs 1 byte; 0 bytes left "
       "in the stream"},
      {[](Piece& p) { p.funcCount[0] = 0x01; },
       "function count of compile-out 0: item at offset 64 is a pointer item (header 0x01); a "
       "value item of 4 bytes was expected"},
      // An empty value item holds no bytes at all.
      {[](Piece& p) { p.argCount = {0x02}; },
       "argument count of function 0 of compile-out 0: item at offset 94 holds 0 bytes; the "
       "field has 4 bytes"},
      {[](Piece& p) { p.funcList = pointerItem(Bytes(24, 0).data(), 24); },
       "function list of compile-out 0: item at offset 43 holds 24 bytes; the field has 16 bytes"},
      {[](Piece& p) { secondCompileOut(p, {0x03}); },
       "compile-out 1: the stream has an empty item where a block of 16 bytes must be"},
      {[](Piece& p) {
         secondCompileOut(p, concat({pointerItem(Bytes(16, 0xEE).data(), 16),
                                     pointerItem(Bytes(8, 0).data(), 8)}));
       },
       "function list of compile-out 1: item at offset 179 holds 8 bytes; the field has 16 bytes"},
  };
  for (const Case& c : cases) {
    Piece piece;
    c.change(piece);
    EXPECT_EQ(reasonFor(piece.stream(), 0, c.message).message, c.message);
  }
}

// After its first fault a stream transfers nothing more, so a second list
// read from it is refused for that reason.
TEST(MalformedStream, ARestoreAfterAFaultIsRefusedAsFailed) {
  const Bytes bytes = concat({savedList(), Bytes{0x07}, savedList()});
  ReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ListPtr first = emptyList();
  ASSERT_NE(serializeCompileOutList(stream, 0, *first), 0U);
  ListPtr second = emptyList();
  const tovu_reason::Outcome<uint32_t> faulted = restoreCompileOutList(stream, 0, *second);
  ASSERT_FALSE(faulted.ok());
  EXPECT_EQ(faulted.reason().code(), Code::kStreamBadHeader);
  const tovu_reason::Outcome<uint32_t> failed = restoreCompileOutList(stream, 0, *second);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.reason().code(), Code::kStreamFailed);
  EXPECT_EQ(second->count, 0U);
}

}  // namespace
