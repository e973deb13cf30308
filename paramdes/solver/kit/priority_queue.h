// A binary heap of untyped pointers ordered by a comparison callback.  Level
// k of the heap is one block holding positions 2^k to 2^(k+1) - 1 (positions
// count from 1 at the root), so entries never move between blocks and
// growing allocates one block per new level.  The queue owns its entries.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_PRIORITY_QUEUE_H
#define TARVEX_PARAMDES_SOLVER_KIT_PRIORITY_QUEUE_H

namespace ksl {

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

  virtual int compare(void* a, void* b) const { return compare_(a, b); }

  void push(void* entry);
  // Null when empty; else the root entry.
  void* pop();
  // Frees every entry left; the blocks stay.
  void clear();
  int count() const { return count_; }

 private:
  static constexpr int kMaxLevels = 62;

  void*& at(long position);

  void** levels_[kMaxLevels] = {};  // level k holds 2^k entries
  int levels_allocated_ = 0;
  int current_level_ = -1;          // the level holding the last entry
  long count_ = 0;
  compare_fn compare_;
  release_fn release_;
};

}  // namespace ksl

#endif
