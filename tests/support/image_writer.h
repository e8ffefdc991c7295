// Test fixture that writes ELF device images byte by byte: named sections of
// any type, flags, address, offset and size, both classes and byte orders,
// and header fields that can be set to anything, valid or not.
#ifndef TOVU_TESTS_SUPPORT_IMAGE_WRITER_H
#define TOVU_TESTS_SUPPORT_IMAGE_WRITER_H

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovu_test {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::string_view text);
// An unsigned value as `width` little-endian bytes.
Bytes littleEndian(uint64_t value, unsigned width);
// The parts one after the other.
Bytes concat(std::initializer_list<Bytes> parts);

constexpr uint32_t kShtNull = 0;
constexpr uint32_t kShtProgbits = 1;
constexpr uint32_t kShtStrtab = 3;
constexpr uint32_t kShtNobits = 8;
constexpr uint32_t kShtRiscvAttributes = 0x70000003;
constexpr uint64_t kShfWrite = 0x1;
constexpr uint64_t kShfAlloc = 0x2;
constexpr uint64_t kShfExecinstr = 0x4;

struct Section {
  std::string name;
  Bytes data;
  uint32_t type = kShtProgbits;
  uint64_t flags = 0;
  uint64_t addr = 0;
  std::optional<uint64_t> size;       // sh_size; defaults to data.size()
  std::optional<uint64_t> offset;     // sh_offset; defaults to where data is laid out
  std::optional<uint32_t> nameIndex;  // sh_name; defaults to the name's place in .shstrtab
};

constexpr uint32_t kPtLoad = 1;

// A program header. The table of them follows the section header table.
struct Segment {
  uint32_t type = kPtLoad;
  uint32_t flags = 0;
  uint64_t offset = 0;
  uint64_t vaddr = 0;
  uint64_t filesz = 0;
  uint64_t memsz = 0;
  uint64_t align = 1;
};

// Header fields written over the laid-out values after the image is built.
struct HeaderOverrides {
  std::optional<uint8_t> identClass;
  std::optional<uint8_t> identData;
  std::optional<uint64_t> shoff;
  std::optional<uint16_t> shentsize;
  std::optional<uint16_t> shnum;
  std::optional<uint16_t> shstrndx;
  std::optional<uint64_t> phoff;
  std::optional<uint16_t> phentsize;
  std::optional<uint16_t> phnum;
};

// Layout of a built image: [ELF header][section contents][.shstrtab]
// [section header table][program header table, when segments were added].
// Section 0 is the null section, the added sections follow in order, and
// .shstrtab is last.
class ImageWriter {
 public:
  explicit ImageWriter(unsigned elfClass = 64, bool bigEndian = false);

  ImageWriter& add(Section section);
  ImageWriter& add(std::string name, Bytes data, uint32_t type = kShtProgbits);
  ImageWriter& addText(std::string name, std::string_view text);
  // A section without file contents (SHT_NOBITS) of the given header size.
  ImageWriter& addNobits(std::string name, uint64_t size);
  // Adds a program header and sets e_phoff, e_phentsize and e_phnum.
  ImageWriter& addSegment(Segment segment);
  ImageWriter& override(HeaderOverrides overrides);

  Bytes build() const;

  // Offset of section header `index` (0 is the null section) in build().
  uint64_t sectionHeaderOffset(unsigned index) const;
  // Offset of the contents of the added section `index` (0-based, the null
  // section not counted) in build().
  uint64_t contentOffset(unsigned index) const;
  // Offset of program header `index` in build().
  uint64_t programHeaderOffset(unsigned index) const;
  // Offset of the end of .shstrtab's contents in build(): its final zero
  // byte is the one before.
  uint64_t nameTableEnd() const;

 private:
  struct Layout;
  Layout layout() const;

  unsigned elfClass_;
  bool bigEndian_;
  std::vector<Section> sections_;
  std::vector<Segment> segments_;
  HeaderOverrides overrides_;
};

// Write an unsigned field of `width` bytes at `offset` in the given byte order.
void putField(Bytes& image, uint64_t offset, unsigned width, uint64_t value, bool bigEndian);

// The first `size` bytes of an image (all of it when shorter).
Bytes truncated(Bytes image, uint64_t size);

}  // namespace tovu_test

#endif  // TOVU_TESTS_SUPPORT_IMAGE_WRITER_H
