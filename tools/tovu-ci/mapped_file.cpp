#include "mapped_file.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "file_io.h"

namespace tovu_tool {

MappedFile::MappedFile(const std::string& path) {
  InputFile input = openInput(path);
  if (!input.ok()) {
    error_ = std::move(input.error);
    return;
  }
  size_ = static_cast<size_t>(input.size);
  if (size_ == 0) {
    return;  // nothing to map; a mapping of no bytes is refused
  }
  // Private and read-only: the pages are the page cache's, shared with every
  // other reader of the file. A file cut short by another process while it
  // is mapped ends the tool with SIGBUS, as it would any program that maps
  // its input.
  void* mapping = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, input.fd.get(), 0);
  if (mapping == MAP_FAILED) {
    error_ = std::string("cannot read: ") + std::strerror(errno);
    size_ = 0;
    return;
  }
  mapping_ = mapping;
}

MappedFile::~MappedFile() {
  if (mapping_ != nullptr) {
    ::munmap(mapping_, size_);
  }
}

const uint8_t* MappedFile::data() const {
  static constexpr uint8_t kNoBytes = 0;
  return mapping_ != nullptr ? static_cast<const uint8_t*>(mapping_) : &kNoBytes;
}

}  // namespace tovu_tool
