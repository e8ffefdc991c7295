// The classes of the differences `diff` finds, named once for the option
// that picks the counted ones and for every output.
#ifndef TOVU_TOOL_DIFF_CLASS_H
#define TOVU_TOOL_DIFF_CLASS_H

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tovu_tool {

enum class DiffClass {
  kVerdict,    // a kernel or not, or a refusal of another code
  kInterface,  // what a caller passes or asks: arguments, binary version, flags
  kResources,  // what the device reserves: stack sizes, local memory, block sizes
  kContents,   // the bytes handed over: blocks, the image copy and its sections
};

struct DiffClassName {
  DiffClass diffClass;
  const char* name;
};

constexpr std::array<DiffClassName, 4> kDiffClassNames = {{
    {DiffClass::kInterface, "interface"},
    {DiffClass::kResources, "resources"},
    {DiffClass::kContents, "contents"},
    {DiffClass::kVerdict, "verdict"},
}};

constexpr const char* diffClassName(DiffClass diffClass) {
  for (const DiffClassName& entry : kDiffClassNames) {
    if (entry.diffClass == diffClass) {
      return entry.name;
    }
  }
  return "";
}

inline std::optional<DiffClass> diffClassNamed(std::string_view name) {
  for (const DiffClassName& entry : kDiffClassNames) {
    if (name == entry.name) {
      return entry.diffClass;
    }
  }
  return std::nullopt;
}

// "interface, resources, contents, verdict"
inline std::string diffClassNamesText() {
  std::string text;
  for (const DiffClassName& entry : kDiffClassNames) {
    text.append(text.empty() ? "" : ", ").append(entry.name);
  }
  return text;
}

// A set of classes, as the option gives it.
class DiffClassSet {
 public:
  static DiffClassSet all() {
    DiffClassSet set;
    for (const DiffClassName& entry : kDiffClassNames) {
      set.add(entry.diffClass);
    }
    return set;
  }
  void add(DiffClass diffClass) { bits_ |= bit(diffClass); }
  bool has(DiffClass diffClass) const { return (bits_ & bit(diffClass)) != 0; }
  bool empty() const { return bits_ == 0; }
  // Whether the two sets share a class.
  bool meets(const DiffClassSet& other) const { return (bits_ & other.bits_) != 0; }

 private:
  static unsigned bit(DiffClass diffClass) { return 1U << static_cast<unsigned>(diffClass); }
  unsigned bits_ = 0;
};

}  // namespace tovu_tool

#endif
