// Element headers, data in doubles and words, bits and application data.
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "model_fixture.h"

namespace {

struct Layout {
  const char* name;
  int32_t type, sub;
  std::vector<double> data;
};

// Every element layout the modules rely on, stored in doubles.
const Layout kDoubleLayouts[] = {
    {"point", 1, 0, {3.5, -2.0}},
    {"line", 2, 0, {0.0, 1.0, 2.0, -1.0, 4.0}},
    {"arc", 3, 0, {1.0, 2.0, 3.0, 0.25, 1.75}},
    {"full circle", 3, 0, {0.0, 0.0, 5.0, 0.0, 2 * kPi}},
    // Smooth point curve of 2 points: header, one span of ten, the last point.
    {"curve 15/0", 15, 0, {1.0, 0.0, 1.0, 1.0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 4, 0}},
    {"chain 15/3", 15, 3, {1.0, 0.0, 2.0, 1.0, 0, 0, 1, 1, 2, 0}},
    {"polyline", 21, 0, {3.0, 0, 0, 1, 0, 1, 1}},
    {"ellipse 15/1", 15, 1, std::vector<double>(46, 0.5)},
    {"origin 2000", 2000, 0, {1.0, 2.0, 1.0, 0.0, 1.0}},
    {"dimension 3015", 3015, 0, {12.5}},
};

TEST_F(ModelTest, StoreRetrieveReplaceEveryDoubleLayout) {
  for (const Layout& l : kDoubleLayouts) {
    SCOPED_TRACE(l.name);
    ElemPtr e = store(l.type, l.sub, l.data);
    int32_t type, sub, third, len;
    ASSERT_EQ(C_mgqry_gethdr(&e, &type, &sub, &third, &len), 0);
    EXPECT_EQ(type, l.type);
    EXPECT_EQ(sub, l.sub);
    EXPECT_EQ(third, 1);
    EXPECT_EQ(len, static_cast<int32_t>(l.data.size()) * 2);
    EXPECT_EQ(C_mgqry_getgt(&e), l.type);
    EXPECT_EQ(C_mgqry_getsgt(&e), l.sub);
    EXPECT_EQ(C_mgqry_getdleng(&e), len);

    std::vector<double> back(l.data.size());
    ASSERT_EQ(C_mgqry_retrve(&e, static_cast<int32_t>(back.size()), 0, back.data()), 0);
    EXPECT_EQ(back, l.data);
    // The last double alone, then replaced.
    double last = 0;
    int32_t n = static_cast<int32_t>(l.data.size());
    ASSERT_EQ(C_mgqry_retrve(&e, 1, n - 1, &last), 0);
    EXPECT_EQ(last, l.data.back());
    double v = 42.25;
    ASSERT_EQ(C_mgrpl_replce(&e, 1, n - 1, &v), 0);
    ASSERT_EQ(C_mgqry_retrve(&e, 1, n - 1, &last), 0);
    EXPECT_EQ(last, 42.25);
    // Reading or writing past the end is refused.
    EXPECT_NE(C_mgqry_retrve(&e, 2, n - 1, back.data()), 0);
    EXPECT_NE(C_mgrpl_replce(&e, 2, n - 1, back.data()), 0);
  }
}

TEST_F(ModelTest, WordLayoutsRoundTrip) {
  // Part element: placement axis (10 words), a zero word, the header pointer.
  std::vector<int32_t> part(12, 0);
  double axis[5] = {1, 2, 1, 0, 1};
  std::memcpy(part.data(), axis, sizeof axis);
  ElemPtr header = store_words(3410, 10, std::vector<int32_t>(33, 0));
  part[11] = header.elem;
  ElemPtr pe = store_words(2003, 10, part);
  std::vector<int32_t> hw(33, 0);
  hw[30] = pe.elem;
  ASSERT_EQ(C_mgrpl_replce_l(&header, 33, 0, hw.data()), 0);
  ElemPtr got{};
  ASSERT_EQ(C_meqry_getpahdr(&pe, &got), 0);
  EXPECT_EQ(got, header);
  ASSERT_EQ(C_meqry_getpaptr(&header, &got), 0);
  EXPECT_EQ(got, pe);
  double back[5];
  ASSERT_EQ(C_mgqry_retrve(&pe, 5, 0, back), 0);
  EXPECT_EQ(back[0], 1.0);
  EXPECT_EQ(back[1], 2.0);

  // A parameter table grows by 17 words per entry and keeps its words.
  int32_t tmpl[kElemAttrWords] = {3131, 0, 1};
  std::vector<int32_t> table(4 + 17, 0);
  table[0] = 7;
  table[4] = 0x41424344;
  ElemPtr t{};
  int32_t st;
  ASSERT_EQ(C_mgcrt_stodata(tmpl, static_cast<int32_t>(table.size()), table.data(), &t, &st), 0);
  ASSERT_EQ(C_mgcrt_expdata(&t, 17), 0);
  EXPECT_EQ(C_mgqry_getdleng(&t), 4 + 34);
  int32_t w[2];
  ASSERT_EQ(C_mgqry_retrve_l(&t, 1, 4, w), 0);
  EXPECT_EQ(w[0], 0x41424344);
  // Word -2 is the block's length word (data words + 2), -1 its owner.
  ASSERT_EQ(C_mgqry_retrve_l(&t, 2, -2, w), 0);
  EXPECT_EQ(w[0], 4 + 34 + 2);
  EXPECT_EQ(w[1], t.elem);
}

// Layouts read and written as words: every word comes back, a replaced word
// lands where it was put, and the length is what was stored.
TEST_F(ModelTest, StoreRetrieveReplaceEveryWordLayout) {
  struct WordLayout {
    const char* name;
    int32_t type, sub, words;
  };
  const WordLayout layouts[] = {
      {"conic 15/4", 15, 4, 34},        {"point chain 25", 25, 0, 2 + 4 * 3},
      {"symbol ref 2001", 2001, 0, 12}, {"symbol 2002", 2002, 1, 25},
      {"2110 outline", 2110, 0, 17 + 1 + 12},
      {"model header 3002", 3002, 0, 2 + 2 * 2}, {"details 3003", 3003, 0, 6},
      {"symbols 3004", 3004, 0, 2 + 4 * 2},  {"view 3005", 3005, 0, 30},
      {"detail 3007", 3007, 100, 30},       {"set data 3009", 3009, 2, 1 + 2 * 2},
      {"parent set 3011", 3011, 2, 1},      {"contour 3130", 3130, 0, 3},
      {"parameter table 3131", 3131, 0, 4 + 17}, {"part list 3400", 3400, 0, 3},
      {"part header 3410", 3410, 10, 33},   {"part element 2003", 2003, 20, 12},
  };
  for (const WordLayout& l : layouts) {
    SCOPED_TRACE(l.name);
    std::vector<int32_t> w(l.words);
    for (int32_t i = 0; i < l.words; ++i) w[i] = 1000 * l.type + i;
    ElemPtr e = store_words(l.type, l.sub, w);
    EXPECT_EQ(C_mgqry_getdleng(&e), l.words);
    std::vector<int32_t> back(l.words);
    ASSERT_EQ(C_mgqry_retrve_l(&e, l.words, 0, back.data()), 0);
    EXPECT_EQ(back, w);
    int32_t v = -77;
    ASSERT_EQ(C_mgrpl_replce_l(&e, 1, l.words - 1, &v), 0);
    ASSERT_EQ(C_mgqry_retrve_l(&e, l.words, 0, back.data()), 0);
    w.back() = -77;
    EXPECT_EQ(back, w);
    EXPECT_NE(C_mgqry_retrve_l(&e, 1, l.words, back.data()), 0);
    EXPECT_NE(C_mgrpl_replce_l(&e, 2, l.words - 1, back.data()), 0);
  }
}

TEST_F(ModelTest, TextsBreakAndRewrite) {
  int32_t params[kTextParamWords] = {};
  float h = 2.5f;
  std::memcpy(&params[0], &h, sizeof h);
  params[5] = 450;
  double pos[2] = {10.0, 20.0};
  ElemPtr t{};
  int32_t st;
  ASSERT_EQ(C_cptxt_maktxt(0, 3, pos, params, 5, "AB\x82\xa0Z", &t, &st), 0);
  int32_t sub, len, p2[kTextParamWords];
  double back[6];
  char chars[64] = {};
  ASSERT_EQ(C_cptxt_brktxt(0, &t, &sub, back, p2, &len, chars, &st), 0);
  EXPECT_EQ(sub, 3);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(std::string(chars, 5), "AB\x82\xa0Z");  // Shift-JIS bytes kept
  EXPECT_EQ(back[0], 10.0);
  EXPECT_EQ(p2[5], 450);
  // The origin is readable as four words from word 3, the angle at word 2.
  int32_t w[5];
  ASSERT_EQ(C_mgqry_retrve_l(&t, 5, 2, w), 0);
  EXPECT_EQ(w[0], 450);
  double origin[2];
  std::memcpy(origin, &w[1], sizeof origin);
  EXPECT_EQ(origin[1], 20.0);

  ASSERT_EQ(C_cptxt_modtxt(3, &t, 3, nullptr, nullptr, 11, "longer text", &st), 0);
  ASSERT_EQ(C_cptxt_brktxt(3, &t, &sub, nullptr, nullptr, &len, chars, &st), 0);
  EXPECT_EQ(std::string(chars, len), "longer text");
  ASSERT_EQ(C_cptxt_brktxt(1, &t, &sub, back, nullptr, &len, nullptr, &st), 0);
  EXPECT_EQ(back[0], 10.0);  // positions kept by a character rewrite
  ElemPtr pt = point(0, 0);
  EXPECT_EQ(C_cptxt_modtxt(4, &pt, 0, pos, params, 1, "x", &st), kCoreStoreRefused);
  EXPECT_EQ(st, kCoreStoreRefused);
}

TEST_F(ModelTest, AttributeRecordAndBits) {
  ElemPtr e = line(0, 0, 1, 0);
  int32_t a[kElemAttrWords];
  ASSERT_EQ(C_mgqry_retrvh(&e, a), 0);
  EXPECT_EQ(a[0], 2);
  EXPECT_EQ(a[6], view.elem);  // stored under the current view
  a[3] = 4;   // line style
  a[4] = 7;   // colour
  a[5] = 2;   // display word
  ASSERT_EQ(C_mgrpl_replch(&e, a), 0);
  int32_t b[kElemAttrWords];
  ASSERT_EQ(C_mgqry_retrvh(&e, b), 0);
  EXPECT_EQ(b[3], 4);
  EXPECT_EQ(b[4], 7);
  EXPECT_EQ(b[5], 2);
  EXPECT_EQ(C_mgqry_gethcolr(&e), 7);

  struct Bit {
    int32_t (*set)(int32_t, const ElemPtr*);
    int32_t (*get)(const ElemPtr*);
  };
  const Bit bits[] = {{C_mgrpl_setpdb, C_mgqry_getpdb},   {C_merpl_setersb, C_mgqry_getersb},
                      {C_mgrpl_sethidb, C_mgqry_gethidb}, {C_merpl_sthiden, C_mgqry_gthiden},
                      {C_mgrpl_setbrtb, C_mgqry_getbrtb}};
  for (const Bit& bit : bits) {
    EXPECT_EQ(bit.get(&e), 0);
    bit.set(1, &e);
    EXPECT_EQ(bit.get(&e), 1);
  }
  for (const Bit& bit : bits) {  // each bit is its own
    bit.set(0, &e);
    EXPECT_EQ(bit.get(&e), 0);
  }
  // The display mark is on from the store; taking the element off the
  // display hides it as well.
  EXPECT_EQ(C_mgqry_getshob(&e), 1);
  C_mgrpl_setshob(0, &e);
  EXPECT_EQ(C_mgqry_getshob(&e), 0);
  C_mgrpl_setshob(1, &e);
  C_mgrpl_sho(2, &e);
  EXPECT_EQ(C_mgqry_getshob(&e), 0);
  C_mgrpl_sho(11, &e);
  EXPECT_EQ(C_mgqry_getshob(&e), 1);
  C_mgrpl_sethidb(1, &e);
  ASSERT_EQ(C_mgqry_retrvh(&e, b), 0);
  EXPECT_EQ(b[9] & 0x2, 0x2);  // the hidden bit is bit 0x2 of the attribute word
  C_mgrpl_chgwork(&e, -5);
  EXPECT_EQ(C_mgqry_getwork(&e), -5);
  C_mgrpl_chghend1(&e, 3);
  C_mgrpl_chghend2(&e, 9);
  EXPECT_EQ(C_mgqry_gethend1(&e), 3);
  EXPECT_EQ(C_mgqry_gethend2(&e), 9);
  EXPECT_EQ(C_mgqry_getsgt(&e), 0);
  C_mgrpl_chgsgt(&e, 6);
  EXPECT_EQ(C_mgqry_getsgt(&e), 6);
  EXPECT_EQ(C_mgqry_gethend1(&e), 3);

  // Erase protection holds against C_mgers_erasee only.
  int32_t st;
  C_merpl_setersb(1, &e);
  EXPECT_EQ(C_mgers_erasee(&e, &st), 2);
  EXPECT_EQ(C_mgqry_ptrchk(&e, &st), 0);
  EXPECT_EQ(C_mgers_erasez(&e, &st), 0);
  EXPECT_EQ(C_mgqry_ptrchk(&e, &st), 1);
  EXPECT_EQ(st, 1);
}

TEST_F(ModelTest, ApplicationDataByCodeAndOccurrence) {
  ElemPtr e = point(1, 1);
  int32_t tag[2] = {11, 0x01000000};
  int32_t z[2] = {1, 2};
  ASSERT_EQ(C_mgrpl_repadta(&e, 1, 4001, 2, tag), 0);  // added: none yet
  ASSERT_EQ(C_mgrpl_repadta(&e, 0, 5041, 2, z), 0);    // 0 always adds
  ASSERT_EQ(C_mgrpl_repadta(&e, 0, 5041, 1, z), 0);
  int32_t buf[8] = {}, n = 0;
  ASSERT_EQ(C_mgqry_retadta(&e, 8, 1, 4001, &n, buf), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(buf[0], 11);
  ASSERT_EQ(C_mgqry_retadta(&e, 8, 2, 5041, &n, buf), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(C_mgqry_retadta(&e, 8, 3, 5041, &n, buf), 1);
  EXPECT_EQ(C_mgqry_retadta(&e, 8, 1, 5100, &n, buf), 1);
  // The buffer limit cuts the copy, not the length reported.
  buf[1] = -7;
  ASSERT_EQ(C_mgqry_retadta(&e, 1, 1, 4001, &n, buf), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(buf[1], -7);
  // Replace the first 4001 with a longer record; one word of it.
  int32_t longer[4] = {21, 22, 23, 24};
  ASSERT_EQ(C_mgrpl_repadta(&e, 1, 4001, 4, longer), 0);
  int32_t w = 0;
  ASSERT_EQ(C_mgqry_rtsbdt_l(&e, 1, 4001, 3, &w), 0);
  EXPECT_EQ(w, 24);
  ASSERT_EQ(C_mgrpl_rpsbdt_l(&e, 1, 4001, 0, 99), 0);
  ASSERT_EQ(C_mgqry_retadta(&e, 8, 1, 4001, &n, buf), 0);
  EXPECT_EQ(buf[0], 99);
  EXPECT_NE(C_mgqry_rtsbdt_l(&e, 1, 4001, 4, &w), 0);
  // Records seen in MD4D: header word (code << 16 | length) from word 3 on.
  int32_t start, length;
  ASSERT_EQ(C_mgqry_ptrck2(&e, &start, &length), 0);
  ASSERT_GT(start, 0);
  EXPECT_EQ(MD4D[start], length);
  EXPECT_EQ(MD4D[start + 1], e.elem);
  EXPECT_EQ(MD4D[start + 2], (4001 << 16) | 5);
  // Removal of one occurrence, then all of a code.
  ASSERT_EQ(C_meers_deladta(&e, 2, 5041), 0);
  EXPECT_EQ(C_mgqry_retadta(&e, 8, 2, 5041, &n, buf), 1);
  ASSERT_EQ(C_meers_deladta(&e, 0, 4001), 0);
  EXPECT_EQ(C_mgqry_retadta(&e, 8, 1, 4001, &n, buf), 1);
  EXPECT_EQ(C_meers_deladta(&e, 0, 4001), 1);
  ASSERT_EQ(C_mgqry_retadta(&e, 8, 1, 5041, &n, buf), 0);
  EXPECT_EQ(n, 2);
}

TEST_F(ModelTest, EndPointsOfLinesArcsPolylinesAndCurves) {
  struct Case {
    ElemPtr e;
    double s[2], t[2], u1[2], u2[2];
    int32_t status;
  };
  const Case cases[] = {
      {line(1, 1, 4, 5), {1, 1}, {4, 5}, {0.6, 0.8}, {0.6, 0.8}, 0},
      {circle(0, 0, 2, 0, kPi / 2), {2, 0}, {0, 2}, {0, 1}, {-1, 0}, 0},
      {store(21, 0, {3, 0, 0, 2, 0, 2, 3}), {0, 0}, {2, 3}, {1, 0}, {0, 1}, 0},
      {store(15, 3, {1, 0, 1, 1, 0, 0, 0, 5}), {0, 0}, {0, 5}, {0, 1}, {0, 1}, 0},
      {circle(0, 0, 2, 0, 2 * kPi), {}, {}, {}, {}, 1},
      {point(1, 2), {}, {}, {}, {}, 1},
  };
  for (const Case& c : cases) {
    double s[2], t[2], u1[2], u2[2];
    int32_t st;
    C_mgqry_endpts(&c.e, s, t, u1, u2, &st);
    EXPECT_EQ(st, c.status);
    if (st != 0) continue;
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(s[i], c.s[i], 1e-12);
      EXPECT_NEAR(t[i], c.t[i], 1e-12);
      EXPECT_NEAR(u1[i], c.u1[i], 1e-12);
      EXPECT_NEAR(u2[i], c.u2[i], 1e-12);
    }
  }
}

}  // namespace
