// The reduced case of LLVM issue 84807 (cmake/CompilerFaults.cmake): clang
// before 19 at -O3 moves the second remaining()'s load of `offset` above the
// store of read1(), so a read of one byte seems to take none and this aborts.
// It exits 0 where the compiler has no such fault, or the pass did not run.
#include <cstdint>
#include <cstdlib>
struct Cursor {
  uint64_t size, offset;
  uint64_t remaining() const { return size - offset; }
  bool read1() {
    if (offset == size) return false;
    offset += 1;
    return true;
  }
};
struct Decoder {
  Cursor* c;
};
template <typename Read>
void check(Decoder& d, Read read) {
  const uint64_t before = d.c->remaining();
  const bool ok = read();
  if (d.c->remaining() != (ok ? before - 1 : 0)) std::abort();
}
void run(Cursor& c) {
  Decoder d{&c};
  check(d, [&] { return d.c->read1(); });
}
int main() {
  Cursor c{2, 0};
  run(c);
}
