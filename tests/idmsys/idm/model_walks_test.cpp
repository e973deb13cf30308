// Delete, rename, read-status changes and compression of selections of
// models on a daemon, each reported model by model.
#include <gtest/gtest.h>

#include <string>

#include "idmsys/dwgformat/drawing_builder.h"
#include "idmsys/idm/model_compress.h"
#include "idmsys/idm/model_delete.h"
#include "idmsys/idm/model_flags.h"
#include "model_walk_fixture.h"

namespace {

using testsupport::ModelWalkFixture;

// Each test stores drawings on the daemon, runs a walk and compares what record_report gathered in
// reports_ with the walk's result, its last error and what the daemon then holds. answers_ holds
// the replies that the callback gives in turn, so a test steers a walk by filling it beforehand.
class ModelWalks : public ModelWalkFixture {
 protected:
  // Runs a walk on a selection of GRP1 USR001 models; the last error it
  // left goes to walk_error_ (freeing the selection clears it).
  template <class F>
  int on_models(std::initializer_list<std::string> names, F walk) {
    Selection s;
    for (const std::string& n : names) add(s, "K", "GRP1", "USR001", n);
    int result = walk(&s.mem);
    walk_error_ = last_error();
    return result;
  }
  // Starts at -1, a value no test expects, so a check made before a walk has run fails.
  int walk_error_ = -1;
};

// Every operation against every status found: the code, the statuses the
// two records report and the status the server keeps.
TEST_F(ModelWalks, ReadStatusTable) {
  // Code 1 marks a change made. Code 254 stands in the rows where the model already has the status
  // that the operation gives, and 246 in those that find status 2. Example: {7, 3, 1, 1} takes a
  // model from 3 to 1, while {7, 4, 249, 4} is refused and leaves 4.
  struct Case {
    int operation, found, code, after;
  };
  const Case cases[] = {
      {1, 1, 254, 1}, {1, 3, 1, 1},   {1, 4, 1, 1},   {7, 1, 254, 1}, {7, 3, 1, 1},
      {7, 4, 249, 4}, {3, 1, 1, 3},   {3, 3, 254, 3}, {3, 4, 1, 3},   {4, 1, 1, 4},
      {4, 3, 1, 4},   {4, 4, 254, 4}, {1, 2, 246, 2}, {4, 2, 246, 2},
  };
  // A 0 means that no call is needed, because a freshly stored model already has status 1. Index 0
  // is a filler, since statuses start at 1; status 2 is reached with 31, 3 with 21 and 4 with 41.
  const int set_op[] = {0, 0, 31, 21, 41};  // by status found
  int n = 0;
  for (const Case& c : cases) {
    // A new name for each row keeps the status left by one row from reaching the next.
    std::string name = "F" + std::to_string(++n);
    SCOPED_TRACE(name + " operation " + std::to_string(c.operation) + " found " + std::to_string(c.found));
    store("K", "GRP1", "USR001", name, drawing_);
    if (set_op[c.found] != 0) {
      ASSERT_EQ(set_status("K", "GRP1", "USR001", name, set_op[c.found]), 0);
    }
    reports_.clear();
    // Storing the model and setting its status also go to the server, so the journal is emptied
    // here to count the walk's calls alone.
    reset_journal();
    int result = on_models({name}, [&](IdmMem* m) { return IDM_idm_model_updateflags(m, c.operation, 0, record_report); });
    // Taken before status() below asks the server again, so that this later question cannot enter
    // the count.
    int attribute_calls = calls("_C_DWG05");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].code, c.code);
    // With one model selected, the result is 1 if it was changed and 0 if it was refused; the last
    // error runs the other way, 0 and 1.
    EXPECT_EQ(result, c.code == 1 ? 1 : 0);
    EXPECT_EQ(walk_error_, c.code == 1 ? 0 : 1);
    EXPECT_EQ(reports_[0].first_status, c.found);
    EXPECT_EQ(reports_[0].second_status, c.after);
    EXPECT_EQ(status("K", "GRP1", "USR001", name), c.after);
    // One read of the status, and a change only for a model that changes.
    EXPECT_EQ(attribute_calls, c.code == 1 ? 2 : 1);
  }
}

TEST_F(ModelWalks, DeleteReportsEachModel) {
  store("K", "GRP1", "USR001", "D1", drawing_);
  store("K", "GRP1", "USR001", "D3", drawing_);
  // Operation 21 gives status 3, which makes delete refuse D3 with 253. D2 is never stored and so
  // gives 212.
  ASSERT_EQ(set_status("K", "GRP1", "USR001", "D3", 21), 0);
  // The result is 0 although D1 is deleted: one refused model is enough to lose the 1, and the
  // walk still goes on to the models after it.
  EXPECT_EQ(on_models({"D1", "D2", "D3"}, [](IdmMem* m) { return IDM_idm_model_delete(m, record_report); }), 0);
  EXPECT_EQ(walk_error_, 1);
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].code, 1);
  EXPECT_EQ(reports_[1].code, 212);
  EXPECT_EQ(reports_[2].code, 253);
  EXPECT_TRUE(reports_[0].second_null);
  EXPECT_EQ(fetch("K", "GRP1", "USR001", "D1"), "missing");
  EXPECT_NE(fetch("K", "GRP1", "USR001", "D3"), "missing");
}

// The reporting form: an interrupt is reported through the callback with
// the model reported last (an empty record before the first), once per
// poll; answer 2 ends the walk with last error 2.
TEST_F(ModelWalks, InterruptInAReportingWalk) {
  store("K", "GRP1", "USR001", "D1", drawing_);
  // Static because the interrupt function is a lambda without captures, which could not reach an
  // ordinary local.
  static int polls;
  polls = 0;
  // The first poll answers 0 and lets D1 be deleted; from the second on each poll answers 1.
  IDM_idm_system_set_interrupt([] { return ++polls >= 2 ? 1 : 0; });
  // The first 1 answers the report on D1, the second lets the walk go on after the interrupt,
  // which the next poll raises again, and the 2 then ends it. D2 is therefore never reported.
  answers_ = {1, 1, 2};
  EXPECT_EQ(on_models({"D1", "D2"}, [](IdmMem* m) { return IDM_idm_model_delete(m, record_report); }), 0);
  EXPECT_EQ(walk_error_, 2);
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].code, 1);
  for (int i : {1, 2}) {
    EXPECT_EQ(reports_[i].code, 143);
    EXPECT_EQ(reports_[i].first, "D1");
  }

  reports_.clear();
  // With the count already past 2, the first poll interrupts before D9 is looked at, so no model
  // has been reported yet.
  polls = 10;
  answers_ = {2};
  EXPECT_EQ(on_models({"D9"}, [](IdmMem* m) { return IDM_idm_model_compress(m, 0, record_report); }), 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, 143);
  EXPECT_EQ(reports_[0].first, "");
}

TEST_F(ModelWalks, RenameFieldsAndSelections) {
  // Stored in lower case on purpose: rename finds the old name as it is written, while new names
  // are turned into capitals, so b-12 becomes B-12.
  store("K", "GRP1", "USR001", "plan1", drawing_);
  store("K", "GRP1", "USR001", "P2", drawing_);
  store("K", "GRP1", "USR001", "P3", drawing_);
  store("K", "GRP1", "USR001", "TAKEN", drawing_);
  Selection models, names;
  for (const char* m : {"plan1", "P2", "P3"}) add(models, "K", "GRP1", "USR001", m);
  add(names, "K", "GRP1", "USR001", "b-12");
  add(names, "K", "GRP1", "USR001", "taken");
  // plan1 is renamed, P2 meets the existing TAKEN, answer 3 repeats that pair and answer 1 moves
  // on. The two names are then used up, so P3 gets no report and keeps its name.
  answers_ = {1, 3, 1};
  EXPECT_EQ(IDM_idm_model_rename(&models.mem, &names.mem, record_report), 0);
  EXPECT_EQ(last_error(), 1);
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].first, "plan1               ");
  EXPECT_EQ(reports_[0].second, "B-12                ");
  EXPECT_EQ(reports_[0].code, 1);
  for (int i : {1, 2}) {  // answer 3 takes the same model and name again
    EXPECT_EQ(reports_[i].first, "P2                  ");
    EXPECT_EQ(reports_[i].second, "TAKEN               ");
    EXPECT_EQ(reports_[i].code, 252);
  }
  EXPECT_NE(fetch("K", "GRP1", "USR001", "B-12"), "missing");
  EXPECT_EQ(fetch("K", "GRP1", "USR001", "plan1"), "missing");
  EXPECT_NE(fetch("K", "GRP1", "USR001", "P3"), "missing");

  reports_.clear();
  Selection one, empty_name;
  add(one, "K", "GRP1", "USR001", "P3");
  add(empty_name, "K", "GRP1", "USR001", "");
  // An empty new name is refused with 161, which leaves P3 in place for the next rename.
  EXPECT_EQ(IDM_idm_model_rename(&one.mem, &empty_name.mem, record_report), 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, 161);
  reports_.clear();
  Selection long_name;
  // These 25 letters are cut to the 20 that a name holds, so the model ends at T and the rename
  // still succeeds.
  add(long_name, "K", "GRP1", "USR001", "abcdefghijklmnopqrstuvwxy");
  EXPECT_EQ(IDM_idm_model_rename(&one.mem, &long_name.mem, record_report), 1);
  EXPECT_NE(fetch("K", "GRP1", "USR001", "ABCDEFGHIJKLMNOPQRST"), "missing");
}

TEST_F(ModelWalks, CompressRefusedAndDone) {
  dwgtest::DrawingLayout layout;
  // A list of mostly empty words gives compression something to save, which the size comparison
  // below depends on.
  layout.list1 = dwgtest::sparse_words(400, 5);
  dwgtest::Bytes plain = dwgtest::build_drawing(layout);
  store("K", "GRP1", "USR001", "C1", std::string(plain.begin(), plain.end()));
  store("K", "GRP1", "USR001", "V2", drawingsamples::drawing({.version = 2}));
  EXPECT_EQ(on_models({"V2"}, [](IdmMem* m) { return IDM_idm_model_compress(m, 0, record_report); }), 0);
  EXPECT_EQ(walk_error_, 1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, 214);
  reports_.clear();
  size_t before = fetch("K", "GRP1", "USR001", "C1").size();
  EXPECT_EQ(on_models({"C1"}, [](IdmMem* m) { return IDM_idm_model_compress(m, 0, record_report); }), 1);
  EXPECT_LT(fetch("K", "GRP1", "USR001", "C1").size(), before);
  // A second run on the packed drawing has nothing to do: it reports 260 and returns 0.
  EXPECT_EQ(on_models({"C1"}, [](IdmMem* m) { return IDM_idm_model_compress(m, 0, record_report); }), 0);
  EXPECT_EQ(reports_.back().code, 260);
  // Second argument 1 unpacks, and the drawing returns to the size it had before.
  EXPECT_EQ(on_models({"C1"}, [](IdmMem* m) { return IDM_idm_model_compress(m, 1, record_report); }), 1);
  EXPECT_EQ(fetch("K", "GRP1", "USR001", "C1").size(), before);
}

}  // namespace
