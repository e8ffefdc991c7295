// Which containers are accepted, and the section entries they give.
#include "tovu_elf/elf_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "reason_text/reason_text.h"
#include "support/image_writer.h"
#include "support/reason_facts.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ElfReader;
using tovu_elf::SectionEntry;
using tovu_reason::Code;
using tovu_test::Bytes;
using tovu_test::HeaderOverrides;
using tovu_test::ImageWriter;
using tovu_test::Section;
// The reader once it has read, or null when it refused.
std::unique_ptr<ElfReader> readerOf(std::unique_ptr<ElfReader> reader) {
  // The reader is moved out when accepted and destroyed when refused, and its reason goes with it.
  // A test that needs the reason calls readingOf instead.
  return reader->read().ok() ? std::move(reader) : nullptr;
}

// Reads a copy of the bytes, so a caller may pass a temporary, as in readOf(writer.build()), and
// still use the reader's views afterwards.
std::unique_ptr<ElfReader> readOf(const Bytes& image) {
  return readerOf(ElfReader::copyOf(ByteSpan(image.data(), image.size())));
}

// What reading `image` in place gives.
tovu_reason::Outcome<> readingOf(const Bytes& image) {
  // The reader is a temporary that dies with this statement, so just the outcome comes back.
  // reasonText is later handed the image separately, which is why callers keep the image at hand.
  return ElfReader::overBytes(ByteSpan(image.data(), image.size()))->read();
}

// Copies the names into strings of their own, in table order, so the list can be compared whole
// and does not depend on the reader's lifetime.
std::vector<std::string> namesOf(const ElfReader& reader) {
  std::vector<std::string> names;
  for (size_t i = 0; i < reader.sectionCount(); ++i) names.emplace_back(reader.sectionName(i));
  return names;
}

// The entry is dereferenced without a check, so it must not be null. Callers assert that first or
// look up a name the test image is known to hold.
ByteSpan contentsOf(const SectionEntry* entry) { return ElfReader::contentsOf(*entry); }

// The length is passed explicitly, so zero bytes in the contents are kept and would show up in a
// comparison. A null view of size 0 gives the empty string.
std::string textOf(ByteSpan bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

ImageWriter twoSections(unsigned elfClass = 64, bool bigEndian = false) {
  ImageWriter writer(elfClass, bigEndian);
  writer.addText(".text", "code").addText(".data", "data!");
  return writer;
}

// Takes the writer by value, so the caller's writer keeps its own header. Fields that `set` leaves
// alone keep the values the writer works out, so a case changes just what it names.
Bytes withOverrides(ImageWriter writer, const std::function<void(HeaderOverrides&)>& set) {
  HeaderOverrides overrides;
  set(overrides);
  return writer.override(overrides).build();
}

// Cuts a copy of the image to its first `size` bytes. `size` must not exceed the image's length,
// because resize would then lengthen the image instead of cutting it.
Bytes prefix(Bytes image, size_t size) {
  image.resize(size);
  return image;
}

// One row of the acceptance table. The image is a function, so it is built when its test runs and
// not when the row is registered.
struct AcceptanceCase {
  const char* what;
  std::function<Bytes()> image;
  std::optional<Code> refusal;     // empty: accepted
  // Refused rows put 0 here and an empty list in `names`; the test does not look at either for
  // them.
  unsigned elfClass;               // when accepted
  std::vector<std::string> names;  // when accepted
};

// Found by GoogleTest through argument-dependent lookup, so a failing row is shown by its
// description and not as a dump of the struct's bytes.
void PrintTo(const AcceptanceCase& c, std::ostream* out) { *out << c.what; }

class Acceptance : public testing::TestWithParam<AcceptanceCase> {};

// Reads one image twice, in place and through a private copy, and expects the same decision from
// both. Refused rows are checked by their code and by having a message, accepted rows by the class
// used and the full list of names.
TEST_P(Acceptance, AcceptsOrRejectsByItsRuleAndNamesTheSections) {
  const AcceptanceCase& c = GetParam();
  // A named local, because overBytes views these bytes in place and they have to outlive the
  // reader.
  const Bytes image = c.image();
  const std::unique_ptr<ElfReader> reader =
      ElfReader::overBytes(ByteSpan(image.data(), image.size()));
  const tovu_reason::Outcome<> read = reader->read();
  if (c.refusal) {
    ASSERT_FALSE(read.ok());
    // Compares the names of the codes, so a failure prints words instead of enum numbers, and the
    // message text is added to show what the reader objected to.
    EXPECT_EQ(tovu_reason::codeName(read.reason().code()), tovu_reason::codeName(*c.refusal))
        << tovu_reason::reasonText(read.reason(), image);
    EXPECT_FALSE(tovu_reason::reasonText(read.reason(), image).empty());
  }
  // The copying read decides the same.
  ASSERT_EQ(readOf(image) != nullptr, !c.refusal);
  // For an accepted row this is the first check of the in-place read. Without it, a wrongly
  // refused image would skip the block below and pass.
  ASSERT_EQ(read.ok(), !c.refusal);
  if (read.ok()) {
    EXPECT_EQ(reader->header().elfClass, c.elfClass);
    EXPECT_EQ(namesOf(*reader), c.names);
  }
}

// The names twoSections() gives, by table index. The empty first one belongs to the null section.
const std::vector<std::string> kTwoNames = {"", ".text", ".data", ".shstrtab"};

// A 32-bit image whose bytes, read with the 64-bit layout, give an
// e_shentsize of 0 (its first section's contents are zero there).
Bytes thirtyTwoBitWithUnknownClass() {
  // The 32-bit header takes 52 bytes, so the 16 zero bytes of .zeros fill offsets 52 to 67. The
  // 64-bit layout keeps e_shentsize at offset 58, inside them, and reads 0. That is below 64, so
  // the 64-bit reading is dropped and the 32-bit one is tried.
  ImageWriter writer(32);
  writer.add(".zeros", Bytes(16, 0)).addText(".text", "code");
  return withOverrides(writer, [](HeaderOverrides& o) { o.identClass = 0; });
}

// The section-name table is a section of our own that does not end in a
// zero byte, so the last name runs to the end of the table.
// 60 bytes: too short for the 64-bit layout, so with an unknown class byte
// only the 32-bit one is tried.
Bytes shortThirtyTwoBitWithUnknownClass() {
  // 60 bytes lie between the 52 of the 32-bit header and the 64 of the 64-bit one.
  ImageWriter writer(32);
  Bytes image = withOverrides(writer, [](HeaderOverrides& o) {
    o.identClass = 0;
    // An e_shoff of 1000 is past the 60 bytes, so no section entry is read. e_shstrndx must then
    // be 0, since any other index would be refused as outside an empty table.
    o.shoff = 1000;
    o.shstrndx = 0;
  });
  return prefix(image, 60);
}

// Builds five entries: null, the name table at 1, two small sections at 2 and 3, and the writer's
// own .shstrtab at 4. `secondName` is the name offset of section 2; the default 6 points at the
// unterminated last name, while 2 gives "one", which ends at a zero byte.
Bytes nameTableWithoutFinalZero(uint32_t secondName = 6) {
  ImageWriter writer;
  {
    Section o;
    o.name = "";
    // The length 9 is needed because the text starts with a zero byte. Offset 0 is the empty name,
    // 1 to 4 hold ".one", 5 is a zero byte, and 6 to 8 hold ".tw" with nothing after it.
    o.data = tovu_test::bytesOf(std::string("\0.one\0.tw", 9));
    o.type = tovu_test::kShtStrtab;
    o.nameIndex = 1;
    writer.add(o);
  }
  {
    Section o;
    o.name = "";
    o.data = tovu_test::bytesOf("x");
    o.nameIndex = secondName;
    writer.add(o);
  }
  {
    Section o;
    o.name = "";
    o.data = tovu_test::bytesOf("y");
    // 40 is past the table's 9 bytes, so this section's name is expected to be empty rather than a
    // reason to refuse the image.
    o.nameIndex = 40;
    writer.add(o);
  }
  // Names are now looked up in section 1 instead of the writer's table. The writer's .shstrtab
  // header keeps its name offset, which falls on the last letter of ".one", so section 4 is
  // expected to be called "e".
  return withOverrides(writer, [](HeaderOverrides& o) { o.shstrndx = 1; });
}

// The rows go through the rules in turn: length, magic, byte order, class, section table, name
// table index and program header offset. Many sit on both sides of a limit, such as e_shentsize 63
// and 64, or e_phoff one below the image size and equal to it, so moving a limit by one fails a
// row.
INSTANTIATE_TEST_SUITE_P(
    Containers, Acceptance,
    testing::Values(
        AcceptanceCase{"empty", [] { return Bytes(); }, Code::kContainerShorterThanIdent, 0, {}},
        AcceptanceCase{"15 bytes",
                       [] { return prefix(twoSections().build(), 15); },
                       Code::kContainerShorterThanIdent,
                       0,
                       {}},
        AcceptanceCase{"16 bytes, no room for a header",
                       [] { return prefix(twoSections().build(), 16); },
                       Code::kContainerNoClassFits,
                       0,
                       {}},
        AcceptanceCase{"63 bytes of a 64-bit image",
                       [] { return prefix(twoSections().build(), 63); },
                       Code::kContainerNoClassFits,
                       0,
                       {}},
        AcceptanceCase{"wrong magic",
                       [] {
                         Bytes image = twoSections().build();
                         // Spoils the last of the four magic bytes, so a check that stopped after
                         // three would let this image through.
                         image[3] = 'G';
                         return image;
                       },
                       Code::kContainerBadMagic,
                       0,
                       {}},
        AcceptanceCase{"64-bit little-endian", [] { return twoSections(64).build(); }, std::nullopt,
                       64, kTwoNames},
        AcceptanceCase{"64-bit big-endian", [] { return twoSections(64, true).build(); },
                       std::nullopt, 64, kTwoNames},
        AcceptanceCase{"32-bit little-endian", [] { return twoSections(32).build(); }, std::nullopt,
                       32, kTwoNames},
        AcceptanceCase{"32-bit big-endian", [] { return twoSections(32, true).build(); },
                       std::nullopt, 32, kTwoNames},
        // The table is not the last thing in the file, so an e_shnum read
        // too large is not cut back by the image's end.
        AcceptanceCase{"32-bit big-endian, program headers after the section table",
                       [] { return twoSections(32, true).addSegment({}).build(); }, std::nullopt,
                       32, kTwoNames},
        AcceptanceCase{"EI_DATA 0 reads big-endian",
                       [] {
                         // The image is written big-endian and just its EI_DATA byte is changed,
                         // so getting the right names back shows which order the reader falls back
                         // to.
                         return withOverrides(twoSections(64, true),
                                              [](HeaderOverrides& o) { o.identData = 0; });
                       },
                       std::nullopt, 64, kTwoNames},
        AcceptanceCase{"EI_DATA 3 reads big-endian",
                       [] {
                         return withOverrides(twoSections(32, true),
                                              [](HeaderOverrides& o) { o.identData = 3; });
                       },
                       std::nullopt, 32, kTwoNames},
        AcceptanceCase{"EI_DATA 3 over a little-endian image",
                       [] {
                         // Read in the wrong order, e_shstrndx 3 becomes 0x0300, or 768, and
                         // e_shoff turns into a huge number past the image. No entries are read,
                         // so the index is refused.
                         return withOverrides(twoSections(64),
                                              [](HeaderOverrides& o) { o.identData = 3; });
                       },
                       Code::kContainerShstrndxOutsideTable,
                       0,
                       {}},
        AcceptanceCase{"EI_CLASS 0, 64-bit layout with e_shentsize 64",
                       [] {
                         // With a class byte that names neither class, the 64-bit layout is tried
                         // first, and it is kept because e_shentsize is at least 64.
                         return withOverrides(twoSections(64),
                                              [](HeaderOverrides& o) { o.identClass = 0; });
                       },
                       std::nullopt, 64, kTwoNames},
        AcceptanceCase{"EI_CLASS 7, 64-bit layout with e_shentsize 64",
                       [] {
                         return withOverrides(twoSections(64),
                                              [](HeaderOverrides& o) { o.identClass = 7; });
                       },
                       std::nullopt, 64, kTwoNames},
        AcceptanceCase{"EI_CLASS 0, 64-bit e_shentsize 63, 32-bit layout gives 0",
                       [] {
                         // 63 is one too small for the 64-bit layout. The 32-bit layout takes
                         // e_shentsize from offset 46, where this image has the top two bytes of
                         // its 64-bit e_shoff. They are 0, outside the 40 to 63 allowed there, so
                         // neither class fits.
                         return withOverrides(twoSections(64), [](HeaderOverrides& o) {
                           o.identClass = 0;
                           o.shentsize = 63;
                         });
                       },
                       Code::kContainerNoClassFits,
                       0,
                       {}},
        AcceptanceCase{"EI_CLASS 0 falls back to the 32-bit layout",
                       thirtyTwoBitWithUnknownClass,
                       std::nullopt,
                       32,
                       {"", ".zeros", ".text", ".shstrtab"}},
        AcceptanceCase{"EI_CLASS 0, room for the 32-bit header only",
                       shortThirtyTwoBitWithUnknownClass,
                       std::nullopt,
                       32,
                       {}},
        AcceptanceCase{"EI_CLASS 0, 32-bit e_shentsize 63 fits the 32-bit layout",
                       [] {
                         // As above, .zeros makes the 64-bit reading fail. 63 is the largest
                         // e_shentsize the 32-bit layout accepts for an unknown class.
                         ImageWriter writer(32);
                         writer.add(".zeros", Bytes(16, 0));
                         return withOverrides(writer, [](HeaderOverrides& o) {
                           o.identClass = 0;
                           o.shentsize = 63;
                           // With a stride of 63, later entries would not start where the writer
                           // put their 40-byte headers, so just entry 0 is read, and e_shstrndx 0
                           // goes with that.
                           o.shnum = 1;
                           o.shstrndx = 0;
                         });
                       },
                       std::nullopt,
                       32,
                       {""}},
        AcceptanceCase{"EI_CLASS 0, 32-bit e_shentsize 64 fits neither",
                       [] {
                         // One above the previous row's e_shentsize: 64 is outside the 32-bit
                         // range, and .zeros still makes the 64-bit layout read 0.
                         ImageWriter writer(32);
                         writer.add(".zeros", Bytes(16, 0));
                         return withOverrides(writer, [](HeaderOverrides& o) {
                           o.identClass = 0;
                           o.shentsize = 64;
                         });
                       },
                       Code::kContainerNoClassFits,
                       0,
                       {}},
        AcceptanceCase{"EI_CLASS 1, e_shentsize 0 is not tested",
                       [] {
                         // The limits on e_shentsize apply to a guessed class, not to one the
                         // class byte names. With stride 0 the four entries are all the null
                         // header, the name table included, so the four names are empty.
                         return withOverrides(twoSections(32),
                                              [&](HeaderOverrides& o) { o.shentsize = 0; });
                       },
                       std::nullopt,
                       32,
                       {"", "", "", ""}},
        AcceptanceCase{"e_shnum 0",
                       [] {
                         // e_shstrndx has to be 0 too. Index 0 is accepted with an empty table,
                         // while the default 3 would be refused.
                         return withOverrides(twoSections(), [&](HeaderOverrides& o) {
                           o.shnum = 0;
                           o.shstrndx = 0;
                         });
                       },
                       std::nullopt,
                       64,
                       {}},
        AcceptanceCase{"e_shoff at the end of the image",
                       [] {
                         // Built once just to learn the size. The second image is equally long, as
                         // overrides replace header fields in place, so e_shoff points exactly one
                         // past its last byte.
                         const Bytes image = twoSections().build();
                         return withOverrides(twoSections(), [&](HeaderOverrides& o) {
                           o.shoff = image.size();
                           o.shstrndx = 0;
                         });
                       },
                       std::nullopt,
                       64,
                       {}},
        AcceptanceCase{"e_shstrndx 0 leaves every name empty",
                       [] {
                         // Index 0 means there is no name table: the four entries are still read,
                         // but they have no names.
                         return withOverrides(twoSections(),
                                              [&](HeaderOverrides& o) { o.shstrndx = 0; });
                       },
                       std::nullopt,
                       64,
                       {"", "", "", ""}},
        AcceptanceCase{"e_shstrndx equal to the section count",
                       [] {
                         // The entries are numbered 0 to 3, so 4 is the smallest index outside the
                         // table.
                         return withOverrides(twoSections(),
                                              [&](HeaderOverrides& o) { o.shstrndx = 4; });
                       },
                       Code::kContainerShstrndxOutsideTable,
                       0,
                       {}},
        AcceptanceCase{"e_shstrndx beyond sections cut short by the image end",
                       [] {
                         // Cutting where header 3 starts leaves entries 0 to 2. e_shstrndx is
                         // still 3 and below the e_shnum of 4, so the refusal shows that the index
                         // is compared with the entries the file holds.
                         ImageWriter writer = twoSections();
                         return prefix(writer.build(), writer.sectionHeaderOffset(3));
                       },
                       Code::kContainerShstrndxOutsideTable,
                       0,
                       {}},
        AcceptanceCase{"name table without a final zero byte",
                       [] { return nameTableWithoutFinalZero(); },
                       std::nullopt,
                       64,
                       {"", ".one", ".tw", "", "e"}},
        AcceptanceCase{"e_phoff one below the image end",
                       [] {
                         // The largest e_phoff that is accepted. The single byte left there could
                         // not hold a program header, and that does not matter to the read.
                         const Bytes image = twoSections().build();
                         return withOverrides(twoSections(), [&](HeaderOverrides& o) {
                           o.phoff = image.size() - 1;
                         });
                       },
                       std::nullopt, 64, kTwoNames},
        AcceptanceCase{"e_phoff at the image end, e_phnum 0",
                       [] {
                         // e_phoff is held to the image size even when e_phnum says there are no
                         // program headers.
                         const Bytes image = twoSections().build();
                         return withOverrides(twoSections(), [&](HeaderOverrides& o) {
                           o.phoff = image.size();
                           o.phnum = 0;
                         });
                       },
                       Code::kContainerPhoffOutsideImage,
                       0,
                       {}},
        AcceptanceCase{"e_phoff far beyond the image, 32-bit",
                       [] {
                         // The largest value a 32-bit e_phoff can hold.
                         return withOverrides(twoSections(32),
                                              [&](HeaderOverrides& o) { o.phoff = 0xFFFFFFFF; });
                       },
                       Code::kContainerPhoffOutsideImage,
                       0,
                       {}},
        AcceptanceCase{"e_phoff beyond the image with EI_CLASS 0 rejects at once",
                       [] {
                         // The first layout tried, 64-bit, fits by its e_shentsize, so its e_phoff
                         // decides. The expected code is the e_phoff one, which shows that the
                         // reader does not go on to the 32-bit layout.
                         return withOverrides(twoSections(64), [](HeaderOverrides& o) {
                           o.identClass = 0;
                           o.phoff = 1u << 30;
                         });
                       },
                       Code::kContainerPhoffOutsideImage,
                       0,
                       {}}),
    [](const testing::TestParamInfo<AcceptanceCase>& param) {
      // Makes a test name from the description. GoogleTest takes letters, digits and underscores
      // here and needs distinct names, so two descriptions must not differ in punctuation alone.
      std::string name = param.param.what;
      for (char& ch : name) {
        // The cast matters because isalnum has undefined behaviour for a negative char.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// The message holds the facts a reader needs to find the fault in a hex dump.
TEST(Refusals, MessagesStateTheRuleAndTheValues) {
  // The texts are compared in full, so a change of wording in the messages has to be made here as
  // well. The image size comes from the writer and is therefore formatted at run time, in decimal
  // and in hex.
  const Bytes image = twoSections().build();
  const std::string size = std::to_string(image.size());
  char sizeHex[32];
  std::snprintf(sizeHex, sizeof sizeHex, "0x%zx", image.size());
  const struct {
    Bytes image;
    std::string message;
  } cases[] = {
      {prefix(image, 15), "the image has 15 bytes, fewer than the 16 of e_ident"},
      {[&] {
         // Changes the first and the last magic byte, so the message has to show the bytes found
         // (01 and 47, the code of 'G') and not a fixed text.
         Bytes bad = image;
         bad[0] = 0x01;
         bad[3] = 'G';
         return bad;
       }(),
       "e_ident starts 01 45 4c 47, not 7f 45 4c 46"},
      {prefix(image, 40),
       "EI_CLASS 2: read as 64-bit, the image has 40 bytes, fewer than the 64 of "
       "the ELF header"},
      {withOverrides(twoSections(64),
                     [](HeaderOverrides& o) {
                       // The same image as the acceptance row for e_shentsize 63. The message must
                       // give the reason for each of the two layouts that were tried.
                       o.identClass = 0;
                       o.shentsize = 63;
                     }),
       "EI_CLASS 0 names neither class: read as 64-bit, e_shentsize 63 is below 64; read as "
       "32-bit, e_shentsize 0 is not from 40 to 63"},
      {withOverrides(twoSections(), [](HeaderOverrides& o) { o.shstrndx = 14; }),
       "e_shstrndx 14 is not below the 4 section entries"},
      {withOverrides(twoSections(), [&](HeaderOverrides& o) { o.phoff = image.size(); }),
       std::string("e_phoff ") + sizeHex + " is not below the image size " + sizeHex},
  };
  for (const auto& c : cases) {
    const tovu_reason::Outcome<> read = readingOf(c.image);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(tovu_reason::reasonText(read.reason(), c.image), c.message);
  }
}

// Used for offsets that depend on the writer's layout. Where a value is fixed, as with 0x100000,
// the expected text is spelled out, and that pins the hex format itself.
std::string hexOf(uint64_t value) { return tovu_reason::hexText(value); }

// A refused image with what is expected of it in two forms: the facts the reason carries and the
// sentence made from them. A mismatch therefore shows whether the reader or the wording changed.
struct CauseCase {
  const char* what;
  Bytes image;
  tovu_reason::Reason facts;
  std::string message;
};

// Builds the refused images in code because most of the numbers expected depend on where the
// writer puts the section table. The same description is used for several classes and byte orders.
std::vector<CauseCase> causeCases() {
  const ImageWriter writer = twoSections();
  const Bytes whole = writer.build();
  const uint64_t size = whole.size();
  const uint64_t shoff = writer.sectionHeaderOffset(0);
  using tovu_reason::ClassChoice;
  using tovu_reason::ClassReading;
  using tovu_reason::PhoffOutsideImage;
  using tovu_reason::ShstrndxOutsideTable;
  // The reading of an ordinary 64-bit image: class byte 2, read as 64-bit, with no other layout
  // dropped on the way.
  const ClassChoice read64{ClassReading{2, 64}, std::nullopt};
  const Bytes cut = withOverrides(twoSections(), [](HeaderOverrides& o) {
    // The table ends the image, so the file holds 4 entries whatever e_shnum says. Index 4 is
    // below the 10 claimed but not below the 4 present, and that difference is what the message
    // has to explain.
    o.shnum = 10;
    o.shstrndx = 4;
  });
  const Bytes cutNoClass = withOverrides(twoSections(), [](HeaderOverrides& o) {
    // The same cut table, but with the class guessed from e_shentsize 64, so the message gains a
    // closing remark about the guess.
    o.identClass = 7;
    o.shnum = 10;
    o.shstrndx = 4;
  });
  // 32-bit, its 64-bit reading dropped: e_shentsize reads 0 there.
  ImageWriter zeros(32);
  zeros.add(".zeros", Bytes(16, 0)).addText(".text", "code");
  const Bytes farPhoff32 = withOverrides(zeros, [](HeaderOverrides& o) {
    o.identClass = 0;
    // In the 32-bit layout e_phoff sits at offset 28, which the 64-bit layout counts as part of
    // e_entry. The change therefore has no effect on why the 64-bit reading is dropped, and the
    // refusal comes from the 32-bit e_phoff.
    o.phoff = 0x100000;
  });
  // Shared by the two cut-table cases; the one with the guessed class adds its remark at the end.
  const std::string cutText =
      "e_shstrndx 4 is not below the 4 section entries in the file: "
      "e_shnum is 10, and the table at e_shoff " +
      hexOf(shoff) +
      " with e_shentsize 64 is cut by the end of the "
      "image at " +
      hexOf(size);
  // The values of ShstrndxOutsideTable are, in order: e_shstrndx, entries read, bytes the file
  // holds of the last of them, e_shnum, e_shoff, e_shentsize, image size and class reading. Two
  // optional values may follow, section 0's sh_link and its sh_size. With e_shoff past the end the
  // second and third are both 0.
  std::vector<CauseCase> cases = {
      {"table cut by the end of the image", cut,
       ShstrndxOutsideTable{4, 4, 64, 10, shoff, 64, size, read64}, cutText},
      {"e_shoff past the end",
       withOverrides(twoSections(), [](HeaderOverrides& o) { o.shoff = 0x100000; }),
       ShstrndxOutsideTable{3, 0, 0, 4, 0x100000, 64, size, read64},
       "e_shstrndx 3 is not below the 0 section entries: e_shoff 0x100000 is not below the image "
       "size " +
           hexOf(size) + ", so none of the e_shnum 4 entries is in the file"},
      {"e_shnum itself too small",
       withOverrides(twoSections(), [](HeaderOverrides& o) { o.shnum = 3; }),
       ShstrndxOutsideTable{3, 3, 64, 3, shoff, 64, size, read64},
       "e_shstrndx 3 is not below the 3 section entries"},
      {"cut table read as 64-bit for EI_CLASS 7", cutNoClass,
       ShstrndxOutsideTable{4, 4, 64, 10, shoff, 64, size, ClassChoice{ClassReading{7, 64}, {}}},
       cutText + " (EI_CLASS 7 names neither class, so the header is read as 64-bit)"},
      {"e_phoff of a 32-bit reading for EI_CLASS 0", farPhoff32,
       PhoffOutsideImage{0x100000, farPhoff32.size(),
                         ClassChoice{ClassReading{0, 32}, tovu_reason::DroppedClass{64, false, 0}}},
       "e_phoff 0x100000 is not below the image size " + hexOf(farPhoff32.size()) +
           " (EI_CLASS 0 names neither class, so the header is read as 32-bit: read as 64-bit, "
           "e_shentsize 0 is below 64)"},
      {"e_phoff with EI_CLASS 2",
       withOverrides(twoSections(), [&](HeaderOverrides& o) { o.phoff = size; }),
       PhoffOutsideImage{size, size, read64},
       "e_phoff " + hexOf(size) + " is not below the image size " + hexOf(size)},
  };
  // The end of the image inside an entry: the entry is read, its missing
  // bytes as zero, and the words say how much of it the file holds. The
  // table (null, .text, .data, .shstrtab) ends the image.
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      const ImageWriter table = twoSections(elfClass, bigEndian);
      const uint64_t at = table.sectionHeaderOffset(0);
      // The size of a section header in the 32-bit and the 64-bit layout; the writer uses it as
      // e_shentsize.
      const uint16_t entrySize = elfClass == 32 ? 40 : 64;
      // The class byte is 1 for 32-bit and 2 for 64-bit, and the EI_DATA byte is 1 for
      // little-endian and 2 for big-endian.
      const ClassChoice reading{ClassReading{static_cast<uint8_t>(elfClass == 32 ? 1 : 2), elfClass,
                                             static_cast<uint8_t>(bigEndian ? 2 : 1)},
                                std::nullopt};
      // Two whole entries and 20 bytes of the third. The cut entry still counts, giving 3 entries,
      // so e_shstrndx 3 is the first index outside. In the 32-bit layout the image ends 100 bytes
      // after e_shoff, in the 64-bit one 148.
      const Bytes inside = prefix(table.build(), at + 2 * entrySize + 20);
      cases.push_back(
          {"table cut 20 bytes into its third entry", inside,
           ShstrndxOutsideTable{3, 3, 20, 4, at, entrySize, inside.size(), reading},
           "e_shstrndx 3 is not below the 3 section entries read: the file holds 2 whole entries "
           "and 20 of the " +
               std::to_string(entrySize) +
               " bytes of entry 2, whose missing bytes read as zero; e_shnum is 4, and the table "
               "at e_shoff " +
               hexOf(at) + " with e_shentsize " + std::to_string(entrySize) +
               " is cut by the end of the image at " + hexOf(inside.size())});
      // e_shstrndx SHN_XINDEX keeps its value; section 0's sh_link, which
      // extended numbering would read instead, is named for the words.
      HeaderOverrides xindex;
      xindex.shstrndx = 0xffff;
      // Overrides a copy of the writer, since `table` is still needed unchanged for the one-byte
      // case below.
      Bytes extended = ImageWriter(table).override(xindex).build();
      // Puts 3 into sh_link of section 0, a 4-byte field at offset 24 of a 32-bit header and 40 of
      // a 64-bit one. Index 3 would be the real name table, yet the image is still refused,
      // because the reader compares 0xffff itself with the 4 entries.
      tovu_test::putField(extended, at + (elfClass == 32 ? 24 : 40), 4, 3, bigEndian);
      cases.push_back({"e_shstrndx 0xffff", extended,
                       ShstrndxOutsideTable{0xffff, 4, entrySize, 4, at, entrySize, extended.size(),
                                            reading, 3},
                       "e_shstrndx 65535 is not below the 4 section entries; e_shstrndx 0xffff "
                       "with section 0's sh_link 3 is extended numbering, which the reader does "
                       "not read"});
      // The shortest table that still gives an entry: one byte is enough to count entry 0, with no
      // whole entry in the file. It also checks the singular "entry" in the message.
      const Bytes oneByte = prefix(table.build(), at + 1);
      cases.push_back(
          {"table of one byte", oneByte,
           ShstrndxOutsideTable{3, 1, 1, 4, at, entrySize, oneByte.size(), reading},
           "e_shstrndx 3 is not below the 1 section entry read: the file holds 0 whole entries and "
           "1 of the " +
               std::to_string(entrySize) +
               " bytes of entry 0, whose missing bytes read as zero; e_shnum is 4, and the table "
               "at e_shoff " +
               hexOf(at) + " with e_shentsize " + std::to_string(entrySize) +
               " is cut by the end of the image at " + hexOf(oneByte.size())});
    }
  }
  // A stride below the header's size: entry i's header starts at e_shoff +
  // i * e_shentsize, so the end of the image, 83 bytes after e_shoff, can
  // cut several. Counted here from where the headers start: entry i holds
  // min(header size, 83 - i * stride) bytes.
  struct StrideCase {
    // One stride with the counts expected for an image that ends 83 bytes after e_shoff. `cut` is
    // the middle of the message, which has one form for a single cut header and another for a
    // range of them.
    unsigned elfClass;
    uint16_t stride;
    uint64_t entries;  // starting below byte 83
    uint64_t whole;    // holding all their bytes
    std::string cut;
  };
  // For example, 32-bit with stride 16: headers start at 0, 16, 32, 48, 64 and 80, so 6 begin
  // before byte 83. The first three end at 40, 56 and 72 and are whole. Entry 3 has 83 - 48 = 35
  // bytes and entry 5 has 83 - 80 = 3.
  const std::vector<StrideCase> strides = {
      {32, 16, 6, 3,
       "the file holds 3 whole entries; the end of the image cuts the headers of entries 3 to 5, "
       "entry 3's after 35 and entry 5's after 3 of their 40 bytes, and their missing bytes read "
       "as zero"},
      {32, 20, 5, 3,
       "the file holds 3 whole entries; the end of the image cuts the headers of entries 3 to 4, "
       "entry 3's after 23 and entry 4's after 3 of their 40 bytes, and their missing bytes read "
       "as zero"},
      {32, 32, 3, 2,
       "the file holds 2 whole entries and 19 of the 40 bytes of entry 2, whose missing bytes "
       "read as zero"},
      {32, 40, 3, 2,
       "the file holds 2 whole entries and 3 of the 40 bytes of entry 2, whose missing bytes "
       "read as zero"},
      {64, 16, 6, 2,
       "the file holds 2 whole entries; the end of the image cuts the headers of entries 2 to 5, "
       "entry 2's after 51 and entry 5's after 3 of their 64 bytes, and their missing bytes read "
       "as zero"},
      {64, 20, 5, 1,
       "the file holds 1 whole entry; the end of the image cuts the headers of entries 1 to 4, "
       "entry 1's after 63 and entry 4's after 3 of their 64 bytes, and their missing bytes read "
       "as zero"},
      {64, 32, 3, 1,
       "the file holds 1 whole entry; the end of the image cuts the headers of entries 1 to 2, "
       "entry 1's after 51 and entry 2's after 19 of their 64 bytes, and their missing bytes "
       "read as zero"},
      {64, 40, 3, 1,
       "the file holds 1 whole entry; the end of the image cuts the headers of entries 1 to 2, "
       "entry 1's after 43 and entry 2's after 3 of their 64 bytes, and their missing bytes read "
       "as zero"},
  };
  for (const StrideCase& c : strides) {
    for (const bool bigEndian : {false, true}) {
      const ImageWriter table = twoSections(c.elfClass, bigEndian);
      const uint64_t at = table.sectionHeaderOffset(0);
      const unsigned entrySize = c.elfClass == 32 ? 40 : 64;
      HeaderOverrides strided;
      // These strides are accepted because the class byte names the class, and then e_shentsize is
      // not tested.
      strided.shentsize = c.stride;
      // 10 is more than the 6 entries that can start before the cut, so the end of the image sets
      // the count and not e_shnum. Index 9 is below e_shnum but above each of the counts, so the
      // refusal is certain.
      strided.shnum = 10;
      strided.shstrndx = 9;
      const Bytes image = prefix(ImageWriter(table).override(strided).build(), at + 83);
      // The counts as the bytes give them: the headers that start before
      // the end, and those that end before it.
      uint64_t starting = 0;
      uint64_t ending = 0;
      for (uint64_t i = 0; i < 10; ++i) {
        // The first test is strict and the second is not: a header that starts at the image's end
        // has no bytes in it, while one that ends exactly there is whole.
        starting += at + i * c.stride < image.size() ? 1U : 0U;
        ending += at + i * c.stride + entrySize <= image.size() ? 1U : 0U;
      }
      // Checks the hand-written counts against the image before they are used, so a slip in the
      // list above shows up apart from a fault in the reader. EXPECT is needed, as ASSERT cannot
      // be used in a function that returns a value.
      EXPECT_EQ(starting, c.entries);
      EXPECT_EQ(ending, c.whole);
      // From the start of the last entry to the end of the image: for stride 16 that is 83 - 5 *
      // 16 = 3, for stride 32 it is 83 - 2 * 32 = 19.
      const uint32_t lastBytes =
          static_cast<uint32_t>(image.size() - (at + (c.entries - 1) * c.stride));
      // The byte count is capped at the header size, because a last entry that was followed by
      // spare bytes would still be just one whole header. None of the strides listed gets that
      // far.
      cases.push_back(
          {"e_shentsize below the header's size", image,
           ShstrndxOutsideTable{
               9, c.entries, std::min(lastBytes, uint32_t{entrySize}), 10, at, c.stride,
               image.size(),
               ClassChoice{ClassReading{static_cast<uint8_t>(c.elfClass / 32), c.elfClass,
                                        static_cast<uint8_t>(bigEndian ? 2 : 1)},
                           std::nullopt}},
           "e_shstrndx 9 is not below the " + std::to_string(c.entries) +
               " section entries read: " + c.cut + "; e_shnum is 10, and the table at e_shoff " +
               hexOf(at) + " with e_shentsize " + std::to_string(c.stride) +
               " is cut by the end of the image at " + hexOf(image.size())});
    }
  }
  // e_shnum 0: no entries are read. With e_shoff 0 there is no section 0 to
  // hold a count, as the ELF header stands there; at a table's e_shoff,
  // section 0's sh_size is named when it holds a count.
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      const ImageWriter table = twoSections(elfClass, bigEndian);
      const uint64_t at = table.sectionHeaderOffset(0);
      // Dividing by 32 gives the class byte: 1 for 32-bit and 2 for 64-bit.
      const ClassChoice reading{ClassReading{static_cast<uint8_t>(elfClass / 32), elfClass,
                                             static_cast<uint8_t>(bigEndian ? 2 : 1)},
                                std::nullopt};
      HeaderOverrides noTable;
      // e_shstrndx stays 3, so the image is refused. The facts expected carry no sh_size, since
      // the bytes at offset 0 are the ELF header and must not be taken for section 0.
      noTable.shoff = 0;
      noTable.shnum = 0;
      const Bytes atZero = ImageWriter(table).override(noTable).build();
      cases.push_back(
          {"e_shoff 0 and e_shnum 0", atZero,
           ShstrndxOutsideTable{3, 0, 0, 0, 0, static_cast<uint16_t>(elfClass == 32 ? 40 : 64),
                                atZero.size(), reading},
           "e_shstrndx 3 is not below the 0 section entries"});
      HeaderOverrides uncounted;
      uncounted.shnum = 0;
      // 4 and 1 are counts that extended numbering would use, and the message names them. With 0
      // the facts still carry the value read, but the message leaves the remark out.
      for (const uint64_t count : {uint64_t{4}, uint64_t{1}, uint64_t{0}}) {
        Bytes counted = ImageWriter(table).override(uncounted).build();
        // sh_size of section 0 is 4 bytes at offset 20 in a 32-bit header and 8 bytes at offset 32
        // in a 64-bit one.
        tovu_test::putField(counted, at + (elfClass == 32 ? 20 : 32), elfClass == 32 ? 4 : 8, count,
                            bigEndian);
        cases.push_back(
            {"e_shnum 0 with the count in section 0's sh_size", counted,
             ShstrndxOutsideTable{3, 0, 0, 0, at, static_cast<uint16_t>(elfClass == 32 ? 40 : 64),
                                  counted.size(), reading, std::nullopt, count},
             "e_shstrndx 3 is not below the 0 section entries" +
                 (count == 0 ? std::string()
                             : "; e_shnum 0 with section 0's sh_size " + std::to_string(count) +
                                   " is extended numbering, which the reader does not read")});
      }
    }
  }
  // EI_DATA that names neither order: the fields are read big-endian.
  for (const uint8_t identData : {uint8_t{0}, uint8_t{3}, uint8_t{0xff}}) {
    // e_shnum 10 and e_shstrndx 4 bring about the cut-table refusal again, so that there is a
    // message for the EI_DATA remark to follow.
    HeaderOverrides neither;
    neither.identData = identData;
    neither.shnum = 10;
    neither.shstrndx = 4;
    // Written big-endian, as that is how the reader will take it; little-endian fields would give
    // other numbers in the facts.
    const Bytes image = ImageWriter(twoSections(64, true)).override(neither).build();
    const uint64_t at = twoSections(64, true).sectionHeaderOffset(0);
    cases.push_back({"EI_DATA naming neither byte order", image,
                     ShstrndxOutsideTable{4, 4, 64, 10, at, 64, image.size(),
                                          ClassChoice{ClassReading{2, 64, identData}, {}}},
                     "e_shstrndx 4 is not below the 4 section entries in the file: e_shnum is 10, "
                     "and the table at e_shoff " +
                         hexOf(at) + " with e_shentsize 64 is cut by the end of the image at " +
                         hexOf(image.size()) + " (EI_DATA " + std::to_string(identData) +
                         " names neither byte order, so its fields are read big-endian)"});
  }
  return cases;
}

// A refusal after the section table is read says why the table holds fewer
// entries than e_shnum, and a refusal after a guessed class says it was
// guessed and why the first guess was dropped.
TEST(Refusals, StateTheCauseOfAShortTableAndAGuessedClass) {
  for (const CauseCase& c : causeCases()) {
    // Several cases share a description, differing in class or byte order, so the trace names the
    // kind of case and the message or facts have to tell which one failed.
    SCOPED_TRACE(c.what);
    const tovu_reason::Outcome<> read = readingOf(c.image);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.reason().code(), c.facts.code());
    // The facts are compared apart from the sentence, so a wrong number is caught even where the
    // message does not mention it.
    EXPECT_TRUE(tovu_reason::sameFacts(read.reason(), c.facts));
    EXPECT_EQ(tovu_reason::reasonText(read.reason(), c.image), c.message);
  }
}

// Entry i is read at e_shoff + i * e_shentsize, so with a stride of 0 the four entries fall on the
// same bytes. Entry size 0 must neither be refused nor change the number of entries.
TEST(SectionTable, ZeroEntrySizeReadsEveryHeaderFromTheTableStart) {
  const Bytes image = withOverrides(twoSections(), [&](HeaderOverrides& o) { o.shentsize = 0; });
  const std::unique_ptr<ElfReader> reader = readOf(image);
  ASSERT_NE(reader, nullptr);
  // Every entry is the null section header; the name table (entry 3) has no
  // contents, so every name is empty.
  ASSERT_EQ(reader->sectionCount(), 4U);
  for (size_t i = 0; i < reader->sectionCount(); ++i) {
    EXPECT_EQ(reader->sectionHeader(i).type, 0U);
    EXPECT_TRUE(reader->sectionName(i).empty());
    EXPECT_TRUE(reader->sectionContents(i).empty());
  }
}

TEST(SectionTable, ImageEndingInsideAHeaderKeepsThatEntryWithZeroedBytes) {
  ImageWriter writer;
  writer.addText(".a", "aaaa").addText(".b", "bbbb").addText(".c", "cccc");
  HeaderOverrides overrides;
  // More entries than the writer made, so the end of the image sets the count: three whole headers
  // and the cut one give 4.
  overrides.shnum = 10;
  // The name table's header comes after the cut and is lost, so any index that pointed at it would
  // be refused.
  overrides.shstrndx = 0;
  writer.override(overrides);
  const uint64_t fourthHeader = writer.sectionHeaderOffset(3);
  // The table is null, .a, .b, .c and .shstrtab, so header 3 is that of .c. The cut falls inside
  // its 8-byte flags, before its offset and size.
  const Bytes image = prefix(writer.build(), fourthHeader + 10);  // sh_name, sh_type, 2 flag bytes

  const std::unique_ptr<ElfReader> reader = readOf(image);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->sectionCount(), 4U);
  const tovu_elf::SectionHeader cut = reader->sectionHeader(3);
  EXPECT_EQ(cut.type, tovu_test::kShtProgbits);
  // The name offset lies before the cut, so it keeps its value, although without a name table it
  // leads to no name.
  EXPECT_NE(cut.name, 0U);
  EXPECT_EQ(cut.offset, 0U);
  EXPECT_EQ(cut.size, 0U);
  // The missing sh_offset and sh_size read as zero, so .c is empty even though its four bytes are
  // in the file.
  EXPECT_EQ(reader->sectionSize(3), 0U);
  EXPECT_TRUE(reader->sectionContents(3).empty());
  // The entry just before the cut one is not affected.
  EXPECT_EQ(textOf(reader->sectionContents(2)), "bbbb");
}

// One section and what the reader should report for it. `headerSize` is the sh_size as stated,
// `contents` the bytes the image really supplies, and the rows are mostly about the two being
// different.
struct ContentsCase {
  const char* what;
  Section section;
  uint64_t headerSize;
  std::string contents;
};

void PrintTo(const ContentsCase& c, std::ostream* out) { *out << c.what; }

class Contents : public testing::TestWithParam<ContentsCase> {};

// Puts the section into images of both classes and both byte orders and finds it by name. It reads
// in place, so the pointers can be compared with the image's own bytes to show that nothing was
// copied.
TEST_P(Contents, AreExactViewsIntoTheImage) {
  const ContentsCase& c = GetParam();
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      ImageWriter writer(elfClass, bigEndian);
      // With the null section at 0 and .before at 1, the section under test is entry 2, the index
      // used below.
      writer.addText(".before", "before").add(c.section);
      const Bytes image = writer.build();
      const ByteSpan bytes(image.data(), image.size());
      const std::unique_ptr<ElfReader> reader = readerOf(ElfReader::overBytes(bytes));
      ASSERT_NE(reader, nullptr);
      const SectionEntry* entry = reader->findSection(c.section.name);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->size, c.headerSize);
      EXPECT_EQ(reader->sectionSize(2), c.headerSize);
      EXPECT_EQ(textOf(contentsOf(entry)), c.contents);
      if (c.contents.empty()) {
        // A section without contents gives a null pointer, not a pointer to an empty range, even
        // where its stated size is 4096.
        EXPECT_EQ(entry->contents, nullptr);
      } else {
        EXPECT_EQ(entry->contents, image.data() + reader->sectionHeader(2).offset);
      }
    }
  }
}

// Leaves size and offset unset, so the writer fills in the length of the data and the place where
// it puts it. withSize and withOffset replace these in the header.
Section sectionOf(std::string name, std::string data, uint32_t type = tovu_test::kShtProgbits) {
  Section section;
  section.name = std::move(name);
  section.data = tovu_test::bytesOf(data);
  section.type = type;
  return section;
}

Section withSize(Section section, uint64_t size) {
  section.size = size;
  return section;
}

Section withOffset(Section section, uint64_t offset) {
  section.offset = offset;
  return section;
}

// In the last row the offset 1 and size 3 select bytes 1 to 3 of the image, the "ELF" of the
// magic, and not the section's own "abc": the header decides, and contents may overlap the ELF
// header. A null or nobits section, or an offset past the end, gives no contents but keeps its
// stated size.
INSTANTIATE_TEST_SUITE_P(
    Sections, Contents,
    testing::Values(
        ContentsCase{"progbits", sectionOf(".rodata", "constants"), 9, "constants"},
        ContentsCase{"shorter header size", withSize(sectionOf(".rodata", "constants"), 5), 5,
                     "const"},
        ContentsCase{"header size 0", withSize(sectionOf(".rodata", "constants"), 0), 0, ""},
        ContentsCase{"nobits", withSize(sectionOf(".bss", "", tovu_test::kShtNobits), 4096), 4096,
                     ""},
        ContentsCase{"null type with bytes", sectionOf(".nul", "bytes", tovu_test::kShtNull), 5,
                     ""},
        ContentsCase{"offset outside the image", withOffset(sectionOf(".far", "bytes"), 1u << 20),
                     5, ""},
        ContentsCase{"offset inside the ident", withOffset(sectionOf(".id", "abc"), 1), 3, "ELF"}),
    [](const testing::TestParamInfo<ContentsCase>& param) {
      std::string name = param.param.what;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(SectionContents, RunningPastTheImageEndStopAtTheEnd) {
  ImageWriter writer;
  writer.addText(".text", "code");
  // The size before .tail is added serves to place the section 10 bytes short of that point, which
  // is certainly inside the final, longer image.
  const uint64_t size = writer.build().size();
  Section tail = sectionOf(".tail", "");
  tail.offset = size - 10;
  // Adding .tail lengthens the image by a 64-byte header and a name. 100 is enough to run past the
  // end even so.
  tail.size = 100;
  writer.add(tail);
  const Bytes image = writer.build();

  const std::unique_ptr<ElfReader> reader = readOf(image);
  ASSERT_NE(reader, nullptr);
  const SectionEntry* entry = reader->findSection(".tail");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->size, 100U);
  // The stated size stays 100 while contentsSize is cut to what lies between the offset and the
  // end of the final image.
  EXPECT_EQ(entry->contentsSize, image.size() - (size - 10));
  // Compared with the reader's own image, since readOf works on a copy.
  EXPECT_EQ(entry->contents, reader->image().data() + (size - 10));
}

TEST(SectionLookup, FindsTheFirstOfEqualNamesAndComparesWholeNames) {
  ImageWriter writer;
  writer.addText(".data", "first").addText(".data", "second").addText(".data1", "other");
  const std::unique_ptr<ElfReader> reader = readOf(writer.build());
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(textOf(contentsOf(reader->findSection(".data"))), "first");
  EXPECT_EQ(textOf(contentsOf(reader->findSection(".data1"))), "other");
  // A name that is just the start of a section's name does not match.
  EXPECT_EQ(reader->findSection(".dat"), nullptr);
  // Six bytes, the last one zero. The lengths differ from ".data", so a lookup that stopped at the
  // zero byte would wrongly find it.
  EXPECT_EQ(reader->findSection(std::string_view(".data\0", 6)), nullptr);
  // The empty name finds entry 0 and not a null pointer, otherwise contentsOf would dereference
  // null.
  EXPECT_EQ(textOf(contentsOf(reader->findSection(""))), "");  // the null section
}

// A reader started over on other bytes reads them as a fresh reader does:
// nothing of the image before (its class, table, names or refusal) stays.
TEST(StartingOver, ReadsTheNextImageAsAFreshReader) {
  // Seven entries, 32-bit and big-endian, followed below by a 64-bit little-endian image of four,
  // so a class, byte order or longer table left over would be noticed.
  ImageWriter many(32, true);
  for (const char* name : {".a", ".b", ".c", ".d", ".e"}) {
    many.addText(name, name);
  }
  HeaderOverrides noNames;
  noNames.shstrndx = 0;
  Bytes badMagic = twoSections().build();
  badMagic[1] = 'X';
  // The order matters: fewer entries, then no names after names, then a refusal after an accepted
  // read, and last an accepted read after a refusal.
  const std::vector<Bytes> images = {many.build(), twoSections().build(),
                                     twoSections().override(noNames).build(), badMagic,
                                     many.build()};
  // Created over no bytes and first read after startOver has given it an image.
  const std::unique_ptr<ElfReader> reused = ElfReader::overBytes(ByteSpan());
  for (const Bytes& image : images) {
    const ByteSpan bytes(image.data(), image.size());
    const std::unique_ptr<ElfReader> fresh = ElfReader::overBytes(bytes);
    // startOver just sets the new bytes; read() has to be called again before anything is asked of
    // the reader.
    reused->startOver(bytes);
    const tovu_reason::Outcome<> freshRead = fresh->read();
    const tovu_reason::Outcome<> reusedRead = reused->read();
    ASSERT_EQ(reusedRead.ok(), freshRead.ok());
    if (!freshRead.ok()) {
      EXPECT_EQ(tovu_reason::reasonText(reusedRead.reason(), image),
                tovu_reason::reasonText(freshRead.reason(), image));
    }
    // Compared after a refusal too, so what the header and the table hold then must also match a
    // fresh reader.
    EXPECT_EQ(reused->tableRead(), fresh->tableRead());
    EXPECT_EQ(reused->header().elfClass, fresh->header().elfClass);
    EXPECT_EQ(reused->header().shstrndx, fresh->header().shstrndx);
    ASSERT_EQ(reused->sectionCount(), fresh->sectionCount());
    for (size_t i = 0; i < fresh->sectionCount(); ++i) {
      EXPECT_EQ(reused->sectionName(i), fresh->sectionName(i)) << i;
      EXPECT_EQ(reused->sectionSize(i), fresh->sectionSize(i)) << i;
      // Both readers view the same bytes in place, so equal contents means equal addresses and not
      // merely equal text.
      EXPECT_EQ(reused->sectionContents(i).data(), fresh->sectionContents(i).data()) << i;
      EXPECT_EQ(reused->sectionContents(i).size(), fresh->sectionContents(i).size()) << i;
    }
  }
}

TEST(CopyingRead, ViewsPointIntoThePrivateCopy) {
  Bytes image = twoSections().build();
  const std::unique_ptr<ElfReader> reader = readOf(image);
  ASSERT_NE(reader, nullptr);
  EXPECT_NE(reader->image().data(), image.data());
  const SectionEntry* text = reader->findSection(".text");
  EXPECT_EQ(text->contents, reader->image().data() + reader->sectionHeader(1).offset);
  // Wipes the caller's bytes. A view that still pointed into them would now read as zeros.
  std::fill(image.begin(), image.end(), 0);
  EXPECT_EQ(textOf(contentsOf(text)), "code");
  EXPECT_EQ(reader->nameOf(*reader->findSection(".data")), ".data");
}

}  // namespace

namespace {

// An image with two program headers, one that covers .text and one whose file size runs past the
// image. Neither is inconsistent with its sections, so tests that use it show whether the reader
// looks into program headers at all.
ImageWriter withSegments(unsigned elfClass, bool bigEndian) {
  ImageWriter writer(elfClass, bigEndian);
  writer.addText(".text", "code").addText(".data", "data!").addNobits(".bss", 256);
  const uint64_t textOffset = writer.contentOffset(0);
  tovu_test::Segment text;
  text.offset = textOffset;
  text.vaddr = 0x1000;
  text.filesz = 4;
  text.memsz = 4;
  tovu_test::Segment everything;
  // The accepted reads that follow show that a segment's own range is not checked.
  everything.filesz = 1u << 20;  // runs past the image end
  everything.memsz = 1u << 20;
  writer.addSegment(text).addSegment(everything);
  return writer;
}

// Program headers come after the section table in these images, so cutting into them leaves the
// sections whole. Any change in the outcome is then due to e_phoff alone.
TEST(ProgramHeaders, TakeNoPartBeyondTheirTableOffset) {
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      const ImageWriter writer = withSegments(elfClass, bigEndian);
      const Bytes image = writer.build();
      const std::unique_ptr<ElfReader> whole = readOf(image);
      ASSERT_NE(whole, nullptr);
      EXPECT_EQ(whole->header().phnum, 2U);
      EXPECT_EQ(whole->header().phoff, writer.programHeaderOffset(0));
      EXPECT_EQ(textOf(contentsOf(whole->findSection(".text"))), "code");

      // The image ending inside the table is fine; ending at its start is not.
      EXPECT_NE(readOf(prefix(image, writer.programHeaderOffset(1) + 3)), nullptr);
      // Cut at the table's start, the image size equals e_phoff, which is not below it, so the
      // image is refused.
      EXPECT_EQ(readOf(prefix(image, writer.programHeaderOffset(0))), nullptr);
    }
  }
}

// An accepted image with the notes it should give. `notes` and `messages` go together by index,
// and both are empty where nothing is lost.
struct LossCase {
  const char* what;
  Bytes image;
  std::vector<tovu_reason::Reason> notes;
  std::vector<std::string> messages;
};

std::vector<LossCase> lossCases() {
  std::vector<LossCase> cases;
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      const ImageWriter writer = withSegments(elfClass, bigEndian);
      const uint64_t phoff = writer.programHeaderOffset(0);
      // The size of a program header in the 32-bit and the 64-bit layout.
      const uint16_t phentsize = elfClass == 32 ? 32 : 56;
      // Leaves one whole program header and 3 bytes of the second. The end that e_phnum and
      // e_phentsize give, e_phoff + 2 * e_phentsize, is then past the image.
      const Bytes cut = prefix(writer.build(), writer.programHeaderOffset(1) + 3);
      cases.push_back(
          {"program headers cut by the end of the image",
           cut,
           {tovu_reason::PhdrsPastEnd{phoff, 2, phentsize, cut.size()}},
           {"the program header table at e_phoff " + hexOf(phoff) +
            " with e_phnum 2 and e_phentsize " + std::to_string(phentsize) + " ends at " +
            hexOf(phoff + 2 * phentsize) + ", past the end of the image at " + hexOf(cut.size())}});
      // e_phnum PN_XNUM keeps its value; section 0's sh_info, which
      // extended numbering would read instead, is named for the words.
      HeaderOverrides xnum;
      xnum.phnum = 0xffff;
      const ImageWriter numbered = ImageWriter(writer).override(xnum);
      Bytes extended = numbered.build();
      // Puts 2, the true number of program headers, into section 0's sh_info, at offset 28 of a
      // 32-bit header and 44 of a 64-bit one. The note still works with 0xffff, because the reader
      // does not use the count in sh_info.
      tovu_test::putField(extended, numbered.sectionHeaderOffset(0) + (elfClass == 32 ? 28 : 44), 4,
                          2, bigEndian);
      cases.push_back(
          {"e_phnum 0xffff",
           extended,
           {tovu_reason::PhdrsPastEnd{phoff, 0xffff, phentsize, extended.size(), 2}},
           {"the program header table at e_phoff " + hexOf(phoff) +
            " with e_phnum 65535 and "
            "e_phentsize " +
            std::to_string(phentsize) + " ends at " + hexOf(phoff + 0xffff * uint64_t{phentsize}) +
            ", past the end of the image at " + hexOf(extended.size()) +
            "; e_phnum 0xffff with section 0's sh_info 2 is extended numbering, which the reader "
            "does not read"}});
    }
  }
  const ImageWriter whole = withSegments(64, false);
  HeaderOverrides morePhdrs;
  // One more than the two headers written. The table is the last thing in the image, so the third
  // would lie wholly past the end.
  morePhdrs.phnum = 3;
  const Bytes more = ImageWriter(whole).override(morePhdrs).build();
  cases.push_back({"e_phnum larger than the table the image holds",
                   more,
                   {tovu_reason::PhdrsPastEnd{whole.programHeaderOffset(0), 3, 56, more.size()}},
                   {"the program header table at e_phoff " + hexOf(whole.programHeaderOffset(0)) +
                    " with e_phnum 3 and e_phentsize 56 ends at " +
                    hexOf(whole.programHeaderOffset(0) + 3 * 56) +
                    ", past the end of the image at " + hexOf(more.size())}});
  // A table that ends exactly at the image's end loses nothing and gives no note.
  cases.push_back({"program headers that end with the image", whole.build(), {}, {}});
  cases.push_back({"no program headers", twoSections().build(), {}, {}});
  // The values of NameTableUnterminated are: the table's section, bytes of it in the file, its
  // sh_size, the offset of the unterminated name, the first section named from there, and the
  // number of sections. Here section 2 has the name at offset 6.
  cases.push_back({"name table without a final zero byte",
                   nameTableWithoutFinalZero(),
                   {tovu_reason::NameTableUnterminated{1, 9, 9, 6, 2, 5}},
                   {"the section name table (section 1) does not end in a zero byte: the name at "
                    "offset 0x6 runs to the table's end at 0x9, so the name of section 2 is cut "
                    "there"}});
  // Section 2 now takes its name from offset 2, so nothing uses the name at 6. The fifth value is
  // then equal to the section count, 5, which stands for no section.
  cases.push_back({"name table without a final zero byte that names nothing from there",
                   nameTableWithoutFinalZero(2),
                   {tovu_reason::NameTableUnterminated{1, 9, 9, 6, 5, 5}},
                   {"the section name table (section 1) does not end in a zero byte: the name at "
                    "offset 0x6 runs to the table's end at 0x9, and no section is named from "
                    "it"}});
  // The name table's sh_size runs past the end of the image, over the
  // section table, whose last byte (of sh_entsize, which the read does not
  // use) is not zero: the file holds the table up to the image's end.
  Bytes longTable = twoSections().build();
  // 64 bytes of header, 4 of "code" and 5 of "data!".
  const uint64_t tableOffset = 73;  // after the header, "code" and "data!"
  const uint64_t inFile = longTable.size() - tableOffset;
  // Header 3 is the name table's, and its sh_size is the 8-byte field at offset 32. The new size
  // reaches 8 bytes past the end of the image.
  tovu_test::putField(longTable, twoSections().sectionHeaderOffset(3) + 32, 8, inFile + 8, false);
  // The byte before it is still zero, so the unterminated name is this one byte, at offset inFile
  // - 1. No section is named from there, hence 4 of 4 in the facts.
  longTable.back() = 'Z';
  cases.push_back(
      {"name table whose sh_size runs past the image",
       longTable,
       {tovu_reason::NameTableUnterminated{3, inFile, inFile + 8, inFile - 1, 4, 4}},
       {"the section name table (section 3) does not end in a zero byte: the name at offset " +
        hexOf(inFile - 1) + " runs to the table's end at " + hexOf(inFile) +
        ", and no section is named from it (the file holds " + std::to_string(inFile) +
        " of its sh_size " + std::to_string(inFile + 8) + " bytes)"}});
  cases.push_back({"no name table",
                   withOverrides(twoSections(), [](HeaderOverrides& o) { o.shstrndx = 0; }),
                   {},
                   {}});
  return cases;
}

// What the read accepts although the file lacks it is noted when asked,
// with the facts that find it in a hex dump.
TEST(Notes, LossesTheReadAccepts) {
  for (const LossCase& c : lossCases()) {
    SCOPED_TRACE(c.what);
    // The losses do not refuse the image, so the read must succeed first; noteLosses is asked
    // afterwards.
    const std::unique_ptr<ElfReader> reader = readOf(c.image);
    ASSERT_NE(reader, nullptr);
    tovu_reason::Notes notes;
    reader->noteLosses(notes);
    // Must stop the test on a mismatch, because the loop indexes the expected notes and messages
    // by the number of notes given.
    ASSERT_EQ(notes.size(), c.notes.size());
    for (size_t k = 0; k < notes.size(); ++k) {
      EXPECT_EQ(notes[k].code(), c.notes[k].code());
      EXPECT_TRUE(tovu_reason::sameFacts(notes[k], c.notes[k]));
      EXPECT_EQ(tovu_reason::reasonText(notes[k], c.image), c.messages[k]);
    }
  }
}

}  // namespace
