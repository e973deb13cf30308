// The bill-of-materials command run by a script: the refusals at entry,
// the collection menu kept between entries, all parts and a named view
// collected and released, the keyed view name, and the hand-over to the
// BOM window item.
#include <gtest/gtest.h>

#include <string>

#include "idmsys/idm/volume_table.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"
#include "tests/partsfn/model/sysfile_builder.h"
#include "tests/partsfn/tables/bom_fixture.h"

namespace {

namespace sb = sysfile_builder;

class BomCommandTest : public BomTest {
 protected:
  void SetUp() override {
    BomTest::SetUp();
    C_parts_tblend();  // the command opens the table itself
    dlgmgr_host::reset();
    IDM_idm_vvtbl_vvinit();
    const int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
    ASSERT_NE(volume, 0);
    QVFILE.system_drive = static_cast<char>(volume);
    mkdir(dir_.file("TARVEX").c_str(), 0700);
    using namespace sb;
    Record r{"STD", {}};
    r.items.push_back(text_item(kBom, 101, "NO", 50));
    r.items.push_back(text_item(kBom, 201, "PART", 50));
    r.items.push_back(text_item(kBom, 501, "QTY", 50));
    r.items.push_back(double_item(kBom, 1101, 7.0));
    r.items.push_back(int_item(kBom, 1201, 1));
    r.items.push_back(double_item(kBom, 1202, 10.0));
    const int32_t codes[3] = {BOM_CODE_SEQNO, BOM_CODE_PARTSID, BOM_CODE_QTY};
    for (int c = 0; c < 3; ++c) {
      r.items.push_back(int_item(kBom, 700, codes[c]));
      r.items.push_back(double_item(kBom, 800, 21.0));
      r.items.push_back(int_item(kBom, 900, 1));
    }
    Section bom{"BOM", {}, true, {r}};
    const Bytes bytes = build({bom});
    testsupport::write_file(dir_.file("TARVEX/QVPARTS4.BIN"), std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(C_parts_readsysf(), 0);
    DLM_menu_setblock(7);
  }
  void TearDown() override {
    IDM_idm_vvtbl_vvinit();
    dlgmgr_host::reset();
    BomTest::TearDown();
  }
  // A fresh dialog manager for each entry: nothing chosen in the menus.
  void script(const std::string& text) {
    dlgmgr_host::reset();
    DLM_menu_setblock(7);
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text(text, "t", &error)) << error;
    dlgmgr_host::clear_transcript();
  }
  static std::string transcript() { return dlgmgr_host::transcript_text(); }
  static bool shown(int32_t block, int32_t number) {
    for (const auto& r : dlgmgr_host::transcript())
      if (r.message && r.block == block && r.number == number) return true;
    return false;
  }
  int32_t run() {
    int32_t slot = 0;
    const int32_t rc = C_parts_mntable(&slot);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure() << "\n" << transcript();
    return rc;
  }

  testsupport::TempDir dir_;
  testsupport::EnvGuard drive_{"QVDRIVE_Q", dir_.path().c_str()};
};

TEST_F(BomCommandTest, EntryIsRefusedWithoutABomSectionOrWithADetailCurrent) {
  const int32_t flags = PARTSSYS.flags;
  PARTSSYS.flags = flags & ~0x2000;
  int32_t slot = 0;
  EXPECT_EQ(C_parts_mntable(&slot), 10);
  EXPECT_EQ(slot, static_cast<int32_t>(parts_message_id(7, 100)));
  PARTSSYS.flags = flags;
  MODEL.mcurD = 1;
  EXPECT_EQ(C_parts_mntable(&slot), 10);
  EXPECT_EQ(slot, static_cast<int32_t>(parts_message_id(25, 438)));
  MODEL.mcurD = 0;
  EXPECT_EQ(TABLE.rows, nullptr);
}

// Collected once, the rows stay for the next entry, which says so on
// entering the collection menu; a second confirmation of all parts leaves
// for the BOM window item.
TEST_F(BomCommandTest, RowsStayBetweenEntriesAndASecondConfirmationMovesOn) {
  place("LIB", "A");
  place("LIB", "A");
  place("LIB", "B");
  script(
      "menu 1 1\n"  // menu 16: collect
      "menu 2 1\n"  // menu 17: all parts
      "back\n"
      "end\n");
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(rows_text(), "LIB|A|2\nLIB|B|1\n");
  EXPECT_FALSE(shown(7, 191));
  // Leaving the menu released the collected set.
  ElemPtr part{0, 0};
  int32_t in_set = 0;
  while (bom_next_part(&part) == 0) in_set += bom_collected_mark(3, &part);
  EXPECT_EQ(in_set, 0);

  script(
      "menu 1 1\n"
      "menu 2 1\n"
      "back\n"  // the collected set is per visit: the parts count again
      "back\n"  // confirmed again: on to the BOM window item
      "end\n");  // at menu 16's prompt
  dlgmgr_host::refuse_window(kBomWindow);  // the window item then shows 7/30
  EXPECT_EQ(run(), 6);
  EXPECT_TRUE(shown(7, 191)) << transcript();
  EXPECT_NE(transcript().find("menu mark 7 16 1 2"), std::string::npos) << transcript();
  EXPECT_TRUE(shown(7, 30));
  EXPECT_EQ(rows_text(), "LIB|A|4\nLIB|B|2\n");
}

TEST_F(BomCommandTest, AViewIsChosenByNameAndASecondConfirmationReleasesItsParts) {
  const double side_axis[5] = {200.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr front{};
  int32_t kind = 0;
  C_meqry_getvdt(&kind, &front);
  place("LIB", "FRONT");
  ElemPtr side = coreutil_host::make_view("SD", side_axis);
  place("LIB", "SIDE", 0.0, 0.0, side);
  C_mgoper_activv(&front);
  script(
      "menu 1 1\n"
      "menu 2 2\n"
      "text abc\n"  // three characters
      "text zz\n"   // no such view
      "text sd\n"
      "back\n"
      "expect message 7 162\n"
      "back\n"  // the same view again: released
      "end\n");
  EXPECT_EQ(run(), 6);
  EXPECT_TRUE(shown(7, 31));
  EXPECT_TRUE(shown(7, 164));
  EXPECT_TRUE(shown(7, 193));
  EXPECT_EQ(rows_text(), "");

  // The name is kept for the next use.
  script(
      "menu 1 1\n"
      "menu 2 2\n"
      "back\n"
      "end\n");
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(rows_text(), "LIB|SIDE|1\n");
}

}  // namespace
