#include "paramdes/solver/kit/priority_queue.h"

#include <bit>

namespace ksl {

namespace {
inline bool is_power_of_two(long n) { return n > 0 && (n & (n - 1)) == 0; }
// The level of a position: the index of its highest set bit.
inline int level_of(long position) {
  return 63 - std::countl_zero(static_cast<unsigned long>(position));
}
}  // namespace

priority_queue::priority_queue(compare_fn compare, release_fn release)
    : compare_(compare), release_(release) {}

priority_queue::~priority_queue() {
  for (int k = levels_allocated_ - 1; k >= 0; --k) delete[] levels_[k];
}

void*& priority_queue::at(long position) {
  int k = level_of(position);
  return levels_[k][position - (1L << k)];
}

void priority_queue::push(void* entry) {
  ++count_;
  if (is_power_of_two(count_)) {
    ++current_level_;
    if (current_level_ >= levels_allocated_) {
      long size = 1L << current_level_;
      levels_[current_level_] = new void*[size]();
      levels_allocated_ = current_level_ + 1;
    }
  }
  long i = count_;
  at(i) = entry;
  while (i > 1) {
    long parent = i / 2;
    if (compare(entry, at(parent)) != 0) break;
    at(i) = at(parent);
    at(parent) = entry;
    i = parent;
  }
}

void* priority_queue::pop() {
  if (count_ == 0) return nullptr;
  void* root = at(1);
  void* last = at(count_);
  at(count_) = nullptr;
  if (is_power_of_two(count_)) --current_level_;
  --count_;
  if (count_ == 0) return root;
  at(1) = last;
  long i = 1;
  for (;;) {
    long left = 2 * i;
    if (left > count_ || at(left) == nullptr) break;
    long child = left;
    if (left + 1 <= count_ && at(left + 1) != nullptr && compare(at(left), at(left + 1)) != 0)
      child = left + 1;
    if (compare(at(child), last) != 0) break;
    at(i) = at(child);
    at(child) = last;
    i = child;
  }
  return root;
}

void priority_queue::clear() {
  for (long i = 1; i <= count_; ++i) {
    if (release_ && at(i)) release_(at(i));
    at(i) = nullptr;
  }
  count_ = 0;
  current_level_ = -1;
}

}  // namespace ksl
