// Standard output with every write checked: a full disk, a closed
// descriptor or a device that refuses writes is an error of the run, not a
// silent loss. std::cout is given a buffer of this tool's own for the run,
// so the library, which prints through std::cout as well, is checked too.
#ifndef TOVU_TOOL_STANDARD_OUTPUT_H
#define TOVU_TOOL_STANDARD_OUTPUT_H

#include <streambuf>
#include <string>
#include <vector>

namespace tovu_tool {

// Writes to a descriptor and remembers the reason of the first write that
// fails; after that the bytes are dropped, as nothing more can arrive.
class CheckedOutputBuffer : public std::streambuf {
 public:
  explicit CheckedOutputBuffer(int fd);
  // 0 while every write succeeded, else its errno.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes the buffered bytes; false once a write has failed.
  bool drain();

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// Puts std::cout on a checked buffer over descriptor 1 while it lives; on a
// terminal every output operation is flushed, as a terminal is written line
// by line.
class CheckedStandardOutput {
 public:
  CheckedStandardOutput();
  CheckedStandardOutput(const CheckedStandardOutput&) = delete;
  CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;
  ~CheckedStandardOutput();

  // Flushes; empty when every write succeeded, otherwise
  // "cannot write: REASON".
  std::string finish();

 private:
  CheckedOutputBuffer buffer_;
  std::streambuf* previous_;
};

}  // namespace tovu_tool

#endif
