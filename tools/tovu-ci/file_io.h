// Whole-file reading and writing with errors that name the file.
#ifndef TOVU_TOOL_FILE_IO_H
#define TOVU_TOOL_FILE_IO_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "descriptor.h"

namespace tovu_tool {

// Files above this size are refused before they are read: no device image or
// saved list comes near it.
constexpr uint64_t kMaxInputBytes = uint64_t{256} << 20;

// An input file opened for reading: a regular file of at most
// kMaxInputBytes, or why it is not one (then fd is closed).
struct InputFile {
  Descriptor fd;
  uint64_t size = 0;
  std::string error;  // empty on success, e.g. "cannot read: No such file or directory"
  bool ok() const { return error.empty(); }
};

// Opens an input. Anything but a regular file is refused before it is read,
// and the open itself does not wait: a FIFO without a writer, a socket or a
// terminal would otherwise block the tool ("cannot read: not a regular file
// (FIFO)"); a directory gives "cannot read: Is a directory".
InputFile openInput(const std::string& path);

// The bytes of a file, or why it could not be read (then bytes is empty).
struct FileContents {
  std::vector<uint8_t> bytes;
  std::string error;  // as InputFile::error
  bool ok() const { return error.empty(); }
};

FileContents readWholeFile(const std::string& path);

// Replaces the file with the given bytes; the file may be anything that can
// be written, a pipe or a terminal included. Returns the reason on failure,
// an empty string on success.
std::string writeWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace tovu_tool

#endif
