/*
 * Builds the inputs as pure functions of their arguments, so that every run times the same bytes;
 * only sampleImage() reads a file. Most images take one path: small helpers encode section
 * contents little-endian, a tovu_test::KernelImage collects them, and buildKernelImage() lays out
 * the file. repeatedHeadersImage() sets its header bytes by hand instead, and descriptorList()
 * builds linked C structures rather than an image. Apart from the sample, nothing is cached here,
 * so a caller that needs an input again has to keep it.
 */
#include "inputs.h"

#include "support/kernel_image.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace tovu_bench {

namespace {

using tovu_test::ImageWriter;
using tovu_test::Section;

// Tag 121 with 0x2000000 (ULEB128 80 80 80 10), then tag 116 with 1. The
// items stand alone, without the vendor sub-section header, so that the flat
// attribute scan stores both.
const Bytes kAttributes = {0x79, 0x80, 0x80, 0x80, 0x10, 0x74, 0x01};

// Room left for the ELF header, the small sections and the section table.
constexpr uint64_t kKernelImageOverhead = 1024;

// 131 is odd, so every 256 consecutive bytes hold each value once, and the seed only shifts the
// sequence: seed 1 gives 1, 132, 7 (263 - 256).
Bytes patterned(uint64_t size, uint8_t seed) {
  Bytes bytes(size);
  for (uint64_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<uint8_t>(i * 131 + seed);
  }
  return bytes;
}

// The parts shared by the kernel images here. Code and data stay unset, so each caller adds the
// sections it needs before building.
tovu_test::KernelImage kernelSections(std::string argumentText) {
  tovu_test::KernelImage image;
  image.kernelInfo = std::move(argumentText);
  image.attributes = kAttributes;
  image.bss = 4096;
  image.heap = 65536;
  return image;
}

// Appends the low `width` bytes of `value`, lowest first: 0x1000 with width 4 becomes 00 10 00 00.
// The width must not exceed 8, as a shift by 64 or more is undefined.
void putLittle(Bytes& out, uint64_t value, unsigned width) {
  for (unsigned i = 0; i < width; ++i) {
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

}  // namespace

// The data section takes what the two divisions leave over, so the three sizes always add up to
// the payload: 1031 bytes leave 7, split into 3, 1 and 3. A size of 1024 or less gives three empty
// sections instead of wrapping below zero.
KernelSectionSizes kernelSectionSizes(uint64_t size) {
  const uint64_t payload = size > kKernelImageOverhead ? size - kKernelImageOverhead : 0;
  return KernelSectionSizes{payload / 2, payload / 4, payload - payload / 2 - payload / 4};
}

// Takes its sizes from kernelSectionSizes(), which the kernel creation benchmark also calls for
// its block floor; both must keep using the same split, or the floor would copy other amounts than
// the image holds.
Bytes kernelImage(uint64_t size) {
  const KernelSectionSizes sizes = kernelSectionSizes(size);
  tovu_test::KernelImage image = kernelSections("u8p,s32,f32\n");
  image.text = patterned(sizes.text, 1);
  image.rodata = patterned(sizes.rodata, 2);
  image.data = patterned(sizes.data, 3);
  return tovu_test::buildKernelImage(image);
}

namespace {

Bytes lengthPrefixed(std::string_view text) {
  Bytes out;
  putLittle(out, text.size(), 8);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

Bytes zeroTerminated(std::string_view text) {
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

// Contents of the nine debug sections, `records` of each kind.
std::vector<Section> debugSections(uint32_t records) {
  Bytes id = {7, 2, 1, 4, 3};
  Bytes spill, swp, instr, latency, cfg, src, sym, comment;
  // src and sym open with an 8-byte entry count, which must match the number of loop passes below;
  // the other sections are plain runs of records.
  putLittle(src, records, 8);
  putLittle(sym, records, 8);
  for (uint32_t i = 0; i < records; ++i) {
    const uint32_t address = 0x1000 + i * 4;
    putLittle(spill, address, 4);
    putLittle(spill, 0, 1);
    putLittle(spill, 1, 1);
    const Bytes text = zeroTerminated("spill slot " + std::to_string(i));
    spill.insert(spill.end(), text.begin(), text.end());
    putLittle(swp, address, 4);
    putLittle(instr, address, 4);
    putLittle(instr, 0, 1);
    putLittle(instr, i % 3, 1);
    putLittle(latency, address, 4);
    putLittle(latency, 0, 1);
    for (uint8_t v = 1; v <= 5; ++v) putLittle(latency, v, 1);
    // Four consecutive values per record fill the step of 4 between addresses, so record 0 writes
    // 0x1000 to 0x1003 and record 1 goes on at 0x1004, without repeats.
    for (uint32_t w = 0; w < 4; ++w) putLittle(cfg, address + w, 4);
    const Bytes file = lengthPrefixed("kernel" + std::to_string(i) + ".c");
    src.insert(src.end(), file.begin(), file.end());
    putLittle(src, 1, 8);
    const Bytes line = lengthPrefixed("line " + std::to_string(i));
    src.insert(src.end(), line.begin(), line.end());
    const Bytes name = lengthPrefixed("symbol_" + std::to_string(i));
    sym.insert(sym.end(), name.begin(), name.end());
    putLittle(sym, 1, 1);
    putLittle(sym, address, 4);
    const Bytes note = zeroTerminated("tovu-cc " + std::to_string(i));
    comment.insert(comment.end(), note.begin(), note.end());
  }
  std::vector<Section> sections;
  const std::pair<const char*, Bytes*> all[] = {
      {".tovu.dbg.id", &id},       {".tovu.dbg.spill", &spill},     {".tovu.dbg.swp", &swp},
      {".tovu.dbg.instr", &instr}, {".tovu.dbg.latency", &latency}, {".tovu.dbg.cfg", &cfg},
      {".tovu.dbg.src", &src},     {".tovu.dbg.sym", &sym},         {".comment", &comment}};
  for (const auto& [name, contents] : all) {
    Section section;
    section.name = name;
    // The pair is const but the buffer it points to is not, so the contents can be moved out; the
    // local buffers must not be read after this.
    section.data = std::move(*contents);
    sections.push_back(std::move(section));
  }
  return sections;
}

}  // namespace

Bytes debugQueryImage() {
  tovu_test::KernelImage image = kernelSections("u8p,s32,f32\n");
  image.text = patterned(4096, 1);
  image.rodata = patterned(256, 2);
  image.data = patterned(256, 3);
  image.extra = debugSections(1);
  return tovu_test::buildKernelImage(image);
}

const Bytes* sampleImage() {
#ifdef TOVU_SAMPLE_IMAGE
  // Read on the first call only. A failed open is remembered as well, and the returned pointer
  // stays valid because the value is static.
  static const std::optional<Bytes> sample = []() -> std::optional<Bytes> {
    std::ifstream in(TOVU_SAMPLE_IMAGE, std::ios::binary);
    if (!in) {
      return std::nullopt;
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return sample ? &*sample : nullptr;
#else
  return nullptr;
#endif
}

Bytes repeatedHeadersImage() {
  Bytes image(64, 0);
  const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  std::copy(std::begin(ident), std::end(ident), image.begin());
  image[58] = 0;     // e_shentsize 0
  image[60] = 0xFF;  // e_shnum 65535
  image[61] = 0xFF;
  // e_phoff and e_shoff stay 0, inside the image; e_shstrndx 0: no names.
  return image;
}

std::string manySectionName(uint32_t index) { return ".sec." + std::to_string(index); }

Bytes manySectionsImage(uint32_t count) {
  ImageWriter writer;
  for (uint32_t i = 0; i < count; ++i) {
    // The fill seed wraps after 256 sections, so sections 0 and 256 have equal contents and differ
    // only by name.
    writer.add(manySectionName(i), patterned(16, static_cast<uint8_t>(i)));
  }
  return writer.build();
}

std::string kernelInfoText(uint32_t items) {
  static constexpr std::string_view kItems[] = {"u8p", "s32", "f32", "u64",  "s16p",
                                                "u32", "s8",  "j64", "u16p", "f32p"};
  std::string text;
  // Five bytes cover the longest item, four characters, and its comma, so the text never has to
  // grow.
  text.reserve(uint64_t{items} * 5);
  for (uint32_t i = 0; i < items; ++i) {
    if (i != 0) {
      text += ',';
    }
    text += kItems[i % std::size(kItems)];
  }
  return text;
}

std::vector<DebugKey> debugKeys(uint32_t count) {
  std::vector<DebugKey> keys;
  keys.reserve(count);
  // Keys come out in ascending order: (0x1000, 0), (0x1000, 1), (0x1004, 0) and so on.
  for (uint32_t i = 0; i < count; ++i) {
    // Two sub-positions at each location, as bundled instructions give.
    keys.push_back(DebugKey{0x1000 + (i / 2) * 4, static_cast<uint8_t>(i % 2)});
  }
  return keys;
}

Bytes debugImage(const std::vector<DebugKey>& keys) {
  Bytes latency;
  Bytes instr;
  // A latency record takes 4 + 1 + 5 = 10 bytes and an instr record 4 + 1 + 1 = 6; change these
  // factors together with the loop.
  latency.reserve(keys.size() * 10);
  instr.reserve(keys.size() * 6);
  for (const DebugKey& key : keys) {
    putLittle(latency, key.address, 4);
    putLittle(latency, key.index, 1);
    for (uint8_t v = 1; v <= 5; ++v) {
      putLittle(latency, v, 1);
    }
    putLittle(instr, key.address, 4);
    putLittle(instr, key.index, 1);
    putLittle(instr, static_cast<uint8_t>(key.address >> 2), 1);
  }
  tovu_test::KernelImage image = kernelSections("u8p\n");
  image.text = patterned(4096, 1);
  Section latencySection;
  latencySection.name = ".tovu.dbg.latency";
  latencySection.data = std::move(latency);
  image.extra.push_back(std::move(latencySection));
  Section instrSection;
  instrSection.name = ".tovu.dbg.instr";
  instrSection.data = std::move(instr);
  image.extra.push_back(std::move(instrSection));
  return tovu_test::buildKernelImage(image);
}

void CompileOutListDeleter::operator()(ciCompileOutList* list) const {
  // The release call takes the address of the pointer; here that is the local parameter, not the
  // one inside the unique_ptr.
  ciFreeCompileOutList(&list);
}

CompileOutListPtr descriptorList(uint32_t descriptors) {
  CompileOutListPtr list(ciNewCompileOutList(1));
  if (!list) {
    return nullptr;
  }
  auto* compileOut = static_cast<ciCompileOut*>(std::calloc(1, sizeof(ciCompileOut)));
  if (compileOut == nullptr) {
    return nullptr;
  }
  // Each block is hooked into the list as soon as it exists, so an early return hands the deleter
  // everything made so far. calloc leaves the members not yet set null or zero.
  list->compileOuts[0] = compileOut;
  auto* funcList = static_cast<ciFuncOutList*>(std::calloc(1, sizeof(ciFuncOutList)));
  if (funcList == nullptr) {
    return nullptr;
  }
  compileOut->funcList = funcList;
  funcList->funcs = static_cast<ciFuncOut*>(std::calloc(1, sizeof(ciFuncOut)));
  if (funcList->funcs == nullptr) {
    return nullptr;
  }
  // Set only once the array exists, so the count never promises a function that is not there.
  funcList->count = 1;
  auto* argTypes = static_cast<uint64_t*>(std::malloc(uint64_t{descriptors} * sizeof(uint64_t)));
  if (argTypes == nullptr) {
    return nullptr;
  }
  static constexpr uint64_t kTypes[] = {CI_TYB_UNSIGNED | CI_TYB_INT8 | CI_TYB_POINTER,
                                        CI_TYB_INT32 | CI_TYB_VALUE, CI_TYB_FLOAT32 | CI_TYB_VALUE};
  for (uint32_t i = 0; i < descriptors; ++i) {
    argTypes[i] = kTypes[i % std::size(kTypes)];
  }
  // Attached after the loop has filled it, since malloc leaves the array uninitialised.
  funcList->funcs[0].argTypes = argTypes;
  funcList->funcs[0].argCount = descriptors;
  return list;
}

Bytes bulkImage(Bulk bulk, uint64_t size) {
  tovu_test::KernelImage image;
  image.kernelInfo = std::string("u8p,s32,f32\n");
  // The bulk alone has `size` bytes and the headers come on top, whereas kernelImage() subtracts
  // room for them first. It is moved into its section below, which avoids a second copy of up to
  // 250 MiB.
  Bytes bytes(size, 0x13);
  switch (bulk) {
    case Bulk::kText:
      image.text = std::move(bytes);
      break;
    case Bulk::kData:
      image.data = std::move(bytes);
      break;
    case Bulk::kUncopied: {
      tovu_test::Section section;
      section.name = ".bulk";
      section.data = std::move(bytes);
      image.extra.push_back(std::move(section));
      break;
    }
  }
  return tovu_test::buildKernelImage(image);
}

}  // namespace tovu_bench
