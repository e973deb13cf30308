// The placement family's point storage: the reference point of a picked
// element by its kind, the store it makes and the store template.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "draftfn/placement/placement_points.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

class PlacementPointsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    fkap::reset_template();
  }
  ElemPtr store_sub(int32_t type, int32_t sub, std::vector<double> d) {
    int32_t tmpl[kElemAttrWords] = {type, sub, 1}, st = 1;
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // The line from (x0, y0) to (x1, y1): its unit normal, distance and the
  // two parameters of its ends.
  ElemPtr line(double x0, double y0, double x1, double y1) {
    const double l = std::hypot(x1 - x0, y1 - y0), ux = (x1 - x0) / l, uy = (y1 - y0) / l;
    const double nx = -uy, ny = ux, c = nx * x0 + ny * y0;
    return store_sub(ELEM_LINE, 0, {nx, ny, c, ux * x0 + uy * y0, ux * x1 + uy * y1});
  }
  ElemPtr text(double x, double y) {
    const double anchor[2] = {x, y};
    int32_t params[kTextParamWords] = {}, st = 1;
    ElemPtr e{};
    C_merpl_puttxt(1, anchor, params, 2, "AB", &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  ElemPtr compound(int32_t sub, std::vector<ElemPtr> members) {
    ElemPtr e{};
    int32_t st = 1;
    C_mecrt_makset(ELEM_COMPOUND_TEXT, sub, static_cast<int32_t>(members.size()), members.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
};

constexpr double kNone = 1e300;  // a second point left as it was

// Each kind of element gives its reference point (and the other end when
// that point is an end), and a point is stored there.
TEST_F(PlacementPointsTest, ReferencePointByElementKind) {
  constexpr double kTwoPi = 2.0 * 3.141592653589793;
  struct Case {
    const char* name;
    std::function<ElemPtr()> make;
    double x, y, x2, y2;
  };
  const std::vector<Case> cases = {
      {"point", [&] { return store_sub(ELEM_POINT, 0, {3, 4}); }, 3, 4, kNone, kNone},
      {"2001", [&] { return store_sub(ELEM_GEOM_2001, 0, {5, 6, 1, 0}); }, 5, 6, kNone, kNone},
      {"2002/0", [&] { return store_sub(ELEM_GEOM_2002, 0, {7, 8, 0, 0, kTwoPi}); }, 7, 8, kNone, kNone},
      {"2002/5", [&] { return store_sub(ELEM_GEOM_2002, 5, {-1, 2, 0, 0, kTwoPi}); }, -1, 2, kNone, kNone},
      {"2002/6 frame (count, then corners from double 1): middle of opposite corners",
       [&] { return store_sub(ELEM_GEOM_2002, 6, {5, 1, 2, 9, 2, 9, 10, 1, 10, 1, 2}); }, 5, 6, kNone, kNone},
      {"2002/7 first end", [&] { return store_sub(ELEM_GEOM_2002, 7, {1, 2, 7, 8}); }, 1, 2, 7, 8},
      {"compound: a text member", [&] { return compound(0, {text(20, 30)}); }, 20, 30, kNone, kNone},
      {"compound: a line skipped when not sub-kind 1",
       [&] { return compound(0, {line(0, 0, 10, 0), text(20, 30)}); }, 20, 30, kNone, kNone},
      {"compound 1: a text skipped, the line's first end",
       [&] { return compound(1, {text(20, 30), line(0, 5, 10, 5)}); }, 0, 5, 10, 5},
      {"compound: a circle's centre",
       [&] { return compound(1, {store_sub(ELEM_CIRCLE, 0, {40, 50, 5, 0, kTwoPi})}); }, 40, 50, kNone, kNone},
      {"compound: a 2002/2 member",
       [&] { return compound(0, {store_sub(ELEM_GEOM_2002, 2, {11, 12, 0, 0, kTwoPi})}); }, 11, 12, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ElemPtr picked = c.make();
    const size_t points_before = elements(ELEM_POINT).size();
    ElemPtr created{};
    double p[2] = {}, s[2] = {kNone, kNone};
    int32_t status = fkap::kStoreOrdinary;
    fkap::fkap_elmpnt(&picked, &created, p, s, &status);
    ASSERT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(p[0], c.x);
    EXPECT_DOUBLE_EQ(p[1], c.y);
    EXPECT_DOUBLE_EQ(s[0], c.x2);
    EXPECT_DOUBLE_EQ(s[1], c.y2);
    EXPECT_EQ(C_mgqry_getgt(&created), ELEM_POINT);
    EXPECT_EQ(data(created), (std::vector<double>{c.x, c.y}));
    EXPECT_EQ(elements(ELEM_POINT).size(), points_before + 1);
    EXPECT_EQ(FKAPCM.header[2], 1);
  }
}

// Elements without a reference point are refused and nothing is stored.
TEST_F(PlacementPointsTest, ElementsWithoutAReferencePointAreRefused) {
  constexpr double kTwoPi = 2.0 * 3.141592653589793;
  const std::vector<std::pair<const char*, std::function<ElemPtr()>>> cases = {
      {"line", [&] { return line(0, 0, 10, 0); }},
      {"circle", [&] { return store_sub(ELEM_CIRCLE, 0, {0, 0, 5, 0, kTwoPi}); }},
      {"text", [&] { return text(1, 1); }},
      {"2002/8", [&] { return store_sub(ELEM_GEOM_2002, 8, {1, 2, 3, 4}); }},
      {"compound with only a line", [&] { return compound(0, {line(0, 0, 10, 0)}); }},
      {"compound 1 with only a text", [&] { return compound(1, {text(1, 1)}); }},
      {"no element", [&] { return ElemPtr{0, 0}; }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    const ElemPtr picked = make();
    const size_t points_before = elements(ELEM_POINT).size();
    ElemPtr created{1, 1};
    double p[2] = {}, s[2] = {};
    int32_t status = fkap::kStoreOrdinary;
    fkap::fkap_elmpnt(&picked, &created, p, s, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(created.elem, 0);
    EXPECT_EQ(elements(ELEM_POINT).size(), points_before);
  }
}

// The temporary store keeps the point through the step mark; a refused
// store refuses the point and puts the template back.
TEST_F(PlacementPointsTest, TemporaryAndRefusedStores) {
  const ElemPtr picked = store_sub(ELEM_POINT, 0, {3, 4});
  ElemPtr created{};
  double p[2] = {}, s[2] = {};
  int32_t status = 0;
  fkap::fkap_elmpnt(&picked, &created, p, s, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(data(created), (std::vector<double>{3, 4}));
  C_mgqry_update(0);  // a take-back after the mark leaves the point
  EXPECT_EQ(data(created), (std::vector<double>{3, 4}));

  coreutil_host::fail_stores(1);
  status = fkap::kStoreOrdinary;
  fkap::fkap_elmpnt(&picked, &created, p, s, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(created.elem, 0);
  EXPECT_EQ(FKAPCM.header[2], 1);

  coreutil_host::fail_stores(1);
  EXPECT_EQ(fkap::store_point(p, &created), fkap::kStoreFull);
}

// Item 1 starts from a point template whatever a store left in it.
TEST_F(PlacementPointsTest, ItemOneResetsTheStoreTemplate) {
  for (int32_t& w : FKAPCM.header) w = 7;
  script("end\n");
  C_fkap_pntcmd();
  EXPECT_EQ(std::vector<int32_t>(FKAPCM.header, FKAPCM.header + 8), (std::vector<int32_t>{1, 0, 1, 0, 0, 0, 0, 0}));
}

}  // namespace
