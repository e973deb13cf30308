// The file to model conversion against a drawing server and a client
// volume on drive C: the model name field's rules (the name shown, one
// typed, 20 characters and 21, an empty field), the replacement choices
// against existing models, the destination checks before any file, Skip,
// the group and user selection and what is written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/osqv_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DrawingFilesFixture;

// Gives each test three client files whose name field reads FILE and one stored model, P3 of
// USR002, whose field reads OTHER. The name field read back later therefore tells a model that was
// kept from one that was converted.
class MqvdOsqvTest : public DrawingFilesFixture {
 protected:
  void SetUp() override {
    DrawingFilesFixture::SetUp();
    // Only the privilege mode test logs on as this account; creating it here does not change who
    // the other tests run as.
    admin({"account", "add", "SRV1", "ADM01", "--admin"}, "padm01\n");
    admin({"grant", "SRV1", "ADM01", "GRP1", "*", "1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12", "13", "14",
           "15", "16"});
    directory("DWG/IN");
    for (const char* name : {"P1", "P2", "P3"}) testsupport::write_file(in_file(name), named(drawing_, "FILE"));
    store("K", "GRP1", "USR002", "P3", other_);
  }
  static void ui(int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(MQVD_OSQV_WINDOW, object, action, std::move(values));
  }
  static std::string golden(const std::string& name) {
    return read_file(std::string(TARVEX_MQVD_GOLDEN_DIR "/") + name);
  }
  // The host path of the same file that add_file names as C:\DWG\IN; both add the configured
  // extension, so the directory and the extension have to stay in step between them.
  std::string in_file(const char* name) const {
    return drive_dir('C') + "/DWG/IN/" + name + IDMINI_idm_cfinfo_cfgext_os();
  }
  // A selection of files of C:\DWG\IN.
  struct Files {
    IdmMem mem{};
    Files() { IDM_idm_idmmem_init(&mem, IDM_REC_SC); }
    ~Files() { IDM_idm_idmmem_free(&mem); }
    // The destructor frees the storage, so a copy would free it a second time.
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;
  };
  void add_file(Files& files, const char* name) const {
    IdmModelSC r = at(local_, "C:\\DWG\\IN");
    std::snprintf(r.name, sizeof r.name, "%s%s", name, IDMINI_idm_cfinfo_cfgext_os());
    // Room for one more record has to exist before the write, and storage is read only after this
    // call because growing may move it. The cast below relies on the IDM_REC_SC kind chosen in the
    // constructor.
    IDM_idm_idmmem_reallocate(&files.mem, files.mem.used + 1);
    static_cast<IdmModelSC*>(files.mem.storage)[files.mem.used++] = r;
  }
  // The name field of a stored drawing ("missing" when there is none).
  std::string stored_name(const char* user, const std::string& name) const {
    const std::string data = fetch("K", "GRP1", user, name);
    if (data == "missing") return data;
    // The name takes 20 bytes from offset 40 and is padded with blanks. For a field of blanks
    // only, find_last_not_of gives npos, npos + 1 wraps to 0, and the erase leaves an empty
    // string.
    std::string field = data.substr(40, 20);
    return field.erase(field.find_last_not_of(' ') + 1);
  }
  const std::string other_ = named(drawing_, "OTHER");
};

TEST_F(MqvdOsqvTest, NamesShownTypedAndKeptAgainstAnExistingModel) {
  Files files;
  for (const char* name : {"P1", "P2", "P3"}) add_file(files, name);
  // The 7 and 9 are marks in the two unused words, looked for again after the second run; the
  // fifth value is the replacement choice.
  MqvdOsqvOptions options{1, 1, 1, 7, 1, 9};
  IdmModelS destination = place("K", "GRP1", "USR002");
  ui(MQVD_OSQV_ONE, "press");  // P1 under the name shown
  ui(MQVD_OSQV_NAME, "text", {"NEW2"});
  ui(MQVD_OSQV_ONE, "press");  // P2 under the operator's name
  ui(MQVD_OSQV_ONE, "press");  // P3 kept: the model exists
  EXPECT_EQ(MQVD_mqvd_osqv(&options, &destination, &files.mem, report_.c_str()), 1);
  // One set for each file, padded to 20 characters: the typed NEW2 counts for P2 only, and P3
  // starts again from its own name.
  EXPECT_EQ(journal_lines("set 28/11 1793"),
            (std::vector<std::string>{"set 28/11 1793 P1                  ", "set 28/11 1793 P2                  ",
                                      "set 28/11 1793 P3                  "}));
  EXPECT_EQ(journal_lines("set 28/1 ").front(),
            std::string("set 28/1 520 QVLOCAL:C:\\DWG\\IN\\P1") + IDMINI_idm_cfinfo_cfgext_os());
  EXPECT_EQ(stored_name("USR002", "P1"), "P1");
  EXPECT_EQ(stored_name("USR002", "NEW2"), "NEW2");
  EXPECT_EQ(stored_name("USR002", "P2"), "missing");
  // Still OTHER, so choice 1 left the stored model untouched although the call returned 1.
  EXPECT_EQ(stored_name("USR002", "P3"), "OTHER");

  // Replace by All after the choice is switched; the options are written
  // back with the unused words as they came.
  Files again;
  add_file(again, "P3");
  // The switch takes an event on both toggles and comes back to the caller as choice 2.
  ui(MQVD_OSQV_REPLACE, "toggle");
  ui(MQVD_OSQV_KEEP, "toggle");
  ui(MQVD_OSQV_ALL, "press");
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_osqv(&options, &destination, &again.mem, report_.c_str()), 1);
  EXPECT_EQ(stored_name("USR002", "P3"), "P3");
  EXPECT_EQ(options.choice, 2);
  EXPECT_EQ(options.unused1, 7);
  EXPECT_EQ(options.unused2, 9);
  EXPECT_EQ(read_file(report_), golden("osqv_report.golden"));
}

TEST_F(MqvdOsqvTest, TheModelNameFieldsRules) {
  struct Case {
    const char* typed;
    bool converted;
    const char* model;  // the model made, or the one not made
  };
  // The limit is tried on both sides: the letters A to T make 20 characters and are accepted, one
  // more is refused.
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRST", true, "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRSTU", false, "ABCDEFGHIJKLMNOPQRSTU"},
      {"", true, "P1"},     // the file's name
      {"   ", true, "P2"},  // blanks only are no name
  };
  // Runs parallel to cases. The last case needs another file: the case before it already stored P1
  // under USR001, so finding P1 again would prove nothing.
  const char* files_of[] = {"P1", "P1", "P1", "P2"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.typed);
    uikit::clear_journal();
    Files files;
    add_file(files, files_of[i]);
    MqvdOsqvOptions options{1, 1, 1, 0, 1, 0};
    IdmModelS destination = place("K", "GRP1", "USR001");
    ui(MQVD_OSQV_NAME, "text", {c.typed});
    ui(MQVD_OSQV_ONE, "press");
    // A refused name leaves the dialog open on the same file, so the message has to be answered
    // and the dialog cancelled, which makes the result 0.
    if (!c.converted) {
      uikit::queue_answer(1);
      ui(MQVD_OSQV_CANCEL, "press");
    }
    EXPECT_EQ(MQVD_mqvd_osqv(&options, &destination, &files.mem, report_.c_str()), c.converted ? 1 : 0);
    EXPECT_EQ(uikit::take_failure(), "");
    EXPECT_EQ(stored_name("USR001", c.model), c.converted ? c.model : "missing");
    EXPECT_EQ(messages(), c.converted ? std::vector<std::string>{}
                                      : std::vector<std::string>{"The name is missing or does not fit the part-number fields."});
  }
}

TEST_F(MqvdOsqvTest, AnIncompleteDestinationIsRefusedBeforeAnyFile) {
  struct Case {
    const char* volume;
    const char* group;
    const char* user;
    const char* message;
  };
  // Each case spoils one of the three parts and leaves the other two valid, so the message shows
  // which check refused. An empty volume gets the same message as an unknown one.
  const Case cases[] = {
      {"QQ", "GRP1", "USR002", "The volume does not exist."},
      {"", "GRP1", "USR002", "The volume does not exist."},
      {"K", "", "USR002", "The group does not exist."},
      {"K", "GRP1", "", "The user does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.volume) + ":" + c.group + "," + c.user);
    uikit::clear_journal();
    // Emptied for each case, so that the empty report at the end shows that this refusal wrote no
    // entry.
    testsupport::write_file(report_, "");
    Files files;
    add_file(files, "P1");
    MqvdOsqvOptions options{1, 1, 1, 0, 1, 0};
    IdmModelS destination = place("K", "GRP1", "USR002");
    ui(MQVD_OSQV_VOLUME, "text", {c.volume});
    ui(MQVD_OSQV_GROUP, "text", {c.group});
    ui(MQVD_OSQV_USER, "text", {c.user});
    ui(MQVD_OSQV_ONE, "press");
    uikit::queue_answer(1);
    ui(MQVD_OSQV_CANCEL, "press");
    EXPECT_EQ(MQVD_mqvd_osqv(&options, &destination, &files.mem, report_.c_str()), 0);
    EXPECT_EQ(uikit::take_failure(), "");
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(stored_name("USR002", "P1"), "missing");
    EXPECT_EQ(read_file(report_), "");
    // What was typed is dropped on Cancel: in the last case the user field was emptied, yet the
    // caller's record still holds USR002.
    EXPECT_STREQ(destination.user, "USR002");
  }
}

TEST_F(MqvdOsqvTest, ChoiceThreeNeedsThePrivilegeMode) {
  Files files;
  add_file(files, "P3");
  // USER01 has no privilege mode: the dialog opens with choice 1.
  MqvdOsqvOptions options{1, 1, 1, 0, 3, 0};
  IdmModelS destination = place("K", "GRP1", "USR002");
  ui(MQVD_OSQV_ONE, "press");
  EXPECT_EQ(MQVD_mqvd_osqv(&options, &destination, &files.mem, report_.c_str()), 1);
  EXPECT_EQ(journal_lines("set 28/15 516"), (std::vector<std::string>{"set 28/15 516 0"}));
  EXPECT_EQ(options.choice, 1);
  EXPECT_EQ(stored_name("USR002", "P3"), "OTHER");

  // With it the choice stays and the existing model is replaced.
  ASSERT_EQ(logon("ADM01", "padm01"), 1) << last_error();
  // The first run wrote choice 1 back, so the 3 has to be set again; likewise the journal is
  // cleared to keep the first run's lines out of the checks.
  options = {1, 1, 1, 0, 3, 0};
  uikit::clear_journal();
  ui(MQVD_OSQV_ONE, "press");
  EXPECT_EQ(MQVD_mqvd_osqv(&options, &destination, &files.mem, report_.c_str()), 1);
  EXPECT_EQ(journal_lines("set 28/15 516"), (std::vector<std::string>{"set 28/15 516 1"}));
  EXPECT_EQ(journal_lines("set 28/15 517"), (std::vector<std::string>{"set 28/15 517 1"}));
  EXPECT_EQ(options.choice, 3);
  EXPECT_EQ(stored_name("USR002", "P3"), "P3");
}

TEST_F(MqvdOsqvTest, SkipLeavesNoEntryAndTheChosenPlaceIsWrittenBack) {
  admin({"grant", "SRV1", "USER01", "GRP2", "*", "2"});
  Files files;
  for (const char* name : {"P1", "P2"}) add_file(files, name);
  MqvdOsqvOptions options{1, 1, 1, 0, 1, 0};
  // Starts empty, so the place written back at the end can only come from the dialog.
  IdmModelS destination{};
  // Skip comes before a destination has been entered, so passing over a file must not depend on a
  // complete one.
  ui(MQVD_OSQV_SKIP, "press");
  // The group and user selection on volume K: GRP2 and its first user.
  ui(MQVD_OSQV_VOLUME, "text", {"K"});
  // The volume has to be typed first, since the selection lists the groups of that volume. The
  // next two events are for the window it opens, and the conversion goes on once that window's OK
  // is pressed.
  ui(MQVD_OSQV_SELECT, "press");
  uikit::queue_event(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_GROUPS, "select", {"1:2"});
  uikit::queue_event(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_OK, "press");
  ui(MQVD_OSQV_ONE, "press");
  EXPECT_EQ(MQVD_mqvd_osqv(&options, &destination, &files.mem, report_.c_str()), 1);
  EXPECT_EQ(fetch("K", "GRP1", "USR003", "P1"), "missing");
  EXPECT_NE(fetch("K", "GRP2", "USR003", "P2"), "missing");
  EXPECT_EQ(destination.vol, vol("K"));
  EXPECT_STREQ(destination.group, "GRP2");
  EXPECT_STREQ(destination.user, "USR003");
  const std::string report = read_file(report_);
  // The text P1 also occurs in GRP1, so this check works only because the destination chosen is
  // GRP2.
  EXPECT_EQ(report.find("P1"), std::string::npos);
  EXPECT_NE(report.find("QVLOCAL:C:\\DWG\\IN P2"), std::string::npos);
}

}  // namespace
