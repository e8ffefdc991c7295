// Writes the seed corpus of every fuzz harness into DIR/<harness>/: device
// images made with the test image and kernel image builders (kernels,
// attribute sections, every debug section, both classes and byte orders),
// compile-out lists saved through the library's own write stream, and raw
// debug section contents.
// Also writes DIR/sections.dict, the libFuzzer dictionary of the section
// names the library looks up, for the harnesses that take whole images.
//
//   tovu_fuzz_seeds DIR
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compile_out_walk.h"
#include "debug_section_names.h"
#include "section_names.h"
#include "seeds/debug_sections.h"
#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"

namespace {

using tovu_fuzz::Bytes;
using tovu_test::ImageWriter;

// One corpus file. The name becomes the file name inside a harness directory, so it must be unique
// within a list: a second seed of the same name would overwrite the first.
struct Seed {
  std::string name;
  Bytes bytes;
};

// ---- Attribute sections -------------------------------------------------

Bytes uleb128(uint64_t value) {
  // Low seven bits first, with the top bit set while more bits remain. The loop tests at its end
  // so that 0 still gives one byte. 0x2000000 is bit 25, so it becomes 80 80 80 10.
  Bytes out;
  do {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) {
      byte |= 0x80;
    }
    out.push_back(byte);
  } while (value != 0);
  return out;
}

// Tag/value items as a flat run; the stored tags take no string after them.
class AttributeWriter {
 public:
  AttributeWriter& item(uint64_t tag, uint64_t value) {
    append(uleb128(tag));
    append(uleb128(value));
    return *this;
  }
  // Tag and zero-terminated string with no number between them. For a tag that the flat scan reads
  // as number plus string, such as 5, the first character is taken as the number: text(5, "x")
  // gives tag 5, value 0x78 and an empty string.
  AttributeWriter& text(uint64_t tag, std::string_view value) {
    append(uleb128(tag));
    bytes_.insert(bytes_.end(), value.begin(), value.end());
    bytes_.push_back(0);
    return *this;
  }
  // For bytes that item() cannot produce, such as an encoding longer than its value needs.
  AttributeWriter& raw(const Bytes& bytes) {
    append(bytes);
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  void append(const Bytes& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  Bytes bytes_;
};

// A section laid out as a toolchain writes it: format byte, sub-section
// length, vendor name, file-scope sub-sub-section, then the items.
Bytes toolchainAttributes(const Bytes& items) {
  AttributeWriter w;
  w.raw({0x41, 0x20, 0x00, 0x00, 0x00});
  w.raw({'r', 'i', 's', 'c', 'v', 0x00});
  w.raw({0x01, 0x16, 0x00, 0x00, 0x00});
  w.raw(items);
  return w.bytes();
}

std::vector<std::pair<std::string, Bytes>> attributeSections() {
  // What fuzz_exe_info's own scan makes of these: version2 repeats tag 121 and the smaller value
  // decides, giving 2; 0x2002001 matches no known version and gives 0. Markers count by presence,
  // so the value 0 for tag 116 still sets its flag and the four together give 0x3E. With both 122
  // and 123 present the word is taken from them and 116 is ignored: 0x81 | 3 << 32 = 0x300000081.
  // The long-uleb value uses all ten bytes, the last one supplying bit 63.
  return {
      {"version1", AttributeWriter().item(121, 0x2000000).bytes()},
      {"version2", AttributeWriter().item(121, 0x2001000).item(121, 0x2500000).bytes()},
      {"version-unknown", AttributeWriter().item(121, 0x2002001).bytes()},
      {"markers", AttributeWriter().item(116, 0).item(117, 1).item(118, 5).item(119, 1).bytes()},
      {"explicit-word", AttributeWriter().item(122, 0x81).item(123, 0x3).item(116, 1).bytes()},
      {"strings",
       AttributeWriter().text(4, "abc").item(116, 0).item(8, 1).item(9, 2).text(5, "x").bytes()},
      {"toolchain", toolchainAttributes(
                        AttributeWriter().item(121, 0x2002010).item(120, 7).text(5, "rv").bytes())},
      {"long-uleb", AttributeWriter()
                        .raw({0x79, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01})
                        .bytes()},
  };
}

// ---- Device images --------------------------------------------------------

// A kernel with arguments, every data section and debug-free attributes.
tovu_test::KernelImage fullKernel() {
  // The three stack texts are not set here and keep the defaults of KernelImage. fullKernelIn
  // dereferences them along with the fields below, so all of these must hold a value.
  tovu_test::KernelImage image;
  image.kernelInfo = "u8p,s32,f32,h32,j64,u64p";
  image.text = Bytes(32, 0x13);
  image.rodata = tovu_test::bytesOf("constants");
  image.data = Bytes{1, 2, 3, 4, 5};
  image.mapData = Bytes{6, 7, 8};
  image.mapRodata = Bytes{9, 10, 11, 12};
  image.bss = 10;
  image.heap = 100;
  image.attributes = AttributeWriter().item(116, 0).item(121, 0x2001000).bytes();
  return image;
}

// The same sections in the other layouts: 32-bit, big-endian or both.
Bytes fullKernelIn(unsigned elfClass, bool bigEndian) {
  // Class and byte order go to the writer alone; the section contents are the same bytes in each
  // layout. Sections are listed by hand, so one added to fullKernel must be added here too or
  // these layouts will lack it.
  ImageWriter writer(elfClass, bigEndian);
  const tovu_test::KernelImage image = fullKernel();
  writer.add(".text", *image.text);
  writer.add(".rodata", *image.rodata);
  writer.add(".data", *image.data);
  writer.add(".tovu.map.data", *image.mapData);
  writer.add(".tovu.map.rodata", *image.mapRodata);
  // NOBITS sections state a size but occupy no bytes in the file, hence a number here instead of
  // contents.
  writer.addNobits(".bss", *image.bss);
  writer.addNobits(".heap", *image.heap);
  writer.addText(".tovu.stack.rv", *image.spuStack);
  writer.addText(".tovu.stack.vcu", *image.vcuStack);
  writer.addText(".tovu.stack.vpu", *image.vpuStack);
  writer.addText(".tovu.kernel.info", *image.kernelInfo);
  writer.add(".riscv.attributes", *image.attributes, tovu_test::kShtRiscvAttributes);
  return writer.build();
}

std::vector<tovu_test::Section> sampleDebugSectionsAsSections() {
  std::vector<tovu_test::Section> sections;
  for (const auto& debug : tovu_fuzz::sampleDebugSections()) {
    tovu_test::Section section;
    section.name = debug.name;
    section.data = debug.contents;
    sections.push_back(std::move(section));
  }
  return sections;
}

// These images go unchanged to three harnesses, and streamSeeds also derives saved lists from
// them, so a new image here reaches four corpus directories.
std::vector<Seed> imageSeeds() {
  using tovu_test::buildKernelImage;
  std::vector<Seed> seeds;
  seeds.push_back({"kernel-default", buildKernelImage(tovu_test::KernelImage())});
  seeds.push_back({"kernel-elf64le", buildKernelImage(fullKernel())});
  seeds.push_back({"kernel-elf32le", fullKernelIn(32, false)});
  seeds.push_back({"kernel-elf64be", fullKernelIn(64, true)});
  seeds.push_back({"kernel-elf32be", fullKernelIn(32, true)});
  {
    // Class 0 is ELFCLASSNONE, neither 32-bit nor 64-bit.
    tovu_test::HeaderOverrides noClass;
    noClass.identClass = 0;
    seeds.push_back(
        {"kernel-class0", tovu_test::kernelImageWriter(fullKernel()).override(noClass).build()});
  }
  {
    // Stack and argument texts at the edges of their syntax: a trailing newline, the largest
    // int32_t value, empty items between commas and a space before an item.
    tovu_test::KernelImage image = fullKernel();
    image.spuStack = "0";
    image.vcuStack = "4096\n";
    image.vpuStack = "2147483647";
    image.kernelInfo = ",u10,x32, u32,,j32,h16p\n";
    seeds.push_back({"kernel-odd-texts", buildKernelImage(image)});
  }
  {
    tovu_test::KernelImage image = fullKernel();
    image.spuStack = "12a";
    seeds.push_back({"kernel-bad-stack", buildKernelImage(image)});
  }
  {
    tovu_test::KernelImage image = fullKernel();
    // Takes the value away altogether, which is different from setting an empty text.
    image.vpuStack.reset();
    seeds.push_back({"kernel-no-vpu-stack", buildKernelImage(image)});
  }
  {
    tovu_test::KernelImage image = fullKernel();
    image.kernelInfo = "\n";
    image.attributes = tovu_test::attributesWithoutAsyncCopy();
    seeds.push_back({"kernel-no-args", buildKernelImage(image)});
  }
  for (const auto& [name, section] : attributeSections()) {
    tovu_test::KernelImage image = fullKernel();
    image.attributes = section;
    seeds.push_back({"attributes-" + name, buildKernelImage(image)});
  }
  // Starts from a default KernelImage, not fullKernel, so that the debug section is the one
  // addition. Section names bring their own dot: "debug" + ".comment" gives debug.comment.
  for (const auto& debug : sampleDebugSectionsAsSections()) {
    tovu_test::KernelImage image;
    image.extra.push_back(debug);
    seeds.push_back({"debug" + debug.name, buildKernelImage(image)});
  }
  {
    tovu_test::KernelImage image = fullKernel();
    image.extra = sampleDebugSectionsAsSections();
    seeds.push_back({"debug-all", buildKernelImage(image)});
  }
  seeds.push_back({"empty-image", ImageWriter().build()});
  return seeds;
}

// ---- Saved compile-out lists ---------------------------------------------

// Builds a list through the exported record functions; every block comes
// from the C allocator, as the release functions expect.
ciCompileOut* newCompileOut(uint64_t value, const std::vector<std::vector<uint64_t>>* functions) {
  // A null functions pointer and an empty vector give different records: the first leaves funcList
  // null, the second makes a list with count 0 and null funcs. The zeroed block from calloc
  // supplies the null funcList.
  auto* compileOut = static_cast<ciCompileOut*>(std::calloc(1, sizeof(ciCompileOut)));
  compileOut->value = value;
  if (functions == nullptr) {
    return compileOut;
  }
  auto* funcList = static_cast<ciFuncOutList*>(std::calloc(1, sizeof(ciFuncOutList)));
  funcList->count = static_cast<uint32_t>(functions->size());
  // calloc with a count of 0 may return null or a unique pointer, so the empty case is set to null
  // explicitly.
  funcList->funcs =
      functions->empty()
          ? nullptr
          : static_cast<ciFuncOut*>(std::calloc(functions->size(), sizeof(ciFuncOut)));
  for (size_t j = 0; j < functions->size(); ++j) {
    const std::vector<uint64_t>& args = (*functions)[j];
    funcList->funcs[j].argCount = static_cast<uint32_t>(args.size());
    // Without arguments argTypes stays null, as calloc left it.
    if (!args.empty()) {
      auto* types = static_cast<uint64_t*>(std::calloc(args.size(), sizeof(uint64_t)));
      for (size_t k = 0; k < args.size(); ++k) {
        types[k] = args[k];
      }
      funcList->funcs[j].argTypes = types;
    }
  }
  compileOut->funcList = funcList;
  return compileOut;
}

// Consumes its arguments: ciSetCompileOut hands each record to the list, and the pointers must not
// be used after the list is freed. Serializing has to come before that release.
Bytes saved(std::vector<ciCompileOut*> compileOuts) {
  ciCompileOutList* list = ciNewCompileOutList(static_cast<uint32_t>(compileOuts.size()));
  for (size_t i = 0; i < compileOuts.size(); ++i) {
    ciSetCompileOut(list, i, compileOuts[i]);
  }
  Bytes bytes = tovu_fuzz::serializeToBytes(list, 1);
  ciFreeCompileOutList(&list);
  return bytes;
}

std::vector<Seed> streamSeeds(const std::vector<Seed>& images) {
  using Functions = std::vector<std::vector<uint64_t>>;
  // One function with two arguments: 0x409 is pointer | int8 | unsigned, and 0x820 is value |
  // int32.
  const Functions twoArgs = {{0x409, 0x820}};
  const Functions none = {};
  // Functions with none, one and three arguments. 0x880 is value | float32, 0x841 is value | int64
  // | unsigned, 0xC000000800 is value | h32 | unrecognised, and 0x200000000800 is value | j64.
  const Functions several = {{}, {0x880}, {0x841, 0xC000000800, 0x200000000800}};
  std::vector<Seed> seeds;
  seeds.push_back({"list-empty", saved({})});
  seeds.push_back({"list-no-funclist", saved({newCompileOut(5, nullptr)})});
  seeds.push_back({"list-two-args", saved({newCompileOut(5, &twoArgs)})});
  seeds.push_back({"list-zero-functions", saved({newCompileOut(5, &none)})});
  seeds.push_back({"list-mixed", saved({newCompileOut(1, &several), newCompileOut(2, nullptr),
                                        newCompileOut(3, &twoArgs)})});
  // The lists of the kernels the image seeds create.
  for (const Seed& image : images) {
    ciLinkOut* linkOut = nullptr;
    // An image that is refused adds no seed and leaves nothing to free. On success the list
    // belongs to linkOut, so it is serialized before ciFreeLinkOut.
    if (_ciCreateKernelWithBinary(image.bytes.data(), image.bytes.size(), &linkOut) == 1) {
      seeds.push_back(
          {"kernel-list-" + image.name, tovu_fuzz::serializeToBytes(linkOut->compileOutList, 0)});
      ciFreeLinkOut(&linkOut);
    }
  }
  // Without a stream there is nothing to save: keep only what was written.
  std::vector<Seed> written;
  for (Seed& seed : seeds) {
    if (!seed.bytes.empty()) {
      written.push_back(std::move(seed));
    }
  }
  return written;
}

// ---- Raw debug section contents --------------------------------------------

std::vector<Seed> decoderSeeds() {
  std::vector<Seed> seeds;
  const auto sections = tovu_fuzz::sampleDebugSections();
  // The first byte of a seed is the index into kDebugSectionNames, so reordering that table
  // changes which section an already written seed selects. Each name gets a seed holding just this
  // byte, and a second with contents when a sample exists.
  for (size_t i = 0; i < tovu_fuzz::kDebugSectionCount; ++i) {
    const std::string name = tovu_fuzz::kDebugSectionNames[i];
    Bytes empty{static_cast<uint8_t>(i)};
    seeds.push_back({"empty" + name, empty});
    for (const auto& section : sections) {
      // Matched by name, so the samples and the name table need not be in the same order.
      if (section.name == name) {
        Bytes bytes{static_cast<uint8_t>(i)};
        bytes.insert(bytes.end(), section.contents.begin(), section.contents.end());
        seeds.push_back({"sample" + name, bytes});
      }
    }
  }
  // Past the sections: a run of primitive reads, each chosen by its own
  // leading byte (u8, u16, u32, u64, string, zero-terminated string,
  // sequence of u32, map of string to u8).
  tovu_fuzz::DebugWriter primitives;
  // The count itself is one past the last section index, which selects the primitive reads.
  primitives.u8(static_cast<uint8_t>(tovu_fuzz::kDebugSectionCount));
  // Selector bytes alternate with their operands: u8(1).u16(258) writes 01 02 01, where the first
  // 01 chooses the read and 02 01 is the value. The sequence and the map further down begin with a
  // u64 count of 2, and the map repeats the key "k".
  primitives.u8(0).u8(7).u8(1).u16(258).u8(2).u32(1U << 24).u8(3).u64(~uint64_t{0});
  primitives.u8(4).str("abc").u8(5).cstr("abc").u8(6).u64(2).u32(1).u32(2);
  primitives.u8(7).u64(2).str("k").u8(1).str("k").u8(2);
  seeds.push_back({"primitives", primitives.bytes()});
  return seeds;
}

// ---- Output -----------------------------------------------------------------

bool writeSeeds(const std::filesystem::path& dir, const std::vector<Seed>& seeds) {
  // Files of the same name are replaced, but others already in the directory stay, so a renamed
  // seed leaves its old file behind.
  std::filesystem::create_directories(dir);
  for (const Seed& seed : seeds) {
    // Binary mode keeps bytes equal to a newline from being translated on platforms that do so.
    std::ofstream out(dir / seed.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.bytes.data()),
              static_cast<std::streamsize>(seed.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "tovu_fuzz_seeds: cannot write %s\n", (dir / seed.name).c_str());
      return false;
    }
  }
  std::printf("%s: %zu seeds\n", dir.c_str(), seeds.size());
  return true;
}

bool writeDictionary(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::trunc);
  // The doubled backslash puts the escape itself into the file for libFuzzer to decode. It reads
  // two hex digits, so the E after 7f stays a letter.
  out << "elf_magic=\"\\x7fELF\"\n";
  int index = 0;
  for (const char* name : tovu_fuzz::kSectionNames) {
    // The empty name would make an entry with no bytes. The index advances for written names
    // alone, which keeps the numbering without gaps, starting at section_0 for .text.
    if (*name != '\0') {
      out << "section_" << index++ << "=\"" << name << "\"\n";
    }
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tovu_fuzz_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  const std::vector<Seed> images = imageSeeds();
  // The dictionary is written first, and opening a file does not create its directory, so the root
  // must exist by now.
  std::filesystem::create_directories(root);
  // The chain stops at the first failure, so later directories are not written and streamSeeds and
  // decoderSeeds do not run. Exit status is 1 then, and 2 for wrong usage.
  const bool ok = writeDictionary(root / "sections.dict") &&
                  writeSeeds(root / "fuzz_image_load", images) &&
                  writeSeeds(root / "fuzz_create_kernel", images) &&
                  writeSeeds(root / "fuzz_exe_info", images) &&
                  writeSeeds(root / "fuzz_compile_out_stream", streamSeeds(images)) &&
                  writeSeeds(root / "fuzz_debug_decoders", decoderSeeds());
  return ok ? 0 : 1;
}
