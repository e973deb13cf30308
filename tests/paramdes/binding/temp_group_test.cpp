// The temporary group around a group edit: hidden members of the grouped
// elements' sets join it, a set reaching outside the group stops that, and
// the hooks keep their state.
#include <gtest/gtest.h>

#include <vector>

#include "binding_fixture.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/temp_group.h"

namespace binding_test {
namespace {

class TempGroupTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    GPCOM = GpcomBlock{};
    ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
    ASSERT_EQ(C_pdu_mlink(), 0);
    ASSERT_EQ(pdu_axis_ensure_linked(&axis), 0);
    p = qvw::draft_point(0, 0);
    q = qvw::draft_point(0, 0.5);
    l = qvw::draft_line(5, 5, 20, 5);
    ElemPtr s{};
    ASSERT_EQ(pdu_add_coin(&p, &q, &s), 0);
    ASSERT_EQ(pdu_add_align(&l, &(along = member(axis, 2)), 0, &s), 0);
    C_mgqry_update(1);
  }
  void TearDown() override {
    C_group_inttmp();
    C_pdu_group_pdend();
    GPCOM = GpcomBlock{};
    C_pdu_mbreak();
    BindingTest::TearDown();
  }
  std::vector<int32_t> group() {
    std::vector<int32_t> out;
    ElemPtr cur{0, 0}, next{};
    while (C_group_nxttmp(&cur, &next) == 0 && next.elem != 0) out.push_back((cur = next).elem);
    return out;
  }
  ElemPtr axis{}, p{}, q{}, l{}, along{};
};

TEST_F(TempGroupTest, HiddenMembersJoinUnlessASetReachesOutside) {
  // The coincidence partner q lies outside the group: nothing is added.
  ASSERT_EQ(C_group_addtmp(&p), 0);
  EXPECT_EQ(C_pdu_pdtmp_chk(0), 1);
  EXPECT_EQ(C_pdu_pdtmp_add(0), 1);
  EXPECT_EQ(group(), std::vector<int32_t>{p.elem});
  // With q grouped too the pair is whole; the line brings its hidden axis
  // line, which leaves again with the hidden parametric elements.
  ASSERT_EQ(C_group_addtmp(&q), 0);
  ASSERT_EQ(C_group_addtmp(&l), 0);
  EXPECT_EQ(C_pdu_pdtmp_chk(0), 0);
  EXPECT_EQ(C_pdu_pdtmp_add(0), 0);
  EXPECT_EQ(group(), (std::vector<int32_t>{p.elem, q.elem, l.elem, along.elem}));
  EXPECT_EQ(C_pdu_pdtmp_del(), 0);
  EXPECT_EQ(group(), (std::vector<int32_t>{p.elem, q.elem, l.elem}));
}

TEST_F(TempGroupTest, TheHooksAnswerTheirState) {
  ASSERT_EQ(C_group_addtmp(&p), 0);
  EXPECT_EQ(C_pdu_group_chk(), 1);
  GPCOM.area_switch = 1;
  EXPECT_EQ(C_pdu_group_beg(), 1);
  GPCOM.area_switch = 0;
  GPCOM.state152 = 1;
  EXPECT_EQ(C_pdu_group_beg(), 0);
  EXPECT_EQ(C_pdu_group_chk(), 0);
  GPCOM.state152 = 0;
  EXPECT_EQ(C_pdu_group_beg(), 0);
  EXPECT_EQ(C_pdu_group_chk(), 1);  // q outside: the add answered 1

  // A failed add is answered once.
  ASSERT_EQ(C_group_addtmp(&q), 0);
  ASSERT_EQ(C_group_addtmp(&l), 0);
  coreutil_host::limit_malloc(8);
  EXPECT_EQ(C_pdu_group_beg(), -1);
  coreutil_host::limit_malloc(-1);
  EXPECT_EQ(C_pdu_group_chk(), -1);
  EXPECT_EQ(C_pdu_group_chk(), 1);
  EXPECT_EQ(group(), (std::vector<int32_t>{p.elem, q.elem, l.elem}));

  // The constrained elements saved before the edit come back after it,
  // unless the first other element saved with them has left the group.
  ElemPtr loose = qvw::draft_point(50, 50);
  ASSERT_EQ(C_group_addtmp(&loose), 0);
  EXPECT_EQ(C_pdu_group_pdsav(), 0);
  C_group_inttmp();
  ASSERT_EQ(C_group_addtmp(&loose), 0);
  C_pdu_group_pdrst();
  EXPECT_EQ(group(), (std::vector<int32_t>{loose.elem, p.elem, q.elem, l.elem}));
  EXPECT_EQ(C_pdu_group_pdsav(), 0);
  C_group_inttmp();
  C_pdu_group_pdrst();
  EXPECT_EQ(group(), std::vector<int32_t>{});
}


TEST_F(TempGroupTest, ACurvesSplitPiecesComeBackWithIt) {
  ElemPtr curve = store(15, 0, std::vector<double>(16, 0.0));
  ElemPtr piece1 = store(15, 2, std::vector<double>(8, 0.0));
  ElemPtr piece2 = store(15, 2, std::vector<double>(8, 0.0));
  ASSERT_TRUE(coreutil_host::split_piece(piece1, curve));
  ASSERT_TRUE(coreutil_host::split_piece(piece2, curve));
  ElemPtr members[3] = {store(ELEM_SET_DATA, 0, {0.0}), p, curve}, set{};
  int32_t st = 1;
  ASSERT_EQ(C_mecrt_makset(ELEM_CONSTR_SET_3030, 6, 3, members, &set, &st), 0);
  ASSERT_EQ(st, 0);
  ElemPtr loose = qvw::draft_point(50, 50);
  for (ElemPtr e : {loose, curve}) ASSERT_EQ(C_group_addtmp(&e), 0);
  EXPECT_EQ(C_pdu_group_pdsav(), 0);
  C_group_inttmp();
  ASSERT_EQ(C_group_addtmp(&loose), 0);
  C_pdu_group_pdrst();
  EXPECT_EQ(group(), (std::vector<int32_t>{loose.elem, curve.elem, piece1.elem, piece2.elem}));
}

}  // namespace
}  // namespace binding_test
