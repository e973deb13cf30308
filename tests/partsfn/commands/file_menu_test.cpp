// The selection of menu 14: a picked own part is taken with the parts
// nested in it; a nested part that cannot be filed (it holds a detail
// placement) is refused and the parts enclosing it are taken out again,
// while a nested library part is passed over without a refusal.  The
// filing command with the library chosen in the library list and the
// drawing name keyed: filed and committed, or filed with a commit the
// registry refuses.
#include "partsfn/commands/file_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "idmsys/dwgclient/transport.h"
#include "idmsys/idm/volume_table.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/sysfile.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "support/env_guard.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"
#include "tests/partsfn/model/parts_fixture.h"
#include "tests/partsfn/model/sysfile_builder.h"

namespace {

class FileMenuTest : public PartsTest {
 protected:
  Part named(const char* text, int32_t kind, const ElemPtr& parent) {
    const Part p = make_part_in(kind, parent);
    PartId id{};
    EXPECT_EQ(C_parts_divideid(3, text, &id), 0);
    EXPECT_EQ(C_parts_stpartid(3, &p.element, id), 0);
    return p;
  }
  static bool selected(const Part& p) {
    int32_t flag = 0;
    return C_group_sbinqtmp(&p.element, &flag) == 0 && flag == 1;
  }
};

TEST_F(FileMenuTest, APartThatCannotBeFiledTakesItsEnclosingPartsOut) {
  struct Case {
    const char* name;
    int32_t inner_kind;
    bool detail;  // the inner part holds a detail placement
    int32_t result;
    bool outer, inner, beside;
  } cases[] = {
      {"all own", PART_KIND_OWN, false, 0, true, true, true},
      {"detail placement", PART_KIND_OWN, true, 12, false, false, true},
      {"library part", PART_KIND_LIBRARY, false, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartsTest::SetUp();
    const Part outer = named("OUTER|1", PART_KIND_OWN, ElemPtr{0, 0});
    const Part inner = named("INNER|1", c.inner_kind, outer.header);
    const Part beside = named("BESIDE|1", PART_KIND_OWN, outer.header);
    if (c.detail) {
      ElemPtr detail = store_words(2001, 0, std::vector<int32_t>(12, 0)), moved{};
      int32_t st = 0;
      C_mecrt_ststoelm(&inner.header);
      C_mgrpl_trelem(131, nullptr, nullptr, &detail, &moved, &st);
      C_mecrt_ststoelm(nullptr);
    }
    C_group_sbclrtmp();
    EXPECT_EQ(parts_file_select_part(&outer.header), c.result);
    EXPECT_EQ(selected(outer), c.outer);
    EXPECT_EQ(selected(inner), c.inner);
    EXPECT_EQ(selected(beside), c.beside);
    // Taking the outer part out again leaves what lies beside.
    parts_file_unselect_parents(&beside.element);
    EXPECT_FALSE(selected(outer));
  }
}

// Library MECH of the standard parts system file (G1, USER01) lies on
// volume D of host LOCAL, a volume of the workstation's own drawing
// server; the drawings filed there are only counted.
int g_stored = 0;
int menu_store(int32_t, const char*, const char*, const char*, const char*) {
  ++g_stored;
  return 0;
}
int menu_kind(int32_t, char* data, char* detail) {
  std::snprintf(data, kDrmVolumeDataBytes, "LOCAL");
  std::snprintf(detail, kDrmVolumeDetailBytes, "D");
  return 2;
}
int menu_reach(int32_t) { return 0; }
void menu_cut(int32_t) {}
int menu_allow(int32_t, int32_t, const char*, const char*) { return 0; }
const coreutil_host::DrawingManager kMenuDrm = {nullptr, menu_store, nullptr, menu_reach,
                                                menu_cut, menu_kind, menu_allow};

class FileCommandTest : public FileMenuTest {
 protected:
  void SetUp() override {
    FileMenuTest::SetUp();
    coreutil_host::set_drawing_manager(&kMenuDrm);
    dlgmgr_host::reset();
    load_library_file();
    g_stored = 0;
  }
  // The standard parts system file read again (the parts blocks are
  // cleared by every set-up).
  void load_library_file() {
    IDM_idm_vvtbl_vvinit();
    const int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
    ASSERT_NE(volume, 0);
    QVFILE.system_drive = static_cast<char>(volume);
    mkdir(dir_.file("TARVEX").c_str(), 0700);
    const auto bytes = sysfile_builder::build(sysfile_builder::standard_sections());
    testsupport::write_file(dir_.file("TARVEX/QVPARTS4.BIN"), std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(C_parts_readsysf(), 0);
    PARTSCOM.separator[0] = '|';
    PARTSLIB.window_size[0] = 80;  // the library list's width and lines
    PARTSLIB.window_size[1] = 10;
  }
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    dlgmgr_host::reset();
    IDM_idm_vvtbl_vvinit();
    dwgtp::reset_for_tests();
    FileMenuTest::TearDown();
  }
  static void serve(testsupport::QvDaemon& daemon, const char* fault) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"host", "add", "LOCAL"}, {"volume", "add", "LOCAL", "D"},
          {"group", "add", "LOCAL", "G1", "USER01"}, {"logon-required", "LOCAL", "no"}})
      ASSERT_EQ(daemon.admin(command).status, 0) << command[0];
    ASSERT_EQ(daemon.admin({"account", "add", "LOCAL", "ADMIN", "--admin"}, "passad\n").status, 0);
    testsupport::EnvList env;
    if (fault) env.emplace_back("QVSERVER_REGISTRY_FAULT", fault);
    ASSERT_TRUE(daemon.start(env));
    dwgtp::reset_for_tests();
  }
  static bool shown(int block, int number) {
    const std::string line = "message " + std::to_string(block) + " " + std::to_string(number);
    const std::string t = "\n" + dlgmgr_host::transcript_text();
    return t.find("\n" + line + "\n") != std::string::npos || t.find("\n" + line + " ") != std::string::npos;
  }
  testsupport::TempDir dir_;
  testsupport::EnvGuard drive_{"QVDRIVE_Q", dir_.path().c_str()};
};

// The library chosen in the list, the name keyed: the drawing is filed and
// the commit shows 7/342.  When the registry refuses the commit's re-keys
// the drawing stays filed, 7/90 is shown instead of 7/342, the command
// answers 5003 and nothing is rolled back (the parts stay library parts).
TEST_F(FileCommandTest, ACommitTheRegistryRefusesIsShownAsAFailure) {
  struct Case {
    const char* fault;
    int32_t result;
    bool success_shown;
  } cases[] = {{nullptr, 0, true}, {"60:rekey", 5003, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault ? c.fault : "no fault");
    PartsTest::SetUp();
    load_library_file();
    g_stored = 0;
    dlgmgr_host::reset();
    DLM_pop_SetObjectSize(0, 0, 0, 60, 1280, 900);  // the main window's drawing area
    testsupport::QvDaemon daemon(false);
    serve(daemon, c.fault);
    const Part p = named("P1|A", PART_KIND_OWN, ElemPtr{0, 0});
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text("window 65 1 list 1\ntext LIB1\n", "t", &error)) << error;
    int32_t refusal = 0;
    EXPECT_EQ(parts_file_run(1, &refusal), c.result);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(g_stored, 1);
    EXPECT_EQ(shown(7, 342), c.success_shown);
    EXPECT_EQ(shown(7, 90), !c.success_shown);
    EXPECT_FALSE(shown(7, 91)) << "no rollback";
    EXPECT_EQ(C_mgqry_getsgt(&p.element), PART_KIND_LIBRARY);
    EXPECT_EQ(C_mltmi_mifind(7001), 0);
    dwgtp::reset_for_tests();
  }
}

}  // namespace
