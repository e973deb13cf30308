// The hiding geometry on hand-made contours: the routines it shares, the
// line cut with its degenerate cases, points, arcs, point lists, curves and
// the curve library it stands on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "contour_words.h"
#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hiding_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

using contour_words::Contour;
using contour_words::kPi;
using contour_words::line_record;
using contour_words::store;

// The tests run on plain vectors and report stretches in the element's own parameter. The helpers
// below turn the buffer and count interface of the routines into vectors that can be compared
// whole.
class HidingGeometryTest : public ::testing::Test {
 protected:
  // The host state is dropped before as well as after a test, so nothing stored by an earlier one
  // reaches this one. The distance tolerance and the incomplete flag are globals; the offset curve
  // test reads the flag at its end and relies on the zero set here.
  void SetUp() override {
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
    UNITS.distance_tol = 0.001;
    HIDDEN.incomplete = 0;
  }
  void TearDown() override { coreutil_host::reset(); }

  // The buffer is taken at the full bound because the number of values is known only after the
  // call. A negative return is a failure code and becomes a vector of that one value, so a test
  // compares it like a result; real stretches come in pairs and cannot look like it.
  static std::vector<double> cut(const std::vector<double>& line, const Contour& c) {
    std::vector<double> out(kHideMaxValues);
    const int32_t n = parts_cut_line(line.data(), c.data(), c.size(), out.data());
    out.resize(static_cast<size_t>(std::max(n, 0)));
    if (n < 0) out.assign(1, n);
    return out;
  }
  // Works as the line helper does, with angles of the arc in place of line parameters.
  static std::vector<double> cut_arc(const std::vector<double>& arc, const Contour& c) {
    std::vector<double> out(kHideMaxValues);
    const int32_t n = parts_cut_arc(arc.data(), c.data(), c.size(), out.data());
    out.resize(static_cast<size_t>(std::max(n, 0)));
    if (n < 0) out.assign(1, n);
    return out;
  }
  // The sizes are asserted first because the loop indexes want by the length of got. A failed
  // assertion leaves only this helper, so the calling test goes on with its next check.
  static void expect_near(const std::vector<double>& got, const std::vector<double>& want, double tol = 1e-6) {
    ASSERT_EQ(got.size(), want.size()) << testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
  }
  static std::vector<double> box(const Contour& c) {
    std::vector<double> b(4);
    EXPECT_EQ(parts_contour_box(c.data(), c.size(), b.data()), 0);
    return b;
  }
  // Stored intervals of a line or arc.
  static std::vector<double> stored(const ElemPtr& e, int rec) {
    // Reads the records back from the element. Each one has rec values, and the first is skipped
    // since it is no part of the stretch: a line or arc uses 3 (from, to), a curve 5 (segment and
    // fraction twice). An element without records may report a negative count, which is taken as
    // zero; the extra slot keeps the buffer from being empty then.
    const int32_t n = C_parts_gethdnum(&e);
    std::vector<double> slots(static_cast<size_t>(std::max(n, 0)) * rec + 1), out;
    C_parts_gethdinf(&e, slots.data());
    for (int32_t k = 0; k < n; ++k)
      for (int j = 1; j < rec; ++j) out.push_back(slots[static_cast<size_t>(k) * rec + j]);
    return out;
  }
};

TEST_F(HidingGeometryTest, SortingIntervalsAndAngles) {
  std::vector<double> v = {5, 3, 9, 1, 3, -2, 7};
  // Both bounds are inclusive: 0 and 6 cover the seven values.
  C_parts_qsort(v.data(), 0, 6);
  EXPECT_EQ(v, (std::vector<double>{-2, 1, 3, 3, 5, 7, 9}));
  std::vector<double> part = {4, 3, 2, 1};
  // Only the positions 1 and 2 are in range, so 3 and 2 change places while the 4 and the 1
  // outside stay where they are.
  C_parts_qsort(part.data(), 1, 2);
  EXPECT_EQ(part, (std::vector<double>{4, 2, 3, 1}));
  std::vector<double> pairs = {3, 1, 1, 5, 2, 0};
  // The bounds count pairs, not values, and the last argument picks the value of the pair to sort
  // by. By the first value the order is (1,5), (2,0), (3,1); by the second it becomes (2,0),
  // (3,1), (1,5), and partners stay together.
  parts_sort_pairs(pairs.data(), 0, 2, 0);
  EXPECT_EQ(pairs, (std::vector<double>{1, 5, 2, 0, 3, 1}));
  parts_sort_pairs(pairs.data(), 0, 2, 1);
  EXPECT_EQ(pairs, (std::vector<double>{2, 0, 3, 1, 1, 5}));

  struct Cancel {
    std::vector<double> in, out;
  };
  // Two equal neighbours are one stretch ending where the next begins, so both go: 1 to 2 and 2 to
  // 3 become 1 to 3. A stretch of no length, 1 to 1, vanishes altogether.
  for (const auto& c : {Cancel{{1, 2, 2, 3}, {1, 3}}, Cancel{{1, 1}, {}}, Cancel{{1, 2, 3, 4}, {1, 2, 3, 4}}}) {
    std::vector<double> x = c.in;
    x.resize(static_cast<size_t>(parts_cancel_pairs(x.data(), static_cast<int32_t>(x.size()))));
    EXPECT_EQ(x, c.out);
  }
  struct Subtract {
    std::vector<double> a, b, out;
  };
  // The stretches b are taken out of a. In the third case 3 to 7 spans the gap between 0 to 4 and
  // 6 to 10 and trims both, leaving 0 to 3 and 7 to 10; in the last b begins below a, and only its
  // part from 0 to 2 counts.
  for (const auto& c : {Subtract{{0, 10}, {2, 3}, {0, 2, 3, 10}}, Subtract{{0, 10}, {0, 10}, {}},
                        Subtract{{0, 4, 6, 10}, {3, 7}, {0, 3, 7, 10}}, Subtract{{0, 10}, {}, {0, 10}},
                        Subtract{{0, 10}, {-5, 2}, {2, 10}}}) {
    std::vector<double> out(c.a.size() + c.b.size() + 2);
    out.resize(static_cast<size_t>(parts_subtract_intervals(c.a.data(), static_cast<int32_t>(c.a.size()),
                                                            c.b.data(), static_cast<int32_t>(c.b.size()),
                                                            out.data())));
    EXPECT_EQ(out, c.out);
  }

  // The expected answers below rest on this tolerance: 1 and 1 + 4 pi + 1e-7 differ by whole turns
  // and less than 1e-6, while 1.1 is far outside it.
  HIDDEN.angular_tol = 1e-6;
  EXPECT_TRUE(parts_angle_equal(0, 2 * kPi));
  EXPECT_TRUE(parts_angle_equal(1, 1 + 4 * kPi + 1e-7));
  EXPECT_FALSE(parts_angle_equal(1, 1.1));
  EXPECT_TRUE(parts_angle_inside(kPi / 2, 0, kPi));
  EXPECT_TRUE(parts_angle_inside(kPi / 2 + 2 * kPi, 0, kPi));
  // The ends of the range do not count as inside.
  EXPECT_FALSE(parts_angle_inside(0, 0, kPi));
  EXPECT_FALSE(parts_angle_inside(kPi, 0, kPi));
  EXPECT_TRUE(parts_angle_inside(0.1, -1, 1));
  // The range from -1 to 1 runs through zero, so 2 pi - 0.5, the same direction as -0.5, lies in
  // it.
  EXPECT_TRUE(parts_angle_inside(2 * kPi - 0.5, -1, 1));
  // The angle is shifted by whole turns into the turn that begins at the start of the range, and
  // is not clipped to its end: -0.5 becomes 2 pi - 0.5, about 5.78, although the range stops at
  // pi.
  EXPECT_NEAR(parts_angle_into(-0.5, 0, kPi), 2 * kPi - 0.5, 1e-12);
  EXPECT_NEAR(parts_angle_into(7, 0, kPi), 7 - 2 * kPi, 1e-12);
  EXPECT_NEAR(parts_angle_into(1, 0, kPi), 1, 1e-12);
}

TEST_F(HidingGeometryTest, LineCutsOfASquareAndItsDegenerateCases) {
  Contour square;
  square.square(0, 0, 10, 10);
  // A square standing on its corner, so that horizontal lines can meet it at a vertex alone, at
  // (5, 0), or at two vertices, (0, 5) and (10, 5).
  Contour diamond;
  diamond.polygon({5, 0, 10, 5, 5, 10, 0, 5});
  Contour holed;
  // The second loop lies within the first and so cuts a hole from 4 to 6 in both directions.
  holed.square(0, 0, 10, 10).square(4, 4, 6, 6);
  // The wanted values are positions along the line counted from the foot of the perpendicular from
  // the origin, not from the line's start. The line from (5, 5) to (15, 5) therefore starts at 5,
  // and the diagonal through the origin has 0 at the corner (0, 0) and 10 times the root of 2 at
  // (10, 10).
  struct Case {
    const char* what;
    const Contour* contour;
    std::vector<double> line, want;
  };
  const double r2 = std::sqrt(2.0);
  // The rule these cases fix is that a stretch lying on the boundary stays visible. A line along
  // an outer edge gives nothing, and a line along the hole's edge at y = 4 loses only 0 to 4 and 6
  // to 10, the parts with contour on both sides. A vertex that is merely touched must not open a
  // stretch, and one that is passed through must count once.
  const Case cases[] = {
      {"across", &square, line_record(-5, 5, 15, 5), {0, 10}},
      {"outside", &square, line_record(-5, 15, 15, 15), {}},
      {"touching a vertex", &diamond, line_record(-5, 0, 15, 0), {}},
      {"through two vertices", &diamond, line_record(-5, 5, 15, 5), {0, 10}},
      {"along an edge", &square, line_record(-5, 0, 15, 0), {}},
      {"on an edge only", &square, line_record(2, 10, 8, 10), {}},
      {"starting inside", &square, line_record(5, 5, 15, 5), {5, 10}},
      {"ending inside", &square, line_record(-5, 5, 5, 5), {0, 5}},
      {"wholly inside", &square, line_record(2, 5, 8, 5), {2, 8}},
      {"diagonal through corners", &square, line_record(-5, -5, 15, 15), {0, 10 * r2}},
      {"across a hole", &holed, line_record(-5, 5, 15, 5), {0, 4, 6, 10}},
      {"from inside a hole", &holed, line_record(5, 5, 15, 5), {6, 10}},
      {"along the hole's edge", &holed, line_record(-5, 4, 15, 4), {0, 4, 6, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_near(cut(c.line, *c.contour), c.want);
  }
}

TEST_F(HidingGeometryTest, LineCutsOfArcsAndPointListPieces) {
  // A circle of radius 5 around (5, 5) in two halves, once forwards and
  // once backwards, and a square drawn as one point list.
  Contour circle;
  // The halves join at (10, 5) and (0, 5), exactly where the line y = 5 crosses, so a crossing
  // that belongs to two pieces has to be counted once.
  circle.loop().arc(5, 5, 5, 0, kPi).arc(5, 5, 5, kPi, 2 * kPi);
  Contour backwards;
  // The last argument marks a piece as run from its end to its start. The halves also come in the
  // opposite order, so the loop is the same circle walked the other way.
  backwards.loop().arc(5, 5, 5, kPi, 2 * kPi, 1).arc(5, 5, 5, 0, kPi, 1);
  Contour list;
  // The first point is repeated at the end to close the outline.
  list.loop().points({0, 0, 10, 0, 10, 10, 0, 10, 0, 0});
  Contour reversed_list;
  reversed_list.loop().points({0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, 1);
  // A half-disc: its edge on the line y = 5 and an arc above.
  Contour half;
  half.loop().line(0, 5, 10, 5).arc(5, 5, 5, 0, kPi);
  for (const Contour* c : {&circle, &backwards}) {
    // At y = 8 the line is 3 above the centre, so it meets the circle 4 to either side of x = 5,
    // at 1 and 9.
    expect_near(cut(line_record(-5, 5, 15, 5), *c), {0, 10});
    expect_near(cut(line_record(-5, 8, 15, 8), *c), {1, 9});
    expect_near(cut(line_record(-5, 10, 15, 10), *c), {});  // a tangent
    expect_near(cut(line_record(5, 5, 5, 20), *c), {5, 10});
  }
  for (const Contour* c : {&list, &reversed_list}) expect_near(cut(line_record(-5, 5, 15, 5), *c), {0, 10});
  // The line lies on the flat edge of the half-disc, which is boundary and hides nothing. The
  // upright line enters through that edge at 5 and leaves through the top of the arc at 10.
  expect_near(cut(line_record(-5, 5, 15, 5), half), {});
  expect_near(cut(line_record(5, -5, 5, 15), half), {5, 10});
}

TEST_F(HidingGeometryTest, CrossingsBeyondTheBoundOrLyingWordsFailTheCut) {
  // A comb of 600 teeth crossed by one line: 1200 crossings.
  std::vector<double> comb;
  // Each tooth is one wide with a gap of one beside it, and both its sides cross y = 5.
  for (int i = 0; i < 600; ++i) comb.insert(comb.end(), {2.0 * i, 0, 2.0 * i, 10, 2.0 * i + 1, 10, 2.0 * i + 1, 0});
  // The outline returns below the teeth at y = -1, away from the line, so the crossings come from
  // the teeth alone.
  comb.insert(comb.end(), {1200, -1, -1, -1});
  Contour c;
  c.loop().points(comb);
  // The helper hands back the failure code as its only value. A cut that runs out of room reports
  // this instead of the stretches found so far, as a shortened list would hide the wrong parts.
  EXPECT_EQ(cut(line_record(-5, 5, 1300, 5), c), std::vector<double>{-6.0});

  const std::vector<double> line = line_record(-5, 5, 15, 5);
  std::vector<double> out(kHideMaxValues);
  // Cut short anywhere: refused, never read past the words (an empty point
  // list cut before its direction word among them).
  Contour square, empty_list, list_curve;
  // The three contours bring different record forms into the prefix test: plain lines, point lists
  // with an empty one first, and a point list given as a curve with a header.
  square.square(0, 0, 10, 10);
  empty_list.loop().points({}).points({0, 0, 10, 0, 10, 10, 0, 0});
  list_curve.loop().curve(3, {1, 0, 3, 1}, {0, 0, 10, 0, 10, 10, 0, 10}).line(0, 10, 0, 0);
  for (const Contour* c : {&square, &empty_list, &list_curve}) {
    const std::vector<int32_t>& w = c->words();
    for (size_t n = 0; n < w.size(); ++n) {
      // Each proper prefix, the empty one included, gets a vector of its own length, so a read
      // beyond n also leaves the vector's contents.
      std::vector<int32_t> part(w.begin(), w.begin() + static_cast<long>(n));
      EXPECT_EQ(parts_cut_line(line.data(), part.data(), static_cast<int32_t>(n), out.data()), kHideFailed) << n;
      // The line record merely serves as five values for the arc; the refusal must come from the
      // contour words.
      EXPECT_EQ(parts_cut_arc(line.data(), part.data(), static_cast<int32_t>(n), out.data()), kHideFailed) << n;
    }
  }
  // A point list whose count lies, a curve whose length lies.
  Contour lying;
  lying.loop().points({0, 0, 10, 0, 10, 10, 0, 0});
  std::vector<int32_t> lw = lying.words();
  const double many = 1e6;
  // The count is a double that fills two words from index 3, so it is overwritten bytewise. It
  // claims a million points where four are present.
  std::memcpy(&lw[3], &many, sizeof many);
  EXPECT_EQ(parts_cut_line(line.data(), lw.data(), static_cast<int32_t>(lw.size()), out.data()), kHideFailed);
  Contour curve;
  curve.loop().curve(3, {1, 0, 2, 1}, {0, 0, 10, 0, 10, 10});
  std::vector<int32_t> cw = curve.words();
  // These lengths defeat simple bounds checks: the largest ones overflow 32 bits when added to a
  // position, and -1 would step backwards.
  for (int32_t lie : {1 << 30, INT32_MAX, INT32_MAX - 1, -1}) {
    cw[3] = lie;
    EXPECT_EQ(parts_cut_line(line.data(), cw.data(), static_cast<int32_t>(cw.size()), out.data()), kHideFailed);
    EXPECT_EQ(parts_contour_box(cw.data(), static_cast<int32_t>(cw.size()), out.data()), kHideFailed);
    // The point is the first one of the curve, so with a true length it would lie on the outline;
    // an answer of 0 shows that the words were refused. This routine has only yes or no to return,
    // where the other two give the failure code.
    const double pt[2] = {0, 0};
    EXPECT_EQ(parts_on_boundary(pt, cw.data(), static_cast<int32_t>(cw.size())), 0);
  }
  // Arcs without a radius.
  for (double r : {0.0, -0.0, -1e-300, -5.0, std::nan(""), 1.0 / 0.0}) {
    Contour flat;
    flat.loop().arc(5, 5, r, 0, 1).line(5, 5, 6, 5);
    EXPECT_EQ(parts_cut_line(line.data(), flat.data(), flat.size(), out.data()), kHideFailed) << r;
  }
  HIDDEN.angular_tol = -1.0 / 0.0;
  EXPECT_FALSE(parts_angle_inside(1, 0, 2) && parts_angle_equal(1, 2));
  // Segment numbers that no segment has.
  for (double bad : {-3.1e231, std::nan(""), 1e300, 0.0, 9.0}) {
    Contour far;
    far.loop().curve(0, {bad, 0, 1, 1}, {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0});
    EXPECT_EQ(parts_cut_line(line.data(), far.data(), far.size(), out.data()), kHideFailed) << bad;
  }
}

TEST_F(HidingGeometryTest, PointsAndLinesHiddenAndMarked) {
  Contour square;
  square.square(0, 0, 10, 10);
  const std::vector<double> b = box(square);
  expect_near(b, {0, 10, 0, 10});
  ElemPtr in = store(1, 0, {5, 5}), out = store(1, 0, {15, 5});
  // The hiding calls set this flag when they add something. The test clears it before a call whose
  // effect it wants to see.
  int32_t changed = 0;
  EXPECT_EQ(parts_hide_point(&in, square.data(), square.size(), b.data(), &changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(C_parts_gethdnum(&in), 1);
  EXPECT_EQ(C_mgqry_gthiden(&in), 1);
  // A second contour over it changes nothing.
  changed = 0;
  EXPECT_EQ(parts_hide_point(&in, square.data(), square.size(), b.data(), &changed), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(C_parts_gethdnum(&in), 1);
  EXPECT_EQ(parts_hide_point(&out, square.data(), square.size(), b.data(), &changed), 0);
  // A point that was never hidden reports the marker for no information rather than a count of
  // zero.
  EXPECT_EQ(C_parts_gethdnum(&out), kHdNone);

  ElemPtr whole = store(2, 0, line_record(2, 5, 8, 5));
  // The special return tells the caller that nothing of the element is left to see. The stretch is
  // stored all the same and spans the line's full range, 2 to 8.
  EXPECT_EQ(parts_hide_line(&whole, square.data(), square.size(), b.data(), 0, &changed), kHideWhole);
  expect_near(stored(whole, 3), {2, 8});
  ElemPtr across = store(2, 0, line_record(-5, 5, 15, 5));
  changed = 0;
  EXPECT_EQ(parts_hide_line(&across, square.data(), square.size(), b.data(), 0, &changed), 0);
  EXPECT_EQ(changed, 1);
  expect_near(stored(across, 3), {0, 10});
  // Two contours that meet: the stretches join into one.
  Contour next;
  next.square(10, 0, 20, 10);
  // The second square hides 10 to 15 of the line. Stored as it is, it would touch the earlier 0 to
  // 10, so the element must end with one record, 0 to 15. The temporary box lives until the call
  // has returned.
  EXPECT_EQ(parts_hide_line(&across, next.data(), next.size(), box(next).data(), 0, &changed), 0);
  expect_near(stored(across, 3), {0, 15});
  ElemPtr far = store(2, 0, line_record(-5, 50, 15, 50));
  changed = 0;
  // The line at y = 50 is clear of the box, which is a success with nothing changed, not a
  // failure.
  EXPECT_EQ(parts_hide_line(&far, square.data(), square.size(), b.data(), 0, &changed), 0);
  EXPECT_EQ(changed, 0);
}

TEST_F(HidingGeometryTest, ArcCutsAndTheirDegenerateCases) {
  Contour square;
  square.square(0, 0, 10, 10);
  Contour circle;
  circle.loop().arc(5, 5, 5, 0, kPi).arc(5, 5, 5, kPi, 2 * kPi);
  const double third = kPi / 3;
  struct Case {
    const char* what;
    const Contour* contour;
    std::vector<double> arc, want;
    double tol;
  };
  // An arc is centre, radius, start and end angle, and the wanted values are angles. With centre
  // (12, 5) and radius 4 the edge x = 10 is met where the cosine is -1/2, a third of pi to either
  // side of pi. Two circles of radius 5 with centres 5 apart meet at 120 and 240 degrees. In the
  // last case the arc enters through y = 0, where the sine is -10/2000, and leaves at angle 0
  // through the corner itself.
  const Case cases[] = {
      {"crossing twice", &square, {12, 5, 4, kPi / 2, 3 * kPi / 2}, {kPi - third, kPi + third}, 1e-6},
      {"starting inside", &square, {12, 5, 4, kPi, 3 * kPi / 2}, {kPi, kPi + third}, 1e-6},
      {"full circle inside", &square, {5, 5, 2, 0, 2 * kPi}, {0, 2 * kPi}, 1e-6},
      {"full circle across", &square, {10, 5, 2, 0, 2 * kPi}, {kPi / 2, 3 * kPi / 2}, 1e-6},
      {"touching an edge", &square, {5, 13, 3, 0, 2 * kPi}, {}, 1e-6},
      {"coinciding with a contour arc", &circle, {5, 5, 5, 0, kPi}, {}, 1e-6},
      {"along part of a contour arc", &circle, {5, 5, 5, kPi / 4, kPi / 2}, {}, 1e-6},
      {"concentric inside", &circle, {5, 5, 3, 0.5, 2}, {0.5, 2}, 1e-6},
      {"crossing a contour arc", &circle, {10, 5, 5, kPi / 2, 3 * kPi / 2}, {2 * kPi / 3, 4 * kPi / 3}, 1e-6},
      // A radius above 1000 through the vertex (10, 10).
      {"large radius through a vertex", &square, {-1990, 10, 2000, -0.01, 0.01}, {std::asin(-0.005), 0}, 1e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_near(cut_arc(c.arc, *c.contour), c.want, c.tol);
  }
  // An arc whose circle is a contour loop of one arc and of the same range
  // is never hidden.
  Contour one;
  one.loop().arc(0, 0, 4, 0, 2 * kPi);
  expect_near(cut_arc({0, 0, 4, 0, 2 * kPi}, one), {});
  ElemPtr inside = store(3, 0, {5, 5, 2, 0, 2 * kPi});
  int32_t changed = 0;
  // A full circle is whole when its stretch covers the complete turn, even though both its ends
  // are the same point.
  EXPECT_EQ(parts_hide_arc(&inside, square.data(), square.size(), box(square).data(), 0, &changed), kHideWhole);
  expect_near(stored(inside, 3), {0, 2 * kPi});
}

TEST_F(HidingGeometryTest, PointListCurvesCrossAVertexOnce) {
  Contour square;
  square.square(0, 0, 10, 10);
  struct Case {
    const char* what;
    std::vector<double> data;
    std::vector<double> want;  // segment, fraction pairs
  };
  // The data are a point count and then the points; segments count from 1. In the first case the
  // shared point (0, 5) is the end of segment 1 and the start of segment 2, and the cut must name
  // it once, as segment 2 with fraction 0. In the second an inner point must not break the
  // stretch.
  const Case cases[] = {
      {"vertex on the edge", {3, -5, 2, 0, 5, 5, 8}, {2, 0, 2, 1}},
      {"through a vertex inside", {3, 2, 5, 5, 5, 8, 5}, {1, 0, 2, 1}},
      {"in and out again", {3, -5, 5, 5, 5, 15, 5}, {1, 0.5, 2, 0.5}},
  };
  std::vector<CurvePair> out(kHideMaxPairs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t n = parts_cut_polyline(c.data.data(), static_cast<int32_t>(c.data.size()), square.data(),
                                         square.size(), out.data());
    // The return counts ends, two for each stretch, and each end is a segment with a fraction, so
    // twice the count is the number of wanted values.
    ASSERT_EQ(n * 2, static_cast<int32_t>(c.want.size()));
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(out[i].seg, c.want[2 * i], 1e-9);
      EXPECT_NEAR(out[i].frac, c.want[2 * i + 1], 1e-6);
    }
  }
  // A zigzag across an edge 600 times: more pairs than a cut keeps.
  std::vector<double> zigzag = {601};
  // x jumps between -1 and 1 while y climbs from 1 to 7, so each of the 600 segments crosses the
  // edge x = 0 once and stays clear of the corners.
  for (int i = 0; i <= 600; ++i) zigzag.insert(zigzag.end(), {i % 2 ? 1.0 : -1.0, 0.01 * i + 1});
  EXPECT_EQ(parts_cut_polyline(zigzag.data(), static_cast<int32_t>(zigzag.size()), square.data(), square.size(),
                               out.data()),
            kHideFailed);
  ElemPtr e = store(21, 0, {3, -5, 5, 5, 5, 15, 5});
  int32_t changed = 0;
  EXPECT_EQ(parts_hide_polyline(&e, square.data(), square.size(), box(square).data(), 0, &changed), 0);
  expect_near(stored(e, 5), {1, 0.5, 2, 0.5}, 1e-6);
}

// A circle of radius 5 around the origin in four Hermite spans.
std::vector<double> circle_spans() {
  // The control arm of a cubic for a quarter circle is 4 (root 2 - 1) / 3 of the radius, and the
  // derivative at its end is three times that arm: about 8.28 for radius 5.
  const double k = 5 * 4 * (std::sqrt(2.0) - 1) / 3 * 3;  // derivative length of a quarter
  std::vector<double> d;
  for (int i = 0; i < 4; ++i) {
    const double a = i * kPi / 2, b = a + kPi / 2;
    // A span is ten values: start point, start derivative, four further words and the end
    // derivative. Its end point is the start of the next span, which is why one more point follows
    // the last span.
    d.insert(d.end(), {5 * std::cos(a), 5 * std::sin(a), -k * std::sin(a), k * std::cos(a), 1, 0, 1, 0,
                       -k * std::sin(b), k * std::cos(b)});
  }
  d.insert(d.end(), {5, 0});
  return d;
}

TEST_F(HidingGeometryTest, SplittingSpansAndCurvesInContours) {
  CurveSpan span;
  span.data = circle_spans();
  span.start_seg = 1;
  span.start_frac = 0;
  span.end_seg = 4;
  span.end_frac = 1;
  std::vector<int32_t> types(400);
  std::vector<double> pieces(2000), f0(400), f1(400);
  // With room for only 4 pieces the split returns 0 rather than a part of them, since a caller
  // could not tell a shortened list from a full one. The larger call then gives the true number,
  // and a room just above the first still fails.
  EXPECT_EQ(C_parts_splitrp(&span, 1e-4, 4, types.data(), pieces.data(), f0.data(), f1.data()), 0);
  const int32_t n = C_parts_splitrp(&span, 1e-4, 400, types.data(), pieces.data(), f0.data(), f1.data());
  ASSERT_GT(n, 3);
  EXPECT_EQ(C_parts_splitrp(&span, 1e-4, n - 1 > 4 ? 5 : 4, types.data(), pieces.data(), f0.data(), f1.data()),
            0);
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(types[i], 3);
  // A contour of one closed type-15 curve hides like the circle it is.
  std::vector<double> data = circle_spans();
  data.push_back(0);  // the state and spare words
  Contour c;
  c.loop().curve(0, {1, 0, 4, 1}, data);
  // The tolerance is wider than for true circles because the curve only approximates one and is
  // cut through pieces fitted to it. At y = 3 a radius of 5 gives x = -4 and 4.
  expect_near(cut(line_record(-10, 0, 10, 0), c), {-5, 5}, 2e-3);
  expect_near(cut(line_record(-10, 3, 10, 3), c), {-4, 4}, 2e-3);
  // One point is on the curve, the other 0.1 away, a hundred times the distance tolerance.
  const double inside[2] = {5, 0}, outside[2] = {5.1, 0};
  EXPECT_EQ(parts_on_boundary(inside, c.data(), c.size()), 1);
  EXPECT_EQ(parts_on_boundary(outside, c.data(), c.size()), 0);
  // Offset curves in contours are not followed: the cut fails and the run
  // is marked incomplete by its caller.
  Contour offset;
  std::vector<double> with_offset = {1, 0, 4, 1, 0.5};
  offset.loop().curve(2, with_offset, data);
  EXPECT_EQ(cut(line_record(-10, 0, 10, 0), offset), std::vector<double>{-6.0});
}

// An offset curve is hidden as the base curve moved by its distance along
// the base's left normal: offsets of the counter-clockwise circle of
// radius 5, shown from 225 degrees through the seam to 45, are circles of
// radius 5 - distance, and the square from x 3 to 7 hides them between
// the angles where they cross y = -2 and y = 2.  A broken base fails.
TEST_F(HidingGeometryTest, OffsetCurvesHiddenOnTheirBase) {
  std::vector<double> base_data = {1, 0, 4, 1};
  for (double v : circle_spans()) base_data.push_back(v);
  base_data.push_back(0);
  const ElemPtr base = store(15, 0, base_data);
  // The record is five doubles in ten words, then the number of the base element in the eleventh.
  // The range runs from the middle of segment 3, at 225 degrees, to the middle of segment 1, at
  // 45. The status starts at 1 so that a zero must come from the call.
  auto offset_of = [](int32_t base_word, double distance) {
    const double d[5] = {3, 0.5, 1, 0.5, distance};
    std::vector<int32_t> w(11, 0);
    std::memcpy(w.data(), d, sizeof d);
    w[10] = base_word;
    const int32_t tmpl[kElemAttrWords] = {15, 2, 1};
    ElemPtr e{};
    int32_t st = 1;
    C_mgcrt_stoelm_l(tmpl, 11, w.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  };
  Contour c;
  c.square(3, -2, 7, 2);
  for (double distance : {0.5, -0.5}) {
    SCOPED_TRACE(distance);
    ElemPtr e = offset_of(base.elem, distance);
    int32_t changed = 0;
    ASSERT_EQ(parts_hide_curve(&e, c.data(), c.size(), box(c).data(), 0, &changed), 0);
    EXPECT_EQ(changed, 1);
    // Here a is the crossing angle as a share of a quarter turn. Distance 0.5 leaves radius 4.5
    // and a about 0.293; -0.5 gives radius 5.5 and about 0.237. A distance taken with the wrong
    // sign would swap the two and miss by far more than the tolerance.
    const double a = std::asin(2 / (5 - distance)) / (kPi / 2);
    const std::vector<double> s = stored(e, 5);
    ASSERT_EQ(s.size(), 4u) << testing::PrintToString(s) << " " << a;
    // The stretch starts in segment 4 and ends in segment 1: it runs on through the seam as one
    // record and is not split there.
    EXPECT_EQ(s[0], 4.0);
    EXPECT_NEAR(s[1], 1 - a, 5e-3);
    EXPECT_EQ(s[2], 1.0);
    EXPECT_NEAR(s[3], a, 5e-3);
  }
  EXPECT_EQ(HIDDEN.incomplete, 0);
  const ElemPtr on_offset = offset_of(offset_of(base.elem, 1).elem, 1);
  // Neither a base word of 0 nor a base that is itself an offset curve can be followed, and both
  // must fail instead of being taken as visible.
  for (ElemPtr broken : {offset_of(0, 1), on_offset}) {
    int32_t changed = 0;
    EXPECT_EQ(parts_hide_curve(&broken, c.data(), c.size(), box(c).data(), 0, &changed), kHideFailed);
  }
}

TEST_F(HidingGeometryTest, CurvesHiddenThroughTheirSeamAndWhole) {
  // The circle from 225 degrees through its seam at 0 to 45 degrees.
  std::vector<double> d = {3, 0.5, 1, 0.5};
  for (double v : circle_spans()) d.push_back(v);
  d.push_back(0);
  ElemPtr e = store(15, 0, d);
  Contour c;
  c.square(3, -2, 7, 2);
  int32_t changed = 0;
  ASSERT_EQ(parts_hide_curve(&e, c.data(), c.size(), box(c).data(), 0, &changed), 0);
  EXPECT_EQ(changed, 1);
  const std::vector<double> s = stored(e, 5);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], 4.0);
  EXPECT_EQ(s[2], 1.0);
  // The circle crosses y = -2 at 360 - 23.58 degrees and y = 2 at 23.58.
  const double a = std::asin(0.4) / (kPi / 2);
  EXPECT_NEAR(s[1], 1 - a, 5e-3);
  EXPECT_NEAR(s[3], a, 5e-3);

  // A second copy is stored because the first already carries a stretch, which would mix with the
  // new one.
  ElemPtr whole = store(15, 0, d);
  Contour big;
  big.square(-10, -10, 10, 10);
  EXPECT_EQ(parts_hide_curve(&whole, big.data(), big.size(), box(big).data(), 0, &changed), kHideWhole);
  // The whole curve is recorded by its own range, from segment 3 to segment 1. The start being
  // greater than the end is therefore valid for a closed curve and must not be read as an empty
  // stretch.
  expect_near(stored(whole, 5), {3, 0.5, 1, 0.5}, 1e-9);
}

}  // namespace
