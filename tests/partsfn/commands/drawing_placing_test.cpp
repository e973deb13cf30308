// Menu 10: a view of another drawing named by its drawing id, found by a
// name keyed in either case and placed from the identity axis as a new
// part with the id keyed during the placement; the drawing keyed last is
// offered again until row 3 forgets it.
#include "partsfn/commands/drawing_placing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "support/temp_dir.h"
#include "tests/partsfn/commands/library_drawings.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace drawing_placing_test {

class DrawingPlacingTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    library_drawings::install();
    dlgmgr_host::reset();
    parts_place_remembered = {};
    // The drawing DWGB: view AB holds a line from (10, 0) to (20, 0).
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    const int32_t other = coreutil_host::new_model();
    ASSERT_NE(other, 0);
    coreutil_host::make_view("AB", axis);
    line(10, 0, 20, 0);
    coreutil_host::make_view("CD", axis);
    C_mgqry_update(1);
    ASSERT_TRUE(library_drawings::file_as(other, dir.file("DWGB.dwg"), "DWGB"));
    C_mltmi_miactv(model);
    C_mltmi_micrnt(model);
    unsigned char volume = 1;
    C_parts_paglval(PARTS_GV_SET, 1, &volume);
    C_parts_paglval(PARTS_GV_SET, 2, const_cast<char*>("G1  "));
    C_parts_paglval(PARTS_GV_SET, 3, const_cast<char*>("USER01"));
    DLM_menu_setblock(7);
    DLM_msg_setblock(7);
  }
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    PartsTest::TearDown();
  }
  // Runs menu 10 on the script: its result, the transcript in *t.
  int32_t run(const std::string& script, std::string* t) {
    EXPECT_TRUE(dlgmgr_host::load_script_text(script, "t", nullptr));
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    const int32_t rc = parts_place_by_dwgid(&refusal);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    *t = dlgmgr_host::transcript_text();
    return rc;
  }
  // The part elements placed in the working view.
  std::vector<ElemPtr> placed() {
    std::vector<ElemPtr> out;
    for (const ElemPtr& e : members(view))
      if (C_mgqry_getgt(&e) == PARTS_TYPE_ELEMENT) out.push_back(e);
    return out;
  }
  testsupport::TempDir dir;
};

TEST_F(DrawingPlacingTest, AViewNamedInSmallLettersIsPlacedAsANewPartWithTheKeyedId) {
  std::string t;
  EXPECT_EQ(run("text DWGB\nmenu 4 2\ntext ab \ntext VIEWAB\npoint 100 50\nend\n", &t), 6);
  EXPECT_EQ(library_drawings::g_fetches, 1);
  const std::vector<ElemPtr> parts = placed();
  ASSERT_EQ(parts.size(), 1u) << t;
  PartId id{};
  C_parts_gtpartid(3, &parts[0], &id);
  EXPECT_EQ(std::string(id.id, 6), "VIEWAB");
  // The view is taken as drawn: its line moved by the placement point.
  std::vector<ElemPtr> lines;
  for (const ElemPtr& e : members(header_of(parts[0])))
    if (C_mgqry_getgt(&e) == 2) lines.push_back(e);
  ASSERT_EQ(lines.size(), 1u);
  double d[5] = {};  // normal, distance, and the ends along the line
  C_mgqry_retrve(&lines[0], 5, 0, d);
  EXPECT_DOUBLE_EQ(d[2], 50.0);
  EXPECT_DOUBLE_EQ(d[3], 110.0);
  EXPECT_DOUBLE_EQ(d[4], 120.0);
  EXPECT_EQ(C_parts_gtimppa(), 0);
  EXPECT_EQ(C_parts_gtgrptrn(), 0);
  EXPECT_EQ(MD.active_instance, model);

  // Entered again, the drawing keyed last is called without a key-in (row
  // 4's view form still chosen); row 3 forgets it and asks again.
  EXPECT_EQ(run("text cd\ntext VIEWCD\npoint 0 0\nmenu 3 1\nend\n", &t), 6);
  EXPECT_EQ(library_drawings::g_fetches, 2);
  EXPECT_EQ(placed().size(), 2u);
  EXPECT_NE(t.find("message 7 76"), std::string::npos) << t;
}

TEST_F(DrawingPlacingTest, AViewNameIsOneOrTwoSingleByteCharacters) {
  const struct Case {
    const char* name;
    const char* message;
    int fetches;
  } cases[] = {{"abc", "message 7 31", 0},
               {"", "message 7 31", 0},
               {"\x82\xa0", "message 7 31", 0},
               {"zz", "message 7 25", 1}};
  for (const Case& c : cases) {
    parts_place_remembered = {};
    library_drawings::g_fetches = 0;
    std::string t;
    EXPECT_EQ(run(std::string("text DWGB\nmenu 4 2\ntext ") + c.name + "\nend\n", &t), 6) << c.name;
    EXPECT_NE(t.find(c.message), std::string::npos) << c.name << "\n" << t;
    EXPECT_EQ(library_drawings::g_fetches, c.fetches) << c.name;
    EXPECT_TRUE(placed().empty()) << c.name;
  }
}

}  // namespace drawing_placing_test
