/*
 * Turns a KernelImage description into an ImageWriter filled with its sections, and from there
 * into bytes. Sections are added in a fixed order and unset ones are skipped, so a section's
 * header index depends on which members before it are set: the default image has its three stacks
 * at 1 to 3, but setting text puts .text at 1.
 */
#include "support/kernel_image.h"

#include <utility>

namespace tovu_test {

namespace {

// Tests whether the member is set, not whether it has contents: an empty string still adds its
// section.
void addIfSet(ImageWriter& writer, const char* name, const std::optional<std::string>& text) {
  if (text) {
    writer.addText(name, *text);
  }
}

void addIfSet(ImageWriter& writer, const char* name, const std::optional<Bytes>& bytes,
              uint64_t flags = kShfAlloc, uint32_t type = kShtProgbits) {
  if (bytes) {
    Section section;
    section.name = name;
    section.data = *bytes;
    section.type = type;
    section.flags = flags;
    writer.add(std::move(section));
  }
}

void addNobitsIfSet(ImageWriter& writer, const char* name, const std::optional<uint64_t>& size) {
  if (size) {
    writer.addNobits(name, *size);
  }
}

}  // namespace

Bytes attributesWithoutAsyncCopy() { return Bytes{122, 0, 123, 0}; }

ImageWriter kernelImageWriter(const KernelImage& image, unsigned elfClass, bool bigEndian) {
  ImageWriter writer(elfClass, bigEndian);
  addIfSet(writer, ".text", image.text, kShfAlloc | kShfExecinstr);
  addIfSet(writer, ".rodata", image.rodata);
  addIfSet(writer, ".data", image.data, kShfAlloc | kShfWrite);
  addIfSet(writer, ".tovu.map.data", image.mapData, kShfAlloc | kShfWrite);
  addIfSet(writer, ".tovu.map.rodata", image.mapRodata);
  addNobitsIfSet(writer, ".bss", image.bss);
  addNobitsIfSet(writer, ".heap", image.heap);
  addIfSet(writer, ".tovu.stack.rv", image.spuStack);
  addIfSet(writer, ".tovu.stack.vcu", image.vcuStack);
  addIfSet(writer, ".tovu.stack.vpu", image.vpuStack);
  addIfSet(writer, ".tovu.kernel.info", image.kernelInfo);
  // Flags of 0 replace the default kShfAlloc here, and the type is not the default either.
  addIfSet(writer, ".riscv.attributes", image.attributes, 0, kShtRiscvAttributes);
  // Coming last, extras never shift the indexes of the sections above.
  for (const Section& section : image.extra) {
    writer.add(section);
  }
  return writer;
}

Bytes buildKernelImage(const KernelImage& image) { return kernelImageWriter(image).build(); }

}  // namespace tovu_test
