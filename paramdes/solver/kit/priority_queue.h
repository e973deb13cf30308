// A binary heap ordered by a comparison callback.  The sift walks are
// templates over the entry type, so that a queue may hold its entries by
// value in one array (a comparison then reads the array and nothing the
// entries point to); priority_queue holds untyped pointers and owns them.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_PRIORITY_QUEUE_H
#define TARVEX_PARAMDES_SOLVER_KIT_PRIORITY_QUEUE_H

#include <utility>
#include <vector>

namespace ksl {

// The heap lies in heap[1..]; heap[0] is a spare slot, so that position p's
// parent is p / 2.  may_stay_below(a, b) is true when a may stay below b.
template <typename E, typename C>
void heap_push(std::vector<E>& heap, E entry, C may_stay_below) {
  if (heap.empty()) heap.emplace_back();
  heap.push_back(std::move(entry));
  size_t i = heap.size() - 1;
  while (i > 1) {
    size_t parent = i / 2;
    if (may_stay_below(heap[i], heap[parent])) break;
    std::swap(heap[i], heap[parent]);
    i = parent;
  }
}

// Takes the root into *root; false when the heap is empty.
template <typename E, typename C>
bool heap_pop(std::vector<E>& heap, E* root, C may_stay_below) {
  if (heap.size() <= 1) return false;
  *root = std::move(heap[1]);
  size_t count = heap.size() - 2;
  if (count == 0) {
    heap.pop_back();
    return true;
  }
  heap[1] = std::move(heap.back());
  heap.pop_back();
  size_t i = 1;
  for (;;) {
    size_t left = 2 * i;
    if (left > count) break;
    size_t child = left;
    if (left + 1 <= count && may_stay_below(heap[left], heap[left + 1])) child = left + 1;
    if (may_stay_below(heap[child], heap[i])) break;
    std::swap(heap[i], heap[child]);
    i = child;
  }
  return true;
}

class priority_queue {
 public:
  // compare(a, b) non-zero: a may stay below b.
  using compare_fn = int (*)(void* a, void* b);
  // Frees one entry (clear).
  using release_fn = void (*)(void* entry);

  priority_queue(compare_fn compare, release_fn release);
  virtual ~priority_queue();
  priority_queue(const priority_queue&) = delete;
  priority_queue& operator=(const priority_queue&) = delete;

  void push(void* entry);
  // Null when empty; else the root entry.
  void* pop();
  // Frees every entry left; the array stays.  A queue that keeps its
  // entries elsewhere empties them here.
  virtual void clear();
  virtual int count() const { return heap_.empty() ? 0 : static_cast<int>(heap_.size() - 1); }

 private:
  std::vector<void*> heap_;
  compare_fn compare_;
  release_fn release_;
};

}  // namespace ksl

#endif
