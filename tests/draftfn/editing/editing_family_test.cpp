#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/draftfn/editing/editing_fixture.h"

namespace {

class EditingFamily : public EditingTest {
 protected:
  // Runs the family under the script, which must be used up.
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  }
  static std::string dump() { return coreutil_host::dump(1); }
  // A pick on the circle about (cx, cy) of radius r at an angle.
  static std::string pick_on(double cx, double cy, double r, double angle) {
    return "pick " + std::to_string(cx + r * std::cos(angle)) + " " + std::to_string(cy + r * std::sin(angle));
  }
  // A line's end points, start first.
  static std::array<double, 4> ends(const ElemPtr& e) {
    const std::vector<double> d = row(e);
    double p[2], q[2];
    fked::line_point(d.data(), d[3], p);
    fked::line_point(d.data(), d[4], q);
    return {p[0], p[1], q[0], q[1]};
  }
  static void expect_segment(const ElemPtr& e, std::array<double, 4> want) {
    const std::array<double, 4> got = ends(e);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "coordinate " << i;
  }
};

// Ending at the first prompt closes the family; a menu pick after the
// prompt starts the next pass with its item, and a sub-command's result
// other than 1 returns to the main menu instead of ending.
TEST_F(EditingFamily, EntryPassesAndEnd) {
  run("end\n");
  EXPECT_EQ(messages(), std::vector<std::string>{"8/28"});
  std::vector<std::string> r = records();
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[r.size() - 2], "menu endblock 8");
  EXPECT_EQ(r.back(), "msg endblock 8");
  EXPECT_EQ(C_mgoper_rsttrv(2), 1) << "a class setting left saved";

  // Items 2, 3 and 4 ask for their sub-menu item; a pick outside the
  // sub-menu goes back to the main menu, whose item runs again until the end.
  for (int item : {2, 3, 4}) {
    SCOPED_TRACE(item);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    run("menu 1 " + std::to_string(item) + "\nmenu -1 0\nend\n");
    EXPECT_EQ(messages(), (std::vector<std::string>{"8/28", "8/28", "8/28"}));
  }

  // Item 5 asks for the chain's first element at once; a pick outside its
  // sub-menu goes back to the main menu, whose item runs again.
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  run("menu 1 5\nmenu -1 0\nend\n");
  EXPECT_EQ(messages(), (std::vector<std::string>{"8/28", "8/44", "8/40", "8/44", "8/40"}));
}

// The group flag follows the temporary group at every pass; a group change
// of item 3 empties the group and the command's end clears it; without a
// group operation the group outlives the command.
TEST_F(EditingFamily, TemporaryGroupAcrossTheCommand) {
  const ElemPtr a = line(0, 0, 10, 0), b = arc(0, 20, 5, 0, 1), c = polyline({0, 40, 5, 40});
  for (const ElemPtr& e : {a, b, c}) C_group_addtmp(&e);
  C_mgqry_update(1);
  run("menu 1 3\nmenu 1 1\nend\n");
  EXPECT_EQ(FKEDCM.group_flag, 1);
  EXPECT_EQ(C_group_chktmp(), 1) << "no group operation: the group stays";
  EXPECT_EQ(messages(), (std::vector<std::string>{"8/28", "8/28", "8/1", "8/19"}));

  run("menu 1 3\nmenu 1 1\nback\nend\n");
  EXPECT_EQ(C_group_chktmp(), 0);
  EXPECT_EQ(FKEDCM.group_used, 1);
  EXPECT_EQ(FKEDCM.group_flag, 0);
  EXPECT_EQ(range(a), std::make_pair(-1000.0, 1000.0));
  EXPECT_EQ(range(b), std::make_pair(0.0, kTurn));
  EXPECT_EQ(row(c, 5), (std::vector<double>{2, 0, 40, 5, 40})) << "a polyline is not changed";

  // Without a group the step back is not offered and the flag stays 0.
  run("menu 1 3\nmenu 1 1\npick 5 0\nend\n");
  EXPECT_EQ(FKEDCM.group_flag, 0);
  EXPECT_TRUE(ssrlib_host::is_shown(a)) << "drawn again after the change";
}

// Full extent of a line, an arc and a curve of five segments shown from
// the middle of its second to the middle of its fourth segment; the step
// back gives the old extent and the model as it was, and once more the
// full extent again.  Parametric elements are refused with message 32.
TEST_F(EditingFamily, FullExtentAndItsStepBack) {
  struct Case {
    const char* name;
    std::string pick;
    std::vector<double> full;  // the range doubles after the change
    int32_t first, count;
  };
  const Case cases[] = {
      {"line", "pick 5 0", {-1000, 1000}, 3, 2},
      {"arc", pick_on(50, 50, 10, 0.75), {0, kTurn}, 3, 2},
      {"curve", "pick 25 0", {1, 0, 5, 1}, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    ElemPtr e{};
    if (c.first == 0) {
      e = straight_curve(5);
      const double shown[4] = {2, 0.5, 4, 0.5};
      ASSERT_EQ(C_mgrpl_replce(&e, 4, 0, shown), 0);
    } else {
      e = c.name == std::string("line") ? line(0, 0, 10, 0) : arc(50, 50, 10, 0.5, 1.0);
    }
    C_mgqry_update(1);
    const std::string before = dump();
    run("menu 1 3\nmenu 1 1\n" + c.pick + "\nback\nend\n");
    EXPECT_EQ(dump(), before);
    run("menu 1 3\nmenu 1 1\n" + c.pick + "\nback\nback\nend\n");
    std::vector<double> got(c.count);
    C_mgqry_retrve(&e, c.count, c.first, got.data());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.full[i], 1e-12);
    EXPECT_FALSE(highlighted(e)) << "normal again when the item ends";
  }

  const ElemPtr param = line(0, 100, 10, 100);
  editing_parametric().insert(param.elem);
  C_mgqry_update(1);
  const std::string before = dump();
  run("menu 1 3\nmenu 1 1\npick 5 100\nend\n");
  EXPECT_EQ(dump(), before);
  const std::vector<std::string> m = messages();
  EXPECT_EQ(std::vector<std::string>(m.end() - 3, m.end()), (std::vector<std::string>{"8/1", "8/32", "8/1"}));
}

// Joins against hand values: the first line stretched over both, the
// second deleted when the join is settled; lines or arcs that do not join
// give message 27 and leave both as they were.
TEST_F(EditingFamily, JoinTable) {
  struct Case {
    const char* name;
    bool arcs;
    std::vector<double> first, second;  // line ends or arc rows
    std::string pick1, pick2;
    bool joins;
    std::vector<double> want;  // line ends or arc range
  };
  const Case cases[] = {
      {"collinear, opposite directions", false, {0, 0, 10, 0}, {30, 0, 20, 0}, "pick 5 0", "pick 25 0", true, {0, 0, 30, 0}},
      {"disjoint, the gap bridged", false, {10, 0, 20, 0}, {0, 0, 4, 0}, "pick 15 0", "pick 2 0", true, {0, 0, 20, 0}},
      {"overlapping", false, {0, 0, 10, 0}, {5, 0, 15, 0}, "pick 2 0", "pick 14 0", true, {0, 0, 15, 0}},
      {"parallel, apart", false, {0, 0, 10, 0}, {0, 1, 10, 1}, "pick 5 0", "pick 5 1", false, {0, 0, 10, 0}},
      {"crossing", false, {0, 0, 10, 0}, {5, -5, 5, 5}, "pick 2 0", "pick 5 4", false, {0, 0, 10, 0}},
      {"second arc starts before the first", true, {0, 0, 10, 1.0, 2.0}, {0, 0, 10, 0.5, 1.5},
       pick_on(0, 0, 10, 1.8), pick_on(0, 0, 10, 0.7), true, {0.5, 2.0}},
      {"second arc a turn later", true, {0, 0, 10, 4.0, 5.0}, {0, 0, 10, 0.2, 0.5},
       pick_on(0, 0, 10, 4.5), pick_on(0, 0, 10, 0.35), true, {4.0, 0.5 + kTurn}},
      {"arcs wider than a turn together", true, {0, 0, 10, 0.0, 4.0}, {0, 0, 10, 3.0, 6.5},
       pick_on(0, 0, 10, 1.0), pick_on(0, 0, 10, 5.5), true, {0.0, kTurn}},
      {"arcs of two circles", true, {0, 0, 10, 0.0, 1.0}, {0, 0, 11, 2.0, 3.0}, pick_on(0, 0, 10, 0.5), pick_on(0, 0, 11, 2.5),
       false, {0.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr a = c.arcs ? arc(c.first[0], c.first[1], c.first[2], c.first[3], c.first[4])
                             : line(c.first[0], c.first[1], c.first[2], c.first[3]);
    const ElemPtr b = c.arcs ? arc(c.second[0], c.second[1], c.second[2], c.second[3], c.second[4])
                             : line(c.second[0], c.second[1], c.second[2], c.second[3]);
    C_mgqry_update(1);
    const std::string before = dump();
    run("menu 1 3\nmenu 1 2\n" + c.pick1 + "\n" + c.pick2 + "\nend\n");
    if (c.arcs) {
      EXPECT_NEAR(range(a).first, c.want[0], 1e-12);
      EXPECT_NEAR(range(a).second, c.want[1], 1e-12);
    } else {
      expect_segment(a, {c.want[0], c.want[1], c.want[2], c.want[3]});
    }
    EXPECT_EQ(exists(b), !c.joins);
    if (!c.joins) {
      EXPECT_EQ(dump(), before);
      const std::vector<std::string> m = messages();
      EXPECT_EQ(m[m.size() - 2], "8/27") << "then the second pick is asked again";
    }
  }
}

// After a join the step back shows both elements as they were, again joins
// them; settled in either state by the next pick or the end.
TEST_F(EditingFamily, JoinStepBack) {
  const ElemPtr a = line(0, 0, 10, 0), b = line(20, 0, 30, 0), c = line(40, 0, 50, 0);
  C_mgqry_update(1);
  const std::string before = dump();
  run("menu 1 3\nmenu 1 2\npick 5 0\npick 25 0\nback\nend\n");
  EXPECT_EQ(dump(), before) << "settled as taken back";
  EXPECT_FALSE(highlighted(a));

  run("menu 1 3\nmenu 1 2\npick 5 0\npick 25 0\nback\nback\nend\n");
  expect_segment(a, {0, 0, 30, 0});
  EXPECT_FALSE(exists(b));

  // Taken back, then the next pick: the second stays, the first joins the
  // third.
  const ElemPtr d = line(60, 0, 70, 0);
  C_mgqry_update(1);
  run("menu 1 3\nmenu 1 2\npick 5 0\npick 45 0\nback\npick 65 0\nend\n");
  EXPECT_TRUE(exists(c));
  EXPECT_FALSE(exists(d));
  expect_segment(a, {0, 0, 70, 0});

  // The same element twice, and a marked one, are refused.
  const ElemPtr marked = line(80, 0, 90, 0);
  C_mgrpl_chghlw(&marked, 1);
  C_mgqry_update(1);
  run("menu 1 3\nmenu 1 2\npick 5 0\npick 6 0\npick 85 0\nend\n");
  std::vector<std::string> m = messages();
  ASSERT_GE(m.size(), 4u);
  EXPECT_EQ(m[m.size() - 4], "8/27");
  EXPECT_EQ(m[m.size() - 2], "8/36");
  EXPECT_TRUE(exists(marked));
}

}  // namespace
