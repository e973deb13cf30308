// A list of distinct values in blocks of 250, taken from the core allocator
// so that a failing allocation is seen by the caller as -1 rather than as an
// exception.  An empty slot (the value that `Traits::empty` accepts) ends the
// used part of the list.
#ifndef TARVEX_PARAMDES_BINDING_CORE_BLOCK_LIST_H
#define TARVEX_PARAMDES_BINDING_CORE_BLOCK_LIST_H

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/coreutil/coreutil.h"

namespace paramdes {

template <typename T, typename Traits>
class CoreBlockList {
  static_assert(std::is_trivially_copyable_v<T>, "blocks are zeroed and freed raw");

 public:
  CoreBlockList() = default;
  CoreBlockList(const CoreBlockList&) = delete;
  CoreBlockList& operator=(const CoreBlockList&) = delete;
  ~CoreBlockList() { clear(); }

  // Appends v unless an equal value is kept already: 0, or -1 when no block
  // can be had.
  int add(const T& v) {
    Block** link = &first_;
    for (Block* b = first_; b; b = b->next) {
      for (T& slot : b->items) {
        if (Traits::empty(slot)) {
          slot = v;
          return 0;
        }
        if (Traits::same(slot, v)) return 0;
      }
      link = &b->next;
    }
    auto* block = static_cast<Block*>(C_subcore_malloc(sizeof(Block)));
    if (block == nullptr) return -1;
    std::memset(block, 0, sizeof *block);
    block->items[0] = v;
    *link = block;
    return 0;
  }

  // Calls f on every kept value, in the order they were added.
  template <typename F>
  void each(F f) const {
    for (const Block* b = first_; b; b = b->next)
      for (const T& slot : b->items) {
        if (Traits::empty(slot)) return;
        f(slot);
      }
  }

  void clear() {
    while (first_) {
      Block* next = first_->next;
      std::free(first_);
      first_ = next;
    }
  }

 private:
  struct Block {
    T items[250];
    Block* next;
  };
  Block* first_ = nullptr;
};

}  // namespace paramdes

#endif
