#include "paramdes/solver/kit/pointer_stack.h"

namespace ksl {

pointer_stack::~pointer_stack() {
  while (current_) {
    block* below = current_->below;
    delete current_;
    current_ = below;
  }
}

void pointer_stack::push(void* p) {
  entries()[position_++] = p;
  ++count_;
  if (count_ % kBlockSize == 0) {
    // The block is full: continue in a new one right away.
    block* b = new block;
    b->below = current_;
    current_ = b;
    above_.push_back(b);
    position_ = 0;
  }
}

bool pointer_stack::pop(void** out) {
  if (count_ == 0) return false;
  if (position_ == 0) {
    // The current block is empty: free it and continue at the end of the
    // block below.
    block* below = current_->below;
    delete current_;
    current_ = below;
    above_.pop_back();
    position_ = kBlockSize;
  }
  *out = entries()[--position_];
  --count_;
  return true;
}

bool pointer_stack::get(int i, void** out) const {
  if (i < 0 || i >= count_) return false;
  // Counted from the bottom, every block holds kBlockSize entries.
  int from_bottom = count_ - 1 - i;
  int b = from_bottom / kBlockSize;
  *out = entries_of(b == 0 ? nullptr : above_[b - 1])[from_bottom % kBlockSize];
  return true;
}

void pointer_stack::drain() {
  void* p;
  while (pop(&p)) {
  }
}

}  // namespace ksl
