// Whole-file reading and writing with errors that name the file.
#ifndef TOVU_TOOL_FILE_IO_H
#define TOVU_TOOL_FILE_IO_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tovu_tool {

// Files above this size are refused before they are read: no device image or
// saved list comes near it, and the limit keeps a device file such as
// /dev/zero from exhausting memory.
constexpr uint64_t kMaxInputBytes = uint64_t{256} << 20;

// The bytes of a file, or why it could not be read (then bytes is empty).
struct FileContents {
  std::vector<uint8_t> bytes;
  std::string error;  // empty on success, e.g. "cannot read: No such file or directory"
  bool ok() const { return error.empty(); }
};

FileContents readWholeFile(const std::string& path);

// Replaces the file with the given bytes. Returns the reason on failure,
// an empty string on success.
std::string writeWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace tovu_tool

#endif
