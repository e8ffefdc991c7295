#include "attributes/exe_info.h"

#include <gtest/gtest.h>

#include <string>

#include "attributes/binary_version.h"

namespace {

using tovu_attributes::binaryVersionOf;

struct MapCase {
  std::string name;
  AttributeMap attributes;
  ciExeInfoFlag exeInfo;
  int32_t version;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by its name.
void PrintTo(const MapCase& c, std::ostream* out) { *out << c.name; }

class AttributeMapTest : public testing::TestWithParam<MapCase> {};

TEST_P(AttributeMapTest, GivesExeInfoAndVersion) {
  // A separate copy, so that the last check can compare it with the untouched parameter after both
  // queries have run.
  AttributeMap attributes = GetParam().attributes;
  EXPECT_EQ(getCIExeInfo(attributes), GetParam().exeInfo);
  EXPECT_EQ(binaryVersionOf(attributes), GetParam().version);
  EXPECT_EQ(attributes, GetParam().attributes) << "the map is only read";
}

// Not unique to an empty map: tags 122 and 123 can spell the same word, and then only the version,
// 1 instead of 0, tells the two apart.
constexpr ciExeInfoFlag kAllOnes = ~ciExeInfoFlag{0};
constexpr ciExeInfoFlag kAsync = CI_EXFB_HAS_ASYNC_COPY;

// With both tags 122 and 123 present, 0x81 and 0x3 make 0x300000081, and the wide halves make
// 0xF00000001. Otherwise a non-empty map gives the async flag plus its markers: 116 and 118 yield
// 0x2 | 0x4 | 0x10 = 0x16. Compared as signed, the all-ones version would be the smallest and
// yield 0.
INSTANTIATE_TEST_SUITE_P(
    Maps, AttributeMapTest,
    testing::Values(
        MapCase{"Empty", {}, kAllOnes, 0},
        // Only presence counts, also for a value of 0.
        MapCase{"MarkersEdmaAndHseWait", {{116, {0}}, {118, {5}}}, 0x16, 1},
        MapCase{"AllMarkers",
                {{116, {1}}, {117, {1}}, {118, {1}}, {119, {1}}},
                kAsync | CI_EXFB_HAS_EDMA | CI_EXFB_HAS_HSE_SET_WAIT | CI_EXFB_HAS_HSE_WAIT |
                    CI_EXFB_HAS_HSE_WAKE,
                1},
        MapCase{"UnconsumedTagsOnly", {{8, {1}}, {9, {2}}, {120, {3}}}, kAsync, 1},
        MapCase{"ExplicitWord", {{122, {0x81}}, {123, {0x3}}}, 0x300000081, 1},
        MapCase{"ExplicitWordOrsAllValues", {{122, {0x1, 0x80}}, {123, {0x0}}}, 0x81, 1},
        // Bits of the high half above bit 31 fall off; bits of the low half
        // above bit 31 stay and merge with the high half.
        MapCase{"ExplicitWordWideHalves",
                {{122, {0xF00000001}}, {123, {0xFFFFFFFF00000002}}},
                0x0000000200000001 | 0xF00000000,
                1},
        MapCase{"ExplicitWordIgnoresMarkers", {{116, {1}}, {122, {0x1}}, {123, {0x0}}}, 0x1, 1},
        MapCase{
            "ExplicitWordCanBeAllOnes", {{122, {0xFFFFFFFF}}, {123, {0xFFFFFFFF}}}, kAllOnes, 1},
        MapCase{"HighHalfAloneIsIgnored", {{123, {0x3}}}, kAsync, 1},
        MapCase{"LowHalfAloneIsIgnored",
                {{122, {0x3}}, {117, {0}}},
                kAsync | CI_EXFB_HAS_HSE_SET_WAIT,
                1},
        MapCase{"Version1", {{121, {0x2000000}}}, kAsync, 1},
        MapCase{"SmallestVersionDecides", {{121, {0x2001000, 0x2000000}}}, kAsync, 1},
        MapCase{"Version2From2001000", {{121, {0x2001000}}}, kAsync, 2},
        MapCase{"Version2From2002000", {{121, {0x2002000}}}, kAsync, 2},
        MapCase{"Version2From2002010", {{121, {0x2002010}}}, kAsync, 2},
        MapCase{"Version2From2500000", {{121, {0x2500000, 0x2500000}}}, kAsync, 2},
        MapCase{"UnlistedVersion", {{121, {0x2002001}}}, kAsync, 0},
        MapCase{"SmallestIsUnlisted", {{121, {0x2000000, 0x1}}}, kAsync, 0},
        // Compared as whole 64-bit numbers: the low 32 bits alone do not match.
        MapCase{"VersionComparedWhole", {{121, {0x102000000}}}, kAsync, 0},
        MapCase{"VersionIsUnsigned", {{121, {0xFFFFFFFFFFFFFFFF, 0x2002000}}}, kAsync, 2}),
    [](const testing::TestParamInfo<MapCase>& test) { return test.param.name; });

}  // namespace
