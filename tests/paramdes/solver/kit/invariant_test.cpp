// The kit's invariant check: where assertions are on, a list operation
// that would corrupt a list stops the program where it happens, naming the
// invariant.
#include "paramdes/solver/kit/invariant.h"

#include <gtest/gtest.h>

#include "paramdes/solver/kit/list.h"

namespace ksl {
namespace {

struct invariant_item : list_element {
  using list_element::list_element;
};

TEST(KitInvariantDeathTest, AnElementGoesInOnlyBeforeAnElementOfItsOwnList) {
#ifdef NDEBUG
  GTEST_SKIP() << "the invariants are compiled out with NDEBUG";
#else
  list_head a, b;
  auto* in_a = new invariant_item(&a);
  // Linked into b in front of an element of a, it would join both lists.
  EXPECT_DEATH(new invariant_item(&b, in_a), "goes in before an element of the same list");
  EXPECT_EQ(a.count(), 1);
  EXPECT_TRUE(b.empty());
  in_a->remove();
#endif
}

}  // namespace
}  // namespace ksl
