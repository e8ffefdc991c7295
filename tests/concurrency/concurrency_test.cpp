// Eight threads at once, each on its own copies of the test images: create
// kernels, query flags and versions, save and restore compile-out lists, and
// compare every answer with the one a single thread got before. The library
// keeps no state between calls, so the answers must not depend on what the
// other threads are doing; ThreadSanitizer checks that nothing is shared.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"

namespace {

using tovu_test::Bytes;

constexpr unsigned kThreads = 8;
constexpr unsigned kRounds = 300;

// Attribute items of tags below 128 with their ULEB128 values.
Bytes attributes(std::initializer_list<std::pair<uint8_t, uint32_t>> items) {
  Bytes out;
  for (const auto& [tag, value] : items) {
    out.push_back(tag);
    for (uint32_t rest = value;;) {
      const auto low = static_cast<uint8_t>(rest & 0x7F);
      rest >>= 7;
      out.push_back(rest != 0 ? static_cast<uint8_t>(low | 0x80) : low);
      if (rest == 0) {
        break;
      }
    }
  }
  return out;
}

Bytes kernelImage(const std::string& stack, const std::string& kernelInfo, const Bytes& attrs) {
  tovu_test::KernelImage image;
  image.spuStack = stack;
  image.vcuStack = stack;
  image.vpuStack = stack;
  image.kernelInfo = kernelInfo;
  image.text = Bytes(64, 0x13);
  image.rodata = tovu_test::bytesOf("constant pool");
  image.data = Bytes{1, 2, 3, 4, 5};
  image.bss = 10;
  image.attributes = attrs;
  return tovu_test::buildKernelImage(image);
}

std::vector<Bytes> testImages() {
  return {
      kernelImage("1000\n", "u8p,s32,f32", attributes({{116, 0}, {121, 0x2000000}})),
      kernelImage("0", "h32,j64,u64p,x32,", attributes({{122, 0x81}, {123, 0x3}})),
      kernelImage("4096\n", "", attributes({{118, 5}, {121, 0x2001000}})),
  };
}

// Everything a host can learn from one image.
struct Answers {
  int32_t created = 0;
  uint32_t instrBufSize = 0;
  uint32_t vpuStackSize = 0;
  uint32_t vcuStackSize = 0;
  uint32_t spuStackSize = 0;
  uint32_t localMemSize = 0;
  uint32_t asyncCopy = 0;
  std::vector<uint64_t> argTypes;
  uint32_t savedBytes = 0;
  std::vector<uint64_t> restoredArgTypes;
  uint64_t restoredValue = 0;
  bool imageHandleLoads = false;
  ciExeInfoFlag exeInfo = 0;
  int32_t version = -1;

  bool operator==(const Answers& o) const {
    return created == o.created && instrBufSize == o.instrBufSize &&
           vpuStackSize == o.vpuStackSize && vcuStackSize == o.vcuStackSize &&
           spuStackSize == o.spuStackSize && localMemSize == o.localMemSize &&
           asyncCopy == o.asyncCopy && argTypes == o.argTypes && savedBytes == o.savedBytes &&
           restoredArgTypes == o.restoredArgTypes && restoredValue == o.restoredValue &&
           imageHandleLoads == o.imageHandleLoads && exeInfo == o.exeInfo && version == o.version;
  }
};

std::vector<uint64_t> argTypesOf(const ciCompileOut* compileOut) {
  ciCompileOutInfo info;
  ciGetCompileOutInfo(&info, compileOut);
  std::vector<uint64_t> types;
  for (uint64_t j = 0; j < info.funcCount; ++j) {
    ciFuncOutInfo func;
    ciGetFuncOutInfo(&func, info.funcs, j);
    for (uint64_t k = 0; k < func.argCount; ++k) {
      ciArgOutInfo arg;
      ciGetArgOutInfo(&arg, func.argTypes, k);
      types.push_back(arg.type);
    }
  }
  return types;
}

// Saves the kernel's list and restores it with a value of its own.
void saveAndRestore(ciCompileOutList* list, uint64_t value, Answers& answers) {
  ciReadWriteStream* writer = ciCreateWriteStream(nullptr);
  answers.savedBytes = ciSerializeCompileOutList(writer, 0, list);
  uint32_t size = 0;
  void* saved = ciFlushWriteStream(writer, &size);
  ciFreeReadWriteStream(writer);

  ciReadWriteStream* reader = ciCreateReadStream(saved, size);
  auto* restored = static_cast<ciCompileOutList*>(std::calloc(1, sizeof(ciCompileOutList)));
  ciSerializeCompileOutList(reader, value, restored);
  ciFreeReadWriteStream(reader);
  std::free(saved);
  if (ciGetCompileOutCount(restored) == 1 && ciGetCompileOut(restored, 0) != nullptr) {
    answers.restoredArgTypes = argTypesOf(ciGetCompileOut(restored, 0));
    answers.restoredValue = ciGetCompileOut(restored, 0)->value;
  }
  ciFreeCompileOutList(&restored);
}

// One round on a private copy of the image; the copy is overwritten right
// after kernel creation, which the link-out must not notice.
Answers askEverything(const Bytes& image, uint64_t restoreValue) {
  Answers answers;
  Bytes copy = image;
  answers.exeInfo = _ciGetExeInfo(copy.data(), copy.size());
  answers.version = _ciGetBinaryVersion(copy.data(), copy.size());

  ciLinkOut* linkOut = nullptr;
  answers.created = _ciCreateKernelWithBinary(copy.data(), copy.size(), &linkOut);
  std::fill(copy.begin(), copy.end(), uint8_t{0xEE});
  if (answers.created != 1) {
    return answers;
  }
  ciLinkOutInfo info{};
  ciGetLinkOutInfo(&info, linkOut);
  answers.instrBufSize = info.instrBufSize;
  answers.vpuStackSize = info.vpuStackSize;
  answers.vcuStackSize = info.vcuStackSize;
  answers.spuStackSize = info.spuStackSize;
  answers.localMemSize = info.localMemSize;
  answers.asyncCopy = info.asyncCopy;
  answers.argTypes = argTypesOf(ciGetBinaryCompileOut(linkOut));

  TOVUELF* elf = ciGetLinkOutELF(linkOut);
  answers.imageHandleLoads = elf != nullptr;
  ciFreeLinkOutELF(&elf);

  saveAndRestore(linkOut->compileOutList, restoreValue, answers);
  ciFreeLinkOut(&linkOut);
  return answers;
}

struct ThreadReport {
  unsigned mismatches = 0;
  std::string first;
};

TEST(Concurrency, ThreadsOnTheirOwnObjectsGetTheSingleThreadedAnswers) {
  const std::vector<Bytes> images = testImages();
  std::vector<std::vector<Answers>> expected(kThreads);
  for (unsigned t = 0; t < kThreads; ++t) {
    for (const Bytes& image : images) {
      expected[t].push_back(askEverything(image, t));
    }
  }
  // The reference answers describe real kernels, or the comparison is empty.
  for (const Answers& answers : expected[0]) {
    ASSERT_EQ(answers.created, 1);
    ASSERT_GT(answers.savedBytes, 0U);
    ASSERT_EQ(answers.restoredArgTypes, answers.argTypes);
  }
  ASSERT_EQ(expected[0][0].argTypes, (std::vector<uint64_t>{0x409, 0x820, 0x880}));
  ASSERT_EQ(expected[0][0].spuStackSize, 5632U);
  ASSERT_EQ(expected[0][1].exeInfo, 0x300000081U);
  ASSERT_EQ(expected[0][2].version, 2);
  ASSERT_EQ(expected[5][2].restoredValue, 5U);

  std::vector<ThreadReport> reports(kThreads);
  std::atomic<unsigned> waiting{kThreads};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Start together, so the rounds overlap.
      waiting.fetch_sub(1);
      while (waiting.load() != 0) {
        std::this_thread::yield();
      }
      for (unsigned round = 0; round < kRounds; ++round) {
        const size_t which = (t + round) % images.size();
        if (!(askEverything(images[which], t) == expected[t][which])) {
          if (reports[t].mismatches++ == 0) {
            reports[t].first =
                "round " + std::to_string(round) + ", image " + std::to_string(which);
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (unsigned t = 0; t < kThreads; ++t) {
    EXPECT_EQ(reports[t].mismatches, 0U) << "thread " << t << ", first at " << reports[t].first;
  }
}

// Sixteen threads whose images all have a refused stack text, on the
// process's own std::cerr: every line arrives on file descriptor 2 whole.
// The texts are long and differ from thread to thread, so a line written in
// pieces would show as lines mixed from several threads.
TEST(Concurrency, StackSizeLinesFromThreadsArriveWhole) {
  constexpr unsigned kFailingThreads = 16;
  constexpr unsigned kLinesEach = 20;
  std::vector<Bytes> images;
  std::vector<std::string> expected;
  for (unsigned t = 0; t < kFailingThreads; ++t) {
    const std::string text = std::to_string(t) + std::string(1500, static_cast<char>('a' + t));
    tovu_test::KernelImage image;
    image.spuStack = text;
    images.push_back(tovu_test::buildKernelImage(image));
    const std::string line = "[C+I Error] SPU stack size : " + text + " is not a decimal integer";
    expected.insert(expected.end(), kLinesEach, line);
  }

  std::atomic<unsigned> refused{0};
  std::atomic<unsigned> waiting{kFailingThreads};
  std::vector<std::thread> threads;
  testing::internal::CaptureStderr();
  for (unsigned t = 0; t < kFailingThreads; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() != 0) {
        std::this_thread::yield();
      }
      for (unsigned round = 0; round < kLinesEach; ++round) {
        ciLinkOut* linkOut = nullptr;
        if (_ciCreateKernelWithBinary(images[t].data(), images[t].size(), &linkOut) == 0 &&
            linkOut == nullptr) {
          refused.fetch_add(1);
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const std::string written = testing::internal::GetCapturedStderr();

  EXPECT_EQ(refused.load(), kFailingThreads * kLinesEach);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), '\n');
  std::vector<std::string> lines;
  std::istringstream in(written);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(lines == expected) << lines.size() << " lines, " << expected.size() << " expected";
}

// Discards what is written, under a lock of its own so that the threads of
// the test share it safely.
class DiscardingBuffer : public std::streambuf {
 protected:
  int overflow(int c) override {
    const std::lock_guard<std::mutex> hold(lock_);
    ++written_;
    return c == traits_type::eof() ? traits_type::not_eof(c) : c;
  }
  std::streamsize xsputn(const char* /*text*/, std::streamsize count) override {
    const std::lock_guard<std::mutex> hold(lock_);
    written_ += static_cast<uint64_t>(count);
    return count;
  }

 private:
  std::mutex lock_;
  uint64_t written_ = 0;
};

// Printing flags from several threads at once leaves standard output as it
// was: its base is the host's, not the hexadecimal of the report.
TEST(Concurrency, PrintingFlagsFromThreadsLeavesStandardOutputDecimal) {
  DiscardingBuffer discard;
  std::streambuf* const host = std::cout.rdbuf(&discard);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (unsigned round = 0; round < kRounds; ++round) {
        _ciPrintExeInfo(round % 2 == 0 ? ~ciExeInfoFlag{0} : ciExeInfoFlag{0x16} << t);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  std::cout.rdbuf(host);
  EXPECT_EQ(std::cout.flags() & std::ios_base::basefield, std::ios_base::dec);
}

}  // namespace
