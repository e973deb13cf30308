// The compress dialog in both directions against a drawing server: This
// model, Skip and All with the direction's texts, question and section,
// the stored drawing shrunk and given back, and Cancel before anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "idmsys/dwgformat/drawing_builder.h"
#include "idmsys/mqvd/compress_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

class MqvdCompressTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    dwgtest::DrawingLayout layout;
    layout.list1 = dwgtest::sparse_words(400, 5);
    dwgtest::Bytes plain = dwgtest::build_drawing(layout);
    plain_ = std::string(plain.begin(), plain.end());
    for (const char* name : {"C1", "C2", "C3"}) store("K", "GRP1", "USR001", name, plain_);
  }

  static void press(int object) { uikit::queue_event(MQVD_COMPRESS_WINDOW, object, "press"); }
  size_t stored(const char* name) { return fetch("K", "GRP1", "USR001", name).size(); }
  static std::string golden(const std::string& name) {
    return read_file(std::string(TARVEX_MQVD_GOLDEN_DIR "/") + name);
  }

  std::string plain_;
};

TEST_F(MqvdCompressTest, BothDirectionsWithTheirTextsAndSections) {
  // Compress: C1 by This model, C2 skipped, C3 by All.
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  press(MQVD_COMPRESS_ONE);
  press(MQVD_COMPRESS_SKIP);
  press(MQVD_COMPRESS_ALL);
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_compress(1, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_LT(stored("C1"), plain_.size());
  EXPECT_EQ(stored("C2"), plain_.size());
  EXPECT_LT(stored("C3"), plain_.size());
  EXPECT_EQ(journal_lines("set 26/0 520"), std::vector<std::string>{"set 26/0 520 Compress models"});
  EXPECT_EQ(journal_lines("set 26/4 520"), std::vector<std::string>{"set 26/4 520 Compress all"});
  EXPECT_EQ(journal_lines("message "),
            std::vector<std::string>{"message 3 3 5 4 Compress all remaining models?"});

  // Uncompress (any direction but 1): every model by All, C2 refused as
  // not compressed, the others given back as they were.
  uikit::clear_journal();
  Selection again;
  add(again, "K", "GRP1", "USR001", "");
  press(MQVD_COMPRESS_ALL);
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_compress(0, &again.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  for (const char* name : {"C1", "C2", "C3"}) EXPECT_EQ(stored(name), plain_.size()) << name;
  EXPECT_EQ(journal_lines("set 26/0 520"), std::vector<std::string>{"set 26/0 520 Uncompress models"});
  EXPECT_EQ(journal_lines("set 26/2 520"),
            std::vector<std::string>{"set 26/2 520 Uncompress the stored drawing of:"});
  EXPECT_EQ(journal_lines("set 26/4 520"), std::vector<std::string>{"set 26/4 520 Uncompress all"});
  EXPECT_EQ(journal_lines("message "),
            std::vector<std::string>{"message 3 3 5 4 Uncompress all remaining models?"});
  // The section holds the three models in the selection's order.
  EXPECT_EQ(read_file(report_), golden("compress_report.golden"));
}

TEST_F(MqvdCompressTest, DeclinedAllAndCancelChangeNothing) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  press(MQVD_COMPRESS_ALL);
  uikit::queue_answer(4);
  press(MQVD_COMPRESS_CANCEL);
  EXPECT_EQ(MQVD_mqvd_compress(1, &sel.mem, report_.c_str()), 0);
  EXPECT_EQ(uikit::take_failure(), "");
  for (const char* name : {"C1", "C2", "C3"}) EXPECT_EQ(stored(name), plain_.size()) << name;
  EXPECT_EQ(read_file(report_), "");
  EXPECT_EQ(journal_lines("set 26/3 516").size(), 0u);
}

}  // namespace
