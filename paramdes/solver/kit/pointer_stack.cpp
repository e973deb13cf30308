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
    position_ = kBlockSize;
  }
  *out = entries()[--position_];
  --count_;
  return true;
}

bool pointer_stack::get(int i, void** out) const {
  if (i < 0 || i >= count_) return false;
  const block* b = current_;
  int pos = position_;
  while (i >= pos) {
    i -= pos;
    b = b->below;
    pos = kBlockSize;
  }
  *out = entries_of(b)[pos - 1 - i];
  return true;
}

void pointer_stack::drain() {
  void* p;
  while (pop(&p)) {
  }
}

}  // namespace ksl
