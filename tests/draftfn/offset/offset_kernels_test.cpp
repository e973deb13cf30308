/*
 * Stores offset copies of elements through C_fkos1_ofselm and checks where they land, what style
 * they carry and what happens when no copy can be made. A test builds a base element in the
 * fixture's store, calls the offset() helper, then reads the copy's data back and compares it with
 * values worked out by hand. The distance is passed in and out: the kernel writes back the signed
 * distance it used, so tests reset it before a call that depends on it. The globals FKOSCM,
 * FKOSC2, FKDFST and FKDFS2 and the inherit switches steer the kernel, and have to be set before
 * the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/coredata/offset_blocks.h"
#include "platform/coreutil/model_db.h"
#include "platform/coreutil/part_edits.h"
#include "platform/coreutil/style_groups.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

class OffsetKernelTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // These globals outlive a single test, so they are cleared here; otherwise a switch set by one
    // test would change the results of the next.
    FKOSCM = {};
    FKOSC2 = {};
    FKDFST = {};
    FKDFS2 = {};
    int32_t off[kInheritSwitches] = {};
    // All switches at 0 means no style is inherited until a test sends its own switches.
    C_styl2_stinhert(off);
  }
  // Offsets and answers the status; the copy (0/0 when none) in *copy.
  int32_t offset(int32_t mode, ElemPtr e, std::vector<double> ref, double* distance, ElemPtr* copy) {
    // The kernel gets four values: the reference point and then the pick point, which matters for
    // polylines. Tests that need no pick give two values and the rest become 0.
    ref.resize(4, 0.0);
    // Starts at a value no test expects, so a call that never writes its status can't pass for a
    // success.
    int32_t status = -1;
    *copy = ElemPtr{0, 0};
    C_fkos1_ofselm(mode, &e, ref.data(), distance, copy, &status);
    // Checked after failing calls too, because a store mode left set would affect whatever is
    // stored next.
    EXPECT_EQ(cu::db().modset_mode, 0) << "store mode left set, status " << status;
    return status;
  }
  // Builds the ten data words of a text by hand: rotation in word 2, x in words 3 and 4, y in
  // words 5 and 6, characters in word 7. A quarter turn is 16384, so a full turn is 65536.
  ElemPtr text(int32_t sub, int16_t rotation, double x, double y) {
    std::vector<int32_t> w(10, 0);
    // Going through uint16_t keeps the upper half of the word zero for negative rotations: -16384
    // is stored as 49152 instead of being sign-extended.
    w[2] = static_cast<uint16_t>(rotation);
    // The doubles begin at odd word indexes, where a double may be misaligned, so they are copied
    // bytewise; word_double() reads them the same way.
    std::memcpy(&w[3], &x, sizeof x);
    std::memcpy(&w[5], &y, sizeof y);
    w[7] = 0x41424344;
    int32_t tmpl[kElemAttrWords] = {1000, sub, 1}, st = 1;
    ElemPtr e{};
    C_mgcrt_stoelm_l(tmpl, 10, w.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static std::vector<int32_t> words(ElemPtr e) {
    std::vector<int32_t> w(static_cast<size_t>(C_mgqry_getdleng(&e)));
    C_mgqry_retrve_l(&e, static_cast<int32_t>(w.size()), 0, w.data());
    return w;
  }
  // The index counts 32-bit words, and the double takes that word and the next one.
  static double word_double(const std::vector<int32_t>& w, int at) {
    double d = 0.0;
    std::memcpy(&d, &w[static_cast<size_t>(at)], sizeof d);
    return d;
  }
};

TEST_F(OffsetKernelTest, LinesAndCirclesMoveByTheSignedDistance) {
  struct Case {
    const char* name;
    int32_t mode;
    std::vector<double> ref;
    double distance, distance_after, c_moved_by;
  };
  // The base runs along x with normal (0, 1), so a positive distance moves it up. Mode 1 works out
  // the distance from the point: (20, 4) gives 4. Mode 0 takes the side from the point and
  // multiplies: below the line, 5 becomes -5 and -5 becomes 5. Mode 2 keeps the given sign even
  // with the point below.
  const Case cases[] = {
      {"through a point on the line", 1, {50, 0}, 7.0, 0.0, 0.0},
      {"through a point above", 1, {20, 4}, 0.0, 4.0, 4.0},
      {"towards a point below", 0, {50, -3}, 5.0, -5.0, -5.0},
      {"away from a point below", 0, {50, -3}, -5.0, 5.0, 5.0},
      {"mode 6 as mode 0", 6, {50, 3}, 5.0, 5.0, 5.0},
      {"own direction", 2, {50, -3}, 5.0, 5.0, 5.0},
  };
  const ElemPtr base = line(0, 0, 100, 0);
  const std::vector<double> old = data(base);
  for (const Case& c : cases) {
    double d = c.distance;
    ElemPtr copy{};
    ASSERT_EQ(offset(c.mode, base, c.ref, &d, &copy), 0) << c.name;
    EXPECT_DOUBLE_EQ(d, c.distance_after) << c.name;
    const std::vector<double> got = data(copy);
    // The first two values are the line's normal. They must stay as they were, so that only the
    // third, the distance from the origin, carries the move.
    EXPECT_DOUBLE_EQ(got[0], old[0]) << c.name;
    EXPECT_DOUBLE_EQ(got[1], old[1]) << c.name;
    EXPECT_NEAR(got[2] - old[2], c.c_moved_by, 1e-12) << c.name;
  }

  // The data are centre, radius, start and end angle. The reference point is the centre, hence
  // inside, so the radius shrinks: 10 - 3 = 7.
  const ElemPtr circle = store(3, {200, 0, 10, 0, 2 * M_PI});
  double d = 3.0;
  ElemPtr copy{};
  ASSERT_EQ(offset(0, circle, {200, 0}, &d, &copy), 0);
  EXPECT_EQ(data(copy), (std::vector<double>{200, 0, 7, 0, 2 * M_PI}));
  d = 0.0;
  // The point is 25 from the centre, so the distance comes out as 25 - 10 = 15 and the copy's
  // radius as 25.
  ASSERT_EQ(offset(1, circle, {200, 25}, &d, &copy), 0);
  EXPECT_DOUBLE_EQ(d, 15.0);
  EXPECT_DOUBLE_EQ(data(copy)[2], 25.0);
}

TEST_F(OffsetKernelTest, CollapsesAndKindsNotHandledStoreNothing) {
  // Radius 3 offset inwards by 3 leaves 0, which is reported as status 2, while kinds that can't
  // be offset give 1.
  const ElemPtr circle = store(3, {0, 0, 3, 0, 2 * M_PI});
  const ElemPtr point = store(1, {5, 5});
  const ElemPtr single = store(21, {1, 5, 5});  // no segment to pick
  const ElemPtr curve = store(15, std::vector<double>(20, 0.0));
  C_mgrpl_chgsgt(&curve, 3);
  struct Case {
    const char* name;
    ElemPtr e;
    int32_t status;
  } const cases[] = {{"circle shrunk to nothing", circle, 2},
                     {"a point", point, 1},
                     {"segment query refusing the pick", single, 1},
                     {"curve of sub-type 3", curve, 1}};
  FKOSCM.active = 1;
  FKOSCM.header_copy = 1;  // store mode 6 taken and put back
  for (const Case& c : cases) {
    // Counting elements of the same type before and after shows that a refused offset leaves
    // nothing behind in the store.
    const size_t before = elements(C_mgqry_getgt(&c.e)).size();
    double d = 3.0;
    ElemPtr copy{};
    EXPECT_EQ(offset(0, c.e, {0, 0, 5, 5}, &d, &copy), c.status) << c.name;
    EXPECT_EQ(elements(C_mgqry_getgt(&c.e)).size(), before) << c.name;
  }
}

TEST_F(OffsetKernelTest, TextsMoveAcrossTheirWritingDirection) {
  // Rotated by 90 degrees the normal is (-1, 0).
  const ElemPtr upright = text(4, 16384, 10, 20);
  double d = 5.0;
  ElemPtr copy{};
  // The point (0, 20) lies to the left, on the side the normal (-1, 0) points to, so the distance
  // stays +5 and x goes from 10 to 5.
  ASSERT_EQ(offset(0, upright, {0, 20}, &d, &copy), 0);
  EXPECT_EQ(C_mgqry_getsgt(&copy), 0);  // sub-type 4 is copied as 0
  std::vector<int32_t> w = words(copy);
  EXPECT_NEAR(word_double(w, 3), 5.0, 1e-9);
  EXPECT_NEAR(word_double(w, 5), 20.0, 1e-9);
  EXPECT_EQ(w[7], 0x41424344);

  // Mode 6 on a text takes the given distance along its normal (0, 1),
  // whatever side the point is on.
  const ElemPtr flat = text(2, 0, 10, 20);
  d = 5.0;
  // The point is below the text, yet y rises from 20 to 25; taking the side from the point would
  // have given 15.
  ASSERT_EQ(offset(6, flat, {10, 0}, &d, &copy), 0);
  EXPECT_EQ(C_mgqry_getsgt(&copy), 2);
  w = words(copy);
  EXPECT_NEAR(word_double(w, 3), 10.0, 1e-9);
  EXPECT_NEAR(word_double(w, 5), 25.0, 1e-9);
  EXPECT_DOUBLE_EQ(d, 5.0);
}

// The crossing of two lines a x + b y = c, worked out by Cramer's rule.
std::vector<double> test_cross(const double* l, const double* m) {
  // The determinant is 0 for parallel lines, so callers must pass lines that cross; neighbouring
  // segments of the test polyline do.
  const double det = l[0] * m[1] - l[1] * m[0];
  return {(l[2] * m[1] - l[1] * m[2]) / det, (l[0] * m[2] - l[2] * m[0]) / det};
}

TEST_F(OffsetKernelTest, PolylineSegmentsAllMoveAndMeetAgain) {
  // The data start with the vertex count, then x and y pairs, so vertex v, counted from 1, sits at
  // indexes 2v - 1 and 2v.
  const ElemPtr poly = store(21, {4, 0, 0, 10, 0, 14, 6, 4, 12, 0});
  double d = 1.5;
  ElemPtr copy{};
  // Reference point right of the first segment (below it: the normal of
  // (0,0)->(10,0) is (0, 1)), picked on the first segment.
  ASSERT_EQ(offset(0, poly, {5, -3, 5, 0}, &d, &copy), 0);
  EXPECT_DOUBLE_EQ(d, -1.5);
  const std::vector<double> got = data(copy);
  ASSERT_EQ(got.size(), 9u);
  EXPECT_EQ(got[0], 4.0);
  const std::vector<double> src = data(poly);
  std::vector<std::vector<double>> moved;
  for (int k = 1; k <= 3; ++k) {
    const double p0[2] = {src[2 * k - 1], src[2 * k]}, p1[2] = {src[2 * k + 1], src[2 * k + 2]};
    const double len = std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
    const double n[2] = {(p0[1] - p1[1]) / len, (p1[0] - p0[0]) / len};  // left normal
    // Keeps the moved carrier as normal and constant. For the first segment the normal is (0, 1)
    // and the constant 0 - 1.5 = -1.5, the line y = -1.5.
    moved.push_back({n[0], n[1], n[0] * p0[0] + n[1] * p0[1] - 1.5});
    // Both new end points of segment k at distance 1.5 from its carrier.
    for (int v : {k, k + 1})
      EXPECT_NEAR(n[0] * got[2 * v - 1] + n[1] * got[2 * v] - (n[0] * p0[0] + n[1] * p0[1]), -1.5, 1e-9)
          << "segment " << k << " vertex " << v;
  }
  // Only the inner vertices 2 and 3 join two segments, so they must sit where the moved carriers
  // cross. Vertex 2 goes from (10, 0) to about (10.803, -1.5).
  for (int v = 2; v <= 3; ++v) {
    const std::vector<double> x = test_cross(moved[v - 2].data(), moved[v - 1].data());
    EXPECT_NEAR(got[2 * v - 1], x[0], 1e-9);
    EXPECT_NEAR(got[2 * v], x[1], 1e-9);
  }
}

TEST_F(OffsetKernelTest, EllipseGrowsSimilarAboutItsCentre) {
  FKOSC2.ellipse_switch = 1;
  const EllipseRecord r{{50, 50}, {10, 0}, {0, 5}, 0, 2 * M_PI};
  ElemPtr ell{};
  int32_t st = 1;
  C_mgcrt_stoell(nullptr, &r, &ell, &st);
  ASSERT_EQ(st, 0);
  // The distance is added to the major half axis and the minor one scales by the same factor: 10 +
  // 2 = 12 is a factor of 1.2, so 5 becomes 6. Through (64, 50), 14 from the centre, the factor is
  // 1.4 and the minor half axis 7.
  struct Case {
    const char* name;
    int32_t mode;
    std::vector<double> ref;
    double distance, a, b;
  } const cases[] = {{"towards a point outside", 0, {100, 100}, 2, 12, 6},
                     {"towards the centre", 0, {50, 50}, 2, 8, 4},
                     {"through a point on the major axis", 1, {64, 50}, 0, 14, 7}};
  for (const Case& c : cases) {
    double d = c.distance;
    ElemPtr copy{};
    ASSERT_EQ(offset(c.mode, ell, c.ref, &d, &copy), 0) << c.name;
    EllipseRecord got{};
    ASSERT_EQ(C_mgqry_rdell(&copy, &got, &st), 0) << c.name;
    EXPECT_NEAR(got.centre[0], 50, 1e-9);
    EXPECT_NEAR(got.centre[1], 50, 1e-9);
    EXPECT_NEAR(std::hypot(got.major[0], got.major[1]), c.a, 1e-9) << c.name;
    EXPECT_NEAR(std::hypot(got.minor[0], got.minor[1]), c.b, 1e-9) << c.name;
  }
  // A distance of 12 exceeds the major half axis of 10.
  double d = 12.0;
  ElemPtr copy{};
  EXPECT_EQ(offset(0, ell, {50, 50}, &d, &copy), 2);  // shrinks to nothing
}

TEST_F(OffsetKernelTest, StylesFollowTheSwitches) {
  const ElemPtr base = line(0, 0, 10, 0);
  ASSERT_EQ(C_styl2_wrstya(&base, 210, 2.5), 0);
  ASSERT_EQ(C_styl2_wrstyb(&base, 100, 3, 0.5), 0);
  FKDFST.style_a_code = 7;
  FKDFS2 = {0, 40, 4, 0, 4.5};
  // The first switch brings over the base's group A and the third its group B. The second alone
  // doesn't bring the base's code 100, so the default code 40 remains.
  struct Case {
    const char* name;
    std::vector<int32_t> switches;
    int32_t a_code;
    double a_real;
    int32_t b_code;
  } const cases[] = {{"nothing inherited: the defaults", {0, 0, 0, 0, 0}, 7, 0.0, 40},
                     {"group A inherited", {1, 0, 0, 0, 0}, 210, 2.5, 40},
                     {"own values of group B kept", {0, 0, 1, 0, 0}, 7, 0.0, 100},
                     {"only other values of group B kept", {0, 1, 0, 0, 0}, 7, 0.0, 40}};
  FKOSCM.active = 1;
  FKOSCM.attribute_copy = 1;
  for (const Case& c : cases) {
    C_styl2_stinhert(c.switches.data());
    double d = 1.0;
    ElemPtr copy{};
    ASSERT_EQ(offset(2, base, {0, 0}, &d, &copy), 0) << c.name;
    int32_t code = 0, integer = 0;
    double real = 0.0;
    C_styl2_rdstya(&copy, &code, &real);
    EXPECT_EQ(code, c.a_code) << c.name;
    EXPECT_EQ(real, c.a_real) << c.name;
    C_styl2_rdstyb(&copy, &code, &integer, &real);
    EXPECT_EQ(code, c.b_code) << c.name;
  }

  // A failed style write leaves no copy and reports the store failure.
  coreutil_host::set_style_write_failure(true);
  double d = 1.0;
  ElemPtr copy{};
  // The earlier cases left their copies in the store, so the count is compared with this starting
  // value and not with a fixed number.
  const size_t before = elements(2).size();
  EXPECT_EQ(offset(2, base, {0, 0}, &d, &copy), 3);
  EXPECT_EQ(elements(2).size(), before);
}

TEST_F(OffsetKernelTest, HeaderCopyTakesStyleWordsAndOwnGroups) {
  const ElemPtr base = line(0, 0, 10, 0);
  int32_t attr[kElemAttrWords] = {};
  // The whole header is read, changed in two words and written back, so its other words keep their
  // values.
  C_mgqry_retrvh(&base, attr);
  attr[3] = 4;
  attr[4] = 9;
  C_mgrpl_replch(&base, attr);
  ASSERT_EQ(C_styl2_wrstya(&base, 150, 1.0), 0);  // below 200: not carried
  ASSERT_EQ(C_styl2_wrstyb(&base, 100, 3, 0.5), 0);
  FKOSCM.active = 1;
  // The attribute_copy switch stays 0 here, so what the copy carries comes by way of the header
  // copy.
  FKOSCM.header_copy = 1;
  double d = 1.0;
  ElemPtr copy{};
  ASSERT_EQ(offset(2, base, {0, 0}, &d, &copy), 0);
  int32_t got[kElemAttrWords] = {};
  C_mgqry_retrvh(&copy, got);
  EXPECT_EQ(got[3], 4);
  EXPECT_EQ(got[4], 9);
  int32_t code = 0, integer = 0;
  double real = 0.0;
  C_styl2_rdstya(&copy, &code, &real);
  EXPECT_EQ(code, 0);
  C_styl2_rdstyb(&copy, &code, &integer, &real);
  EXPECT_EQ(code, 100);
  EXPECT_EQ(integer, 3);
}

TEST_F(OffsetKernelTest, CurvesGetOffsetCurvesOnTheirBase) {
  const double pts[4] = {0, 0, 10, 0}, tan[4] = {1, 0, 1, 0}, chords[1] = {10};
  int32_t header[kElemAttrWords] = {15, 0, 1}, st = 1;
  ElemPtr base{};
  C_mgcrt_stocrv(header, 2, pts, tan, chords, &base, &st);
  ASSERT_EQ(st, 0);
  // Reads the stored offset, the double at index 4 (words 8 and 9), and word 10 right after it,
  // which holds the element number of the base curve.
  const auto offset_of = [](ElemPtr e, int32_t* word10) {
    double d = 0.0;
    C_mgqry_retrve(&e, 1, 4, &d);
    C_mgqry_retrve_l(&e, 1, 10, word10);
    return d;
  };
  double d = 2.0;
  ElemPtr first{};
  ASSERT_EQ(offset(0, base, {5, 3}, &d, &first), 0);
  EXPECT_EQ(C_mgqry_getsgt(&first), 2);
  int32_t word10 = 0;
  EXPECT_DOUBLE_EQ(offset_of(first, &word10), 2.0);
  EXPECT_EQ(word10, base.elem);

  // Through (5, 5) from the copy at 2: 3 more, on the same base.
  d = 0.0;
  ElemPtr second{};
  // The reported distance is relative to the curve picked, 5 - 2 = 3, while the stored offset is
  // relative to the base, 2 + 3 = 5. Copies of copies therefore don't chain.
  ASSERT_EQ(offset(1, first, {5, 5}, &d, &second), 0);
  EXPECT_NEAR(d, 3.0, 1e-9);
  EXPECT_NEAR(offset_of(second, &word10), 5.0, 1e-9);
  EXPECT_EQ(word10, base.elem);

  // An offset curve that names no base.
  const int32_t zero = 0;
  // With word 10 at 0 there is no base to build on, so the next call must give status 1 and store
  // nothing.
  C_mgrpl_replce_l(&second, 1, 10, &zero);
  const size_t before = elements(15).size();
  ElemPtr none{};
  EXPECT_EQ(offset(0, second, {5, 5}, &d, &none), 1);
  EXPECT_EQ(elements(15).size(), before);
}

}  // namespace
