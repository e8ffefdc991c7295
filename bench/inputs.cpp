#include "inputs.h"

#include "support/kernel_image.h"

#include <cstdlib>
#include <iterator>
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

Bytes patterned(uint64_t size, uint8_t seed) {
  Bytes bytes(size);
  for (uint64_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<uint8_t>(i * 131 + seed);
  }
  return bytes;
}

tovu_test::KernelImage kernelSections(std::string argumentText) {
  tovu_test::KernelImage image;
  image.kernelInfo = std::move(argumentText);
  image.attributes = kAttributes;
  image.bss = 4096;
  image.heap = 65536;
  return image;
}

void putLittle(Bytes& out, uint64_t value, unsigned width) {
  for (unsigned i = 0; i < width; ++i) {
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

}  // namespace

Bytes kernelImage(uint64_t size) {
  const uint64_t payload = size > kKernelImageOverhead ? size - kKernelImageOverhead : 0;
  tovu_test::KernelImage image = kernelSections("u8p,s32,f32\n");
  image.text = patterned(payload / 2, 1);
  image.rodata = patterned(payload / 4, 2);
  image.data = patterned(payload - payload / 2 - payload / 4, 3);
  return tovu_test::buildKernelImage(image);
}

std::string manySectionName(uint32_t index) { return ".sec." + std::to_string(index); }

Bytes manySectionsImage(uint32_t count) {
  ImageWriter writer;
  for (uint32_t i = 0; i < count; ++i) {
    writer.add(manySectionName(i), patterned(16, static_cast<uint8_t>(i)));
  }
  return writer.build();
}

std::string kernelInfoText(uint32_t items) {
  static constexpr std::string_view kItems[] = {"u8p", "s32", "f32", "u64",  "s16p",
                                                "u32", "s8",  "j64", "u16p", "f32p"};
  std::string text;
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
  for (uint32_t i = 0; i < count; ++i) {
    // Two sub-positions at each location, as bundled instructions give.
    keys.push_back(DebugKey{0x1000 + (i / 2) * 4, static_cast<uint8_t>(i % 2)});
  }
  return keys;
}

Bytes debugImage(const std::vector<DebugKey>& keys) {
  Bytes latency;
  Bytes instr;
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
  funcList->funcs[0].argTypes = argTypes;
  funcList->funcs[0].argCount = descriptors;
  return list;
}

}  // namespace tovu_bench
