// A stack of untyped pointers in blocks of 128.  The first block lives
// inside the object, so the many short-lived stacks of the analysis never
// allocate.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_POINTER_STACK_H
#define TARVEX_PARAMDES_SOLVER_KIT_POINTER_STACK_H

#include <vector>

namespace ksl {

class pointer_stack {
 public:
  static constexpr int kBlockSize = 128;

  pointer_stack() = default;
  ~pointer_stack();
  pointer_stack(const pointer_stack&) = delete;
  pointer_stack& operator=(const pointer_stack&) = delete;

  void push(void* p);
  // FALSE when empty; else the most recently pushed entry.
  bool pop(void** out);
  // The i-th entry from the top (0 the most recent); FALSE outside 0..count-1.
  bool get(int i, void** out) const;
  void drain();
  int count() const { return count_; }

 private:
  // A further block: the block below it, then its entries.
  struct block {
    block* below;
    void* entries[kBlockSize];
  };

  void** entries() { return current_ ? current_->entries : inner_; }
  void* const* entries_of(const block* b) const { return b ? b->entries : inner_; }

  int position_ = 0;          // write position in the current block
  block* current_ = nullptr;  // null while writing into the inner block
  std::vector<block*> above_;  // the further blocks, bottom first, for get
  void* inner_[kBlockSize];
  int count_ = 0;
};

}  // namespace ksl

#endif
