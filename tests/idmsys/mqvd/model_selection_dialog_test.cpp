/*
 * Runs the model selection list with scripted operator events and checks the models returned, the
 * labels shown and the options and location left to the caller. Events are queued before run(),
 * which enters the dialog with mdlsel_test_callback. That callback logs each action code it is
 * asked about and refuses the one held in g_mdlsel_refuse; both globals outlive a test, so SetUp
 * resets them. The palette test at the end needs no dialog and uses no fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/list_controllers.h"
#include "idmsys/mqvd/model_selection_dialog.h"
#include "tests/idmsys/mqvd/report_fixture.h"

namespace {

// The callback's answers by action (1 when not given) and the actions seen.
std::vector<int> g_mdlsel_actions;
int g_mdlsel_refuse = 0;
int mdlsel_test_callback(int action, void* record) {
  // Logged before the answer is chosen, so a refused action appears in the list as well.
  g_mdlsel_actions.push_back(action);
  // Every model added to the application list heads a group of its own.
  if (action == 2) static_cast<IdmModelX*>(record)->s.apldata1 = 1;
  return action == g_mdlsel_refuse ? 0 : 1;
}

class ModelSelectionDialogTest : public testsupport::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    idm::reset_pnfields();
    IDM_idm_idmmem_init(&selection_, IDM_REC_S);
    location_.vol = static_cast<uint8_t>(vol("K"));
    std::snprintf(location_.group, sizeof location_.group, "GRP1");
    std::snprintf(location_.user, sizeof location_.user, "USR001");
    options_.words[4] = options_.words[5] = options_.words[6] = 1;
    g_mdlsel_actions.clear();
    g_mdlsel_refuse = 0;
  }
  void TearDown() override {
    EXPECT_EQ(uikit::take_failure(), "");
    IDM_idm_idmmem_free(&selection_);
    ReportFixture::TearDown();
  }
  static void event(int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(MQVD_MDLSEL_WINDOW, object, action, std::move(values));
  }
  static UiObject* object(int n) {
    return UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_MDLSEL_WINDOW), n);
  }
  // Rows shown at once by the model list.
  static void view(int rows) { UI_uiapi_VaSetValues(object(MQVD_MDLSEL_MODELS), UI_ATTR_LIST_VIEW, rows, 0); }
  static std::string text(int n, int attr = UI_ATTR_FIELD_TEXT) {
    const char* t = nullptr;
    UI_uiapi_VaGetValues(object(n), attr, &t, 0);
    // A null text is returned as an empty string, because a std::string must not be built from a
    // null pointer.
    return t ? t : "";
  }
  static int value(int n, int attr) {
    int v = 0;
    UI_uiapi_VaGetValues(object(n), attr, &v, 0);
    return v;
  }
  int run() { return MQVD_mqvd_mdlsel(&options_, &location_, &criteria_, mdlsel_test_callback, &selection_); }
  std::vector<std::string> selected_names() const {
    std::vector<std::string> out;
    const auto* r = static_cast<const IdmModelS*>(selection_.storage);
    for (uint32_t i = 0; i < selection_.used; ++i) {
      // The check on the user sits inside the loop, so each test that reads the names also
      // verifies where the models come from.
      std::string name = r[i].name;  // padded to the part-number fields
      out.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
      EXPECT_EQ(std::string(r[i].user), "USR001");
    }
    return out;
  }

  MqvdModelSelOptions options_{};
  IdmModelS location_{};
  IdmSearchCriteria criteria_{};
  IdmMem selection_{};
};

TEST_F(ModelSelectionDialogTest, SingleSelectionTakesTheActivatedRow) {
  // With words[1] left at 0 the activation itself ends the dialog, so no OK follows.
  event(MQVD_MDLSEL_MODELS, "activate", {"3"});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(selected_names(), std::vector<std::string>{"A3"});
  EXPECT_EQ(text(MQVD_MDLSEL_COUNT, UI_ATTR_LABEL), "8");
  EXPECT_EQ(text(MQVD_MDLSEL_LOCATION), "K:GRP1,USR001");
}

TEST_F(ModelSelectionDialogTest, ExactPatternClosesAtOnce) {
  // One field typed of two: a comma is added and the name matches A5 alone.
  event(MQVD_MDLSEL_PATTERN, "text", {"A5"});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(selected_names(), std::vector<std::string>{"A5"});
  EXPECT_NE(criteria_.options & IDM_SEARCH_NAME, 0);
}

TEST_F(ModelSelectionDialogTest, MultipleSelectionCollectsAddedAndDoubleClickedRows) {
  // With words[1] at 1 an activated row is collected and the dialog stays open: Add brings rows 1
  // and 4, the double click appends 7, and OK is needed to finish.
  options_.words[1] = 1;
  event(MQVD_MDLSEL_MODELS, "select", {"1", "4"});
  event(MQVD_MDLSEL_ADD, "press");
  event(MQVD_MDLSEL_MODELS, "activate", {"7"});
  event(MQVD_MDLSEL_OK, "press");
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(selected_names(), (std::vector<std::string>{"A1", "A4", "A7"}));
  EXPECT_EQ(text(MQVD_MDLSEL_SELCOUNT, UI_ATTR_LABEL), "3");
}

TEST_F(ModelSelectionDialogTest, FirstVisibleRowIsClampedToTheList) {
  struct Case {
    int word14, first;
  };
  // Eight models, three rows in view.
  for (const Case& c : {Case{0, 1}, Case{-4, 1}, Case{3, 3}, Case{7, 6}, Case{100, 6}}) {
    SCOPED_TRACE(c.word14);
    options_.words[14] = c.word14;
    view(3);
    event(MQVD_MDLSEL_MODELS, "activate", {std::to_string(c.first)});
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(options_.words[14], c.first);
  }
}

TEST_F(ModelSelectionDialogTest, PageFieldIsClampedToThePages) {
  view(3);  // eight models: three view pages
  struct Case {
    const char* action;
    const char* typed;
    const char* shown;
  };
  // All entries go into one dialog, so each starts from the page the one before left: 9 is cut to
  // 3, and spinning up from there goes back to 2.
  const Case cases[] = {{"text", "0", "1"}, {"text", "-2", "1"}, {"text", "9", "3"},
                        {"spin", "up", "2"}, {"text", "2", "2"}};
  for (const Case& c : cases) event(MQVD_MDLSEL_PAGE, c.action, {c.typed});
  event(MQVD_MDLSEL_CANCEL, "press");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(text(MQVD_MDLSEL_PAGES, UI_ATTR_LABEL), "3");
  // The page the field shows first after each entry.
  std::vector<std::string> shown;
  bool entered = false;
  for (const std::string& l : uikit::journal()) {
    // An operator line for the page field arms the search and the first text set after it is
    // taken; later sets for the same entry are passed over. Calling rfind with position 0 tests
    // for a prefix.
    if (l.rfind("operator 3/24 ", 0) == 0) entered = true;
    if (entered && l.rfind("set 3/24 1793 ", 0) == 0) {
      // 14 is the length of the prefix matched above, so only the page text is left.
      shown.push_back(l.substr(14));
      entered = false;
    }
  }
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.shown);
  EXPECT_EQ(shown, expected);
}

TEST_F(ModelSelectionDialogTest, EmptyLocationShowsNoPagesAndOkDoesNothing) {
  std::snprintf(location_.user, sizeof location_.user, "USR002");
  options_.words[4] = options_.words[5] = options_.words[6] = 0;
  uikit::queue_answer(1);  // the data manager finds no model there
  // OK on an empty list must not close the window, which is why a Cancel has to follow and run()
  // gives 0.
  event(MQVD_MDLSEL_OK, "press");
  event(MQVD_MDLSEL_CANCEL, "press");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(selection_.used, 0u);
  EXPECT_EQ(text(MQVD_MDLSEL_COUNT, UI_ATTR_LABEL), "0");
  EXPECT_EQ(text(MQVD_MDLSEL_PAGES, UI_ATTR_LABEL), "0");
  EXPECT_EQ(text(MQVD_MDLSEL_PAGE), "0");
  EXPECT_EQ(value(MQVD_MDLSEL_GROUP, UI_ATTR_ENABLED), 0);
  EXPECT_EQ(value(MQVD_MDLSEL_LOCATION, UI_ATTR_ENABLED), 0);
}

TEST_F(ModelSelectionDialogTest, RefusedLocationChangeKeepsTheApplicationList) {
  options_.words[9] = 1;
  options_.words[1] = 1;
  // Refusing action 7 has to undo the typed location everywhere: in location_, in the field and in
  // the model count.
  g_mdlsel_refuse = 7;
  event(MQVD_MDLSEL_MODELS, "select", {"2"});
  event(MQVD_MDLSEL_ADD, "press");
  event(MQVD_MDLSEL_LOCATION, "text", {"K:GRP2,USR003"});
  // This button ends the dialog with 1, unlike MQVD_MDLSEL_CANCEL in the other tests, which gives
  // 0.
  event(6, "press");
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(std::string(location_.group), "GRP1");
  EXPECT_EQ(text(MQVD_MDLSEL_LOCATION), "K:GRP1,USR001");
  EXPECT_EQ(text(MQVD_MDLSEL_COUNT, UI_ATTR_LABEL), "8");
  // Adding with add mode 1 asks 2, then the list handler 1 and 9; the
  // location change is asked with 7; the close button with 12.
  EXPECT_EQ(g_mdlsel_actions, (std::vector<int>{2, 9, 1, 9, 7, 12}));
  // The added model does not reach selection_ in this mode, even though run() returned 1.
  EXPECT_EQ(selection_.used, 0u);
}

TEST(ModelSelectionPalette, EntriesFollowTheLevels) {
  struct Case {
    int index;
    UiRgb rgb;
  };
  // The entries fit an index with three bits of red, three of green and two of blue from the top:
  // 224 is 111 000 00 and 28 is 000 111 00. 37 is 001 001 01, level 1 in each colour; its blue is
  // 84, not the 85 that 255 / 3 would give.
  for (const Case& c : {Case{0, {0, 0, 0}}, Case{255, {255, 255, 255}}, Case{3, {0, 0, 255}},
                        Case{28, {0, 255, 0}}, Case{224, {255, 0, 0}}, Case{37, {36, 36, 84}}}) {
    const UiRgb rgb = mqvd_mdlsel_palette_entry(c.index);
    EXPECT_EQ(rgb.red, c.rgb.red) << c.index;
    EXPECT_EQ(rgb.green, c.rgb.green) << c.index;
    EXPECT_EQ(rgb.blue, c.rgb.blue) << c.index;
  }
}

}  // namespace
