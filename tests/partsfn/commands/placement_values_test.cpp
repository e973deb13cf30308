// The key-in of scale, angle and z value as a table of texts, the check of
// a new part id, and the z-value command under a scripted operator.
#include "partsfn/commands/placement_values.h"

#include <gtest/gtest.h>

#include <string>

#include "partsfn/display/messages.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

// Drives the keyed-value code through scripted operator input and checks what it leaves behind:
// return codes, the global values, the import mode, ids and the dialog transcript. The fixture's
// helpers write and read the global items 11, 12 and 13 as scale, angle and z, and turn ids into
// PartId and back. Each script is loaded before the call that consumes it, and the table-driven
// tests clear the transcript before each row so that a message from one row cannot satisfy the
// next.
class PlacementValuesTest : public DisplayTest {
 protected:
  // The expected transcript lines depend on these settings: "menu change 7 6 2 0" begins with the
  // menu block 7 and the menu id 6 set here.
  void SetUp() override {
    DisplayTest::SetUp();
    DLM_menu_setblock(7);
    DLM_msg_setblock(kPartsMessageBlock);
    DLM_menu_setid(6);
  }
  Part part(const char* id) {
    Part p = make_part(PART_KIND_OWN);
    C_parts_stpartid(3, &p.element, make_id(id));
    return p;
  }
  // The text has the form id|suffix, so "BOLT|1" is id BOLT with suffix 1.
  static PartId make_id(const char* text) {
    PartId id{};
    C_parts_divideid(3, text, &id);
    return id;
  }
  static double value(int32_t item) {
    double v = 0.0;
    C_parts_paglval(PARTS_GV_GET, item, &v);
    return v;
  }
  static void set_values(double scale, double angle, double z) {
    C_parts_paglval(PARTS_GV_SET, 11, &scale);
    C_parts_paglval(PARTS_GV_SET, 12, &angle);
    C_parts_paglval(PARTS_GV_SET, 13, &z);
  }
  static bool shown(uint32_t number) { return transcript_has("message 7 " + std::to_string(number)); }
  static std::string flat(const PartId& id) {
    char text[kPartFlatIdBytes] = {};
    C_parts_flatid(PARTS_ID_AND_SUFFIX | PARTS_FLAT_TRIM, id, text);
    return text;
  }
};

TEST_F(PlacementValuesTest, TheThreeValuesKeyIn) {
  // Every row starts from 3, 30, 4 with import mode on, which differs from the defaults 1, 0, 0,
  // so kept, keyed and default values can be told apart. For example, ",45" leaves the scale field
  // empty: scale stays 3, angle becomes 45, z stays 4 and import mode goes off.
  struct Case {
    const char* script;
    int32_t result;
    double scale, angle, z;
    int32_t import;
    uint32_t refusal;  // 0 none
  } cases[] = {
      {"text d\n", 0, 3.0, 30.0, 4.0, 1, 0},             // import mode, the values kept
      {"text 2\n", 0, 2.0, 30.0, 4.0, 0, 0},             // the scale alone
      {"text ,45\n", 0, 3.0, 45.0, 4.0, 0, 0},           // the angle alone
      {"text 0.5,10,7\n", 0, 0.5, 10.0, 7.0, 0, 0},      // all three
      {"text 0.0005\nend\n", 6, 3.0, 30.0, 4.0, 0, 86},  // too small a scale: nothing stored
      {"back\n", 0, 1.0, 0.0, 0.0, 0, 0},                // the defaults, import mode off
      {"menu 2 1\nback\n", 0, 1.0, 0.0, 0.0, 0, 0},      // its own item asks again
      {"menu 3 1\n", 5, 3.0, 30.0, 4.0, 1, 0},           // another item ends it
  };
  for (const Case& c : cases) {
    set_values(3.0, 30.0, 4.0);
    C_parts_stimpmod(1);
    script(c.script);
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    // The 2, 1 is the command's own menu item, which is why "menu 2 1" asks again while "menu 3 1"
    // ends with 5. The fourth argument offers the z value, and the last three are the defaults
    // that "back" stores.
    EXPECT_EQ(parts_params_keyin(2, 1, 0, 1, 1.0, 0.0, 0.0, &refusal), c.result) << c.script;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.script << dlgmgr_host::failure();
    EXPECT_DOUBLE_EQ(value(11), c.scale) << c.script;
    EXPECT_DOUBLE_EQ(value(12), c.angle) << c.script;
    EXPECT_DOUBLE_EQ(value(13), c.z) << c.script;
    EXPECT_EQ(C_parts_gtimpmod(), c.import) << c.script;
    // Checked both ways: a row without a refusal must not show message 86.
    for (uint32_t m : {86u}) EXPECT_EQ(shown(m), m == c.refusal) << c.script << transcript();
    EXPECT_TRUE(transcript_has("menu change 7 6 2 0")) << c.script << transcript();
  }
}

// Without z the z value stays whatever numbers are keyed.
TEST_F(PlacementValuesTest, TheZValueIsTakenOnlyWhereOffered) {
  // z starts at 4 so that the keyed 9 would be noticed if it were stored.
  set_values(1.0, 0.0, 4.0);
  C_parts_stimpmod(0);
  script("text 2,10,9\n");
  int32_t refusal = 0;
  EXPECT_EQ(parts_params_keyin(2, 1, 0, 0, 1.0, 0.0, 0.0, &refusal), 0);
  EXPECT_DOUBLE_EQ(value(11), 2.0);
  EXPECT_DOUBLE_EQ(value(12), 10.0);
  EXPECT_DOUBLE_EQ(value(13), 4.0);
  EXPECT_TRUE(shown(64)) << transcript();
}

TEST_F(PlacementValuesTest, AnIdMustBeNeitherBlankNorAnothersPart) {
  // No check reads this part; it is there so that the id BOLT|1 is already taken. BOLT|2 still
  // counts as free, because the suffix is part of the comparison.
  Part bolt = part("BOLT|1");
  Part nut = part("NUT|1");
  struct Case {
    const char* name;
    const char* id;
    const char* old_id;
    const char* script;
    int32_t result;
    const char* passed;  // the id handed back, "" when none passed
    uint32_t refusal;
  } cases[] = {
      {"a free id", "BOLT|2", "", "", 0, "BOLT|2", 0},
      {"the part's own id", "NUT|1", "NUT|1", "", 0, "NUT|1", 0},
      {"a blank id, then a free one", "", "", "text WASHER|1\n", 0, "WASHER|1", 310},
      {"another part's id, then the end", "BOLT|1", "", "end\n", 6, "", 325},
      {"another part's id, then attention 4", "BOLT|1", "NUT|1", "back\n", 4, "", 325},
  };
  for (const Case& c : cases) {
    script(c.script);
    dlgmgr_host::clear_transcript();
    // Built anew for each row, since the check hands the accepted id back through the same
    // variable: a blank id comes back as WASHER|1.
    PartId id = make_id(c.id), old_id = make_id(c.old_id);
    int32_t refusal = 0;
    EXPECT_EQ(parts_id_check(&nut.element, &old_id, &id, &refusal), c.result) << c.name;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.name << dlgmgr_host::failure();
    if (c.result == 0) {
      EXPECT_EQ(flat(id), c.passed) << c.name;
    }
    // Message 324 accompanies either refusal, while 310 (blank) or 325 (another part's id) tells
    // which one it was.
    EXPECT_EQ(shown(324), c.refusal != 0) << c.name << transcript();
    for (uint32_t m : {310u, 325u}) EXPECT_EQ(shown(m), m == c.refusal) << c.name << " " << m;
  }
  (void)bolt;
}

TEST_F(PlacementValuesTest, TheZValueCommandStoresKeyedValuesUntilAttention4) {
  Part p = part("BOLT|1");
  // The 5 is replaced by 7.5 after the command's own item 2 3 has merely asked again, and "back"
  // ends the command with 0, keeping the last value.
  script("key 5\nmenu 2 3\nkey 7.5\nback\n");
  dlgmgr_host::clear_transcript();
  int32_t refusal = 0;
  EXPECT_EQ(C_parts_mnheight(&p.element, 2, 3, &refusal), 0);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  double z = 0.0;
  C_parts_gtzvalue(&p.element, &z);
  EXPECT_DOUBLE_EQ(z, 7.5);
  // The prompt comes before each of the four attentions.
  size_t prompts = 0;
  for (size_t at = transcript().find("message 7 72"); at != std::string::npos;
       at = transcript().find("message 7 72", at + 1))
    ++prompts;
  EXPECT_EQ(prompts, 4u) << transcript();

  // An item other than the command's own ends it with 5, as in the key-in of the three values.
  script("menu 3 1\n");
  EXPECT_EQ(C_parts_mnheight(&p.element, 2, 3, &refusal), 5);
  EXPECT_TRUE(transcript_has("menu change 7 6 2 0")) << transcript();
}

}  // namespace
