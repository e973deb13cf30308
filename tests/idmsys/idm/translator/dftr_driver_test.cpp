// The translator driver against a scripted translator and a drawing
// server of the test's own (for the logon and the volume table): defaults,
// version, batch files by direction, the command text, the start and
// interchange codes and the transfer list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "idmsys/idm/model_record.h"
#include "idmsys/idm/server_fixture.h"
#include "idmsys/idm/system_hooks.h"
#include "idmsys/idm/translator/dfif_module.h"
#include "idmsys/idm/translator/dftr_driver.h"
#include "scripted_peer.h"

namespace {

using dfif_peer::dflist_block;
using dfif_peer::peer_answer;
using dfif_peer::PeerGuard;
using dfif_peer::ScriptedPeer;

// A missing file reads as empty, which fails the comparisons with a non-empty expected text.
std::string dftr_read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The hook is a plain function without arguments, so the value it returns has to live outside the
// fixture.
int g_interrupt = 0;
int dftr_interrupt_test() { return g_interrupt; }

// Each test queues the translator's replies in the order the driver will ask for them, runs a
// driver call, and then compares the result, the error number, the letters of the requests sent
// and the files left in the work directory. The base fixture supplies the server, the logon and
// the temporary directory.
class DftrDriver : public testsupport::ServerFixture {
 protected:
  void SetUp() override {
    // The base comes first because the environment, the logon and the temporary path used below
    // belong to it.
    ServerFixture::SetUp();
    set_env("QVSTANDALONE", "yes");
    dfif::reset_for_tests();
    dftr::reset_for_tests();
    guard_ = std::make_unique<PeerGuard>(&peer_);
    work_ = tmp_.path() + "/work";
    std::filesystem::create_directories(work_);
    ASSERT_EQ(DFIF_dfif_kindofmodule(0, 1, nullptr, nullptr), 0);
    // The user and password given here come back in the ID part of the command text.
    ASSERT_EQ(logon("USER01", "pass01"), 1);
    IDM_idm_idmmem_init(&selection_, 1);
  }
  void TearDown() override {
    IDM_idm_idmmem_free(&selection_);
    // The hook is removed here so that it cannot stop translations in later tests, even when a
    // test ends early.
    IDM_idm_system_set_interrupt(nullptr);
    guard_.reset();
    dfif::reset_for_tests();
    dftr::reset_for_tests();
    ServerFixture::TearDown();
  }

  // The translator's defaults naming the work directory and transfer file.
  std::string defaults_block(const std::string& message = "") {
    // The two precisions differ, 2 and 1, so a mix-up of the directions would show in the record
    // and in the batch files.
    KvtrDefaults d{.code = 1, .full_disk = 2, .overlay = 1, .duplicate = 3, .gx_precision = 2, .conversion = 2,
                   .qv_precision = 1, .unit = 5, .ignore = 2, .transfer_file = {}, .message_file = {},
                   .work_directory = {}, .texts = {}};
    std::snprintf(d.transfer_file, sizeof d.transfer_file, "%s/T.WXL", work_.c_str());
    std::snprintf(d.message_file, sizeof d.message_file, "%s", message.c_str());
    std::snprintf(d.work_directory, sizeof d.work_directory, "%s", work_.c_str());
    std::memcpy(d.texts[0], "TEXT1", 5);
    return dftr::defaults_block(d);
  }
  // This uses up two replies and sends one request, the P that opens the letters in tests that do
  // not clear the peer afterwards.
  void get_defaults() {
    peer_.replies.push_back(peer_answer({{0, "0"}, {4, "1"}}));
    peer_.replies.push_back(defaults_block());
    ASSERT_EQ(DFTR_dftr_kvtrif_get_defaults(&params_), 1);
    // The scripted defaults name no message file, so one is set here. The 9 bytes are the 8
    // characters of "/MSG.TXT" and the terminator.
    std::memcpy(params_.message_file, (work_ + "/MSG.TXT").c_str(), work_.size() + 9);
  }
  void select(const char* group, const char* user, const char* name) {
    IdmModelS r = place("K", group, user);
    std::snprintf(r.name, sizeof r.name, "%s", name);
    // The storage pointer is read only after the resize, and the count goes up last, so the record
    // is copied to the first free place.
    IDM_idm_idmmem_reallocate(&selection_, selection_.used + 1);
    std::memcpy(static_cast<IdmModelS*>(selection_.storage) + selection_.used, &r, sizeof r);
    ++selection_.used;
  }
  // A translation the translator accepts: start, one interchange ending it,
  // end.
  void script_translation() {
    peer_.replies.push_back(peer_answer({{0, "0"}, {4, "START"}, {25, "1"}}));
    peer_.replies.push_back(peer_answer({{0, "52"}, {25, "0"}}));
    peer_.replies.push_back(peer_answer({{0, "0"}}));
  }
  // The transfer file's list: names DWG0 .. DWG<n-1>, code 40.
  void script_list(int n) {
    // The block count is rounded up: 50 names give 199 / 150 = 1 block, and 151 would give 2. The
    // last block carries what is left over.
    std::string names = std::to_string(n), blocks = std::to_string((n + 149) / 150);
    peer_.replies.push_back(peer_answer({{0, "40"}, {4, names.c_str()}, {10, blocks.c_str()}}));
    for (int i = 0; i < n; i += 150) peer_.replies.push_back(dflist_block(i, std::min(150, n - i)));
  }
  // The first letter of each request sent, in order, so "PMIS" reads as the defaults, a start, an
  // interchange and an end.
  std::string ops() const {
    std::string s;
    for (const std::string& m : peer_.sent) s += m[0];
    return s;
  }
  static int error() { return DFTR_dftr_dftrerr_get_error(nullptr); }

  ScriptedPeer peer_;
  std::unique_ptr<PeerGuard> guard_;
  std::string work_;
  KvtrParams params_{};
  IdmMem selection_{};
};

TEST_F(DftrDriver, DefaultsFillTheRecord) {
  std::string message = work_ + "/KVMSG.TXT";
  std::ofstream(message) << "line one\nline two\n";
  peer_.replies.push_back(peer_answer({{0, "0"}, {4, "1"}}));
  peer_.replies.push_back(defaults_block(message));
  ASSERT_EQ(DFTR_dftr_kvtrif_get_defaults(&params_), 1);
  EXPECT_EQ(std::string(params_.transfer_file), work_ + "/T.WXL");
  // The defaults are named after one side and the record after the direction: gx_precision goes to
  // the QV to GX field and qv_precision to the other.
  EXPECT_EQ(params_.qvgx_precision, 2);
  EXPECT_EQ(params_.gxqv_precision, 1);
  EXPECT_EQ(params_.gxqv_unit, 5);
  EXPECT_EQ(params_.qvgx_conversion, 2);
  EXPECT_EQ(std::string(params_.texts[0]), "TEXT1");
  EXPECT_FALSE(std::filesystem::exists(message));  // the translator's message file is deleted
  char kept[256];
  DFTR_dftr_kvtrif_get_workpath(kept);
  EXPECT_EQ(std::string(kept), work_);
  DFTR_dftr_kvtrif_get_trfilename(kept);
  EXPECT_EQ(std::string(kept), work_ + "/T.WXL");

  // Refused: the translator's messages go to the caller's message file.
  struct Case {
    const char* code;
    int error;
  } cases[] = {{"1", 502}, {"10", 500}, {"30", 532}, {"20", 520}, {"60", 520}};
  // Only code 30 is followed by a block, and the block is what names the translator's message
  // file. That is why the messages are moved to the caller's file in that row alone.
  for (const auto& c : cases) {
    std::ofstream(message) << "line one\nline two\n";
    peer_.replies.push_back(peer_answer({{0, c.code}, {4, "1"}}));
    if (std::string(c.code) == "30") peer_.replies.push_back(defaults_block(message));
    KvtrParams p{};
    std::snprintf(p.message_file, sizeof p.message_file, "%s/MINE.TXT", work_.c_str());
    EXPECT_EQ(DFTR_dftr_kvtrif_get_defaults(&p), 0) << c.code;
    EXPECT_EQ(error(), c.error) << c.code;
    if (std::string(c.code) == "30") {
      EXPECT_EQ(dftr_read(work_ + "/MINE.TXT"), "line one\nline two\n");
      EXPECT_FALSE(std::filesystem::exists(message));
    }
  }
}

// The version is judged before code 20: 4099 gives 503 with either code, while 4100 with code 20
// gives 520. A version of 0 counts as a bad answer, 520, and not as an old translator.
TEST_F(DftrDriver, VersionCheck) {
  struct Case {
    const char* code;
    const char* version;
    int result, error;
  } cases[] = {
      {"0", "4100", 1, 0},   {"0", "4099", 0, 503}, {"20", "4100", 0, 520}, {"20", "4099", 0, 503},
      {"1", "", 0, 502},     {"10", "", 0, 500},    {"3", "", 0, 520},      {"0", "0", 0, 520},
  };
  for (const auto& c : cases) {
    peer_.replies.push_back(peer_answer({{0, c.code}, {4, c.version}}));
    EXPECT_EQ(DFTR_dftr_kvtrif_version_check(), c.result) << c.code << "/" << c.version;
    EXPECT_EQ(error(), c.error) << c.code << "/" << c.version;
  }
}

TEST_F(DftrDriver, BatchFilesByDirection) {
  get_defaults();
  select("GRP1", "USR001", "PLAN1");
  select("GRP1", "USR002", "PLAN2");
  std::memcpy(params_.group, "GXG", 3);
  std::memcpy(params_.user, "GXU", 3);
  std::memcpy(params_.gx_info[0], "INFO1", 5);
  std::memcpy(params_.gx_info[1], "INFO2", 5);
  params_.volume = static_cast<IdmVolId>(vol("K"));
  const std::string vol_text = "K:SRV1/K:";
  const std::string head = "DISKOUT=YES\nDUPTRF=REPLACE\nPRVVOL=" + vol_text + "\n";
  // These lines come from the scripted defaults: gx_precision 2 becomes GXPREC=D, duplicate 3
  // becomes DUPDWG=RENAME and conversion 2 becomes CVTYPE=2. The options end with a line holding a
  // single blank.
  const std::string qvgx_options = "CODE=LOWERCASE\nMFULL=SKIP\nGXPREC=D\nOVERLAY=YES\nDUPDWG=RENAME\nCVTYPE=2\n \n";
  // The other direction takes qv_precision 1 as QVPREC=S, and adds unit 5 as METER and ignore 2 as
  // PD; it has no CVTYPE line.
  const std::string gxqv_options =
      "CODE=LOWERCASE\nMFULL=SKIP\nQVPREC=S\nUNIT=METER\nIGNORE=PD\nOVERLAY=YES\nDUPDWG=RENAME\n \n";
  const std::string wxl = "WXLFILE=" + work_ + "/T.WXL\n";
  // One group of three lines for each selected model, in the order of selection.
  const std::string triples = "QVDWGVOL=" + vol_text + "\nGRPUSR=GRP1,USR001\nDWGID=PLAN1\nQVDWGVOL=" + vol_text +
                              "\nGRPUSR=GRP1,USR002\nDWGID=PLAN2\n";
  struct Case {
    int direction;
    // Direction 3 turns the roles round: the group and user of the first selected model become
    // GXGRPUSR, those of the parameters become the target, and POSN=ALL stands in place of single
    // models.
    std::string golden;
  } cases[] = {
      {1, head + qvgx_options + "PROC=AUTOQVGX\nGXINFO=INFO1,INFO2\nGXGRPUSR=GXG,GXU\n" + wxl + triples},
      {2, head + qvgx_options + "PROC=QVGX\n" + wxl + triples},
      {3, head + gxqv_options + "PROC=AUTOGXQV\nGXGRPUSR=GRP1,USR001\n" + wxl + "QVDWGVOL=" + vol_text +
              "\nGRPUSR=GXG,GXU\nPOSN=ALL\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    params_.direction = c.direction;
    script_translation();
    EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 1) << c.direction;
    EXPECT_EQ(error(), 0);
    char name[32];
    // The batch files stay in the work directory, and each call takes the next number.
    std::snprintf(name, sizeof name, "/DFWK%04d.BCH", n++);
    EXPECT_EQ(dftr_read(work_ + name), c.golden) << c.direction;
  }
  EXPECT_EQ(ops(), "PMISMISMIS");

  // Direction 4 with 45 of the 50 drawings of the transfer file: three
  // POSN lines of 20, 20 and 5.
  IDM_idm_idmmem_format(&selection_);
  // select appends at this count, so it must be 0 for the new selection to begin at the first
  // record.
  selection_.used = 0;
  for (int i = 0; i < 45; ++i) select("GRP1", "USR001", ("DWG" + std::to_string(i)).c_str());
  params_.direction = 4;
  // Direction 4 reads the transfer file's list before it starts the translation, so the list
  // replies are queued first.
  script_list(50);
  script_translation();
  EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 1);
  std::string posn;
  // Positions count from 1, so DWG0 is position 1 and DWG44 is 45. A new line begins at 1, 21 and
  // 41, and a line ends at 20, 40 and 45.
  for (int i = 1; i <= 45; ++i) posn += (i == 1 || i == 21 || i == 41 ? "POSN=" : ",") + std::to_string(i) +
                                        (i == 20 || i == 40 || i == 45 ? "\n" : "");
  EXPECT_EQ(dftr_read(work_ + "/DFWK0003.BCH"),
            head + gxqv_options + "PROC=GXQV\n" + wxl + "QVDWGVOL=" + vol_text + "\nGRPUSR=GXG,GXU\n" + posn);

  // Direction 5: the two fixed lines, then the file is deleted.
  peer_.sent.clear();
  params_.direction = 5;
  EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 0);
  EXPECT_EQ(error(), 511);
  EXPECT_FALSE(std::filesystem::exists(work_ + "/DFWK0004.BCH"));
  EXPECT_TRUE(peer_.sent.empty());
}

TEST_F(DftrDriver, CommandTextAndStartCodes) {
  get_defaults();
  select("GRP1", "USR001", "PLAN1");
  params_.direction = 2;
  script_translation();
  ASSERT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 1);
  ASSERT_GE(peer_.sent.size(), 2u);
  // The logon fields are blank padded: cut at the first blank.
  EXPECT_EQ(std::string(peer_.sent[1].c_str()),
            "MEXT=IDM DFBAT=" + work_ + "/DFWK0000.BCH ID=USER01,pass01 DFMSG2=" + work_ + "/MSG.TXT");
  EXPECT_TRUE(std::filesystem::exists(work_ + "/MSG.TXT"));

  struct Case {
    const char* start;
    const char* interchange;  // null: none
    // An interchange answered with 60 gets no end step, while 90 still gets one although the
    // translation fails with 512. Codes 52 and 3 both end in success.
    int result, error;
    const char* sent;
  } cases[] = {
      {"1", nullptr, 0, 502, "M"},  {"10", nullptr, 0, 500, "M"}, {"20", nullptr, 0, 501, "M"},
      {"60", nullptr, 0, 520, "M"}, {"90", nullptr, 0, 512, "M"}, {"0", "60", 0, 520, "MI"},
      {"0", "90", 0, 512, "MIS"},   {"0", "52", 1, 0, "MIS"},     {"0", "3", 1, 0, "MIIS"},
  };
  for (const auto& c : cases) {
    dfif::reset_multi_state();
    peer_ = ScriptedPeer{};
    peer_.replies.push_back(peer_answer({{0, c.start}, {25, "2"}}));
    if (c.interchange) {
      peer_.replies.push_back(peer_answer({{0, c.interchange}, {25, "1"}}));
      // After a plain code the count goes on: the translator ends with 52.
      if (std::string(c.interchange) == "3") peer_.replies.push_back(peer_answer({{0, "52"}, {25, "0"}}));
      // The reply for the end step is queued in every such row; after the interchange code 60 it
      // is simply left over.
      peer_.replies.push_back(peer_answer({{0, "0"}}));
    }
    EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), c.result) << c.start << "/" << (c.interchange ? c.interchange : "");
    EXPECT_EQ(error(), c.error) << c.start;
    EXPECT_EQ(ops(), c.sent) << c.start << "/" << (c.interchange ? c.interchange : "");
  }

  // An interrupt before the first interchange: the end step still goes.
  dfif::reset_multi_state();
  peer_ = ScriptedPeer{};
  g_interrupt = 1;
  IDM_idm_system_set_interrupt(dftr_interrupt_test);
  peer_.replies.push_back(peer_answer({{0, "0"}, {25, "2"}}));
  peer_.replies.push_back(peer_answer({{0, "0"}}));
  // The interrupted translation still returns 1: the start answered with a count of 2, but no
  // interchange is sent.
  EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 1);
  EXPECT_EQ(ops(), "MS");
  g_interrupt = 0;
}

TEST_F(DftrDriver, RefusedBatchFiles) {
  get_defaults();
  params_.direction = 2;
  // A model name with a line break would add a line of its own.
  select("GRP1", "USR001", "PLAN1\nPROC=X");
  EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 0);
  EXPECT_EQ(error(), 533);
  // The name is refused while the batch file is being made, so the file is gone again and the
  // number 0000 is free for the link below.
  EXPECT_FALSE(std::filesystem::exists(work_ + "/DFWK0000.BCH"));
  EXPECT_TRUE(peer_.sent.size() == 1);  // the defaults only

  // A planted link at the next name is passed over, never followed.
  std::string target = tmp_.path() + "/victim";
  std::ofstream(target) << "keep";
  ASSERT_EQ(symlink(target.c_str(), (work_ + "/DFWK0000.BCH").c_str()), 0);
  IDM_idm_idmmem_format(&selection_);
  selection_.used = 0;
  select("GRP1", "USR001", "PLAN1");
  script_translation();
  EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 1);
  EXPECT_EQ(dftr_read(target), "keep");
  // The batch file takes the next number because the link occupies 0000, and the file behind the
  // link keeps its text.
  EXPECT_TRUE(std::filesystem::exists(work_ + "/DFWK0001.BCH"));

  // Direction 4: a model the transfer file lacks is left out; when none is
  // left nothing is translated.
  peer_ = ScriptedPeer{};
  IDM_idm_idmmem_format(&selection_);
  selection_.used = 0;
  select("GRP1", "USR001", "DWG1");
  select("GRP1", "USR001", "ELSEWHERE");
  select("GRP1", "USR001", "DWG3");
  params_.direction = 4;
  script_list(5);
  script_translation();
  EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 1);
  // The list holds DWG0 to DWG4, so DWG1 is position 2 and DWG3 is position 4; the model in
  // between leaves no gap in the line.
  EXPECT_NE(dftr_read(work_ + "/DFWK0002.BCH").find("\nPOSN=2,4\n"), std::string::npos);
  peer_ = ScriptedPeer{};
  IDM_idm_idmmem_format(&selection_);
  selection_.used = 0;
  select("GRP1", "USR001", "ELSEWHERE");
  script_list(5);
  EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 0);
  EXPECT_EQ(error(), 510);
  EXPECT_EQ(ops(), "L");
  EXPECT_FALSE(std::filesystem::exists(work_ + "/DFWK0003.BCH"));

  // No logon.
  idm::forget_logon();
  EXPECT_EQ(DFTR_dftr_kvtr_execute(&selection_, &params_), 0);
  // The selection still matches nothing in the transfer file, yet the error is 180 and not 510:
  // the missing logon is what gets reported.
  EXPECT_EQ(error(), 180);
}

TEST_F(DftrDriver, TransferList) {
  IdmMem out{};
  // The record kind 2 given here is the same one passed to IDM_idm_idmmodel_getModelname below.
  IDM_idm_idmmem_init(&out, 2);
  IdmSearchCriteria criteria{};
  IDM_idm_idmmodel_putModelnameS(&criteria, "DWG1*");
  script_list(120);
  // The list answer ends with code 40, which counts as success here.
  ASSERT_EQ(DFTR_dftr_transfer_list("/w/T.WXL", &criteria, &out), 1);
  // DWG1, DWG10..DWG19, DWG100..DWG119: the pattern needs a character
  // after "DWG1".
  EXPECT_EQ(out.used, 30u);
  EXPECT_EQ(std::string(IDM_idm_idmmodel_getModelname(2, out.storage)), "DWG10");
  EXPECT_EQ(ops(), "L");
  struct Case {
    const char* code;
    // The same code can mean another error than in the defaults call: 30 gives 520 here and 532
    // there, and 1 gives 510 here and 502 there.
    int error;
  } cases[] = {{"1", 510}, {"10", 510}, {"20", 510}, {"31", 513}, {"60", 520}, {"80", 534}, {"30", 520}};
  for (const auto& c : cases) {
    peer_.replies.push_back(peer_answer({{0, c.code}}));
    EXPECT_EQ(DFTR_dftr_transfer_list("/w/T.WXL", &criteria, &out), 0) << c.code;
    EXPECT_EQ(error(), c.error) << c.code;
  }
  // The failed calls leave the 30 records of the earlier list in place.
  EXPECT_EQ(out.used, 30u);
  // The list is local to the test, and TearDown frees only the selection.
  IDM_idm_idmmem_free(&out);
}

}  // namespace
