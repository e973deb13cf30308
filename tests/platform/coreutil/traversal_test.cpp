// Walks by class and by instance, views in a ring, part headers.
#include "model_fixture.h"

namespace {

std::vector<ElemPtr> walk() {
  std::vector<ElemPtr> out;
  ElemPtr prev{0, 0}, next{};
  while (C_mgqry_nexte3(&prev, &next) == 0 && next.elem != 0) {
    out.push_back(next);
    prev = next;
  }
  return out;
}

TEST_F(ModelTest, WalksFollowTheClassesInPointerOrder) {
  ElemPtr p = point(0, 0);
  ElemPtr l = line(0, 0, 1, 1);
  ElemPtr c = circle(0, 0, 1, 0, 1);
  int32_t tp[kTextParamWords] = {};
  double pos[2] = {0, 0};
  ElemPtr t{};
  int32_t st;
  C_cptxt_maktxt(0, 0, pos, tp, 1, "a", &t, &st);
  ElemPtr pl = store(21, 0, {2, 0, 0, 1, 1});
  ElemPtr set{};
  C_mecrt_makset(3030, 2, 0, nullptr, &set, &st);
  C_mgqry_update(1);

  struct Case {
    std::array<int32_t, 8> classes;
    std::vector<ElemPtr> expected;
  };
  // The view's axis element (2000, class 6) came with the view.
  ElemPtr ax{};
  ASSERT_EQ(C_meqry_getaxelm(1, &ax), 0);
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 0}, {ax, p, l, c, t, pl, set}},  // 3009 data member: class 7 too, checked below
      {{2, 0, 0, 0, 0, 0, 0, 0}, {l}},
      {{4, 5, 0, 0, 0, 0, 0, 0}, {t, pl}},
      {{3, 1, 0, 0, 0, 0, 0, 0}, {p, c}},
      {{6, 0, 0, 0, 0, 0, 0, 0}, {ax}},
  };
  for (const Case& cs : cases) {
    auto& k = cs.classes;
    C_mgoper_sttrvs(k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], 1);
    std::vector<ElemPtr> got = walk();
    if (k[6] == 7) {
      // The set's data member (3009) is class 7 as well and follows the set.
      ASSERT_EQ(got.size(), cs.expected.size() + 1);
      got.pop_back();
    }
    EXPECT_EQ(got, cs.expected);
  }
  // Views, model headers and parameter tables are never walked.
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  for (const ElemPtr& e : walk()) EXPECT_NE(C_mgqry_getgt(&e), 3005);
}

TEST_F(ModelTest, SaveAndRestoreOfTheClassesNest) {
  point(0, 0);
  line(0, 0, 1, 0);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(walk().size(), 1u);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(C_mgqry_getgt(&walk()[0]), 1);
  C_mgoper_rsttrv(2);
  EXPECT_EQ(C_mgqry_getgt(&walk()[0]), 2);
  C_mgoper_rsttrv(2);
  EXPECT_EQ(C_mgoper_rsttrv(2), 1);  // nothing left to restore
}

TEST_F(ModelTest, InstanceTraversalModes) {
  ElemPtr a = point(1, 1);
  int32_t other = coreutil_host::new_model();
  const double axis[5] = {0, 0, 1, 0, 1};
  coreutil_host::make_view("W1", axis);
  ElemPtr b = point(2, 2);
  C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 1);
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  EXPECT_EQ(walk(), std::vector<ElemPtr>{b});
  C_mltmi_mitrvs(3, 0, 1);
  EXPECT_EQ(walk(), (std::vector<ElemPtr>{a, b}));
  C_mltmi_mitrve(1, &a);
  EXPECT_EQ(walk(), std::vector<ElemPtr>{a});
  C_mltmi_mistrv(2);
  EXPECT_EQ(walk(), std::vector<ElemPtr>{b});
  EXPECT_EQ(b.model, other);
}

TEST_F(ModelTest, ViewsRingAxesAndCurrentView) {
  const double ax2[5] = {10, 20, 0, 1, 2};
  ElemPtr v2 = coreutil_host::make_view("V2", ax2);
  ElemPtr first{0, 0}, next{};
  ASSERT_EQ(C_meqry_nextv(&first, &next), 0);
  EXPECT_EQ(next, view);
  ElemPtr n2{};
  C_meqry_nextv(&next, &n2);
  EXPECT_EQ(n2, v2);
  C_meqry_nextv(&n2, &next);
  EXPECT_EQ(next, view);  // the ring closes
  int32_t vw;
  double ax[5];
  C_meqry_getax(&vw, ax);
  EXPECT_EQ(vw, view.elem);
  EXPECT_EQ(ax[4], 1.0);
  ASSERT_EQ(C_mgoper_activv(&v2), 0);
  C_meqry_getax(&vw, ax);
  EXPECT_EQ(vw, v2.elem);
  EXPECT_EQ(ax[0], 10.0);
  int32_t flag;
  ElemPtr cur{};
  C_meqry_getvdt(&flag, &cur);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(cur, v2);
  // Elements go under the current view; walks with the all-views flag off
  // see only that view's elements.
  ElemPtr in2 = point(5, 5);
  C_mgoper_activv(&view);
  ElemPtr in1 = point(6, 6);
  C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(walk(), std::vector<ElemPtr>{in1});
  C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(walk(), (std::vector<ElemPtr>{in2, in1}));
  ElemPtr owner{};
  C_mgqry_getvwptr(&in2, &owner);
  EXPECT_EQ(owner, v2);
  // Saving the view data and the axis around work in another view.
  int32_t saved[4];
  C_meqry_getvdp(saved);
  C_meoper_ptrax(1, nullptr);
  C_mgoper_activv(&v2);
  C_meoper_setvdp(saved);
  C_meqry_getax(&vw, ax);
  EXPECT_EQ(vw, view.elem);
  EXPECT_EQ(C_meoper_ptrax(3, nullptr), 0);
}

TEST_F(ModelTest, PartHeadersInARingAndMemberWalks) {
  ElemPtr h1 = store_words(3410, 10, std::vector<int32_t>(33, 0));
  ElemPtr h2 = store_words(3410, 20, std::vector<int32_t>(33, 0));
  ASSERT_EQ(C_mecrt_ststoelm(&h1), 0);
  ElemPtr m1 = point(1, 1);
  ElemPtr m2 = line(0, 0, 1, 0);
  C_mecrt_ststoelm(nullptr);
  ElemPtr outside = point(3, 3);
  ElemPtr prev{0, 0}, next{};
  int32_t st;
  C_meqry_nextp(&prev, &next, &st);
  EXPECT_EQ(next, h1);
  C_meqry_nextp(&next, &prev, &st);
  EXPECT_EQ(prev, h2);
  C_meqry_nextp(&prev, &next, &st);
  EXPECT_EQ(next, h1);
  C_meqry_stnexte(&h1);
  EXPECT_EQ(walk(), (std::vector<ElemPtr>{m1, m2}));
  C_meqry_stnexte(nullptr);
  EXPECT_EQ(walk().back(), outside);

  // A move under the storing element (code 131) makes the element a member.
  C_mecrt_ststoelm(&h2);
  ElemPtr moved{};
  ASSERT_EQ(C_mgrpl_trelem(131, nullptr, nullptr, &outside, &moved, &st), 0);
  EXPECT_EQ(moved, outside);
  C_meqry_stnexte(&h2);
  EXPECT_EQ(walk(), std::vector<ElemPtr>{outside});
  C_meqry_stnexte(nullptr);
  C_mgqry_update(0);  // the move is taken back with the step
  C_meqry_stnexte(&h2);
  EXPECT_TRUE(walk().empty());
}

}  // namespace
