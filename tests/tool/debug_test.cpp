// `debug`: the decoded debug sections of the sample, and of an image that
// carries all nine, compared with what was written into them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

// Runs the tool's `debug` command on kernel images and compares its text or JSON lines with
// expected values spelled out by hand. Apart from the sample, each image is built from raw section
// bytes: the small writers below make the bytes, debugSection names them, and a KernelImage
// carries them in `extra` until buildKernelImage and writeBytes turn them into a file. The tool
// reports nine sections in one fixed order whatever the image holds, so the tests pick a section
// by its position. Malformed images add a refusal after those nine and exit with 1.
const std::string kSample = TOVU_SAMPLE_IMAGE;

// The sample's source writes four debug sections, and the assembler the
// comment of its .ident.
TEST(ToolDebug, TheSamplesSections) {
  // The whole output is compared, so spacing, the singular "1 entry" and the lines for absent
  // sections are all pinned. Counts and kinds are printed in decimal, addresses and graph words in
  // hex.
  const ToolRun run = runTool({"debug", kSample});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, kSample +
                         "\n"
                         "  .tovu.dbg.id (idInfo): code 3, valueA 31, valueB 1\n"
                         "  .tovu.dbg.spill (spillInfo): absent\n"
                         "  .tovu.dbg.swp (swpInfo): absent\n"
                         "  .tovu.dbg.instr (instrInfo): 2 entries\n"
                         "    0x14:0  kind 1\n"
                         "    0x18:0  kind 2\n"
                         "  .tovu.dbg.latency (latencyInfo): absent\n"
                         "  .tovu.dbg.cfg (controlFlowGraph): 2 entries\n"
                         "    words 0x0 0x14 0x0 0x1\n"
                         "    words 0x14 0x30 0x1 0x2\n"
                         "  .tovu.dbg.src (srcInfo): absent\n"
                         "  .tovu.dbg.sym (symbolInfo): 1 entry\n"
                         "    \"kernel_entry\"  kind 1  address 0x10000\n"
                         "  .comment (comment): 1 entry\n"
                         "    \"tovu-ci sample kernel 1.0\"\n");
}

// The same image as above, but numbers arrive in decimal: the text's 0x14 is 20 here, and 0x10000
// is 65536.
TEST(ToolDebug, TheSamplesSectionsAsJsonLines) {
  const ToolRun run = runTool({"debug", "--json", kSample});
  EXPECT_EQ(run.exitStatus, 0);
  // One document per section and none for the file itself, so absent sections count towards the
  // nine. The size must be asserted before the fixed indexes below are used.
  const std::vector<nlohmann::json> documents = jsonLines(run.out);
  ASSERT_EQ(documents.size(), 9U);
  // Position is what matters in this table: entry i describes document i, and the literal indexes
  // used throughout these tests, such as 5 for the control flow graph, follow from it.
  const std::vector<std::pair<std::string, std::string>> order = {
      {".tovu.dbg.id", "idInfo"},
      {".tovu.dbg.spill", "spillInfo"},
      {".tovu.dbg.swp", "swpInfo"},
      {".tovu.dbg.instr", "instrInfo"},
      {".tovu.dbg.latency", "latencyInfo"},
      {".tovu.dbg.cfg", "controlFlowGraph"},
      {".tovu.dbg.src", "srcInfo"},
      {".tovu.dbg.sym", "symbolInfo"},
      {".comment", "comment"}};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(documents[i].at("file"), kSample);
    EXPECT_EQ(documents[i].at("section"), order[i].first);
    EXPECT_EQ(documents[i].at("member"), order[i].second);
    // A record is there exactly when the section is: an absent section has `present` false and no
    // `record` key at all, rather than a null or empty one.
    EXPECT_EQ(documents[i].at("present"), documents[i].contains("record"));
  }
  EXPECT_EQ(documents[0].at("record"),
            nlohmann::json::parse(R"({"code":3,"valueA":31,"valueB":1})"));
  EXPECT_FALSE(documents[1].at("present"));
  // Location keys are objects of address and index, where the text form joins the two with a
  // colon: 0x14:0 becomes address 20, index 0.
  EXPECT_EQ(documents[3].at("record"), nlohmann::json::parse(R"({"entries":[
      {"key":{"address":20,"index":0},"value":{"kind":1}},
      {"key":{"address":24,"index":0},"value":{"kind":2}}]})"));
  EXPECT_EQ(documents[5].at("record"),
            nlohmann::json::parse(R"({"entries":[{"words":[0,20,0,1]},{"words":[20,48,1,2]}]})"));
  EXPECT_EQ(documents[7].at("record"), nlohmann::json::parse(R"({"entries":[
      {"key":"kernel_entry","value":{"kind":1,"address":65536}}]})"));
}

Bytes u32(uint64_t value) { return littleEndian(value, 4); }
Bytes u64(uint64_t value) { return littleEndian(value, 8); }
// A counted text: its length as 8 little-endian bytes, then the characters with no zero byte after
// them. "b" therefore takes 9 bytes. The spill and comment sections don't use this form; their
// texts end in a zero byte instead.
Bytes str(const std::string& text) { return concat({u64(text.size()), bytesOf(text)}); }

// Sets the name and the contents only; every other field of the Section stays as default
// construction leaves it. The bytes are taken by value and moved in, so callers can pass a
// temporary from concat.
Section debugSection(const std::string& name, Bytes data) {
  Section section;
  section.name = name;
  section.data = std::move(data);
  return section;
}

// All nine sections, with records out of key order, a location met twice,
// texts that hold control characters and a key that is a prefix of another.
Bytes imageWithEveryDebugSection() {
  KernelImage kernel;
  // The bytes are chosen so that a wrong decoding shows. In the identification record 2,1 reads as
  // 0x0102 = 258 and 4,3 as 0x0304 = 772; in the other byte order the first would be 513. In the
  // spill, instr and latency records the byte after the address is the index, so {1, 5} at 0x20 is
  // index 1, kind 5. The last lone zero byte of the comment section is a third, empty string.
  kernel.extra = {
      debugSection(".tovu.dbg.id", Bytes{7, 2, 1, 4, 3}),
      debugSection(".tovu.dbg.spill",
                   concat({u32(0x20), Bytes{1, 5}, bytesOf("late"), Bytes{0}, u32(0x10),
                           Bytes{0, 6}, bytesOf("\x1b]0;x"), Bytes{0}})),
      debugSection(".tovu.dbg.swp", concat({u32(7), u32(3), u32(7)})),
      debugSection(".tovu.dbg.instr", concat({u32(16), Bytes{1, 9}, u32(16), Bytes{0, 8}})),
      debugSection(".tovu.dbg.latency",
                   concat({u32(0x40), Bytes{0, 1, 2, 3, 4, 5}, u32(0x30), Bytes{0, 9, 9, 9, 9, 9},
                           u32(0x40), Bytes{0, 6, 7, 8, 9, 10}})),
      debugSection(".tovu.dbg.cfg", concat({u32(1), u32(2), u32(3), u32(4)})),
      debugSection(".tovu.dbg.src", concat({u64(2), str("main.c"), u64(2), str("a"), str("b"),
                                            str("main"), u64(0)})),
      debugSection(".tovu.dbg.sym", concat({u64(2), str("b"), Bytes{2}, u32(0x200), str("a"),
                                            Bytes{1}, u32(0x100)})),
      debugSection(".comment",
                   concat({bytesOf("first"), Bytes{0}, bytesOf("tab\there"), Bytes{0}, Bytes{0}})),
  };
  return buildKernelImage(kernel);
}

// Checks what decoding does to the order and to repeats. Keyed entries come out sorted by address,
// then index, or by name, with "main" before "main.c"; the comment strings keep their written
// order.
TEST(ToolDebug, EveryRecordAsItWasWritten) {
  const std::string file = scratchDirectory() + "/debug.elf";
  writeBytes(file, imageWithEveryDebugSection());
  const ToolRun run = runTool({"debug", "--json", file});
  EXPECT_EQ(run.exitStatus, 0);
  const std::vector<nlohmann::json> documents = jsonLines(run.out);
  ASSERT_EQ(documents.size(), 9U);
  const std::vector<std::string> records = {
      R"({"code":7,"valueA":258,"valueB":772})",
      R"({"entries":[{"key":{"address":16,"index":0},"value":{"kind":6,"text":"\u001b]0;x"}},
                     {"key":{"address":32,"index":1},"value":{"kind":5,"text":"late"}}]})",
      R"({"locs":[{"address":3},{"address":7}]})",
      R"({"entries":[{"key":{"address":16,"index":0},"value":{"kind":8}},
                     {"key":{"address":16,"index":1},"value":{"kind":9}}]})",
      R"({"entries":[{"key":{"address":48,"index":0},"value":[{"values":[9,9,9,9,9]}]},
                     {"key":{"address":64,"index":0},
                      "value":[{"values":[1,2,3,4,5]},{"values":[6,7,8,9,10]}]}]})",
      R"({"entries":[{"words":[1,2,3,4]}]})",
      R"({"entries":[{"key":"main","value":{"items":[]}},
                     {"key":"main.c","value":{"items":["a","b"]}}]})",
      R"({"entries":[{"key":"a","value":{"kind":1,"address":256}},
                     {"key":"b","value":{"kind":2,"address":512}}]})",
      R"({"entries":["first","tab\there",""]})",
  };
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_TRUE(documents[i].at("present")) << i;
    EXPECT_EQ(documents[i].at("record"), nlohmann::json::parse(records[i])) << i;
  }
}

// Texts of the debug sections that are not valid UTF-8 keep their raw bytes
// in hex beside the mended text, as file names do: a spill text, a source
// key and item, a symbol name and a comment.
TEST(ToolDebug, TextsThatAreNotUtf8KeepTheirBytes) {
  // Four bytes, 63 61 66 e9. In UTF-8 e9 opens a three-byte sequence, and nothing follows it here,
  // so it is replaced by a single U+FFFD.
  const std::string latin1 = "caf\xe9";
  KernelImage kernel;
  kernel.extra = {
      debugSection(".tovu.dbg.spill", concat({u32(0x20), Bytes{1, 5}, bytesOf(latin1), Bytes{0}})),
      debugSection(".tovu.dbg.src", concat({u64(1), str(latin1), u64(2), str("ok"), str("\xff")})),
      debugSection(".tovu.dbg.sym", concat({u64(1), str(latin1), Bytes{1}, u32(0x100)})),
      debugSection(".comment", concat({bytesOf("ok"), Bytes{0}, bytesOf(latin1), Bytes{0}})),
  };
  const std::string file = scratchDirectory() + "/latin1.elf";
  writeBytes(file, buildKernelImage(kernel));
  const ToolRun run = runTool({"debug", "--json", file});
  EXPECT_EQ(run.exitStatus, 0);
  const std::vector<nlohmann::json> documents = jsonLines(run.out);
  ASSERT_EQ(documents.size(), 9U);
  // The hex stands in a sibling key named after the text it belongs to: `textBytes` here,
  // `keyBytes` and `itemsBytes` below. Texts that are valid UTF-8 get no such key, as the exact
  // records of the test above show.
  EXPECT_EQ(documents[1].at("record"), nlohmann::json::parse(R"({"entries":[
      {"key":{"address":32,"index":1},
       "value":{"kind":5,"text":"caf\ufffd","textBytes":"636166e9"}}]})"));
  // For a list, one bad text brings the bytes of all of them: "ok" is given as 6f6b too, so that
  // position i of `itemsBytes` belongs to position i of `items`.
  EXPECT_EQ(documents[6].at("record"), nlohmann::json::parse(R"({"entries":[
      {"key":"caf\ufffd","keyBytes":"636166e9",
       "value":{"items":["ok","\ufffd"],"itemsBytes":["6f6b","ff"]}}]})"));
  EXPECT_EQ(documents[7].at("record"), nlohmann::json::parse(R"({"entries":[
      {"key":"caf\ufffd","keyBytes":"636166e9","value":{"kind":1,"address":256}}]})"));
  EXPECT_EQ(documents[8].at("record"), nlohmann::json::parse(R"({"entries":["ok","caf\ufffd"],
      "entriesBytes":["6f6b","636166e9"]})"));
}

// Long tables in full, and no control character of the image reaches the
// terminal.
TEST(ToolDebug, TextShowsTheRecordsEscaped) {
  const std::string file = scratchDirectory() + "/debug.elf";
  writeBytes(file, imageWithEveryDebugSection());
  const ToolRun run = runTool({"debug", file});
  EXPECT_EQ(run.exitStatus, 0);
  // Control characters appear in caret form: the escape byte as ^[ and the tab as ^I. The latency
  // section counts 2 entries but prints 3 lines, one for each group of values, and a source key
  // without items ends at its colon.
  EXPECT_EQ(run.out, file +
                         "\n"
                         "  .tovu.dbg.id (idInfo): code 7, valueA 258, valueB 772\n"
                         "  .tovu.dbg.spill (spillInfo): 2 entries\n"
                         "    0x10:0  kind 6  \"^[]0;x\"\n"
                         "    0x20:1  kind 5  \"late\"\n"
                         "  .tovu.dbg.swp (swpInfo): 2 entries\n"
                         "    0x3\n"
                         "    0x7\n"
                         "  .tovu.dbg.instr (instrInfo): 2 entries\n"
                         "    0x10:0  kind 8\n"
                         "    0x10:1  kind 9\n"
                         "  .tovu.dbg.latency (latencyInfo): 2 entries\n"
                         "    0x30:0  values 9 9 9 9 9\n"
                         "    0x40:0  values 1 2 3 4 5\n"
                         "    0x40:0  values 6 7 8 9 10\n"
                         "  .tovu.dbg.cfg (controlFlowGraph): 1 entry\n"
                         "    words 0x1 0x2 0x3 0x4\n"
                         "  .tovu.dbg.src (srcInfo): 2 entries\n"
                         "    \"main\":\n"
                         "    \"main.c\": \"a\" \"b\"\n"
                         "  .tovu.dbg.sym (symbolInfo): 2 entries\n"
                         "    \"a\"  kind 1  address 0x100\n"
                         "    \"b\"  kind 2  address 0x200\n"
                         "  .comment (comment): 3 entries\n"
                         "    \"first\"\n"
                         "    \"tab^Ihere\"\n"
                         "    \"\"\n");
}

// A record cut in a middle section: the sections before it as decoded, that
// one with its stop and the records before it, the later ones not read
// although the image has them; then the refusal, exit 1.
Bytes imageCutInItsControlFlowGraph() {
  KernelImage kernel;
  // The graph section has 9 words, 36 bytes: two whole records of 16 bytes and 4 bytes over,
  // starting at offset 32. The two sections after it are well formed, so only the stop can keep
  // them from being shown.
  kernel.extra = {
      debugSection(".tovu.dbg.id", Bytes{7, 2, 1, 4, 3}),
      debugSection(".tovu.dbg.instr", concat({u32(16), Bytes{0, 1}, u32(20), Bytes{0, 2}})),
      debugSection(".tovu.dbg.cfg", concat({u32(1), u32(2), u32(3), u32(4), u32(5), u32(6), u32(7),
                                            u32(8), u32(9)})),
      debugSection(".tovu.dbg.sym", concat({u64(1), str("a"), Bytes{1}, u32(0x100)})),
      debugSection(".comment", concat({bytesOf("first"), Bytes{0}})),
  };
  return buildKernelImage(kernel);
}

// Begins at the colon because the file's path, which changes with the scratch directory, goes in
// front of it.
const char kCfgRefusal[] =
    ": refused: debug/cfg-cut-short: debug section .tovu.dbg.cfg: 4 bytes left at offset 0x20 "
    "after record 2 (records are 16 bytes)\n";

// Sections after the cut say "not read" and not "absent", even the source section that this image
// lacks: the load stopped before it could tell.
TEST(ToolDebug, ACutRecordShowsTheSectionsAsFarAsTheLoadReadThem) {
  const std::string file = scratchDirectory() + "/cut-cfg.elf";
  writeBytes(file, imageCutInItsControlFlowGraph());
  const ToolRun run = runTool({"debug", file});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "tovu-ci: " + file + kCfgRefusal);
  EXPECT_EQ(run.out, file +
                         "\n"
                         "  .tovu.dbg.id (idInfo): code 7, valueA 258, valueB 772\n"
                         "  .tovu.dbg.spill (spillInfo): absent\n"
                         "  .tovu.dbg.swp (swpInfo): absent\n"
                         "  .tovu.dbg.instr (instrInfo): 2 entries\n"
                         "    0x10:0  kind 1\n"
                         "    0x14:0  kind 2\n"
                         "  .tovu.dbg.latency (latencyInfo): absent\n"
                         "  .tovu.dbg.cfg (controlFlowGraph): 4 bytes left at offset 0x20 after "
                         "record 2 (records are 16 bytes)\n"
                         "    words 0x1 0x2 0x3 0x4\n"
                         "    words 0x5 0x6 0x7 0x8\n"
                         "  .tovu.dbg.src (srcInfo): not read\n"
                         "  .tovu.dbg.sym (symbolInfo): not read\n"
                         "  .comment (comment): not read\n");

  // The manual shows this run, its refusal after the lines.
  const std::string dir = file.substr(0, file.rfind('/'));
  // The output opens with the path as it was given, so the file takes the manual's name and the
  // tool runs inside its directory; otherwise the scratch path would differ from the page. After
  // this `file` no longer names an existing file.
  ASSERT_EQ(std::rename(file.c_str(), (dir + "/cut.elf").c_str()), 0);
  const ToolRun inDirectory = runToolInDirectory(dir, {"debug", "cut.elf"});
  std::vector<std::string> shown = lines(inDirectory.out + inDirectory.err);
  EXPECT_EQ(pageLinesAfter("docs/tovu-ci.md", "$ ./tovu-ci debug cut.elf"), shown);
}

TEST(ToolDebug, ACutRecordAsJsonLines) {
  const std::string file = scratchDirectory() + "/cut-cfg.elf";
  writeBytes(file, imageCutInItsControlFlowGraph());
  const ToolRun run = runTool({"debug", "--json", file});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "tovu-ci: " + file + kCfgRefusal);
  const std::vector<nlohmann::json> documents = jsonLines(run.out);
  // The nine sections, then the refusal as a document of its own. The refusal is also written to
  // stderr as plain text, as in the text form.
  ASSERT_EQ(documents.size(), 10U) << run.out;
  EXPECT_EQ(documents[0].at("record"),
            nlohmann::json::parse(R"({"code":7,"valueA":258,"valueB":772})"));
  EXPECT_FALSE(documents[1].at("present"));
  EXPECT_EQ(documents[3].at("record").at("entries").size(), 2U);
  const nlohmann::json& stopped = documents[5];
  EXPECT_EQ(stopped.at("file"), file);
  EXPECT_EQ(stopped.at("section"), ".tovu.dbg.cfg");
  EXPECT_TRUE(stopped.at("present"));
  EXPECT_EQ(stopped.at("record"),
            nlohmann::json::parse(R"({"entries":[{"words":[1,2,3,4]},{"words":[5,6,7,8]}]})"));
  // The facts describe the read that failed, not just the record. The third record starts at 32
  // and its first word is read; the second word wants 4 bytes at 36, where the section ends.
  // `recordsBegun` counts the cut record, so it is 3 although the line in the text form says
  // "after record 2".
  EXPECT_EQ(stopped.at("stop"), nlohmann::json::parse(R"({"size":36,"offset":36,"wanted":4,
      "recordsBegun":3,"recordStart":32})"));
  // An unread section has `read` false and no `present` key, which keeps it apart from an absent
  // one, whose `present` is false.
  for (size_t i = 6; i < 9; ++i) {
    EXPECT_EQ(documents[i].at("read"), false) << i;
    EXPECT_FALSE(documents[i].contains("present")) << i;
    EXPECT_FALSE(documents[i].contains("record")) << i;
  }
  // Compared as a whole object, so an extra or missing key fails too. The message is the stderr
  // text without the program name, path, code and final newline.
  nlohmann::json refusal = nlohmann::json::object();
  refusal["file"] = file;
  refusal["code"] = "debug/cfg-cut-short";
  refusal["message"] =
      "debug section .tovu.dbg.cfg: 4 bytes left at offset 0x20 after record 2 (records are 16 "
      "bytes)";
  EXPECT_EQ(documents[9], refusal);
}

// The stop of each kind of section, as its line and its JSON facts give it:
// an entry of a counted section, its count, the identification record and a
// string without its zero byte. The sections before it are absent.
TEST(ToolDebug, WhereEachKindOfSectionStops) {
  // One section cut short, with what both output forms must say about it. `index` serves both: it
  // is the position of the JSON document, and one less than the line number in the text, whose
  // first line is the file's path.
  struct Case {
    const char* section;
    Bytes contents;
    size_t index;  // in the order of the load
    std::string line;
    std::string stop;
    std::vector<std::string> records;  // the lines of the records before it
  };
  // The offsets follow from the bytes. For the symbols, the count takes 8 and the first entry 9 +
  // 1 + 4 = 14, so entry 2 starts at 22 (0x16); its name and kind end at 32, where the address
  // finds nothing. The source section ends inside its count, so `announced` stays 0. In the
  // identification record the last value wants 2 bytes at offset 3 and one is left. For the
  // comment, `wanted` is 4, one more than the 3 bytes remaining.
  const std::vector<Case> cases = {
      {".tovu.dbg.sym",
       concat({u64(3), str("b"), Bytes{2}, u32(0x200), str("a"), Bytes{1}}),
       7,
       "entry 2 of 3 at offset 0x16 is cut short: a read of 4 bytes at offset 0x20 finds 0",
       R"({"size":32,"offset":32,"wanted":4,"recordsBegun":2,"recordStart":22,"announced":3})",
       {"    \"b\"  kind 2  address 0x200"}},
      {".tovu.dbg.src",
       Bytes{1, 2, 3},
       6,
       "3 bytes, fewer than the 8 of the entry count",
       R"({"size":3,"offset":0,"wanted":8,"recordsBegun":0,"recordStart":0,"announced":0})",
       {}},
      {".tovu.dbg.id",
       Bytes{7, 2, 1, 4},
       0,
       "4 bytes, fewer than the 5 of the record",
       R"({"size":4,"offset":3,"wanted":2,"recordsBegun":0,"recordStart":0})",
       {}},
      {".comment",
       concat({bytesOf("one"), Bytes{0}, bytesOf("two")}),
       8,
       "string 2 at offset 0x4 has no zero byte before the end of the section at 0x7",
       R"({"size":7,"offset":4,"wanted":4,"recordsBegun":2,"recordStart":4})",
       {"    \"one\""}},
  };
  const std::string dir = scratchDirectory();
  for (const Case& c : cases) {
    KernelImage kernel;
    // The section under test is the only debug section in the image, so those before it take one
    // "absent" line each and its own line falls at 1 + index.
    kernel.extra = {debugSection(c.section, c.contents)};
    // The + 1 skips the section name's leading dot, giving a file such as tovu.dbg.sym.elf, so
    // each case writes its own file.
    const std::string file = dir + "/" + std::string(c.section + 1) + ".elf";
    writeBytes(file, buildKernelImage(kernel));
    const ToolRun text = runTool({"debug", file});
    EXPECT_EQ(text.exitStatus, 1) << c.section;
    const std::vector<std::string> shown = lines(text.out);
    ASSERT_GT(shown.size(), 1 + c.index) << c.section;
    // Drops the section and member names up to and including "): ", leaving just the description
    // of the stop.
    EXPECT_EQ(shown[1 + c.index].substr(shown[1 + c.index].find("): ") + 3), c.line) << c.section;
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 2 + static_cast<long>(c.index),
                                       shown.begin() + 2 + static_cast<long>(c.index) +
                                           static_cast<long>(c.records.size())),
              c.records)
        << c.section;
    // Ten lines are the path and the nine sections; the records decoded before the stop come on
    // top. The symbols case, with one such record, gives 11.
    EXPECT_EQ(shown.size(), 10 + c.records.size()) << c.section;
    // Starts after the stopped section's own records. The 10 is the length of ": not read". For
    // the comment section, the last of the nine, the loop has nothing to check.
    for (size_t later = 2 + c.index + c.records.size(); later < shown.size(); ++later) {
      EXPECT_EQ(shown[later].substr(shown[later].size() - 10), ": not read") << shown[later];
    }

    const ToolRun json = runTool({"debug", "--json", file});
    const std::vector<nlohmann::json> documents = jsonLines(json.out);
    ASSERT_EQ(documents.size(), 10U) << c.section;
    EXPECT_EQ(documents[c.index].at("section"), c.section);
    EXPECT_EQ(documents[c.index].at("stop"), nlohmann::json::parse(c.stop)) << c.section;
    // The code is made from the section's short name: + 10 skips ".tovu.dbg.", so .tovu.dbg.sym
    // gives debug/sym-cut-short. The name .comment lacks that prefix and has only 8 characters, so
    // + 10 would point past its end; hence the separate branch. Wrapping the literal in
    // std::string makes the test compare characters rather than pointers.
    EXPECT_EQ(documents.back().at("code"),
              "debug/" +
                  std::string(c.section == std::string(".comment") ? "comment" : c.section + 10) +
                  "-cut-short");
  }
}

}  // namespace
}  // namespace tovu_test
