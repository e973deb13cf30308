// A conic arc and an ellipse turned into smooth point curves: the samples
// on the original, the command's keep and take-back with the index table.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "draftfn/curves/curve_routines.h"
#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// The scripted picks name their target E, which is looked up when the pick is taken. A test must
// therefore set picked_ before it calls run, and the same reference serves afterwards to inspect
// the element the command left behind.
class CurveConversion : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
    // The callback holds this and reads picked_ through it, so TearDown clears it before the
    // fixture object goes away.
    dlgmgr_host::set_pick_names([this](const std::string& name, ElemPtr* e) {
      if (name != "E") return false;
      *e = picked_;
      return true;
    });
  }
  void TearDown() override {
    dlgmgr_host::set_pick_names(nullptr);
    FrameTest::TearDown();
  }
  // The ellipse of centre (100, 0), semi-axes 20 along x and 10 along y.
  ElemPtr ellipse(double start = 0, double end = kTurn) {
    // The axes are vectors from the centre and the limits are angles in radians, so the defaults
    // give one full turn starting at (120, 0).
    EllipseRecord r{{100, 0}, {20, 0}, {0, 10}, start, end};
    const int32_t header[kElemAttrWords] = {15, 1, 1};
    ElemPtr e{};
    int32_t status = 1;
    C_mgcrt_stoell(header, &r, &e, &status);
    EXPECT_EQ(status, 0);
    C_mgqry_update(1);
    return e;
  }
  void run(const std::string& text) {
    script(text);
    ASSERT_EQ(C_fkcv_maincv(), 1);
    ASSERT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  }
  static std::vector<double> data(const ElemPtr& e) {
    // The length is counted in 32-bit words, two to a double.
    std::vector<double> d(static_cast<size_t>(C_mgqry_getdleng(&e) / 2));
    C_mgqry_retrve(&e, static_cast<int32_t>(d.size()), 0, d.data());
    return d;
  }
  static int32_t sub_type(const ElemPtr& e) {
    int32_t t = 0, s = 0, third = 0, length = 0;
    C_mgqry_gethdr(&e, &t, &s, &third, &length);
    return s & 0xFFFF;
  }
  static int curves() {
    int n = 0;
    // Element headers stand 12 apart starting at 1, so every header position is visited and those
    // of type 15 are counted, whatever their sub-type.
    for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
      ElemPtr e{MD.current_instance, p};
      n += C_mgqry_getgt(&e) == 15;
    }
    return n;
  }
  ElemPtr picked_{};
};

// Room for 100 points: p and t hold x, y pairs, so point i is at 2i and 2i + 1, while h has one
// value per point.
struct Sampled {
  int32_t n = 0;
  std::vector<double> p = std::vector<double>(200), t = std::vector<double>(200), h = std::vector<double>(100);
};

Sampled sample(const ElemPtr& e) {
  Sampled s;
  fkcv_sample(&e, &s.n, s.p.data(), s.t.data(), s.h.data());
  return s;
}

TEST(CurveSamples, PerSpanBetweenTwoAndTen) {
  UNITS.unit_length = 1.0;
  struct Row {
    double scale, length;
    int32_t spans, want;
  };
  // The first row meets the lower bound of 2 and the last two the upper bound of 10. The middle
  // rows differ only in scale: length 120 over 4 spans gives 3 samples at scale 1 but 2 at scale
  // 2, so a larger scale thins the samples.
  for (const Row r : {Row{1, 0.5, 4, 2}, Row{1, 120, 4, 3}, Row{2, 120, 4, 2}, Row{1, 1e6, 1, 10}, Row{0.1, 50, 1, 10}}) {
    int32_t k = 0;
    fkcv_nsample(r.scale, r.length, &k, r.spans);
    EXPECT_EQ(k, r.want) << r.length;
  }
}

// Every sample on the ellipse with a tangent along it, no two equal
// successive points, the shown ends first and last.
TEST_F(CurveConversion, EllipseSamplesLieOnItAlsoAcrossTheSeam) {
  struct Row {
    const char* what;
    // Start span, parameter in it, end span, parameter in it. The ellipse counts as four quarter
    // spans, so {2, 0, 2, 1} runs from 90 to 180 degrees, and {4, 0, 1, 1} runs from 270 degrees
    // through 0 to 90.
    double shown[4];  // 0: the whole ellipse
    double first_angle, last_angle;
  };
  const Row rows[] = {
      {"whole", {0, 0, 0, 0}, 0, kTurn},
      {"a quarter shown", {2, 0, 2, 1}, kTurn / 4, kTurn / 2},
      {"across the seam", {4, 0, 1, 1}, 3 * kTurn / 4, kTurn / 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.001;
    ElemPtr e = ellipse();
    if (row.shown[0] != 0) C_mgrpl_replce(&e, 4, 0, row.shown);
    Sampled s = sample(e);
    ASSERT_GE(s.n, 3);
    ASSERT_LE(s.n, 100);
    for (int32_t i = 0; i < s.n; ++i) {
      // Dividing by the semi-axes maps the ellipse to the unit circle: (100, 10) becomes (0, 1).
      const double x = (s.p[2 * i] - 100) / 20, y = s.p[2 * i + 1] / 10;
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-9) << i;
      EXPECT_NEAR(std::hypot(s.t[2 * i], s.t[2 * i + 1]), 1.0, 1e-12) << i;
      EXPECT_NEAR(x / 20 * s.t[2 * i] + y / 10 * s.t[2 * i + 1], 0.0, 1e-9) << "tangent " << i;  // square to the gradient
      // h[i - 1] belongs to the gap between points i - 1 and i, so the first point has none to
      // check; the bound equals the distance tolerance set above.
      if (i > 0) { EXPECT_GT(s.h[i - 1], 0.001) << i; }
    }
    // For the quarter shown, the first sample must be (100, 10) and the last (80, 0).
    EXPECT_NEAR(s.p[0], 100 + 20 * std::cos(row.first_angle), 1e-9);
    EXPECT_NEAR(s.p[1], 10 * std::sin(row.first_angle), 1e-9);
    EXPECT_NEAR(s.p[2 * s.n - 2], 100 + 20 * std::cos(row.last_angle), 1e-9);
    EXPECT_NEAR(s.p[2 * s.n - 1], 10 * std::sin(row.last_angle), 1e-9);
  }
}

TEST_F(CurveConversion, ConicSamplesLieOnIt) {
  run("menu 1 2\npoint 0 0\nkey 45\npoint 20 0\nkey -45\ntext x\nend\n");
  ElemPtr conic{};
  // The script does not hand back the element it made, so the model is searched for it; the last
  // element of type 15 wins.
  for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
    ElemPtr e{MD.current_instance, p};
    if (C_mgqry_getgt(&e) == 15) conic = e;
  }
  ASSERT_EQ(sub_type(conic), 4);
  Sampled s = sample(conic);
  ASSERT_GE(s.n, 2);
  for (int32_t i = 0; i < s.n; ++i) {
    double u = 0, near[2];
    // The distance from a sample to its nearest point on the conic is the sample's error, so no
    // formula for the arc is needed here.
    ASSERT_EQ(C_splin_nearpt(&conic, &s.p[2 * i], &u, near), 0);
    EXPECT_LT(std::hypot(near[0] - s.p[2 * i], near[1] - s.p[2 * i + 1]), 1e-6) << i;
    EXPECT_NEAR(std::hypot(s.t[2 * i], s.t[2 * i + 1]), 1.0, 1e-12);
  }
  EXPECT_NEAR(s.p[0], 0, 1e-9);
  EXPECT_NEAR(s.p[2 * s.n - 2], 20, 1e-9);
}

// Going on makes the conversion final in the old element; taking it back
// restores the old curve with its index number and its table entry.
TEST_F(CurveConversion, KeptOrTakenBack) {
  struct Row {
    const char* what;
    std::string steps;
    bool converted;
  };
  for (const Row& row : {Row{"kept", "pick @E\nend\n", true}, Row{"taken back", "pick @E\nback\nend\n", false}}) {
    SCOPED_TRACE(row.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.001;
    picked_ = ellipse();
    ASSERT_EQ(C_mgrpl_idxnum(&picked_, 5), 0);
    // Table entries are one above the index number: number 5 uses entry 6, as number 9 uses entry
    // 10 in the growth test.
    ASSERT_EQ(C_mgrpl_idxent(MD.current_model, 6, picked_.elem), 0);
    const std::vector<double> before = data(picked_);
    run("menu 1 4\n" + row.steps);
    EXPECT_EQ(curves(), 1);
    // Both outcomes must leave the element at its old address, since the index number and the
    // table entry refer to it there.
    EXPECT_EQ(C_mgqry_idxnum(&picked_), 5);
    int32_t word = 0, capacity = 0;
    ASSERT_EQ(C_mgqry_idxent(MD.current_model, 6, &word, &capacity), 0);
    EXPECT_EQ(word, picked_.elem);
    if (!row.converted) {
      EXPECT_EQ(sub_type(picked_), 1);
      EXPECT_EQ(data(picked_), before);
      continue;
    }
    ASSERT_EQ(sub_type(picked_), 0);
    // Each span takes 20 words and the remaining 14 drop out in the division: 100 points give 99 *
    // 20 + 14 = 1994 words, then 99 + 1 = 100.
    const int32_t n = C_mgqry_getdleng(&picked_) / 20 + 1;
    EXPECT_LE(n, 100);
    // Ends of the two semi-axes. The bound is wider than for the samples because the new curve
    // only approximates the ellipse between its points.
    for (const auto& at : {std::vector<double>{120, 0}, std::vector<double>{100, 10}}) {
      double u = 0, near[2];
      ASSERT_EQ(C_splin_nearpt(&picked_, at.data(), &u, near), 0);
      EXPECT_LT(std::hypot(near[0] - at[0], near[1] - at[1]), 0.01);
    }
  }
}

// A table that cannot grow raises the message flag and leaves the entry
// unwritten; the conversion stands.  Smooth point curves and curves with a
// set state word are refused.
TEST_F(CurveConversion, RefusedGrowthAndRefusedCurves) {
  picked_ = ellipse();
  ASSERT_EQ(C_mgrpl_idxnum(&picked_, 9), 0);
  coreutil_host::refuse_growth(2);  // at the conversion and when it is made final
  run("menu 1 4\npick @E\nend\n");
  EXPECT_EQ(sub_type(picked_), 0);
  EXPECT_NE(coreutil_host::message_flags() & (1 << 4), 0);
  int32_t word = 0, capacity = 0;
  // Status 1 shows that entry 10, the one for number 9, cannot be read.
  EXPECT_EQ(C_mgqry_idxent(MD.current_model, 10, &word, &capacity), 1);

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  picked_ = ellipse();
  const int32_t state[1] = {1};
  // The state word is the second to last word of the data, hence the offset of length - 2 in
  // words.
  C_mgrpl_replce_l(&picked_, 1, C_mgqry_getdleng(&picked_) - 2, state);
  run("menu 1 4\npick @E\nend\n");
  // The refused pick must leave the ellipse's sub-type as it was, besides showing the message.
  EXPECT_EQ(sub_type(picked_), 1);
  const std::vector<std::string> m = messages();
  EXPECT_NE(std::find(m.begin(), m.end(), "4/58"), m.end());
}

}  // namespace
