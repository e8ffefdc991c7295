// An input file mapped read-only, for `check`: the kernel creation reads the
// image from the file's own pages, so that the tool holds no copy of it
// beside the library's.
#ifndef TOVU_TOOL_MAPPED_FILE_H
#define TOVU_TOOL_MAPPED_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovu_tool {

class MappedFile {
 public:
  // Maps the file as openInput opens it (a regular file of at most
  // kMaxInputBytes); error() says why when it is not.
  explicit MappedFile(const std::string& path);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Never null, also for an empty file, so that kernel creation refuses an
  // empty image for its size of 0 rather than for a null pointer.
  const uint8_t* data() const;
  size_t size() const { return size_; }

 private:
  void* mapping_ = nullptr;
  size_t size_ = 0;
  std::string error_;
};

}  // namespace tovu_tool

#endif
