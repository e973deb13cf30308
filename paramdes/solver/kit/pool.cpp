#include "paramdes/solver/kit/pool.h"

#include <cstdint>
#include <new>
#include <vector>

namespace ksl {

#ifdef KSL_POOL_OFF

void* pool_take(std::size_t size) { return ::operator new(size); }
void pool_give(void* block, std::size_t) { ::operator delete(block); }
std::size_t pool_held_bytes() { return 0; }
std::size_t pool_live_blocks() { return 0; }

#else

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // above: the general heap
constexpr std::size_t kClasses = kLargest / kGranule + 1;
constexpr std::size_t kSlabBytes = std::size_t{64} << 10;

struct free_block {
  free_block* next;
};

struct pool_state {
  free_block* free[kClasses] = {};
  std::vector<void*> slabs;
  char* bump = nullptr;  // the rest of the newest slab
  char* end = nullptr;
  std::size_t live = 0;
};

pool_state& pool() {
  static pool_state* p = new pool_state;  // never destroyed: blocks may outlive statics
  return *p;
}

std::size_t class_of(std::size_t size) { return (size + kGranule - 1) / kGranule; }

// Every block is back: the slabs go, and with them the free lists, whose
// blocks all lie in them.
void release_slabs(pool_state& p) {
  for (void* s : p.slabs) ::operator delete(s);
  p.slabs.clear();
  p.slabs.shrink_to_fit();
  for (free_block*& f : p.free) f = nullptr;
  p.bump = p.end = nullptr;
}

}  // namespace

void* pool_take(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  pool_state& p = pool();
  const std::size_t c = class_of(size == 0 ? 1 : size);
  void* block;
  if (free_block* f = p.free[c]) {
    p.free[c] = f->next;
    block = f;
  } else {
    const std::size_t bytes = c * kGranule;
    if (static_cast<std::size_t>(p.end - p.bump) < bytes) {
      // The tail of the old slab, too small for this class, stays unused.
      p.slabs.reserve(p.slabs.size() + 1);
      char* s = static_cast<char*>(::operator new(kSlabBytes));
      p.slabs.push_back(s);
      p.bump = s;
      p.end = s + kSlabBytes;
    }
    block = p.bump;
    p.bump += bytes;
  }
  ++p.live;
  return block;
}

void pool_give(void* block, std::size_t size) {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  pool_state& p = pool();
  const std::size_t c = class_of(size == 0 ? 1 : size);
  auto* f = static_cast<free_block*>(block);
  f->next = p.free[c];
  p.free[c] = f;
  if (--p.live == 0) release_slabs(p);
}

std::size_t pool_held_bytes() { return pool().slabs.size() * kSlabBytes; }
std::size_t pool_live_blocks() { return pool().live; }

#endif

}  // namespace ksl
