/*
 * Checks two list controllers, the selected-models list and the model list, which keep records
 * behind the rows of a list box. A test opens one of them for a record type, appends and removes
 * records, then compares the text and selection the list box shows with what the controller counts
 * or hands back. The fixture sets up the volume table and a window with one list afresh for each
 * test, because the rows name a volume or its host. Rows are numbered from 1.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/list_controllers.h"
#include "platform/uikit/uikit.h"
#include "platform/uikit/uikit_journal.h"

namespace {

class ListControllersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uikit::reset();
    IDM_idm_vvtbl_vvinit();
    server_ = IDM_idm_vvtbl_vvadd(1, "K", "srv1");
    client_ = IDM_idm_vvtbl_vvadd(1, "UX", "sun1");
    IDM_idm_vvtbl_vvqvidx(client_, 4);
    const std::string dir = ::testing::TempDir();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(dir + "/ctllist.res") << "window 1 400 300\nobject 1 1 list\n";
    UI_uiapi_SetResourceSearchPath(dir.c_str(), "en");
    list_ = UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(UI_uiapi_LoadResourceFile("ctllist"), 1), 1);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    // Both controllers are closed although a test opens only one of them, and this comes before
    // the volume table and the toolkit are reset.
    mqvd_sellist_close(list_);
    mqvd_modellist_close(list_);
    IDM_idm_vvtbl_vvinit();
    uikit::reset();
  }

  // Every row's text, a selected row marked with "*".
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    UiListInfo info{};
    for (int r = 1; UI_uiapi_ListGetInfo(list_, r, 1, &info) == 0; ++r) {
      out.push_back(std::string(info.words[2] ? "*" : "") + (info.texts[0] ? info.texts[0] : ""));
      // The texts belong to the caller and are freed here; clearing info afterwards keeps no freed
      // pointer for the next round.
      for (char* t : info.texts) std::free(t);
      info = UiListInfo{};
    }
    return out;
  }

  // Builds a model list record; a head value of 1 starts a group and 0 makes a member of one.
  static IdmModelX app(const char* text, int head) {
    IdmModelX r{};
    IDM_idm_idmmodel_putModeltext(IDM_REC_X, &r, text);
    IDM_idm_idmmodel_putApldata1(IDM_REC_X, &r, static_cast<uint32_t>(head));
    return r;
  }
  // The order of the records matters, since each appended row becomes the selected one and so
  // decides where the next member goes. A failed ASSERT leaves only this helper, not the calling
  // test.
  void append_all(const std::vector<std::pair<const char*, int>>& records) {
    for (const auto& [text, head] : records) {
      IdmModelX r = app(text, head);
      ASSERT_EQ(mqvd_modellist_append(list_, IDM_REC_X, &r), 1) << text;
    }
  }
  void select(int row) { UI_uiapi_ListSelectItems(list_, &row, 1, 2); }

  UiObject* list_ = nullptr;
  int server_ = 0, client_ = 0;
};

TEST_F(ListControllersTest, SelectedModelsRowsAndCopyOut) {
  ASSERT_EQ(mqvd_sellist_open(IDM_REC_XC), 1);
  IdmModelXC c{};
  c.sc.vol = static_cast<uint8_t>(client_);
  std::strcpy(c.sc.path, "/home/user1/work/drawings/final");
  std::strcpy(c.sc.name, "A.DWG");
  IdmModelXC unshortened = c;
  // This path does not fit the row in shortened form: the row shows the host alone, while the
  // stored record keeps the whole path, as the copy-out below proves.
  std::strcpy(unshortened.sc.path, "abcdefghijklmnopqrstuvwxyz/x/y");
  ASSERT_EQ(mqvd_sellist_append(list_, IDM_REC_XC, &c), 1);
  ASSERT_EQ(mqvd_sellist_append(list_, IDM_REC_XC, &unshortened), 1);
  EXPECT_EQ(rows(), (std::vector<std::string>{"sun1:/home/.../final/A.DWG", "*sun1:"}));
  // Rewrites and selects row 1 without the host in front; the controller still counts two records.
  mqvd_selrow_set(list_, 1, IDM_REC_XC, &c);
  EXPECT_EQ(rows()[0], "*/home/.../final/A.DWG");
  EXPECT_EQ(mqvd_sellist_count(), 2);

  IdmMem small{}, room{};
  IDM_idm_idmmem_init(&small, IDM_REC_SC);
  IDM_idm_idmmem_allocate(&small, 1);
  // Two records do not fit into room for one, so nothing at all is copied. With room for two, the
  // XC records arrive as SC records.
  EXPECT_EQ(mqvd_sellist_copyout(&small), 0);
  EXPECT_EQ(small.used, 0u);
  IDM_idm_idmmem_init(&room, IDM_REC_SC);
  IDM_idm_idmmem_allocate(&room, 2);
  EXPECT_EQ(mqvd_sellist_copyout(&room), 1);
  EXPECT_EQ(room.used, 2u);
  EXPECT_STREQ(static_cast<IdmModelSC*>(room.storage)[1].path, "abcdefghijklmnopqrstuvwxyz/x/y");
  IDM_idm_idmmem_free(&small);
  IDM_idm_idmmem_free(&room);

  EXPECT_EQ(mqvd_sellist_remove(list_, 1), 1);
  EXPECT_EQ(mqvd_sellist_count(), 1);
  EXPECT_EQ(rows().size(), 1u);

  // Server rows: volume, group, user and name by column.
  mqvd_sellist_close(list_);
  // Reopened for another record type, the list starts empty: the row left over from the client
  // records is gone.
  ASSERT_EQ(mqvd_sellist_open(IDM_REC_S), 1);
  IdmModelS s{};
  s.vol = static_cast<uint8_t>(server_);
  std::strcpy(s.group, "GRP1");
  std::strcpy(s.user, "USR001");
  std::strcpy(s.name, "PART1");
  ASSERT_EQ(mqvd_sellist_append(list_, IDM_REC_S, &s), 1);
  EXPECT_EQ(rows(), (std::vector<std::string>{"*K    GRP1 USR001 PART1"}));
}

TEST_F(ListControllersTest, MembersJoinTheGroupOfTheSelectedRow) {
  ASSERT_EQ(mqvd_modellist_open(IDM_REC_X), 1);
  EXPECT_EQ(mqvd_modellist_open(IDM_REC_S), 0);
  // X is opened again so that the appends below have an open list, whatever the refused open did
  // to the first one.
  ASSERT_EQ(mqvd_modellist_open(IDM_REC_X), 1);
  // A member without a selected row is not appended.
  IdmModelX lone = app("m0", 0);
  EXPECT_EQ(mqvd_modellist_append(list_, IDM_REC_X, &lone), 0);
  EXPECT_EQ(mqvd_modellist_count(), 0);

  append_all({{"H1", 1}, {"a", 0}, {"H2", 1}, {"c", 0}});
  EXPECT_EQ(rows(), (std::vector<std::string>{"H1", "a", "H2", "*c"}));
  // Selected row in the last group: to the end.
  append_all({{"d", 0}});
  // Selected row in the first group: in front of the next head.
  select(1);
  // With H1 selected, b goes in front of H2 at row 3 and not directly behind H1; the record read
  // back from place 3 must match that row.
  append_all({{"b", 0}});
  EXPECT_EQ(rows(), (std::vector<std::string>{"H1", "a", "*b", "H2", "c", "d"}));
  IdmModelX got{};
  ASSERT_EQ(mqvd_modellist_get(3, IDM_REC_X, &got), 1);
  EXPECT_STREQ(got.x.text, "b");

  // A head with its three members goes; the row now at its place is
  // selected.
  select(1);
  append_all({{"e", 0}});
  // Row 6 is c, in the middle of the last group, yet x goes behind d; H9 then starts a group of
  // its own.
  select(6);
  append_all({{"x", 0}, {"H9", 1}});
  EXPECT_EQ(rows(), (std::vector<std::string>{"H1", "a", "b", "e", "H2", "c", "d", "x", "*H9"}));
  ASSERT_EQ(mqvd_modellist_remove(list_, IDM_REC_X, 5), 1);
  EXPECT_EQ(rows(), (std::vector<std::string>{"H1", "a", "b", "e", "*H9"}));
  // H9 has no members and was the last row, so the selection falls back to e, now the last.
  ASSERT_EQ(mqvd_modellist_remove(list_, IDM_REC_X, 5), 1);
  EXPECT_EQ(rows(), (std::vector<std::string>{"H1", "a", "b", "*e"}));
  ASSERT_EQ(mqvd_modellist_remove(list_, IDM_REC_X, 1), 1);
  EXPECT_EQ(rows(), (std::vector<std::string>{}));
  EXPECT_EQ(mqvd_modellist_count(), 0);
  EXPECT_EQ(mqvd_modellist_remove(list_, IDM_REC_X, 1), 0);

  // Removing a member selects the row that then stands there, or the last.
  append_all({{"H3", 1}});
  select(1);
  append_all({{"f", 0}, {"g", 0}});
  // Row 3 is g, the last row, so f above it becomes selected.
  ASSERT_EQ(mqvd_modellist_remove(list_, IDM_REC_X, 3), 1);
  EXPECT_EQ(rows(), (std::vector<std::string>{"H3", "*f"}));
  ASSERT_EQ(mqvd_modellist_remove(list_, IDM_REC_X, 2), 1);
  ASSERT_EQ(mqvd_modellist_remove(list_, IDM_REC_X, 1), 1);
  EXPECT_EQ(rows(), (std::vector<std::string>{}));
  EXPECT_EQ(UI_uiapi_LBoxGetSelCount(list_), 0);
}

}  // namespace
