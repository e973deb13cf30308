// The group and user selection against a drawing server: the volume rows
// and their filter, the group and user lists filled in cascade (four and
// three a row, "*" for a user with drawings, every user of a long list),
// the fixed, required and unused levels, activation, the volume id kept
// for a name longer than its row shows, and the start-up location.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

class MqvdGrpselTest : public DialogFixture {
 protected:
  void SetUp() override {
    system_file_ += "V2XVOL=K\nQVSERVER=G:GXS_GX1\n";
    DialogFixture::SetUp();
    admin({"host", "add", "GX1", "--gx"});
    admin({"logon-required", "GX1", "no"});
    admin({"group", "add", "GX1", "GXG1", "GXU1"});
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    store("K", "GRP1", "USR001", "A1", drawing_);
  }

  static void ui(int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(MQVD_GRPSEL_WINDOW, object, action, std::move(values));
  }
  static UiObject* object(int n) {
    return UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_GRPSEL_WINDOW), n);
  }
  // The rows of a list, cells joined by "|", the selected cell in brackets.
  static std::vector<std::string> rows(int list) {
    std::vector<std::string> out;
    UiListInfo info{};
    for (int r = 1; UI_uiapi_ListGetInfo(object(list), r, 1, &info) == 0; ++r) {
      std::string row;
      int columns = info.words[4];
      mqvd_listinfo_free(&info);
      for (int c = 1; c <= columns && UI_uiapi_ListGetInfo(object(list), r, c, &info) == 0; ++c) {
        std::string text = info.texts[0] ? info.texts[0] : "";
        row += (c > 1 ? "|" : "") + (info.words[2] ? "[" + text + "]" : text);
        mqvd_listinfo_free(&info);
      }
      out.push_back(row);
    }
    return out;
  }
  static std::string label(int n) {
    const char* text = nullptr;
    UI_uiapi_VaGetValues(object(n), UI_ATTR_LABEL, &text, 0);
    return text ? text : "";
  }
  static int enabled(int n) {
    int on = 0;
    UI_uiapi_VaGetValues(object(n), UI_ATTR_ENABLED, &on, 0);
    return on;
  }
  static std::string where(const IdmModelS& l) {
    return std::string(IDM_idm_vvtbl_vvname(l.vol, 0) ? IDM_idm_vvtbl_vvname(l.vol, 0) : "?") + ":" + l.group + "," +
           l.user;
  }
  static std::vector<std::string> messages() { return journal_lines("message "); }
};

TEST_F(MqvdGrpselTest, VolumeRowsShowTheFilteredVolumesAndTheChosenOneFillsItsGroupsAndUsers) {
  IdmModelS location = place("K", "GRP1", "USR002");
  MqvdGrpselOptions options{2, 2, 2, 0, 7};
  ui(MQVD_GRPSEL_OK, "press");
  ASSERT_EQ(MQVD_mqvd_grpsel(&options, &location), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  const std::vector<std::string> volumes = rows(MQVD_GRPSEL_VOLUMES);
  ASSERT_EQ(volumes.size(), 7u);  // C G K L M N S
  EXPECT_EQ(volumes[0], "C       QVW  QVLOCAL         C:  ");
  EXPECT_EQ(volumes[1], "G       GXS  GX1                 ");
  EXPECT_EQ(volumes[2], "[K    2X QVW  SRV1            K:  ]");
  EXPECT_EQ(label(MQVD_GRPSEL_VOLUME_COUNT), "7");
  EXPECT_EQ(rows(MQVD_GRPSEL_GROUPS), (std::vector<std::string>{"[GRP1]|GRP2"}));
  EXPECT_EQ(label(MQVD_GRPSEL_GROUP_COUNT), "2");
  EXPECT_EQ(rows(MQVD_GRPSEL_USERS), (std::vector<std::string>{"*USR001|[ USR002]"}));
  EXPECT_EQ(label(MQVD_GRPSEL_USER_COUNT), "2");
  EXPECT_EQ(where(location), "K:GRP1,USR002");

  // Filter 1 lists the local volumes only, 2 the server volumes only.
  location = place("K", "", "");
  options = {2, 2, 2, 0, 1};
  ui(MQVD_GRPSEL_CANCEL, "press");
  EXPECT_EQ(MQVD_mqvd_grpsel(&options, &location), 0);
  EXPECT_EQ(rows(MQVD_GRPSEL_VOLUMES),
            (std::vector<std::string>{"[C       QVW  QVLOCAL         C:  ]", "S       QVW  QVLOCAL         S:  "}));
  options = {2, 2, 2, 0, 2};
  ui(MQVD_GRPSEL_CANCEL, "press");
  EXPECT_EQ(MQVD_mqvd_grpsel(&options, &location), 0);
  EXPECT_EQ(rows(MQVD_GRPSEL_VOLUMES).size(), 4u);  // K L M N
  EXPECT_EQ(where(location), "K:,");
}

TEST_F(MqvdGrpselTest, LevelModesDecideWhatIsListedAndWhatOkGives) {
  struct Case {
    const char* name;
    MqvdGrpselOptions options;
    IdmModelS location;
    std::vector<std::string> groups, users, messages;
    int ok_enabled;
    int result;       // OK pressed when it is enabled, else Cancel
    std::string chosen;
  };
  const Case cases[] = {
      {"fixed volume not in the table", {0, 2, 2, 0, 3}, place("K", "GRP1", ""), {}, {},
       {"message 3 3 5 1 The volume does not exist."}, 0, 0, "K:GRP1,"},
      {"fixed group not on the volume", {2, 0, 2, 0, 3}, place("K", "GRP9", ""), {}, {},
       {"message 3 3 5 1 The group does not exist."}, 0, 0, "K:GRP9,"},
      {"fixed group and user", {0, 0, 0, 0, 3}, place("K", "GRP1", "USR001"), {"[GRP1]"}, {"[*USR001]"}, {}, 1, 1,
       "K:GRP1,USR001"},
      // The failed user fill resets the lists: the group is deselected.
      {"fixed user not in the group", {2, 2, 0, 0, 3}, place("K", "GRP1", "USR009"), {"GRP1|GRP2"}, {},
       {"message 3 3 5 1 The user does not exist."}, 0, 0, "K:GRP1,USR009"},
      {"required group not on the volume: the first", {1, 1, 1, 0, 3}, place("K", "GRP9", "USR003"),
       {"[GRP1]|GRP2"}, {"[*USR001]| USR002"}, {}, 1, 1, "K:GRP1,USR001"},
      {"unused group and user keep the caller's", {2, 4, 4, 0, 3}, place("K", "GRP2", "USR003"), {}, {}, {}, 1, 1,
       "K:GRP2,USR003"},
      {"unused group and user cleared on choose", {2, 4, 4, 2, 3}, place("K", "GRP2", "USR003"), {}, {}, {}, 1, 1,
       "K:,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdmModelS location = c.location;
    if (std::strcmp(c.name, "fixed volume not in the table") == 0) location.vol = 0;
    uikit::clear_journal();
    // The lists are read while the dialog is open, then it is closed.
    std::vector<std::string> groups, users;
    int ok_enabled = -1;
    uikit::set_operator_source([&](uikit::OperatorInput* in, bool due_only) {
      if (due_only) return false;
      *in = uikit::OperatorInput{};
      // A message is closed by the operator.
      if (uikit::journal().back().rfind("message ", 0) == 0) {
        in->answer = true, in->value = 1;
        return true;
      }
      groups = rows(MQVD_GRPSEL_GROUPS);
      users = rows(MQVD_GRPSEL_USERS);
      ok_enabled = enabled(MQVD_GRPSEL_OK);
      in->window = MQVD_GRPSEL_WINDOW;
      in->object = ok_enabled ? MQVD_GRPSEL_OK : MQVD_GRPSEL_CANCEL;
      in->action = "press";
      return true;
    });
    int result = MQVD_mqvd_grpsel(&c.options, &location);
    uikit::set_operator_source(nullptr);
    EXPECT_EQ(uikit::take_failure(), "");
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(users, c.users);
    EXPECT_EQ(ok_enabled, c.ok_enabled);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(messages(), c.messages);
    if (location.vol != 0) {
      EXPECT_EQ(where(location), c.chosen);
    }
  }
}

TEST_F(MqvdGrpselTest, GroupsStandFourAndUsersThreeARowAndEveryUserOfALongListIsMarked) {
  admin({"group", "add", "SRV1", "GRP3"});
  admin({"group", "add", "SRV1", "GRP4"});
  std::vector<std::string> add = {"group", "add", "SRV1", "GRP5"};
  char name[16];
  for (int i = 1; i <= 300; ++i) {
    std::snprintf(name, sizeof name, "U%05d", i);
    add.push_back(name);
  }
  admin(add);
  admin({"grant", "SRV1", "USER01", "GRP5", "*", "1", "2", "3", "4", "5"});
  store("K", "GRP5", "U00250", "X1", drawing_);
  store("K", "GRP5", "U00002", "X2", drawing_);

  IdmModelS location = place("K", "GRP1", "");
  MqvdGrpselOptions options{2, 2, 2, 0, 3};
  ui(MQVD_GRPSEL_GROUPS, "select", {"2:1"});  // GRP5, the fifth group, in the second row
  ui(MQVD_GRPSEL_USERS, "select", {"84:1"});  // U00250
  ui(MQVD_GRPSEL_OK, "press");
  ASSERT_EQ(MQVD_mqvd_grpsel(&options, &location), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(rows(MQVD_GRPSEL_GROUPS), (std::vector<std::string>{"GRP1|GRP2|GRP3|GRP4", "[GRP5]"}));
  EXPECT_EQ(label(MQVD_GRPSEL_GROUP_COUNT), "5");
  const std::vector<std::string> users = rows(MQVD_GRPSEL_USERS);
  ASSERT_EQ(users.size(), 100u);
  EXPECT_EQ(users[0], " U00001|*U00002| U00003");
  EXPECT_EQ(users[83], "[*U00250]| U00251| U00252");
  EXPECT_EQ(users[99], " U00298| U00299| U00300");
  EXPECT_EQ(label(MQVD_GRPSEL_USER_COUNT), "300");
  EXPECT_EQ(where(location), "K:GRP5,U00250");
}

TEST_F(MqvdGrpselTest, AVolumeNameLongerThanItsRowShowsIsChosenByItsId) {
  const int id = IDM_idm_vvtbl_vvadd(IDM_HOST_QVW, "VOLSIX", "SRV1");
  ASSERT_NE(id, 0);
  IDM_idm_vvtbl_vvqvdef(id, "K:");
  IDM_idm_vvtbl_vvset(id, 2, 1);
  IDM_idm_vvtbl_vvqvidx(id, 2);
  IdmModelS location = place("K", "", "");
  MqvdGrpselOptions options{2, 4, 4, 0, 2};
  ui(MQVD_GRPSEL_VOLUMES, "select", {"5"});
  ui(MQVD_GRPSEL_OK, "press");
  ASSERT_EQ(MQVD_mqvd_grpsel(&options, &location), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(rows(MQVD_GRPSEL_VOLUMES).back(), "[VOLS    QVW  SRV1            K:  ]");
  EXPECT_EQ(location.vol, id);
}

TEST_F(MqvdGrpselTest, ActivationChoosesOnlyTheSelectedCellAndOnlyWhenAsked) {
  IdmModelS location = place("K", "GRP1", "");
  MqvdGrpselOptions options{2, 2, 2, 1, 3};
  ui(MQVD_GRPSEL_USERS, "activate", {"1:2"});
  ASSERT_EQ(MQVD_mqvd_grpsel(&options, &location), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(where(location), "K:GRP1,USR002");

  // An activated cell that is not the selected one does nothing: OK then
  // takes the selected user.
  location = place("K", "GRP1", "");
  int pulls = 0;
  uikit::set_operator_source([&](uikit::OperatorInput* in, bool due_only) {
    if (due_only || pulls++ > 0) return false;
    uikit::fire_item_event(object(MQVD_GRPSEL_USERS), UI_EV_ACTIVATE, 1, 2, 4);
    *in = uikit::OperatorInput{};
    in->window = MQVD_GRPSEL_WINDOW, in->object = MQVD_GRPSEL_OK, in->action = "press";
    return true;
  });
  ASSERT_EQ(MQVD_mqvd_grpsel(&options, &location), 1);
  uikit::set_operator_source(nullptr);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(where(location), "K:GRP1,USR001");

  // Without choose on activation an activated group leaves the dialog
  // open; activating a volume row with it takes the volume alone.
  options.choose = 0;
  ui(MQVD_GRPSEL_GROUPS, "select", {"1:2"});
  ui(MQVD_GRPSEL_GROUPS, "activate", {"1:2"});
  ui(MQVD_GRPSEL_OK, "press");
  ASSERT_EQ(MQVD_mqvd_grpsel(&options, &location), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(where(location), "K:GRP2,USR003");
  options.choose = 1;
  ui(MQVD_GRPSEL_VOLUMES, "activate", {"2"});  // C K L M N S
  ASSERT_EQ(MQVD_mqvd_grpsel(&options, &location), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(where(location), "K:,");
}

TEST_F(MqvdGrpselTest, OnlyGxVolumesWithoutGroupsOpenNoConnection) {
  const int gx = vol("G");
  IdmModelS location = place("G", "", "");
  MqvdGrpselOptions options{2, 4, 4, 0, 4};
  ui(MQVD_GRPSEL_OK, "press");
  ASSERT_EQ(MQVD_mqvd_grpsel(&options, &location), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(rows(MQVD_GRPSEL_VOLUMES), (std::vector<std::string>{"[G       GXS  GX1                 ]"}));
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(gx, 1), 2);
  EXPECT_EQ(location.vol, gx);
}

TEST_F(MqvdGrpselTest, StartUpTakesAUsableSavedLocationElseAsks) {
  ASSERT_EQ(IDMINI_idm_buffer_setdrwvol("K:GRP1,USR002"), 1);
  uikit::clear_journal();
  ASSERT_EQ(MQVD_mqvd_grpusr(), 1);
  EXPECT_EQ(journal_lines("map 2").size(), 0u);
  EXPECT_EQ(IDMINI_idm_cfinfo_cfgvol(), vol("K"));
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfggrp(), "GRP1");
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfgsgp(), "USR002");

  // A group the logon may not use: the selection opens on the volume with
  // every level required.
  ASSERT_EQ(IDMINI_idm_buffer_setdrwvol("K:GRP9,USR002"), 1);
  ui(MQVD_GRPSEL_GROUPS, "select", {"1:2"});
  ui(MQVD_GRPSEL_OK, "press");
  ASSERT_EQ(MQVD_mqvd_grpusr(), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfggrp(), "GRP2");
  EXPECT_STREQ(IDMINI_idm_cfinfo_cfgsgp(), "USR003");
  ui(MQVD_GRPSEL_CANCEL, "press");
  EXPECT_EQ(MQVD_mqvd_grpusr(), 0);
}

// After a failed fill has reset the lists, the next failed user fill only
// deselects the group and disables OK; the one after that is shown again.
TEST_F(MqvdGrpselTest, AFailedUserFillRightAfterAResetIsNotShownAgain) {
  IdmModelS location = place("K", "GRP1", "USR009");
  MqvdGrpselOptions options{2, 2, 0, 0, 3};
  uikit::queue_answer(1);                          // USR009 is not in GRP1
  ui(MQVD_GRPSEL_GROUPS, "select", {"1:2"});      // nor in GRP2: quiet
  ui(MQVD_GRPSEL_GROUPS, "select", {"1:1"});      // GRP1 again: shown
  uikit::queue_answer(1);
  ui(MQVD_GRPSEL_CANCEL, "press");
  EXPECT_EQ(MQVD_mqvd_grpsel(&options, &location), 0);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(messages(), (std::vector<std::string>{"message 3 3 5 1 The user does not exist.",
                                                  "message 3 3 5 1 The user does not exist."}));
  EXPECT_EQ(rows(MQVD_GRPSEL_GROUPS), (std::vector<std::string>{"GRP1|GRP2"}));
  EXPECT_EQ(enabled(MQVD_GRPSEL_OK), 0);
}

// The OK button has the focus when the dialog opens (after the opening
// fills, whose group choice gave it to the volume list); every group the
// operator chooses gives it to the volume list again.
TEST_F(MqvdGrpselTest, FocusOnOkAtOpeningAndOnTheVolumesAfterAGroupChoice) {
  IdmModelS location = place("K", "GRP1", "USR001");
  MqvdGrpselOptions options{2, 2, 2, 0, 7};
  ui(MQVD_GRPSEL_GROUPS, "select", {"1:2"});
  ui(MQVD_GRPSEL_OK, "press");
  ASSERT_EQ(MQVD_mqvd_grpsel(&options, &location), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  std::vector<std::string> seen;
  for (const std::string& l : uikit::journal())
    if (l.rfind("focus ", 0) == 0 || l == "map 2" || l.rfind("operator 2/", 0) == 0) seen.push_back(l);
  EXPECT_EQ(seen, (std::vector<std::string>{"focus 2/1", "focus 2/4", "map 2", "operator 2/2 select 1:2", "focus 2/1",
                                            "operator 2/4 press"}));
  EXPECT_EQ(where(location), "K:GRP2,USR003");
}

}  // namespace
