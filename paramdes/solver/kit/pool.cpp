#include "paramdes/solver/kit/pool.h"

#include <cstdint>
#include <new>
#include <vector>

#include <sys/mman.h>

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
// Small slabs first, so that a small drawing takes little; once the pool
// holds a huge page's worth, slabs of a huge page each, aligned to it and
// offered to the kernel for a huge page: a large drawing's sweeps then miss
// the address translation cache far less often.
constexpr std::size_t kSmallSlab = std::size_t{64} << 10;
constexpr std::size_t kHugeSlab = std::size_t{2} << 20;

struct free_block {
  free_block* next;
};

struct slab {
  void* at;
  std::size_t bytes;
  bool mapped;  // by mmap, else from the general heap
};

struct pool_state {
  free_block* free[kClasses] = {};
  std::vector<slab> slabs;
  std::size_t held = 0;
  char* bump = nullptr;  // the rest of the newest slab
  char* end = nullptr;
  std::size_t live = 0;
};

pool_state& pool() {
  static pool_state* p = new pool_state;  // never destroyed: blocks may outlive statics
  return *p;
}

// Blocks of this size and above (the geometry nodes) start on a cache line,
// so that the fields a sweep reads first span as few lines as they can.
constexpr std::size_t kLineAligned = 256;
constexpr std::uintptr_t kLine = 64;

char* line_start(char* at) {
  const auto a = reinterpret_cast<std::uintptr_t>(at);
  return reinterpret_cast<char*>((a + kLine - 1) & ~(kLine - 1));
}

std::size_t class_of(std::size_t size) { return (size + kGranule - 1) / kGranule; }

// A huge-page slab from the kernel: twice its size mapped, the unaligned
// ends unmapped again.
slab map_huge_slab() {
  const std::size_t span = 2 * kHugeSlab;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return {::operator new(kHugeSlab), kHugeSlab, false};
  const auto from = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t at = (from + kHugeSlab - 1) & ~(kHugeSlab - 1);
  if (at > from) munmap(raw, at - from);
  const std::uintptr_t to = at + kHugeSlab;
  if (from + span > to) munmap(reinterpret_cast<void*>(to), from + span - to);
  madvise(reinterpret_cast<void*>(at), kHugeSlab, MADV_HUGEPAGE);  // a hint only
  return {reinterpret_cast<void*>(at), kHugeSlab, true};
}

slab new_slab(const pool_state& p) {
  if (p.held >= kHugeSlab) return map_huge_slab();
  return {::operator new(kSmallSlab), kSmallSlab, false};
}

// Every block is back: the slabs go, and with them the free lists, whose
// blocks all lie in them.
void release_slabs(pool_state& p) {
  for (const slab& s : p.slabs) {
    if (s.mapped) {
      munmap(s.at, s.bytes);
    } else {
      ::operator delete(s.at);
    }
  }
  p.slabs.clear();
  p.held = 0;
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
    const bool aligned = bytes >= kLineAligned;
    char* at = aligned ? line_start(p.bump) : p.bump;
    const auto fits = [&p, bytes](const char* from) {
      return reinterpret_cast<std::uintptr_t>(from) + bytes <=
             reinterpret_cast<std::uintptr_t>(p.end);
    };
    if (!p.bump || !fits(at)) {
      // The tail of the old slab, too small for this class, stays unused.
      p.slabs.reserve(p.slabs.size() + 1);
      const slab s = new_slab(p);
      p.slabs.push_back(s);
      p.held += s.bytes;
      p.bump = static_cast<char*>(s.at);
      p.end = p.bump + s.bytes;
      at = aligned ? line_start(p.bump) : p.bump;
    }
    // The gap before a line-aligned block serves a small class later.
    if (at > p.bump) {
      auto* gap = reinterpret_cast<free_block*>(p.bump);
      const std::size_t gc = static_cast<std::size_t>(at - p.bump) / kGranule;
      gap->next = p.free[gc];
      p.free[gc] = gap;
    }
    block = at;
    p.bump = at + bytes;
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

std::size_t pool_held_bytes() { return pool().held; }
std::size_t pool_live_blocks() { return pool().live; }

#endif

}  // namespace ksl
