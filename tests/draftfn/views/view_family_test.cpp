#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draftfn/views/view_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

using fkce::Vec3;

class Views : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 1e-6;
    V1 = view("V1");
  }
  static ElemPtr view(const char* name) {
    ElemPtr v{MD.current_instance, 0};
    int32_t error = 1;
    C_meqry_vwname(1, const_cast<char*>(name), &v, &error);
    return error == 0 ? v : ElemPtr{0, 0};
  }
  static std::string active() {
    int32_t state = 1, error = 1;
    ElemPtr v{};
    char name[3] = {};
    C_meqry_actvw(&state, &v);
    C_meqry_vwname(2, name, &v, &error);
    return name;
  }
  // A second view "SD" standing up on the x axis, placed at (300, 0).
  ElemPtr add_view(const char* name, int32_t mode = 1) {
    const double definition[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0};
    const double axis[5] = {300, 0, 1, 0, 1};
    ElemPtr made{};
    int32_t error = 0;
    (mode == 0 ? C_fkce_cmpwk0 : C_fkce_cmpwk1)(&V1, name, definition, axis, &made, &error);
    EXPECT_EQ(error, 0);
    return made;
  }
  int32_t run(const std::string& text) {
    script(text);
    const int32_t rc = C_fkce_maince();
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return rc;
  }
  static void expect_near(const double* found, std::vector<double> want, double tol = 1e-7) {
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(found[i], want[i], tol) << "at " << i;
  }
  ElemPtr V1{};
};

// The frame of three points and of two directions: orthonormal and
// right-handed, its first vector along the first direction, its third
// square to both; degenerate directions refused.
TEST_F(Views, Kernels) {
  struct Case {
    const char* name;
    Vec3 p, q, r;
    int32_t status;
  } cases[] = {
      {"model axes", {0, 0, 0}, {2, 0, 0}, {0, 5, 0}, 0},
      {"a tilted plane", {1, 2, 3}, {1, 1, 0}, {0, 1, 1}, 0},
      {"second direction not square", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0},
      {"collinear points", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 1},
      {"no first direction", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double d[12] = {};
    ASSERT_EQ(fkce::frame(c.p, c.q, c.r, d), c.status);
    if (c.status != 0) continue;
    const Vec3 e1{d[0], d[1], d[2]}, e2{d[3], d[4], d[5]}, e3{d[6], d[7], d[8]};
    EXPECT_NEAR(fkce::length(e1), 1.0, 1e-12);
    EXPECT_NEAR(fkce::length(e2), 1.0, 1e-12);
    EXPECT_NEAR(fkce::dot(e1, e2), 0.0, 1e-12);
    const Vec3 n = fkce::cross(e1, e2);
    EXPECT_NEAR(fkce::length(n - e3), 0.0, 1e-12);
    EXPECT_NEAR(fkce::length(fkce::cross(e1, c.q)), 0.0, 1e-12);
    EXPECT_GT(fkce::dot(e1, c.q), 0.0);
    EXPECT_NEAR(fkce::dot(e3, c.q), 0.0, 1e-12);
    EXPECT_NEAR(fkce::dot(e3, c.r), 0.0, 1e-12);
    EXPECT_EQ(d[9], c.p.x);
  }
  // Lines crossing, skew and parallel; a line and a plane.
  Vec3 x;
  ASSERT_EQ(fkce::lnxln({0, 0, 5}, {1, 0, 0}, {3, -4, 5}, {0, 1, 0}, &x), 0);
  EXPECT_NEAR(fkce::length(x - Vec3{3, 0, 5}), 0.0, 1e-12);
  EXPECT_EQ(fkce::lnxln({0, 0, 5}, {1, 0, 0}, {3, -4, 6}, {0, 1, 0}, &x), 1);
  EXPECT_EQ(fkce::lnxln({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, &x), 1);
  ASSERT_EQ(fkce::lnxpl({1, 1, 10}, {0, 0, -1}, {0, 0, 2}, {0, 0, 1}, &x), 0);
  EXPECT_NEAR(fkce::length(x - Vec3{1, 1, 2}), 0.0, 1e-12);
  EXPECT_EQ(fkce::lnxpl({1, 1, 10}, {1, 0, 0}, {0, 0, 2}, {0, 0, 1}, &x), 1);
}

// The presets: (1, 1, 1) gives the isometric frame, (2, 1, 1) the same
// turned by a quarter (second, -first), and turned over (f 2) negates the
// second vector's plane components and the third vector's height.
TEST_F(Views, Presets) {
  const double o[3] = {0, 0, 0};
  double d[12];
  fkce::preset_definition(1, 1, 1, o, d);
  expect_near(d, {0.707106871, 0.707106871, 0.0, -0.40824838, 0.40824838, 0.81649663, 0.577350195, -0.577350195,
                  0.577350195},
              1e-6);
  double t[12];
  fkce::preset_definition(2, 1, 1, o, t);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(t[3 * k], d[3 * k + 1], 1e-12);
    EXPECT_NEAR(t[3 * k + 1], -d[3 * k], 1e-12);
    EXPECT_NEAR(t[3 * k + 2], d[3 * k + 2], 1e-12);
  }
  double f[12];
  fkce::preset_definition(1, 1, 2, o, f);
  expect_near(f, {d[0], d[1], d[2], -d[3], -d[4], d[5], d[6], d[7], -d[8]}, 1e-12);
}

// Names: one character gets a blank, letters are upper-cased, blanks and
// empty texts are no names.
TEST_F(Views, NameRules) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
  } cases[] = {{"A", true, "A "}, {"ab", true, "AB"}, {"sd-front", true, "SD"}, {"  ", false, ""}, {"", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char name[3] = {};
    ASSERT_EQ(fkce::name_of_text(c.text, static_cast<int32_t>(std::string(c.text).size()), name), c.ok);
    if (c.ok) {
      EXPECT_STREQ(name, c.name);
    }
  }
}

// With one view the items that need a second are greyed; with two every
// item is enabled.  Item 0 shows message 9.
TEST_F(Views, EntryEnablesItems) {
  EXPECT_EQ(run("end\n"), 1);
  for (int item : {2, 5, 6, 9, 10, 11}) EXPECT_EQ(count("menu enabled 20 1 1 " + std::to_string(item) + " 0"), 1);
  EXPECT_EQ(count("menu enabled 20 1 1 1 0"), 0);
  EXPECT_TRUE(shown("20/9"));
  dlgmgr_host::clear_transcript();
  add_view("SD");
  EXPECT_EQ(run("end\n"), 1);
  EXPECT_EQ(count("menu enabled 20 1 1 -2 1"), 1);
}

// No active view: message 64 and nothing but the wait for the end; a
// protected instance: message 127.
TEST_F(Views, EntryRefusals) {
  coreutil_host::set_instance_tests(MD.current_instance, false, true);
  EXPECT_EQ(run("end\n"), 1);
  EXPECT_TRUE(shown("20/127"));
  EXPECT_FALSE(shown("20/9"));
}

// A view from the reference line (0, 0)-(100, 0) with the base point at
// the origin, placed at (300, 0) at scale 1 and named "sd"; a used name is
// refused with 46 first.  Placed on the other side, its x axis turns; in
// a model whose orientation flag is 1 it turns once more.
TEST_F(Views, ViewFromReferenceLine) {
  struct Case {
    double side;
    int32_t orientation_word;
    double u;
  } cases[] = {{300.0, 0, 1.0}, {-300.0, 0, -1.0}, {300.0, 300, -1.0}};
  for (const Case& c : cases) {
    const double side = c.side;
    SCOPED_TRACE(side);
    SetUp();
    const ElemPtr header{MD.current_instance, 1};
    C_mgrpl_replce_l(&header, 1, 0, &c.orientation_word);
    const ElemPtr line = store(ELEM_LINE, {0, 1, 0, 0, 100});
    const ElemPtr base = store(ELEM_POINT, {0, 0});
    const std::string text = "menu 1 1\nmenu 1 1\npick @" + std::to_string(line.elem) + "\npick @" +
                             std::to_string(base.elem) + "\npoint " + std::to_string(side) +
                             " 0\nkey 0\nkey 1\nkey v1\nkey sd\nend\n";
    EXPECT_EQ(run(text), 1);
    EXPECT_TRUE(shown("20/46"));
    const ElemPtr sd = view("SD");
    ASSERT_NE(sd.elem, 0);
    double axis[5], def[12];
    C_meqry_vwaxis(&sd, axis);
    C_meqry_vwdef(&sd, def);
    const double u = c.u;
    expect_near(axis, {side, 0, u, 0, 1});
    expect_near(def, {u, 0, 0, 0, 0, 1, 0, -u, 0, 0, 0, 0});
    EXPECT_EQ(active(), "SD");
  }
}

// Item 2 by name and by stepping: "v1" makes V1 active, the reply key the
// next view; an empty key-in names no view (114).  Message 31 names the
// view the reply key would choose.
TEST_F(Views, MakeActive) {
  add_view("SD", 0);
  EXPECT_EQ(active(), "SD");
  EXPECT_EQ(run("menu 1 2\nkey v1\nkey \"\"\nback\nend\n"), 1);
  EXPECT_EQ(active(), "SD");
  EXPECT_TRUE(shown("20/114"));
  EXPECT_GE(count("message 20 31 V1"), 1);
  EXPECT_GE(count("message 20 31 SD"), 1);
}

// Item 3 blanks everything a view holds but its 2000 elements, item 4
// gives normal brightness; the view active at the start is active again.
TEST_F(Views, BlankAndBrighten) {
  const ElemPtr line = store(ELEM_LINE, {0, 1, 0, 0, 100});
  C_disp_bright(2, &line);
  add_view("SD");
  EXPECT_EQ(run("menu 1 3\nkey v1\nend\n"), 1);
  EXPECT_EQ(C_mgqry_getshob(&line), 0);
  EXPECT_EQ(active(), "V1");
  ElemPtr axis{};
  ASSERT_EQ(C_meqry_getaxelm(1, &axis), 0);
  EXPECT_EQ(C_mgqry_getshob(&axis), 1);
  EXPECT_EQ(run("menu 1 4\nkey v1\nend\n"), 1);
  EXPECT_EQ(C_mgqry_getshob(&line), 0);  // brightening shows nothing again
}

// A view from three points keyed in space: the frame along the first two,
// in the plane of the third; three points on a line start again (62).
TEST_F(Views, ViewFromThreePoints) {
  EXPECT_EQ(run("menu 1 1\nmenu 1 2\nkey 0,0,0\nkey 1,1,1\nkey 2,2,2\n"
                "key 0,0,0\nkey 10,0,0\nkey 0,0,10\npoint 500 0\nback\nkey fr\nend\n"),
            1);
  EXPECT_TRUE(shown("20/62"));
  const ElemPtr fr = view("FR");
  ASSERT_NE(fr.elem, 0);
  double axis[5], def[12];
  C_meqry_vwaxis(&fr, axis);
  C_meqry_vwdef(&fr, def);
  expect_near(axis, {500, 0, 1, 0, 1});
  expect_near(def, {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0});
}

// Two edges meeting at the origin, each drawn towards the corner: picked
// in either order, each direction of the frame points away from the corner.
TEST_F(Views, ViewFromTwoEdges) {
  struct Case {
    const char* name;
    bool x_first;
    std::vector<double> def;
  } cases[] = {{"x edge first", true, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
               {"y edge first", false, {0, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const ElemPtr along_x = store(ELEM_LINE, {0, 1, 0, 100, 0});   // (100, 0) to (0, 0)
    const ElemPtr along_y = store(ELEM_LINE, {-1, 0, 0, 50, 0});   // (0, 50) to (0, 0)
    const ElemPtr first = c.x_first ? along_x : along_y, second = c.x_first ? along_y : along_x;
    EXPECT_EQ(run("menu 1 1\nmenu 1 2\npick @" + std::to_string(first.elem) + "\nback\npick @" +
                  std::to_string(second.elem) + "\nback\npoint 400 0\nback\nkey ed\nend\n"),
              1);
    const ElemPtr ed = view("ED");
    ASSERT_NE(ed.elem, 0);
    double def[12];
    C_meqry_vwdef(&ed, def);
    expect_near(def, c.def);
  }
}

// Keyed angles start the scale at 1.0; a negative scale is below the lower
// limit and becomes 0.0001.  A view the model refuses shows nothing more
// and the view active at the start is active again.
TEST_F(Views, AxonometricAnglesAndRefusal) {
  EXPECT_EQ(run("menu 1 1\nmenu 1 3\nkey 0,0,0\nback\npoint 700 0\nkey -2\nkey an\nend\n"), 1);
  EXPECT_GE(count("message 20 5 1"), 1);
  const ElemPtr an = view("AN");
  ASSERT_NE(an.elem, 0);
  double axis[5], def[12];
  C_meqry_vwaxis(&an, axis);
  C_meqry_vwdef(&an, def);
  expect_near(axis, {700, 0, 1, 0, 0.0001});
  expect_near(def, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  EXPECT_EQ(active(), "AN");

  SetUp();
  coreutil_host::fail_stores(100);
  EXPECT_EQ(run("menu 1 1\nmenu 1 3\nback\nback\npoint 700 0\nback\nkey ax\nend\n"), 1);
  coreutil_host::fail_stores(0);
  EXPECT_EQ(view("AX").elem, 0);
  EXPECT_FALSE(shown("20/24"));
  EXPECT_EQ(active(), "V1");
}

// On a reference instance with the window refresh on, a view chosen by
// name sets no chosen element: the current element stays the one read in
// this pass, never an element of an earlier pass or none.
TEST_F(Views, RefreshKeepsThisPassElement) {
  add_view("SD");
  const ElemPtr x = store(ELEM_POINT, {5, 5});
  ElemPtr pointer = x;
  C_meoper_curelm(3, &pointer);
  coreutil_host::set_instance_tests(MD.current_instance, true, false);
  dlgmgr_host::set_window_refresh(1);
  EXPECT_EQ(run("menu 1 2\nkey sd\nend\n"), 1);
  EXPECT_EQ(active(), "SD");
  ElemPtr now{};
  C_meoper_curelm(1, &now);
  EXPECT_EQ(now, x);
}

// Moves and rescales of V1 re-place everything it holds: a move by
// (10, 5) and back, a turn to 90 degrees about a point (the direction
// (0, 1) exactly) and back to 0, and rescaling 1 to 2 about the origin and back.
TEST_F(Views, MoveTurnRescale) {
  const ElemPtr line = store(ELEM_LINE, {0, 1, 0, 10, 20});
  const ElemPtr p = store(ELEM_POINT, {0, 0});
  const std::string pick = "pick @" + std::to_string(p.elem) + "\n";
  auto ends = [&](const ElemPtr& e) {
    const std::vector<double> l = data(e);  // a x + b y = c from parameter s to e along (b, -a)
    return std::vector<double>{l[2] * l[0] + l[3] * l[1], l[2] * l[1] - l[3] * l[0], l[2] * l[0] + l[4] * l[1],
                               l[2] * l[1] - l[4] * l[0]};
  };
  auto axis = [&]() {
    std::vector<double> a(5);
    C_meqry_vwaxis(&V1, a.data());
    return a;
  };
  EXPECT_EQ(run("menu 1 7\n" + pick + "key 10\nkey 5\nend\n"), 1);
  expect_near(ends(line).data(), {20, 5, 30, 5});
  expect_near(axis().data(), {10, 5, 1, 0, 1});
  EXPECT_EQ(run("menu 1 7\n" + pick + "key -10\nkey -5\n" + pick + "back\nback\nend\n"), 1);
  expect_near(ends(line).data(), {10, 0, 20, 0});
  expect_near(axis().data(), {0, 0, 1, 0, 1});

  EXPECT_EQ(run("menu 1 7\nback\n" + pick + "key 90\nback\nback\nend\n"), 1);
  expect_near(ends(line).data(), {0, 10, 0, 20});
  EXPECT_EQ(axis()[2], 0.0);
  EXPECT_EQ(axis()[3], 1.0);
  // The keyed angle is the new direction: 0 turns it back.
  EXPECT_EQ(run("menu 1 7\nback\n" + pick + "key 0\nback\nback\nend\n"), 1);
  expect_near(ends(line).data(), {10, 0, 20, 0});

  EXPECT_EQ(run("menu 1 8\n" + pick + "key 0\nkey 2\nend\n"), 1);
  expect_near(ends(line).data(), {20, 0, 40, 0});
  expect_near(axis().data(), {0, 0, 1, 0, 2});
  EXPECT_EQ(run("menu 1 8\nkey 1\nkey 5000\nend\n"), 1);
  expect_near(axis().data(), {0, 0, 1, 0, 1000});
  // A negative scale is taken as the lower limit 0.0001, ten million times
  // smaller than 1000 and ten thousand times smaller than 1: refused with
  // 35 and asked again each time, the view left as it was.
  dlgmgr_host::clear_transcript();
  EXPECT_EQ(run("menu 1 8\nkey -5\nexpect message 20 57\nexpect message 20 35\nkey 2\nend\n"), 1);
  expect_near(axis().data(), {0, 0, 1, 0, 2});
  EXPECT_EQ(run("menu 1 8\nkey 1\nkey -5\nexpect message 20 57\nexpect message 20 35\nend\n"), 1);
  expect_near(axis().data(), {0, 0, 1, 0, 1});
  expect_near(ends(line).data(), {10, 0, 20, 0});
}

// Rebasing on SD exchanges the names and re-expresses every definition in
// SD's frame; rebasing back gives the records as before.  The base view
// itself is refused with 37.
TEST_F(Views, Rebase) {
  const ElemPtr sd = add_view("SD", 0);
  double before[2][12];
  C_meqry_vwdef(&V1, before[0]);
  C_meqry_vwdef(&sd, before[1]);
  EXPECT_EQ(run("menu 1 10\nback\nend\n"), 1);
  EXPECT_EQ(view("V1"), sd);
  EXPECT_EQ(view("SD"), V1);
  double d[12];
  C_meqry_vwdef(&sd, d);
  expect_near(d, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  C_meqry_vwdef(&V1, d);
  expect_near(d, {1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0});
  EXPECT_EQ(run("menu 1 10\nend\n"), 1);  // the active view bears the base name now
  EXPECT_TRUE(shown("20/37"));
  C_mgoper_activv(&V1);
  EXPECT_EQ(run("menu 1 10\nback\nend\n"), 1);
  EXPECT_EQ(view("V1"), V1);
  C_meqry_vwdef(&V1, d);
  expect_near(d, std::vector<double>(before[0], before[0] + 12));
  C_meqry_vwdef(&sd, d);
  expect_near(d, std::vector<double>(before[1], before[1] + 12));
}

// Deleting: the base view refused (37), a referenced view refused (29),
// any answer but the reply key deleting nothing; SD deleted with what it
// holds and V1 active again.  An erase that fails takes the deletion back
// whole (86) and leaves SD active.
TEST_F(Views, Delete) {
  const ElemPtr sd = add_view("SD");
  EXPECT_EQ(run("menu 1 9\nend\n"), 1);
  EXPECT_TRUE(shown("20/37"));
  C_mgoper_activv(&sd);
  const ElemPtr line = store(ELEM_LINE, {0, 1, 0, 0, 10});
  const ElemPtr kept = store(ELEM_LINE, {0, 1, 5, 0, 10});
  C_merpl_setersb(1, &kept);
  C_mgqry_update(1);
  EXPECT_EQ(run("menu 1 9\nend\n"), 1);
  EXPECT_TRUE(shown("20/28"));
  EXPECT_TRUE(shown("20/121"));
  EXPECT_EQ(view("SD"), sd);

  dlgmgr_host::clear_transcript();
  EXPECT_EQ(run("menu 1 9\nback\nend\nend\n"), 1);
  EXPECT_TRUE(shown("20/86"));
  EXPECT_EQ(view("SD"), sd);
  EXPECT_EQ(active(), "SD");
  EXPECT_EQ(C_mgqry_getgt(&line), ELEM_LINE);

  C_merpl_setersb(0, &kept);
  int32_t word = 1;
  C_mgrpl_replce_l(&sd, 1, 27, &word);
  C_mgqry_update(1);
  EXPECT_EQ(run("menu 1 9\nend\n"), 1);
  EXPECT_TRUE(shown("20/29"));
  word = 0;
  C_mgrpl_replce_l(&sd, 1, 27, &word);
  C_mgqry_update(1);
  EXPECT_EQ(run("menu 1 9\nback\nend\n"), 1);
  EXPECT_EQ(view("SD").elem, 0);
  EXPECT_EQ(C_mgqry_getgt(&line), 0);
  EXPECT_EQ(C_mgqry_getgt(&kept), 0);
  EXPECT_EQ(active(), "V1");
}

// Deleting a view of dimensions and sets: each dimension goes after both
// its lines, and the compound pass that goes on from where it stood erases the same
// elements in the same order as the one that starts again after each.
TEST_F(Views, DeletionOrderOfBothWalks) {
  std::vector<ElemPtr> orders[2];
  for (int restart = 0; restart < 2; ++restart) {
    SetUp();
    const ElemPtr sd = add_view("SD", 0);
    std::vector<std::vector<ElemPtr>> dims;
    for (int k = 0; k < 4; ++k) {
      ElemPtr lines[2] = {store(ELEM_LINE, {1, 0, 1.0 * k, 0, 5}), store(ELEM_LINE, {1, 0, k + 0.5, 0, 5})};
      ElemPtr dim{};
      int32_t status = 1;
      ASSERT_EQ(C_mecrt_makset(ELEM_DIM_3015, 0, 2, lines, &dim, &status), 0);
      dims.push_back({dim, lines[0], lines[1]});
      // A set that is no compound between them: gone in the first sweep.
      const ElemPtr point = store(ELEM_POINT, {1.0 * k, 9});
      ElemPtr set{};
      ASSERT_EQ(C_mecrt_makset(ELEM_PARAM_SET, 0, 1, &point, &set, &status), 0);
    }
    store(ELEM_POINT, {1, 1});
    C_mgqry_update(1);
    fkce::g_delall_restart = restart == 1;
    fkce::g_erase_order = &orders[restart];
    EXPECT_EQ(fkce::delall(sd), 0);
    fkce::g_erase_order = nullptr;
    fkce::g_delall_restart = false;
    const std::vector<ElemPtr>& order = orders[restart];
    auto at = [&](const ElemPtr& e) { return std::find(order.begin(), order.end(), e) - order.begin(); };
    for (const std::vector<ElemPtr>& d : dims) {
      ASSERT_LT(at(d[0]), static_cast<long>(order.size()));
      EXPECT_GT(at(d[0]), at(d[1]));
      EXPECT_GT(at(d[0]), at(d[2]));
      EXPECT_EQ(C_mgqry_getgt(&d[0]), 0);
    }
  }
  EXPECT_TRUE(orders[0] == orders[1]);
}

}  // namespace

namespace {

// Item 5, a projection line a pick: a point and a circle of V1 give, in the
// side view, vertical lines through their images (x = 310 and x = 293); the
// reply key at the confirmation blanks the line and shows it again, and a
// pick there projects the next element.
TEST_F(Views, ProjectPoints) {
  const ElemPtr p = store(ELEM_POINT, {10, 20});
  const ElemPtr c = store(ELEM_CIRCLE, {-7, 3, 2, 0, 2 * M_PI});
  add_view("SD", 0);
  const size_t before = elements(ELEM_LINE).size();
  EXPECT_EQ(run("menu 1 5\npick @" + std::to_string(p.elem) + "\nback\nback\npick @" + std::to_string(c.elem) +
                "\nend\n"),
            1);
  const std::vector<ElemPtr> lines = elements(ELEM_LINE);
  ASSERT_EQ(lines.size(), before + 2);
  const double want[] = {310, 293};
  for (int k = 0; k < 2; ++k) {
    const std::vector<double> l = data(lines[before + k]);
    for (double t : {l[3], l[4]}) EXPECT_NEAR(l[2] * l[0] + t * l[1], want[k], 1e-9);
    EXPECT_NEAR(l[4] - l[3], 2000, 1e-9);
  }
  EXPECT_EQ(active(), "SD");
}

}  // namespace

namespace {

// Sub-mode 2: two keyed reference values (y of the active view) cut the
// projection line; the next use offers them again and the reply key takes
// them.
TEST_F(Views, ProjectBetweenReferences) {
  const ElemPtr p = store(ELEM_POINT, {10, 20});
  add_view("SD", 0);
  const std::string pick = "pick @" + std::to_string(p.elem) + "\n";
  auto last_ends = [&]() {
    const std::vector<double> l = data(elements(ELEM_LINE).back());
    return std::vector<double>{l[2] * l[0] + l[3] * l[1], l[2] * l[1] - l[3] * l[0], l[2] * l[0] + l[4] * l[1],
                               l[2] * l[1] - l[4] * l[0]};
  };
  EXPECT_EQ(run("menu 1 5\nmenu 1 2\nkey 15\nkey 5\n" + pick + "end\n"), 1);
  std::vector<double> e = last_ends();
  EXPECT_NEAR(e[0], 310, 1e-9);
  EXPECT_NEAR(e[2], 310, 1e-9);
  EXPECT_NEAR(std::fmin(e[1], e[3]), 5, 1e-9);
  EXPECT_NEAR(std::fmax(e[1], e[3]), 15, 1e-9);
  EXPECT_EQ(FKCEC2.reference[0], 15.0);
  EXPECT_EQ(FKCEC2.reference[1], 5.0);
  const size_t before = elements(ELEM_LINE).size();
  EXPECT_EQ(run("menu 1 5\nmenu 1 2\nback\nback\n" + pick + "end\n"), 1);
  EXPECT_EQ(elements(ELEM_LINE).size(), before + 1);
  EXPECT_EQ(last_ends(), e);
}

// Sub-mode 3: every point of V1 chosen by a pick in it, between the
// keyed references 15 and 5 of SD: the point (10, 20), both ends of the
// line (0, 0)-(20, 0), and of the circle about (-7, 3) of radius 2 the two
// points whose lines bound its image, (-9, 3) and (-5, 3).  The active
// view itself is refused (104), an unknown name too (114); the reply key
// at the confirmation blanks the lines and shows them again.
TEST_F(Views, ProjectWholeView) {
  const ElemPtr p = store(ELEM_POINT, {10, 20});
  store(ELEM_LINE, {0, 1, 0, 0, 20});
  store(ELEM_CIRCLE, {-7, 3, 2, 0, 2 * M_PI});
  add_view("SD", 0);
  const ElemPtr own = store(ELEM_POINT, {305, 1});
  const size_t before = elements(ELEM_LINE).size();
  EXPECT_EQ(run("menu 1 5\nmenu 1 3\nkey 15\nkey 5\npick @" + std::to_string(own.elem) + "\nkey zz\npick @" +
                std::to_string(p.elem) + "\nback\nback\nend\n"),
            1);
  EXPECT_TRUE(shown("20/104"));
  EXPECT_TRUE(shown("20/114"));
  const std::vector<ElemPtr> lines = elements(ELEM_LINE);
  ASSERT_EQ(lines.size(), before + 5);
  std::vector<double> xs;
  for (size_t k = before; k < lines.size(); ++k) {
    const std::vector<double> l = data(lines[k]);
    const double y1 = l[2] * l[1] - l[3] * l[0], y2 = l[2] * l[1] - l[4] * l[0];
    EXPECT_NEAR(std::fmin(y1, y2), 5, 1e-9);
    EXPECT_NEAR(std::fmax(y1, y2), 15, 1e-9);
    xs.push_back(std::round(l[2] * l[0] + l[3] * l[1]));
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{291, 295, 300, 310, 320}));
}

}  // namespace

namespace {

// Item 6 carries elements of other views.  The (1, 1, 1) axonometric view
// at the preset's scale, the side view SD, and a right view RS looking
// along model x.
constexpr double kIso[12] = {0.7071067812, 0.7071067812, 0,           -0.4082482905, 0.4082482905, 0.8164965809,
                             0.5773502692, -0.5773502692, 0.5773502692, 0,             0,            0};
constexpr double kSideDef[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0};
constexpr double kRightDef[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};

class ElementProjection : public Views {
 protected:
  ElemPtr make_view(const char* name, const double* definition, std::vector<double> axis, int32_t mode) {
    ElemPtr made{};
    int32_t error = 0;
    (mode == 0 ? C_fkce_cmpwk0 : C_fkce_cmpwk1)(&V1, name, definition, axis.data(), &made, &error);
    EXPECT_EQ(error, 0);
    return made;
  }
  static std::string at(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
  // A line from (x0, y0) to (x1, y1) in the current view.
  ElemPtr line(double x0, double y0, double x1, double y1) {
    const double l = std::hypot(x1 - x0, y1 - y0), u[2] = {(x1 - x0) / l, (y1 - y0) / l};
    return store(ELEM_LINE, {-u[1], u[0], -u[1] * x0 + u[0] * y0, u[0] * x0 + u[1] * y0, u[0] * x1 + u[1] * y1});
  }
  // The ends of a line record.
  static std::vector<double> ends(const ElemPtr& line) {
    const std::vector<double> l = data(line);
    return {l[2] * l[0] + l[3] * l[1], l[2] * l[1] - l[3] * l[0], l[2] * l[0] + l[4] * l[1],
            l[2] * l[1] - l[4] * l[0]};
  }
};

// A circle of radius 10 at V1's origin, with the keyed depth 0, seen from
// the axonometric view: an ellipse about the view's placement with
// semi-axes 10 s and 10 s cos(55 deg) (s the view's scale), kept at the
// confirmation.  A point at the keyed depth 5 carried into the side view.
TEST_F(ElementProjection, CircleBecomesEllipseAndKeyedDepth) {
  const ElemPtr circle = store(ELEM_CIRCLE, {0, 0, 10, 0, 2 * M_PI});
  const ElemPtr point = store(ELEM_POINT, {10, 20});
  make_view("IS", kIso, {600, 0, 1, 0, 1.224745}, 0);
  EXPECT_EQ(run("menu 1 6\nback\n" + at(circle) + "end\n"), 1);
  const std::vector<ElemPtr> made = elements(ELEM_CURVE_15, 1);
  ASSERT_EQ(made.size(), 1u);
  EllipseRecord r{};
  int32_t status = 1;
  ASSERT_EQ(C_mgqry_rdell(&made[0], &r, &status), 0);
  expect_near(r.centre, {600, 0}, 1e-6);
  EXPECT_NEAR(std::hypot(r.major[0], r.major[1]), 12.24744871, 5e-6);
  EXPECT_NEAR(std::hypot(r.minor[0], r.minor[1]), 7.07106781, 5e-6);
  EXPECT_EQ(fkce::view_of(made[0]), view("IS"));

  make_view("SD", kSideDef, {300, 0, 1, 0, 1}, 0);
  EXPECT_EQ(run("menu 1 6\nkey 5\n" + at(point) + "end\n"), 1);
  const std::vector<ElemPtr> points = elements(ELEM_POINT);
  expect_near(data(points.back()).data(), {310, 5});
  EXPECT_EQ(fkce::view_of(points.back()), view("SD"));
}

// Runs of item 6 into SD with the keyed depth 0, V1's points (10, 20) and
// (30, 40) landing at (310, 0) and (330, 0): the temporary group carried
// and blanked at the confirmation, which drops it when left so; a group
// with a member in SD stopped at that member (104); and every element of
// V1 at once, kept.
TEST_F(ElementProjection, GroupAndViewRuns) {
  const ElemPtr p1 = store(ELEM_POINT, {10, 20}), p2 = store(ELEM_POINT, {30, 40});
  make_view("SD", kSideDef, {300, 0, 1, 0, 1}, 0);
  const ElemPtr own = store(ELEM_POINT, {305, 1});
  C_mgqry_update(1);
  auto images = [&]() {
    std::vector<std::vector<double>> out;
    for (const ElemPtr& e : elements(ELEM_POINT))
      if (fkce::view_of(e) == view("SD") && !(e == own)) out.push_back(data(e));
    return out;
  };
  C_group_addtmp(&p1);
  C_group_addtmp(&p2);
  EXPECT_EQ(run("menu 1 6\nback\nback\nback\nend\nend\n"), 1);
  EXPECT_TRUE(shown("20/107"));
  EXPECT_EQ(count("message 20 108"), 2);  // the new points blanked and asked again
  EXPECT_TRUE(images().empty());

  C_group_inttmp();
  for (const ElemPtr& e : {p1, own, p2}) C_group_addtmp(&e);
  dlgmgr_host::clear_transcript();
  EXPECT_EQ(run("menu 1 6\nback\nback\nend\n"), 1);
  EXPECT_TRUE(shown("20/104"));
  for (const std::vector<double>& at : images()) EXPECT_NE(at[0], 330);

  C_group_inttmp();
  C_mgqry_update(0);
  const size_t before = images().size();
  EXPECT_EQ(run("menu 1 6\nmenu 1 3\nback\n" + at(p1) + "end\n"), 1);
  std::vector<std::vector<double>> made = images();
  ASSERT_EQ(made.size(), before + 2);
  made.erase(made.begin(), made.begin() + static_cast<long>(before));
  expect_near(made[0].data(), {310, 0});
  expect_near(made[1].data(), {330, 0});
}

// A polyline (0, 0)-(20, 0)-(20, 10) of V1 into a view of V1's plane at
// scale 2: picked near its second segment, that segment alone; as the
// temporary group, every segment, each taking the polyline's style code
// while the style inheritance is on (a code outside 0 to 8 not written).
TEST_F(ElementProjection, PolylineSegments) {
  const double same[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int32_t style : {2, 9}) {
    SetUp();
    const std::vector<double> d = {3, 0, 0, 20, 0, 20, 10};
    int32_t header[kElemAttrWords] = {ELEM_CURVE_21, 0, 1, style};
    ElemPtr poly{};
    int32_t status = 1;
    C_mgcrt_stoelm(header, static_cast<int32_t>(d.size()), d.data(), nullptr, &poly, &status);
    make_view("W2", same, {600, 0, 1, 0, 2}, 0);
    const size_t before = elements(ELEM_LINE).size();
    dlgmgr_host::set_pick_names([&](const std::string& name, ElemPtr* e) { return name == "P" && (*e = poly, true); });
    EXPECT_EQ(run("menu 1 6\nback\npick @P 19 5\nend\n"), 1);
    dlgmgr_host::set_pick_names(nullptr);
    std::vector<ElemPtr> lines = elements(ELEM_LINE);
    ASSERT_EQ(lines.size(), before + 1);
    expect_near(ends(lines.back()).data(), {640, 0, 640, 20});

    C_group_addtmp(&poly);
    C_mgrpl_stysw(1, 2);
    EXPECT_EQ(run("menu 1 6\nback\nback\nend\n"), 1);
    C_mgrpl_stysw(2, 2);
    lines = elements(ELEM_LINE);
    ASSERT_EQ(lines.size(), before + 3);
    expect_near(ends(lines[before + 1]).data(), {600, 0, 640, 0});
    for (size_t k = before + 1; k < lines.size(); ++k) {
      int32_t attr[kElemAttrWords] = {};
      C_mgqry_retrvh(&lines[k], attr);
      EXPECT_EQ(attr[3], style <= 8 ? style : 0);
    }
  }
}

// Into a view of V1's plane at scale 2 placed at (600, 0), one at a
// time: a curve through points keeps its points, doubled; a whole ellipse
// about the origin with semi-axes 10 and 5 gets 20 and 10 about (600, 0);
// a text at (10, 20) lands at (620, 40), twice as wide, its characters as
// they were.
TEST_F(ElementProjection, CurvesAndTexts) {
  const double same[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  int32_t header[kElemAttrWords] = {ELEM_CURVE_15, 3, 1};
  const std::vector<double> c = {1, 0, 2, 1, 0, 0, 10, 0, 10, 10};
  ElemPtr chain{}, ellipse{}, text{};
  int32_t status = 1;
  C_mgcrt_stoelm(header, static_cast<int32_t>(c.size()), c.data(), nullptr, &chain, &status);
  const EllipseRecord r = {{0, 0}, {10, 0}, {0, 5}, 0.0, 2 * M_PI};
  header[1] = 1;
  C_mgcrt_stoell(header, &r, &ellipse, &status);
  int32_t params[kTextParamWords] = {};
  C_cptxt_txtprm(1, params);
  const double origin[2] = {10, 20};
  C_cptxt_maktxt(0, 0, origin, params, 2, "AB", &text, &status);
  make_view("W2", same, {600, 0, 1, 0, 2}, 0);
  EXPECT_EQ(run("menu 1 6\nback\n" + at(chain) + "pick @" + std::to_string(ellipse.elem) + "\n" + at(text) + "end\n"), 1);
  const ElemPtr w2 = view("W2");
  std::vector<ElemPtr> made;
  for (int32_t type : {ELEM_CURVE_15, ELEM_TEXT})
    for (const ElemPtr& e : elements(type))
      if (fkce::view_of(e) == w2) made.push_back(e);
  ASSERT_EQ(made.size(), 3u);
  ASSERT_EQ(C_mgqry_getsgt(&made[0]), 3);
  const std::vector<double> points = data(made[0]);
  expect_near(points.data(), {1, 0, 2, 1, 600, 0, 620, 0, 620, 20});
  EllipseRecord e{};
  ASSERT_EQ(C_mgqry_rdell(&made[1], &e, &status), 0);
  expect_near(e.centre, {600, 0}, 1e-6);
  EXPECT_NEAR(std::hypot(e.major[0], e.major[1]), 20, 1e-6);
  EXPECT_NEAR(std::hypot(e.minor[0], e.minor[1]), 10, 1e-6);
  double at_text[2], text_width = 0.0;
  C_mgqry_retrve_l(&made[2], 4, 3, reinterpret_cast<int32_t*>(at_text));
  C_mgqry_retrve_l(&made[2], 2, 7, reinterpret_cast<int32_t*>(&text_width));
  expect_near(at_text, {620, 40});
  double source_width = 0.0;
  C_mgqry_retrve_l(&text, 2, 7, reinterpret_cast<int32_t*>(&source_width));
  EXPECT_NEAR(text_width, 2 * source_width, 1e-9);
  int32_t word = 0;
  C_mgqry_retrve_l(&made[2], 1, kTextCharWord, &word);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&word), 2), "AB");
}

// A quarter of an ellipse seen from behind is the same quarter, mirrored:
// its carried ends (610, 0) and (600, -5), its length a quarter of the
// ellipse's (not the three quarters the other way round).
TEST_F(ElementProjection, MirroredEllipseKeepsItsArc) {
  const double mirrored[12] = {1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0};
  const EllipseRecord r = {{0, 0}, {10, 0}, {0, 5}, 0.0, M_PI / 2};
  int32_t header[kElemAttrWords] = {ELEM_CURVE_15, 1, 1}, status = 1;
  ElemPtr quarter{};
  C_mgcrt_stoell(header, &r, &quarter, &status);
  double whole = 0.0;
  C_splin_crvlen(&quarter, &whole);
  make_view("W2", mirrored, {600, 0, 1, 0, 1}, 0);
  EXPECT_EQ(run("menu 1 6\nback\n" + at(quarter) + "end\n"), 1);
  std::vector<ElemPtr> made;
  for (const ElemPtr& e : elements(ELEM_CURVE_15, 1))
    if (fkce::view_of(e) == view("W2")) made.push_back(e);
  ASSERT_EQ(made.size(), 1u);
  double s[2], f[2], t1[2], t2[2], length = 0.0;
  ASSERT_EQ(C_mgqry_endpts(&made[0], s, f, t1, t2, &status), 0);
  const bool forward = std::fabs(s[0] - 610) < 1e-6;
  expect_near(forward ? s : f, {610, 0}, 1e-6);
  expect_near(forward ? f : s, {600, -5}, 1e-6);
  C_splin_crvlen(&made[0], &length);
  EXPECT_NEAR(length, whole, 1e-6);
}

// The active view's frame element holding a perspective record (eye
// distance 100): a point of V1 at the keyed depth 50 is seen twice as far
// from the view's origin; at the depth 100 it lies on the eye plane and is
// refused (109).
TEST_F(ElementProjection, PerspectiveView) {
  const ElemPtr p = store(ELEM_POINT, {10, 20});
  const double same[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const ElemPtr w2 = make_view("W2", same, {600, 0, 1, 0, 1}, 0);
  std::vector<double> record(16, 0.0);
  record[12] = record[13] = record[14] = 1.0;
  record[15] = 100.0;
  int32_t header[kElemAttrWords] = {3006, 2, 1}, status = 1;
  ElemPtr frame{};
  ASSERT_EQ(C_mgcrt_stoelm(header, 16, record.data(), nullptr, &frame, &status), 0);
  C_mgrpl_replce_l(&w2, 1, 25, &frame.elem);
  EXPECT_EQ(run("menu 1 6\nkey 50\n" + at(p) + "end\n"), 1);
  expect_near(data(elements(ELEM_POINT).back()).data(), {620, 40});
  const size_t before = elements(ELEM_POINT).size();
  EXPECT_EQ(run("menu 1 6\nkey 100\n" + at(p) + "end\n"), 1);
  EXPECT_TRUE(shown("20/109"));
  EXPECT_EQ(elements(ELEM_POINT).size(), before);
}

// A circle whose image has equal axes is a circle again: into a view of
// the same plane at scale 2 the quarter arc keeps its angles; into a view
// seen from behind (mirrored) the arc (a1, a2) becomes (-a2, -a1).
TEST_F(ElementProjection, CircleAgainKeepsOrTurnsItsArc) {
  const double kSame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double mirrored[12] = {1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0};
  struct Case {
    const double* definition;
    double start, end;
  } cases[] = {{kSame, 0.0, M_PI / 2}, {mirrored, 1.5 * M_PI, 2.0 * M_PI}};
  for (const Case& c : cases) {
    SetUp();
    const ElemPtr arc = store(ELEM_CIRCLE, {0, 0, 3, 0, M_PI / 2});
    make_view("W2", c.definition, {600, 0, 1, 0, 2}, 0);
    EXPECT_EQ(run("menu 1 6\nback\n" + at(arc) + "end\n"), 1);
    const std::vector<ElemPtr> circles = elements(ELEM_CIRCLE);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_TRUE(elements(ELEM_CURVE_15, 1).empty());
    const std::vector<double> d = data(circles.back());
    expect_near(d.data(), {600, 0, 6}, 1e-6);
    EXPECT_NEAR(std::fmod(d[3] + 2 * M_PI, 2 * M_PI), std::fmod(c.start, 2 * M_PI), 1e-6);
    EXPECT_NEAR(std::fmod(d[4] + 2 * M_PI, 2 * M_PI) == 0 ? 2 * M_PI : std::fmod(d[4] + 2 * M_PI, 2 * M_PI), c.end,
                1e-6);
  }
}

// Mode 2: the plane through SD's line (300, 0)-(320, 10) along SD's
// direction of view (model z = x / 2) bounded by its ends (model x 0 to
// 20).  Lines of V1 seen from RS: one within the strip is stored whole, one
// across it is cut at the boundaries; a pick at the confirmation carries
// the next.  An element of the reference view itself is refused with 104.
TEST_F(ElementProjection, ReferenceLineBoundsTheLines) {
  const ElemPtr inside = line(5, 0, 5, 30);
  const ElemPtr across = line(-10, 10, 30, 10);
  make_view("SD", kSideDef, {300, 0, 1, 0, 1}, 1);
  const ElemPtr sd = view("SD");
  C_mgoper_activv(&sd);
  const ElemPtr ref = line(300, 0, 320, 10);
  const ElemPtr own = store(ELEM_POINT, {305, 1});
  make_view("RS", kRightDef, {600, 0, 1, 0, 1}, 0);
  const size_t before = elements(ELEM_LINE).size();
  EXPECT_EQ(run("menu 1 6\nmenu 1 2\n" + at(ref) + at(inside) + at(across) + at(own) + "end\n"), 1);
  const std::vector<ElemPtr> lines = elements(ELEM_LINE);
  ASSERT_EQ(lines.size(), before + 2);
  const std::vector<double> whole = ends(lines[before]), cut = ends(lines[before + 1]);
  EXPECT_NEAR(std::fmin(whole[0], whole[2]), 600, 1e-6);
  EXPECT_NEAR(std::fmax(whole[0], whole[2]), 630, 1e-6);
  EXPECT_NEAR(whole[1], 2.5, 1e-6);
  EXPECT_NEAR(whole[3], 2.5, 1e-6);
  EXPECT_NEAR(cut[0], 610, 1e-6);
  EXPECT_NEAR(cut[2], 610, 1e-6);
  EXPECT_NEAR(std::fmin(cut[1], cut[3]), 0, 1e-6);
  EXPECT_NEAR(std::fmax(cut[1], cut[3]), 10, 1e-6);
  EXPECT_TRUE(shown("20/104"));
  EXPECT_EQ(elements(ELEM_POINT).size(), 1u);
}

}  // namespace
