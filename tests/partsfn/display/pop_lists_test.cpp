// Pop-up lists of owned record copies.
#include "partsfn/display/pop_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"
#include "partsfn/display/pop_codes.h"

namespace {

// Builds doubly linked lists of int32_t records and reads them back through the list calls
// themselves. The values helper goes to the first node with parts_pop_lfirst and follows the
// forward links, so a test can pass whichever node it still holds. One test covers adding, copying
// and freeing, the other deletes one node and checks the neighbour and position reported. Lists
// are freed through a node that is still in them.
class PopListsTest : public DisplayTest {
 protected:
  // The records of a list from its first node, as integers.
  static std::vector<int32_t> values(PopNode* any) {
    std::vector<int32_t> out;
    for (PopNode* n = parts_pop_lfirst(any); n; n = n->following) out.push_back(*static_cast<int32_t*>(n->data));
    return out;
  }
};

TEST_F(PopListsTest, RecordsAreCopiedAndKeptInOrder) {
  int32_t record = 1;
  PopNode* first = nullptr;
  ASSERT_EQ(parts_pop_lnew(&record, sizeof record, &first), POP_DONE);
  record = 2;  // the list keeps its own copy
  PopNode* node = nullptr;
  ASSERT_EQ(parts_pop_ladd(first, &record, sizeof record, &node), POP_DONE);
  record = 3;
  ASSERT_EQ(parts_pop_ladd(node, &record, sizeof record, &node), POP_DONE);  // any node names the list
  EXPECT_EQ(values(node), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(parts_pop_lfirst(node), first);
  EXPECT_EQ(node->size, 4);
  EXPECT_EQ(parts_pop_lfree(first->following), POP_DONE);  // frees both ways

  // The output starts as a non-null value, so the null found afterwards must have been written by
  // the failing call.
  PopNode* none = reinterpret_cast<PopNode*>(1);
  EXPECT_EQ(parts_pop_lnew(&record, 0, &none), POP_EMPTY_RECORD);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(parts_pop_ladd(nullptr, nullptr, 4, &none), POP_EMPTY_RECORD);
  EXPECT_EQ(parts_pop_ladd(nullptr, &record, sizeof record, &node), POP_DONE);  // no list: a new one
  EXPECT_EQ(node->preceding, nullptr);
  // Under this limit the add fails with POP_NO_MEMORY. The limit is lifted with -1 before the list
  // is read, and the list must still hold just its one record.
  coreutil_host::limit_malloc(16);
  EXPECT_EQ(parts_pop_ladd(node, &record, sizeof record, &none), POP_NO_MEMORY);
  coreutil_host::limit_malloc(-1);
  EXPECT_EQ(values(node), (std::vector<int32_t>{3}));
  parts_pop_lfree(node);
  EXPECT_EQ(parts_pop_lfree(nullptr), POP_NO_NODE);
  EXPECT_EQ(parts_pop_lfirst(nullptr), nullptr);
}

TEST_F(PopListsTest, DeletingANodeGivesItsNeighbourAndPosition) {
  struct Case {
    int32_t count, deleted;  // a list of 1..count, the 0-based node deleted
    int32_t position, neighbour;
    std::vector<int32_t> left;
  } cases[] = {
      {3, 1, POP_POS_INSIDE, 3, {1, 3}},  // the middle of three: the third now follows the first
      {3, 0, POP_POS_FIRST, 2, {2, 3}},
      {3, 2, POP_POS_LAST, 2, {1, 2}},
      {1, 0, POP_POS_ONLY, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    std::vector<PopNode*> nodes;
    PopNode* n = nullptr;
    for (int32_t v = 1; v <= c.count; ++v) {
      // A null list starts a new one, later rounds append to the newest node. With count 3 the
      // nodes hold 1, 2, 3, so deleting index 1 removes the value 2.
      ASSERT_EQ(parts_pop_ladd(nodes.empty() ? nullptr : nodes.back(), &v, sizeof v, &n), POP_DONE);
      nodes.push_back(n);
    }
    PopNode* neighbour = nullptr;
    int32_t position = 0;
    ASSERT_EQ(parts_pop_ldel(nodes[static_cast<size_t>(c.deleted)], &neighbour, &position), POP_DONE);
    EXPECT_EQ(position, c.position);
    // Records start at 1, so 0 is free to mean that no neighbour is expected. Nothing is left to
    // free in that case.
    if (c.neighbour == 0) {
      EXPECT_EQ(neighbour, nullptr);
      continue;
    }
    ASSERT_NE(neighbour, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(neighbour->data), c.neighbour);
    EXPECT_EQ(values(neighbour), c.left);
    // The helper follows forward links only, so the link back to the first node is checked here.
    if (c.position == POP_POS_INSIDE) {
      EXPECT_EQ(neighbour->preceding, nodes[0]);
    }
    parts_pop_lfree(neighbour);
  }
  PopNode* neighbour = reinterpret_cast<PopNode*>(1);
  int32_t position = -1;
  EXPECT_EQ(parts_pop_ldel(nullptr, &neighbour, &position), POP_NO_NODE);
  EXPECT_EQ(position, POP_POS_NONE);
  EXPECT_EQ(neighbour, nullptr);
}

}  // namespace
