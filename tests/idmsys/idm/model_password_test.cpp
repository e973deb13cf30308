// Drawing passwords set and removed, and model texts written, over
// selections of models on a daemon.
#include <gtest/gtest.h>

#include <string>

#include "idmsys/idm/model_password.h"
#include "model_walk_fixture.h"

namespace {

using testsupport::ModelWalkFixture;

// Each helper runs one walk and keeps that walk's last error in walk_error_, because the status
// and fetch calls a test makes afterwards go to the daemon and could replace it.
class ModelPasswords : public ModelWalkFixture {
 protected:
  template <class F>
  int on_models(std::initializer_list<std::string> names, F walk) {
    Selection s;
    for (const std::string& n : names) add(s, "K", "GRP1", "USR002", n);
    int result = walk(&s.mem);
    // Read while s is still alive, since its destructor frees the selection's memory on return and
    // the test wants the error of the walk itself.
    walk_error_ = last_error();
    return result;
  }
  // A type-2 selection of one model carrying the new text.
  int settext(const std::string& name, const std::string& text) {
    IdmMem m{};
    IDM_idm_idmmem_init(&m, IDM_REC_X);
    IDM_idm_idmmem_allocate(&m, 1);
    auto* r = static_cast<IdmModelX*>(m.storage);
    r->s.vol = static_cast<uint8_t>(vol("K"));
    std::snprintf(r->s.group, sizeof r->s.group, "GRP1");
    std::snprintf(r->s.user, sizeof r->s.user, "USR002");
    std::snprintf(r->s.name, sizeof r->s.name, "%s", name.c_str());
    std::snprintf(r->x.text, sizeof r->x.text, "%s", text.c_str());
    // The record is filled in place rather than appended, so the count of used records has to be
    // set by hand.
    m.used = 1;
    int result = idm_model_settext(&m, record_report);
    walk_error_ = last_error();
    IDM_idm_idmmem_free(&m);
    return result;
  }
  // Takes 58 bytes from offset 104. The data must hold at least 104 bytes: substr throws on the
  // 7-character "missing" that fetch returns for a drawing it cannot open.
  static std::string header_text(const std::string& data) { return data.substr(20 + 84, 58); }
  int walk_error_ = -1;
};

// The statuses a walk finds against what it reports, and a password of
// more than 8 characters working as its first 8.
TEST_F(ModelPasswords, StatusTableAndPasswordField) {
  const char* names[] = {"P1", "P2", "P3", "P4", "P5"};
  for (const char* n : names) store("K", "GRP1", "USR002", n, drawing_);
  ASSERT_EQ(set_status("K", "GRP1", "USR002", "P2", 31), 0);  // "secret1"
  ASSERT_EQ(set_status("K", "GRP1", "USR002", "P3", 21), 0);
  // The lock belongs to USER02 while the walks below run as USER01, whom the helper logs on again.
  lock_as_user02("K", "GRP1", "USR002", "P4");

  // found is the read status in the first record of a report, code the reported result, and left
  // the status on the daemon after the walk.
  struct Case {
    const char* name;
    int found, code, left;
  };
  // One success is not enough for the walk: P1 gets its password, but the three refused models
  // turn the result to 0 and the last error to IDM_CHECK_RCODES. The reason for each model is in
  // its report.
  EXPECT_EQ(on_models({"P1", "P2", "P3", "P4"},
                      [](IdmMem* m) { return IDM_idm_password_set(m, "longword99", record_report); }),
            0);
  EXPECT_EQ(walk_error_, IDM_CHECK_RCODES);
  const Case set_cases[] = {{"P1", 1, 1, 2}, {"P2", 2, 246, 2}, {"P3", 3, 243, 3}, {"P4", 4, 249, 4}};
  // A wrong count stops the test here, because the loop pairs reports with cases by index.
  ASSERT_EQ(reports_.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(set_cases[i].name);
    EXPECT_EQ(reports_[i].first_status, set_cases[i].found);
    EXPECT_EQ(reports_[i].code, set_cases[i].code);
    EXPECT_EQ(reports_[i].second_status, set_cases[i].code == 1 ? 2 : 0);
    EXPECT_EQ(status("K", "GRP1", "USR002", set_cases[i].name), set_cases[i].left);
  }

  reports_.clear();
  // P1 with its password's first 8 characters, P2 with another password,
  // P5 without one.
  EXPECT_EQ(on_models({"P1", "P2", "P5"}, [](IdmMem* m) { return IDM_idm_password_remove(m, "longword", record_report); }),
            0);
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].code, 1);
  EXPECT_EQ(reports_[0].second_status, 1);
  EXPECT_EQ(reports_[1].code, IDM_INVALID_PASSWORD);
  EXPECT_EQ(reports_[2].code, 240);
  EXPECT_EQ(status("K", "GRP1", "USR002", "P1"), 1);
  EXPECT_EQ(status("K", "GRP1", "USR002", "P2"), 2);

  reports_.clear();
  // The wrong password tried above left P2 protected, so the right one can still remove it. With
  // no model refused, the walk returns 1 and its error is 0.
  EXPECT_EQ(on_models({"P2"}, [](IdmMem* m) { return IDM_idm_password_remove(m, "secret1", record_report); }), 1);
  EXPECT_EQ(walk_error_, 0);
  EXPECT_EQ(status("K", "GRP1", "USR002", "P2"), 1);
}

// The queued 3 answers the first report, so P1 is walked again although its password was just set.
// The second try is refused because the model now has a password. The queue is then empty,
// record_report answers 1 and the walk ends with 0.
TEST_F(ModelPasswords, AnswerThreeTriesTheModelAgain) {
  store("K", "GRP1", "USR002", "P1", drawing_);
  answers_ = {3};
  EXPECT_EQ(on_models({"P1"}, [](IdmMem* m) { return IDM_idm_password_set(m, "pw", record_report); }), 0);
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[0].code, 1);
  EXPECT_EQ(reports_[1].code, IDM_FAILED_PW);
}

TEST_F(ModelPasswords, ModelTexts) {
  store("K", "GRP1", "USR002", "T1", drawing_);
  store("K", "GRP1", "USR002", "T2", drawing_);
  ASSERT_EQ(set_status("K", "GRP1", "USR002", "T2", 21), 0);
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty.push_back(static_cast<char>('A' + i % 26));

  // All 80 characters fit the record's 101-byte text field, so the cut happens in the walk: 57
  // characters are kept and the 58th byte of the header text is a blank.
  EXPECT_EQ(settext("T1", eighty), 1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, 1);
  EXPECT_EQ(header_text(fetch("K", "GRP1", "USR002", "T1")), eighty.substr(0, 57) + " ");

  reports_.clear();
  // The whole drawing is compared afterwards, so a refused text may not alter a single byte.
  std::string before = fetch("K", "GRP1", "USR002", "T2");
  EXPECT_EQ(settext("T2", "NEW"), 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, IDM_FAILED_RO);
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "T2"), before);

  // A selection of another type: nothing reported, no error of its own.
  reports_.clear();
  // on_models builds type-1 records, while a text can only be carried by the type-2 records that
  // settext builds.
  EXPECT_EQ(on_models({"T1"}, [](IdmMem* m) { return idm_model_settext(m, record_report); }), 0);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(walk_error_, 0);
}

}  // namespace
