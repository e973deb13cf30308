// Work lists: blocks of nodes kept for the life of the program, the
// breadth-first nesting walk, tree order, and the lists of the
// sub-temporary group.
#include "partsfn/model/work_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "partsfn/model/part_attributes.h"
#include "parts_fixture.h"

namespace {

class WorkListsTest : public PartsTest {
 protected:
  // The lists outlive a test, so lists 0 to 4, the five bits of 0x1F, are given back here. Tests
  // that count blocks or expect a list never made depend on it. Lists 5 and 7 are not covered and
  // may hold nodes from before.
  void SetUp() override {
    PartsTest::SetUp();
    parts_wlist_release(0x1F);
  }
  void TearDown() override {
    parts_wlist_release(0x1F);
    PartsTest::TearDown();
  }
  // The used nodes of a list: "element/level/children" each.
  static std::vector<std::string> nodes(int32_t list) {
    std::vector<std::string> out;
    for (auto* n = static_cast<WorkNode*>(C_parts_gethead(list)); n && n->element != 0; n = n->forward)
      out.push_back(std::to_string(n->element) + "/" + std::to_string(n->level) + "/" +
                    std::to_string(n->child_count));
    return out;
  }
  static std::vector<int32_t> elements(int32_t list) {
    std::vector<int32_t> out;
    for (auto* n = static_cast<WorkNode*>(C_parts_gethead(list)); n && n->element != 0; n = n->forward)
      out.push_back(n->element);
    return out;
  }
  // The blocks are chained through their first nodes, and the head of the list is the first node
  // of the first block, so each step here is one block and not one node.
  static int blocks(int32_t list) {
    int count = 0;
    for (auto* b = static_cast<WorkNode*>(C_parts_gethead(list)); b; b = b->block_chain) ++count;
    return count;
  }
  static std::string node(int32_t element, int32_t level, int32_t children) {
    return std::to_string(element) + "/" + std::to_string(level) + "/" + std::to_string(children);
  }
};

TEST_F(WorkListsTest, ARootWithoutPartsIsTheHeadBeforeTheEndMarker) {
  Part p = make_part(PART_KIND_OWN);
  // The arguments are the kind of nesting, the list to fill, the root and the depth, where 0 sets
  // no limit.
  ASSERT_EQ(C_parts_gtnestpa(2, 0, &p.header, 0), 0);
  auto* head = static_cast<WorkNode*>(C_parts_gethead(0));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->element, p.header.elem);
  EXPECT_EQ(head->child_count, 0);
  ASSERT_NE(head->forward, nullptr);
  EXPECT_EQ(head->forward->element, 0);
  EXPECT_EQ(head->back, nullptr);
}

TEST_F(WorkListsTest, TheNestingWalkGoesLevelByLevelAndStopsAtTheDepth) {
  Part a = make_part(PART_KIND_OWN);
  Part b = make_part(PART_KIND_OWN);
  Part a1 = make_part_in(PART_KIND_OWN, a.header);
  Part a2 = make_part_in(PART_KIND_LIBRARY, a.header);
  Part b1 = make_part_in(PART_KIND_OWN, b.header);
  Part a11 = make_part_in(PART_KIND_OWN, a1.header);
  int32_t v = view.elem;
  const std::vector<std::string> all = {node(v, 0, 2),          node(a.header.elem, 1, 2), node(b.header.elem, 1, 1),
                                        node(a1.header.elem, 2, 1), node(a2.header.elem, 2, 0),
                                        node(b1.header.elem, 2, 0), node(a11.header.elem, 3, 0)};
  ASSERT_EQ(C_parts_gtnestpa(2, 3, &view, 0), 0);
  EXPECT_EQ(nodes(3), all);
  // The nodes of the last level are not read: their child counts stay 0.
  ASSERT_EQ(C_parts_gtnestpa(2, 3, &view, 1), 0);
  EXPECT_EQ(nodes(3), (std::vector<std::string>{all[0], node(a.header.elem, 1, 0), node(b.header.elem, 1, 0)}));
  // With depth 2, a1 is listed at level 2 with 0 children although it holds a11. A count of 0 on
  // the last level therefore does not mean that the part is empty.
  ASSERT_EQ(C_parts_gtnestpa(2, 3, &view, 2), 0);
  EXPECT_EQ(nodes(3), (std::vector<std::string>{all[0], all[1], all[2], node(a1.header.elem, 2, 0), all[4], all[5]}));
  // Tree order: each part followed by what it holds.
  ASSERT_EQ(C_parts_gtnestpa(2, 3, &view, 0), 0);
  // The root stays the first node in tree order, so the head pointer is the same before and after
  // and stays valid for callers that hold it.
  ASSERT_EQ(C_parts_chgorder(3), C_parts_gethead(3));
  EXPECT_EQ(elements(3), (std::vector<int32_t>{v, a.header.elem, a1.header.elem, a11.header.elem, a2.header.elem,
                                              b.header.elem, b1.header.elem}));
  // From a part header, the part itself is the root.
  ASSERT_EQ(C_parts_gtnestpa(2, 0, &a.header, 0), 0);
  EXPECT_EQ(nodes(0), (std::vector<std::string>{node(a.header.elem, 0, 2), node(a1.header.elem, 1, 1),
                                                node(a2.header.elem, 1, 0), node(a11.header.elem, 2, 0)}));
}

TEST_F(WorkListsTest, TreeOrderKeepsAChildlessEarlierSiblingFirst) {
  Part first = make_part(PART_KIND_OWN);  // no children
  Part second = make_part(PART_KIND_OWN);
  Part s1 = make_part_in(PART_KIND_OWN, second.header);
  Part s2 = make_part_in(PART_KIND_OWN, second.header);
  Part s21 = make_part_in(PART_KIND_OWN, s2.header);
  Part third = make_part(PART_KIND_OWN);
  ASSERT_EQ(C_parts_gtnestpa(2, 0, &view, 0), 0);
  // In the level order first and second are neighbours and the children of second come after
  // third. Reordering has to move them up behind second without pulling them in front of first,
  // which has no children of its own.
  C_parts_chgorder(0);
  EXPECT_EQ(elements(0), (std::vector<int32_t>{view.elem, first.header.elem, second.header.elem, s1.header.elem,
                                              s2.header.elem, s21.header.elem, third.header.elem}));
  // The links run both ways along the new order.
  auto* head = static_cast<WorkNode*>(C_parts_gethead(0));
  // Only the forward links were followed above; this checks that each node's back link was renewed
  // too.
  for (WorkNode* n = head->forward; n && n->element; n = n->forward) EXPECT_EQ(n->back->forward, n);
}

TEST_F(WorkListsTest, ListsSpanBlocksAreClearedAcrossThemAndAreReusedWithoutNewBlocks) {
  std::vector<Part> parts;
  // With the nested part and the view this makes 152 nodes. A block holds 100, so the list needs
  // two.
  for (int i = 0; i < 150; ++i) parts.push_back(make_part(PART_KIND_OWN));
  Part nested = make_part_in(PART_KIND_OWN, parts[0].header);
  ASSERT_EQ(C_parts_gtnestpa(2, 1, &view, 0), 0);
  EXPECT_EQ(blocks(1), 2);
  std::vector<int32_t> listed = elements(1);
  ASSERT_EQ(listed.size(), 152u);
  C_parts_chgorder(1);
  std::vector<int32_t> ordered = elements(1);
  ASSERT_EQ(ordered.size(), 152u);
  // Level order puts the nested part last, at index 151. Tree order brings it to index 2, right
  // behind its parent, across the border between the blocks.
  EXPECT_EQ(ordered[1], parts[0].header.elem);
  EXPECT_EQ(ordered[2], nested.header.elem);
  EXPECT_EQ(ordered[151], parts[149].header.elem);
  // Filling the same list again takes no new block.
  coreutil_host::limit_malloc(1);
  ASSERT_EQ(C_parts_gtnestpa(2, 1, &view, 0), 0);
  EXPECT_EQ(elements(1), listed);
  EXPECT_EQ(blocks(1), 2);
  // Clearing stops at the end marker and reaches into the second block.
  C_parts_clrarea(1 << 1);
  auto* head = static_cast<WorkNode*>(C_parts_gethead(1));
  EXPECT_EQ(head->element, 0);
  WorkNode* n = head;
  // 140 steps from the head lead past the 100 nodes of the first block, so the node looked at lies
  // in the second.
  for (int i = 0; i < 140; ++i) n = n->forward;
  EXPECT_EQ(n->element, 0);
  // Lists 5 and above are not cleared this way.
  coreutil_host::limit_malloc(-1);
  // Depth 1 leaves out the nested part, so 151 nodes are expected. The limit had to be lifted
  // first, as list 5 may need new blocks.
  ASSERT_EQ(C_parts_gtnestpa(2, 5, &view, 1), 0);
  C_parts_clrarea(1 << 5);
  EXPECT_EQ(elements(5).size(), 152u - 1);
}

TEST_F(WorkListsTest, AListThatIsNotClearedEndsAfterItsNewFilling) {
  Part p = make_part(PART_KIND_OWN);
  for (int i = 0; i < 10; ++i) make_part_in(PART_KIND_OWN, p.header);
  ASSERT_EQ(C_parts_gtnestpa(2, 7, &p.header, 0), 0);
  EXPECT_EQ(elements(7).size(), 11u);
  // The second filling has two nodes where the first had eleven. It has to set an end marker
  // behind them, or the nine old nodes that follow would be read as part of the new list.
  ASSERT_EQ(C_parts_gtnestpa(2, 7, &view, 1), 0);  // list 7 is not cleared first
  EXPECT_EQ(elements(7), (std::vector<int32_t>{view.elem, p.header.elem}));
}

TEST_F(WorkListsTest, ArgumentsAndRoots) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr l = line(0, 0, 1, 1);
  // This element has the type of a part header but is not a usable one, so it passes the test of
  // the type and fails later: 22, where the line gives 1.
  ElemPtr odd = store_words(PARTS_TYPE_HEADER, 3, std::vector<int32_t>(kPartHeaderWords, 0));
  // Kinds 1 to 4 are in use, so 0 and 5 are the nearest wrong ones; likewise 101 and -1 are
  // refused as depths.
  EXPECT_EQ(C_parts_gtnestpa(0, 0, &p.header, 0), 10);
  EXPECT_EQ(C_parts_gtnestpa(5, 0, &p.header, 0), 10);
  EXPECT_EQ(C_parts_gtnestpa(2, 0, &p.header, 101), 10);
  EXPECT_EQ(C_parts_gtnestpa(2, 0, &p.header, -1), 10);
  EXPECT_EQ(C_parts_gtnestpa(2, 0, &l, 0), 1);
  EXPECT_EQ(C_parts_gtnestpa(2, 0, &odd, 0), 22);
  EXPECT_EQ(C_parts_gethead(20), nullptr);
  EXPECT_EQ(C_parts_gethead(-1), nullptr);
  // SetUp released list 2 and nothing has filled it since, so there is no head to return.
  EXPECT_EQ(C_parts_chgorder(2), nullptr);  // never made
  int marker = 0;
  // The address of a local is passed on purpose: were it stored, the list would later point at a
  // variable that is gone.
  C_parts_sethead(20, &marker);  // ignored
  EXPECT_EQ(C_parts_gethead(20), nullptr);
}

TEST_F(WorkListsTest, KindsOfNestingAndSharedMarks) {
  Part own = make_part(PART_KIND_OWN);
  Part ref = make_part(PART_KIND_REFERENCE);
  Part in_ref = make_part_in(PART_KIND_REFERENCE, ref.header);
  Part a = make_part_in(PART_KIND_OWN, own.header);
  Part b = make_part(PART_KIND_OWN);
  share(a.header, b.header);
  ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
  std::vector<int32_t> w(12, 0);
  w[11] = detail.elem;
  // The element stored between these two calls goes under own, and its word 11 names the detail.
  // That reference is what the walk of kind 1 follows from own. The second call resets the target
  // so that later elements do not land there too.
  C_mecrt_ststoelm(&own.header);
  store_words(2001, 0, w);
  C_mecrt_ststoelm(nullptr);
  ASSERT_EQ(C_parts_gtnestpa(2, 0, &view, 0), 0);
  // b comes before a although it was made later, because b is on level 1 and a, inside own, on
  // level 2.
  EXPECT_EQ(elements(0), (std::vector<int32_t>{view.elem, own.header.elem, ref.header.elem, b.header.elem,
                                              a.header.elem, in_ref.header.elem}));
  ASSERT_EQ(C_parts_gtnestpa(4, 0, &view, 0), 0);  // nothing from inside a reference part
  EXPECT_EQ(elements(0), (std::vector<int32_t>{view.elem, own.header.elem, ref.header.elem, b.header.elem,
                                              a.header.elem}));
  auto* n = static_cast<WorkNode*>(C_parts_gethead(0));
  // Three steps from the view lead over own and ref to b. The mark belongs to the shared part
  // alone, so own, which merely holds the other shared part, has no flag.
  EXPECT_EQ(n->forward->forward->forward->flags, PARTS_NODE_SHARED);  // b
  EXPECT_EQ(n->forward->flags, 0);
  ASSERT_EQ(C_parts_gtnestpa(1, 0, &own.header, 0), 0);
  EXPECT_EQ(elements(0), (std::vector<int32_t>{own.header.elem, detail.elem}));
  // Kind 3 joins kinds 1 and 2: the parts held come first, then the details referred to.
  ASSERT_EQ(C_parts_gtnestpa(3, 0, &own.header, 0), 0);
  EXPECT_EQ(elements(0), (std::vector<int32_t>{own.header.elem, a.header.elem, detail.elem}));
}

TEST_F(WorkListsTest, ViewsThenDetailsEachWithItsTree) {
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  Part a = make_part(PART_KIND_OWN);
  Part a1 = make_part_in(PART_KIND_OWN, a.header);
  ElemPtr v2 = coreutil_host::make_view("V2", axis);
  Part b = make_part_in(PART_KIND_OWN, v2);
  ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
  Part c = make_part_in(PART_KIND_OWN, detail);
  // Unlike the plain walk, this one starts from the whole model. Each view is followed by its
  // complete tree before the next view begins, and details come after the last view even though
  // this one was made before c.
  ASSERT_EQ(C_parts_gtnestp2(2, model, 0), 0);
  EXPECT_EQ(elements(0), (std::vector<int32_t>{view.elem, a.header.elem, a1.header.elem, v2.elem, b.header.elem,
                                              detail.elem, c.header.elem}));
  EXPECT_TRUE(elements(1).empty());
  // The walk must leave the current instance as it found it, since elements made afterwards depend
  // on it.
  EXPECT_EQ(MD.current_instance, model);
}

TEST_F(WorkListsTest, MatchLengthMakesRoomWithoutCopying) {
  // 120 parts and the view are 121 nodes, more than one block of 100. List 2 therefore has to get
  // two blocks but no used node.
  for (int i = 0; i < 120; ++i) make_part(PART_KIND_OWN);
  ASSERT_EQ(C_parts_gtnestpa(2, 0, &view, 1), 0);
  ASSERT_EQ(parts_wlist_match_length(0, 2), 0);
  EXPECT_EQ(blocks(2), 2);
  EXPECT_TRUE(elements(2).empty());
  EXPECT_EQ(parts_wlist_match_length(3, 2), 0);  // list 3 never made: nothing
  // A list matched with itself already has the room it needs, so nothing is done and 0 comes back.
  EXPECT_EQ(parts_wlist_match_length(2, 2), 0);
  parts_wlist_release(1 << 2);
  coreutil_host::limit_malloc(1);
  // List 2 was just released and the next request for memory fails, so not even its first block
  // can be made.
  EXPECT_EQ(parts_wlist_match_length(0, 2), 212);
}

TEST_F(WorkListsTest, TheSubTemporaryGroupsTopParts) {
  Part a = make_part(PART_KIND_OWN);
  Part a1 = make_part_in(PART_KIND_OWN, a.header);
  Part b = make_part(PART_KIND_OWN);
  Part b1 = make_part_in(PART_KIND_OWN, b.header);
  // a1 is picked together with a, which holds it, and is therefore left out as not being a top
  // part. b1 stays, because b around it is not picked.
  for (const Part* p : {&a, &a1, &b1}) C_group_sbaddtmp(&p->element);
  ElemPtr base{model, 777};
  ASSERT_EQ(parts_wlist_from_tmpgrp(2, &base), 0);
  auto* n = static_cast<WorkNode*>(C_parts_gethead(2));
  EXPECT_EQ(elements(2), (std::vector<int32_t>{a.header.elem, b1.header.elem}));
  // a lies in no other part, so its node names the base element passed in, 777. The node of b1
  // names b even though b itself is not in the list.
  EXPECT_EQ(n->enclosing, 777);
  EXPECT_EQ(n->forward->enclosing, b.header.elem);
}

TEST_F(WorkListsTest, ACutFillingOfTheGroupListIsReported) {
  std::vector<Part> parts;
  for (int i = 0; i < 130; ++i) {
    parts.push_back(make_part(PART_KIND_OWN));
    C_group_sbaddtmp(&parts.back().element);
  }
  ElemPtr base{model, view.elem};
  // The first block is made; the second is refused.
  ASSERT_EQ(C_parts_gtnestpa(2, 4, &parts[0].header, 0), 0);
  coreutil_host::limit_malloc(1);
  EXPECT_EQ(parts_wlist_from_tmpgrp(4, &base), 212);
  std::vector<int32_t> kept = elements(4);
  // The caller gets the error together with a list that is properly ended after 100 nodes, so
  // reading it stays possible but gives only part of the group.
  ASSERT_EQ(kept.size(), 100u);  // the nodes filled so far stay
  EXPECT_EQ(kept[99], parts[99].header.elem);
  parts_wlist_release(1 << 4);
  EXPECT_EQ(parts_wlist_from_tmpgrp(4, &base), 212);  // not even the first block
  EXPECT_EQ(C_parts_gethead(4), nullptr);
}

TEST_F(WorkListsTest, MarksChooseThePartsOfWorkBuffer5) {
  std::vector<Part> parts;
  for (int i = 0; i < 6; ++i) parts.push_back(make_part(PART_KIND_OWN));
  ASSERT_EQ(C_parts_gtnestpa(2, 1, &view, 0), 0);
  std::vector<WorkNode*> n;
  // The walk starts behind the head, which is the view, so the index in n is the same as the index
  // in parts.
  for (auto* x = static_cast<WorkNode*>(C_parts_gethead(1))->forward; x && x->element; x = x->forward) n.push_back(x);
  ASSERT_EQ(n.size(), 6u);
  const char key[20] = {'D', 'R', 'W', '1'};
  // Gives a node its flags, its id in data2 and its text in data1. A null data1 leaves that field
  // all zeros, which counts as empty below.
  auto set = [&](int i, int flags, const char* id16, const char* data1) {
    n[i]->flags = flags;
    std::memcpy(n[i]->data2, id16, 16);
    std::memset(n[i]->data1, 0, sizeof n[i]->data1);
    if (data1) std::memcpy(n[i]->data1, data1, 20);
  };
  const char x[16] = {'X'}, y[16] = {'Y'};
  const char other[20] = {'O', 'T', 'H'};
  set(0, 2 | 4, x, other);   // kept: marked
  set(1, 2, x, other);       // same id as a kept node: mark 8
  set(2, 2, y, other);       // nothing chosen
  set(3, 2, y, nullptr);     // empty id field
  set(4, 2, y, key);         // the key
  set(5, 4, x, other);       // no mark 2
  // Part 2 is marked beforehand although its node qualifies by none of the rules. Its 0 at the end
  // shows that the old contents of the buffer were cleared.
  C_mgrpl_setworkb(5, 1, &parts[2].element);  // cleared first
  // Among the nodes with mark 2, four are chosen: node 0 by its mark 4, node 1 because it has the
  // same id X as node 0, node 3 by its empty data1 and node 4 by the key. Node 5 has both mark 4
  // and id X but lacks mark 2, so it stays out.
  C_parts_chgsbit(1, key);
  EXPECT_EQ(n[1]->flags & PARTS_NODE_MARK8, PARTS_NODE_MARK8);
  EXPECT_EQ(n[2]->flags & PARTS_NODE_MARK8, 0);
  std::vector<int32_t> marked;
  // The buffer is asked with the part elements, while the list holds header numbers, so the
  // marking has to go from a header to its part.
  for (int i = 0; i < 6; ++i) marked.push_back(C_mgqry_getworkb(5, &parts[i].element));
  EXPECT_EQ(marked, (std::vector<int32_t>{1, 1, 0, 1, 1, 0}));
}

}  // namespace
