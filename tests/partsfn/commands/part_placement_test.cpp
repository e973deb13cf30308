// The placement of one part under the placement values: the axis turned
// and scaled by them, import mode keeping the part's own direction and
// scale, the drop of a type 2 placement, and the id key-in before it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "partsfn/commands/placement_values.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/fnlib2/fnlib2.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

class PartPlacementTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DLM_menu_setblock(7);
    DLM_msg_setblock(kPartsMessageBlock);
    for (int32_t v : {11, 12, 13}) C_parts_paglval(PARTS_GV_SET, v, nullptr);
    C_parts_stimpmod(0);
    // The part's own placement: turned by 45 degrees at scale 3.
    bolt = make_part(PART_KIND_OWN);
    const double own[5] = {1.0, 1.0, std::sqrt(0.5), std::sqrt(0.5), 3.0};
    C_mgrpl_replce(&bolt.element, 5, 0, own);
    C_mgqry_update(1);
  }
  // A current view whose axis is turned by the angle (degrees) at the scale.
  void turned_view(double degrees, double scale) {
    const double a = degrees / 57.29577951308232;
    const double axis[5] = {0.0, 0.0, std::cos(a), std::sin(a), scale};
    ElemPtr v = coreutil_host::make_view("V2", axis);
    C_mgoper_activv(&v);
  }
  static void set_value(int32_t item, double v) { C_parts_paglval(PARTS_GV_SET, item, &v); }
  int32_t place(int32_t type, const char* text, PlacementAxis* axis, int32_t ask_id = 0, PartId* id = nullptr) {
    script(text);
    dlgmgr_host::clear_transcript();
    PartId scratch{};
    int32_t refusal = 0, contour = 0, flag = 0;
    double z = 0.0;
    return parts_placement_params(type, ask_id, &bolt.element, &refusal, id ? id : &scratch, &contour, &z, axis,
                                  &flag);
  }
  Part bolt{};
};

TEST_F(PartPlacementTest, ThePositionTakesTheAxisTurnedAndScaledByTheValues) {
  struct Case {
    const char* name;
    double view_degrees, view_scale;
    double angle, scale;  // placement values 12 and 11
    bool import;
    double cos, sin, result_scale;
  } cases[] = {
      {"axis 30, angle 60", 30.0, 1.0, 60.0, 1.0, false, 0.0, 1.0, 1.0},
      {"scale value 2 doubles the axis scale", 0.0, 1.5, 0.0, 2.0, false, 1.0, 0.0, 3.0},
      {"import mode keeps the part's direction and scale", 30.0, 2.0, 60.0, 2.0, true, std::sqrt(0.5),
       std::sqrt(0.5), 3.0},
  };
  for (const Case& c : cases) {
    turned_view(c.view_degrees, c.view_scale);
    set_value(11, c.scale);
    set_value(12, c.angle);
    C_parts_stimpmod(c.import ? 1 : 0);
    PlacementAxis axis{};
    EXPECT_EQ(place(1, "point 7 8\n", &axis), 0) << c.name;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.name << dlgmgr_host::failure();
    EXPECT_DOUBLE_EQ(axis.origin_x, 7.0) << c.name;
    EXPECT_DOUBLE_EQ(axis.origin_y, 8.0) << c.name;
    EXPECT_NEAR(axis.dir_cos, c.cos, 1e-12) << c.name;
    EXPECT_NEAR(axis.dir_sin, c.sin, 1e-12) << c.name;
    EXPECT_NEAR(axis.scale, c.result_scale, 1e-12) << c.name;
  }
}

// A keyed position lies in the axis's coordinates; any other attention
// hands back the part's own placement.
TEST_F(PartPlacementTest, AKeyedPositionIsTakenInTheAxis) {
  turned_view(90.0, 2.0);
  PlacementAxis axis{};
  EXPECT_EQ(place(1, "text 1,0\n", &axis), 0);
  EXPECT_NEAR(axis.origin_x, 0.0, 1e-12);
  EXPECT_NEAR(axis.origin_y, 2.0, 1e-12);
  EXPECT_EQ(place(1, "end\n", &axis), 6);
  EXPECT_DOUBLE_EQ(axis.origin_x, 1.0);
  EXPECT_DOUBLE_EQ(axis.scale, 3.0);
}

// A key-in that gives no number, first or after 7/82, is refused with
// 7/31 and the position is asked again; only an empty text takes the
// axis origin.  The axis: origin (5, 6), turned by 90 degrees, scale 2.
TEST_F(PartPlacementTest, AnUnreadableKeyInIsRefusedAndAskedAgain) {
  const double turned[5] = {5.0, 6.0, 0.0, 1.0, 2.0};
  ElemPtr v = coreutil_host::make_view("V3", turned);
  C_mgoper_activv(&v);
  struct Case {
    const char* script;
    double x, y;
    bool refused;
  } cases[] = {
      {"text abc\npoint 7 8\n", 7, 8, true},
      {"text \n", 5, 6, false},  // empty: the axis origin, no second prompt
      {"text 3\ntext abc\npoint 7 8\n", 7, 8, true},
      {"text 3\ntext \npoint 7 8\n", 7, 8, true},
      {"text ,,\npoint 7 8\n", 7, 8, true},  // commas alone key no number
      {"text ,5\npoint 7 8\n", 7, 8, true},
      {"text 3\ntext ,\npoint 7 8\n", 7, 8, true},
      {"text 3\ntext 4\n", 5 - 8, 6 + 6, false},  // (3, 4) turned a quarter and doubled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PlacementAxis axis{};
    EXPECT_EQ(place(1, c.script, &axis), 0);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr);
    EXPECT_DOUBLE_EQ(axis.origin_x, c.x);
    EXPECT_DOUBLE_EQ(axis.origin_y, c.y);
    EXPECT_EQ(transcript_has("message 7 31"), c.refused) << transcript();
  }
}

// Type 2: attention 4 drops the part and takes it back; leaving dropped
// erases it.
TEST_F(PartPlacementTest, ADroppedPartIsErasedWhenTheStepEnds) {
  PlacementAxis axis{};
  const int32_t given_back = fnlib2_dtunget_calls();
  EXPECT_EQ(place(2, "back\nback\npoint 1 2\n", &axis), 0);
  EXPECT_TRUE(transcript_has("message 7 59")) << transcript();
  EXPECT_EQ(C_mgqry_getdelb(&bolt.element), 0);
  EXPECT_EQ(C_mgrpl_elmsho(&bolt.element), 1);
  EXPECT_EQ(C_mgqry_getgt(&bolt.element), 2003);

  EXPECT_EQ(place(2, "back\nend\n", &axis), 6);
  EXPECT_EQ(C_mgqry_getgt(&bolt.element), 0);
  EXPECT_EQ(fnlib2_dtunget_calls(), given_back + 1);
}

// The id asked first must be neither blank nor another part's; attention 4
// at the check keeps the id as keyed.
TEST_F(PartPlacementTest, TheIdIsAskedFirst) {
  Part nut = make_part(PART_KIND_OWN);
  PartId used{};
  C_parts_divideid(3, "NUT|1", &used);
  C_parts_stpartid(3, &nut.element, used);
  struct Case {
    const char* script;
    int32_t result;
    const char* id;
    uint32_t refusal;  // 0 none
  } cases[] = {
      {"text BOLT|1\npoint 1 2\n", 0, "BOLT|1", 0},
      {"text NUT|1\ntext BOLT|2\npoint 1 2\n", 0, "BOLT|2", 325},
      {"text NUT|1\nback\npoint 1 2\n", 0, "NUT|1", 325},
      {"text |\ntext BOLT|3\npoint 1 2\n", 0, "BOLT|3", 310},
  };
  for (const Case& c : cases) {
    PlacementAxis axis{};
    PartId id{};
    EXPECT_EQ(place(1, c.script, &axis, 1, &id), c.result) << c.script;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.script << dlgmgr_host::failure();
    char flat[kPartFlatIdBytes] = {};
    C_parts_flatid(PARTS_ID_AND_SUFFIX | PARTS_FLAT_TRIM, id, flat);
    EXPECT_STREQ(flat, c.id) << c.script;
    EXPECT_EQ(transcript_has("message 7 " + std::to_string(c.refusal)), c.refusal != 0) << c.script;
  }
}

}  // namespace
