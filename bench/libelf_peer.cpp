/*
 * Reads sections by name through libelf. The constructor opens the image and finds its name table,
 * and the size and sum queries both go through find(). The caller's bytes must outlive the object,
 * which refers to them in place.
 */
#include "libelf_peer.h"

#include <gelf.h>
#include <libelf.h>

#include <cstring>

namespace tovu_bench {

namespace {

// libelf wants its version agreed before other calls; the static makes that happen once and keeps
// the answer.
bool libelfReady() {
  static const bool ready = elf_version(EV_CURRENT) != EV_NONE;
  return ready;
}

}  // namespace

LibelfImage::LibelfImage(const Bytes& image) {
  if (!libelfReady()) {
    return;
  }
  // libelf takes a writable pointer but only reads an image opened this way.
  elf_ = elf_memory(const_cast<char*>(reinterpret_cast<const char*>(image.data())), image.size());
  // Without the index of the name table no section can be matched by name, so the image then
  // counts as invalid.
  if (elf_ != nullptr && elf_getshdrstrndx(elf_, &namesIndex_) != 0) {
    elf_end(elf_);
    elf_ = nullptr;
  }
}

LibelfImage::~LibelfImage() {
  if (elf_ != nullptr) {
    elf_end(elf_);
  }
}

// A section whose header or name cannot be read is skipped, but a match without data ends the
// search with size 0.
LibelfImage::Found LibelfImage::find(const char* name) const {
  Elf_Scn* scn = nullptr;
  while ((scn = elf_nextscn(elf_, scn)) != nullptr) {
    GElf_Shdr header;
    if (gelf_getshdr(scn, &header) == nullptr) {
      continue;
    }
    const char* sectionName = elf_strptr(elf_, namesIndex_, header.sh_name);
    if (sectionName == nullptr || std::strcmp(sectionName, name) != 0) {
      continue;
    }
    Elf_Data* data = elf_rawdata(scn, nullptr);
    if (data == nullptr || data->d_buf == nullptr) {
      return Found{nullptr, 0};
    }
    return Found{static_cast<const uint8_t*>(data->d_buf), data->d_size};
  }
  return Found{nullptr, 0};
}

uint64_t LibelfImage::sectionSize(const char* name) const { return find(name).size; }

uint64_t LibelfImage::sumOfSection(const char* name) const {
  const Found found = find(name);
  uint64_t sum = 0;
  for (uint64_t i = 0; i < found.size; ++i) {
    sum += found.data[i];
  }
  return sum;
}

uint64_t libelfReadAttributes(const Bytes& image) {
  const LibelfImage elf(image);
  return elf.valid() ? elf.sumOfSection(".riscv.attributes") : 0;
}

}  // namespace tovu_bench
