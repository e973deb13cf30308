// Outlines of compound boundary elements: listed against the lines and
// circles they lie on, rebuilt after their carriers moved, refused when
// their data do not hold together.
#include "paramdes/binding/outlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "binding_fixture.h"
#include "paramdes/binding/dependent_elements.h"
#include "paramdes/binding/set_makers.h"

namespace binding_test {
namespace {

struct OutlineSeg {
  int32_t type;
  std::vector<double> rec;
  int32_t orient;
};

std::vector<double> outline_line_rec(double x1, double y1, double x2, double y2) {
  double p[2] = {x1, y1}, q[2] = {x2, y2}, l[5];
  int32_t st = 0;
  C_geom_ptlpt(p, q, l, &st);
  return {l, l + 5};
}

class OutlineTest : public BindingTest {
 protected:
  void TearDown() override {
    pdu::outlines_free();
    BindingTest::TearDown();
  }
  // The words of a 2110 of loops of segments.
  static std::vector<int32_t> outline_words(const std::vector<std::vector<OutlineSeg>>& loops) {
    std::vector<int32_t> w(17, 0);
    w[0] = static_cast<int32_t>(loops.size()) << 16;
    for (const auto& loop : loops) {
      w.push_back(static_cast<int32_t>(loop.size()) << 16);
      for (const OutlineSeg& s : loop) {
        w.push_back(s.type << 16);
        int32_t r[10];
        std::memcpy(r, s.rec.data(), sizeof r);
        w.insert(w.end(), r, r + 10);
        w.push_back(s.orient);
      }
    }
    return w;
  }
  ElemPtr outline(const std::vector<std::vector<OutlineSeg>>& loops) { return store_words(2110, 0, outline_words(loops)); }
  // The record of segment i of the first loop.
  std::vector<double> segment(ElemPtr e, int i) {
    int32_t w[10];
    EXPECT_EQ(C_mgqry_retrve_l(&e, 10, 17 + 1 + 12 * i + 1, w), 0);
    std::vector<double> d(5);
    std::memcpy(d.data(), w, sizeof w);
    return d;
  }
  static void expect_segment_ends(const std::vector<double>& r, double x1, double y1, double x2, double y2) {
    double p[2] = {r[2] * r[0] + r[3] * r[1], r[2] * r[1] - r[3] * r[0]};
    double q[2] = {r[2] * r[0] + r[4] * r[1], r[2] * r[1] - r[4] * r[0]};
    expect_point(p, x1, y1);
    expect_point(q, x2, y2);
  }
  // A 60 by 40 rectangle on the four drawn lines.
  void rectangle() {
    const double at[4][2] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
    std::vector<OutlineSeg> segs;
    for (int i = 0; i < 4; ++i) {
      const double* a = at[i];
      const double* b = at[(i + 1) % 4];
      edge[i] = line(a[0], a[1], b[0], b[1]);
      segs.push_back({2, outline_line_rec(a[0], a[1], b[0], b[1]), 0});
    }
    plate = outline({segs});
  }
  void move_line(ElemPtr l, double x1, double y1, double x2, double y2) {
    std::vector<double> r = outline_line_rec(x1, y1, x2, y2);
    ASSERT_EQ(C_mgrpl_replce(&l, 5, 0, r.data()), 0);
  }
  ElemPtr edge[4]{}, plate{};
};

// Every segment is listed on the line it lies on; after the right-hand
// edge moved out to 80, the outline is rebuilt through the new corners and
// its bounding circle follows.
TEST_F(OutlineTest, AnOutlineFollowsItsCarriers) {
  rectangle();
  ElemPtr fix{};
  ASSERT_EQ(pdu_mkset_fix(&edge[1], &fix), 0);
  pdu::outlines_start();
  ASSERT_EQ(pdu::outline_add(plate, 0), 0);
  std::vector<int32_t> carriers, codes;
  ASSERT_TRUE(pdu::outline_carriers(plate, &carriers, &codes));
  EXPECT_EQ(carriers, (std::vector<int32_t>{edge[0].elem, edge[1].elem, edge[2].elem, edge[3].elem}));
  EXPECT_EQ(codes, (std::vector<int32_t>{0, 0, 0, 0}));

  move_line(edge[0], 0, 0, 80, 0);
  move_line(edge[1], 80, 0, 80, 40);
  move_line(edge[2], 80, 40, 0, 40);
  EXPECT_EQ(pdu::outlines_rebuild(0, true), 1);
  expect_segment_ends(segment(plate, 0), 0, 0, 80, 0);
  expect_segment_ends(segment(plate, 1), 80, 0, 80, 40);
  expect_segment_ends(segment(plate, 2), 80, 40, 0, 40);
  expect_segment_ends(segment(plate, 3), 0, 40, 0, 0);
  int32_t w[6];
  ASSERT_EQ(C_mgqry_retrve_l(&plate, 6, 1, w), 0);
  double circle[3];
  std::memcpy(circle, w, sizeof circle);
  EXPECT_NEAR(circle[0], 40, 1e-9);
  EXPECT_NEAR(circle[1], 20, 1e-9);
  EXPECT_NEAR(circle[2], std::hypot(80.0, 40.0) / 2.0, 1e-9);
}

// Without a constrained carrier, modes below 10 leave the outline; a
// segment that lies on no drawn element is not followed.
TEST_F(OutlineTest, OutlinesWithoutConstrainedOrWholeCarriersStay) {
  rectangle();
  ElemPtr loose = outline({{{2, outline_line_rec(100, 0, 120, 0), 0}, {2, outline_line_rec(120, 0, 120, 10), 0},
                            {2, outline_line_rec(120, 10, 100, 0), 0}}});
  pdu::outlines_start();
  ASSERT_EQ(pdu::outline_add(plate, 0), 0);
  ASSERT_EQ(pdu::outline_add(loose, 0), 0);
  std::vector<int32_t> carriers, codes;
  ASSERT_TRUE(pdu::outline_carriers(loose, &carriers, &codes));
  EXPECT_EQ(carriers, (std::vector<int32_t>{0, 0, 0}));
  move_line(edge[1], 80, 0, 80, 40);
  std::vector<double> before = segment(plate, 1);
  EXPECT_EQ(pdu::outlines_rebuild(0, true), 0);
  EXPECT_EQ(segment(plate, 1), before);
  // Mode 10 rebuilds every listed outline; this one cannot close (the
  // bottom and top edges stayed), so it is left whole.
  EXPECT_EQ(pdu::outlines_rebuild(10, true), 1) << "the corners meet on the carriers' crossings";
  expect_segment_ends(segment(plate, 1), 80, 0, 80, 40);
}

// Data that do not hold together refuse the element: loop and segment
// counts beyond the data, a segment type other than a line or an arc.
TEST_F(OutlineTest, ADamagedOutlineIsRefused) {
  std::vector<OutlineSeg> tri = {{2, outline_line_rec(0, 0, 10, 0), 0}, {2, outline_line_rec(10, 0, 0, 10), 0}, {2, outline_line_rec(0, 10, 0, 0), 0}};
  std::vector<int32_t> good = outline_words({tri});
  struct Case {
    const char* what;
    std::function<void(std::vector<int32_t>&)> damage;
  };
  const Case cases[] = {
      {"loop count beyond the data", [](std::vector<int32_t>& w) { w[0] = 40 << 16; }},
      {"segment count beyond the data", [](std::vector<int32_t>& w) { w[17] = 4 << 16; }},
      {"segment count far beyond the data", [](std::vector<int32_t>& w) { w[17] = 0x7FFF << 16; }},
      {"a segment of type 5", [](std::vector<int32_t>& w) { w[18 + 12] = 5 << 16; }},
      {"cut short", [](std::vector<int32_t>& w) { w.resize(20); }},
      {"no bounding circle", [](std::vector<int32_t>& w) { w.resize(9); }},
  };
  pdu::outlines_start();
  ElemPtr ok = store_words(2110, 0, good);
  EXPECT_EQ(pdu::outline_add(ok, 0), 0);
  for (const Case& k : cases) {
    std::vector<int32_t> w = good;
    k.damage(w);
    ElemPtr e = store_words(2110, 0, w);
    EXPECT_EQ(pdu::outline_add(e, 0), -1) << k.what;
    std::vector<int32_t> carriers, codes;
    EXPECT_FALSE(pdu::outline_carriers(e, &carriers, &codes)) << k.what;
  }
  ElemPtr other = store_words(2000, 0, good);
  EXPECT_EQ(pdu::outline_add(other, 0), -1) << "another type";
}

// In a drawing of one table outside part mode, the snapshot of mode 0
// lists the contour of the part its cell information records; other
// modes, or no part recorded, leave it out.
TEST_F(OutlineTest, TheViewsPartContourIsListedInModeZero) {
  coreutil_host::reset();
  ASSERT_NE(coreutil_host::new_model(), 0);
  rectangle();
  std::vector<int32_t> w = outline_words({{{2, outline_line_rec(0, 0, 60, 0), 0},
                                            {2, outline_line_rec(60, 0, 60, 40), 0},
                                            {2, outline_line_rec(60, 40, 0, 40), 0},
                                            {2, outline_line_rec(0, 40, 0, 0), 0}}});
  w.erase(w.begin(), w.begin() + 17);
  w.insert(w.begin(), 1);
  ElemPtr contour = store_words(3130, 0, w);
  std::vector<int32_t> hw(33, 0);
  hw[28] = contour.elem;
  ElemPtr header = store_words(3410, 10, hw);
  std::vector<int32_t> pw(12, 0);
  pw[11] = header.elem;
  ElemPtr part = store_words(2003, 10, pw);
  int32_t detail = 0;
  ElemPtr cell{};
  ASSERT_EQ(C_meqry_getvdt(&detail, &cell), 0);
  ASSERT_EQ(detail, 1);
  struct Case {
    int32_t mode;
    bool recorded;
    bool listed;
  };
  for (const Case& k : {Case{0, true, true}, Case{5, true, false}, Case{0, false, false}}) {
    CelInfo info{};
    info.part = k.recorded ? part.elem : 0;
    ASSERT_EQ(C_cel_addtinf(1, cell.elem, &info), 0);
    ASSERT_EQ(C_pdu_varyutl_set(k.mode), 0);
    std::vector<int32_t> carriers, codes;
    ASSERT_EQ(pdu::outline_carriers(contour, &carriers, &codes), k.listed) << k.mode << k.recorded;
    if (k.listed) {
      EXPECT_EQ(carriers, (std::vector<int32_t>{edge[0].elem, edge[1].elem, edge[2].elem, edge[3].elem}));
    }
  }
}

// The snapshot finds outlines through its walk of the drawing, in mode 0
// and in the modes that walk other geometry only; mode 1 only frees.
TEST_F(OutlineTest, TheSnapshotFindsOutlinesInTheDrawing) {
  rectangle();
  for (int32_t mode : {0, 5, 1}) {
    ASSERT_EQ(C_pdu_varyutl_set(mode), 0);
    std::vector<int32_t> carriers, codes;
    ASSERT_EQ(pdu::outline_carriers(plate, &carriers, &codes), mode != 1) << mode;
    if (mode != 1) {
      EXPECT_EQ(carriers, (std::vector<int32_t>{edge[0].elem, edge[1].elem, edge[2].elem, edge[3].elem})) << mode;
    }
  }
}

TEST_F(OutlineTest, PointersAreSwappedInTheList) {
  rectangle();
  ElemPtr replacement = line(0, 0, 60, 0);
  EXPECT_EQ(C_pdu_varyutl_ptrswp(&edge[0], &replacement), -2);
  pdu::outlines_start();
  ASSERT_EQ(pdu::outline_add(plate, 0), 0);
  EXPECT_EQ(C_pdu_varyutl_ptrswp(&edge[0], &replacement), 0);
  std::vector<int32_t> carriers, codes;
  ASSERT_TRUE(pdu::outline_carriers(plate, &carriers, &codes));
  EXPECT_EQ(carriers[0], replacement.elem);
  EXPECT_EQ(C_pdu_varyutl_ptrswp(&edge[0], &replacement), -3);
}

}  // namespace
}  // namespace binding_test
