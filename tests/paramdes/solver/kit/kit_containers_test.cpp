// Lists, pointer stack, walk stack, heap, pointer index and mark bits of the
// solver kit.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/list.h"
#include "paramdes/solver/kit/list_order.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_index.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/priority_queue.h"
#include "paramdes/solver/kit/walk_stack.h"

namespace ksl {
namespace {

struct item : list_element {
  item(list_head* l, int v, list_element* before = nullptr) : list_element(l, before), value(v) {}
  int value;
};

std::vector<int> values(const list_head& l) {
  std::vector<int> out;
  for (list_element* e = l.first(); e; e = l.after(e)) out.push_back(static_cast<item*>(e)->value);
  return out;
}

void free_all(list_head& l) {
  while (list_element* e = l.first()) e->remove();
}

TEST(KitList, NewElementsGoToTheHeadAndBeforeTheGivenOne) {
  list_head l;
  item* a = new item(&l, 1);
  new item(&l, 2);
  new item(&l, 3);
  EXPECT_EQ(values(l), (std::vector<int>{3, 2, 1}));
  new item(&l, 4, a);
  EXPECT_EQ(values(l), (std::vector<int>{3, 2, 4, 1}));
  EXPECT_EQ(l.count(), 4);
  free_all(l);
}

TEST(KitList, MovesKeepTheirOrderRules) {
  list_head l, other;
  item* c = new item(&l, 3);
  item* b = new item(&l, 2);
  item* a = new item(&l, 1);  // [a, b, c]
  c->move_to_front();
  EXPECT_EQ(values(l), (std::vector<int>{3, 1, 2}));
  c->move_to_back();
  EXPECT_EQ(values(l), (std::vector<int>{1, 2, 3}));
  a->move_to(&l);  // its own list, no element: nothing
  EXPECT_EQ(values(l), (std::vector<int>{1, 2, 3}));
  b->move_to(&l, a);
  EXPECT_EQ(values(l), (std::vector<int>{2, 1, 3}));

  EXPECT_EQ(l.count(), 3);  // moves within the list keep the count

  l.move_all(&other);
  EXPECT_TRUE(l.empty());
  EXPECT_EQ(l.count(), 0);
  EXPECT_EQ(other.count(), 3);
  EXPECT_EQ(values(other), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(other.number(), 3);
  EXPECT_EQ(a->ordinal, 2);
  other.clear_ordinals();
  EXPECT_EQ(a->ordinal, 0);

  a->move_to(nullptr);  // detached
  EXPECT_FALSE(a->is_linked());
  EXPECT_EQ(values(other), (std::vector<int>{3, 2}));
  EXPECT_EQ(other.count(), 2);
  delete a;
  free_all(other);
}

TEST(KitList, UnlinkingTheOnlyElementEmptiesTheList) {
  list_head l;
  item* a = new item(&l, 1);
  a->unlink();
  a->unlink();  // a second unlink changes nothing
  EXPECT_TRUE(l.empty());
  EXPECT_EQ(l.count(), 0);
  EXPECT_EQ(a->owning_list(), &l);  // keeps its list reference
  a->mark = 5;
  EXPECT_FALSE(a->take_flag());
  EXPECT_TRUE(a->take_flag());
  delete a;
}

TEST(KitList, SerialsFollowCreationOrder) {
  list_head l;
  item* a = new item(&l, 1);
  item* b = new item(&l, 2);
  EXPECT_LT(a->serial(), b->serial());
  free_all(l);
}

struct ordered_list : list_head {
  list_order order;
};

// The walk along the links that the copied order stands in for: the next
// element taken before the operation runs.
template <typename F>
void walk_links(list_head& l, F f) {
  for (list_element* e = l.first(); e;) {
    list_element* next = l.after(e);
    f(static_cast<item*>(e));
    e = next;
  }
}

// And the walk that takes the next element after the operation ran.
template <typename F>
void walk_links_next_after(list_head& l, F f) {
  for (list_element* e = l.first(); e; e = l.after(e)) f(static_cast<item*>(e));
}

using change = void (*)(list_head&, item*);

// Walks a list 1..12 with the copied order and another along the links,
// twice each (the first walk leaves the copy behind), applying the change
// to each element, and compares what they visited and left.
template <typename WalkCopied, typename WalkPlain>
void compare_walks(change c, WalkCopied walk_copied, WalkPlain walk_plain) {
  ordered_list copied;
  list_head plain;
  for (int v = 12; v >= 1; --v) {
    new item(&copied, v);
    new item(&plain, v);
  }
  std::vector<int> seen, expected;
  walk_copied(copied, [&](item*) {});
  for (int round = 0; round < 2; ++round) {
    walk_copied(copied, [&](item* e) {
      seen.push_back(e->value);
      c(copied, e);
    });
    walk_plain(plain, [&](item* e) {
      expected.push_back(e->value);
      c(plain, e);
    });
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(values(copied), values(plain));
  free_all(copied);
  free_all(plain);
}

TEST(ListOrder, WalksVisitWhatAWalkAlongTheLinksVisitsWhateverTheOperationChanges) {
  const change unchanged = [](list_head&, item*) {};
  const change move_evens_back = [](list_head&, item* e) {
    if (e->value % 2 == 0 && e->value < 100) {
      e->value += 100;  // moved once, or the walk would never end
      e->move_to_back();
    }
  };
  const change remove_threes = [](list_head&, item* e) {
    if (e->value % 3 == 0) e->remove();
  };
  const change add_at_head = [](list_head& l, item* e) {
    if (e->value == 5) new item(&l, 100);
  };
  const change add_before_first = [](list_head& l, item* e) {
    if (e->value == 12) new item(&l, 200, l.first());
  };
  using fn = std::function<void(item*)>;
  auto copied = [](list_head& l, const fn& f) { walk_list<item>(static_cast<ordered_list&>(l), f); };
  auto copied_next_after = [](list_head& l, const fn& f) {
    walk_list_next_after<item>(static_cast<ordered_list&>(l), f);
  };
  for (change c : {unchanged, move_evens_back, remove_threes, add_at_head, add_before_first})
    compare_walks(c, copied, walk_links<fn>);
  // Taking the next element after the operation: removing the element
  // would leave nothing to take it from.
  for (change c : {unchanged, move_evens_back, add_at_head, add_before_first})
    compare_walks(c, copied_next_after, walk_links_next_after<fn>);
}

TEST(ListOrder, AnOperationAnsweringFalseStopsTheWalk) {
  ordered_list l;
  for (int v = 12; v >= 1; --v) new item(&l, v);
  for (int round = 0; round < 2; ++round) {
    std::vector<int> seen;
    walk_list<item>(l, [&](item* e) {
      seen.push_back(e->value);
      return e->value < 4;
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
  }
  free_all(l);
}

TEST(PointerStack, BlocksOf128) {
  pointer_stack s;
  static int cells[130];
  for (int i = 0; i < 129; ++i) s.push(&cells[i]);
  void* p = nullptr;
  ASSERT_TRUE(s.get(128, &p));
  EXPECT_EQ(p, &cells[0]);
  EXPECT_FALSE(s.get(129, &p));
  EXPECT_FALSE(s.get(-1, &p));
  ASSERT_TRUE(s.get(0, &p));
  EXPECT_EQ(p, &cells[128]);
  for (int i = 128; i >= 0; --i) {
    ASSERT_TRUE(s.pop(&p));
    EXPECT_EQ(p, &cells[i]);
  }
  EXPECT_FALSE(s.pop(&p));
  EXPECT_EQ(s.count(), 0);
  // Across the block boundary again, read by place from every block while
  // it grows and shrinks, then drained.
  for (int i = 0; i < 300; ++i) s.push(&cells[i % 130]);
  EXPECT_EQ(s.count(), 300);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < s.count(); ++i) {
      ASSERT_TRUE(s.get(i, &p));
      ASSERT_EQ(p, &cells[(s.count() - 1 - i) % 130]) << "round " << round << " place " << i;
    }
    for (int i = 0; i < 140; ++i) s.pop(&p);  // down into the block below
    for (int i = s.count(); i < 200; ++i) s.push(&cells[i % 130]);
  }
  s.drain();
  EXPECT_EQ(s.count(), 0);
}

// A walk stack past its inner room keeps its steps, also a step pushed
// from the stack itself at the moment the room runs out.
TEST(WalkStack, GrowsPastItsInnerRoomKeepingEveryStep) {
  struct step {
    int node;
    int depth;
  };
  walk_stack<step, 4> s{{0, 0}};
  for (int i = 1; i < 40; ++i) {
    if (i % 4 == 0)
      s.push_back(s.back());  // at 4, 8, 16 and 32 the room is full
    else
      s.emplace_back(i, i);
  }
  ASSERT_EQ(s.size(), 40u);
  for (int i = 39; i >= 0; --i) {
    const int node = i % 4 == 0 && i > 0 ? i - 1 : i;
    EXPECT_EQ(s.back().node, node) << i;
    s.pop_back();
  }
  EXPECT_TRUE(s.empty());
}

struct keyed {
  double key;
  int order;  // tie-break
};

// a may stay below b when a's key is larger (ties: the later order below).
int ascending(void* a, void* b) {
  auto* x = static_cast<keyed*>(a);
  auto* y = static_cast<keyed*>(b);
  if (x->key != y->key) return x->key > y->key;
  return x->order > y->order;
}

void release(void* e) { delete static_cast<keyed*>(e); }

TEST(PriorityQueue, PopsInCallbackOrder) {
  priority_queue q(ascending, release);
  const double keys[] = {5, 3, 9, 1, 3, 7, 2, 8, 6, 4, 0, 3};
  int order = 0;
  for (double k : keys) q.push(new keyed{k, order++});
  EXPECT_EQ(q.count(), 12);
  std::vector<std::pair<double, int>> out;
  while (void* e = q.pop()) {
    auto* k = static_cast<keyed*>(e);
    out.emplace_back(k->key, k->order);
    delete k;
  }
  ASSERT_EQ(out.size(), 12u);
  for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i - 1].first, out[i].first);
  // The three 3s in tie-break order.
  EXPECT_EQ(out[3], std::make_pair(3.0, 1));
  EXPECT_EQ(out[4], std::make_pair(3.0, 4));
  EXPECT_EQ(out[5], std::make_pair(3.0, 11));
  EXPECT_EQ(q.pop(), nullptr);
}

TEST(PriorityQueue, ClearFreesEntriesAndTheQueueIsReusable) {
  priority_queue q(ascending, release);
  for (int i = 0; i < 20; ++i) q.push(new keyed{double(20 - i), i});
  q.clear();  // leak-checked under the sanitizers
  EXPECT_EQ(q.count(), 0);
  EXPECT_EQ(q.pop(), nullptr);
  q.push(new keyed{2, 0});
  q.push(new keyed{1, 1});
  auto* k = static_cast<keyed*>(q.pop());
  EXPECT_EQ(k->key, 1);
  delete k;
  q.clear();
}

TEST(PointerIndex, FindsEveryKeyThroughGrowthAndNothingElse) {
  // Started with no room, the index grows many times over; keys 16 bytes
  // apart, as nodes lie, probe into each other's neighbourhood.
  std::vector<char> block(16 * 3000);
  pointer_index index;
  EXPECT_EQ(index.find(block.data()), -1);  // never reset: empty
  index.reset();
  for (int i = 0; i < 3000; i += 2) index.insert(&block[16 * i], i);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(index.find(&block[16 * i]), i % 2 == 0 ? i : -1) << i;
  index.reset(4);
  EXPECT_EQ(index.find(block.data()), -1);
}

TEST(MarkBits, FourteenBitsTakenAndGivenBack) {
  clear_mark_mask();
  std::vector<mark_bit> bits(kMarkBitCount);
  uint32_t all = 0;
  for (int i = 0; i < kMarkBitCount; ++i) {
    EXPECT_EQ(bits[i].take(), 1u << i);
    all |= bits[i].bit();
  }
  EXPECT_EQ(all, 0x3fffu);
  EXPECT_EQ(kit().mark_mask, 0x3fffu);
  {
    mark_bit fifteenth;
    EXPECT_EQ(fifteenth.take(), 0u);  // none left
  }
  bits[3].give_back();
  mark_bit again;
  EXPECT_EQ(again.take(), 1u << 3);  // the lowest free bit
  EXPECT_TRUE(again.test(1u << 3, 1));
  EXPECT_TRUE(again.test(0, 0));
  EXPECT_FALSE(again.test(0, 1));
  again.give_back();
  bits.clear();  // the holders give their bits back
  EXPECT_EQ(kit().mark_mask, 0u);
}

}  // namespace
}  // namespace ksl
