// Builder of complete kernel images: the sections kernel creation reads, each
// either left out or given its contents, over the test image writer.
#ifndef TOVU_TESTS_SUPPORT_KERNEL_IMAGE_H
#define TOVU_TESTS_SUPPORT_KERNEL_IMAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/image_writer.h"

namespace tovu_test {

// An unset member leaves its section out. The defaults make a valid kernel
// without arguments: 1000-byte stacks for all three cores and nothing else.
struct KernelImage {
  std::optional<std::string> spuStack = std::string("1000\n");  // ".tovu.stack.rv"
  std::optional<std::string> vcuStack = std::string("1000\n");  // ".tovu.stack.vcu"
  std::optional<std::string> vpuStack = std::string("1000\n");  // ".tovu.stack.vpu"
  std::optional<std::string> kernelInfo;                        // ".tovu.kernel.info"
  std::optional<Bytes> text;                                    // ".text"
  std::optional<Bytes> rodata;                                  // ".rodata"
  std::optional<Bytes> data;                                    // ".data"
  std::optional<Bytes> mapData;                                 // ".tovu.map.data"
  std::optional<Bytes> mapRodata;                               // ".tovu.map.rodata"
  std::optional<uint64_t> bss;                                  // header size of ".bss"
  std::optional<uint64_t> heap;                                 // header size of ".heap"
  std::optional<Bytes> attributes;                              // ".riscv.attributes"
  // Added after all of the above, in order: debug sections, duplicates,
  // sections of odd types.
  std::vector<Section> extra;
};

// Contents of ".riscv.attributes" whose flag word lacks CI_EXFB_HAS_ASYNC_COPY:
// an explicit word of 0 (tags 122 and 123, both 0).
Bytes attributesWithoutAsyncCopy();

// The writer with every section of the image added, for callers that add
// more or override header fields before building; 64-bit little-endian
// unless asked otherwise.
ImageWriter kernelImageWriter(const KernelImage& image, unsigned elfClass = 64,
                              bool bigEndian = false);

Bytes buildKernelImage(const KernelImage& image);

}  // namespace tovu_test

#endif  // TOVU_TESTS_SUPPORT_KERNEL_IMAGE_H
