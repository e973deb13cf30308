// The curve measuring tool of the element data listing against hand
// values: a half circle of radius 50 drawn as a smooth curve (its radius of
// curvature 50 wherever it is measured), a curve offset 5 inwards from it
// (45), a straight curve and a chain of segments (no radius).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/draftfn/analysis/listing_fixture.h"

namespace curve_measure_test {

using listing_fixture::listed_rows;
using listing_fixture::row;
using listing_fixture::Row;

constexpr double kPi = 3.14159265358979323846;

class CurveMeasure : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    for (int n : {92, 93, 94, 95}) dlgmgr_host::set_text(12, n, "%1.4");
    dlgmgr_host::set_text(12, 96, "%1");
    // `answer 0` keeps the window's rows as they stand then.
    dlgmgr_host::set_host_handler([this](const dlgmgr_host::Action&, std::string*) {
      shots_.push_back(listed_rows());
      return true;
    });
    dlgmgr_host::set_pick_names([](const std::string& name, ElemPtr* e) {
      // `pick @knotN`: the N-th knot point shown.
      if (name.rfind("knot", 0) != 0) return false;
      std::vector<ElemPtr> knots = elements(2002, 5);
      const size_t i = static_cast<size_t>(std::atoi(name.c_str() + 4));
      if (i < 1 || i > knots.size()) return false;
      *e = knots[i - 1];
      return true;
    });
  }
  void TearDown() override {
    dlgmgr_host::set_host_handler(nullptr);
    dlgmgr_host::set_pick_names(nullptr);
    ListingTest::TearDown();
  }
  // The upper half circle of radius 50 about the origin, counter-clockwise
  // from (50, 0), through nine points with their tangents; the tangents'
  // length on each eighth, 4 r tan(pi / 32), keeps the cubic on the circle.
  ElemPtr half_circle() {
    std::vector<double> pts, tans, chords;
    for (int i = 0; i <= 8; ++i) {
      const double a = kPi * i / 8;
      pts.insert(pts.end(), {50 * std::cos(a), 50 * std::sin(a)});
      tans.insert(tans.end(), {-std::sin(a), std::cos(a)});
      if (i > 0) chords.push_back(4 * 50 * std::tan(kPi / 32));
    }
    int32_t header[kElemAttrWords] = {15, 0, 1}, st = 1;
    ElemPtr e{};
    EXPECT_EQ(C_mgcrt_stocrv(header, 9, pts.data(), tans.data(), chords.data(), &e, &st), 0);
    return e;
  }
  // A curve offset from a base by the distance (to the base's left).
  ElemPtr offset(const ElemPtr& base, double distance) {
    int32_t spans = 0;
    C_splin_range(&base, &spans, nullptr, nullptr);
    const double d[5] = {1, 0, static_cast<double>(spans), 1, distance};
    int32_t words[11] = {};
    std::memcpy(words, d, sizeof d);
    words[10] = base.elem;
    int32_t tmpl[kElemAttrWords] = {15, 2, 1}, st = 1;
    ElemPtr e{};
    C_mgcrt_stoelm_l(tmpl, 11, words, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  std::vector<Row> measure(const ElemPtr& curve, const std::string& pick, const std::string& steps) {
    shots_.clear();
    script("menu 1 1\npick " + pick + "\n" + steps + "window 136 10 button\nend\n");
    EXPECT_EQ(C_fkan_eldata(), DLM_ATTN_END);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    (void)curve;
    return shots_.empty() ? std::vector<Row>{} : shots_.back();
  }
  // The value of the first row with the label (after `skip` such rows).
  static double value(const std::vector<Row>& rows, int label, int skip = 0) {
    for (const Row& r : rows)
      if (r.first == "T12/" + std::to_string(label) && skip-- == 0) return std::atof(r.second.c_str());
    ADD_FAILURE() << "no row " << label;
    return NAN;
  }
  std::vector<std::vector<Row>> shots_;
};

// Measured at the point nearest a position, at a point element, where the
// tangent has a keyed direction and where a line moved by a keyed
// distance crosses the curve (attention 4 keeping the distance): the
// point, the tangent's angle, a radius of curvature of 50 and a curvature
// of 1/50.
TEST_F(CurveMeasure, HalfCircleAtAPointEveryWay) {
  const ElemPtr c = half_circle();
  const ElemPtr p = store(1, {0, 80});
  const ElemPtr axis = line(-60, 0, 60, 0);
  const double r = 50 / std::sqrt(2.0);
  const struct {
    const char* name;
    std::string steps;
    double x, y, degrees;
  } cases[] = {
      {"nearest a position", "point 40 40\nanswer 0\n", r, r, 135},
      {"at a point element", "pick " + at(p) + "\nanswer 0\n", 0, 50, 180},
      {"tangent direction keyed", "window 136 7 keyin 270\nanswer 0\n", -50, 0, 270},
      {"line moved by 30", "pick " + at(axis) + "\nwindow 136 7 keyin 30\nanswer 0\n", 40, 30, 180 - 53.130102},
      {"the distance kept", "pick " + at(axis) + "\nwindow 136 7 keyin 30\npick " + at(axis) + "\nback\nanswer 0\n",
       40, 30, 180 - 53.130102},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<Row> rows = measure(c, "40 30", k.steps);
    EXPECT_NEAR(value(rows, 15), 50 * kPi, 1e-3);
    EXPECT_NEAR(value(rows, 5), k.x, 1e-3);
    EXPECT_NEAR(value(rows, 9), k.y, 1e-3);
    EXPECT_NEAR(value(rows, 16), k.degrees, 0.01);
    EXPECT_NEAR(value(rows, 31), 50, 0.1);
    EXPECT_NEAR(value(rows, 32), 0.02, 1e-4);
    EXPECT_NEAR(value(rows, 33), std::cos(k.degrees * kPi / 180), 1e-3);
    EXPECT_FALSE(shown("16/47"));
  }
}

// A curve offset 5 to the left of the half circle runs inside it: radius
// 45 in the middle of a span, and at the curve's end, where the
// difference step goes backwards; the offset row shows the distance.
TEST_F(CurveMeasure, OffsetCurveRadiusBothStepDirections) {
  const ElemPtr c = offset(half_circle(), 5);
  for (const char* at_point : {"point 30 30\nanswer 0\n", "point -60 -5\nanswer 0\n"}) {
    SCOPED_TRACE(at_point);
    const std::vector<Row> rows = measure(c, "36 27", at_point);
    EXPECT_NEAR(value(rows, 15), 45 * kPi, 1e-2);
    EXPECT_NEAR(value(rows, 36), 5, 1e-9);
    EXPECT_NEAR(value(rows, 31), 45, 0.1);
  }
}

// A chain of segments offers no key-in and lists the length and the point
// only; a straight smooth curve has no radius: the length rows again and
// message 47.
TEST_F(CurveMeasure, StraightCurvesListNoRadius) {
  const double d[10] = {1, 0, 2, 1, 0, 0, 10, 0, 10, 10};
  int32_t tmpl[kElemAttrWords] = {15, 3, 1}, st = 1;
  ElemPtr chain{};
  ASSERT_EQ(C_mgcrt_stoelm(tmpl, 10, d, nullptr, &chain, &st), 0);
  std::vector<Row> rows = measure(chain, "10 5", "point 12 5\nanswer 0\n");
  EXPECT_EQ(rows, (std::vector<Row>{row(15, "20.0000"), row(5, "10.0000"), row(9, "5.0000")}));
  EXPECT_EQ(count("enabled 136 7 1"), 0);

  begin({0, 0, 1, 0, 1});
  SetUp();
  const double pts[6] = {0, 0, 10, 0, 20, 0}, tans[6] = {1, 0, 1, 0, 1, 0}, chords[2] = {10, 10};
  int32_t header[kElemAttrWords] = {15, 0, 1};
  ElemPtr straight{};
  ASSERT_EQ(C_mgcrt_stocrv(header, 3, pts, tans, chords, &straight, &st), 0);
  rows = measure(straight, "5 0", "point 5 3\nanswer 0\n");
  EXPECT_EQ(rows, std::vector<Row>{row(15, "20.0000")});
  EXPECT_TRUE(shown("16/47"));
  EXPECT_GT(count("enabled 136 7 1"), 0);
}

// Attention 4 shows the knots (one more than the spans); the next button
// and a pick of a knot measure there, wrapping after the last; a pick of
// the curve gives the length rows again; the knots go with the stepping.
TEST_F(CurveMeasure, KnotStepping) {
  const ElemPtr c = half_circle();
  std::string steps = "back\nanswer 0\nwindow 136 9 button\nanswer 0\npick @knot9\nanswer 0\nwindow 136 9 button\n"
                      "answer 0\npick " + at(c) + "\nanswer 0\n";
  measure(c, "40 30", steps);
  ASSERT_EQ(shots_.size(), 5u);
  EXPECT_EQ(shots_[0], (std::vector<Row>{row(15, "157.0796"), row(25, "9")}));
  const struct {
    int index;
    double x, y;
  } knots[] = {{1, 50, 0}, {9, -50, 0}, {1, 50, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(value(shots_[i + 1], 26), knots[i].index);
    EXPECT_NEAR(value(shots_[i + 1], 5), knots[i].x, 1e-6);
    EXPECT_NEAR(value(shots_[i + 1], 9), knots[i].y, 1e-6);
    EXPECT_NEAR(value(shots_[i + 1], 31), 50, 0.1);
  }
  EXPECT_EQ(shots_[4], std::vector<Row>{row(15, "157.0796")});
  EXPECT_TRUE(elements(2002, 5).empty());
  EXPECT_TRUE(elements(2).empty());  // no mark left
}

// A pick of the curve itself while measuring starts again from the length
// rows; measuring alone leaves the relation button off.  Another element
// picked becomes the listing's previous pick and turns the button on: the
// button then relates it with the curve at once, the other element first.
TEST_F(CurveMeasure, PicksWhileMeasuring) {
  const ElemPtr c = half_circle();
  const ElemPtr p = store(1, {30, 80});
  measure(c, "40 30", "point 40 40\nanswer 0\npick -40 30\nanswer 0\n");
  ASSERT_EQ(shots_.size(), 2u);
  EXPECT_GT(shots_[0].size(), 1u);
  EXPECT_EQ(shots_[1], std::vector<Row>{row(15, "157.0796")});
  EXPECT_EQ(count("enabled 136 8 1"), 0);
  measure(c, "40 30", "pick " + at(p) + "\nwindow 136 8 button\nanswer 0\n");
  EXPECT_EQ(count("enabled 136 8 1"), 1);
  // The tool answers 20, so the listing relates the two the other way
  // round: the point (30, 80) first, the curve's point nearest it
  // (17.5562, 46.8165) second.
  const std::vector<Row>& rows = shots_.back();
  EXPECT_NEAR(value(rows, 76), 35.4400, 2e-4);
  EXPECT_NEAR(value(rows, 77), 12.4438, 2e-4);
  EXPECT_NEAR(value(rows, 78), 33.1835, 2e-4);
}

}  // namespace curve_measure_test
