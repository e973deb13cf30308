// Menu 10: a view of another drawing named by its drawing id, found by a
// name keyed in either case and placed from the identity axis as a new
// part with the id keyed during the placement; the drawing keyed last is
// offered again until row 3 forgets it.  A part chosen in the drawing's
// tree (the parts list filed in its application data) is placed from its
// own axis.
#include "partsfn/commands/drawing_placing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>

#include "idmsys/dwgclient/transport.h"
#include "idmsys/idm/volume_table.h"
#include "partsfn/model/applist.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"
#include "tests/partsfn/commands/library_drawings.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace drawing_placing_test {

// The application data of the drawings, by drawing name and item id, as
// the drawing server keeps it; the item lengths are asked through the
// transport.
std::map<std::string, std::map<int32_t, std::string>> g_apl;

int apl_read(int32_t, const char*, const char*, const char*, const char*, const char* name, int32_t id,
             std::string& out) {
  auto d = g_apl.find(library_drawings::trimmed(name));
  if (d == g_apl.end() || !d->second.count(id)) return 47;
  out = d->second[id];
  return 0;
}
int apl_write(int32_t, const char*, const char*, const char*, const char*, const char* name, int32_t id,
              const std::string& bytes) {
  g_apl[library_drawings::trimmed(name)][id] = bytes;
  return 0;
}
int apl_remove(int32_t, const char*, const char*, const char*, const char*, const char* name, int32_t id) {
  g_apl[library_drawings::trimmed(name)].erase(id);
  return 0;
}
const coreutil_host::AppDataStore kAppData = {apl_read, apl_write, apl_remove};
int32_t apl_info(QvText, QvText, QvText, QvText, QvText name, int32_t item, void* info) {
  std::memset(info, 0, 20);
  std::string out;
  if (apl_read(0, "", "", "", "", name, item, out) != 0) return 47;
  const int32_t length = static_cast<int32_t>(out.size());
  std::memcpy(info, &length, sizeof length);
  return 0;
}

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
    coreutil_host::set_appdata_store(nullptr);
    dwgtp::reset_for_tests();
    IDM_idm_vvtbl_vvinit();
    QVFILE.work_drive = kept_work_drive;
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
  const char kept_work_drive = QVFILE.work_drive;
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

// Without a name the view is chosen in the drawing's view list, which
// opens with a stored size of 0 (as the example system file has it): the
// least window, its list one line high, lists the drawing's views and
// takes the line chosen.
TEST_F(DrawingPlacingTest, TheViewListOpensAtItsLeastSize) {
  PARTSCOM.view_list_size[0] = PARTSCOM.view_list_size[1] = 0;
  std::string t;
  run("text DWGB\nmenu 4 2\nback\nwindow 72 5 list 2\n", &t);
  EXPECT_NE(t.find("window min size 72 360 134\nlist add 72 5 1 AB"), std::string::npos) << t;
  EXPECT_NE(t.find("list add 72 5 2 CD"), std::string::npos) << t;
  EXPECT_NE(t.find("window display 72\nattn 0x40: window 72 5 kind 7 2\nwindow close 72\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("message 7 30"), std::string::npos) << t;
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

namespace drawing_placing_test {

// The part-id form: the tree lists the parts filed with the drawing; the
// one chosen is found in the called drawing and placed from its own axis.
// A drawing filed without the list answers 7/26 before it is called.
TEST_F(DrawingPlacingTest, APartChosenInTheDrawingsTreeIsPlacedFromItsAxis) {
  g_apl.clear();
  coreutil_host::set_appdata_store(&kAppData);
  ASSERT_NE(dwgtp::bind(dwgtp::kAPL07), nullptr);  // the transport loaded first
  dwgtp::set_cell_for_tests(dwgtp::kAPL07, reinterpret_cast<void*>(&apl_info));
  // The parts work directory, where the tree's work file lies.
  testsupport::EnvGuard drive{"QVDRIVE_W", dir.path().c_str()};
  ASSERT_EQ(mkdir(dir.file("TARVEX").c_str(), 0700), 0);
  IDM_idm_vvtbl_vvinit();
  const int w = IDM_idm_vvtbl_vvadd(4, "W", "HOSTA");
  ASSERT_NE(w, 0);
  QVFILE.work_drive = static_cast<char>(w);

  // DWGP: the part NUT|1 with its axis at (5, 5) holds a line from (5, 5)
  // to (15, 5); its list is written as the drawing is filed.
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  const int32_t other = coreutil_host::new_model();
  ASSERT_NE(other, 0);
  coreutil_host::make_view("AB", axis);
  Part nut = make_part(PART_KIND_OWN);
  const double nut_axis[2] = {5.0, 5.0};
  C_mgrpl_replce(&nut.element, 2, 0, nut_axis);
  PartId pid{};
  ASSERT_EQ(C_parts_divideid(3, "NUT|1", &pid), 0);
  ASSERT_EQ(C_parts_stpartid(3, &nut.element, pid), 0);
  C_mecrt_ststoelm(&nut.header);
  line(5, 5, 15, 5);
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  int32_t length = 0;
  ASSERT_EQ(C_parts_aplgen(0, 1, "G1  ", "USER01", "DWGP                ", &length), 0);
  ASSERT_GT(length, 28);
  ASSERT_TRUE(library_drawings::file_as(other, dir.file("DWGP.dwg"), "DWGP"));
  C_mltmi_miactv(model);
  C_mltmi_micrnt(model);

  std::string t;
  EXPECT_EQ(run("text DWGP\nmenu 4 1\nback\nwindow 69 4 list 1\npoint 100 50\nend\n", &t), 6);
  EXPECT_EQ(library_drawings::g_fetches, 1);
  const std::vector<ElemPtr> parts = placed();
  ASSERT_EQ(parts.size(), 1u) << t;
  PartId id{};
  C_parts_gtpartid(3, &parts[0], &id);
  EXPECT_EQ(std::string(id.id, 4), "NUT ");
  std::vector<ElemPtr> lines;
  for (const ElemPtr& e : members(header_of(parts[0])))
    if (C_mgqry_getgt(&e) == 2) lines.push_back(e);
  ASSERT_EQ(lines.size(), 1u);
  double d[5] = {};
  C_mgqry_retrve(&lines[0], 5, 0, d);
  EXPECT_DOUBLE_EQ(d[2], 50.0);
  EXPECT_DOUBLE_EQ(d[3], 100.0);
  EXPECT_DOUBLE_EQ(d[4], 110.0);
  EXPECT_EQ(MD.active_instance, model);

  // DWGB was filed without a list.
  parts_place_remembered = {};
  library_drawings::g_fetches = 0;
  EXPECT_EQ(run("text DWGB\nmenu 4 1\nback\nend\n", &t), 6);
  EXPECT_NE(t.find("message 7 26"), std::string::npos) << t;
  EXPECT_EQ(library_drawings::g_fetches, 0);
  EXPECT_EQ(placed().size(), 1u);
}

}  // namespace drawing_placing_test
