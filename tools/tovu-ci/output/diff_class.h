// The classes of the differences `diff` finds, named once for the option
// that picks the counted ones and for every output.
#ifndef TOVU_TOOL_DIFF_CLASS_H
#define TOVU_TOOL_DIFF_CLASS_H

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tovu_tool {

// In the order a pair's lines come: the most important first.
enum class DiffClass {
  kVerdict,    // a kernel or not, or a refusal of another code; always counts
  kInterface,  // what a caller passes or asks: arguments, binary version, flags
  kResources,  // what the device reserves: stack sizes, local memory, block sizes
  kDevice,     // the bytes the device is handed: instruction buffer, constant pool, local data
  kCopy,       // the rest of the image copy: its size, sections, headers and gaps
};

struct DiffClassName {
  DiffClass diffClass;
  const char* name;
};

constexpr std::array<DiffClassName, 5> kDiffClassNames = {{
    {DiffClass::kVerdict, "verdict"},
    {DiffClass::kInterface, "interface"},
    {DiffClass::kResources, "resources"},
    {DiffClass::kDevice, "device"},
    {DiffClass::kCopy, "copy"},
}};

// The name --fail-on takes for the bytes of both device and copy.
constexpr const char kContentsName[] = "contents";

constexpr const char* diffClassName(DiffClass diffClass) {
  for (const DiffClassName& entry : kDiffClassNames) {
    if (entry.diffClass == diffClass) {
      return entry.name;
    }
  }
  return "";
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
  void add(const DiffClassSet& other) { bits_ |= other.bits_; }
  bool has(DiffClass diffClass) const { return (bits_ & bit(diffClass)) != 0; }
  bool empty() const { return bits_ == 0; }
  // Whether the two sets share a class.
  bool meets(const DiffClassSet& other) const { return (bits_ & other.bits_) != 0; }

 private:
  static unsigned bit(DiffClass diffClass) { return 1U << static_cast<unsigned>(diffClass); }
  unsigned bits_ = 0;
};

// The classes a name of --fail-on stands for: one class, or both kinds of
// bytes for "contents".
inline std::optional<DiffClassSet> diffClassesNamed(std::string_view name) {
  DiffClassSet set;
  if (name == kContentsName) {
    set.add(DiffClass::kDevice);
    set.add(DiffClass::kCopy);
    return set;
  }
  for (const DiffClassName& entry : kDiffClassNames) {
    if (name == entry.name) {
      set.add(entry.diffClass);
      return set;
    }
  }
  return std::nullopt;
}

// "verdict, interface, resources, device, copy, contents"
inline std::string diffClassNamesText() {
  std::string text;
  for (const DiffClassName& entry : kDiffClassNames) {
    text.append(text.empty() ? "" : ", ").append(entry.name);
  }
  return text.append(", ").append(kContentsName);
}

}  // namespace tovu_tool

#endif
