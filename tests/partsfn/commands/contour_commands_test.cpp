// The contour commands driven as an operator drives them: contours made
// from picked boundaries outlive the command's end, the fiftieth contour is
// the last, and the contours are deleted one by one down to none.
#include "partsfn/commands/contour_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "partsfn/model/contours.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hidden_run.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

class ContourCommandsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    part_ = make_part(PART_KIND_OWN);
    ASSERT_EQ(C_parts_stactive(1, &part_.element), 0);
    C_parts_paglval(PARTS_GV_SET, 10, nullptr);
    DLM_menu_setblock(7);
    dlgmgr_host::clear_transcript();
  }
  static std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
  ElemPtr full_circle(double x, double y) {
    ElemPtr c = circle(x, y, 1.0, 0.0, 2 * std::numbers::pi);
    C_mgqry_update(1);
    return c;
  }
  int32_t contours() const {
    ElemPtr contour{0, 0};
    int32_t n = 0;
    if (C_meqry_gtcntptr(&part_.header, &contour) != 0 || contour.elem == 0) return 0;
    C_mgqry_retrve_l(&contour, 1, 0, &n);
    return n;
  }
  // Contours stored directly, one circle each.
  void store_circles(int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
      ElemPtr c = full_circle(10.0 + 3 * k, 0.0);
      int32_t dir = 1, number = 0;
      ASSERT_EQ(C_parts_ctcont(&part_.header, 1, &c, &c, &dir, &number), 0);
    }
    C_mgqry_update(1);
  }
  // The centre x of each contour's first piece, in contour order.
  std::vector<double> first_centres() const {
    ElemPtr contour{0, 0};
    if (C_meqry_gtcntptr(&part_.header, &contour) != 0 || contour.elem == 0) return {};
    std::vector<int32_t> w(static_cast<size_t>(C_mgqry_getdleng(&contour)));
    C_mgqry_retrve_l(&contour, static_cast<int32_t>(w.size()), 0, w.data());
    std::vector<double> out;
    for (size_t at = 1, n = 0; n < static_cast<size_t>(w[0]) && at + 4 <= w.size(); ++n, at += w[at] & 0xFFFF) {
      double x = 0.0;
      std::memcpy(&x, &w[at + 2], sizeof x);
      out.push_back(x);
    }
    return out;
  }
  static bool shown(uint32_t number) { return transcript_has("message 7 " + std::to_string(number)); }
  Part part_{};
};

// The first contour asks for the z value; a pick that does not continue
// the chain fails the boundary with 7/351 and a new one starts; the square
// closes as contour 1 and a circle as contour 2.  The command ends by
// taking back the step's work, yet both contours and the z value stay.
TEST_F(ContourCommandsTest, MadeContoursAndTheZValueOutliveTheCommand) {
  const ElemPtr a = line(0, 0, 4, 0), b = line(4, 0, 4, 4), c = line(4, 4, 0, 4), d = line(0, 4, 0, 0);
  const ElemPtr far = line(20, 20, 30, 20);
  C_mgqry_update(1);
  const ElemPtr circ = full_circle(2, 2);
  int32_t refusal = 0;
  script("key 12.5\n" + pick(a) + pick(b) + pick(far) + pick(a) + pick(b) + pick(c) + pick(d) + pick(circ) + "end\n");
  EXPECT_EQ(parts_contour_make(2, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  for (uint32_t m : {72u, 351u, 305u}) EXPECT_TRUE(shown(m)) << m;
  EXPECT_EQ(contours(), 2);
  double z = 0.0;
  C_parts_gtzvalue(&part_.element, &z);
  EXPECT_DOUBLE_EQ(z, 12.5);
  EXPECT_EQ(DWM_mwh_GetBoundaryFlag(), 0);
  EXPECT_EQ(C_parts_gtpckelm(), 0);
}

// The contour keeps the way the boundary runs round, however its lines
// were drawn: a free line across each square is hidden exactly where it
// lies inside it once a run over the view sees the contours.  A square of
// a line and a chain of three segments is read whole, the chain drawn
// either way.
TEST_F(ContourCommandsTest, ContoursMadeFromPicksHideWhatLiesBehindThem) {
  struct Square {
    double x;        // left edge; the square is 4 wide
    bool backwards;  // its right and left edges, or its chain, drawn against the way round
    bool chain;      // its right, top and left edges one chain of segments
  };
  const Square squares[] = {{0, false, false}, {10, true, false}, {20, false, true}, {30, true, true}};
  std::string picks = "key 3\n";
  std::vector<ElemPtr> across;
  for (const Square& q : squares) {
    const double x = q.x, r = q.x + 4;
    if (q.chain) {
      const std::vector<double> round = {r, 0, r, 4, x, 4, x, 0}, back = {x, 0, x, 4, r, 4, r, 0};
      std::vector<double> data = {1, 0, 3, 1};
      for (double d : q.backwards ? back : round) data.push_back(d);
      picks += pick(line(x, 0, r, 0)) + pick(store(15, 3, data));
    } else {
      picks += pick(line(x, 0, r, 0)) + (q.backwards ? pick(line(r, 4, r, 0)) : pick(line(r, 0, r, 4))) +
               pick(line(r, 4, x, 4)) + (q.backwards ? pick(line(x, 0, x, 4)) : pick(line(x, 4, x, 0)));
    }
    C_mecrt_ststoelm(nullptr);
    across.push_back(line(x - 2, 1, r + 2, 1));
  }
  C_mgqry_update(1);
  int32_t refusal = 0;
  script(picks + "end\n");
  EXPECT_EQ(parts_contour_make(2, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  ASSERT_EQ(contours(), 4);
  C_parts_stcontsw(&part_.element, 1);
  C_parts_exitpmod();
  ASSERT_EQ(C_parts_exechide(1, 0), 0);
  for (size_t k = 0; k < across.size(); ++k) {
    ASSERT_EQ(C_parts_gethdnum(&across[k]), 1) << k;
    double l[5], slot[3];
    C_mgqry_retrve(&across[k], 5, 0, l);
    C_parts_gethdinf(&across[k], slot);
    const double x0 = l[2] * l[0] + slot[1] * l[1], x1 = l[2] * l[0] + slot[2] * l[1];
    EXPECT_NEAR(std::min(x0, x1), squares[k].x, 1e-9) << k;
    EXPECT_NEAR(std::max(x0, x1), squares[k].x + 4, 1e-9) << k;
  }
}

// With 49 contours the next boundary is stored as the fiftieth without
// asking the z value again; the one after is refused with 7/308 and ends
// the command; a part that already has 50 is refused at once.
TEST_F(ContourCommandsTest, TheFiftiethContourIsTheLast) {
  store_circles(49);
  const ElemPtr one = full_circle(-5, 0), two = full_circle(-10, 0);
  int32_t refusal = 0;
  script(pick(one) + pick(two));
  EXPECT_EQ(parts_contour_make(2, &refusal), 11);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_TRUE(shown(305));
  EXPECT_TRUE(shown(308));
  EXPECT_FALSE(shown(72));
  EXPECT_EQ(contours(), 50);
  dlgmgr_host::clear_transcript();
  script("");
  EXPECT_EQ(parts_contour_make(2, &refusal), 11);
  EXPECT_TRUE(shown(308));
}

// A pick on the shown contour element makes the contour nearest the pick
// current, and the reply deletes that one; a pick of anything else keeps
// the current contour.
TEST_F(ContourCommandsTest, APickOnTheContoursMakesTheNearestOneCurrent) {
  store_circles(3);
  ElemPtr contour{0, 0}, elsewhere = line(40, 40, 50, 40);
  C_meqry_gtcntptr(&part_.header, &contour);
  dlgmgr_host::set_pick_names([&](const std::string& name, ElemPtr* e) {
    *e = name == "K" ? contour : elsewhere;
    return true;
  });
  int32_t refusal = 0;
  script("menu 3 1\npick @K 13 1.2\nback\nend\n");
  EXPECT_EQ(parts_contour_show(2, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(first_centres(), (std::vector<double>{10.0, 16.0}));
  int32_t one = 1;
  C_parts_paglval(PARTS_GV_SET, 10, &one);
  script("menu 3 1\npick @L 45 40\nback\nend\n");
  EXPECT_EQ(parts_contour_show(2, &refusal), 6);
  EXPECT_EQ(first_centres(), (std::vector<double>{16.0}));
}

// A contour with a chain of segments is picked along the chain too: the
// pick next to the chain's top edge takes the square, not the circle
// nearer than its bottom line.
TEST_F(ContourCommandsTest, APickAlongAChainPieceTakesItsContour) {
  ElemPtr square[2] = {line(0, 0, 4, 0), store(15, 3, {1, 0, 3, 1, 4, 0, 4, 4, 0, 4, 0, 0})};
  ElemPtr round = full_circle(2, 7);
  int32_t dirs[2] = {0, 0}, number = 0;
  ASSERT_EQ(C_parts_ctcont(&part_.header, 2, square, square, dirs, &number), 0);
  ASSERT_EQ(C_parts_ctcont(&part_.header, 1, &round, &round, dirs, &number), 0);
  C_mgqry_update(1);
  ElemPtr contour{0, 0};
  C_meqry_gtcntptr(&part_.header, &contour);
  dlgmgr_host::set_pick_names([&](const std::string&, ElemPtr* e) {
    *e = contour;
    return true;
  });
  int32_t two = 2, refusal = 0;
  C_parts_paglval(PARTS_GV_SET, 10, &two);
  script("menu 3 1\npick @K 2 4.2\nback\nend\n");
  EXPECT_EQ(parts_contour_show(2, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(first_centres(), (std::vector<double>{2.0}));
}

// Menu 13: row 4 shows the contour switch on entry; while the contour is
// shown alone (row 3 item 1), the reply deletes the current contour: 3 of 3 leaves 2 current, and the
// last one ends the command with 31 and takes the contour data away, so
// that the next contour asks for the z value again.
TEST_F(ContourCommandsTest, DeletingContoursDownToNone) {
  store_circles(3);
  C_parts_stcontsw(&part_.element, 0);
  int32_t three = 3;
  C_parts_paglval(PARTS_GV_SET, 10, &three);
  int32_t refusal = 0;
  script("end\n");
  EXPECT_EQ(parts_contour_show(2, &refusal), 6);
  EXPECT_TRUE(transcript_has("attn 0x0: end")) << transcript();
  DLM_menu_setid(13);
  EXPECT_EQ(DLM_menu_query(4), 2);
  EXPECT_EQ(DLM_menu_query(3), 2);
  C_parts_paglval(PARTS_GV_SET, 10, &three);
  script("menu 3 1\nback\nend\n");
  EXPECT_EQ(parts_contour_show(2, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_TRUE(shown(307));
  EXPECT_EQ(contours(), 2);
  EXPECT_EQ(C_parts_gtcontpk(), 0);

  int32_t two = 2;
  C_parts_paglval(PARTS_GV_SET, 10, &two);
  script("menu 3 1\nback\nback\n");
  EXPECT_EQ(parts_contour_show(2, &refusal), 31);
  EXPECT_TRUE(shown(306));
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(contours(), 0);

  script("");
  EXPECT_EQ(parts_contour_show(2, &refusal), 28);
  EXPECT_TRUE(shown(306));
  dlgmgr_host::clear_transcript();
  script("end\n");
  EXPECT_EQ(parts_contour_make(2, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_TRUE(shown(72));
}

// Row 4 of menu 13 sets the switch; outside part mode menu 11 answers 10.
TEST_F(ContourCommandsTest, TheSwitchRowAndMenuElevenOutsidePartMode) {
  store_circles(1);
  int32_t refusal = 0, on = -1;
  script("menu 4 2\nmenu 4 1\nend\n");
  EXPECT_EQ(parts_contour_show(2, &refusal), 6);
  EXPECT_TRUE(shown(339));
  EXPECT_TRUE(shown(338));
  C_parts_gtcontsw(&part_.element, &on);
  EXPECT_EQ(on, 1);
  C_parts_stpartsm(0);
  EXPECT_EQ(parts_contour_menu(&refusal), 10);
}

}  // namespace
