// The remote logon dialog against a drawing server with a GX host GX1
// (volume G) and a GX host that no server answers for (volume H): the
// volume proposed from the argument, the volume check and the volume
// button's GX-only selection, the refusals that keep the dialog open (no
// GX volume, host not reachable, a logon the host refuses) and the logon
// that gives the volume back, with the password never left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/remote_logon_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DrawingFilesFixture;

class MqvdGxLogonTest : public DrawingFilesFixture {
 protected:
  void SetUp() override {
    system_file_ += "QVSERVER=G:GXS_GX1\nQVSERVER=H:GXS_GX2\n";
    DrawingFilesFixture::SetUp();
    admin({"host", "add", "GX1", "--gx"});
    admin({"account", "add", "GX1", "GXU"}, "gxpass\n");
    set_env("MQVD_GX_GOOD", "gxpass");
    set_env("MQVD_GX_BAD", "wrong77");
    g_ = static_cast<IdmVolId>(IDM_idm_vvtbl_vvfind("G"));
    ASSERT_NE(g_, 0);
  }
  static uikit::OperatorInput gx(int object, const std::string& action, std::vector<std::string> values = {}) {
    return ui(MQVD_GXLOGON_WINDOW, object, action, std::move(values));
  }
  static std::string volume_field() { return text(MQVD_GXLOGON_WINDOW, MQVD_GXLOGON_VOLUME); }
  IdmVolId g_ = 0;
};

TEST_F(MqvdGxLogonTest, OnlyAGxVolumeIsProposedAndCancelKeepsTheArgument) {
  struct Case {
    const char* volume;  // the argument's volume, "" for id 0
    const char* shown;
  };
  for (const Case& c : {Case{"G", "G"}, Case{"K", ""}, Case{"", ""}}) {
    IdmVolId vol = static_cast<IdmVolId>(c.volume[0] ? IDM_idm_vvtbl_vvfind(c.volume) : 0);
    const IdmVolId before = vol;
    drive({{[&] { EXPECT_EQ(volume_field(), c.shown) << c.volume; }, gx(MQVD_GXLOGON_CANCEL, "press")}});
    EXPECT_EQ(MQVD_mqvd_gxlogon(&vol), 0);
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(vol, before);
  }
}

TEST_F(MqvdGxLogonTest, RefusalsKeepTheDialogOpenUntilTheLogonSucceeds) {
  IdmVolId vol = 0;
  drive({
      // OK with no volume; then a volume that is not GX, refused on entry.
      {nullptr, gx(MQVD_GXLOGON_OK, "press")},
      {nullptr, answer()},
      {nullptr, gx(MQVD_GXLOGON_VOLUME, "text", {"K"})},
      {nullptr, answer()},
      // A GX host nobody answers for: the password emptied, the volume
      // focused.
      {[&] { EXPECT_EQ(volume_field(), ""); }, gx(MQVD_GXLOGON_VOLUME, "text", {"H"})},
      {nullptr, gx(MQVD_GXLOGON_USER, "text", {"GXU"})},
      {nullptr, gx(MQVD_GXLOGON_PASSWORD, "password", {"MQVD_GX_GOOD"})},
      {nullptr, answer()},
      // The host refuses a wrong password.
      {nullptr, gx(MQVD_GXLOGON_VOLUME, "text", {"G"})},
      {nullptr, gx(MQVD_GXLOGON_PASSWORD, "password", {"MQVD_GX_BAD"})},
      {nullptr, answer()},
      {nullptr, gx(MQVD_GXLOGON_PASSWORD, "password", {"MQVD_GX_GOOD"})},
  });
  EXPECT_EQ(MQVD_mqvd_gxlogon(&vol), 1);
  EXPECT_TRUE(all_steps_taken());
  EXPECT_EQ(vol, g_);
  // The host's refusal of the password is not one the data manager names
  // a field for: the volume field gets the focus.
  EXPECT_EQ(messages(), (std::vector<std::string>{"The host does not exist.", "The host does not exist.",
                                                  "A network error occurred.", "The operation could not be completed."}));
  EXPECT_EQ(journal_lines("focus "), (std::vector<std::string>{"focus 29/3", "focus 29/4", "focus 29/9", "focus 29/9"}));
  // Not shown again, not kept: the field emptied after each try and at the
  // end, and the text in no journal line.
  EXPECT_EQ(text(MQVD_GXLOGON_WINDOW, MQVD_GXLOGON_PASSWORD), "");
  for (const std::string& l : uikit::journal()) {
    EXPECT_EQ(l.find("gxpass"), std::string::npos) << l;
    EXPECT_EQ(l.find("wrong77"), std::string::npos) << l;
  }
}

TEST_F(MqvdGxLogonTest, TheVolumeButtonOffersOnlyGxVolumesAndNoGroupOrUser) {
  IdmVolId vol = 0;
  drive({
      {nullptr, gx(MQVD_GXLOGON_VOLUME_BUTTON, "press")},
      {[&] {
         std::vector<std::string> volumes;
         for (const std::string& r : rows(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_VOLUMES)) volumes.push_back(r.substr(0, 1));
         EXPECT_EQ(volumes, (std::vector<std::string>{"G", "H"}));
         EXPECT_TRUE(rows(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_GROUPS).empty());
       },
       ui(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_VOLUMES, "select", {"1"})},
      {nullptr, ui(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_OK, "press")},
      {[&] { EXPECT_EQ(volume_field(), "G"); }, gx(MQVD_GXLOGON_CANCEL, "press")},
  });
  EXPECT_EQ(MQVD_mqvd_gxlogon(&vol), 0);
  EXPECT_TRUE(all_steps_taken());
}

}  // namespace
