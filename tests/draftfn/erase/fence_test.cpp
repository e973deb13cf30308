// The fence's corners under a script: the first two positions are opposite
// corners, the third picks the nearer corner and the fourth moves it; the
// rectangle stays axis-parallel and is written into the fence element; the
// rubber band runs from the corner that stays.  The fence dragged; single
// picks of whole elements; the display list around the confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ssrlib/ssrlib_host.h"

#include "tests/draftfn/erase/erase_fixture.h"

namespace {

class FenceCorners : public EraseTest {};

TEST_F(FenceCorners, TheThirdPositionChoosesTheCornerTheFourthMoves) {
  struct Case {
    const char* name;
    const char* positions;
    double c1[2], c2[2];
    const char* band;  // the rubber band of the last wait
  };
  const Case cases[] = {
      {"two corners", "point 50 50\npoint 0 0\n", {50, 50}, {0, 0}, "rubber band 2 50 50"},
      {"the second corner moved", "point 0 0\npoint 50 50\npoint 45 40\npoint 60 70\n", {0, 0}, {60, 70}, "rubber band 2 0 0"},
      {"the first corner moved", "point 0 0\npoint 50 50\npoint 5 5\npoint -10 -20\n", {-10, -20}, {50, 50}, "rubber band 2 50 50"},
      {"moved twice", "point 0 0\npoint 50 50\npoint 5 5\npoint 10 0\npoint 49 49\npoint 30 30\n", {10, 0}, {30, 30}, "rubber band 2 10 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    int32_t tmpl[kElemAttrWords] = {15, 3, 1};
    int32_t st = 0;
    C_mgcrt_stoelm(tmpl, 46, FKCMCM.data, nullptr, &FKCMCM.fence, &st);
    ASSERT_EQ(st, 0);
    script(std::string(c.positions) + "end\n");
    EXPECT_EQ(fkcm_fencept(0), DLM_ATTN_END);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(FKCMCM.points, 5);
    EXPECT_EQ(FKCMCM.input_state, 36);
    std::string band;
    for (const std::string& r : records())
      if (r.rfind("rubber band", 0) == 0) band = r;
    EXPECT_EQ(band, c.band);
    const double want[10] = {c.c1[0], c.c1[1], c.c1[0], c.c2[1], c.c2[0], c.c2[1], c.c2[0], c.c1[1], c.c1[0], c.c1[1]};
    double stored[46] = {};
    C_mgqry_retrve(&FKCMCM.fence, 46, 0, stored);
    EXPECT_EQ(stored[2], 4.0);
    EXPECT_EQ(stored[3], 1.0);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(FKCMCM.data[4 + i], want[i]) << i;
      EXPECT_EQ(stored[4 + i], want[i]) << i;
    }
  }
}

class FenceItem : public EraseTest {
 protected:
  // Runs the fence item with the way, action and whole flag chosen in
  // menu 2; the run must end.
  void run_fence(int32_t way, int32_t whole, const std::string& text) {
    DLM_menu_setid(2);
    DLM_menu_change(2, 1, way);
    DLM_menu_change(2, 2, 1);
    DLM_menu_change(2, 3, whole);
    script(text);
    int32_t end = 0;
    fkcm_fence(&end);
    EXPECT_EQ(end, DLM_ATTN_END);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  }
  static void flag(const ElemPtr& e) {
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&e, attr);
    attr[10] = 1;
    C_mgrpl_replch(&e, attr);
  }
  static bool bright(const ElemPtr& e) {
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&e, attr);
    return (attr[9] & 0x800) != 0;
  }
  // A curve (type 15) through point elements: its last two data words are
  // their count and a list element of their element words.
  static ElemPtr curve_through(const std::vector<ElemPtr>& points) {
    std::vector<int32_t> list;
    for (const ElemPtr& p : points) list.push_back(p.elem);
    int32_t ltmpl[kElemAttrWords] = {20, 0, 0};
    ElemPtr l{};
    int32_t st = 0;
    C_mgcrt_stodata(ltmpl, static_cast<int32_t>(list.size()), list.data(), &l, &st);
    std::vector<int32_t> words(8, 0);
    words.push_back(static_cast<int32_t>(points.size()));
    words.push_back(l.elem);
    int32_t tmpl[kElemAttrWords] = {15, 0, 1};
    ElemPtr c{};
    C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(words.size()), words.data(), &c, &st);
    return c;
  }
};

// The fence follows a drag; a menu pick of group 1 then takes what lies
// inside it, and the confirmation erases that.
TEST_F(FenceItem, TheFenceFollowsTheDrag) {
  const ElemPtr in = styled_line(10, 10, 40, 40), across = styled_line(40, 20, 70, 20), out = point_of(80, 80);
  run_fence(3, 1, "drag 0 0 50 50\nmenu 2 1\nmenu 1 1\nback\npoint 0 0\nend\n");
  EXPECT_EQ(count("drag 0 0 50 50"), 1);
  EXPECT_GE(count("rubber band 2 0 0"), 1);
  EXPECT_FALSE(exists(in));
  EXPECT_TRUE(exists(across));
  EXPECT_TRUE(exists(out));
}

// Single picks with whole elements only: a point of sub-type 1 to 3 is
// passed over; a flagged element is refused with message 30; a curve takes
// its defining points with it, and a flagged one refuses the curve.
TEST_F(FenceItem, SinglePicksOfWholeElements) {
  struct Case {
    const char* name;
    int32_t whole;
    bool flag_element, flag_point, curve;
    bool taken, points_taken, refused;
  };
  const Case cases[] = {
      {"a line", 1, false, false, false, true, false, false},
      {"a flagged line", 1, true, false, false, false, false, true},
      {"a flagged line, not whole", 0, true, false, false, true, false, false},
      {"a curve", 1, false, false, true, true, true, false},
      {"a curve, not whole", 0, false, false, true, true, false, false},
      {"a curve with a flagged point", 1, false, true, true, false, false, true},
      {"point of sub-type 2", 1, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    const std::vector<ElemPtr> points = {point_of(1, 1), point_of(2, 2)};
    const bool point = std::string(c.name).rfind("point", 0) == 0;
    const ElemPtr e = c.curve ? curve_through(points) : point ? point_of(5, 5, 2) : styled_line(0, 0, 9, 0);
    if (c.flag_element) flag(e);
    if (c.flag_point) flag(points[1]);
    run_fence(4, c.whole, "pick @" + std::to_string(e.elem) + "\nend\n");
    EXPECT_EQ(bright(e), c.taken);
    EXPECT_EQ(bright(points[0]) && bright(points[1]), c.points_taken);
    EXPECT_EQ(bright(points[0]) || bright(points[1]), c.points_taken);
    EXPECT_EQ(shown("19/30"), c.refused);
  }
}

// With a display list the confirmation's walk is drawn by ssrlib's walk
// call; without one the marks end with -1 and nothing more is drawn.
TEST_F(FenceItem, TheDisplayListDrawsTheConfirmationWalk) {
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "a display list" : "none");
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    ssrlib_host::reset();
    coreutil_host::keep_display_list(kept);
    const ElemPtr in = styled_line(10, 10, 40, 40);
    run_fence(1, 0, "point 0 0\npoint 50 50\nmenu 1 1\nback\nback\nend\n");
    EXPECT_TRUE(shown("19/41"));
    EXPECT_TRUE(exists(in));
    const auto& j = ssrlib_host::journal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "walk 7 0"), kept ? 1 : 0);
  }
}

}  // namespace
