// Copy and move of selections of models between places on a daemon: the
// options against the state of the target, the checks before a transfer,
// the walk's outcome and the work file.
#include "idmsys/idm/model_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_walk_fixture.h"

namespace {

using testsupport::ModelWalkFixture;

class ModelCopy : public ModelWalkFixture {
 protected:
  // Copies (or moves) one model of GRP1 USR001 to GRP1 USR002 on K; the
  // last error it left is kept in walk_error_ (freeing the selections
  // clears it).
  int copy_one(const std::string& from, const std::string& to, int32_t options, bool move = false) {
    Selection s, t;
    add(s, "K", "GRP1", "USR001", from);
    add(t, "K", "GRP1", "USR002", to);
    int result = move ? IDM_idm_model_move(&s.mem, &t.mem, options, record_report)
                      : IDM_idm_model_copy(&s.mem, &t.mem, options, record_report);
    walk_error_ = last_error();
    return result;
  }
  int walk_error_ = -1;
};

// Each option against a target that is missing, free, read-only,
// password-protected or locked by another account, for copy and move: the
// model's code, whether the target holds the source afterwards, and
// whether a moved source is gone.
TEST_F(ModelCopy, OptionsAgainstTheTargetsReadStatus) {
  enum State { kMissing, kFree, kReadOnly, kPassword, kLocked };
  const char* const state_names[] = {"missing", "free", "read-only", "password", "locked"};
  struct Case {
    int32_t options;
    int codes[5];  // by State
  };
  const Case cases[] = {
      {1, {1, 252, 252, 252, 252}},
      {2, {1, 1, 243, 246, 249}},
      {4, {1, 1, 1, 1, 1}},
      {4 | 8, {1, 1, 1, 1, 249}},
  };
  const std::string old_target = drawingsamples::drawing({.text = "OLD TARGET"});
  int n = 0;
  for (bool move : {false, true}) {
    for (const Case& c : cases) {
      for (int st = kMissing; st <= kLocked; ++st) {
        std::string from = "S" + std::to_string(++n), to = "T" + std::to_string(n);
        SCOPED_TRACE(std::string(move ? "move" : "copy") + " options " + std::to_string(c.options) + " target " +
                     state_names[st]);
        store("K", "GRP1", "USR001", from, drawing_);
        if (st != kMissing) store("K", "GRP1", "USR002", to, old_target);
        if (st == kReadOnly || st == kPassword) {
          ASSERT_EQ(set_status("K", "GRP1", "USR002", to, st == kReadOnly ? 21 : 31), 0);
        }
        if (st == kLocked) lock_as_user02("K", "GRP1", "USR002", to);
        reports_.clear();
        int result = copy_one(from, to, c.options, move);
        int want = c.codes[st];
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0].code, want);
        EXPECT_EQ(result, want == 1 ? 1 : 0);
        EXPECT_EQ(walk_error_, want == 1 ? 0 : 1);
        std::string target = fetch("K", "GRP1", "USR002", to);
        if (want == 1) {
          EXPECT_EQ(target, named(drawing_, to));
        } else if (st == kMissing) {
          EXPECT_EQ(target, "missing");
        } else {
          EXPECT_NE(target.find("OLD TARGET"), std::string::npos);
        }
        bool source_gone = fetch("K", "GRP1", "USR001", from) == "missing";
        EXPECT_EQ(source_gone, move && want == 1);
      }
    }
  }
  EXPECT_TRUE(work_files().empty());
}

// A move takes the source's read status into account: bits 1 and 2 move
// free sources only, bit 4 any, bit 8 no locked one.
TEST_F(ModelCopy, MoveOfASourceThatIsNotFree) {
  struct Case {
    int set_op;  // 21 read-only, 41 locked (by USER01 itself)
    int32_t options;
    int code;
  };
  const Case cases[] = {{21, 2, 243}, {21, 1, 243}, {41, 2, 249}, {21, 4, 1}, {41, 4 | 8, 249}};
  int n = 0;
  for (const Case& c : cases) {
    std::string from = "S" + std::to_string(++n);
    SCOPED_TRACE(from);
    store("K", "GRP1", "USR001", from, drawing_);
    ASSERT_EQ(set_status("K", "GRP1", "USR001", from, c.set_op), 0);
    reports_.clear();
    copy_one(from, "T" + std::to_string(n), c.options, true);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].code, c.code);
    EXPECT_EQ(fetch("K", "GRP1", "USR001", from) == "missing", c.code == 1);
    EXPECT_EQ(fetch("K", "GRP1", "USR002", "T" + std::to_string(n)) == "missing", c.code != 1);
  }
}

TEST_F(ModelCopy, TargetDefaultsNameCutAndSamePlace) {
  store("K", "GRP1", "USR001", "PLAN1", drawing_);
  Selection s, t;
  add(s, "K", "GRP1", "USR001", "PLAN1");
  add(t, "", "", "", "PLAN1COPY");
  add(s, "K", "GRP1", "USR001", "PLAN1");
  add(t, "", "", "", "PLAN1");
  add(s, "K", "GRP1", "USR001", "PLAN1");
  add(t, "K", "GRP1", "USR002", "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 0);
  EXPECT_EQ(last_error(), 1);
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].code, 1);
  EXPECT_EQ(fetch("K", "GRP1", "USR001", "PLAN1COPY"), named(drawing_, "PLAN1COPY"));
  EXPECT_EQ(reports_[1].code, 255);
  EXPECT_EQ(reports_[2].code, 1);
  EXPECT_EQ(reports_[2].second, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "ABCDEFGHIJKLMNOPQRST"), named(drawing_, "ABCDEFGHIJKLMNOPQRST"));
  // The cut name exists now: with bit 1 the long name is refused.
  reports_.clear();
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 0);
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[2].code, 252);
}

TEST_F(ModelCopy, TheShorterSelectionEndsTheWalk) {
  store("K", "GRP1", "USR001", "A1", drawing_);
  store("K", "GRP1", "USR001", "A2", drawing_);
  Selection s, t;
  add(s, "K", "GRP1", "USR001", "A1");
  add(s, "K", "GRP1", "USR001", "A2");
  add(t, "K", "GRP1", "USR002", "B1");
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "A2"), "missing");
}

// A group and user that the registry knows but the volume has no directory
// for are made before the transfer, which needs privilege kind 2.
TEST_F(ModelCopy, TargetDirectoryMadeFirst) {
  store("K", "GRP1", "USR001", "PLAN1", drawing_);
  Selection s, t;
  add(s, "K", "GRP1", "USR001", "PLAN1");
  add(t, "K", "GRP2", "USR003", "PLAN1");
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, 107);
  EXPECT_EQ(calls("_C_DWG11"), 1);
  admin({"grant", "SRV1", "USER01", "GRP2", "*", "2"});
  reports_.clear();
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 1) << last_error();
  EXPECT_EQ(fetch("K", "GRP2", "USR003", "PLAN1"), named(drawing_, "PLAN1"));
  EXPECT_EQ(calls("_C_DWG11"), 2);
}

TEST_F(ModelCopy, ModelLimitRefusesANewModelOnly) {
  store("K", "GRP1", "USR001", "PLAN1", drawing_);
  store("K", "GRP1", "USR002", "FULL", drawing_);
  admin({"limit", "SRV1", "GRP1", "USR002", "1"});
  EXPECT_EQ(copy_one("PLAN1", "NEW", 4), 0);
  EXPECT_EQ(copy_one("PLAN1", "FULL", 4), 1);
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[0].code, 220);
  EXPECT_EQ(reports_[1].code, 1);
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "FULL"), named(drawing_, "FULL"));
}

// Free space of size + 16,383 on the target volume: 108 and outcome 108,
// which a later success keeps and a later failure turns into 1.
TEST_F(ModelCopy, TooLittleSpaceAndTheOutcomeAfterIt) {
  store("K", "GRP1", "USR001", "PLAN1", drawing_);
  store("K", "GRP1", "USR002", "EXIST", drawing_);
  admin({"quota", "H2", "L:", std::to_string(drawing_.size() + 16383)});
  struct Case {
    const char* then_name;  // a second model to GRP1 USR002 on K, with bit 1
    int second_code;
    int last;
  };
  for (const Case& c : {Case{"OTHER", 1, 108}, Case{"EXIST", 252, 1}}) {
    SCOPED_TRACE(c.then_name);
    reports_.clear();
    Selection s, t;
    add(s, "K", "GRP1", "USR001", "PLAN1");
    add(t, "L", "GRP1", "USR001", "PLAN1");
    add(s, "K", "GRP1", "USR001", "PLAN1");
    add(t, "K", "GRP1", "USR002", c.then_name);
    EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 0);
    EXPECT_EQ(last_error(), c.last);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[0].code, 108);
    EXPECT_EQ(reports_[1].code, c.second_code);
    EXPECT_EQ(fetch("L", "GRP1", "USR001", "PLAN1"), "missing");
  }
  admin({"quota", "H2", "L:", std::to_string(drawing_.size() + 16384)});
  EXPECT_EQ(copy_one("PLAN1", "X", 1), 1);  // K to K still fine
  Selection s, t;
  add(s, "K", "GRP1", "USR001", "PLAN1");
  add(t, "L", "GRP1", "USR001", "PLAN1");
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 1) << last_error();
  EXPECT_TRUE(work_files().empty());
}

TEST_F(ModelCopy, VersionTwoVolumeRefusesALaterDrawing) {
  IDM_idm_vvtbl_vvqvidx(vol("M"), 1);
  store("K", "GRP1", "USR001", "V3", drawing_);
  store("K", "GRP1", "USR001", "V2", drawingsamples::drawing({.version = 2}));
  Selection s, t;
  add(s, "K", "GRP1", "USR001", "V3");
  add(t, "M", "GRP1", "USR001", "V3");
  add(s, "K", "GRP1", "USR001", "V2");
  add(t, "M", "GRP1", "USR001", "V2");
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 0);
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[0].code, 214);
  EXPECT_EQ(reports_[1].code, 1);
  EXPECT_EQ(fetch("M", "GRP1", "USR001", "V3"), "missing");
  // A version-2 header carries the name at 24.
  std::string v2 = fetch("M", "GRP1", "USR001", "V2");
  ASSERT_GE(v2.size(), 44u);
  EXPECT_EQ(v2.substr(24, 20), "V2                  ");
  EXPECT_TRUE(work_files().empty());
}

// A first block shorter than the header's fields is a read failure: no
// work file stays and the target is not written.
TEST_F(ModelCopy, ShortFirstBlockIsReadFailure) {
  store("K", "GRP1", "USR001", "PLAN1", drawing_);
  fault("_C_DWG07B", 100);  // the end of the data at once, nothing read
  EXPECT_EQ(copy_one("PLAN1", "T", 1), 0);
  reset_journal();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, 103);
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "T"), "missing");
  EXPECT_TRUE(work_files().empty());
}

TEST_F(ModelCopy, AnswerThreeRepeatsThePairAndTwoStops) {
  store("K", "GRP1", "USR001", "A1", drawing_);
  store("K", "GRP1", "USR002", "B1", drawing_);
  store("K", "GRP1", "USR001", "A2", drawing_);
  Selection s, t;
  add(s, "K", "GRP1", "USR001", "A1");
  add(t, "K", "GRP1", "USR002", "B1");
  add(s, "K", "GRP1", "USR001", "A2");
  add(t, "K", "GRP1", "USR002", "B2");
  answers_ = {3, 1, 2};
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 0);
  EXPECT_EQ(last_error(), 2);
  ASSERT_EQ(reports_.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(reports_[i].first, "A1");
    EXPECT_EQ(reports_[i].second, "B1");
    EXPECT_EQ(reports_[i].code, 252);
  }
  EXPECT_EQ(reports_[2].second, "B2");
  EXPECT_EQ(reports_[2].code, 1);
}

TEST_F(ModelCopy, InterruptAndWatcher) {
  store("K", "GRP1", "USR001", "A1", drawing_);
  Selection s, t;
  add(s, "K", "GRP1", "USR001", "A1");
  add(t, "K", "GRP1", "USR002", "B1");
  IDM_idm_system_set_interrupt([] { return 1; });
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 0);
  EXPECT_EQ(last_error(), 143);
  EXPECT_TRUE(reports_.empty());
  IDM_idm_system_set_interrupt(nullptr);
  IDM_idm_process_appoint_watcher([](IdmMemArray* c) { return c->position == 0 ? 145 : 0; });
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, 145);
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "B1"), "missing");
}

TEST_F(ModelCopy, SetUpFailuresReportNothing) {
  idm::forget_logon();
  Selection s, t;
  add(s, "K", "GRP1", "USR001", "A1");
  add(t, "K", "GRP1", "USR002", "B1");
  EXPECT_EQ(IDM_idm_model_copy(&s.mem, &t.mem, 1, record_report), 0);
  EXPECT_EQ(last_error(), 182);
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
