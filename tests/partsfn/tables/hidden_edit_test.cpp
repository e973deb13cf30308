// The stretch of a line or arc between two boundary elements: meeting
// points inside and beyond the element, an arc across its start, and the
// refusals; the temporary copies leave the model as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "contour_words.h"
#include "partsfn/tables/hidden_edit.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

using contour_words::kPi;
using contour_words::line_record;
using contour_words::store;

class HiddenEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    coreutil_host::make_view("V1", axis);
    UNITS.distance_tol = 0.01;
  }
  void TearDown() override { coreutil_host::reset(); }
  static ElemPtr line(double x1, double y1, double x2, double y2) { return store(2, 0, line_record(x1, y1, x2, y2)); }
  static int32_t elements() {
    int32_t n = 0;
    ElemPtr prev{0, 0}, next{};
    while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) prev = next, ++n;
    return n;
  }
  // The stretch as its meeting points: a line's parameters in x (the line
  // runs along y = 0 from x 0 to 10), an arc's angles in degrees.
  static std::vector<double> stretch(const ElemPtr& e, const ElemPtr& b1, const ElemPtr& b2, const double* at1,
                                     const double* at2, int32_t* rc, bool degrees = false) {
    const double pick[2] = {5.0, 0.0};
    double r[8] = {};
    *rc = parts_edit_stretch(&e, &b1, &b2, pick, at1, at2, r);
    std::vector<double> out;
    const int32_t n = *rc == kEditOneInterval ? 2 : *rc == kEditTwoIntervals ? 4 : 0;
    for (int32_t i = 0; i < n; ++i) out.push_back(std::round((degrees ? r[i] * 180.0 / kPi : r[i]) * 1000) / 1000);
    return out;
  }
};

TEST_F(HiddenEditTest, ALineGetsTheStretchBetweenItsBoundaries) {
  const ElemPtr e = line(0, 0, 10, 0);
  const ElemPtr at3 = line(3, -2, 3, 2), at7 = line(7, -2, 7, 2), beyond = line(14, -2, 14, 2);
  const ElemPtr also3 = line(1, -2, 5, 2), parallel = line(0, 3, 10, 3);
  const double p3[2] = {3, 0}, p7[2] = {7, 0}, p14[2] = {14, 0}, p_par[2] = {5, 3};
  const int32_t before = elements();
  int32_t rc = -1;
  EXPECT_EQ(stretch(e, at3, at7, p3, p7, &rc), (std::vector<double>{3, 7}));
  EXPECT_EQ(stretch(e, at7, at3, p7, p3, &rc), (std::vector<double>{3, 7}));  // in the line's order
  EXPECT_EQ(stretch(e, at3, beyond, p3, p14, &rc), (std::vector<double>{3, 10}));  // to the line's end
  EXPECT_EQ(stretch(e, at3, also3, p3, p3, &rc), std::vector<double>{});  // one meeting point
  EXPECT_EQ(rc, kEditRefused);
  EXPECT_EQ(stretch(e, at3, parallel, p3, p_par, &rc), std::vector<double>{});  // a boundary that misses it
  EXPECT_EQ(rc, kEditRefused);
  EXPECT_EQ(elements(), before);
}

TEST_F(HiddenEditTest, AnArcAcrossItsStartGetsTwoIntervals) {
  // A full circle from 0 degrees: boundaries through the centre at 315 and
  // 45 degrees, taken in that order.
  const ElemPtr e = store(3, 0, {0, 0, 5, 0, 2 * kPi});
  const double c = 5 * std::cos(kPi / 4);
  const ElemPtr b315 = line(0, 0, 2 * c, -2 * c), b45 = line(0, 0, 2 * c, 2 * c);
  const double at315[2] = {c, -c}, at45[2] = {c, c};
  int32_t rc = -1;
  EXPECT_EQ(stretch(e, b315, b45, at315, at45, &rc, true), (std::vector<double>{315, 360, 0, 45}));
  EXPECT_EQ(rc, kEditTwoIntervals);
  EXPECT_EQ(stretch(e, b45, b315, at45, at315, &rc, true), (std::vector<double>{45, 315}));
  EXPECT_EQ(rc, kEditOneInterval);
}

// A chain of segments that crosses itself at (5, 5) passes a boundary
// through that point twice (segment 1 and segment 3 at 0.5); the passage
// nearer the other boundary's (segment 2 at 0.8) bounds the stretch.
TEST_F(HiddenEditTest, ACurvePassingABoundaryTwiceTakesThePassageNearerTheOther) {
  const ElemPtr e = store(15, 3, {1, 0, 3, 1, 0, 0, 10, 10, 10, 0, 0, 10});
  const ElemPtr across = line(9, 2, 12, 2), upright = line(5, -1, 5, 11);
  const double at_across[2] = {10, 2}, at_upright[2] = {5, 5};
  const double pick[2] = {10, 5};
  double r[8] = {};
  ASSERT_EQ(parts_edit_stretch(&e, &across, &upright, pick, at_across, at_upright, r), kEditOneInterval);
  for (int32_t i = 0; i < 4; ++i) r[i] = std::round(r[i] * 1000) / 1000;
  EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{2, 0.8, 3, 0.5}));
}

// A whole ellipse comes back to its start: from its lowest point round to
// its highest the stretch runs through the seam, as two intervals (each
// place read as segment plus fraction).
TEST_F(HiddenEditTest, AWholeEllipseIsCutThroughItsSeam) {
  const int32_t header[kElemAttrWords] = {15, 1, 1};
  const EllipseRecord round{{0, 0}, {5, 0}, {0, 3}, 0, 2 * kPi};
  ElemPtr e{};
  int32_t status = 1;
  ASSERT_EQ(C_mgcrt_stoell(header, &round, &e, &status), 0);
  const ElemPtr low = line(0, -4, 0, -2), high = line(0, 2, 0, 4);
  const double at_low[2] = {0, -3}, at_high[2] = {0, 3}, pick[2] = {5, 0};
  double r[8] = {};
  ASSERT_EQ(parts_edit_stretch(&e, &low, &high, pick, at_low, at_high, r), kEditTwoIntervals);
  std::vector<double> places;
  for (int32_t i = 0; i < 8; i += 2) places.push_back(std::round((r[i] + r[i + 1]) * 1000) / 1000);
  EXPECT_EQ(places, (std::vector<double>{4, 5, 1, 2}));
}

}  // namespace
