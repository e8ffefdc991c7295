// The interface shared by the read and the write stream. One walk over a
// record drives both: every field goes through serialize, which appends the
// field on a write stream and fills it on a read stream.
#ifndef TOVU_STREAM_READ_WRITE_STREAM_H
#define TOVU_STREAM_READ_WRITE_STREAM_H

#include <cstdint>

#include "stream/stream_item.h"

namespace ci_compiler {

class ReadWriteStream {
 public:
  virtual ~ReadWriteStream();

  virtual bool isReadStream() const = 0;
  virtual bool isMapping() const = 0;
  // Start of the stream's bytes.
  virtual const void* getPtr() const = 0;
  virtual uint32_t getSize() const = 0;
  // Moves n raw bytes with no header or length; returns the bytes moved.
  virtual uint32_t padding(void* p, unsigned n) = 0;
  // Transfers one item: the field itself (a value item) or the size bytes its
  // pointer points to (a pointer item). Returns the bytes reported as
  // transferred; 0 means nothing was transferred.
  virtual uint32_t serialize(void* field, unsigned size, bool isPointer) = 0;

 protected:
  ReadWriteStream() = default;
  ReadWriteStream(const ReadWriteStream&) = default;
  ReadWriteStream& operator=(const ReadWriteStream&) = default;
  ReadWriteStream(ReadWriteStream&&) = default;
  ReadWriteStream& operator=(ReadWriteStream&&) = default;
};

}  // namespace ci_compiler

#endif  // TOVU_STREAM_READ_WRITE_STREAM_H
