// Editing smooth point curves by their points: the reading and rebuilding
// routines, and the editing command run under the scripted dialog manager
// on one fixed curve of three and one of four points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "draftfn/curves/curve_routines.h"
#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/style_groups.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

const std::vector<double> kThree = {0, 0, 10, 10, 20, 0};
const std::vector<double> kFour = {0, 0, 10, 10, 20, 0, 30, 10};

class CurveEdit : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
    // Picks by name: C the curve under edit, mK the mark of point K as it
    // is when the pick is taken, P the point element of the test.
    dlgmgr_host::set_pick_names([this](const std::string& name, ElemPtr* e) {
      if (name == "C") *e = curve_;
      else if (name == "P") *e = point_;
      else if (name == "A") *e = ElemPtr{FKCVCM.mark[0], FKCVCM.mark[1]};  // the tangent arrow
      else if (name.size() > 1 && name[0] == 'm') *e = ElemPtr{MD.current_instance, FKCVCM.mark[std::stoi(name.substr(1)) - 1]};
      else return false;
      return true;
    });
  }
  void TearDown() override {
    dlgmgr_host::set_pick_names(nullptr);
    FrameTest::TearDown();
  }
  // A curve with free ends through the points, kept in the model.
  ElemPtr make_curve(const std::vector<double>& pts) {
    const int32_t n = static_cast<int32_t>(pts.size() / 2);
    std::vector<double> t(2 * n), h(n), d(n), e(n), r(n);
    int32_t status = 1;
    fkcv_spltan(2, n, 0, pts.data(), d.data(), e.data(), r.data(), t.data(), h.data(), &status);
    EXPECT_EQ(status, 0);
    const int32_t header[kElemAttrWords] = {15, 0, 1};
    ElemPtr c{};
    C_mgcrt_stocrv(header, n, pts.data(), t.data(), h.data(), &c, &status);
    EXPECT_EQ(status, 0);
    C_mgqry_update(1);
    return c;
  }
  void run(const std::string& text) {
    script(text);
    ASSERT_EQ(C_fkcv_maincv(), 1);
    ASSERT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  }
  static std::vector<double> points_of(const std::vector<double>& d) {
    std::vector<double> p;
    for (size_t at = 4; at + 1 < d.size(); at += 10) p.insert(p.end(), {d[at], d[at + 1]});
    return p;
  }
  ElemPtr curve_{}, point_{};
};

// Each interior point of a stored curve: one tangent and one curvature
// from both spans (derivatives per chord length), checked from the span
// records themselves.
void expect_c1_c2(const std::vector<double>& d) {
  const size_t spans = (d.size() - 5) / 10;
  auto chord = [&](size_t i) { return std::hypot(d[4 + 10 * i + 10] - d[4 + 10 * i], d[4 + 10 * i + 11] - d[4 + 10 * i + 1]); };
  for (size_t i = 0; i + 1 < spans; ++i) {
    const double* a = &d[4 + 10 * i];
    const double* b = &d[4 + 10 * (i + 1)];
    const double ha = chord(i), hb = chord(i + 1);
    for (int c = 0; c < 2; ++c) {
      EXPECT_NEAR(a[8 + c] / ha, b[2 + c] / hb, 1e-9) << "tangent at point " << i + 2;
      const double end_a = -6 * (b[c] - a[c]) + 2 * a[2 + c] + 4 * a[8 + c];
      const double start_b = 6 * (b[10 + c] - b[c]) - 4 * b[2 + c] - 2 * b[8 + c];
      EXPECT_NEAR(end_a / (ha * ha), start_b / (hb * hb), 1e-9) << "curvature at point " << i + 2;
    }
  }
}

// The unit end tangents of a stored curve.
std::vector<double> end_tangents(const std::vector<double>& d) {
  const size_t last = d.size() - 13;  // the last span's record
  const double h0 = std::hypot(d[14] - d[4], d[15] - d[5]);
  const double h1 = std::hypot(d[last + 10] - d[last], d[last + 11] - d[last + 1]);
  return {d[6] / h0, d[7] / h0, d[last + 8] / h1, d[last + 9] / h1};
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-8) << what << " " << i;
}

TEST_F(CurveEdit, PointsAndTangentsReadBackAndSpansRewrittenUnchanged) {
  ElemPtr c = make_curve(kFour);
  double p[8], t[8], h[4];
  int32_t n = 0;
  ASSERT_EQ(fkcv_getpts(&c, p, t, h, &n), 0);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::vector<double>(p, p + 8), kFour);
  std::vector<double> free(8);
  int32_t m = 0;
  ASSERT_EQ(fkcv_freetan(&c, free.data(), &m), 0);
  expect_near(std::vector<double>(t, t + 8), free, "the stored tangents are the free ones");
  EXPECT_NEAR(h[2], std::hypot(10.0, 10.0), 1e-12);
  const std::vector<double> before = data(c);
  ASSERT_EQ(fkcv_putspans(p, t, h, &c, n), 0);
  EXPECT_EQ(data(c), before);

  // Lengths that hold no whole span, too many points, or not the words
  // after the last point; another element.
  struct Bad {
    const char* what;
    int32_t type, sub, words;
  };
  for (const Bad& b : {Bad{"below one span", 15, 0, 16}, Bad{"201 points", 15, 0, 4014},
                       Bad{"no state word after the points", 15, 0, 33}, Bad{"a chain", 15, 3, 34},
                       Bad{"a line", 2, 0, 34}}) {
    std::vector<int32_t> words(static_cast<size_t>(b.words), 0);
    const int32_t tmpl[kElemAttrWords] = {b.type, b.sub, 1};
    ElemPtr e{};
    int32_t st = 1;
    C_mgcrt_stoelm_l(tmpl, b.words, words.data(), &e, &st);
    std::vector<double> pp(402), tt(402), hh(201);
    EXPECT_EQ(fkcv_getpts(&e, pp.data(), tt.data(), hh.data(), &n), 1) << b.what;
  }
}

TEST_F(CurveEdit, RebuildKeepsTheEndTangentsAndCarriesTheCurveOver) {
  ElemPtr c = make_curve(kFour);
  ElemPtr set{};
  int32_t st = 1;
  ASSERT_EQ(C_mecrt_makset(3001, 0, 1, &c, &set, &st), 0);
  const std::vector<double> old = data(c);
  ElemPtr same{};
  ASSERT_EQ(fkcv_rebuild(&c, kFour.data(), 4, &same), 0);
  expect_near(data(same), old, "rebuilt from its own points");

  const std::vector<double> moved = {0, 0, 10, 12, 22, 1, 30, 10};
  ElemPtr made{};
  ASSERT_EQ(fkcv_rebuild(&c, moved.data(), 4, &made), 0);
  const std::vector<double> d = data(made);
  EXPECT_EQ(points_of(d), moved);
  expect_c1_c2(d);
  expect_near(end_tangents(d), end_tangents(old), "end tangents");
  ElemPtr parents[2] = {};
  EXPECT_EQ(C_mgqry_getpar(&made, 2, 0, parents), 1);
  EXPECT_EQ(parents[0], set);

  const std::vector<double> doubled = {0, 0, 10, 10, 10, 10, 30, 10};
  ElemPtr refused{};
  EXPECT_EQ(fkcv_rebuild(&c, doubled.data(), 4, &refused), 1);
  EXPECT_EQ(refused.elem, 0);
}

TEST_F(CurveEdit, PartsCopyTheSpanRecordsWordForWord) {
  ElemPtr c = make_curve(kFour);
  const std::vector<double> old = data(c);
  struct Row {
    int32_t first, last;
  };
  for (const Row r : {Row{1, 2}, Row{2, 4}, Row{1, 4}}) {
    ElemPtr part{};
    ASSERT_EQ(fkcv_subcrv(&c, r.first, r.last, &part), 0);
    const std::vector<double> d = data(part);
    const int32_t spans = r.last - r.first;
    ASSERT_EQ(C_mgqry_getdleng(&part), 20 * spans + 14);
    const std::vector<double> header = {1, 0, static_cast<double>(spans), 1};
    EXPECT_EQ(std::vector<double>(d.begin(), d.begin() + 4), header);
    EXPECT_EQ(std::vector<double>(d.begin() + 4, d.begin() + 4 + 10 * spans + 2),
              std::vector<double>(old.begin() + 10 * r.first - 6, old.begin() + 10 * r.last - 4));
    int32_t state = 1;
    C_mgqry_retrve_l(&part, 1, 20 * spans + 12, &state);
    EXPECT_EQ(state, 0);
  }
}

// Each operation kept: the new curve alone in the model, with its points,
// its header and, rebuilt, its continuity and the old end tangents.
TEST_F(CurveEdit, OperationsKept) {
  const double dx = 8.94427191, dy = 17.88854382;
  struct Row {
    const char* what;
    std::vector<double> pts;
    double shown[4];  // the old header
    std::string steps;
    std::vector<double> points;
    std::vector<double> header;
    std::vector<double> first_span;  // when given: P0, D0, 1 0 1 0, D1 of span 1
  };
  const Row rows[] = {
      {"delete point 2 of three", kThree, {1, 0, 2, 1}, "menu 1 3\npick @C\npick @m2\n", {0, 0, 20, 0},
       {1, 0, 1, 1}, {0, 0, dx, dy, 1, 0, 1, 0, dx, -dy}},
      {"delete point 1: untrimmed", kFour, {1, 0, 3, 1}, "menu 1 3\npick @C\npick @m1\n", {10, 10, 20, 0, 30, 10},
       {1, 0, 2, 1}, {}},
      {"delete the last point: untrimmed", kFour, {1, 0, 3, 1}, "menu 1 3\npick @C\npick @m4\n",
       {0, 0, 10, 10, 20, 0}, {1, 0, 2, 1}, {}},
      {"delete point 3 of a trimmed curve", kFour, {1, 0.5, 3, 0.5}, "menu 1 3\npick @C\npick @m3\n",
       {0, 0, 10, 10, 30, 10}, {1, 0.5, 2, 0.75}, {}},
      {"move point 3 to a position", kFour, {1, 0, 3, 1}, "menu 1 4\npick @C\npick @m3\npoint 22 1\n",
       {0, 0, 10, 10, 22, 1, 30, 10}, {1, 0, 3, 1}, {}},
      {"insert two after point 1; a position before the mark ignored", kThree, {1, 0, 2, 1},
       "menu 1 2\npick @C\npoint 3 3\npick @m1\npoint 5 7\npoint 7 9\nback\n", {0, 0, 5, 7, 7, 9, 10, 10, 20, 0},
       {1, 0, 4, 1}, {}},
      {"insert a picked point before the shown start", kFour, {2, 0.5, 3, 0.5},
       "menu 1 2\npick @C\npick @m1\npick @P\nback\n", {0, 0, 5, 5, 10, 10, 20, 0, 30, 10}, {3, 0.5, 4, 0.5}, {}},
      {"move: a second mark changes the point", kFour, {2, 0.25, 3, 1},
       "menu 1 4\npick @C\npick @m3\npick @m2\npick @P\n", {0, 0, 5, 5, 20, 0, 30, 10}, {2, 0.25, 3, 1}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    curve_ = make_curve(row.pts);
    C_mgrpl_replce(&curve_, 4, 0, row.shown);
    point_ = store(1, {5, 5});
    const std::vector<double> old = data(curve_);
    C_mgqry_update(1);
    run("menu 1 5\n" + row.steps + "end\n");
    std::vector<ElemPtr> curves = elements(15, 0);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_FALSE(curves[0] == curve_);
    const std::vector<double> d = data(curves[0]);
    EXPECT_EQ(points_of(d), row.points);
    expect_near(std::vector<double>(d.begin(), d.begin() + 4), row.header, "header");
    expect_c1_c2(d);
    expect_near(end_tangents(d), end_tangents(old), "end tangents");
    if (!row.first_span.empty()) expect_near(std::vector<double>(d.begin(), d.begin() + 14), [&] {
        std::vector<double> w = row.header;
        w.insert(w.end(), row.first_span.begin(), row.first_span.end());
        return w;
      }(), "first span");
    EXPECT_TRUE(elements(2002).empty());
    EXPECT_EQ(FKCVCM.marks, 0);
  }
}

// A split keeps the old spans word for word and carries the shown part
// over; a piece that would show nothing goes.
TEST_F(CurveEdit, SplitPieces) {
  struct Row {
    const char* what;
    std::vector<double> pts;
    double shown[4];
    int32_t at;
    std::vector<std::vector<double>> headers;  // of the pieces left, in the order stored
    std::vector<std::pair<int32_t, int32_t>> spans;  // the old points each piece runs between
  };
  const Row rows[] = {
      {"three at point 2", kThree, {1, 0, 2, 1}, 2, {{1, 0, 1, 1}, {1, 0, 1, 1}}, {{1, 2}, {2, 3}}},
      {"four at point 3", kFour, {1, 0.5, 3, 0.25}, 3, {{1, 0.5, 2, 1}, {1, 0, 1, 0.25}}, {{1, 3}, {3, 4}}},
      {"shown on the last spans only", kFour, {2, 0.5, 3, 1}, 2, {{1, 0.5, 2, 1}}, {{2, 4}}},
      {"shown on the first span only", kFour, {1, 0.25, 1, 0.75}, 3, {{1, 0.25, 1, 0.75}}, {{1, 3}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    curve_ = make_curve(row.pts);
    C_mgrpl_replce(&curve_, 4, 0, row.shown);
    const std::vector<double> old = data(curve_);
    run("menu 1 5\nmenu 1 5\npick @C\npick @m" + std::to_string(row.at) + "\nend\n");
    std::vector<ElemPtr> pieces = elements(15, 0);
    ASSERT_EQ(pieces.size(), row.headers.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      const std::vector<double> d = data(pieces[i]);
      EXPECT_EQ(std::vector<double>(d.begin(), d.begin() + 4), row.headers[i]);
      const auto [a, b] = row.spans[i];
      EXPECT_EQ(std::vector<double>(d.begin() + 4, d.end() - 1),
                std::vector<double>(old.begin() + 10 * a - 6, old.begin() + 10 * b - 4));
    }
    EXPECT_TRUE(elements(2002).empty());
  }
}

// A curve whose attribute number is 250 (with its value) and whose
// attribute code is 100 (with its data) keeps both through an insert, a
// delete, a move and a split; a number below 200 and another code are
// not carried.
TEST_F(CurveEdit, AttributesCarriedByEditsAndSplit) {
  struct Row {
    const char* what;
    std::string steps;
    size_t curves;
  };
  const Row rows[] = {
      {"insert", "menu 1 2\npick @C\npick @m1\npoint 5 7\nback\n", 1},
      {"delete", "menu 1 3\npick @C\npick @m2\n", 1},
      {"move", "menu 1 4\npick @C\npick @m3\npoint 22 1\n", 1},
      {"split", "menu 1 5\npick @C\npick @m2\n", 2},
  };
  for (const Row& row : rows) {
    for (bool carried : {true, false}) {
      SCOPED_TRACE(std::string(row.what) + (carried ? "" : ", not carried"));
      start({0.0, 0.0, 1.0, 0.0, 1.0});
      curve_ = make_curve(kFour);
      ASSERT_EQ(C_styl2_wrstya(&curve_, carried ? 250 : 199, 2.5), 0);
      ASSERT_EQ(C_styl2_wrstyb(&curve_, carried ? 100 : 99, 7, 0.75), 0);
      C_mgqry_update(1);
      run("menu 1 5\n" + row.steps + "end\n");
      const std::vector<ElemPtr> curves = elements(15, 0);
      ASSERT_EQ(curves.size(), row.curves);
      for (const ElemPtr& c : curves) {
        EXPECT_FALSE(c == curve_);
        int32_t number = -1, code = -1, integer = -1;
        double value = -1, real = -1;
        ASSERT_EQ(C_styl2_rdstya(&c, &number, &value), 0);
        ASSERT_EQ(C_styl2_rdstyb(&c, &code, &integer, &real), 0);
        EXPECT_EQ(number, carried ? 250 : 0);
        EXPECT_EQ(value, carried ? 2.5 : 0.0);
        EXPECT_EQ(code, carried ? 100 : 0);
        EXPECT_EQ(integer, carried ? 7 : 0);
        EXPECT_EQ(real, carried ? 0.75 : 0.0);
      }
    }
  }
}

// The end tangent: only the span record at that end changes, to the
// direction times the span's chord; the old shape shown again stays.
TEST_F(CurveEdit, EndTangent) {
  const double h = std::sqrt(200.0);
  const double c10 = std::cos(10 * std::numbers::pi / 180), s10 = std::sin(10 * std::numbers::pi / 180);
  const double c30 = std::cos(30 * std::numbers::pi / 180), s30 = std::sin(30 * std::numbers::pi / 180);
  struct Row {
    const char* what;
    double shown[4];
    std::string steps;
    int32_t at;  // the first of the two doubles that change (0: nothing changes)
    std::vector<double> derivative;
  };
  const Row rows[] = {
      {"keyed 0 at the start", {1, 0, 2, 1}, "point 1 1\nkey 0\nback\n", 6, {h, 0}},
      {"keyed 370 is 10", {1, 0, 2, 1}, "point 1 1\nkey 370\nback\n", 6, {h * c10, h * s10}},
      {"keyed -30 stays -30", {1, 0, 2, 1}, "point 1 1\nkey -30\nback\n", 6, {h * c30, -h * s30}},
      {"the start although shown trimmed", {1, 0.5, 2, 1}, "point 2 2\nkey 90\nback\n", 6, {0, h}},
      {"keyed 90 at the end", {1, 0, 2, 1}, "point 19 1\nkey 90\nback\n", 22, {0, h}},
      {"from a line", {1, 0, 2, 1}, "point 1 1\npick @P\nback\n", 6, {0, h}},
      {"from a line, the arrow reversed", {1, 0, 2, 1}, "point 1 1\npick @P\npick @A\nback\n", 6, {0, -h}},
      {"reversed twice", {1, 0, 2, 1}, "point 1 1\npick @P\npick @A\npick @A\nback\n", 6, {0, h}},
      {"the free end", {1, 0, 2, 1}, "point 1 1\nback\nback\n", 6, {h / std::sqrt(5.0), 2 * h / std::sqrt(5.0)}},
      {"the old shape kept", {1, 0, 2, 1}, "point 1 1\nkey 0\nback\nback\n", 0, {}},
      {"two swaps: the new shape", {1, 0, 2, 1}, "point 1 1\nkey 0\nback\nback\nback\n", 6, {h, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    // The start tangent given upwards, so that the free end differs.
    std::vector<double> t(6, 0.0), hh(3), d(3), e(3), r(3);
    t[1] = 1;
    int32_t status = 1;
    fkcv_spltan(2, 3, 1, kThree.data(), d.data(), e.data(), r.data(), t.data(), hh.data(), &status);
    const int32_t header[kElemAttrWords] = {15, 0, 1};
    C_mgcrt_stocrv(header, 3, kThree.data(), t.data(), hh.data(), &curve_, &status);
    C_mgrpl_replce(&curve_, 4, 0, row.shown);
    point_ = store(2, {1, 0, 5, 10, 0});  // the line P: x = 5, running from (5, -10) up to (5, 0)
    C_mgqry_update(1);
    std::vector<double> want = data(curve_);
    const std::vector<double> line = data(point_);
    run("menu 1 5\nmenu 1 1\npick @C\n" + row.steps + "end\n");
    if (row.at != 0) want[row.at] = row.derivative[0], want[row.at + 1] = row.derivative[1];
    expect_near(data(curve_), want, "curve");
    EXPECT_EQ(data(point_), line);
    EXPECT_EQ(elements(15).size(), 1u);
    EXPECT_EQ(elements(2).size(), 1u);  // the arrow went
    if (row.at == 0) { EXPECT_TRUE(shown("4/76")); }
  }
}

// Every operation undone in the dialogue leaves the model as it was; two
// swaps bring the new curve back, and it stays alone.
TEST_F(CurveEdit, KeepOrUndo) {
  struct Row {
    const char* what;
    std::string steps;
    std::string swaps;
    bool as_before;
  };
  const Row rows[] = {
      {"delete, old kept", "menu 1 3\npick @C\npick @m2\n", "back\n", true},
      {"delete, new back", "menu 1 3\npick @C\npick @m2\n", "back\nback\n", false},
      {"move, old kept", "menu 1 4\npick @C\npick @m2\npoint 12 14\n", "back\n", true},
      {"move, new back", "menu 1 4\npick @C\npick @m2\npoint 12 14\n", "back\nback\n", false},
      {"insert at a position, old kept", "menu 1 2\npick @C\npick @m2\npoint 15 8\nback\n", "back\n", true},
      {"insert a picked point, old kept", "menu 1 2\npick @C\npick @m2\npick @P\nback\n", "back\n", true},
      {"insert, new back", "menu 1 2\npick @C\npick @m2\npoint 15 8\nback\n", "back\nback\n", false},
      {"split, old kept", "menu 1 5\npick @C\npick @m3\n", "back\n", true},
      {"split, pieces back", "menu 1 5\npick @C\npick @m3\n", "back\nback\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    curve_ = make_curve(kFour);
    point_ = store(1, {15, 8});
    C_mgqry_update(1);
    const std::string before = coreutil_host::dump(MD.current_instance);
    run("menu 1 5\n" + row.steps + row.swaps + "end\n");
    const std::string after = coreutil_host::dump(MD.current_instance);
    if (row.as_before) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(C_mgqry_getshob(&curve_), 1);
    } else {
      EXPECT_NE(after, before);
      std::vector<ElemPtr> curves = elements(15, 0);
      EXPECT_EQ(curves.size(), row.steps.find("menu 1 5") == 0 ? 2u : 1u);
      for (const ElemPtr& e : curves) EXPECT_FALSE(e == curve_);
    }
    EXPECT_TRUE(elements(2002).empty());
  }
}

// The point limits at the pick, and a curve read from a drawing with more
// points than the marks can hold refused before any mark is made.
TEST_F(CurveEdit, PointLimitsAtThePick) {
  auto line_of = [](int n) {
    std::vector<double> p;
    for (int k = 0; k < n; ++k) p.insert(p.end(), {k * 2.0, (k % 3) * 1.0});
    return p;
  };
  struct Row {
    int points;
    int32_t operation;
    const char* message;  // empty: taken
  };
  const Row rows[] = {
      {2, 3, "4/71"}, {2, 5, "4/72"}, {2, 4, ""},   {2, 2, ""},    {3, 3, ""},    {3, 5, ""},
      {199, 2, ""},   {200, 2, "4/70"}, {200, 3, ""}, {200, 1, "4/58"}, {201, 4, "4/70"}, {201, 3, "4/70"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.points) + " points, operation " + std::to_string(row.operation));
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    if (row.points <= 200) {
      curve_ = make_curve(line_of(row.points));
    } else {
      // What a drawing may hold: the layout of a longer curve.
      std::vector<int32_t> words(static_cast<size_t>(20 * (row.points - 1) + 14), 0);
      const int32_t tmpl[kElemAttrWords] = {15, 0, 1};
      int32_t st = 1;
      C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(words.size()), words.data(), &curve_, &st);
      ASSERT_EQ(st, 0);
    }
    run("menu 1 5\nmenu 1 " + std::to_string(row.operation) + "\npick @C\nend\n");
    if (*row.message) {
      EXPECT_TRUE(shown(row.message));
      EXPECT_EQ(FKCVCM.marks, 0);
    } else {
      EXPECT_FALSE(shown("4/70") || shown("4/71") || shown("4/72") || shown("4/58"));
    }
    EXPECT_TRUE(elements(2002).empty());
  }
}

// Insertion stops at 200 points and after the last point.
TEST_F(CurveEdit, InsertLimits) {
  std::vector<double> pts;
  for (int k = 0; k < 199; ++k) pts.insert(pts.end(), {k * 2.0, (k % 3) * 1.0});
  curve_ = make_curve(pts);
  run("menu 1 5\nmenu 1 2\npick @C\npick @m199\npick @m1\npoint 1 5\npoint 1 6\nback\nend\n");
  EXPECT_TRUE(shown("4/81"));
  EXPECT_TRUE(shown("4/70"));
  std::vector<ElemPtr> curves = elements(15, 0);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(C_mgqry_getdleng(&curves[0]), 3994);
  double p[2];
  C_mgqry_retrve(&curves[0], 2, 14, p);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 5.0);
  EXPECT_TRUE(elements(1).empty());  // the refused position left no point behind
}

// A menu pick from delete to move keeps the curve and marks it again; a
// point deleted from a curve of two is refused inside the operation too.
TEST_F(CurveEdit, SwitchingOperationKeepsTheCurve) {
  curve_ = make_curve(kThree);
  run("menu 1 5\nmenu 1 3\npick @C\nmenu 1 4\npick @m3\npoint 20 4\nend\n");
  std::vector<ElemPtr> curves = elements(15, 0);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(points_of(data(curves[0])), (std::vector<double>{0, 0, 10, 10, 20, 4}));

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  ElemPtr other = make_curve({0, 0, 10, 0});
  curve_ = make_curve(kThree);
  point_ = other;
  run("menu 1 5\nmenu 1 3\npick @C\npick @P\npick @m1\nend\n");
  EXPECT_TRUE(shown("4/71"));
  EXPECT_EQ(elements(15, 0).size(), 2u);  // point 1 of C went, the two-point curve stayed
}

}  // namespace
