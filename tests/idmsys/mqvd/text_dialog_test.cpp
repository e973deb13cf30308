// The model text dialog against a drawing server: the stored text shown
// (upper-cased at the opening and after Skip, as stored after This model),
// the typed text upper-cased and stripped of trailing blanks, an empty
// text, one text set by All on every remaining model, and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "idmsys/idm/model_info.h"
#include "idmsys/mqvd/text_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

class MqvdTextTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    const char* texts[][2] = {{"T1", "BRACKET"}, {"T2", "BOLT M8"}, {"T3", "PLATE"}, {"T4", ""}};
    for (const auto& t : texts) {
      drawingsamples::Sample s;
      s.text = t[1];
      store("K", "GRP1", "USR001", t[0], drawingsamples::drawing(s));
    }
  }

  static void press(int object) { uikit::queue_event(MQVD_TEXT_WINDOW, object, "press"); }
  static void type(const char* text) { uikit::queue_event(MQVD_TEXT_WINDOW, MQVD_TEXT_FIELD, "text", {text}); }
  static std::string golden(const std::string& name) {
    return read_file(std::string(TARVEX_MQVD_GOLDEN_DIR "/") + name);
  }

  // The model's stored text without its trailing blanks.
  static std::string text_of(const char* name) {
    IdmModelS model{};
    model.vol = static_cast<uint8_t>(vol("K"));
    std::snprintf(model.group, sizeof model.group, "GRP1");
    std::snprintf(model.user, sizeof model.user, "USR001");
    std::snprintf(model.name, sizeof model.name, "%s", name);
    IdmModelX record{};
    if (!IDM_idm_model_info(&model, &record)) return "?";
    std::string text = record.x.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

TEST_F(MqvdTextTest, ThisModelSkipAndAllSetTheTypedText) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  type("new text  ");
  press(MQVD_TEXT_ONE);   // T1
  press(MQVD_TEXT_SKIP);  // T2
  type("");
  press(MQVD_TEXT_ONE);   // T3 emptied
  type("Same Text");
  press(MQVD_TEXT_ALL);   // T4 (the last one)
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_text(&sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(text_of("T1"), "NEW TEXT");
  EXPECT_EQ(text_of("T2"), "BOLT M8");
  EXPECT_EQ(text_of("T3"), "");
  EXPECT_EQ(text_of("T4"), "SAME TEXT");
  // Opening and Skip show the stored text upper-cased; after This model
  // the next model's text is shown.
  EXPECT_EQ(journal_lines("set 22/2 1793"),
            (std::vector<std::string>{"set 22/2 1793 BRACKET", "set 22/2 1793 BOLT M8", "set 22/2 1793 PLATE",
                                      "set 22/2 1793 "}));
  EXPECT_EQ(read_file(report_), golden("text_report.golden"));
}

TEST_F(MqvdTextTest, AllSetsOneTextOnEveryRemainingModel) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  press(MQVD_TEXT_SKIP);
  type("shaft");
  press(MQVD_TEXT_ALL);
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_text(&sel.mem, report_.c_str()), 1);
  EXPECT_EQ(text_of("T1"), "BRACKET");
  for (const char* name : {"T2", "T3", "T4"}) EXPECT_EQ(text_of(name), "SHAFT") << name;
  // The field and the buttons were off during the walk.
  EXPECT_EQ(journal_lines("set 22/2 516"), (std::vector<std::string>{"set 22/2 516 0", "set 22/2 516 1"}));
}

TEST_F(MqvdTextTest, DeclinedAllAndCancelStillAnswerOne) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  type("x");
  press(MQVD_TEXT_ALL);
  uikit::queue_answer(4);
  press(MQVD_TEXT_CANCEL);
  EXPECT_EQ(MQVD_mqvd_text(&sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(text_of("T1"), "BRACKET");
  EXPECT_EQ(read_file(report_), "");
}

}  // namespace
