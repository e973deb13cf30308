// Numbered library items and parts placed along a path: chosen from menu
// 3, placed at the hand positions with the rotation that follows the path
// or stays fixed, and the scale the operator gave or the item's own; the
// part choice's dialogue with its refusals and the scale and angle rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draftfn/placement/numbered_choice.h"
#include "draftfn/placement/part_choice.h"
#include "draftfn/placement/path_geometry.h"
#include "partsfn/model/part_model.h"
#include "platform/fnlib2/fnlib2.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace path_objects_test {

// One placed copy: position, rotation and scale.
struct Placed {
  double x, y, angle, scale;
};

// Places numbered items and parts along a path with C_fkap_plcpath and compares position, rotation
// and scale with hand values; the part choice is also run alone through fkap_pickpart. The helpers
// line and circle store an element at once and return the script line that picks it, so they must
// run before the script is loaded. Items come from item and parts from part, both built after
// begin has cleared the remembered choices. The copies are read back by placed and compared by
// expect_placed.
class PathObjects : public FrameTest {
 public:
  void begin() {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    DLM_menu_setblock(1);
    DLM_msg_setblock(1);
    // The choice between points, items and parts is made from menu 3, so the menu picks in the
    // scripts refer to it.
    DLM_menu_setid(3);
    int32_t view = 0;
    C_meqry_getax(&view, FKAPCM.axis);
    fkap::reset_template();
    fkap::numbered_choice_reset();
    // The item and the part chosen last are remembered between calls; without these resets one row
    // could be offered the choice of the row before.
    fkap::part_choice_reset();
    fnlib2_numitem_clear();
    // Fixed tolerances keep the results independent of what an earlier test left in UNITS.
    UNITS.distance_tol = 0.01;
    UNITS.angle_tol = 1e-6;
  }
  void TearDown() override {
    fnlib2_numitem_clear();
    FrameTest::TearDown();
  }
  std::string line(double x0, double y0, double x1, double y1) {
    const double p[2] = {x0, y0}, q[2] = {x1, y1};
    double l[5];
    int32_t st = 1;
    C_geom_ptlpt(p, q, l, &st);
    // The two pointers form a range, so the element gets the five values of l.
    return pick_of(store(ELEM_LINE, {l, l + 5}));
  }
  // The arc runs from 0 to a full turn, so a circle of radius 10 about the origin starts at 10 0.
  std::string circle(double cx, double cy, double r) { return pick_of(store(ELEM_CIRCLE, {cx, cy, r, 0, 2 * M_PI})); }
  static std::string pick_of(const ElemPtr& e) {
    C_mgqry_update(1);
    // The element is named by its number, so the pick does not depend on a position on the screen
    // or on what lies near it.
    return "pick @" + std::to_string(e.elem) + "\n";
  }
  // A numbered item on a point element, with its reference vector.
  void item(const char* name, double rx, double ry, int32_t follow) {
    // This point stays in the drawing next to the copies, which is why the tests count one point
    // more than was placed.
    const ElemPtr e = store(ELEM_POINT, {0.0, 0.0});
    C_mgqry_update(1);
    // For an item that follows the path, the direction of this vector is taken off the path's
    // direction, and its length divides the pitch to give the item's own size. With 2 0 and a
    // pitch of 10 the scale is 5.
    const double reference[2] = {rx, ry};
    fnlib2_numitem_define(name, &e, reference, follow);
  }
  // An own part under the current view: its header with one member line
  // and its element with the identity placement.
  ElemPtr part(ElemPtr* member) {
    auto words = [](int32_t type, int32_t kind, std::vector<int32_t> w) {
      int32_t tmpl[kElemAttrWords] = {type, kind, 1};
      ElemPtr e{};
      // Starts at -1 so that a call which leaves the status alone is noticed. The check below is
      // an EXPECT because an ASSERT cannot be used in a function that returns a value.
      int32_t st = -1;
      C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(w.size()), w.data(), &e, &st);
      EXPECT_EQ(st, 0);
      return e;
    };
    // Clears the storing target first, so that the header does not land under another part.
    C_mecrt_ststoelm(nullptr);
    const ElemPtr header = words(PARTS_TYPE_HEADER, PART_KIND_OWN, std::vector<int32_t>(kPartHeaderWords, 0));
    // The chain words start out naming the header itself. Its number is known only once it is
    // stored, so they are written in a second step.
    std::vector<int32_t> chains(kPartHeaderChains, header.elem);
    C_mgrpl_replce_l(&header, kPartHeaderChains, 0, chains.data());
    std::vector<int32_t> w(kPartElementWords, 0);
    const double identity[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    // The placement takes the first ten words as five doubles: x, y, cosine, sine and scale.
    // Copying bytes avoids treating the integer words as doubles.
    std::memcpy(w.data(), identity, sizeof identity);
    w[kPartElementHeaderWord] = header.elem;
    const ElemPtr element = words(PARTS_TYPE_ELEMENT, PART_KIND_OWN, w);
    // Header and element name each other, so the header is stored first and receives the element's
    // number afterwards.
    C_mgrpl_replce_l(&header, 1, kPartHeaderLastPart, &element.elem);
    C_merpl_chgpacnt(&header, 1);
    // The line becomes a member only because the header is the storing target at this moment. The
    // target is cleared again below, so that lines drawn later stay loose.
    C_mecrt_ststoelm(&header);
    *member = store(ELEM_LINE, {0.0, 1.0, 0.0, 0.0, 1.0});
    C_mecrt_ststoelm(nullptr);
    C_mgqry_update(1);
    return element;
  }
  // The placed copies of a type (2001 items, 2003 parts), after `from`.
  static std::vector<Placed> placed(int32_t type, size_t from = 0) {
    std::vector<Placed> out;
    const std::vector<ElemPtr> all = elements(type);
    for (size_t i = from; i < all.size(); ++i) {
      const std::vector<double> d = data(all[i]);
      // The rotation is stored as cosine and sine in words 2 and 3 of the data, and comes back
      // between -pi and pi.
      out.push_back({d[0], d[1], std::atan2(d[3], d[2]), d[4]});
    }
    return out;
  }
};

void expect_placed(const std::vector<Placed>& found, const std::vector<Placed>& want) {
  // An ASSERT, because the loop below indexes both lists by the wanted size.
  ASSERT_EQ(found.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(found[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(found[i].y, want[i].y, 1e-9) << i;
    // Angles are compared up to whole turns: a wanted 3 pi/2 read back as -pi/2 differs by a full
    // turn and passes.
    EXPECT_NEAR(std::remainder(found[i].angle - want[i].angle, 2 * M_PI), 0.0, 1e-9) << i;
    EXPECT_NEAR(found[i].scale, want[i].scale, 1e-9) << i;
  }
}

TEST_F(PathObjects, NumberedItemsAlongPaths) {
  // q is a quarter turn and arc is the pitch of four copies on a circle of radius 10, about 15.71.
  // With a reference vector of length 1 it is also the expected scale, so the size follows the arc
  // and not the chord of about 14.14.
  const double q = M_PI / 2, arc = 2 * M_PI * 10 / 4;
  struct Row {
    const char* name;
    double rx, ry;
    int32_t follow;
    // back asks for the item's own size, which is taken from the pitch with the follow flag and is
    // 1 without it.
    const char* scale;  // the answer at the scale prompt
    bool on_circle;
    const char* path;   // after the path element
    std::vector<Placed> want;
  };
  const std::vector<Row> rows = {
      {"following a line upwards, the item's own size by the pitch", 2, 0, 1, "back", false,
       "point 0 0\npoint 0 30\nkey 10\n", {{0, 0, q, 5}, {0, 10, q, 5}, {0, 20, q, 5}, {0, 30, q, 5}}},
      {"a reference vector upwards cancels the line's turn", 0, 1, 1, "back", false,
       "point 0 0\npoint 0 30\nkey 10\n", {{0, 0, 0, 10}, {0, 10, 0, 10}, {0, 20, 0, 10}, {0, 30, 0, 10}}},
      {"the line run backwards", 1, 0, 1, "key 3", false, "point 0 30\npoint 0 0\nkey 15\n",
       {{0, 30, -q, 3}, {0, 15, -q, 3}, {0, 0, -q, 3}}},
      {"without the follow flag the keyed scale and the fixed rotation", 2, 0, 0, "key 2", false,
       "point 0 0\npoint 0 30\nkey 15\n", {{0, 0, 0, 2}, {0, 15, 0, 2}, {0, 30, 0, 2}}},
      {"without the follow flag and its own size: 1", 2, 0, 0, "back", false, "point 0 0\npoint 0 30\nkey 15\n",
       {{0, 0, 0, 1}, {0, 15, 0, 1}, {0, 30, 0, 1}}},
      {"a whole circle counter-clockwise: the direction asked", 1, 0, 1, "back", true,
       "key 4\npoint 10 0\npoint 10 0\npoint 0 10\n",
       {{10, 0, q, arc}, {0, 10, 2 * q, arc}, {-10, 0, 3 * q, arc}, {0, -10, 0, arc}}},
      {"a whole circle clockwise by a direction point behind", 1, 0, 1, "back", true,
       "key 4\npoint 10 0\npoint 10 0\npoint 0 -10\n",
       {{10, 0, -q, arc}, {0, -10, 2 * q, arc}, {-10, 0, q, arc}, {0, 10, 0, arc}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    begin();
    item("ITEM", row.rx, row.ry, row.follow);
    // The line always runs upwards from 0 0 to 0 30; a row reverses the direction by the order of
    // its two points, which turns the copies by -q instead of q.
    const std::string path = row.on_circle ? circle(0, 0, 10) : line(0, 0, 0, 30);
    // The answers follow the order of the prompts: items from the menu, item number 1, its scale,
    // then the path and its positions.
    script(std::string("menu 1 2\nkey 1\n") + row.scale + "\n" + path + row.path + "end\n");
    EXPECT_EQ(C_fkap_plcpath(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    C_mgqry_update(1);
    expect_placed(placed(ELEM_GEOM_2001), row.want);
    EXPECT_TRUE(elements(ELEM_POINT).size() == 1u) << "no points besides the item's own";
    // On the line the two positions settle the direction, while on the closed circle they coincide
    // and a direction point must be asked for.
    EXPECT_EQ(shown("1/47"), row.on_circle);
  }
}

// Menu 3 item 1 goes back to points; a pick outside groups 1 and 2 leaves
// with 0; the end during the item choice ends the command.
TEST_F(PathObjects, MenuThreeChoices) {
  struct Row {
    const char* name;
    const char* script;
    int32_t result;
    // Counts of new elements only; the item's own point is added in the check. Three points come
    // from a length of 30 with a pitch of 15, both ends included.
    size_t items, points;
  };
  const std::vector<Row> rows = {
      {"an item, then points again", "menu 1 2\nkey 1\nkey 1\nmenu 1 1\n", 1, 0, 3},
      {"the end at the item's name", "menu 1 2\nend\n", 1, 0, 0},
      {"another group leaves for the family", "menu 3 1\n", 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    begin();
    item("ITEM", 1, 0, 0);
    // The line is drawn in each row, but its picks join the script only where points are expected,
    // since the other rows leave the command before a path is asked for.
    const std::string path = line(0, 0, 0, 30) + "point 0 0\npoint 0 30\nkey 15\nend\n";
    script(std::string(row.script) + (row.points > 0 ? path : ""));
    EXPECT_EQ(C_fkap_plcpath(), row.result);
    C_mgqry_update(1);
    EXPECT_EQ(elements(ELEM_GEOM_2001).size(), row.items);
    EXPECT_EQ(elements(ELEM_POINT).size(), 1 + row.points);
  }
}

// A part picked by a member, turned by a keyed angle of 90 degrees and
// scaled by 2, copied along a line.
TEST_F(PathObjects, PartCopiesAlongALine) {
  begin();
  ElemPtr member{};
  const ElemPtr p = part(&member);
  // The pick is on the member line, yet the whole part is chosen; the two keyed values are the
  // scale and then the angle in degrees.
  script(std::string("menu 1 3\n") + pick_of(member) + "key 2 90\n" + line(0, 100, 20, 100) +
         "point 0 100\npoint 20 100\nkey 10\nend\n");
  EXPECT_EQ(C_fkap_plcpath(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  C_mgqry_update(1);
  EXPECT_TRUE(shown("1/90") && shown("1/94"));
  // Skips the first element, which is the original part and not a copy.
  std::vector<Placed> copies = placed(PARTS_TYPE_ELEMENT, 1);
  expect_placed(copies, {{0, 100, M_PI / 2, 2}, {10, 100, M_PI / 2, 2}, {20, 100, M_PI / 2, 2}});
  // The remembered part is the original element, neither the picked member nor one of the copies.
  EXPECT_EQ(fkap::part_choice_part().elem, p.elem);
}

// The part choice by itself: its refusals and the keyed scale and angle.
TEST_F(PathObjects, PartChoiceDialogue) {
  struct Row {
    const char* name;
    bool with_part;
    const char* script;  // %m stands for the pick of the member
    int32_t result;
    double scale, angle;  // the placement scale out and the rotation
    std::vector<std::string> messages;
  };
  const std::vector<Row> rows = {
      {"no part in the view", false, "end\n", 6, 1.0, 0.0, {"1/28", "1/9"}},
      {"a loose element refused, then the part", true, "%l%mback\n", 0, 1.0, 0.0, {"1/91", "1/94"}},
      {"an unknown id refused", true, "key NOSUCH\nend\n", 6, 1.0, 0.0, {"1/93"}},
      {"scale and angle", true, "%mkey 2,30\n", 0, 2.0, 30.0, {"1/94"}},
      {"a leading comma keeps the scale", true, "%mkey ,45\n", 0, 1.0, 45.0, {}},
      {"a trailing comma keeps the angle", true, "%mkey 3,\n", 0, 3.0, 0.0, {}},
      {"one value is the scale", true, "%mkey 4\n", 0, 4.0, 0.0, {}},
      {"a scale below the smallest asked again", true, "%mkey 0\nkey 5 10\n", 0, 5.0, 10.0, {"1/95"}},
      {"another menu pick returns it", true, "menu 1 1\n", 5, 1.0, 0.0, {"1/90"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    begin();
    ElemPtr member{};
    if (row.with_part) part(&member);
    // Stored even when there is no part, so the first row shows that a view holding only a loose
    // line still counts as having no part.
    const std::string loose = line(50, 50, 60, 60);
    std::string s = row.script;
    // The search restarts from the front after each replacement; it ends because the inserted pick
    // line contains no percent sign.
    for (size_t at; (at = s.find("%m")) != std::string::npos;) s.replace(at, 2, pick_of(member));
    for (size_t at; (at = s.find("%l")) != std::string::npos;) s.replace(at, 2, loose);
    script(s);
    ElemPtr chosen{0, 0};
    // Starts at the neutral 1.0, the value expected when only an angle is keyed, as in ,45.
    double scale = 1.0;
    EXPECT_EQ(fkap::fkap_pickpart(&chosen, &scale, 0), row.result);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    for (const std::string& m : row.messages) EXPECT_TRUE(shown(m)) << m;
    // Without a chosen part only the result and the messages are checked.
    if (row.result != 0) continue;
    EXPECT_NE(chosen.elem, 0);
    EXPECT_DOUBLE_EQ(scale, row.scale);
    // The scale comes back through the argument but the angle through the shared axis, as cosine
    // and sine. For 30 degrees these are about 0.866 and 0.5.
    EXPECT_NEAR(FKAPCM.axis[2], std::cos(row.angle * M_PI / 180), 1e-12);
    EXPECT_NEAR(FKAPCM.axis[3], std::sin(row.angle * M_PI / 180), 1e-12);
  }
}

}  // namespace path_objects_test
