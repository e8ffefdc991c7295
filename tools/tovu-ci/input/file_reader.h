// Reading an input file whole with read(2), into a buffer that the reader
// keeps from one file to the next. The bytes are the reader's own copy: a
// file that another process cuts short or rewrites while it is read is
// reported as changed, and nothing it does afterwards can reach the bytes.
#ifndef TOVU_TOOL_FILE_READER_H
#define TOVU_TOOL_FILE_READER_H

#include <cstdint>
#include <functional>
#include <string>

#include "absl/types/span.h"
#include "input/descriptor.h"
#include "input/input_bytes.h"
#include "input/memory_budget.h"

namespace tovu_tool {

// Files above this size are refused before they are read: no device image or
// saved list comes near it.
constexpr uint64_t kMaxInputBytes = uint64_t{256} << 20;

// What is known of a path before it is opened.
enum class SeenAs {
  kUnseen,        // nothing: it is looked at before it is opened
  kRegularFile,   // a regular file, perhaps through a symbolic link
  kRegularEntry,  // a directory entry that is itself a regular file, not a link
};

// Called between the fstat of an open input and the read of its bytes, with
// the input's path. Tests pass one to change the file at that moment; the
// tool itself passes none.
using BeforeRead = std::function<void(const std::string& path)>;

// The bytes of one read, valid until the reader's next read, or why the file
// could not be read ("cannot read: ..."; then bytes is empty).
struct ReadFile {
  absl::Span<const uint8_t> bytes;
  std::string error;
  bool ok() const { return error.empty(); }
};

// A buffer up to this size is kept for the next file; a larger one is
// given back when its file is done, so that memory a job does not use for the
// file at hand is not held outside the budget.
constexpr size_t kKeptBufferBytes = size_t{16} << 20;

class FileReader {
 public:
  // With a budget, each read takes the file's share of it (memoryShareOf)
  // after the fstat, waiting for it if need be, and holds it until finish().
  explicit FileReader(BeforeRead beforeRead = nullptr, MemoryBudget* budget = nullptr)
      : beforeRead_(std::move(beforeRead)), budget_(budget) {}
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() { finish(); }

  // Reads a regular file of at most kMaxInputBytes. Anything else is refused
  // before it is read, and the open itself does not wait: a FIFO without a
  // writer, a socket or a terminal would otherwise block the tool ("cannot
  // read: not a regular file (FIFO)"); a directory gives "cannot read: Is a
  // directory". A path not yet seen is looked at before it is opened, so
  // that a device is never opened. A file whose size differs from the one
  // its descriptor had when opened gives "cannot read: changed while it was
  // read: N bytes when opened, M when read". The bytes' data is never null,
  // also for an empty file.
  ReadFile read(const std::string& path, SeenAs seen = SeenAs::kUnseen);

  // read() in two halves, for a caller that takes the shares of several
  // files at once: open() looks at the file, opens it and learns its size
  // (the error is set when it cannot be read, as read() would say), and
  // readOpened() reads what the open found. Nothing else may come between.
  ReadFile open(const std::string& path, SeenAs seen = SeenAs::kUnseen);
  uint64_t openedSize() const { return openedSize_; }
  ReadFile readOpened(const std::string& path);

  // The bytes of the last read that succeeded, taken out of the reader,
  // which starts its next read with a new buffer.
  InputBytes takeBytes();

  // The file of the last read is done with: its bytes are no longer valid,
  // and its share of the budget is given back. The next read does this
  // first.
  void finish();

 private:
  std::string readOpen(int fd, const std::string& path, uint64_t size);

  BeforeRead beforeRead_;
  MemoryBudget* budget_;
  Descriptor opened_;        // the file open() opened, until its read
  uint64_t openedSize_ = 0;  // its size when opened
  uint64_t share_ = 0;       // of the budget, held for the file of the last read
  InputBytes buffer_;        // only grows, so that a reader allocates rarely
  size_t size_ = 0;          // the bytes of the last read in buffer_
};

}  // namespace tovu_tool

#endif
