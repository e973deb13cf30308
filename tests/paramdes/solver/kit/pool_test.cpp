// The element pool: blocks never overlap, freed blocks serve again, and the
// slabs go back once every system is gone.  Under AddressSanitizer the pool
// hands every block to the general heap and holds nothing; the same
// tests then check only that the blocks stay intact.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "paramdes/solver/kit/pool.h"
#include "paramdes/solver/ksl.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

struct block {
  unsigned char* p;
  std::size_t size;
  unsigned char fill;
};

void fill(const block& b) { std::memset(b.p, b.fill, b.size); }
bool intact(const block& b) {
  for (std::size_t i = 0; i < b.size; ++i)
    if (b.p[i] != b.fill) return false;
  return true;
}

TEST(KitPool, BlocksOfEverySizeStayApartThroughFreesAndReuse) {
  const std::size_t held = pool_held_bytes();
  const std::size_t live = pool_live_blocks();
  // Sizes across the classes and the heap's side, over a few megabytes:
  // small slabs first, then huge-page ones.
  const std::size_t sizes[] = {1, 8, 16, 17, 40, 56, 64, 112, 344, 352, 1000, 1024, 1025, 5000};
  std::vector<block> blocks;
  for (int round = 0; round < 1000; ++round)
    for (std::size_t s : sizes) {
      block b{static_cast<unsigned char*>(pool_take(s)), s,
              static_cast<unsigned char>(blocks.size() * 7 + 1)};
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % 16, 0u);
      // A node-sized block starts on a cache line.
      if (kPoolServes && s >= 256 && s <= 1024) {
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % 64, 0u) << s;
      }
      fill(b);
      blocks.push_back(b);
    }
  // Every other block back, and as many taken again: the new ones fill the
  // freed places without touching their neighbours.
  std::vector<block> kept;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i % 2) {
      pool_give(blocks[i].p, blocks[i].size);
    } else {
      kept.push_back(blocks[i]);
    }
  }
  for (std::size_t i = 1; i < blocks.size(); i += 2) {
    block b{static_cast<unsigned char*>(pool_take(blocks[i].size)), blocks[i].size,
            static_cast<unsigned char>(i * 13 + 5)};
    fill(b);
    kept.push_back(b);
  }
  for (const block& b : kept) EXPECT_TRUE(intact(b)) << b.size;
  const std::size_t grown = pool_held_bytes();
  for (const block& b : kept) pool_give(b.p, b.size);
  EXPECT_EQ(pool_live_blocks(), live);
  EXPECT_EQ(pool_held_bytes(), held);
  if (kPoolServes && live == 0) {
    EXPECT_GT(grown, held);
  }
}

// A closed square of four lines, solved and thrown away, many times over:
// what the pool holds comes back to where it was after each system.
TEST(KitPool, SystemsMadeAndDroppedInALoopGiveTheirSlabsBack) {
  ksl_test::reset_kit();
  const std::size_t held = pool_held_bytes();
  const std::size_t live = pool_live_blocks();
  for (int round = 0; round < 30; ++round) {
    std::vector<std::unique_ptr<ksl_test::geometry>> apps;
    std::vector<std::unique_ptr<ksl_test::dimension>> dims;
    {
      dimension_system sys;
      std::vector<geometry_node*> lines;
      const vec points[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
      for (int i = 0; i < 4; ++i) {
        apps.push_back(std::make_unique<ksl_test::geometry>());
        apps.back()->type = KSL_LINE;
        apps.back()->p = points[i];
        apps.back()->d = i % 2 ? vec{0, 1} : vec{1, 0};
        lines.push_back(sys.add_g(apps.back().get()));
      }
      sys.fix(lines[0]);
      auto add = [&](d_type type, double value, int a, int b) {
        dims.push_back(
            std::make_unique<ksl_test::dimension>(ksl_test::dimension_of(type, value)));
        sys.add_d(dims.back().get(), lines[a], lines[b]);
      };
      add(KSL_PERPENDICULAR, 0, 0, 1);
      add(KSL_PARALLEL, 0, 0, 2);
      add(KSL_PARALLEL, 0, 1, 3);
      add(KSL_DISTANCE, 10 + round, 0, 2);
      add(KSL_DISTANCE, 12, 1, 3);
      sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
      if (kPoolServes) {
        EXPECT_GT(pool_live_blocks(), live);
      }
    }
    ASSERT_EQ(pool_live_blocks(), live) << "round " << round;
    ASSERT_EQ(pool_held_bytes(), held) << "round " << round;
  }
}

}  // namespace
}  // namespace ksl
