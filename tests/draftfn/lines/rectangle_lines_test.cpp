#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

// Item 9 under a script on a view along the model axes.
class RectangleLines : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
    UNITS.angle_tol = 0.0001;
    FKLCMN = FklcmnBlock{};
    ssrlib_host::reset();
  }
  void TearDown() override {
    ssrlib_host::reset();
    FrameTest::TearDown();
  }
  int32_t run(int32_t choice, const std::string& text) {
    script(text);
    DLM_menu_setblock(2);
    DLM_msg_setblock(2);
    DLM_menu_setid(10);
    FKLCMN.item = 9;
    const int32_t result = C_fklc_rectang(choice);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return result;
  }
  std::vector<std::vector<double>> lines() const {
    std::vector<std::vector<double>> out;
    for (const ElemPtr& e : elements(2))
      if (e != kept_) out.push_back(data(e));
    return out;
  }
  // How many of the lines pass through p within their extents.
  static int through(const std::vector<std::vector<double>>& ls, const double* p) {
    int n = 0;
    for (const auto& l : ls) {
      const double t = l[1] * p[0] - l[0] * p[1];
      n += std::fabs(l[0] * p[0] + l[1] * p[1] - l[2]) < 1e-9 && t > l[3] - 1e-9 && t < l[4] + 1e-9;
    }
    return n;
  }
  ElemPtr kept_{};
};

// The sides for two corners: each corner of the rectangle on two sides,
// every side along or across the reference angle (a keyed angle keeps the
// first corner; two keyed values are a point or, with the switch, an
// offset from the first corner), corners on a common line give one side, equal corners
// none with message 85.
TEST_F(RectangleLines, SidesOfTwoCorners) {
  struct Case {
    const char* name;
    const char* script;
    size_t sides;
    double angle;                // degrees of the sides' reference angle
    std::vector<double> other;   // the two corners off the diagonal
  } cases[] = {
      {"corners (200, 0) and (240, 20)", "point 200 0\npoint 240 20\nend\n", 4, 0, {200, 20, 240, 0}},
      {"corners on a horizontal", "point 0 0\npoint 50 0\nend\n", 1, 0, {}},
      {"keyed 30 degrees after the first corner", "point 0 0\nkey 30\npoint 10 10\nend\n", 4, 30,
       {-1.830127019, 3.169872981, 11.830127019, 6.830127019}},
      {"keyed second corner as an offset with the switch", "point 100 100\nmenu 4 2\nkey 30,10\nend\n", 4, 0,
       {100, 110, 130, 100}},
      {"keyed second corner in view terms", "point 100 100\nkey 130,110\nend\n", 4, 0, {100, 110, 130, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(run(2, c.script), 1);
    const auto ls = lines();
    ASSERT_EQ(ls.size(), c.sides);
    const double a = c.angle * 0.017453292519943295;
    for (const auto& l : ls) {
      const double along = std::fabs(l[1] * std::cos(a) - l[0] * std::sin(a));
      EXPECT_TRUE(std::fabs(along - 1.0) < 1e-9 || along < 1e-9);
    }
    for (size_t i = 0; i < c.other.size(); i += 2) EXPECT_EQ(through(ls, &c.other[i]), 2);
  }
  SetUp();
  EXPECT_EQ(run(2, "point 5 5\npoint 5 5\nend\n"), 1);
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(shown("2/85"));
}

// With choice 1 the side that continues an existing line lengthens it
// when the operator moves on; with choice 2 all four sides are added.
TEST_F(RectangleLines, MergedOnlyWithChoiceOne) {
  for (int32_t choice : {1, 2}) {
    SCOPED_TRACE(choice);
    SetUp();
    kept_ = store(2, {0, 1, 0, 100, 200});
    C_mgqry_update(1);
    EXPECT_EQ(run(choice, "point 200 0\npoint 240 20\nend\n"), 1);
    const std::vector<double> k = data(kept_);
    EXPECT_EQ(k[4], choice == 1 ? 240.0 : 200.0);
    EXPECT_EQ(lines().size(), choice == 1 ? 3u : 4u);
  }
}

// The reply after a rectangle takes it off; the next input erases it.  A
// full model erases the sides stored and ends the family.
TEST_F(RectangleLines, TakenBackAndFullModel) {
  EXPECT_EQ(run(1, "point 0 0\npoint 10 10\nback\nend\n"), 1);
  EXPECT_TRUE(lines().empty());

  SetUp();
  coreutil_host::fail_stores_after(2, 1);
  EXPECT_EQ(run(1, "point 0 0\npoint 10 10\nack\nend\n"), 1);
  EXPECT_TRUE(lines().empty());
}

}  // namespace

namespace {

// While the second corner is sought the rectangle follows the cursor, and
// nothing of it stays once the corner is given.
TEST_F(RectangleLines, LiveRectangleUnderTheCursor) {
  run(1, "point 0 0\ndrag 40 20\ndrag 30 0\npoint 40 20\nend\n");
  const auto r = records();
  auto has = [&](const std::string& text) { return std::find(r.begin(), r.end(), text) != r.end(); };
  EXPECT_TRUE(has("drag data 8 40 20"));
  // Corners on a common line: one side.
  EXPECT_TRUE(has("drag data 8 30 0"));
  EXPECT_EQ(lines().size(), 4u);
}

}  // namespace

#include "draftfn/lines/line_routines.h"

namespace {

// Rectangles merged into a drawing of lines, some on the rectangles'
// carriers (touching, overlapping, apart, of another style), by the walk
// and by the carrier lookup: the drawings come out the same.
std::vector<std::vector<double>> merge_fixture(bool by_carrier) {
  std::vector<std::vector<double>> out;
  auto put = [](const double* p, const double* q, int32_t style) {
    double l[5];
    int32_t status = 0;
    C_geom_ptlpt(p, q, l, &status);
    int32_t header[kElemAttrWords] = {2, 0, 1, style};
    ElemPtr e{};
    fklc_putelem(0, header, 5, l, &e);
    return e;
  };
  for (int32_t i = 0; i < 12; ++i) {
    const double y = 10.0 * (i % 4), x0 = -20.0 + 7.0 * i;
    const double p[2] = {x0, y}, q[2] = {x0 + 9.0, y}, r[2] = {y, x0}, s[2] = {y, x0 + 9.0};
    put(p, q, i % 5 == 4 ? 3 : 0);
    put(r, s, 0);
  }
  FklcCarriers* index = by_carrier ? fklc_carriers_build() : nullptr;
  for (int32_t k = 0; k < 10; ++k) {
    const double a = 10.0 * (k % 3), b = a + 10.0 * (1 + k % 2);
    const double c[4][2] = {{a, a}, {b, a}, {b, b}, {a, b}};
    ElemPtr sides[4];
    for (int32_t j = 0; j < 4; ++j) sides[j] = put(c[j], c[(j + 1) % 4], 0);
    if (by_carrier) fklc_mergecol_by(index, 4, sides);
    else fklc_mergecol(4, sides);
  }
  fklc_carriers_free(index);
  for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
    ElemPtr e{MD.current_instance, p};
    if (C_mgqry_getgt(&e) != 2) continue;
    double l[5];
    C_mgqry_retrve(&e, 5, 0, l);
    out.push_back({static_cast<double>(p), l[0], l[1], l[2], l[3], l[4]});
  }
  return out;
}

TEST_F(RectangleLines, CarrierLookupMergesAsTheWalk) {
  const auto walked = merge_fixture(false);
  const size_t stored = 24 + 40;
  SetUp();
  const auto looked_up = merge_fixture(true);
  EXPECT_EQ(walked, looked_up);
  // Merges happened: fewer lines than were stored.
  EXPECT_LT(walked.size(), stored);
}

}  // namespace
