#include <gtest/gtest.h>

#include <sstream>

#include "tovu_ci_compiler.h"

namespace {

struct TySizeCase {
  uint64_t descriptor;
  uint32_t size;
};

// Keeps test names stable: the default printer would show padding bytes.
void PrintTo(const TySizeCase& value, std::ostream* out) {
  *out << std::hex << "0x" << value.descriptor << std::dec << " -> " << value.size;
}

class TySize : public testing::TestWithParam<TySizeCase> {};

TEST_P(TySize, ScansBitsUpwards) {
  EXPECT_EQ(ciGetTySize(GetParam().descriptor), GetParam().size)
      << std::hex << "descriptor 0x" << GetParam().descriptor;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, TySize,
    testing::Values(TySizeCase{0, 0},                   // nothing recognised
                    TySizeCase{0x409, 4},               // u8 by pointer
                    TySizeCase{0x820, 4},               // s32 by value
                    TySizeCase{0x841, 8},               // u64 by value
                    TySizeCase{0x880, 4},               // f32 by value
                    TySizeCase{0x810, 2},               // 16-bit by value
                    TySizeCase{0xC000000800, 4},        // h32
                    TySizeCase{0x200000000800, 8},      // j64
                    TySizeCase{0x4000000800, 0},        // unrecognised item
                    TySizeCase{0x400020, 8},            // int32 x2
                    TySizeCase{0x800020, 16},           // int32 x3 occupies four
                    TySizeCase{0x4000080, 64},          // float32 x16
                    TySizeCase{0x400000, 0},            // multiplier without a size
                    TySizeCase{0x28, 4},                // highest size bit wins
                    TySizeCase{0x400440, 4},            // pointer ends the scan
                    TySizeCase{0x1000000000000020, 4},  // bits above 45 ignored
                    TySizeCase{0x4, 1}, TySizeCase{0x100, 2}, TySizeCase{0x8000, 4},
                    TySizeCase{0x10000, 4}, TySizeCase{0x20000, 4}, TySizeCase{0x40000, 4},
                    TySizeCase{0x1000010, 8},      // 16-bit x4
                    TySizeCase{0x2000040, 64},     // 64-bit x8
                    TySizeCase{0x6000040, 1024}),  // multipliers compound
    [](const testing::TestParamInfo<TySizeCase>& param) {
      std::ostringstream name;
      name << "descriptor_" << std::hex << param.param.descriptor;
      return name.str();
    });

}  // namespace
