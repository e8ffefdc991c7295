#include "kernel/kernel_info.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tovu_ci_compiler.h"

namespace {

using namespace std::string_literals;
using tovu_kernel::countKernelArgs;
using tovu_kernel::describeKernelArg;
using tovu_kernel::describeKernelArgs;

std::vector<uint64_t> descriptorsOf(std::string_view text) {
  std::vector<uint64_t> out(countKernelArgs(text));
  describeKernelArgs(text, out.data());
  return out;
}

struct ItemCase {
  std::string item;
  uint64_t descriptor;
  uint32_t size;  // what ciGetTySize makes of the descriptor
};

TEST(KernelArgDescriptor, FollowsTheLetterWidthAndPassingOfEachItem) {
  const ItemCase cases[] = {
      {"u8p", 0x409, 4},
      {"s32", 0x820, 4},
      {"f32", 0x880, 4},
      {"u64", 0x841, 8},
      {"h32", 0xC000000800, 4},
      {"j64", 0x200000000800, 8},
      {"x32", 0x4000000800, 0},
      {" u32", 0x4000000800, 0},  // the space is the type letter
      {"u10", 0x4000000801, 0},   // a 0 ends the width run: width 1
      {"", 0x4000000800, 0},
      {"u08", 0x809, 1},  // a leading 0 is skipped
      {"s16p", 0x410, 4},
      {"u16", 0x811, 2},
      {"f16", 0x4000000880, 4},     // keeps the float bit, gains the unrecognised one
      {"f", 0x4000000880, 4},       // no width at all
      {"h16", 0x4000000800, 0},     // "h" of another width adds nothing
      {"j32", 0x800, 0},            // "j" of another width adds nothing, and is no error
      {"j64p", 0x200000000400, 4},  // the pointer decides the size
      {"s", 0x4000000800, 0},
      {"p", 0x4000000400, 4},
      {"8u", 0x4000000800, 0},
      {"s8x32", 0x808, 1},  // the first run counts
      {"u\0"s
       "8",
       0x809, 1},  // a zero byte is an ordinary character
      {"\0"s, 0x4000000800, 0},
      {"u2147483647", 0x4000000801, 0},
      // Runs too large for a 32-bit signed width are unlisted widths.
      {"u2147483648", 0x4000000801, 0},
      {"s99999999999999999999999999", 0x4000000800, 0},
      {"h99999999999999999999999932", 0x4000000800, 0},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE("item \"" + c.item + "\"");
    EXPECT_EQ(describeKernelArg(c.item), c.descriptor);
    EXPECT_EQ(ciGetTySize(c.descriptor), c.size);
  }
}

TEST(KernelArgDescriptor, EveryDescriptorIsPassedOneWayExactly) {
  for (const std::string item : {"u8p", "u8", "", "p", "pp", "x", "f32p"}) {
    const uint64_t descriptor = describeKernelArg(item);
    EXPECT_NE((descriptor & CI_TYB_POINTER) != 0, (descriptor & CI_TYB_VALUE) != 0) << item;
  }
}

struct SplitCase {
  std::string text;
  std::vector<uint64_t> descriptors;
};

TEST(KernelArgItems, SplitAtEveryCommaWithoutATrailingEmptyItem) {
  constexpr uint64_t kEmpty = 0x4000000800;
  const SplitCase cases[] = {
      {"", {}},
      {"u8p,s32,f32", {0x409, 0x820, 0x880}},
      {"u8p,s32,f32,", {0x409, 0x820, 0x880}},
      {",u8p", {kEmpty, 0x409}},
      {"u8p,,s32", {0x409, kEmpty, 0x820}},
      {",", {kEmpty}},
      {",,", {kEmpty, kEmpty}},
      {"u8p, s32", {0x409, 0x4000000800}},  // no spaces are skipped
      {"\n", {0x4000000800}},               // the caller removes the line feed
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(countKernelArgs(c.text), c.descriptors.size());
    EXPECT_EQ(descriptorsOf(c.text), c.descriptors);
  }
}

TEST(KernelArgItems, AMillionItemsAreSplitInOnePass) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) {
    text += i % 2 == 0 ? "u8p," : "f32,";
  }
  const std::vector<uint64_t> descriptors = descriptorsOf(text);
  ASSERT_EQ(descriptors.size(), 1000000U);
  EXPECT_EQ(descriptors.front(), 0x409U);
  EXPECT_EQ(descriptors.back(), 0x880U);
}

}  // namespace
