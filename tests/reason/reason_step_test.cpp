// The step a reason names, against the area its published name gives: a
// code added with the step of its neighbour in the list fails here.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <variant>

#include "reason/reason.h"
#include "reason_text/reason_text.h"

namespace tovu_reason {
namespace {

// The reason of each code, its facts value-initialised.
template <size_t... I>
std::array<Reason, kCodeCount> oneOfEach(std::index_sequence<I...> /*unused*/) {
  return {Reason(std::variant_alternative_t<I, Facts>{})...};
}

TEST(ReasonStep, EachCodesStepIsTheAreaOfItsName) {
  const std::map<std::string, Step> stepOfArea = {
      {"container", Step::kImageLoad},   {"debug", Step::kImageLoad},
      {"kernel", Step::kKernelCreation}, {"attributes", Step::kAttributeScan},
      {"stream", Step::kStreamRead},     {"list", Step::kListRestore},
  };
  const std::array<Reason, kCodeCount> reasons = oneOfEach(std::make_index_sequence<kCodeCount>());
  for (const Reason& reason : reasons) {
    const std::string name(codeName(reason.code()));
    const std::string area = name.substr(0, name.find('/'));
    if (area == "alloc") {
      continue;  // the memory's purpose names the step
    }
    ASSERT_EQ(stepOfArea.count(area), 1U) << name;
    EXPECT_EQ(stepOf(reason), stepOfArea.at(area)) << name;
  }
}

}  // namespace
}  // namespace tovu_reason
