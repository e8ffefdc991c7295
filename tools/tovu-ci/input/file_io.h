// Whole-file reading and writing with errors that name the file.
#ifndef TOVU_TOOL_FILE_IO_H
#define TOVU_TOOL_FILE_IO_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/file_reader.h"

namespace tovu_tool {

// The bytes of a file, or why it could not be read (then bytes is empty).
struct FileContents {
  InputBytes bytes;
  std::string error;  // as ReadFile::error, e.g. "cannot read: No such file or directory"
  bool ok() const { return error.empty(); }
};

// One file read as FileReader reads it, into bytes of its own.
FileContents readWholeFile(const std::string& path);

// Replaces the file with the given bytes; the file may be anything that can
// be written, a pipe or a terminal included. Returns the reason on failure,
// an empty string on success.
std::string writeWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace tovu_tool

#endif
