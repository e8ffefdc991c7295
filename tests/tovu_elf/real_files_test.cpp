// Real ELF files (and a few images of the test writer) read by the container
// reader, cross-checked against GNU binutils: section names, offsets and
// header sizes with readelf, contents with objcopy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/image_writer.h"
#include "tovu_elf/elf.h"
#include "tovu_elf/elf_reader.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ElfReader;

std::optional<std::string> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string outputOf(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

struct ReadelfSection {
  std::string name;
  uint64_t address = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// Rows of `readelf -S -W`, in table order. Row 0 has no name; the type
// column is the first word starting with a capital letter.
std::vector<ReadelfSection> readelfSections(const std::string& path) {
  static const std::regex row(
      R"(^\s*\[\s*(\d+)\]\s+(?:(\S+)\s+)??([A-Z][A-Za-z0-9_+]*)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s)");
  std::vector<ReadelfSection> sections;
  std::istringstream lines(outputOf("readelf -S -W '" + path + "' 2>/dev/null"));
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (!std::regex_search(line, m, row)) continue;
    sections.push_back({m[2].str(), std::stoull(m[4].str(), nullptr, 16),
                        std::stoull(m[5].str(), nullptr, 16),
                        std::stoull(m[6].str(), nullptr, 16)});
  }
  return sections;
}

struct RealFile {
  std::string path;
  std::string objcopy;  // the objcopy that knows the file's machine
};

void PrintTo(const RealFile& file, std::ostream* out) { *out << file.path; }

std::vector<RealFile> realFiles() {
  std::vector<RealFile> files = {{"/bin/ls", "objcopy"},
                                 {TOVU_SAMPLE_OBJECT, TOVU_TARGET_OBJCOPY},
                                 {TOVU_RISCV64_OBJECT, "riscv64-linux-gnu-objcopy"},
                                 {TOVU_RISCV32_OBJECT, "riscv64-linux-gnu-objcopy"}};
  for (const char* library :
       {"/lib/x86_64-linux-gnu/libc.so.6", "/lib/aarch64-linux-gnu/libc.so.6"}) {
    if (access(library, R_OK) == 0) {
      files.push_back({library, "objcopy"});
      break;
    }
  }
  return files;
}

// objcopy reads a file through a library that keeps the symbol and string
// tables and the relocations of an object to itself; every other section
// with contents it can dump.
bool objcopyShowsContents(const ElfReader& reader, size_t index) {
  constexpr uint32_t kShtSymtab = 2, kShtStrtab = 3, kShtRela = 4, kShtRel = 9, kShtGroup = 17;
  constexpr uint64_t kShfAlloc = 0x2;
  if (index == reader.header().shstrndx) return false;
  const tovu_elf::SectionHeader header = reader.sectionHeader(index);
  const uint32_t type = header.type;
  const bool tables = type == kShtSymtab || type == kShtStrtab || type == kShtRela ||
                      type == kShtRel || type == kShtGroup;
  return !tables || (header.flags & kShfAlloc) != 0;
}

class RealFiles : public testing::TestWithParam<RealFile> {};

TEST_P(RealFiles, AgreeWithReadelfAndObjcopy) {
  const RealFile& file = GetParam();
  if (file.path.empty()) GTEST_SKIP() << "riscv64-linux-gnu-as was not found at configure time";
  const std::optional<std::string> bytes = fileBytes(file.path);
  if (!bytes) GTEST_SKIP() << file.path << " is not readable";
  const ByteSpan image(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());

  const std::unique_ptr<ElfReader> reader = ElfReader::copyOf(image);
  ASSERT_TRUE(reader->read().ok());
  EXPECT_TRUE(tovu_elf::ELF::load(image).has_value());

  const std::vector<ReadelfSection> expected = readelfSections(file.path);
  ASSERT_FALSE(expected.empty()) << "readelf printed no sections";
  ASSERT_EQ(reader->sectionCount(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The header is decoded from the image again when asked for.
    const tovu_elf::SectionHeader header = reader->sectionHeader(i);
    EXPECT_EQ(reader->sectionName(i), expected[i].name) << "section " << i;
    EXPECT_EQ(header.addr, expected[i].address) << expected[i].name;
    EXPECT_EQ(header.offset, expected[i].offset) << expected[i].name;
    EXPECT_EQ(header.size, expected[i].size) << expected[i].name;
  }

  // Dump every section with contents in one objcopy run and compare.
  char dir[] = "/tmp/tovu_real_files_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string command = file.objcopy;
  std::map<std::string, size_t> dumped;
  for (size_t i = 0; i < reader->sectionCount(); ++i) {
    const std::string name(reader->sectionName(i));
    if (reader->sectionContents(i).empty() || name.empty()) continue;
    // objcopy names one of equal names
    if (ElfReader::contentsOf(*reader->findSection(name)).data() !=
        reader->sectionContents(i).data()) {
      continue;
    }
    if (!objcopyShowsContents(*reader, i)) continue;
    const std::string out = std::string(dir) + "/" + std::to_string(dumped.size());
    command += " --dump-section '" + name + "=" + out + "'";
    dumped[out] = i;
  }
  ASSERT_FALSE(dumped.empty());
  command += " '" + file.path + "' " + dir + "/copy 2>&1";
  const std::string diagnostics = outputOf(command);
  for (const auto& [out, index] : dumped) {
    const std::optional<std::string> contents = fileBytes(out);
    const std::string_view name = reader->sectionName(index);
    ASSERT_TRUE(contents.has_value()) << name << ": " << diagnostics;
    const ByteSpan held = reader->sectionContents(index);
    EXPECT_EQ(*contents, std::string(reinterpret_cast<const char*>(held.data()), held.size()))
        << name;
    std::remove(out.c_str());
  }
  std::remove((std::string(dir) + "/copy").c_str());
  rmdir(dir);
}

// Images of the test writer whose section table is not the last thing in the
// file (their program headers follow it), so nothing but e_shnum bounds the
// table: written to a file and read by readelf, they give the same sections.
TEST(WrittenImages, WithProgramHeadersAfterTheTableAgreeWithReadelf) {
  struct Case {
    unsigned elfClass;
    bool bigEndian;
  };
  for (const Case c : {Case{32, true}, Case{32, false}, Case{64, true}}) {
    SCOPED_TRACE(std::to_string(c.elfClass) + (c.bigEndian ? "-bit big-endian" : "-bit"));
    tovu_test::ImageWriter writer(c.elfClass, c.bigEndian);
    writer.addText(".text", "code").addText(".data", "data!").addSegment({});
    const tovu_test::Bytes image = writer.build();
    char path[] = "/tmp/tovu_written_image_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, image.data(), image.size()), static_cast<ssize_t>(image.size()));
    close(fd);
    const std::vector<ReadelfSection> expected = readelfSections(path);
    std::remove(path);

    const std::unique_ptr<ElfReader> reader =
        ElfReader::copyOf(ByteSpan(image.data(), image.size()));
    ASSERT_TRUE(reader->read().ok());
    ASSERT_EQ(expected.size(), 4U) << "readelf printed other sections";
    ASSERT_EQ(reader->sectionCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const tovu_elf::SectionHeader header = reader->sectionHeader(i);
      EXPECT_EQ(reader->sectionName(i), expected[i].name) << "section " << i;
      EXPECT_EQ(header.offset, expected[i].offset) << expected[i].name;
      EXPECT_EQ(header.size, expected[i].size) << expected[i].name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Machine, RealFiles, testing::ValuesIn(realFiles()),
                         [](const testing::TestParamInfo<RealFile>& param) {
                           return "file" + std::to_string(param.index);
                         });

}  // namespace
