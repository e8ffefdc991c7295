// `check` over a tree of images the test writes: one line per file in
// sorted order with the library's verdict, a summary, the exit status, and
// the same output however many files are checked at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;

KernelImage withDebugSection(const std::string& name, Bytes contents) {
  KernelImage image;
  Section section;
  section.name = name;
  section.data = std::move(contents);
  image.extra.push_back(section);
  return image;
}

Bytes withHeader(void (*set)(HeaderOverrides&)) {
  HeaderOverrides overrides;
  set(overrides);
  return kernelImageWriter(KernelImage{}).override(overrides).build();
}

// A kernel whose .text of 16 bytes has only its first 10 in the file: it
// starts 10 bytes before the image's end.
Bytes withTextCut(tovu_test::ImageWriter writer) {
  const uint64_t size = writer.build().size();
  Bytes image = writer.build();
  putField(image, writer.sectionHeaderOffset(1) + 24, 8, size - 10, false);
  return image;
}

// withTextCut, with a program header table past the end of the image and a
// section name table without its final zero byte as well. The table holds
// "\0.text\0", the three stack names and ".shstrtab\0": 0x40 bytes, the last
// name at 0x36.
Bytes withThreeLosses() {
  KernelImage kernel;
  kernel.text = Bytes(16, 0x13);
  ImageWriter writer = kernelImageWriter(kernel);
  HeaderOverrides phdrs;
  phdrs.phoff = writer.build().size() - 8;
  phdrs.phnum = 1;
  phdrs.phentsize = 56;
  writer.override(phdrs);
  Bytes image = withTextCut(writer);
  image.at(writer.nameTableEnd() - 1) = 'X';
  return image;
}

struct TreeFile {
  std::string name;  // under the tree's root
  Bytes bytes;
  std::string verdict;   // what follows "NAME: "
  off_t sparseSize = 0;  // instead of the bytes: a file of this size, all holes
};

std::string hexOf(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string hexSize(const Bytes& bytes) { return hexOf(bytes.size()); }

// Every refusal kind the image writer can make, next to images that are
// accepted, in the order of the walk: names in byte order, a directory's
// files where its name sorts ("accepted" before "accepted.elf"). Kinds the
// writer cannot make need an image or a section of 4 GiB, or a section view
// that the reader never hands out.
std::vector<TreeFile> treeFiles() {
  KernelImage noVpu;
  noVpu.vpuStack.reset();
  KernelImage emptySpu;
  emptySpu.spuStack = "\n";
  KernelImage letterInVcu;
  letterInVcu.vcuStack = "12a\n";
  KernelImage hugeVpu;
  hugeVpu.vpuStack = "99999999999\n";
  KernelImage hugeBss;
  hugeBss.bss = 0xFFFFFFFF;
  KernelImage cutAttributes;
  cutAttributes.attributes = Bytes{116, 1, 118};  // tag 118 without its value
  KernelImage withArguments;
  withArguments.kernelInfo = "u8p,s32";
  const Bytes noClass = concat({Bytes{0x7F, 'E', 'L', 'F', 2, 1}, Bytes(10, 0)});
  const Bytes farPhoff = withHeader([](HeaderOverrides& h) { h.phoff = 0x100000; });
  const Bytes farPhoffNoClass = withHeader([](HeaderOverrides& h) {
    h.identClass = 0;
    h.phoff = 0x100000;
  });
  const Bytes cutTable = withHeader([](HeaderOverrides& h) {
    h.shnum = 10;
    h.shstrndx = 5;
  });
  KernelImage textOf16;
  textOf16.text = Bytes(16, 0x13);
  const Bytes textCut = withTextCut(kernelImageWriter(textOf16));
  const Bytes losses = withThreeLosses();
  Section nobitsId;
  nobitsId.name = ".tovu.dbg.id";
  nobitsId.type = kShtNobits;
  nobitsId.size = 5;
  KernelImage nobitsDebug;
  nobitsDebug.extra.push_back(nobitsId);

  return {
      {"accepted/arguments.elf", buildKernelImage(withArguments), "ok"},
      {"accepted/minimal.elf", buildKernelImage(KernelImage{}), "ok"},
      {"accepted/note.elf", buildKernelImage(cutAttributes),
       "ok (note: attributes/scan-stopped-early: attribute scan stopped at the item at offset "
       "0x2 of the 0x3-byte section: the ULEB128 value of tag 118 runs past the end of the "
       "section)"},
      {"accepted/notes.elf", losses,
       "ok (notes: container/phdrs-past-end: the program header table at e_phoff " +
           hexOf(losses.size() - 8) + " with e_phnum 1 and e_phentsize 56 ends at " +
           hexOf(losses.size() + 48) + ", past the end of the image at " + hexOf(losses.size()) +
           "; container/name-table-unterminated: the section name table (section 5) does not "
           "end in a zero byte: the name at offset 0x36 runs to the table's end at 0x40, so the "
           "name of section 5 is cut there; kernel/section-partly-in-file: section .text has 10 "
           "of its 16 bytes (sh_size) in the file; the kernel gets 10 bytes: the image ends at " +
           hexOf(losses.size()) + ", 10 bytes after sh_offset " + hexOf(losses.size() - 10) + ")"},
      {"accepted/sample.elf", readBytes(kSample), "ok"},
      {"accepted/text-cut.elf", textCut,
       "ok (note: kernel/section-partly-in-file: section .text has 10 of its 16 bytes (sh_size) "
       "in the file; the kernel gets 10 bytes: the image ends at " +
           hexOf(textCut.size()) + ", 10 bytes after sh_offset " + hexOf(textCut.size() - 10) +
           ")"},
      {"accepted.elf", readBytes(kSample), "ok"},
      {"container/bad-magic.txt", bytesOf("this is not a device image\n"),
       "refused: container/bad-magic: e_ident starts 74 68 69 73, not 7f 45 4c 46"},
      {"container/no-class-fits.elf", noClass,
       "refused: container/no-class-fits: EI_CLASS 2: read as 64-bit, the image has 16 bytes, "
       "fewer than the 64 of the ELF header"},
      {"container/phoff-no-class.elf", farPhoffNoClass,
       "refused: container/phoff-outside-image: e_phoff 0x100000 is not below the image size " +
           hexSize(farPhoffNoClass) +
           " (EI_CLASS 0 names neither class, so the header is read as 64-bit)"},
      {"container/phoff.elf", farPhoff,
       "refused: container/phoff-outside-image: e_phoff 0x100000 is not below the image size " +
           hexSize(farPhoff)},
      {"container/short.elf", Bytes{0x7F, 'E', 'L', 'F', 2, 1},
       "refused: container/shorter-than-ident: the image has 6 bytes, fewer than the 16 of "
       "e_ident"},
      {"container/shstrndx-cut.elf", cutTable,
       "refused: container/shstrndx-outside-table: e_shstrndx 5 is not below the 5 section "
       "entries in the file: e_shnum is 10, and the table at e_shoff " +
           hexOf(kernelImageWriter(KernelImage{}).sectionHeaderOffset(0)) +
           " with e_shentsize 64 is cut by the end of the image at " + hexSize(cutTable)},
      {"container/shstrndx.elf", withHeader([](HeaderOverrides& h) { h.shstrndx = 200; }),
       "refused: container/shstrndx-outside-table: e_shstrndx 200 is not below the 5 section "
       "entries"},
      {"debug/cfg.elf", buildKernelImage(withDebugSection(".tovu.dbg.cfg", Bytes(17, 0))),
       "refused: debug/cfg-cut-short: debug section .tovu.dbg.cfg: 1 byte left at offset 0x10 "
       "after record 1 (records are 16 bytes)"},
      {"debug/comment.elf", buildKernelImage(withDebugSection(".comment", bytesOf("AB"))),
       "refused: debug/comment-cut-short: debug section .comment: string 1 at offset 0x0 has no "
       "zero byte before the end of the section at 0x2"},
      {"debug/id-nobits.elf", buildKernelImage(nobitsDebug),
       "refused: debug/id-cut-short: debug section .tovu.dbg.id: 0 bytes, fewer than the 5 of "
       "the record; the section is NOBITS (sh_size 5), so it has no bytes in the file"},
      {"debug/id.elf", buildKernelImage(withDebugSection(".tovu.dbg.id", Bytes(4, 0))),
       "refused: debug/id-cut-short: debug section .tovu.dbg.id: 4 bytes, fewer than the 5 of "
       "the record"},
      {"debug/instr.elf", buildKernelImage(withDebugSection(".tovu.dbg.instr", Bytes(7, 0))),
       "refused: debug/instr-cut-short: debug section .tovu.dbg.instr: 1 byte left at offset 0x6 "
       "after record 1 (records are 6 bytes)"},
      {"debug/latency.elf", buildKernelImage(withDebugSection(".tovu.dbg.latency", Bytes(9, 0))),
       "refused: debug/latency-cut-short: debug section .tovu.dbg.latency: 9 bytes, fewer than "
       "one record (records are 10 bytes)"},
      {"debug/spill.elf", buildKernelImage(withDebugSection(".tovu.dbg.spill", Bytes(6, 0))),
       "refused: debug/spill-cut-short: debug section .tovu.dbg.spill: the text of record 1 at "
       "offset 0x0 has no zero byte before the end of the section at 0x6"},
      {"debug/src.elf", buildKernelImage(withDebugSection(".tovu.dbg.src", Bytes(4, 0))),
       "refused: debug/src-cut-short: debug section .tovu.dbg.src: 4 bytes, fewer than the 8 of "
       "the entry count"},
      {"debug/swp.elf", buildKernelImage(withDebugSection(".tovu.dbg.swp", Bytes(6, 0))),
       "refused: debug/swp-cut-short: debug section .tovu.dbg.swp: 2 bytes left at offset 0x4 "
       "after record 1 (records are 4 bytes)"},
      {"debug/sym.elf", buildKernelImage(withDebugSection(".tovu.dbg.sym", Bytes(4, 0))),
       "refused: debug/sym-cut-short: debug section .tovu.dbg.sym: 4 bytes, fewer than the 8 of "
       "the entry count"},
      {"empty.elf", {}, "refused: kernel/bad-arguments: the image size is 0"},
      {"huge.elf", {}, "cannot read: larger than 256 MiB", off_t{300} << 20},
      {"kernel/local-mem.elf", buildKernelImage(hugeBss),
       "refused: kernel/local-mem-too-large: local memory of 4294967296 bytes does not fit 32 "
       "bits (local block 0 bytes, .bss 4294967295 bytes, .heap 0 bytes)"},
      {"kernel/stack-empty.elf", buildKernelImage(emptySpu),
       "refused: kernel/stack-empty: SPU stack size text is empty (section .tovu.stack.rv)"},
      {"kernel/stack-letter.elf", buildKernelImage(letterInVcu),
       "refused: kernel/stack-not-decimal: VCU stack size text \"12a\" is not a decimal "
       "integer: byte 2 is 0x61 (section .tovu.stack.vcu)"},
      {"kernel/stack-missing.elf", buildKernelImage(noVpu),
       "refused: kernel/stack-section-missing: section .tovu.stack.vpu is absent: none of the 4 "
       "section entries has that name (names from section 3)"},
      {"kernel/stack-range.elf", buildKernelImage(hugeVpu),
       "refused: kernel/stack-out-of-range: VPU stack size text \"99999999999\" does not fit a "
       "32-bit signed integer (section .tovu.stack.vpu)"},
  };
}

// A file above the tool's 256 MiB limit, without the disk space.
void writeSparse(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

class ToolCheck : public testing::Test {
 protected:
  void SetUp() override {
    root_ = scratchDirectory() + "/tree";
    for (const TreeFile& file : treeFiles()) {
      const std::string path = root_ + "/" + file.name;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      if (file.sparseSize != 0) {
        writeSparse(path, file.sparseSize);
      } else {
        writeBytes(path, file.bytes);
      }
      expected_.push_back(path + ": " + file.verdict);
    }
    // Links inside a walk are not followed, to files or to directories.
    std::filesystem::create_symlink("accepted/sample.elf", root_ + "/link-to-sample.elf");
    std::filesystem::create_directory_symlink("accepted", root_ + "/link-to-accepted");
  }

  std::string root_;
  std::vector<std::string> expected_;  // the file lines, in sorted order
};

TEST_F(ToolCheck, OneLinePerFileInSortedOrderThenTheSummary) {
  const std::string missing = root_ + "-missing";
  const ToolRun run = runTool({"check", root_, missing});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> expected = expected_;
  expected.push_back(missing + ": cannot read: No such file or directory");
  expected.push_back(
      "checked 32 files: 7 ok, 23 refused (1 container/bad-magic, 1 container/no-class-fits, 2 "
      "container/phoff-outside-image, 1 container/shorter-than-ident, 2 "
      "container/shstrndx-outside-table, 1 debug/cfg-cut-short, 1 debug/comment-cut-short, 2 "
      "debug/id-cut-short, 1 debug/instr-cut-short, 1 debug/latency-cut-short, 1 "
      "debug/spill-cut-short, 1 debug/src-cut-short, 1 debug/swp-cut-short, 1 "
      "debug/sym-cut-short, 1 kernel/bad-arguments, 1 kernel/local-mem-too-large, 1 "
      "kernel/stack-empty, 1 kernel/stack-not-decimal, 1 kernel/stack-out-of-range, 1 "
      "kernel/stack-section-missing), 2 cannot read; skipped 2 entries that are not regular "
      "files");
  EXPECT_EQ(lines(run.out), expected);
}

// The text verdict of an ok document: "ok", then its notes as the text
// form writes them, from "notes"; noteCode and note are the first's.
std::string okFromJson(const nlohmann::json& document) {
  if (!document.contains("notes")) {
    EXPECT_FALSE(document.contains("noteCode"));
    return "ok";
  }
  const nlohmann::json& notes = document.at("notes");
  EXPECT_EQ(document.at("noteCode"), notes.at(0).at("code"));
  EXPECT_EQ(document.at("note"), notes.at(0).at("message"));
  std::string text = notes.size() == 1 ? "ok (note: " : "ok (notes: ";
  for (size_t i = 0; i < notes.size(); ++i) {
    text += (i == 0 ? "" : "; ") + notes[i].at("code").get<std::string>() + ": " +
            notes[i].at("message").get<std::string>();
  }
  return text + ")";
}

// Each line is a document of its own; the verdicts are those of the text
// form, and the summary document counts them.
TEST_F(ToolCheck, JsonLinesOneDocumentPerFileThenTheSummary) {
  const ToolRun run = runTool({"check", "--json", root_});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "");
  const std::vector<nlohmann::json> documents = jsonLines(run.out);
  ASSERT_EQ(documents.size(), expected_.size() + 1);
  const std::vector<TreeFile> files = treeFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    const nlohmann::json& document = documents[i];
    const std::string& verdict = files[i].verdict;
    EXPECT_EQ(document.at("file"), root_ + "/" + files[i].name);
    if (verdict.rfind("ok", 0) == 0) {
      EXPECT_EQ(document.at("verdict"), "ok");
      EXPECT_EQ(okFromJson(document), verdict);
    } else if (verdict.rfind("refused: ", 0) == 0) {
      EXPECT_EQ(document.at("verdict"), "refused");
      const std::string reason =
          document.at("code").get<std::string>() + ": " + document.at("message").get<std::string>();
      EXPECT_EQ("refused: " + reason, verdict);
    } else {
      EXPECT_EQ(document.at("verdict"), "unreadable");
      EXPECT_EQ(document.at("reason"), verdict);
    }
  }
  const nlohmann::json& note = documents.at(2);
  EXPECT_EQ(note.at("noteCode"), "attributes/scan-stopped-early");
  EXPECT_EQ(note.at("note").get<std::string>().rfind("attribute scan stopped at", 0), 0U);
  // The first of several notes stands in noteCode and note.
  const nlohmann::json& notes = documents.at(3);
  EXPECT_EQ(notes.at("noteCode"), "container/phdrs-past-end");
  EXPECT_EQ(notes.at("note"), notes.at("notes").at(0).at("message"));
  ASSERT_EQ(notes.at("notes").size(), 3U);
  EXPECT_EQ(notes.at("notes").at(2).at("code"), "kernel/section-partly-in-file");
  EXPECT_FALSE(documents.at(0).contains("notes"));
  const nlohmann::json summary = documents.back().at("summary");
  EXPECT_EQ(summary.at("files"), 31);
  EXPECT_EQ(summary.at("ok"), 7);
  EXPECT_EQ(summary.at("refused"), 23);
  EXPECT_EQ(summary.at("unreadable"), 1);
  EXPECT_EQ(summary.at("codes").size(), 20U);
  EXPECT_EQ(summary.at("codes").at("kernel/stack-empty"), 1);
}

// Hundreds of files over many threads: the order is the walk's, and no
// line is lost or doubled, whatever the number of jobs.
TEST_F(ToolCheck, SameOutputWhateverTheJobs) {
  const std::string many = root_ + "/many";
  std::filesystem::create_directory(many);
  const Bytes sample = readBytes(kSample);
  const Bytes refused = truncated(sample, 100);
  for (int i = 0; i < 400; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/%03d.elf", i);
    writeBytes(many + name, i % 7 == 3 ? refused : sample);
  }
  const ToolRun one = runTool({"check", "--jobs", "1", root_});
  EXPECT_EQ(one.exitStatus, 1);
  EXPECT_EQ(lines(one.out).size(), expected_.size() + 400 + 1);
  for (const char* jobs : {"2", "7", "64"}) {
    const ToolRun run = runTool({"check", "--jobs", jobs, root_});
    EXPECT_EQ(run.out, one.out) << jobs;
    // Not a terminal: no progress line.
    EXPECT_EQ(run.err, "") << jobs;
  }
}

// On a terminal, a long run shows how far it is, and takes the line away
// before it ends; standard output is the same as without one.
TEST(ToolCheckProgress, ALineOnTheTerminalWhileManyFilesRemain) {
  const std::string dir = scratchDirectory();
  const Bytes sample = readBytes(kSample);
  for (int i = 0; i < 700; ++i) {
    writeBytes(dir + "/" + std::to_string(i) + ".elf", sample);
  }
  const ToolRun plain = runTool({"check", "--jobs", "2", dir});
  EXPECT_EQ(plain.err, "");
  const ToolRun run = runToolWithTerminalErr({"check", "--jobs", "2", dir});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.err.rfind("\r\033[Kchecked 1 of 700 files", 0), 0U) << run.err;
  const std::string erase = "\r\033[K";
  ASSERT_GE(run.err.size(), erase.size());
  EXPECT_EQ(run.err.substr(run.err.size() - erase.size()), erase);

  // A few hundred files end soon enough without it.
  const ToolRun few = runToolWithTerminalErr({"check", dir + "/1.elf", dir + "/2.elf"});
  EXPECT_EQ(few.exitStatus, 0);
  EXPECT_EQ(few.err, "");
}

TEST_F(ToolCheck, ExitsWithZeroWhenEveryFileIsOk) {
  const std::string accepted = root_ + "/accepted";
  const ToolRun run = runTool({"check", accepted, root_ + "/accepted.elf"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(lines(run.out).back(), "checked 7 files: 7 ok, 0 refused, 0 cannot read");
}

// All output is valid UTF-8: a name that is not has each stray byte
// replaced, and the JSON keeps the raw bytes in hex; a control character
// in a name is shown escaped in text.
TEST(ToolCheckNames, NamesThatAreNotUtf8OrHoldControlCharacters) {
  const std::string dir = scratchDirectory();
  const std::string latin1 = dir + "/caf\xe9.elf";
  const std::string escape = dir + "/bell\x07.elf";
  const Bytes sample = readBytes(kSample);
  writeBytes(latin1, sample);
  writeBytes(escape, sample);

  const ToolRun text = runTool({"check", dir});
  EXPECT_EQ(text.exitStatus, 0);
  EXPECT_EQ(lines(text.out), (std::vector<std::string>{
                                 dir + "/bell^G.elf: ok",
                                 dir + "/caf\xef\xbf\xbd.elf: ok",
                                 "checked 2 files: 2 ok, 0 refused, 0 cannot read",
                             }));

  const ToolRun json = runTool({"check", "--json", dir});
  const std::vector<nlohmann::json> documents = jsonLines(json.out);
  ASSERT_EQ(documents.size(), 3U);
  EXPECT_EQ(documents[0].at("file"), escape);
  EXPECT_FALSE(documents[0].contains("fileBytes"));
  EXPECT_EQ(documents[1].at("file"), dir + "/caf\xef\xbf\xbd.elf");
  std::string hexName;
  for (const char c : latin1) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
    hexName += pair;
  }
  EXPECT_EQ(documents[1].at("fileBytes"), hexName);
}

// Which bytes of a name are stray: each one that begins no well-formed
// sequence is replaced on its own, and valid text, four-byte characters
// included, is kept.
TEST(ToolCheckNames, EachStrayByteIsReplacedOnItsOwn) {
  struct Case {
    std::string name;
    std::string json;  // the name as "file" holds it
    std::string text;  // the name in the text line
  };
  const std::string fffd = "\xef\xbf\xbd";
  const std::vector<Case> cases = {
      {"overlong-\xc0\xaf", "overlong-" + fffd + fffd, "overlong-" + fffd + fffd},
      {"surrogate-\xed\xa0\x80", "surrogate-" + fffd + fffd + fffd,
       "surrogate-" + fffd + fffd + fffd},
      {"cut-\xe2\x82", "cut-" + fffd + fffd, "cut-" + fffd + fffd},
      {"above-\xf4\x90\x80\x80", "above-" + fffd + fffd + fffd + fffd,
       "above-" + fffd + fffd + fffd + fffd},
      {"smile-\xf0\x9f\x98\x80", "smile-\xf0\x9f\x98\x80", "smile-\xf0\x9f\x98\x80"},
      {"csi-\xc2\x9b", "csi-\xc2\x9b", "csi-<U+009B>"},
      {"del-\x7f", "del-\x7f", "del-^?"},
  };
  const std::string dir = scratchDirectory();
  for (const Case& c : cases) {
    const std::string file = dir + "/" + c.name;
    writeBytes(file, {});
    const ToolRun text = runTool({"check", file});
    EXPECT_EQ(lines(text.out).at(0),
              dir + "/" + c.text + ": refused: kernel/bad-arguments: the image size is 0")
        << c.name;
    const ToolRun json = runTool({"check", "--json", file});
    const std::vector<nlohmann::json> documents = jsonLines(json.out);
    ASSERT_EQ(documents.size(), 2U) << c.name;
    EXPECT_EQ(documents[0].at("file"), dir + "/" + c.json) << c.name;
    EXPECT_EQ(documents[0].contains("fileBytes"), c.json != c.name) << c.name;
  }
}

// The example for right after scripts/run.sh, which the README and the
// manual show, run as they say in a copy of build/tools/sample: the output
// is theirs, line for line.
class ToolCheckExample : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolCheckExample, TheExampleAfterRunSh) {
  const std::string page = GetParam();
  const std::vector<std::string> commands = {
      "$ printf 'this is not a device image\\n' > notes.txt",
      "$ head -c 10 sample/sample_kernel.elf > cut.elf",
      "$ ./tovu-ci check sample notes.txt cut.elf",
  };
  EXPECT_EQ(pageLinesAfter(page, commands[0]).at(0), commands[1]);
  EXPECT_EQ(pageLinesAfter(page, commands[1]).at(0), commands[2]);
  const std::vector<std::string> expected = pageLinesAfter(page, commands[2]);
  ASSERT_EQ(expected.size(), 5U);

  const std::string dir = scratchDirectory();
  std::filesystem::create_directory(dir + "/sample");
  const std::string object = kSample.substr(0, kSample.size() - 4) + ".o";
  writeBytes(dir + "/sample/sample_kernel.elf", readBytes(kSample));
  writeBytes(dir + "/sample/sample_kernel.o", readBytes(object));
  writeBytes(dir + "/notes.txt", bytesOf("this is not a device image\n"));
  writeBytes(dir + "/cut.elf", truncated(readBytes(kSample), 10));
  const ToolRun run = runToolInDirectory(dir, {"check", "sample", "notes.txt", "cut.elf"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(lines(run.out), expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, ToolCheckExample,
                         ::testing::Values("README.md", "docs/tovu-ci.md"));

}  // namespace
}  // namespace tovu_test
