// The peer ELF reader: libelf over the caller's bytes. It copies nothing
// when it opens an image and looks sections up by a linear scan, which makes
// it the natural yardstick for queries and name lookups.
#ifndef TOVU_BENCH_LIBELF_PEER_H
#define TOVU_BENCH_LIBELF_PEER_H

#include <cstdint>
#include <string>
#include <vector>

#include "inputs.h"

struct Elf;

namespace tovu_bench {

class LibelfImage {
 public:
  // Opens the image in place; valid() is false when libelf refuses it.
  explicit LibelfImage(const Bytes& image);
  ~LibelfImage();
  LibelfImage(const LibelfImage&) = delete;
  LibelfImage& operator=(const LibelfImage&) = delete;

  bool valid() const { return elf_ != nullptr; }
  // Size of the contents of the first section with that name; 0 when none.
  uint64_t sectionSize(const char* name) const;
  // Sum of the bytes of the first section with that name, read in place.
  uint64_t sumOfSection(const char* name) const;

 private:
  struct Found {
    const uint8_t* data;
    uint64_t size;
  };
  Found find(const char* name) const;

  Elf* elf_ = nullptr;
  size_t namesIndex_ = 0;
};

// Opening the image and reading ".riscv.attributes": what a query must do at
// the least. Returns the sum of the section's bytes.
uint64_t libelfReadAttributes(const Bytes& image);

}  // namespace tovu_bench

#endif  // TOVU_BENCH_LIBELF_PEER_H
