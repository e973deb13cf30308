// An index from addresses to small numbers: open addressing with linear
// probing in a table kept at most half full.  The analysis keys side tables
// of a sweep by node this way, where a hash map would allocate a block for
// every entry.  Only lookups go through it; no order is ever read from it,
// so addresses decide nothing that reaches a result.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_POINTER_INDEX_H
#define TARVEX_PARAMDES_SOLVER_KIT_POINTER_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ksl {

class pointer_index {
 public:
  // Empties the index, with room for about n keys before it grows.
  void reset(size_t n = 0) {
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    slots_.assign(size, slot{});
    count_ = 0;
  }
  // The number kept for p, or -1.
  int32_t find(const void* p) const {
    if (slots_.empty()) return -1;
    for (size_t at = home(p);; at = next(at)) {
      if (!slots_[at].key) return -1;
      if (slots_[at].key == p) return slots_[at].value;
    }
  }
  // Keeps value for p, which must not be kept yet.
  void insert(const void* p, int32_t value) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    place({p, value});
    ++count_;
  }

 private:
  struct slot {
    const void* key = nullptr;  // null: free
    int32_t value = 0;
  };
  size_t home(const void* p) const {
    uint64_t h = reinterpret_cast<uintptr_t>(p);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return static_cast<size_t>(h) & (slots_.size() - 1);
  }
  size_t next(size_t at) const { return (at + 1) & (slots_.size() - 1); }
  void place(const slot& s) {
    size_t at = home(s.key);
    while (slots_[at].key) at = next(at);
    slots_[at] = s;
  }
  void grow() {
    std::vector<slot> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    for (const slot& s : old)
      if (s.key) place(s);
  }

  std::vector<slot> slots_;
  size_t count_ = 0;
};

}  // namespace ksl

#endif
