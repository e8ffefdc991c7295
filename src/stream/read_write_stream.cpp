/*
 * Defines the virtual destructor, so deleting through the base destroys the derived stream.
 */
#include "stream/read_write_stream.h"

namespace ci_compiler {

ReadWriteStream::~ReadWriteStream() = default;

}  // namespace ci_compiler
