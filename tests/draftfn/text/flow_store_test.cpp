// The stored form of flowed texts: the sets, names and frame record a new
// flowed text gets, its codes read back, identifiers made within one
// second, a rewrite into another frame, the reader's refusal of frame
// records that do not hold together, and the failures of the storage.
#include "draftfn/text/flow_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "draftfn/text/flow_text.h"
#include "draftfn/text/text_routines.h"
#include "idmsys/sys/sys_clock.h"
#include "platform/nlslib/nlslib.h"
#include "tests/draftfn/frame/frame_fixture.h"

void text_test_parametric(const ElemPtr& e);

namespace {

// Characters 4 wide with no spacing, 8 high with a gap of 2: a character
// pitch of 4 and a line pitch of 10.
constexpr double kHeight = 8, kWidth = 4, kGap = 2;
constexpr int64_t kWall = 1796122800;  // a fixed second of the wall clock

class FlowStore : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    charset = NLS_code_asptxsgt(NLS_CS_SINGLE);
    nlslib_set_language(-1, NLS_CS_SINGLE);
    SYS_clock_set_wall(kWall);
    fktx_lsinit(kListFlow);
    int32_t* p = FKTXLS.params;
    C_cptxt_txtprm(1, p);
    fktx::set_param_float(p, fktx::kParamHeight, kHeight);
    fktx::set_param_float(p, fktx::kParamWidth, kWidth);
    fktx::set_param_float(p, fktx::kParamSpacing, 0);
    fktx::set_param_float(p, fktx::kParamLineGap, kGap);
    C_cptxt_txtprm(0, p);  // texts made by the test carry them too
  }
  void TearDown() override {
    SYS_clock_set_wall(0);
    SYS_clock_set_hooks(nullptr);
    nlslib_set_language(-1, charset);
    text_test_parametric(ElemPtr{0, 0});
    FrameTest::TearDown();
  }
  int32_t charset = 0;
  // A drawn text, small enough to lie inside the frames (characters 1
  // wide and 2 high), or with the flowed text's settings as its lines
  // have them.
  static ElemPtr text(double x, double y, const std::string& chars, bool as_line = false) {
    int32_t status = 0, p[kTextParamWords];
    std::memcpy(p, FKTXLS.params, sizeof p);
    if (!as_line) {
      fktx::set_param_float(p, fktx::kParamHeight, 2);
      fktx::set_param_float(p, fktx::kParamWidth, 1);
      fktx::set_param_float(p, fktx::kParamLineGap, 0);
    }
    const double at[6] = {x, y, 0, 0, 0, 0};
    ElemPtr e{};
    C_cptxt_maktxt(0, NLS_CS_SINGLE, at, p, static_cast<int32_t>(chars.size()), chars.data(), &e, &status);
    C_mgqry_update(1);
    return e;
  }
  static std::string chars_of(const ElemPtr& t) {
    char buf[512];
    int32_t sub = 0, length = 0, status = 0;
    if (C_cptxt_brktxt(3, &t, &sub, nullptr, nullptr, &length, nullptr, &status) != 0 || length > 512) return "?";
    C_cptxt_brktxt(0, &t, &sub, nullptr, nullptr, &length, buf, &status);
    return std::string(buf, static_cast<size_t>(length));
  }
  static double y_of(const ElemPtr& t) {
    double pos[6] = {};
    int32_t sub = 0, length = 0, status = 0;
    C_cptxt_brktxt(1, &t, &sub, pos, nullptr, &length, nullptr, &status);
    return pos[1];
  }
  static std::string name_of(const ElemPtr& set) {
    char name[20];
    int32_t status = 0;
    if (C_meqry_getnam(&set, name, &status) != 0) return "";
    return std::string(name, 20);
  }
  static std::vector<ElemPtr> members(const ElemPtr& set) {
    int32_t is_set = 0, n = 0, parents = 0;
    C_meqry_qryset(&set, &is_set, &n, &parents);
    std::vector<ElemPtr> out;
    for (int32_t i = 0; i < n; ++i) {
      ElemPtr m{};
      C_meqry_getmem(&set, 1, i, &m);
      if (C_mgqry_getgt(&m) != 3009) out.push_back(m);
    }
    return out;
  }
  // The texts of every line set, in order.
  static std::vector<std::string> lines(const ElemPtr& frame_set) {
    std::vector<std::string> out;
    for (const ElemPtr& ls : members(frame_set))
      for (const ElemPtr& t : members(ls)) out.push_back(chars_of(t));
    return out;
  }
  // A rectangle of w x h from (0, 0) up, laid out.
  static FrameRec rect(double w, double h) {
    FrameRec f{};
    const double xy[5][2] = {{0, h}, {0, 0}, {w, 0}, {w, h}, {0, h}};
    f.count = 5;
    std::memcpy(f.xy, xy, sizeof xy);
    EXPECT_EQ(fktx_lnbuild(&f.xy[0][0], 4, kHeight, kWidth, 0, kGap), 0);
    return f;
  }
  // Makes a flowed text of the listed texts inside the frame.
  static FlowGroup make(FrameRec* frame) {
    EXPECT_EQ(fktx_lscollect(kListFlow, frame->count, &frame->xy[0][0]), 0);
    FlowGroup g{};
    EXPECT_EQ(fktx_flwnew(frame, &g), 0);
    C_mgqry_update(1);
    return g;
  }
  // The identifier of a second of the wall clock, in local time.
  static std::string id_at(int64_t wall) {
    const time_t t = static_cast<time_t>(wall);
    struct tm local;
    localtime_r(&t, &local);
    char id[16];
    strftime(id, sizeof id, "%y%m%d%H%M%S", &local);
    return id;
  }
  static std::vector<uint16_t> codes() { return std::vector<uint16_t>(FKTXL1.codes, FKTXL1.codes + FKTXL1.count); }
  static std::vector<uint16_t> codes_of(const std::string& s) {
    std::vector<uint16_t> out;
    for (char c : s)
      out.push_back(c == '|' ? kFlowParagraphEnd : static_cast<uint16_t>(static_cast<unsigned char>(c) << 8));
    return out;
  }
};

// "ABCDEFGHIJ" poured into a rectangle four pitches wide and three high:
// one frame set carrying the outline from its top left corner, one line
// set with three texts on consecutive lines; read back to the same codes.
TEST_F(FlowStore, NewFlowedTextIsStoredAndReadBack) {
  ASSERT_EQ(fktx_lninit(), 0);
  text(2, 20, "ABCDEFGHIJ");
  FrameRec frame = rect(16, 30);
  // The rectangle was drawn from its lower left corner.
  const double drawn[5][2] = {{0, 0}, {16, 0}, {16, 30}, {0, 30}, {0, 0}};
  std::memcpy(frame.xy, drawn, sizeof drawn);
  const FlowGroup g = make(&frame);
  ASSERT_NE(g.set.elem, 0);
  EXPECT_EQ(std::string(g.id, 12), id_at(kWall));
  EXPECT_EQ(name_of(g.set), "FTXFRAME" + id_at(kWall));
  EXPECT_EQ(C_mgqry_getgt(&g.set), 3012);
  EXPECT_EQ(C_mgqry_getsgt(&g.set), 1);
  EXPECT_EQ(C_mgqry_getmbf(&g.set), 1);
  int32_t words = 0;
  std::vector<int32_t> record(22);
  ASSERT_EQ(C_mgqry_retadta(&g.set, 22, 1, 5200, &words, record.data()), 0);
  EXPECT_EQ(words, 22);
  double d[11];
  std::memcpy(d, record.data(), sizeof d);
  EXPECT_EQ(std::vector<double>(d, d + 11), (std::vector<double>{5, 0, 30, 0, 0, 16, 0, 16, 30, 0, 30}));

  const std::vector<ElemPtr> sets = members(g.set);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(name_of(sets[0]), "FTL" + id_at(kWall) + "00002");
  const std::vector<ElemPtr> texts = members(sets[0]);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(lines(g.set), (std::vector<std::string>{"ABCD", "EFGH", "IJ"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(y_of(texts[i]), 20 - 10 * i + kHeight / 2) << i;
    EXPECT_EQ(C_mgqry_getmbf(&texts[i]), 1);
    EXPECT_EQ(fktx_inflw(&texts[i]), 1);
  }

  // Read back from any of its texts.
  ASSERT_EQ(fktx_lninit(), 0);
  FrameRec back{};
  FlowGroup again{};
  ASSERT_EQ(fktx_flwread(1, &texts[1], 1, &back, &again), 0);
  EXPECT_EQ(again.set, g.set);
  EXPECT_EQ(back.count, 5);
  EXPECT_EQ(codes(), codes_of("ABCDEFGHIJ|"));
  EXPECT_EQ(FKTXLS.listed, 3);
  EXPECT_EQ(FKTXLS.selected, 3);
  EXPECT_EQ(fktx_lsmark(2, kMarkInFrame, &texts[2]), 1);
  EXPECT_EQ(C_mgqry_getgt(&back.element), 21);  // the outline shown while the command runs
  // A text of no flowed text.
  const ElemPtr loose = text(100, 100, "X");
  EXPECT_EQ(fktx_inflw(&loose), 0);
  EXPECT_EQ(fktx_flwread(1, &loose, 1, &back, &again), 1);
}

// Two flowed texts made within one second: the second waits for the
// clock, through the clock seam, and gets the next second.
TEST_F(FlowStore, TwoIdentifiersWithinOneSecond) {
  struct Clock {
    int64_t wall;
    int sleeps = 0;
  } clock{kWall};
  SysClockHooks hooks{[](void*) -> int64_t { return 0; },
                      [](void* ctx, int64_t) {
                        auto* c = static_cast<Clock*>(ctx);
                        ++c->sleeps;
                        if (c->sleeps % 5 == 0) SYS_clock_set_wall(++c->wall);  // half a second later
                      },
                      &clock};
  SYS_clock_set_hooks(&hooks);
  ASSERT_EQ(fktx_lninit(), 0);
  text(2, 20, "AB");
  FrameRec first = rect(16, 30);
  const FlowGroup a = make(&first);
  ASSERT_EQ(fktx_lninit(), 0);
  fktx_lsmark(3, 0, nullptr);
  FrameRec second = rect(16, 30);
  FlowGroup b{};
  ASSERT_EQ(fktx_flwnew(&second, &b), 0);  // nothing selected: a placeholder line
  EXPECT_EQ(std::string(a.id, 12), id_at(kWall));
  EXPECT_EQ(std::string(b.id, 12), id_at(kWall + 1));
  EXPECT_EQ(clock.sleeps, 5);
  EXPECT_EQ(lines(b.set), (std::vector<std::string>{" "}));
  EXPECT_EQ(name_of(members(b.set)[0]), "FTL" + id_at(kWall + 1) + "00001");
}

// The frame record comes from drawings: a vertex count outside 4 to 21, a
// count that is no whole number, or a record whose length does not fit
// its count is a flowed text that cannot be read.
TEST_F(FlowStore, FrameRecordsThatDoNotHoldTogetherAreRefused) {
  ASSERT_EQ(fktx_lninit(), 0);
  text(2, 20, "ABCDEFGHIJ");
  FrameRec frame = rect(16, 30);
  const FlowGroup g = make(&frame);
  const ElemPtr t = members(members(g.set)[0])[0];
  const std::vector<double> good = {5, 0, 30, 0, 0, 16, 0, 16, 30, 0, 30};
  struct Case {
    const char* what;
    std::vector<double> record;
    int extra_words;  // words added (or taken, negative) after the doubles
    int32_t rc;
  } cases[] = {
      {"the stored record", good, 0, 0},
      {"three vertices", {3, 0, 30, 0, 0, 16, 0}, 0, -1},
      {"22 vertices", std::vector<double>(45, 22), 0, -1},
      {"a count of 4.5", {4.5, 0, 30, 0, 0, 16, 0, 0, 30}, 0, -1},
      {"a count that is no number", {std::nan(""), 0, 30, 0, 0, 16, 0, 0, 30}, 0, -1},
      {"a huge count", {1e300, 0, 30, 0, 0, 16, 0, 0, 30}, 0, -1},
      {"the record cut short", good, -2, -1},
      {"a record longer than its count", good, 2, -1},
      {"the count alone", {5}, 0, -1},
      {"a vertex that is no number", {5, 0, 30, 0, std::nan(""), 16, 0, 16, 30, 0, 30}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> words(c.record.size() * 2);
    std::memcpy(words.data(), c.record.data(), c.record.size() * sizeof(double));
    if (c.extra_words > 0) words.insert(words.end(), static_cast<size_t>(c.extra_words), 0);
    if (c.extra_words < 0) words.resize(words.size() - static_cast<size_t>(-c.extra_words));
    ASSERT_EQ(C_mgrpl_repadta(&g.set, 1, 5200, static_cast<int32_t>(words.size()), words.data()), 0);
    ASSERT_EQ(fktx_lninit(), 0);
    FrameRec back{};
    FlowGroup read{};
    EXPECT_EQ(fktx_flwread(1, &t, 1, &back, &read), c.rc);
    if (c.rc == 0) {
      EXPECT_EQ(back.count, 5);
    }
  }
  C_meers_deladta(&g.set, 0, 5200);
  FrameRec back{};
  FlowGroup read{};
  EXPECT_EQ(fktx_flwread(4, &t, 1, &back, &read), -1);  // no record at all
}

// Texts further apart than a line pitch come back with paragraph ends
// for the empty lines between them; a text far below the frame stands
// for no more empty lines than a flowed text can have.
TEST_F(FlowStore, EmptyLinesComeBackAsParagraphEnds) {
  ASSERT_EQ(fktx_lninit(), 0);
  FrameRec frame = rect(16, 60);
  FlowGroup g{};
  ASSERT_EQ(fktx_frmsto(2, &frame, &g), 0);
  ElemPtr ls{};
  int32_t status = 0;
  ASSERT_EQ(C_mecrt_makset(3012, 1, 1, nullptr, &ls, &status), 0);
  C_merpl_putnam(&ls, ("FTL" + std::string(g.id, 12) + "00001").c_str(), &status);
  C_merpl_addmem(&g.set, 1, &ls);
  // Lines 1 and 4 (two empty lines between), then one far below.
  const ElemPtr t1 = text(0, 50 + kHeight / 2, "AB", true), t2 = text(0, 20 + kHeight / 2, "CD", true),
                t3 = text(0, -1e12, "EF", true);
  for (const ElemPtr& t : {t1, t2, t3}) C_merpl_addmem(&ls, 1, &t);
  ASSERT_EQ(fktx_lninit(), 0);
  FrameRec back{};
  FlowGroup read{};
  ASSERT_EQ(fktx_flwread(1, &t1, 1, &back, &read), 0);
  EXPECT_EQ(std::vector<uint16_t>(FKTXL1.codes, FKTXL1.codes + 6), codes_of("AB||CD"));
  // Below the frame's top edge the far text counts as inside; the empty
  // lines before it are cut to the most a flowed text can have.
  EXPECT_EQ(fktx_lsmark(2, kMarkInFrame, &t3), 1);
  ASSERT_EQ(FKTXL1.count, 6 + kFlowMaxLines + 3);
  EXPECT_EQ(codes().back(), kFlowParagraphEnd);
  EXPECT_EQ(FKTXL1.codes[6 + kFlowMaxLines], 0x4500);
}

// Poured into a wider frame, a flowed text of five lines takes two: the
// first two texts are rewritten in order, the texts left over inside the
// frame go, the last one, moved outside the frame, stays as it is.  A flowed text
// whose lines all end up empty goes with its frame set.
TEST_F(FlowStore, RewriteIntoAnotherFrame) {
  ASSERT_EQ(fktx_lninit(), 0);
  text(1, 45, "ABCDEFGHIJ");
  FrameRec narrow = rect(8, 50);
  FlowGroup g = make(&narrow);
  std::vector<ElemPtr> old = members(members(g.set)[0]);
  ASSERT_EQ(lines(g.set), (std::vector<std::string>{"AB", "CD", "EF", "GH", "IJ"}));
  const double away[6] = {100, 100, 0, 0, 0, 0};
  int32_t status = 0;
  C_cptxt_modtxt(1, &old[4], NLS_CS_SINGLE, away, nullptr, 0, nullptr, &status);
  C_mgqry_update(1);

  ASSERT_EQ(fktx_lninit(), 0);
  FrameRec read{};
  ASSERT_EQ(fktx_flwread(3, &old[0], 1, &read, &g), 0);
  EXPECT_EQ(codes(), codes_of("ABCDEFGHIJ|"));  // the text outside is read too
  FrameRec wide = rect(24, 20);
  ASSERT_EQ(fktx_lnflow(), 0);
  ASSERT_EQ(fktx_frmsto(3, &wide, &g), 0);
  ASSERT_EQ(fktx_flwwrit(3, &g), 0);
  EXPECT_EQ(lines(g.set), (std::vector<std::string>{"ABCDEF", "GHIJ"}));
  const std::vector<ElemPtr> now = members(members(g.set)[0]);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0], old[0]);
  EXPECT_EQ(now[1], old[1]);
  for (int i : {2, 3}) EXPECT_NE(C_mgqry_ptrchk(&old[i], &status), 0) << i;
  EXPECT_EQ(C_mgqry_ptrchk(&old[4], &status), 0);
  EXPECT_EQ(chars_of(old[4]), "IJ");
  EXPECT_EQ(fktx_inflw(&old[4]), 0);

  // Nothing left to lay out: the flowed text and its frame set go.
  ASSERT_EQ(fktx_lninit(), 0);
  ASSERT_EQ(fktx_flwread(3, &now[0], 1, &read, &g), 0);
  FKTXL1.count = 0;
  ASSERT_EQ(fktx_lnflow(), 0);
  const ElemPtr set = g.set;
  EXPECT_EQ(fktx_flwwrit(3, &g), 0);
  EXPECT_NE(C_mgqry_ptrchk(&set, &status), 0);
  EXPECT_EQ(g.set.elem, 0);
  EXPECT_TRUE(elements(3012).empty());
}

// The failures of the storage: a frame set that cannot be made leaves no
// set; the set numbers running out; texts used by parametric data.
TEST_F(FlowStore, FailuresLeaveWhatTheyShould) {
  ASSERT_EQ(fktx_lninit(), 0);
  text(1, 45, "ABCDEFGHIJ");
  FrameRec frame = rect(8, 50);
  coreutil_host::fail_stores(1);
  FlowGroup none{};
  EXPECT_EQ(fktx_frmsto(2, &frame, &none), -1);
  EXPECT_TRUE(elements(3012).empty());
  coreutil_host::set_set_number_max(1);
  EXPECT_EQ(fktx_frmsto(2, &frame, &none), 0);  // the last number
  EXPECT_EQ(fktx_frmsto(2, &frame, &none), -1);
  EXPECT_EQ(elements(3012).size(), 1u);
  C_mgqry_update(0);
  coreutil_host::set_set_number_max(32767);

  FlowGroup g = make(&frame);
  const std::vector<ElemPtr> old = members(members(g.set)[0]);
  ASSERT_EQ(old.size(), 5u);
  ASSERT_EQ(fktx_lninit(), 0);
  FrameRec read{};
  ASSERT_EQ(fktx_flwread(3, &old[0], 1, &read, &g), 0);
  // "ABC" ends a paragraph; the numbers run out after its line set, so
  // the texts of the next paragraph stay outside any set.
  int32_t highest = 0, maximum = 0;
  C_meqry_setnum(3, &highest, &maximum);
  coreutil_host::set_set_number_max(highest);
  FKTXL1.codes[3] = kFlowParagraphEnd;
  ASSERT_EQ(fktx_lnflow(), 0);
  EXPECT_EQ(fktx_flwwrit(3, &g), kFlowSetsUsedUp);
  EXPECT_EQ(lines(g.set), (std::vector<std::string>{"AB", "C"}));
  EXPECT_EQ(chars_of(old[2]), "EF");
  EXPECT_EQ(fktx_inflw(&old[2]), 0);
  coreutil_host::set_set_number_max(32767);

  // A text used by parametric data makes the flowed text unusable.
  text_test_parametric(old[1]);
  ASSERT_EQ(fktx_lninit(), 0);
  EXPECT_EQ(fktx_flwread(1, &old[0], 1, &read, &g), kFlowConstraint);
}

// A line whose text cannot be stored fails the rewrite, after the lines
// below it were stored.
TEST_F(FlowStore, RefusedLineStoreLeavesTheOthers) {
  ASSERT_EQ(fktx_lninit(), 0);
  text(1, 5, "ABCDEF");
  FrameRec wide = rect(24, 10);
  FlowGroup g = make(&wide);
  const std::vector<ElemPtr> old = members(members(g.set)[0]);
  ASSERT_EQ(lines(g.set), (std::vector<std::string>{"ABCDEF"}));
  ASSERT_EQ(fktx_lninit(), 0);
  FrameRec read{};
  ASSERT_EQ(fktx_flwread(3, &old[0], 1, &read, &g), 0);
  rect(8, 30);  // the new frame's lines
  ASSERT_EQ(fktx_lnflow(), 0);
  // The first line rewrites the text, its line set takes two stores, the
  // second line's new text is refused.
  coreutil_host::fail_stores_after(2, 1);
  EXPECT_EQ(fktx_flwwrit(3, &g), -1);
  EXPECT_EQ(lines(g.set), (std::vector<std::string>{"AB", "EF"}));
}

// The position sort: highest first, then from the left on exactly the
// same height.
TEST_F(FlowStore, PositionsSortTopDownThenLeftToRight) {
  const double xy[][2] = {{5, 10}, {1, 30}, {3, 10}, {0, 20}, {9, 30}};
  for (int i = 0; i < 5; ++i) fktx_posset(i, xy[i][0], xy[i][1]);
  int32_t list[] = {0, 1, 2, 3, 4};
  fktx_possort(list, 0, 4);
  EXPECT_EQ(std::vector<int32_t>(list, list + 5), (std::vector<int32_t>{1, 4, 3, 2, 0}));
}

// Codes of a text and back: single bytes, double-byte characters of a
// double-byte text, layout codes escaped by a byte 2.
TEST(FlowCodesOfText, RoundTrip) {
  struct Case {
    int32_t charset;
    std::string chars;
    std::vector<uint16_t> codes;
  } cases[] = {
      {NLS_CS_SINGLE, "A$", {0x4100, 0x2400}},
      {NLS_CS_DOUBLE,
       "\x81\x41"
       "B",
       {0x4181, 0x4200}},
      {NLS_CS_SINGLE, "\x81\x41", {0x8100, 0x4100}},
      {NLS_CS_SINGLE, std::string("\x02\xFF", 2) + "C", {0xFF02, 0x4300}},
  };
  for (const Case& c : cases) {
    uint16_t codes[8];
    const int32_t n = flow_codes_of(c.charset, c.chars.data(), static_cast<int32_t>(c.chars.size()), codes, 8);
    EXPECT_EQ(std::vector<uint16_t>(codes, codes + n), c.codes) << c.chars;
    char back[16];
    const int32_t length = flow_bytes_of(codes, n, back, 16);
    EXPECT_EQ(std::string(back, static_cast<size_t>(length)), c.chars);
  }
}

}  // namespace
