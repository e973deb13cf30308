// The part tree step by step, hanging elements under other parts, and the
// element services of the parts module.
#include "partsfn/model/part_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "partsfn/model/mode_words.h"
#include "parts_fixture.h"
#include "platform/dlgmgr/dlgmgr_host.h"

namespace {

// Builds small part trees through the PartsTest fixture and checks how C_parts_gtnxpart steps
// through them, how C_parts_associmv rehangs elements, and what the header end value, deletion,
// hiding and active-part calls leave behind. The stepping tests compare return codes and parts
// found, with tree() as the shared layout. The moving tests read the container's own words through
// chain() and compare them with the up and down pointers of the members. Parts have to be made
// from the outside in, because a nested part is hung under the header of one that exists.
class PartTreeTest : public PartsTest {
 protected:
  // Reads three words from word 17 of a container. The first names the first member and the other
  // two name the last one in the cases below; an empty container names itself in all three.
  std::vector<int32_t> chain(const ElemPtr& c) {
    std::vector<int32_t> w(3);
    C_mgqry_retrve_l(&c, 3, 17, w.data());
    return w;
  }
  // The tree of the state tests: p1 (holding n1 with m1, and n2), p2
  // (hidden) and p3 in the view.
  struct Tree {
    Part p1, p2, p3, n1, n2, m1;
  };
  // The order of creation is the order in the view, so next and previous run p1, p2, p3. p2 is
  // hidden last and keeps its place in the chain, which lets option 1 still find it.
  Tree tree() {
    Tree t;
    t.p1 = make_part(PART_KIND_OWN);
    t.p2 = make_part(PART_KIND_OWN);
    t.p3 = make_part(PART_KIND_OWN);
    t.n1 = make_part_in(PART_KIND_OWN, t.p1.header);
    t.n2 = make_part_in(PART_KIND_LIBRARY, t.p1.header);
    t.m1 = make_part_in(PART_KIND_OWN, t.n1.header);
    C_mgrpl_sho(2, &t.p2.element);
    return t;
  }
};

TEST_F(PartTreeTest, StepsThroughTheTree) {
  Tree t = tree();
  struct Case {
    const char* what;
    // States 1 and 2 go outward, to the outermost and the enclosing part, and 3 goes to the first
    // part inside. States 4 and 5 step next and previous and wrap round; 6 and 7 do the same but
    // stop at the ends. Option 1 takes hidden parts and option 2 passes them.
    int32_t state, option;
    ElemPtr from;
    // 0 is a plain find and 28 says that a hidden part was met. 10 covers both a step that leads
    // nowhere and a bad state or option. From p1 with state 4 and option 2, p2 is passed and p3
    // comes back with 28, so a code other than 0 can still carry a part.
    int32_t rc;
    ElemPtr part;
  } cases[] = {
      {"outermost", 1, 1, t.m1.header, 0, t.p1.element},
      {"enclosing", 2, 2, t.m1.header, 0, t.n1.element},
      {"a top part has none", 2, 1, t.p1.header, 10, {0, 0}},
      {"first in the view", 3, 1, view, 0, t.p1.element},
      {"first in a part", 3, 2, t.p1.header, 0, t.n1.element},
      {"first in an empty part", 3, 1, t.m1.header, 10, {0, 0}},
      {"next, hidden taken with option 1", 4, 1, t.p1.header, 0, t.p2.element},
      {"next, hidden passed with option 2", 4, 2, t.p1.header, 28, t.p3.element},
      {"next wraps", 4, 2, t.p3.header, 0, t.p1.element},
      {"next without wrapping at the end", 6, 2, t.p3.header, 10, {0, 0}},
      {"previous wraps", 5, 1, t.p1.header, 0, t.p3.element},
      {"previous without wrapping", 7, 1, t.p1.header, 10, {0, 0}},
      {"next of the only part is itself", 4, 2, t.m1.header, 0, t.m1.element},
      {"next of own parts passes the library part", 4, 2, t.n1.header, 0, t.n1.element},
      {"option 2 from a library part", 4, 2, t.n2.header, 1, {0, 0}},
      {"bad state", 8, 1, t.p1.header, 10, {0, 0}},
      {"bad option", 4, 3, t.p1.header, 10, {0, 0}},
      {"from a part element", 4, 1, t.p1.element, 22, {0, 0}},
      {"state 3 from a line", 3, 1, line(0, 0, 1, 1), 10, {0, 0}},
  };
  // Both results start at 0/0 for each row, so a part left over from the row before cannot satisfy
  // a later one.
  for (const Case& c : cases) {
    ElemPtr part{0, 0}, header{0, 0};
    EXPECT_EQ(C_parts_gtnxpart(c.state, c.option, &c.from, &part, &header), c.rc) << c.what;
    EXPECT_EQ(part, c.part) << c.what;
  }
  ElemPtr part{}, header{};
  // The rows compare the part alone; this call checks that the header returned belongs to the same
  // part, p1.
  ASSERT_EQ(C_parts_gtnxpart(1, 1, &t.m1.header, &part, &header), 0);
  EXPECT_EQ(header, t.p1.header);
}

TEST_F(PartTreeTest, HiddenPartsWithOption2) {
  Part only = make_part(PART_KIND_OWN);
  Part inner = make_part_in(PART_KIND_OWN, only.header);
  C_mgrpl_sho(2, &only.element);
  ElemPtr part{0, 0}, header{0, 0};
  // Nothing visible is left in the view, yet the hidden part is returned with 28. The stepping
  // cases get 28 with a visible part, so the code alone does not tell a caller which of the two it
  // holds.
  EXPECT_EQ(C_parts_gtnxpart(3, 2, &view, &part, &header), 28);
  EXPECT_EQ(part, only.element);  // the last element visited
  EXPECT_EQ(C_parts_gtnxpart(3, 1, &view, &part, &header), 0);
  EXPECT_EQ(part, only.element);
  EXPECT_EQ(C_parts_gtnxpart(2, 2, &inner.header, &part, &header), 28);
  EXPECT_EQ(part, only.element);
  EXPECT_EQ(C_parts_gtnxpart(1, 2, &inner.header, &part, &header), 28);
  EXPECT_EQ(C_parts_gtnxpart(4, 2, &only.header, &part, &header), 28);  // round to itself, hidden
  // The hidden state is changed before the mark is set, so that the last 28 rests on the mark.
  C_mgrpl_sho(11, &only.element);
  C_mgrpl_chghlw(&only.element, 1);  // marked counts as hidden
  EXPECT_EQ(C_parts_gtnxpart(3, 2, &view, &part, &header), 28);
}

TEST_F(PartTreeTest, HangingElementsUnderAnotherContainer) {
  Part a = make_part(PART_KIND_OWN);
  Part b = make_part(PART_KIND_OWN);
  ElemPtr a1 = member_of(a.header), a2 = member_of(a.header), a3 = member_of(a.header);
  ElemPtr b1 = member_of(b.header);
  // The first member moves: the next becomes first.
  ASSERT_EQ(C_parts_associmv(&b.header, &a1), 0);
  EXPECT_EQ(chain(a.header), (std::vector<int32_t>{a2.elem, a3.elem, a3.elem}));
  // The members form a ring through the header: the up pointer of the first and the down pointer
  // of the last both name the container. With a1 gone, a2 has to take over that link.
  EXPECT_EQ(C_mgqry_getupptr(&a2), a.header.elem);
  // A moved element goes to the end of its new container, behind b1.
  EXPECT_EQ(chain(b.header), (std::vector<int32_t>{b1.elem, a1.elem, a1.elem}));
  EXPECT_EQ(C_mgqry_getupptr(&a1), b1.elem);
  EXPECT_EQ(C_mgqry_getdwptr(&a1), b.header.elem);
  EXPECT_EQ(C_mgqry_getdwptr(&b1), a1.elem);
  ElemPtr owner{};
  // The owner has to follow the move as well as the chain, and for a member it is the part header,
  // not the view.
  C_mgqry_getvwptr(&a1, &owner);
  EXPECT_EQ(owner, b.header);
  // A middle member and then the last.
  ASSERT_EQ(C_parts_associmv(&b.header, &a3), 0);
  EXPECT_EQ(chain(a.header), (std::vector<int32_t>{a2.elem, a2.elem, a2.elem}));
  EXPECT_EQ(C_mgqry_getdwptr(&a2), a.header.elem);
  // The only member: the old container is left empty.
  ASSERT_EQ(C_parts_associmv(&b.header, &a2), 0);
  EXPECT_EQ(chain(a.header), (std::vector<int32_t>{a.header.elem, a.header.elem, a.header.elem}));
  // The walk of the new container follows the chain.
  std::vector<ElemPtr> walked;
  // The walk runs over the container set here, from 0/0 until the next element is 0. It is set
  // back to null afterwards so that later walks do not stay in this header.
  C_meqry_stnexte(&b.header);
  for (ElemPtr prev{0, 0}, next{}; C_mgqry_nexte(&prev, &next) == 0 && next.elem; prev = next) walked.push_back(next);
  C_meqry_stnexte(nullptr);
  EXPECT_EQ(walked, (std::vector<ElemPtr>{b1, a1, a3, a2}));
  // Into an empty container.
  ASSERT_EQ(C_parts_associmv(&a.header, &b1), 0);
  EXPECT_EQ(chain(a.header), (std::vector<int32_t>{b1.elem, b1.elem, b1.elem}));
  EXPECT_EQ(C_mgqry_getupptr(&b1), a.header.elem);
  EXPECT_EQ(C_mgqry_getdwptr(&b1), a.header.elem);
  EXPECT_EQ(chain(b.header)[0], a1.elem);
  // A part moves with its element: the view keeps the rest.
  ASSERT_EQ(C_parts_associmv(&a.header, &b.element), 0);
  C_mgqry_getvwptr(&b.element, &owner);
  EXPECT_EQ(owner, a.header);
}

TEST_F(PartTreeTest, RefusalsLeaveTheTreeAsItWas) {
  dlgmgr_host::reset();
  Part top = make_part(PART_KIND_OWN);
  Part mid = make_part_in(PART_KIND_OWN, top.header);
  std::vector<int32_t> before = chain(top.header);
  // mid hangs inside top, so this move would close the tree into a loop.
  EXPECT_EQ(C_parts_associmv(&mid.header, &top.element), 12);  // into what it holds
  EXPECT_EQ(chain(top.header), before);
  ElemPtr l = line(0, 0, 1, 1);
  EXPECT_EQ(C_parts_associmv(&l, &mid.element), 1);  // no container
  // Too deep: a container at level 99 takes no part of two levels.
  std::vector<Part> deep{make_part(PART_KIND_OWN)};
  // The loop adds 98 parts to the first, which puts the last header at level 99. A part with one
  // nested in it would reach 101 and is refused with 11; a single part reaches 100 and is
  // accepted.
  for (int i = 1; i < 99; ++i) deep.push_back(make_part_in(PART_KIND_OWN, deep.back().header));
  Part other = make_part(PART_KIND_OWN);
  make_part_in(PART_KIND_OWN, other.header);
  EXPECT_EQ(C_parts_associmv(&deep.back().header, &other.element), 11);
  Part single = make_part(PART_KIND_OWN);
  EXPECT_EQ(C_parts_associmv(&deep.back().header, &single.element), 0);
  // A nesting that cannot be read shows the general error.
  Part loop = make_part(PART_KIND_OWN);
  std::vector<int32_t> w(12, 0);
  w[11] = loop.header.elem;
  C_mecrt_ststoelm(&loop.header);
  // This part element lies under loop.header and names the same header in word 11, so following
  // the nesting never comes to an end.
  store_words(PARTS_TYPE_ELEMENT, PART_KIND_OWN, w);
  C_mecrt_ststoelm(nullptr);
  EXPECT_EQ(C_parts_associmv(&top.header, &loop.element), 6);
  EXPECT_NE(dlgmgr_host::transcript_text().find("3001"), std::string::npos);
  dlgmgr_host::reset();
}

TEST_F(PartTreeTest, TheHeaderEndValue) {
  ElemPtr e = line(0, 0, 1, 1);
  ASSERT_EQ(parts_set_hend(&e, 300), 0);
  // The value is kept as two bytes, high one first: 300 is 1 * 256 + 44. 255 is the largest value
  // that leaves the high byte at 0.
  EXPECT_EQ(C_mgqry_gethend1(&e), 1);
  EXPECT_EQ(C_mgqry_gethend2(&e), 44);
  EXPECT_EQ(parts_get_hend(&e), 300);
  parts_set_hend(&e, 255);
  EXPECT_EQ(parts_get_hend(&e), 255);
  ElemPtr none{0, 0};
  EXPECT_EQ(parts_set_hend(&none, 1), 1);
}

TEST_F(PartTreeTest, SplitElementsSetsAndHiddenStates) {
  ElemPtr root = store(15, 0, std::vector<double>(16, 0.0));
  ElemPtr p1 = store(15, 2, std::vector<double>(8, 0.0)), p2 = store(15, 2, std::vector<double>(8, 0.0));
  coreutil_host::split_piece(p1, root);
  coreutil_host::split_piece(p2, root);
  ElemPtr poly = store(15, 3, std::vector<double>(8, 0.0));
  // The error starts at -1, so the 0 checked below must have been written by the call.
  int32_t error = -1, status = 0;
  ASSERT_EQ(C_parts_delspl(&root, &error), 0);
  EXPECT_EQ(error, 0);
  // Deleting the root takes its two pieces along; a check result of 1 means the element is no
  // longer there.
  for (const ElemPtr& e : {root, p1, p2}) EXPECT_EQ(C_mgqry_ptrchk(&e, &status), 1);
  ASSERT_EQ(C_parts_delspl(&poly, &error), 0);
  EXPECT_EQ(C_mgqry_ptrchk(&poly, &status), 1);
  C_mgqry_update(1);

  ElemPtr set = store_words(3011, 1, {3, 9, 11, 0, 13});
  C_mgqry_update(1);
  // The data index is taken while the set still exists, because the words are read from MD4D after
  // the set is gone. The first word stays 3 and the four behind it become 0, including the 13 that
  // follows a 0.
  int32_t index = C_mgqry_getdtptr(&set);
  ASSERT_EQ(C_parts_rmsetatr(&set), 0);
  EXPECT_EQ(C_mgqry_ptrchk(&set, &status), 1);
  EXPECT_EQ((std::vector<int32_t>{MD4D[index + 2], MD4D[index + 3], MD4D[index + 4], MD4D[index + 5], MD4D[index + 6]}),
            (std::vector<int32_t>{3, 0, 0, 0, 0}));
  ElemPtr gone{model, 99991};
  EXPECT_EQ(C_parts_rmsetatr(&gone), 3);

  ElemPtr l = line(0, 0, 1, 1);
  ElemPtr text = store(1000, 0, std::vector<double>(20, 0.0));
  C_merpl_sthiden(1, &l);
  C_merpl_sthiden(1, &text);
  // Mode 7 is set beforehand to show that the call leaves the model mode as it found it.
  C_parts_stmodelm(7);
  ASSERT_EQ(parts_delhide_all(), 0);
  EXPECT_EQ(C_mgqry_gthiden(&l), 0);
  EXPECT_EQ(C_mgqry_gthiden(&text), 1);  // class 5 is not visited
  EXPECT_EQ(C_parts_gtmodelm(), 7);
}

TEST_F(PartTreeTest, TheActivePartAlone) {
  Part p = make_part(PART_KIND_OWN);
  CelInfo info{};
  info.flags = 1;
  info.part = p.element.elem;
  C_cel_adavinf(1, view.elem, &info);
  // The switch takes 1 and 0; 2 is refused with 10. Turning it on and off again must leave the
  // same view current.
  EXPECT_EQ(parts_show_active_only(2), 10);
  ASSERT_EQ(parts_show_active_only(1), 0);
  ASSERT_EQ(parts_show_active_only(0), 0);
  int32_t flag = 0;
  ElemPtr current{};
  C_meqry_getvdt(&flag, &current);
  EXPECT_EQ(current, view);
}

}  // namespace
