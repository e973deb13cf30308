#include <gtest/gtest.h>

#include <vector>

#include "draftfn/construction/construction_kernels.h"
#include "platform/coreutil/part_edits.h"
#include "platform/coreutil/style_groups.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

class StyleInheritanceTest : public FrameTest {
 protected:
  void switches(std::vector<int32_t> on) {
    int32_t sw[kInheritSwitches] = {};
    for (int32_t i : on) sw[i] = 1;
    C_styl2_stinhert(sw);
  }
  ElemPtr element() { return store(2, {0, 1, 0, 0, 10}); }
};

// What both sources share is inherited, what they do not share (or what
// carries no group) is not.
TEST_F(StyleInheritanceTest, SharedStylesOnly) {
  switches({0, 1, 2, 3});
  struct Case {
    int32_t a1, a2, b1, b2;
    double real1, real2;
    int32_t a_new, b_new;
  } cases[] = {
      {8, 8, 0, 0, 0, 0, 0, 0},        // style A 8: no group
      {5, 5, 0, 0, 0, 0, 5, 0},
      {5, 6, 0, 0, 0, 0, 0, 0},
      {0, 0, 12, 12, 0, 0, 0, 12},
      {0, 0, 13, 13, 0, 0, 0, 0},      // above the plain codes
      {0, 0, 100, 100, 2.5, 2.5, 0, 100},
      {0, 0, 100, 100, 2.5, 2.75, 0, 0},  // own values that differ
  };
  for (const Case& c : cases) {
    const ElemPtr s1 = element(), s2 = element(), n = element();
    C_styl2_wrstya(&s1, c.a1, 1.0);
    C_styl2_wrstya(&s2, c.a2, 1.0);
    C_styl2_wrstyb(&s1, c.b1, 3, c.real1);
    C_styl2_wrstyb(&s2, c.b2, 3, c.real2);
    ASSERT_EQ(fkcn_inhatr(&s1, &s2, &n), 0);
    int32_t a = -1, b = -1, bi = -1;
    double ar = 0, br = 0;
    C_styl2_rdstya(&n, &a, &ar);
    C_styl2_rdstyb(&n, &b, &bi, &br);
    EXPECT_EQ(a, c.a_new) << c.a1 << " " << c.a2;
    EXPECT_EQ(b, c.b_new) << c.b1 << " " << c.b2 << " " << c.real2;
  }
}

// A write that fails answers 100.
TEST_F(StyleInheritanceTest, FailedWrite) {
  switches({0});
  const ElemPtr s1 = element(), s2 = element(), n = element();
  C_styl2_wrstya(&s1, 5, 1.0);
  C_styl2_wrstya(&s2, 5, 1.0);
  coreutil_host::set_style_write_failure(true);
  EXPECT_EQ(fkcn_inhatr(&s1, &s2, &n), 100);
  coreutil_host::set_style_write_failure(false);
}

// The new element joins the groups holding both sources; one in another
// model joins none and the inheritance still succeeds.
TEST_F(StyleInheritanceTest, GroupsOfBothSources) {
  switches({4});
  const ElemPtr s1 = element(), s2 = element(), other = element(), n = element();
  const ElemPtr both[2] = {s1, s2}, one[2] = {s1, other};
  ElemPtr g1{}, g2{};
  int32_t st = 1;
  ASSERT_EQ(C_mecrt_makset(3015, 0, 2, both, &g1, &st), 0);
  ASSERT_EQ(C_mecrt_makset(3015, 0, 2, one, &g2, &st), 0);
  const ElemPtr elsewhere{n.model + 1, n.elem};
  EXPECT_EQ(fkcn_inhgrp(&s1, &s2, &elsewhere), 300);
  EXPECT_EQ(fkcn_inhatr(&s1, &s2, &elsewhere), 0);
  int32_t is_set = 0, members = 0, parents = 0;
  EXPECT_EQ(fkcn_inhgrp(&s2, &other, &n), 0);
  C_meqry_qryset(&n, &is_set, &members, &parents);
  EXPECT_EQ(parents, 0) << "no group holds s2 and other";
  ASSERT_EQ(fkcn_inhatr(&s1, &s2, &n), 0);
  C_meqry_qryset(&n, &is_set, &members, &parents);
  EXPECT_EQ(parents, 1);
  ElemPtr g{};
  ASSERT_EQ(C_mgqry_getpar(&n, 1, 0, &g), 1);
  EXPECT_EQ(g.elem, g1.elem);
}

}  // namespace
