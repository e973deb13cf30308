#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

constexpr double kTurn = 6.283185307179586;

// A base line B (y = 0 from x = 0 to 100) and a circle C (centre (50, 50),
// radius 10) on a view of scale 1 along the model axes.
class LineCommands : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
    UNITS.angle_tol = 0.0001;
    FKLCMN = FklcmnBlock{};
    FKDIRV = FkdirvBlock{};
    BOUND.shown = ElemPtr{0, 0};
    ssrlib_host::reset();
    base_ = store(2, {0, 1, 0, 0, 100});
    circle_ = store(3, {50, 50, 10, 0, kTurn});
    C_mgqry_update(1);
  }
  void TearDown() override {
    ssrlib_host::reset();
    FrameTest::TearDown();
  }
  // Runs item (with its choice) under the script, which must be used up.
  int32_t run(int32_t item, int32_t choice, const std::string& text) {
    script(text);
    // The entry's blocks and the item's sub-menu, as the family shows them.
    DLM_menu_setblock(2);
    DLM_msg_setblock(2);
    DLM_menu_setid(item == 6 ? 7 : item + 1);
    FKLCMN.item = item;
    FKLCMN.extent = choice;
    FKLCMN.item6_choice = item == 6 ? choice : 0;
    int32_t result = -1;
    switch (item) {
      case 1: result = C_fklc_horline(choice); break;
      case 2: result = C_fklc_verline(choice); break;
      case 3: result = C_fklc_parline(choice); break;
      case 4: result = C_fklc_perline(choice); break;
      case 5: result = C_fklc_angline(choice); break;
      case 6: result = C_fklc_extline(); break;
    }
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return result;
  }
  // The live elements of a type, the fixture's own left out.
  std::vector<ElemPtr> made(int32_t type) const {
    std::vector<ElemPtr> out;
    for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
      ElemPtr e{MD.current_instance, p};
      int32_t t = 0, s = 0, third = 0, length = 0;
      if (C_mgqry_gethdr(&e, &t, &s, &third, &length) == 0 && t == type && e != base_ && e != circle_ &&
          third == 1)
        out.push_back(e);
    }
    return out;
  }
  static std::vector<double> line_of(const ElemPtr& e) {
    std::vector<double> l(5);
    C_mgqry_retrve(&e, 5, 0, l.data());
    return l;
  }
  static void ends(const std::vector<double>& l, double* a, double* b) {
    a[0] = l[3] * l[1] + l[2] * l[0], a[1] = -l[3] * l[0] + l[2] * l[1];
    b[0] = l[4] * l[1] + l[2] * l[0], b[1] = -l[4] * l[0] + l[2] * l[1];
  }
  ElemPtr base_{}, circle_{};
};

// The constructions of items 1 to 5 and of item 6 with choice 3: the new
// line's ends and point elements against hand values, and each checked
// again on its own terms (direction against B by the cross or dot
// product, distance to C, an end on the picked element).
TEST_F(LineCommands, ConstructionsAgainstHandValues) {
  enum Check { kAlongB, kAcrossB, kTouchesC, kAt30Degrees, kEndOnB };
  struct Case {
    const char* name;
    int32_t item, choice;
    std::vector<std::vector<double>> points;  // point elements the case adds first
    std::string script;
    double a[2], b[2];  // the ends, t0 first
    size_t point_elements;
    Check check;
  } cases[] = {
      {"full length at a keyed height", 1, 2, {}, "key 25\nend\n", {-1000, 25}, {1000, 25}, 0, kAlongB},
      {"centred on a keyed point", 2, 3, {}, "key 30,20\nkey 40\nend\n", {30, 40}, {30, 0}, 0, kAcrossB},
      {"parallel from a position toward a side", 3, 1, {}, "point 0 30\npick 50 0\nkey 25\npoint 100 30\nend\n",
       {0, 30}, {25, 30}, 2, kAlongB},
      {"horizontal touching C where picked", 1, 1, {}, "pick 50 61\nkey 30\npoint 100 60\nend\n", {50, 60},
       {80, 60}, 2, kTouchesC},
      {"horizontal touching C below", 1, 1, {}, "pick 50 39\nkey 30\npoint 0 40\nend\n", {20, 40}, {50, 40}, 2,
       kTouchesC},
      {"angled at a keyed 30 degrees", 5, 1, {}, "key 0,0\nkey 30\nkey 20\npoint 20 20\nend\n", {0, 0},
       {17.32050808, 10}, 2, kAt30Degrees},
      {"perpendicular from a point element to B", 4, 1, {{10, 10}}, "pick 10 10\npick 50 0\npick 70 0\nend\n",
       {10, 10}, {10, 0}, 1, kEndOnB},
      {"parallel touching C on the picked side", 3, 3, {}, "pick 50 61\npick 50 0\nkey 20\nend\n", {40, 60},
       {60, 60}, 0, kTouchesC},
      {"vertical through a line's middle", 2, 1, {}, "pick 52 0\nkey 5\npoint 0 10\nend\n", {50, 5}, {50, 0}, 1,
       kAcrossB},
      {"line through two points with margins", 6, 3, {{0, -20}, {100, -20}}, "pick 0 -20\npick 100 -20\nend\n",
       {-2, -20}, {102, -20}, 0, kAlongB},
      {"short line through two points", 6, 3, {{0, -20}, {10, -20}}, "pick 0 -20\npick 10 -20\nend\n",
       {-1, -20}, {11, -20}, 0, kAlongB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const auto& p : c.points) store(1, p);
    C_mgqry_update(1);
    const size_t points_before = made(1).size();
    EXPECT_EQ(run(c.item, c.choice, c.script), 1);
    std::vector<ElemPtr> lines = made(2);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<double> l = line_of(lines[0]);
    double a[2], b[2];
    ends(l, a, b);
    EXPECT_LT(l[3], l[4]);
    EXPECT_NEAR(a[0], c.a[0], 1e-6);
    EXPECT_NEAR(a[1], c.a[1], 1e-6);
    EXPECT_NEAR(b[0], c.b[0], 1e-6);
    EXPECT_NEAR(b[1], c.b[1], 1e-6);
    EXPECT_EQ(made(1).size() - points_before, c.point_elements);
    const double u[2] = {l[1], -l[0]};  // the new line's direction
    switch (c.check) {
      case kAlongB: EXPECT_NEAR(u[1], 0.0, 1e-12); break;
      case kAcrossB: EXPECT_NEAR(u[0], 0.0, 1e-12); break;
      case kTouchesC: EXPECT_NEAR(std::fabs(l[0] * 50 + l[1] * 50 - l[2]), 10.0, 1e-9); break;
      case kAt30Degrees: EXPECT_NEAR(std::fabs(u[1]), 0.5, 1e-12); break;  // the cross product with B
      case kEndOnB: EXPECT_NEAR(std::fmin(std::fabs(a[1]), std::fabs(b[1])), 0.0, 1e-12); break;
    }
    if (c.item == 6) {
      // Past each point by the same margin, in line style 1.
      const double* p0 = c.points[0].data();
      const double* p1 = c.points[1].data();
      EXPECT_NEAR(std::hypot(a[0] - p0[0], a[1] - p0[1]), std::hypot(b[0] - p1[0], b[1] - p1[1]), 1e-9);
      int32_t attr[kElemAttrWords] = {};
      C_mgqry_retrvh(&lines[0], attr);
      EXPECT_EQ(attr[3], 1);
    }
  }
}

// The cross lines of choice 4: a picked circle's centre lines with the
// overhang at both ends and no length prompt; a point asks for the length;
// item 4 on an ellipse gives its two centre lines.
TEST_F(LineCommands, CrossLines) {
  FKLCMN.overhang = 2;
  EXPECT_EQ(run(3, 4, "pick 50 61\npick 50 0\nend\n"), 1);
  EXPECT_FALSE(shown("2/45"));
  std::vector<ElemPtr> lines = made(2);
  ASSERT_EQ(lines.size(), 2u);
  for (const ElemPtr& e : lines) {
    std::vector<double> l = line_of(e);
    EXPECT_NEAR(l[4] - l[3], 24.0, 1e-9);  // (10 + 2) both ways
    EXPECT_NEAR(l[0] * 50 + l[1] * 50, l[2], 1e-9);
  }
  std::vector<double> l0 = line_of(lines[0]), l1 = line_of(lines[1]);
  EXPECT_NEAR(l0[0] * l1[0] + l0[1] * l1[1], 0.0, 1e-12);
  EXPECT_TRUE(made(1).empty());
  EXPECT_EQ(FKLCMN.length, 24.0);

  SetUp();
  FKLCMN.overhang = 2;
  EXPECT_EQ(run(1, 4, "point 10 10\nkey 6\nend\n"), 1);
  EXPECT_TRUE(shown("2/45"));
  ASSERT_EQ(made(2).size(), 2u);
  EXPECT_NEAR(line_of(made(2)[0])[4] - line_of(made(2)[0])[3], 6.0, 1e-9);

  // Item 5's cross line is square to the main line through its middle.
  SetUp();
  EXPECT_EQ(run(5, 4, "point 0 0\nkey 45\nkey 10\nend\n"), 1);
  lines = made(2);
  ASSERT_EQ(lines.size(), 2u);
  l0 = line_of(lines[0]);
  l1 = line_of(lines[1]);
  EXPECT_NEAR(l0[0] * l1[0] + l0[1] * l1[1], 0.0, 1e-12);
  EXPECT_NEAR(l1[4] - l1[3], 10.0, 1e-9);
  EXPECT_NEAR(l1[2], 0.0, 1e-9);  // through the point

  SetUp();
  EllipseRecord r{{20, 30}, {8, 0}, {0, 3}, 0, kTurn};
  int32_t header[kElemAttrWords] = {15, 1, 1}, st = 1;
  ElemPtr ellipse{};
  C_mgcrt_stoell(header, &r, &ellipse, &st);
  ASSERT_EQ(st, 0);
  C_mgqry_update(1);
  FKLCMN.overhang = 1;
  EXPECT_EQ(run(4, 4, "pick @" + std::to_string(ellipse.elem) + "\nend\n"), 1);
  lines = made(2);
  ASSERT_EQ(lines.size(), 2u);
  std::vector<double> lengths;
  for (const ElemPtr& e : lines) {
    std::vector<double> l = line_of(e);
    EXPECT_NEAR(l[0] * 20 + l[1] * 30, l[2], 1e-9);
    lengths.push_back(l[4] - l[3]);
  }
  EXPECT_NEAR(lengths[0] + lengths[1], 2 * (3 + 1) + 2 * (8 + 1), 1e-9);
}

// Constructions that cannot be made show message 40 or 52 and store
// nothing; the same point picked twice asks again without a message.
TEST_F(LineCommands, DegenerateInputsStoreNothing) {
  struct Case {
    const char* name;
    int32_t item, choice;
    std::string script;
    const char* message;
    size_t lines;
  } cases[] = {
      {"keyed length not above the tolerance", 3, 3, "point 0 30\npick 50 0\nkey 0.0005\nkey 0\nend\n", "2/52", 0},
      {"length from a point too short", 2, 1, "point 5 5\nkey 0.0009\nend\n", "2/52", 0},
      {"two coincident points", 6, 3, "pick @P1\npick @P2\nend\n", "2/40", 0},
      {"a horizontal tangent on a straight curve", 1, 1, "pick 25 25\nend\n", "2/40", 0},
      {"a parallel to a straight curve's missing tangent", 3, 1, "pick 25 25\npick 50 0\nend\n", "2/40", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ElemPtr p1 = store(1, {5, -5}), p2 = store(1, {5, -5});
    const double pts[4] = {20, 20, 30, 30}, tans[4] = {0.7071067811865476, 0.7071067811865476, 0.7071067811865476,
                                                       0.7071067811865476};
    const double chord = std::hypot(10.0, 10.0);
    int32_t header[kElemAttrWords] = {15, 0, 1}, st = 1;
    ElemPtr curve{};
    C_mgcrt_stocrv(header, 2, pts, tans, &chord, &curve, &st);
    ASSERT_EQ(st, 0);
    C_mgqry_update(1);
    std::string text = c.script;
    for (const auto& [name, e] : {std::pair{"@P1", p1}, std::pair{"@P2", p2}}) {
      const size_t at = text.find(name);
      if (at != std::string::npos) text.replace(at, 3, "@" + std::to_string(e.elem));
    }
    EXPECT_EQ(run(c.item, c.choice, text), 1);
    EXPECT_TRUE(shown(c.message));
    EXPECT_EQ(made(2).size(), c.lines);
  }

  SetUp();
  ElemPtr a = store(1, {0, -20});
  store(1, {30, -20});
  C_mgqry_update(1);
  const std::string again = "pick @" + std::to_string(a.elem) + "\n";
  EXPECT_EQ(run(6, 3, again + again + "pick 30 -20\nend\n"), 1);
  EXPECT_FALSE(shown("2/40"));
  EXPECT_EQ(made(2).size(), 1u);
}

// The closing prompt of items 3 to 5: the reply takes the new line off the
// display and shows it again; leaving while it is off takes it away, and
// any input starts the next line at once, without the first prompt.
TEST_F(LineCommands, ClosingPromptSwitchesTheDisplay) {
  EXPECT_EQ(run(3, 3, "point 0 30\npick 50 0\nkey 10\nback\nback\nend\n"), 1);
  ASSERT_EQ(made(2).size(), 1u);
  EXPECT_EQ(C_mgqry_getshob(&made(2)[0]), 1);

  SetUp();
  EXPECT_EQ(run(3, 3, "point 0 30\npick 50 0\nkey 10\nback\nend\n"), 1);
  EXPECT_TRUE(made(2).empty());

  SetUp();
  EXPECT_EQ(run(5, 3, "point 0 0\nkey 0\nkey 10\npoint 0 20\nkey 90\nkey 4\nmenu 1 3\n"), 0);
  std::vector<ElemPtr> lines = made(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(count("attn 0x7: point 0 20"), 0);  // taken at the closing prompt
  EXPECT_EQ(count("attn 0xf: point 0 20"), 1);
  int prompts = 0;
  for (const std::string& m : messages()) prompts += m == "2/5";
  EXPECT_EQ(prompts, 1);
  std::vector<double> second = line_of(lines[1]);
  EXPECT_NEAR(second[0], -1.0, 1e-12);  // 90 degrees: the normal (-1, 0)
  EXPECT_NEAR(second[4] - second[3], 4.0, 1e-12);
}

// Items 1 and 2: the reply at the closing prompt switches the display of
// the BOUND element, not the new line; the last line then stays what it
// was for the switch's parallel copy.
TEST_F(LineCommands, ReplySwitchesTheBoundElement) {
  BOUND.shown = circle_;
  EXPECT_EQ(run(1, 2, "key 25\nback\nexpect message 2 4\nback\nend\n"), 1);
  EXPECT_EQ(C_mgqry_getshob(&circle_), 1);
  ASSERT_EQ(made(2).size(), 1u);
  EXPECT_EQ(C_mgqry_getshob(&made(2)[0]), 1);

  SetUp();
  BOUND.shown = circle_;
  EXPECT_EQ(run(1, 2, "key 25\nback\nend\n"), 1);
  EXPECT_EQ(C_mgqry_getgt(&circle_), 0);  // left switched off: taken away
  EXPECT_EQ(made(2).size(), 1u);
}

// The switch of choice group 4, read at the closing prompt: in state 2 a
// keyed value places the last line again, moved by the value from its
// middle, with its extent; a switched BOUND element keeps the line before
// as the last line.
TEST_F(LineCommands, SwitchStateTwoCopiesTheLastLine) {
  EXPECT_EQ(run(1, 1, "point 10 5\nkey 20\npoint 50 5\nmenu 4 2\nkey 7\nend\n"), 1);
  std::vector<ElemPtr> lines = made(2);
  ASSERT_EQ(lines.size(), 2u);
  double a[2], b[2];
  ends(line_of(lines[1]), a, b);
  EXPECT_NEAR(a[0], 10, 1e-9);
  EXPECT_NEAR(a[1], 12, 1e-9);
  EXPECT_NEAR(b[0], 30, 1e-9);
  EXPECT_NEAR(b[1], 12, 1e-9);
  EXPECT_EQ(made(1).size(), 4u);  // choice 1 stores both ends each time
  EXPECT_EQ(FKLCMN.two_state, 2);

  // Item 2, choice 2: a single value sets the abscissa, full length, no
  // point elements; the switch's state reads 1 again from a menu pick.
  SetUp();
  EXPECT_EQ(run(2, 2, "key 15\nmenu 4 1\nkey 40\nend\n"), 1);
  lines = made(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(line_of(lines[1])[2], 40, 1e-12);
  EXPECT_TRUE(made(1).empty());
}

// Each result of a store: the model full ends the family after the
// acknowledgements; a display update that drew nothing refreshes and asks
// for the next line at once.
TEST_F(LineCommands, StoreResults) {
  coreutil_host::fail_stores(1);
  EXPECT_EQ(run(1, 2, "key 25\nack\nend\n"), 1);
  EXPECT_TRUE(made(2).empty());

  SetUp();
  ssrlib_host::fail_updates(1);
  EXPECT_EQ(run(3, 3, "point 0 30\npick 50 0\nkey 10\npoint 0 40\npick 50 0\nkey 10\nend\n"), 1);
  EXPECT_EQ(made(2).size(), 2u);
  EXPECT_EQ(count("attn 0x7: point 0 40"), 1);  // the first step, not the closing prompt

  SetUp();
  store(1, {0, -20});
  store(1, {100, -20});
  C_mgqry_update(1);
  ssrlib_host::fail_updates(1);
  EXPECT_EQ(run(6, 3, "pick 0 -20\npick 100 -20\npick 0 -20\npick 100 -20\nend\n"), 1);
  EXPECT_EQ(made(2).size(), 2u);
  int closing = 0;  // the first line went on to the next without its closing prompt
  for (const std::string& m : messages()) closing += m == "2/36";
  EXPECT_EQ(closing, 1);
}

// The entry reaches the commands with the chosen extent, the first one
// when none is chosen; a menu pick of another extent runs the item again
// with it.
TEST_F(LineCommands, EntryPassesTheExtent) {
  script("menu 1 1\nmenu 2 2\nkey 25\nend\n");
  EXPECT_EQ(C_fklc_mainlc(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(FKLCMN.extent, 2);
  std::vector<ElemPtr> lines = made(2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(line_of(lines[0])[3], -1000.0);
}

}  // namespace
