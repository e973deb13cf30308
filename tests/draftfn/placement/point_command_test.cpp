// Item 1 of the placement family under the scripted dialog manager: points
// at positions, keyed view-axis coordinates, constructions on a first
// element, offsets from a picked reference point and a text's lines; the
// take-back toggle after each point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "draftfn/placement/placement_points.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace point_command_test {

using Points = std::vector<std::pair<double, double>>;

class PointCommand : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    drawing();
  }
  void drawing() {
    DLM_menu_setblock(1);
    DLM_msg_setblock(1);
    C_meqry_getax(&view_word, FKAPCM.axis);
    fkap::reset_template();
    FKAPCM.offset[0] = FKAPCM.offset[1] = 0.0;
    line(0, 0, 100, 50);
    store(ELEM_CIRCLE, {60, 60, 5, 0, 2 * M_PI});
    store(ELEM_POINT, {10, 20});
    store(ELEM_POINT, {20, 40});
    int32_t params[kTextParamWords] = {};
    const float height = 2.0f, gap = 1.0f;
    std::memcpy(&params[0], &height, sizeof height);
    std::memcpy(&params[kTextLineGapWord], &gap, sizeof gap);
    const double anchor[2] = {-50, 0};
    int32_t st = 1;
    ElemPtr t{};
    C_merpl_puttxt(1, anchor, params, 2, "AB", &t, &st);
    C_mgqry_update(1);
    drawn = elements(ELEM_POINT).size();
  }
  ElemPtr line(double x0, double y0, double x1, double y1) {
    const double p[2] = {x0, y0}, q[2] = {x1, y1};
    double l[5];
    int32_t st = 1;
    C_geom_ptlpt(p, q, l, &st);
    return store(ELEM_LINE, {l, l + 5});
  }
  // The points the command added, in store order.
  Points added() const {
    Points out;
    const std::vector<ElemPtr> all = elements(ELEM_POINT);
    for (size_t i = drawn; i < all.size(); ++i) {
      if (C_mgqry_dspaid(&all[i])) continue;
      const std::vector<double> d = data(all[i]);
      out.emplace_back(d[0], d[1]);
    }
    return out;
  }
  int32_t view_word = 0;
  size_t drawn = 0;
};

void expect_points(const Points& found, const Points& want) {
  ASSERT_EQ(found.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(found[i].first, want[i].first, 1e-9) << i;
    EXPECT_NEAR(found[i].second, want[i].second, 1e-9) << i;
  }
}

// Each way of giving a point, with the points it leaves and the prompt it
// shows.
TEST_F(PointCommand, PointsByEveryInput) {
  const struct {
    const char* name;
    const char* script;
    Points want;
    const char* prompt;
  } rows[] = {
      {"indicated position", "point 7 8\n", {{7, 8}}, "1/3"},
      {"two keyed values", "key 10 20\n", {{10, 20}}, "1/22"},
      {"one keyed value, then the line", "key 30\npick 50 25\n", {{30, 15}}, "1/30"},
      {"one keyed value, then the second", "key 40\nkey 25\n", {{40, 25}}, "1/2"},
      {"line crossed by a keyed y", "pick 50 25\nkey 10\n", {{20, 10}}, "1/31"},
      {"circle crossed by a keyed y", "pick 65 60\nkey 63\n", {{64, 63}}, "1/79"},
      {"circle and attention 4: its centre", "pick 65 60\nback\n", {{60, 60}}, "1/79"},
      {"point and keyed offsets", "pick 10 20\nkey 5 3\n", {{15, 23}}, "1/44"},
      {"point and one offset, then dy", "pick 10 20\nkey 5\nkey -2\n", {{15, 18}}, "1/48"},
      {"two points: their middle", "pick 10 20\npick 20 40\n", {{15, 30}}, "1/32"},
      {"direction point below the diagonal", "pick 10 20\npoint 30 25\npoint 20 30\n", {{20, 20}}, "1/33"},
      {"direction point above the diagonal", "pick 10 20\npoint 5 30\npoint 20 30\n", {{10, 30}}, "1/33"},
      {"text line 3", "pick -50 0\nkey 3\n", {{-50, -6}}, "1/76"},
      {"text line 1", "pick -50 0\nkey 1\n", {{-50, 0}}, "1/76"},
      {"distance mode and attention 4", "key 30\nback\n", {}, "1/8"},
      {"taken back", "key 10 20\nback\n", {}, "1/3"},
      {"taken back and shown again", "key 10 20\nback\nback\n", {{10, 20}}, "1/3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    drawing();
    script(std::string(row.script) + "end\n");
    EXPECT_EQ(C_fkap_pntcmd(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    C_mgqry_update(1);
    expect_points(added(), row.want);
    EXPECT_TRUE(shown(row.prompt));
    EXPECT_TRUE(elements(ELEM_LINE).size() == 1u) << "a provisional line stayed";
    EXPECT_EQ(FKAPCM.header[0], ELEM_POINT);
    EXPECT_EQ(FKAPCM.header[2], 1);
  }
}

// Keyed coordinates are in the view's axis; the last offsets are kept and
// attention 4 takes them again.
TEST_F(PointCommand, ViewAxisAndKeptOffsets) {
  start({100.0, 0.0, 0.0, 1.0, 2.0});  // origin (100, 0), turned a quarter, scale 2
  drawing();
  script("key 10 20\npick 10 20\nkey 5 3\npick 10 20\nback\nend\n");
  EXPECT_EQ(C_fkap_pntcmd(), 1);
  double want[2];
  const double v[2] = {10, 20};
  C_geom_t2dpt(1, FKAPCM.axis, v, want);
  double ref[2], off[2];
  const double p[2] = {10, 20};
  C_geom_t2dpt(2, FKAPCM.axis, p, ref);
  const double moved[2] = {ref[0] + 5, ref[1] + 3};
  C_geom_t2dpt(1, FKAPCM.axis, moved, off);
  expect_points(added(), {{want[0], want[1]}, {off[0], off[1]}, {off[0], off[1]}});
  EXPECT_EQ(FKAPCM.offset[0], 5.0);
  EXPECT_EQ(FKAPCM.offset[1], 3.0);
}

// A construction point offers the follow mode: each pick after it crosses
// the same first element, until another item of the group is picked.
TEST_F(PointCommand, FollowModeKeepsTheFirstElement) {
  const std::string left = "pick @" + std::to_string(line(10, -10, 10, 60).elem) + "\n";
  const std::string right = "pick @" + std::to_string(line(30, -10, 30, 60).elem) + "\n";
  C_mgqry_update(1);
  script("pick 50 25\n" + left + "menu 1 1\n" + right + "menu 1 2\n" + right + "end\n");
  EXPECT_EQ(C_fkap_pntcmd(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  // The last pick, outside follow mode, is a new first element.
  expect_points(added(), {{10, 5}, {30, 15}});
  EXPECT_TRUE(shown("1/81"));
}

// A menu pick and the end leave with 0 and 1; a refused store waits for
// the acknowledgement and stores nothing.
TEST_F(PointCommand, LeavingAndRefusedStores) {
  script("menu 5 1\n");
  EXPECT_EQ(C_fkap_pntcmd(), 0);
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  drawing();
  coreutil_host::fail_stores(1);
  script("key 10 20\nack\n");
  EXPECT_EQ(C_fkap_pntcmd(), 0);
  EXPECT_TRUE(added().empty());
}

}  // namespace point_command_test
