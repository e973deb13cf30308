// The kit's element pool.  The nodes, links and records of a constraint
// graph are small and many, and the analysis sweeps the node lists again and
// again; out of the general heap they scatter, and every sweep's first touch
// of a node is a miss once a drawing outgrows the cache.  The pool hands out
// memory in creation order from large slabs, so that a node, its link list,
// its records and links lie together and a list sweeps through memory close
// to in order.
//
// Sizes are rounded up to 16-byte classes; a freed block goes onto the free
// list of its class and is handed out again first.  Blocks above the largest
// class come from the general heap.  When the last pooled block is freed the
// slabs go back to the heap, so the pool holds nothing once every system is
// gone.
//
// Like the kit state, the pool is one global and not guarded: the kit runs
// on one thread.  Under AddressSanitizer every block comes from the general
// heap, so that a use after free or a leak is seen block by block.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_POOL_H
#define TARVEX_PARAMDES_SOLVER_KIT_POOL_H

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KSL_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KSL_POOL_OFF 1
#endif
#endif

namespace ksl {

// Whether the pool serves blocks from its slabs (not under AddressSanitizer).
#ifdef KSL_POOL_OFF
inline constexpr bool kPoolServes = false;
#else
inline constexpr bool kPoolServes = true;
#endif

void* pool_take(std::size_t size);
// The size must be the one the block was taken with.
void pool_give(void* block, std::size_t size);

// Bytes the pool holds in slabs, in use or not.
std::size_t pool_held_bytes();
// Blocks handed out of slabs and not yet given back.
std::size_t pool_live_blocks();

// A base whose derived classes are allocated from the pool.  Every class
// below it must be deleted through a virtual destructor (or as itself), so
// that the size given back is the size taken.
struct pool_allocated {
  static void* operator new(std::size_t size) { return pool_take(size); }
  static void operator delete(void* block, std::size_t size) { pool_give(block, size); }
};

}  // namespace ksl

#endif
