// Where a reader's section table lives: in a block the caller keeps, when
// the table fits it, or on the heap. A reading that ends before its call
// does keeps the block on its stack and allocates nothing for an image of
// a few dozen sections.
#ifndef TOVU_ELF_TABLE_ROOM_H
#define TOVU_ELF_TABLE_ROOM_H

#include <cstddef>
#include <memory>

namespace tovu_elf {

// The caller's block: `bytes` bytes at `block`, aligned for any entry, lent
// to one table at a time.
struct TableRoom {
  void* block = nullptr;
  size_t bytes = 0;
  bool lent = false;
};

// The allocator of a table: the room's block while it fits and is free,
// the heap otherwise. Without a room it is the heap's alone.
template <typename T>
class TableAllocator {
 public:
  using value_type = T;

  TableAllocator() = default;
  explicit TableAllocator(TableRoom* room) : room_(room) {}
  template <typename U>
  TableAllocator(const TableAllocator<U>& other) : room_(other.room()) {}  // NOLINT: implicit

  T* allocate(size_t n) {
    if (room_ != nullptr && !room_->lent && n <= room_->bytes / sizeof(T)) {
      room_->lent = true;
      return static_cast<T*>(room_->block);
    }
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (room_ != nullptr && p == room_->block) {
      room_->lent = false;
      return;
    }
    std::allocator<T>().deallocate(p, n);
  }

  TableRoom* room() const { return room_; }
  friend bool operator==(const TableAllocator& a, const TableAllocator& b) {
    return a.room_ == b.room_;
  }
  friend bool operator!=(const TableAllocator& a, const TableAllocator& b) { return !(a == b); }

 private:
  TableRoom* room_ = nullptr;
};

// A block for `Entries` entries of T, to lend to a table. Not
// value-initialised: the table constructs each entry it takes.
template <typename T, size_t Entries>
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
class TableBlock {
 public:
  TableRoom* room() { return &room_; }

 private:
  alignas(T) unsigned char storage_[Entries * sizeof(T)];
  TableRoom room_{storage_, sizeof storage_, false};
};

}  // namespace tovu_elf

#endif  // TOVU_ELF_TABLE_ROOM_H
