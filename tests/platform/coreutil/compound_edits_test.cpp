// The model database calls of dimension text editing: the copy of a
// compound with its members, its removal, the erasure of a set's data
// element and the dropping of out-of-scale marks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model_fixture.h"

namespace {

class CompoundEditsTest : public ModelTest {
 protected:
  ElemPtr text(double x, double y, const std::string& chars) {
    double pos[2] = {x, y};
    ElemPtr e{};
    int32_t st = -1;
    C_cptxt_maktxt(2, 3, pos, nullptr, static_cast<int32_t>(chars.size()), chars.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // A dimension: its value element, a dimension line and its text.
  ElemPtr dimension() {
    value_ = store(ELEM_SET_DATA, 0, {25.0});
    line_ = line(0.0, 10.0, 25.0, 10.0);
    text_ = text(12.0, 11.0, "25");
    ElemPtr members[3] = {value_, line_, text_};
    ElemPtr dim{};
    int32_t st = -1;
    C_mecrt_makset(ELEM_DIM_3015, 1, 3, members, &dim, &st);
    EXPECT_EQ(st, 0);
    return dim;
  }
  static int32_t members(const ElemPtr& set) {
    int32_t is_set = 0, n = 0, parents = 0;
    C_meqry_qryset(&set, &is_set, &n, &parents);
    return n;
  }
  static bool live(const ElemPtr& e) { return C_mgqry_getgt(&e) != 0; }
  ElemPtr value_{}, line_{}, text_{};
};

TEST_F(CompoundEditsTest, ACopyIntoAnotherViewLandsUnderItsStoringElement) {
  ElemPtr dim = dimension();
  const double v2_axis[5] = {100.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr v2 = coreutil_host::make_view("V2", v2_axis);
  ASSERT_EQ(C_mecrt_ststoelm(&v2), 0);
  double f0[5] = {0.0, 0.0, 1.0, 0.0, 1.0}, f1[5] = {0.0, 50.0, 1.0, 0.0, 1.0};
  ElemPtr copy{};
  int32_t st = -1;
  ASSERT_EQ(C_mgrpl_trelem(21, f0, f1, &dim, &copy, &st), 0);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(members(copy), 3);
  ElemPtr m[3] = {};
  C_meqry_getmem(&copy, 3, 0, m);
  for (const ElemPtr& e : {copy, m[1], m[2]}) {
    ElemPtr owner{};
    ASSERT_EQ(C_mgqry_getvwptr(&e, &owner), 0);
    EXPECT_EQ(owner.elem, v2.elem);
  }
  double s[2], t[2];
  ASSERT_EQ(C_mgqry_endpts(&m[1], s, t, nullptr, nullptr, &st), 0);
  EXPECT_DOUBLE_EQ(s[1], 60.0);  // moved from the first frame to the second
  EXPECT_EQ(members(dim), 3);
}

TEST_F(CompoundEditsTest, CopyOfADimensionHasCopiesOfItsMembers) {
  ElemPtr dim = dimension();
  double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr copy{};
  int32_t st = -1;
  ASSERT_EQ(C_mgrpl_trelem(11, axis, axis, &dim, &copy, &st), 0);
  EXPECT_EQ(st, 0);
  ASSERT_NE(copy, dim);
  EXPECT_EQ(C_mgqry_getgt(&copy), ELEM_DIM_3015);
  ASSERT_EQ(members(copy), 3);
  ElemPtr m[3] = {};
  C_meqry_getmem(&copy, 3, 0, m);
  const ElemPtr originals[3] = {value_, line_, text_};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(m[i], originals[i]);
    EXPECT_EQ(C_mgqry_getgt(&m[i]), C_mgqry_getgt(&originals[i]));
  }
  double v = 0.0;
  C_meqry_getsdt(&copy, 1, 0, &v);
  EXPECT_EQ(v, 25.0);
  char chars[8] = {};
  int32_t length = 0;
  C_cptxt_brktxt(3, &m[2], nullptr, nullptr, nullptr, &length, chars, nullptr);
  EXPECT_EQ(std::string(chars, static_cast<size_t>(length)), "25");
  EXPECT_EQ(members(dim), 3);  // the original keeps its own

  // Utility state 5 removes the copy with its members, protected or not;
  // the original stays whole.
  C_merpl_setersb(1, &m[1]);
  ASSERT_EQ(C_meers_setutl(&copy, 5), 0);
  EXPECT_FALSE(live(copy));
  for (const ElemPtr& e : m) EXPECT_FALSE(live(e));
  EXPECT_TRUE(live(dim));
  for (const ElemPtr& e : originals) EXPECT_TRUE(live(e));
}

TEST_F(CompoundEditsTest, RemovalKeepsMembersOfOtherSets) {
  ElemPtr dim = dimension();
  ElemPtr other{};
  int32_t st = -1;
  C_mecrt_makset(ELEM_CONSTR_SET_3031, 1, 1, &line_, &other, &st);
  ASSERT_EQ(C_meers_setutl(&dim, 5), 0);
  EXPECT_FALSE(live(dim));
  EXPECT_FALSE(live(text_));
  EXPECT_TRUE(live(line_));  // the constraint set still holds it
  EXPECT_EQ(C_meers_setutl(&dim, 5), 1);  // no element
  ElemPtr p = point(1.0, 1.0);
  ASSERT_EQ(C_meers_setutl(&p, 7), 0);  // other states only mark
  EXPECT_EQ(C_meqry_getutl(&p), 7);
}

TEST_F(CompoundEditsTest, SetDataElementIsErased) {
  ElemPtr dim = dimension();
  EXPECT_EQ(C_meers_delsdt(&dim, 4, 0), 1);  // another mode
  ASSERT_EQ(C_meers_delsdt(&dim, 5, 0), 0);
  EXPECT_FALSE(live(value_));
  EXPECT_EQ(members(dim), 2);
  EXPECT_TRUE(live(dim));
  EXPECT_EQ(C_meers_delsdt(&dim, 5, 0), 1);  // member 0 is now the line
}

TEST_F(CompoundEditsTest, OutOfScaleMarksAreDropped) {
  struct Case {
    int32_t charset;
    std::string in, out;
  } cases[] = {
      {10, "\xFF" "25\xFF", "25"},
      {10, "12.5", "12.5"},
      {10, "\xFF\xFF", ""},
      {11, "\x82\x60\xFF" "1", "\x82\x60" "1"},  // a double-byte character passes whole
      {10, "\x82\xFF", "\x82"},                  // single-byte set: every byte alone
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    int32_t n = C_tool1_delff(4, c.charset, static_cast<int32_t>(t.size()), t.data());
    EXPECT_EQ(t.substr(0, static_cast<size_t>(n)), c.out) << c.in;
  }
  char same[] = "\xFF" "1";
  EXPECT_EQ(C_tool1_delff(3, 10, 2, same), 2);  // another mode leaves the text
  EXPECT_EQ(same[0], '\xFF');
}

}  // namespace
