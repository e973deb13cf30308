// The set makers against their templates: type, kind, members in order and
// the SetData words, one row per maker.
#include "paramdes/binding/set_makers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "binding_fixture.h"

namespace binding_test {
namespace {

using MakerTest = BindingTest;

// One expected SetData group. A record is written with two values, or with four where format 1
// needs them.
struct MkGroup {
  int32_t format, code;
  std::vector<std::vector<int32_t>> records;
};

// Packs groups in the order given, with node 0 in each record, which is also what a newly made set
// must hold. The order of groups and records counts, since the tests compare the word lists whole.
std::vector<int32_t> mk_words(const std::vector<MkGroup>& groups) {
  std::vector<int32_t> w;
  for (const MkGroup& g : groups) {
    // The header's slot is added first and filled in place; its count comes from the records, so a
    // row cannot state a wrong one.
    w.push_back(0);
    pdu_sdata_sethdr(&w.back(), g.format, g.code, static_cast<int32_t>(g.records.size()));
    for (const auto& r : g.records) {
      int32_t rec[3] = {};
      const int32_t v[4] = {r[0], r[1], r.size() > 2 ? r[2] : 0, r.size() > 3 ? r[3] : 0};
      pdu_sdata_put(rec, g.format, 0, v);
      w.insert(w.end(), rec, rec + (g.format == 1 ? 3 : 2));
    }
  }
  return w;
}

// The numbers in the records are member positions with the SetData itself at 0. For dim1 the
// members are the dimension 1, p1 2 and p2 3, so {2, 3} sets the dimension between the two points.
TEST_F(MakerTest, EveryMakerFollowsItsTemplate) {
  ElemPtr p1 = point(0, 0), p2 = point(10, 0), p3 = point(5, 5);
  ElemPtr l1 = line(0, 0, 10, 0), l2 = line(0, 0, 0, 10), l3 = line(0, 5, 10, 5), l4 = line(5, 0, 5, 10);
  ElemPtr c1 = circle(0, 0, 2), c2 = circle(0, 0, 4);
  ElemPtr dim = dimension(10);
  // Each maker is wrapped in a function taking the result pointer alone, so makers with different
  // arguments run through the same checks.
  struct Row {
    std::string maker;
    std::function<int32_t(ElemPtr*)> make;
    int32_t type, kind;
    std::vector<ElemPtr> members;  // after the SetData
    std::vector<MkGroup> groups;
  };
  // A record about a single member has 0 as its second value, as in fix and radius. In the angle
  // rows the third and fourth values are the senses passed in. angle8 also compares them: 1 and 0
  // give code 4 between l3 and l4 at positions 4 and 5, while 1 and 1 give code 3.
  const std::vector<Row> rows = {
      {"crtaxis", [&](ElemPtr* s) { return C_pdu_crtaxis(&p1, &l2, &l1, s); }, 3030, 1, {p1, l2, l1},
       {{0, 0, {{1, 0}, {2, 0}, {3, 0}}}}},
      {"vertex", [&](ElemPtr* s) { return pdu_mkset_vertex(&p2, &l1, 1, s); }, 3030, 3, {p2, l1},
       {{1, 0, {{1, 2, 1, 0}}}}},
      {"concentric", [&](ElemPtr* s) { return pdu_mkset_concentric(&c1, &c2, s); }, 3030, 4, {c1, c2},
       {{0, 2, {{1, 2}}}}},
      {"midpoint", [&](ElemPtr* s) { return pdu_mkset_midpoint(&p3, &l1, &c1, &p1, &p2, s); }, 3030, 5,
       {p3, l1, c1, p1, p2}, {{0, 2, {{1, 3}}}, {0, 0, {{1, 2}, {4, 3}, {5, 3}}}}},
      {"direction along", [&](ElemPtr* s) { return pdu_mkset_direction(&l3, &l1, 0, s); }, 3030, 12, {l3, l1},
       {{0, 5, {{1, 2}}}}},
      {"direction against", [&](ElemPtr* s) { return pdu_mkset_direction(&l3, &l1, 1, s); }, 3030, 12, {l3, l1},
       {{0, 6, {{1, 2}}}}},
      {"fix", [&](ElemPtr* s) { return pdu_mkset_fix(&l1, s); }, 3030, 13, {l1}, {{0, 0, {{1, 0}}}}},
      {"dim1", [&](ElemPtr* s) { return pdu_mkset_dim1(3032, &dim, &p1, &p2, s); }, 3032, 1, {dim, p1, p2},
       {{0, -1, {{2, 3}}}}},
      {"angle", [&](ElemPtr* s) { return pdu_mkset_angle(3031, &dim, &l1, &l2, &p1, 1, 0, s); }, 3031, 5,
       {dim, l1, l2, p1}, {{1, -1, {{2, 3, 1, 0}}}, {0, 0, {{2, 4}, {3, 4}}}}},
      {"radius", [&](ElemPtr* s) { return pdu_mkset_radius(3031, 10, &dim, &c1, s); }, 3031, 10, {dim, c1},
       {{0, -1, {{2, 0}}}}},
      {"dim7", [&](ElemPtr* s) { return pdu_mkset_dim7(&dim, &l4, &p1, &p2, s); }, 3031, 7, {dim, l4, p1, p2},
       {{0, -1, {{3, 2}, {4, 2}}}}},
      {"angle8 senses differ",
       [&](ElemPtr* s) { return pdu_mkset_angle8(&dim, &l1, &l2, &l3, &l4, &p1, 1, 0, s); }, 3031, 8,
       {dim, l1, l2, l3, l4, p1},
       {{1, -1, {{2, 4, 1, 0}, {4, 3, 0, 0}}}, {0, 4, {{4, 5}}}, {0, 0, {{2, 6}, {3, 6}, {5, 6}}}}},
      {"angle8 senses equal",
       [&](ElemPtr* s) { return pdu_mkset_angle8(&dim, &l1, &l2, &l3, &l4, &p1, 1, 1, s); }, 3031, 8,
       {dim, l1, l2, l3, l4, p1},
       {{1, -1, {{2, 4, 1, 1}, {4, 3, 0, 0}}}, {0, 3, {{4, 5}}}, {0, 0, {{2, 6}, {3, 6}, {5, 6}}}}},
      {"dim9", [&](ElemPtr* s) { return pdu_mkset_dim9(&dim, &l1, &l2, &l4, &p3, &p1, &p2, s); }, 3031, 9,
       {dim, l1, l2, l4, p3, p1, p2},
       {{0, -1, {{5, 6}, {5, 7}}}, {0, 0, {{5, 3}, {5, 4}}}, {0, 4, {{3, 4}}}}},
  };
  for (const Row& r : rows) {
    ElemPtr set{};
    ASSERT_EQ(r.make(&set), 0) << r.maker;
    EXPECT_EQ(C_mgqry_getgt(&set), r.type) << r.maker;
    EXPECT_EQ(C_mgqry_getsgt(&set), r.kind) << r.maker;
    ElemPtr sd = member(set, 0);
    EXPECT_EQ(C_mgqry_getgt(&sd), kPduSetDataType) << r.maker;
    EXPECT_EQ(C_mgqry_getsgt(&sd), kPduSetDataKind) << r.maker;
    // The SetData counts as a member, hence the one more. A wrong count ends the test here, before
    // the loop asks for members that may not exist.
    ASSERT_EQ(member_count(set), static_cast<int>(r.members.size()) + 1) << r.maker;
    for (size_t i = 0; i < r.members.size(); ++i) EXPECT_EQ(member(set, static_cast<int>(i) + 1), r.members[i]) << r.maker;
    EXPECT_EQ(sdata_words(set), mk_words(r.groups)) << r.maker;
  }
}

// Several kinds share a code: 2 and 6 both write 0, and 8, 10 and 11 write 3, so the kind cannot
// be told from the words alone. The same two parallel lines serve for all kinds, even for 9 with
// its perpendicular code: the maker records the relation and does not test the geometry.
TEST_F(MakerTest, GeometricCodesByKind) {
  ElemPtr a = line(0, 0, 10, 0), b = line(0, 1, 10, 1);
  const std::pair<int32_t, int32_t> codes[] = {{2, 0}, {6, 0}, {7, 1}, {8, 3}, {9, 4}, {10, 3}, {11, 3}};
  for (auto [kind, code] : codes) {
    ElemPtr set{};
    ASSERT_EQ(pdu_mkset_gcon(kind, &a, &b, &set), 0) << kind;
    EXPECT_EQ(C_mgqry_getsgt(&set), kind);
    EXPECT_EQ(sdata_words(set), mk_words({{0, code, {{1, 2}}}})) << kind;
  }
  ElemPtr set{};
  EXPECT_EQ(pdu_mkset_gcon(3, &a, &b, &set), 1) << "a vertex set has its own maker";
}

TEST_F(MakerTest, DistanceSetsByTheirCircles) {
  ElemPtr dim = dimension(20), dir = line(-50, 0, 50, 0);
  ElemPtr aux1 = line(0, -50, 0, 50), aux2 = line(20, -50, 20, 50);
  // Circle ca, centred at x = -2 with radius 2, touches the line x = 0 at (0, 3); cb touches x =
  // 20 at (20, 3). The help points ha and hb lie at these contacts, 20 apart like the dimension.
  ElemPtr pa = point(0, 3), pb = point(20, 3), ca = circle(-2, 3, 2), cb = circle(22, 3, 2);
  ElemPtr ha = point(0, 3), hb = point(20, 3);
  // h1 and h2 are the help counts expected in the set's attributes, 1 for a side that is a circle
  // and 0 for a point.
  struct Row {
    const char* what;
    ElemPtr g1, g2;
    int32_t h1, h2;
    std::vector<ElemPtr> tail;  // members 5 on
    std::vector<MkGroup> groups;
  };
  // A point side is stored as itself, and its help point is left out. A circle side stores the
  // help point instead, tied by code 0 to the auxiliary line and to the circle, and code 1 makes
  // line and circle tangent. With one circle on both sides it is stored once, so both refer to
  // position 7, where two circles would use 7 and 8.
  const Row rows[] = {
      {"two points (n 0)", pa, pb, 0, 0, {pa, pb},
       {{0, -1, {{3, 4}}}, {0, 4, {{2, 3}}}, {0, 0, {{5, 3}, {6, 4}}}}},
      {"a circle first (n 1)", ca, pb, 1, 0, {ha, pb, ca},
       {{0, -1, {{3, 4}}}, {0, 4, {{2, 3}}}, {0, 0, {{5, 3}, {6, 4}, {5, 7}}}, {0, 1, {{3, 7}}}}},
      {"a circle second (n 1)", pa, cb, 0, 1, {pa, hb, cb},
       {{0, -1, {{3, 4}}}, {0, 4, {{2, 3}}}, {0, 0, {{5, 3}, {6, 4}, {6, 7}}}, {0, 1, {{4, 7}}}}},
      {"two circles (n 2)", ca, cb, 1, 1, {ha, hb, ca, cb},
       {{0, -1, {{3, 4}}},
        {0, 4, {{2, 3}}},
        {0, 0, {{5, 3}, {6, 4}, {5, 7}, {6, 8}}},
        {0, 1, {{3, 7}, {4, 8}}}}},
      {"one circle twice (n 2, m 1)", ca, ca, 1, 1, {ha, hb, ca},
       {{0, -1, {{3, 4}}},
        {0, 4, {{2, 3}}},
        {0, 0, {{5, 3}, {6, 4}, {5, 7}, {6, 7}}},
        {0, 1, {{3, 7}, {4, 7}}}}},
  };
  for (const Row& r : rows) {
    ElemPtr set{};
    // ha and hb are passed in each row, even for points. They have the same coordinates as pa and
    // pb but are separate elements, so the member comparison shows which of them was stored.
    ASSERT_EQ(pdu_mkset_dimk(3031, 3, &dim, &dir, &aux1, &aux2, &r.g1, &r.g2, &ha, &hb, &set), 0) << r.what;
    EXPECT_EQ(C_mgqry_getsgt(&set), 3);
    std::vector<ElemPtr> members = {dim, dir, aux1, aux2};
    members.insert(members.end(), r.tail.begin(), r.tail.end());
    ASSERT_EQ(member_count(set), static_cast<int>(members.size()) + 1) << r.what;
    for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(member(set, static_cast<int>(i) + 1), members[i]) << r.what;
    EXPECT_EQ(sdata_words(set), mk_words(r.groups)) << r.what;
    // The help counts are kept in the set's attribute words and not in its SetData, so they are
    // read and checked apart.
    int32_t attr[kElemAttrWords];
    ASSERT_EQ(C_mgqry_retrvh(&set, attr), 0);
    EXPECT_EQ(attr[kPduHelpCountWord1], r.h1) << r.what;
    EXPECT_EQ(attr[kPduHelpCountWord2], r.h2) << r.what;
  }
}

TEST_F(MakerTest, AFailedStoreAnswersOneAndBitsGoOnSetAndMembers) {
  ElemPtr p = point(0, 0), l = line(0, 0, 10, 0);
  ElemPtr set{};
  // One store is made to fail: the first call answers 1, and the same call right after it
  // succeeds.
  coreutil_host::fail_stores(1);
  EXPECT_EQ(pdu_mkset_vertex(&p, &l, 0, &set), 1);
  ASSERT_EQ(pdu_mkset_vertex(&p, &l, 0, &set), 0);
  EXPECT_EQ(C_mgqry_getpdb(&set), 0) << "a maker leaves the bits to its caller";
  pdu_cset_setpdb(&set);
  // Both bits must reach the set, its SetData and each member; p and l were made before the set
  // and are marked through it.
  for (ElemPtr e : {set, member(set, 0), p, l}) {
    EXPECT_EQ(C_mgqry_getpdb(&e), 1);
    EXPECT_EQ(C_mgqry_getersb(&e), 1);
  }
}

}  // namespace
}  // namespace binding_test
