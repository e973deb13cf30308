// The mass properties command run through the library under a script: a
// rectangle revolved about a drawn axis (with a hole added to the same
// totals), and the 2 x 1 rectangle extruded between face lines of a side
// view; the published values and the result lines placed in the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/draftfn/frame/frame_fixture.h"

namespace mass_command_test {

class MassCommand : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    FKTXSZ.size[0] = 0.25;
    DLM_menu_setblock(16);
    DLM_msg_setblock(16);
    FKANCM.region_item = 1;
  }
  ElemPtr line(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return store(2, {nx, ny, nx * x0 + ny * y0, x0 * ny - y0 * nx, x1 * ny - y1 * nx});
  }
  void rectangle(double x0, double y0, double x1, double y1) {
    line(x0, y0, x1, y0);
    line(x1, y0, x1, y1);
    line(x1, y1, x0, y1);
    line(x0, y1, x0, y0);
  }
  static std::string at(const ElemPtr& e) { return "@" + std::to_string(e.elem); }
  // A second view V2 standing on the front view's x axis (its y along
  // model z), current while `draw` makes its lines; the front view is
  // current again after.
  template <class Draw>
  void in_side_view(Draw draw) {
    ElemPtr front{};
    int32_t flag = 0;
    C_meqry_getvdt(&flag, &front);
    const double axis[5] = {0, 0, 1, 0, 1};
    const ElemPtr side = coreutil_host::make_view("V2", axis);
    const double def[12] = {1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0};
    ASSERT_EQ(C_meoper_vwdef(&side, def), 0);
    ASSERT_EQ(C_mgoper_activv(&side), 0);
    draw();
    ASSERT_EQ(C_mgoper_activv(&front), 0);
  }
  // Runs the sub-item under the script; the command's result.
  int32_t run(int32_t item, const std::string& text) {
    DLM_menu_setid(2);
    DLM_menu_change(2, 1, item);
    DLM_menu_change(6, 5, 1);  // solid unless the script picks the hole
    DLM_menu_change(8, 4, 1);
    script(text);
    const int32_t r = C_fkan_mprops();
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return r;
  }
  static void expect_published(const std::vector<double>& want) {
    for (size_t k = 0; k < want.size(); ++k) {
      if (!std::isnan(want[k])) {
        EXPECT_NEAR(FKANCM.exchange[k], want[k], 1e-7) << "slot " << k;
      }
    }
  }
  // The value lines placed in the drawing, as text.
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const ElemPtr& e : elements(1000, 0)) {
      char chars[4096];
      int32_t len = 0;
      C_cptxt_gettxt(&e, chars, &len, nullptr, nullptr);
      out.emplace_back(chars, static_cast<size_t>(len));
    }
    return out;
  }
};

constexpr double kNan = NAN;

// The rectangle from (1, 0) to (2, 1) revolved by a full turn about the
// drawn line x = 0 with the density 0.1: 3 pi and its mass, the centroid
// on the axis at y = 0.5; the header and value line placed; a hole added
// to the same totals takes its share.
TEST_F(MassCommand, RevolvedRectangleAndHole) {
  rectangle(1, 0, 2, 1);
  rectangle(1.25, 0.25, 1.75, 0.75);
  const ElemPtr axis = line(0, -1, 0, 2), mark = store(1, {1.5, 1.5});
  const std::string body = "back\npick " + at(mark) + "\npick " + at(axis) + "\nmenu 1 2\n";
  EXPECT_EQ(run(2, body + "point 1.1 0.1\nback\npoint 5 5\npoint 5 10\nkey 1\nend\n"), 6);
  expect_published({1, 0.3 * M_PI, 0, 0.5, 0, kNan, kNan, kNan, 0, 0, 0, 0.1, 3 * M_PI, 4});
  const std::vector<std::string> placed = texts();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_NE(placed[0].find("VOLUME"), std::string::npos);
  EXPECT_EQ(placed[1].substr(0, 5), "   1.");
  EXPECT_NE(placed[1].find(" 9.424778E00"), std::string::npos);  // the volume
  EXPECT_NE(placed[1].find(" 9.424778E-1"), std::string::npos);  // the mass
  // The new start makes the two start calls before the command switch
  // goes on; each boundary prompt is prepared first.
  const std::vector<std::string> r = records();
  EXPECT_LT(std::find(r.begin(), r.end(), "switch 1"), std::find(r.begin(), r.end(), "message 16 201 0.1"));
  EXPECT_EQ(std::count(r.begin(), r.end(), "switch 1"), 1);
  const auto start = std::find(r.begin(), r.end(), "command restart");
  ASSERT_LE(start + 3, r.end());
  EXPECT_EQ(std::vector<std::string>(start, start + 3),
            (std::vector<std::string>{"command restart", "command start", "switch 1"}));
  // Leaving releases the boundary's highlighted picks, then the switch
  // goes off and the restart call closes the command.
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(r.end() - 3, r.end()),
            (std::vector<std::string>{"highlight release 1 0", "switch 0", "command restart"}));
  EXPECT_EQ(dlgmgr_host::command_switch(), 0);
  // The picked region point is followed up with its element and type.
  const auto point_pick =
      std::find_if(r.begin(), r.end(), [](const std::string& x) { return x.rfind("attn 0x5: pick ", 0) == 0; });
  ASSERT_NE(point_pick, r.end());
  EXPECT_EQ(*(point_pick + 1), "pick follow-up " + std::to_string(mark.elem) + " type 1");
  // Then the view it lies in is told in message block 25: the scale, and
  // the view's name in status field 2.
  ASSERT_LE(point_pick + 6, r.end());
  EXPECT_EQ(std::vector<std::string>(point_pick + 2, point_pick + 6),
            (std::vector<std::string>{"msg block 25", "message 25 3 1", "status 2 V1", "msg endblock 25"}));
  const auto prompt = std::find(r.begin(), r.end(), "message 16 262");
  ASSERT_NE(prompt, r.end());
  EXPECT_EQ(*(prompt - 1), "prep 63");

  // The double-byte label set: the header in character mode 10, each
  // character after a zero byte; the value line stays single-byte and
  // reads as before; the character mode is back to single-byte after.
  const std::string header = placed[0], value_line = placed[1];
  FrameTest::SetUp();
  SetUp();
  FKANCM.label_set = 1;
  rectangle(1, 0, 2, 1);
  const ElemPtr axis_w = line(0, -1, 0, 2), mark_w = store(1, {1.5, 1.5});
  EXPECT_EQ(run(2, "back\npick " + at(mark_w) + "\npick " + at(axis_w) +
                       "\nmenu 1 2\npoint 1.1 0.1\nback\npoint 5 5\npoint 5 10\nkey 1\nend\n"),
            6);
  ASSERT_EQ(elements(1000, 10).size(), 1u);
  std::string wide_header;
  for (char c : header) wide_header += std::string(1, '\0') + c;
  const ElemPtr h = elements(1000, 10)[0];
  char chars[4096];
  int32_t len = 0;
  C_cptxt_gettxt(&h, chars, &len, nullptr, nullptr);
  EXPECT_EQ(std::string(chars, static_cast<size_t>(len)), wide_header);
  EXPECT_EQ(texts(), std::vector<std::string>{value_line});
  EXPECT_EQ(KANJI.next_text_set, 0);
  FKANCM.label_set = 0;

  // The same body, then the inner rectangle as a hole of the same set.
  FrameTest::SetUp();
  SetUp();
  rectangle(1, 0, 2, 1);
  rectangle(1.25, 0.25, 1.75, 0.75);
  const ElemPtr axis2 = line(0, -1, 0, 2), mark2 = store(1, {1.5, 1.5});
  const std::string body2 = "back\npick " + at(mark2) + "\npick " + at(axis2) + "\nmenu 1 2\n";
  EXPECT_EQ(run(2, body2 + "point 1.1 0.1\nback\nback\n" + body2 +
                       "point 1.5 0.5\nmenu 4 2\nback\npoint 5 5\npoint 5 10\nkey 1\nend\n"),
            6);
  expect_published({0, 0.225 * M_PI, 0, 0.5, 0, kNan, kNan, kNan, 0, 0, 0, 0.1, 2.25 * M_PI, 2});

  // A solid after the hole is added again: each region is a solid or a
  // hole by its own choice, not by the sign the last one left.
  FrameTest::SetUp();
  SetUp();
  rectangle(1, 0, 2, 1);
  rectangle(1.25, 0.25, 1.75, 0.75);
  const ElemPtr axis3 = line(0, -1, 0, 2), mark3 = store(1, {1.5, 1.5});
  const std::string body3 = "back\npick " + at(mark3) + "\npick " + at(axis3) + "\nmenu 1 2\n";
  EXPECT_EQ(run(2, body3 + "point 1.1 0.1\nback\nback\n" + body3 + "point 1.5 0.5\nmenu 4 2\nback\nback\n" + body3 +
                       "point 1.5 0.5\nmenu 4 1\nback\npoint 5 5\npoint 5 10\nkey 1\nend\n"),
            6);
  expect_published({1, 0.3 * M_PI, 0, 0.5, 0, kNan, kNan, kNan, 0, 0, 0, 0.1, 3 * M_PI, 4});
}

// A front view and a side view whose plane stands on the front's x axis:
// the 2 x 1 rectangle extruded between face lines at 0 and 3 of the side
// view is the box, volume 6 and its moments about the centroid.
TEST_F(MassCommand, ExtrudedBetweenSideViewFaces) {
  ElemPtr lower{}, upper{};
  in_side_view([&] { lower = line(-5, 0, 5, 0), upper = line(5, 3, -5, 3); });
  rectangle(0, 0, 2, 1);
  const ElemPtr mark = store(1, {1, 2});
  EXPECT_EQ(run(1, "key 1\npick " + at(mark) + "\npick " + at(upper) + "\npick " + at(lower) +
                       "\npoint 1 0.5\nback\npoint 5 5\npoint 5 10\nkey 2\nend\n"),
            6);
  expect_published({1, 6, 1, 0.5, 1.5, 5, 6.5, 2.5, 0, 0, 0, 1, 6, 6});
  EXPECT_EQ(texts().size(), 2u);
}

// The rectangle from (1, 0) to (2, 1) turned about the line x = -1, drawn
// downwards, by sweeps given in a section view that looks along the axis
// (its x is model x, its y model z): a half turn on either side of a
// section line, and the sectors between two section lines.  Pappus gives
// the volume (area 1 at 2.5 from the axis); the centroid lies on the
// sweep's bisector, its distance from the axis the region's second moment
// about the axis, 19/3, times 2 sin(a/2) over the volume.
TEST_F(MassCommand, RevolvedBySectionViewSweeps) {
  ElemPtr across{}, up{}, slant{};
  in_side_view([&] { across = line(-5, 0, 5, 0), up = line(0, -5, 0, 5), slant = line(-5, -5, 5, 5); });
  rectangle(1, 0, 2, 1);
  const ElemPtr turn = line(-1, 2, -1, -1), mark = store(1, {1.5, 1.5});
  const std::string body = "back\npick " + at(mark) + "\npick " + at(turn) + "\n";
  const double d = 19.0 / 3.0 * 2.0;  // first moment times 2 sin(a/2), a = pi
  const double r45 = std::sqrt(0.5), q = d * r45 / (1.25 * M_PI);
  struct Case {
    const char* what;
    std::string sweep;
    double volume, cx, cz;
  } cases[] = {
      {"half turn, +z side", "menu 1 1\npick " + at(across) + "\npoint 0 1\n", 2.5 * M_PI, -1, d / (2.5 * M_PI)},
      {"half turn, -z side", "menu 1 1\npick " + at(across) + "\npoint 0 -1\n", 2.5 * M_PI, -1, -d / (2.5 * M_PI)},
      // +x and +z half-lines, the quarter between them.
      {"quarter sector", "pick " + at(across) + "\npoint 1 0\npick " + at(up) + "\npoint 0 1\npoint 1 1\n",
       1.25 * M_PI, -1 + q * r45, q * r45},
      // A parallel second line is refused; a line picked at the side
      // prompt starts the sector again from it.
      {"parallel refused, restarted", "pick " + at(up) + "\npick " + at(across) + "\npoint 1 0\npick " + at(slant) +
                                          "\npick " + at(up) + "\npoint 0 1\npoint 1 1\n",
       1.25 * M_PI, -1 + q * r45, q * r45},
      // The same half-lines with the outside indicated: three quarters.
      {"three-quarter sector", "pick " + at(across) + "\npoint 1 0\npick " + at(up) + "\npoint 0 1\npoint -1 -1\n",
       3.75 * M_PI, -1 - d * r45 / (3.75 * M_PI) * r45, -d * r45 / (3.75 * M_PI) * r45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(2, body + c.sweep + "point 1.1 0.1\nback\npoint 5 5\npoint 5 10\nkey 1\nend\n"), 6);
    expect_published({1, 0.1 * c.volume, c.cx, 0.5, c.cz, kNan, kNan, kNan, 0, kNan, 0, 0.1, c.volume, 4});
  }
}

// A value is written as zero below 1e-12 of its own scale: the body's
// reach (the largest |coordinate| of its box) for the centroid, the mass
// times the reach squared for the moments and products.  The rectangle
// from (1, 0) to (2, 1) turned by a full turn about x = 0 (reach 2) is
// symmetric about its axis: centroid x and z and the three products are
// left over only by rounding and read zero.  Turned by a quarter about
// x = -1 it is not: its centroid x and z and its product xz are written
// as numbers, while y stays a plane of symmetry.
TEST_F(MassCommand, ZeroTextsOfSymmetricAndUnsymmetricBodies) {
  const std::string zero = " 0.000000E00";
  auto fields = []() {
    const std::vector<std::string> placed = texts();
    std::vector<std::string> out;
    if (placed.size() != 2) return out;
    for (int k = 1; k <= 13; ++k) out.push_back(placed[1].substr(5 + 13 * (k - 1) + 1, 12));
    return out;
  };
  rectangle(1, 0, 2, 1);
  const ElemPtr axis = line(0, -1, 0, 2), mark = store(1, {1.5, 1.5});
  EXPECT_EQ(run(2, "back\npick " + at(mark) + "\npick " + at(axis) +
                       "\nmenu 1 2\npoint 1.1 0.1\nback\npoint 5 5\npoint 5 10\nkey 1\nend\n"),
            6);
  std::vector<std::string> f = fields();
  ASSERT_EQ(f.size(), 13u);
  for (int k : {2, 4, 8, 9, 10}) EXPECT_EQ(f[k - 1], zero) << "slot " << k;
  EXPECT_EQ(f[2], " 5.000000E-1");
  for (int k : {1, 5, 6, 7, 11, 12, 13}) EXPECT_NE(f[k - 1], zero) << "slot " << k;

  FrameTest::SetUp();
  SetUp();
  ElemPtr across{}, up{};
  in_side_view([&] { across = line(-5, 0, 5, 0), up = line(0, -5, 0, 5); });
  rectangle(1, 0, 2, 1);
  const ElemPtr turn = line(-1, 2, -1, -1), mark2 = store(1, {1.5, 1.5});
  EXPECT_EQ(run(2, "back\npick " + at(mark2) + "\npick " + at(turn) + "\npick " + at(across) + "\npoint 1 0\npick " +
                       at(up) + "\npoint 0 1\npoint 1 1\npoint 1.1 0.1\nback\npoint 5 5\npoint 5 10\nkey 1\nend\n"),
            6);
  f = fields();
  ASSERT_EQ(f.size(), 13u);
  for (int k : {8, 10}) EXPECT_EQ(f[k - 1], zero) << "slot " << k;
  for (int k : {2, 4, 9}) {
    EXPECT_NE(f[k - 1], zero) << "slot " << k;
    EXPECT_NEAR(std::strtod(f[k - 1].c_str(), nullptr), FKANCM.exchange[k], 1e-6 * std::fabs(FKANCM.exchange[k]));
  }
}

// Each mode's body menu offers only what its prompt serves: at the first
// prompts nothing of the boundary or the sign (mode 0 on menu 6, mode 1's
// sweep group on menu 7), at the confirmation the sign and the chain length
// but not the way of giving the boundary.  A greyed item cannot be picked.
TEST_F(MassCommand, EachModeGreysWhatItsPromptDoesNotServe) {
  struct Case {
    const char* what;
    int32_t item;
    bool confirm;  // the pick at the confirmation, else at the density prompt
    const char* pick;
    bool greyed;
  } cases[] = {
      {"extruded, sign at the start", 1, false, "menu 5 2", true},
      {"extruded, boundary list at the start", 1, false, "menu 4 2", true},
      {"extruded, boundary way at the start", 1, false, "menu 2 3", true},
      {"extruded, chain length at the start", 1, false, "menu 4 1", false},
      {"extruded, way at the confirmation", 1, true, "menu 2 1", true},
      {"extruded, hole at the confirmation", 1, true, "menu 5 2", false},
      {"revolved, sweep at the start", 2, false, "menu 1 2", true},
      {"revolved, way at the confirmation", 2, true, "menu 1 1", true},
      {"revolved, G1 at the confirmation", 2, true, "menu 2 1", true},
      {"revolved, hole at the confirmation", 2, true, "menu 4 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameTest::SetUp();
    SetUp();
    std::string to_confirm;
    if (c.item == 1) {
      ElemPtr lower{}, upper{};
      in_side_view([&] { lower = line(-5, 0, 5, 0), upper = line(5, 3, -5, 3); });
      rectangle(0, 0, 2, 1);
      const ElemPtr mark = store(1, {1, 2});
      to_confirm = "back\npick " + at(mark) + "\npick " + at(upper) + "\npick " + at(lower) + "\npoint 1 0.5\n";
    } else {
      rectangle(1, 0, 2, 1);
      const ElemPtr axis = line(0, -1, 0, 2), mark = store(1, {1.5, 1.5});
      to_confirm = "back\npick " + at(mark) + "\npick " + at(axis) + "\nmenu 1 2\npoint 1.1 0.1\n";
    }
    DLM_menu_setid(2);
    DLM_menu_change(2, 1, c.item);
    script((c.confirm ? to_confirm : std::string()) + c.pick + "\nend\n");
    EXPECT_EQ(C_fkan_mprops(), 6);
    EXPECT_EQ(dlgmgr_host::failed() && dlgmgr_host::failure().find("greyed") != std::string::npos, c.greyed)
        << dlgmgr_host::failure();
  }
  // Leaving the revolved body at its first prompt leaves the sub-items of
  // menu 2 to be picked: only the sweep group of menu 7 was greyed.
  DLM_menu_setid(2);
  script("menu 1 2\n");
  int32_t r = 0;
  DLM_attn_attn(4, &r);
  EXPECT_EQ(r, DLM_ATTN_MENU);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
}

}  // namespace mass_command_test
