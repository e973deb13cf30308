// The location, host and name pattern that the model selection dialogs
// show, and the typed name pattern completed to the part-number fields.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/mqvd/model_selection_labels.h"

namespace {

class ModelSelectionLabelsTest : public testsupport::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    field_ = UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(mqvd_resource_handle(), 4), 20);
    ASSERT_NE(field_, nullptr);
  }
  std::string shown() const {
    const char* text = nullptr;
    UI_uiapi_VaGetValues(field_, UI_ATTR_FIELD_TEXT, &text, 0);
    return text ? text : "";
  }
  UiObject* field_ = nullptr;
};

TEST_F(ModelSelectionLabelsTest, LocationHostAndPattern) {
  IdmModelS at{};
  at.vol = static_cast<uint8_t>(vol("K"));
  std::snprintf(at.group, sizeof at.group, "GRP1");
  std::snprintf(at.user, sizeof at.user, "USR001");
  mqvd_label_location(field_, &at);
  EXPECT_EQ(shown(), "K:GRP1,USR001");
  mqvd_label_hostkind(field_, &at);
  EXPECT_EQ(shown(), std::string(" QVW_SRV1/") + dir_of("K"));
  IdmModelS none{};
  mqvd_label_hostkind(field_, &none);
  EXPECT_EQ(shown(), " ");

  // The table at load has two part-number fields.
  IdmSearchCriteria criteria{};
  mqvd_label_pattern(field_, &at, &criteria);
  EXPECT_EQ(shown(), "*,*");
  criteria.options = IDM_SEARCH_NAME;
  std::snprintf(criteria.name, sizeof criteria.name, "AB*,C");
  mqvd_label_pattern(field_, &at, &criteria);
  EXPECT_EQ(shown(), "AB*,C");
}

TEST_F(ModelSelectionLabelsTest, TypedPatternsAreCompletedToTheFields) {
  idm::reset_pnfields();  // two fields: 16 and 4 characters
  struct Case {
    const char* typed;
    const char* name;
    bool bit;
    int kept;
  };
  const Case cases[] = {
      {"ABC", "ABC,", true, 1},             // one trailing comma for the second field
      {"*,*", "*,*", false, 1},             // every position a wildcard
      {"AB*", "AB*,", true, 1},
      {"", "", false, 0},                   // empty: no name pattern
      {"ABCDEFGHIJKLMNOPQ", "*,*", false, 0},  // longer than its field: match-all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    IdmSearchCriteria criteria{};
    criteria.options = IDM_SEARCH_NAME | IDM_SEARCH_KIND;
    std::snprintf(criteria.name, sizeof criteria.name, "OLD");
    char templ[21];
    EXPECT_EQ(mqvd_mdlsel_pattern(c.typed, &criteria, templ), c.kept);
    EXPECT_STREQ(criteria.name, c.name);
    EXPECT_EQ((criteria.options & IDM_SEARCH_NAME) != 0, c.bit);
    EXPECT_NE(criteria.options & IDM_SEARCH_KIND, 0);
  }
}

TEST(ModelSelectionCallback, TheSlotKeepsTheLastCallback) {
  auto allow = [](int, void*) { return 1; };
  mqvd_selmode_set(allow);
  EXPECT_EQ(mqvd_selmode_get(), static_cast<MqvdSelCallback>(allow));
  mqvd_selmode_set(nullptr);
  EXPECT_EQ(mqvd_selmode_get(), nullptr);
}

}  // namespace
