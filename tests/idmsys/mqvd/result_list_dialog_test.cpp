// The result list over the caller's records: the rows of each record type,
// removed rows marked 2 on cancel, rows chosen with the choose button or
// by a double click marked 1, and the failed-model form of other modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/result_list_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DrawingFilesFixture;

class MqvdResultListTest : public DrawingFilesFixture {
 protected:
  static void queue(int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(MQVD_QVCAPS_WINDOW, object, action, std::move(values));
  }
  // The caller's buffer: server models A1 to A<n> of K GRP1 USR001.
  struct Models {
    IdmMem mem{};
    explicit Models(int n) {
      IDM_idm_idmmem_init(&mem, IDM_REC_S);
      IDM_idm_idmmem_allocate(&mem, static_cast<uint32_t>(n));
      for (int i = 0; i < n; ++i) {
        IdmModelS& r = static_cast<IdmModelS*>(mem.storage)[i];
        r = place("K", "GRP1", "USR001");
        std::snprintf(r.name, sizeof r.name, "A%d", i + 1);
        r.apldata1 = 77;
      }
      mem.used = static_cast<uint32_t>(n);
    }
    ~Models() { IDM_idm_idmmem_free(&mem); }
    std::vector<uint32_t> marks() const {
      std::vector<uint32_t> out;
      for (uint32_t i = 0; i < mem.used; ++i) out.push_back(static_cast<const IdmModelS*>(mem.storage)[i].apldata1);
      return out;
    }
  };
};

TEST_F(MqvdResultListTest, RowsOfEachRecordType) {
  IdmModelX x{};
  x.s = place("K", "GRP1", "USR001");
  std::snprintf(x.s.name, sizeof x.s.name, "PART-100");
  IdmModelXC xc{};
  xc.sc = at(local_, "C:\\DWG\\IN");
  std::snprintf(xc.sc.name, sizeof xc.sc.name, "P1.QVD");
  struct Case {
    int type;
    const void* record;
    const char* text;  // of the extended records
    std::string row;
  };
  const Case cases[] = {
      {IDM_REC_S, &x.s, "", "K    GRP1   USR001 PART-100"},
      {IDM_REC_X, &x, "", "K    GRP1   USR001 PART-100" + std::string(13, ' ')},
      {IDM_REC_X, &x, "BRACKET", "K    GRP1   USR001 PART-100" + std::string(13, ' ') + "BRACKET"},
      {IDM_REC_SC, &xc.sc, "", "WIN  QVLOCAL:C:\\DWG\\IN\\P1.QVD"},
      {IDM_REC_XC, &xc, "BOLT", "WIN  QVLOCAL:C:\\DWG\\IN\\P1.QVD BOLT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::snprintf(x.x.text, sizeof x.x.text, "%s", c.text);
    std::snprintf(xc.x.text, sizeof xc.x.text, "%s", c.text);
    IdmMem mem{};
    IDM_idm_idmmem_init(&mem, c.type);
    IDM_idm_idmmem_allocate(&mem, 1);
    std::memcpy(mem.storage, c.record, idm_mem_record_size(c.type));
    mem.used = 1;
    std::vector<std::string> shown;
    drive({{[&] { shown = rows(MQVD_QVCAPS_WINDOW, MQVD_QVCAPS_LIST); }, ui(MQVD_QVCAPS_WINDOW, MQVD_QVCAPS_CANCEL,
                                                                              "press")}});
    EXPECT_EQ(MQVD_mqvd_qvcaps(1, &mem), 0);
    EXPECT_EQ(shown, std::vector<std::string>{c.row});
    EXPECT_EQ(IDM_idm_idmmodel_getApldata1(c.type, mem.storage), 0u);
    IDM_idm_idmmem_free(&mem);
  }
}

TEST_F(MqvdResultListTest, RemovedRowsAreMarkedTwoAndChosenRowsOne) {
  {
    // Cancel after removing two rows.
    Models models(4);
    queue(MQVD_QVCAPS_LIST, "select", {"2", "4"});
    queue(MQVD_QVCAPS_REMOVE, "press");
    queue(MQVD_QVCAPS_CANCEL, "press");
    EXPECT_EQ(MQVD_mqvd_qvcaps(0, &models.mem), 0);
    EXPECT_EQ(models.marks(), (std::vector<uint32_t>{0, 2, 0, 2}));
  }
  {
    // Mode 1: three rows chosen with the button, after one was removed.
    Models models(5);
    uikit::clear_journal();
    queue(MQVD_QVCAPS_LIST, "select", {"1"});
    queue(MQVD_QVCAPS_REMOVE, "press");
    queue(MQVD_QVCAPS_LIST, "select", {"1", "3", "4"});  // A2, A4, A5
    queue(MQVD_QVCAPS_CHOOSE, "press");
    EXPECT_EQ(MQVD_mqvd_qvcaps(1, &models.mem), 1);
    EXPECT_EQ(models.marks(), (std::vector<uint32_t>{2, 1, 0, 1, 1}));
    // The buttons are off until a row is selected and after the removal.
    EXPECT_EQ(journal_lines("set 16/3 516"),
              (std::vector<std::string>{"set 16/3 516 0", "set 16/3 516 1", "set 16/3 516 0", "set 16/3 516 1"}));
  }
  {
    // A double click chooses its row at once.
    Models models(3);
    queue(MQVD_QVCAPS_LIST, "activate", {"2"});
    EXPECT_EQ(MQVD_mqvd_qvcaps(1, &models.mem), 1);
    EXPECT_EQ(models.marks(), (std::vector<uint32_t>{0, 1, 0}));
  }
  EXPECT_EQ(uikit::take_failure(), "");
}

TEST_F(MqvdResultListTest, TitleHeadingAndChooseButtonByMode) {
  struct Case {
    int mode;
    int hidden;
    const char* title;
    const char* heading;
  };
  const Case cases[] = {
      {1, 0, "Choose models", "VOL GROUP USER   MODEL ID"},
      {0, 1, "FAILD MODEL LIST", "VOL GROUP USER   MODEL ID              STATUS"},
      {2, 1, "FAILD MODEL LIST", "VOL GROUP USER   MODEL ID              STATUS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    uikit::clear_journal();
    Models models(1);
    queue(MQVD_QVCAPS_CANCEL, "press");
    EXPECT_EQ(MQVD_mqvd_qvcaps(c.mode, &models.mem), 0);
    EXPECT_EQ(journal_lines("set 16/2 518"), std::vector<std::string>{"set 16/2 518 " + std::to_string(c.hidden)});
    EXPECT_EQ(journal_lines("set 16/0 520"), std::vector<std::string>{std::string("set 16/0 520 ") + c.title});
    EXPECT_EQ(journal_lines("set 16/1 520"), std::vector<std::string>{std::string("set 16/1 520 ") + c.heading});
  }
}

// Without a parent dialog the closing of the window's frame is turned into
// kind 128 and the dialog stays for its buttons; under a parent the notice
// is the parent's business and stays as it came.
TEST_F(MqvdResultListTest, ClosingTheFrameWithoutAParentIsLeftToTheButtons) {
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone);
    uikit::clear_journal();
    // The CAD main program's screen (-1) on top of the parent stack, or a
    // dialog's window.
    ASSERT_EQ(MQVD_mqvd_parwin_push(alone ? MQVD_SCREEN : UI_uiapi_FindWinById(mqvd_resource_handle(), 17)), 1);
    Models models(2);
    queue(MQVD_QVCAPS_LIST, "select", {"1"});
    queue(0, "close");
    queue(MQVD_QVCAPS_REMOVE, "press");
    queue(MQVD_QVCAPS_CANCEL, "press");
    EXPECT_EQ(MQVD_mqvd_qvcaps(0, &models.mem), 0);
    MQVD_mqvd_parwin_pop();
    EXPECT_EQ(uikit::take_failure(), "");
    EXPECT_EQ(journal_lines("notice "), std::vector<std::string>{alone ? "notice 16 128" : "notice 16 19"});
    EXPECT_EQ(journal_lines("eventhandler ").size(), alone ? 1u : 0u);
    EXPECT_EQ(models.marks(), (std::vector<uint32_t>{2, 0}));
  }
}

}  // namespace
