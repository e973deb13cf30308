/*
 * Adapts the heap templates to untyped pointers, turning the callback's int into the bool they
 * test.
 */
#include "paramdes/solver/kit/priority_queue.h"

namespace ksl {

priority_queue::priority_queue(compare_fn compare, release_fn release)
    : compare_(compare), release_(release) {}

// Entries left are the owner's to free (clear frees them).
priority_queue::~priority_queue() = default;

void priority_queue::push(void* entry) {
  heap_push(heap_, entry, [this](void* a, void* b) { return compare_(a, b) != 0; });
}

void* priority_queue::pop() {
  // Stays null when heap_pop finds nothing to take.
  void* root = nullptr;
  heap_pop(heap_, &root, [this](void* a, void* b) { return compare_(a, b) != 0; });
  return root;
}

void priority_queue::clear() {
  // Slot 0 is the heap's spare, so entries start at 1.
  for (size_t i = 1; i < heap_.size(); ++i)
    if (release_ && heap_[i]) release_(heap_[i]);
  heap_.clear();
}

}  // namespace ksl
