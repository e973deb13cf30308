/*
 * Runs the drawing selection dialog on a directory of four drawings with one more in its OLD
 * subdirectory, and checks lists, counts, write-back and the caller's callback. Tests set words of
 * the options, queue steps with drive() and open the dialog through run(), or directly where a
 * callback is passed. A step's lambda checks the state before the step's input is applied.
 * Accepted choices come back in selection_ together with the location, criteria and first visible
 * row, whereas Cancel leaves all of these as the caller set them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/mqvd/directory_dialog.h"
#include "idmsys/mqvd/drawing_selection_dialog.h"

namespace {

constexpr int kSelWin = MQVD_QVDSEL_WINDOW;

class DrawingSelectionTest : public testsupport::DrawingFilesFixture {
 protected:
  void SetUp() override {
    DrawingFilesFixture::SetUp();
    for (const char* f : {"DWG/A1.DWG", "DWG/A2.DWG", "DWG/A3.DWG", "DWG/B1.DWG", "DWG/OLD/C1.DWG"}) drawing(f, 1);
    // This dialog returns plain IdmModelSC records, the type chosen() casts to. The two must be
    // changed together.
    IDM_idm_idmmem_init(&selection_, IDM_REC_SC);
    location_ = at(local_, "C:\\DWG");
    std::strcpy(options_.extension, ".DWG");
    options_.words[4] = 1;
    criteria_.options = 0;
    std::strcpy(criteria_.name, "*");
  }
  void TearDown() override {
    IDM_idm_idmmem_free(&selection_);
    DrawingFilesFixture::TearDown();
  }
  static uikit::OperatorInput ui(int object, const std::string& action, std::vector<std::string> values = {}) {
    return DrawingFilesFixture::ui(kSelWin, object, action, std::move(values));
  }
  // Steps left over mean that the dialog closed sooner than planned, which the result alone would
  // not show.
  int run() {
    const int result = MQVD_mqvd_qvdsel(&options_, &location_, &criteria_, nullptr, &selection_);
    EXPECT_TRUE(all_steps_taken()) << "steps left over";
    return result;
  }
  // "PATH/NAME" of each chosen drawing.
  std::vector<std::string> chosen() const {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < selection_.used; ++i) {
      const IdmModelSC& r = static_cast<const IdmModelSC*>(selection_.storage)[i];
      EXPECT_EQ(r.vol, local_);
      out.push_back(std::string(r.path) + "/" + r.name);
    }
    return out;
  }

  MqvdDrawingSelOptions options_{};
  IdmModelSC location_{};
  IdmSearchCriteria criteria_{};
  IdmMem selection_{};
};

TEST_F(DrawingSelectionTest, TheExtensionGoesOutWithThePatternAndComesBackOff) {
  // OLD lies below C:\DWG and is not counted, so "*" finds A1, A2, A3 and B1, and "A*" finds the
  // first three. The bit says whether the name criterion is in use and has to come back as it went
  // in.
  struct Case {
    const char* pattern;
    int bit;
    int count;
    const char* shown;
  };
  for (const Case& c : {Case{"*", 0, 4, "*"}, Case{"A*", 1, 3, "A*"}}) {
    SCOPED_TRACE(c.pattern);
    std::strcpy(criteria_.name, c.pattern);
    criteria_.options = c.bit;
    drive({{[&] {
              EXPECT_STREQ(criteria_.name, c.pattern);  // the caller's copy is untouched meanwhile
              EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_PATTERN), c.shown);
              EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_EXTENSION, UI_ATTR_LABEL), "DWG");
              EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_COUNT, UI_ATTR_LABEL), std::to_string(c.count));
              EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_LOCATION), "QVLOCAL:C:\\DWG");
              // Row index 1 is the second drawing, and its name starts at character 5. The two
              // blanks after A2 show that no ".DWG" follows the name.
              EXPECT_EQ(rows(kSelWin, MQVD_QVDSEL_DRAWINGS)[1].substr(5, 4), "A2  ");  // shown without extension
            },
            ui(MQVD_QVDSEL_DRAWINGS, "select", {"2"})},
           {nullptr, ui(MQVD_QVDSEL_OK, "press")}});
    ASSERT_EQ(run(), 1);
    // The same selection_ serves both cases, so a single entry here also shows that a run replaces
    // the earlier result and does not add to it.
    EXPECT_EQ(chosen(), std::vector<std::string>{"C:\\DWG/A2.DWG"});
    EXPECT_STREQ(criteria_.name, c.pattern);
    EXPECT_EQ(criteria_.options & IDM_SEARCH_NAME, c.bit);
  }
}

TEST_F(DrawingSelectionTest, TheFirstVisibleRowIsRaisedAndClampedToTheCount) {
  // With four drawings, 0 is raised to 1 and 100 drops to 4. When two rows are visible the last
  // useful start is 4 - 2 + 1 = 3, so a wanted row 4 becomes 3.
  struct Case {
    int word11, view, first;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{3, 0, 3}, Case{100, 0, 4}, Case{4, 2, 3}}) {
    SCOPED_TRACE(c.word11 * 10 + c.view);
    options_.words[11] = c.word11;
    // The visible row count is set on the list before the dialog opens, since the dialog takes it
    // from there when it corrects words[11].
    UI_uiapi_VaSetValues(object(kSelWin, MQVD_QVDSEL_DRAWINGS), UI_ATTR_LIST_VIEW, c.view, 0);
    drive({{nullptr, ui(MQVD_QVDSEL_DRAWINGS, "select", {"1"})}, {nullptr, ui(MQVD_QVDSEL_OK, "press")}});
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(options_.words[11], c.first);
  }
}

TEST_F(DrawingSelectionTest, AnExactPatternChoosesAtOnce) {
  // Single selection: the dialog closes with the drawing.
  drive({{nullptr, ui(MQVD_QVDSEL_PATTERN, "text", {"B1"})}});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(chosen(), std::vector<std::string>{"C:\\DWG/B1.DWG"});
  EXPECT_STREQ(criteria_.name, "B1");
  EXPECT_EQ(criteria_.options & IDM_SEARCH_NAME, 1);

  // Multiple selection: it joins the selected list and the dialog stays; a
  // pattern that is not the drawing's name, or matches more, chooses none.
  options_.words[1] = 1;
  // "?1" matches both A1 and B1, and "*2" matches A2 alone but is not its name, so the selected
  // count stays at 1 after each. B1 from the run before is not carried into the selected list
  // either.
  drive({{nullptr, ui(MQVD_QVDSEL_PATTERN, "text", {"A3"})},
         {[&] {
            EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_SELCOUNT, UI_ATTR_LABEL), "1");
            EXPECT_EQ(value(kSelWin, MQVD_QVDSEL_CLEAR, UI_ATTR_ENABLED), 1);
          },
          ui(MQVD_QVDSEL_PATTERN, "text", {"?1"})},
         {[&] { EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_SELCOUNT, UI_ATTR_LABEL), "1"); },
          ui(MQVD_QVDSEL_PATTERN, "text", {"*2"})},
         {[&] { EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_SELCOUNT, UI_ATTR_LABEL), "1"); }, ui(MQVD_QVDSEL_OK, "press")}});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(chosen(), std::vector<std::string>{"C:\\DWG/A3.DWG"});
}

TEST_F(DrawingSelectionTest, MultipleSelectionAddsRowsAndOkNeedsSome) {
  options_.words[1] = 1;
  // words[1] turns on multiple selection, where Ok returns the selected list and not the rows
  // marked in the drawing list. That is why Ok does nothing until Add or a double pick has filled
  // it.
  drive({{nullptr, ui(MQVD_QVDSEL_OK, "press")},  // nothing selected: nothing happens
         {[&] { EXPECT_TRUE(mapped(kSelWin)); }, ui(MQVD_QVDSEL_DRAWINGS, "select", {"1", "4"})},
         {[&] { EXPECT_EQ(value(kSelWin, MQVD_QVDSEL_ADD, UI_ATTR_ENABLED), 1); }, ui(MQVD_QVDSEL_ADD, "press")},
         {[&] {
            EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_SELCOUNT, UI_ATTR_LABEL), "2");
            EXPECT_EQ(value(kSelWin, MQVD_QVDSEL_ADD, UI_ATTR_ENABLED), 0);
          },
          ui(MQVD_QVDSEL_DRAWINGS, "activate", {"2"})},  // a double pick adds one
         {nullptr, ui(MQVD_QVDSEL_SELECTED, "select", {"2"})},
         {nullptr, ui(MQVD_QVDSEL_REMOVE, "press")},
         {[&] { EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_SELCOUNT, UI_ATTR_LABEL), "2"); }, ui(MQVD_QVDSEL_OK, "press")}});
  ASSERT_EQ(run(), 1);
  // The selected list keeps the order of adding: A1 and B1 by the Add button, then A2 by the
  // double pick. Row 2 is therefore B1, and removing it leaves A1 and A2; a list sorted by name
  // would have lost A2 here.
  EXPECT_EQ(chosen(), (std::vector<std::string>{"C:\\DWG/A1.DWG", "C:\\DWG/A2.DWG"}));
}

TEST_F(DrawingSelectionTest, CancelKeepsTheCallersLocationCriteriaAndOptions) {
  // Zero is a value that a run ended by Ok would raise to 1, so finding it unchanged at the end
  // shows that Cancel does not write the options back.
  options_.words[11] = 0;
  drive({{nullptr, ui(MQVD_QVDSEL_LOCATION, "text", {"QVLOCAL:C:\\DWG\\OLD"})},
         {[&] {
            EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_COUNT, UI_ATTR_LABEL), "1");
            EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_LOCATION), "QVLOCAL:C:\\DWG\\OLD");
          },
          ui(MQVD_QVDSEL_PATTERN, "text", {"C*"})},
         {nullptr, ui(MQVD_QVDSEL_CANCEL, "press")}});
  ASSERT_EQ(run(), 0);
  EXPECT_STREQ(location_.path, "C:\\DWG");
  EXPECT_STREQ(criteria_.name, "*");
  EXPECT_EQ(criteria_.options, 0);
  EXPECT_EQ(options_.words[11], 0);
  EXPECT_EQ(selection_.used, 0u);
}

TEST_F(DrawingSelectionTest, TheDirectoryButtonWalksToANewLocation) {
  const int dirsel = MQVD_DIRSEL_WINDOW;
  // The directory dialog opens on top of this one and takes the next three steps under its own
  // window number. Its Ok only changes the location; the drawing is still chosen by the double
  // pick in the list, which then holds the one drawing of OLD.
  drive({{nullptr, ui(MQVD_QVDSEL_DIRECTORY, "press")},
         {nullptr, DrawingFilesFixture::ui(dirsel, MQVD_DIRSEL_DIRS, "select", {"3"})},
         {nullptr, DrawingFilesFixture::ui(dirsel, MQVD_DIRSEL_DIRS, "press")},
         {nullptr, DrawingFilesFixture::ui(dirsel, MQVD_DIRSEL_OK, "press")},
         {[&] {
            EXPECT_EQ(text(kSelWin, MQVD_QVDSEL_LOCATION), "QVLOCAL:C:\\DWG\\OLD");
            EXPECT_EQ(rows(kSelWin, MQVD_QVDSEL_DRAWINGS).size(), 1u);
          },
          ui(MQVD_QVDSEL_DRAWINGS, "activate", {"1"})}});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(chosen(), std::vector<std::string>{"C:\\DWG\\OLD/C1.DWG"});
  EXPECT_STREQ(location_.path, "C:\\DWG\\OLD");
}

TEST_F(DrawingSelectionTest, ModesShowTheirObjects) {
  // The numbers are object ids in the dialog window. Between the two modes just 15 and 33 change
  // places: 15 shows in mode 0 and 33 in mode 2.
  struct Case {
    int mode;
    std::vector<int> shown, hidden;
  };
  const Case cases[] = {{0, {15, 17, 18, 27, 28, 29}, {5, 16, 32, 33, 35, 36, 37, 39}},
                        {2, {17, 18, 27, 28, 29, 33}, {5, 15, 16, 32, 35, 36, 37, 39}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    options_.words[6] = c.mode;
    drive({{[&] {
              for (int n : c.shown) EXPECT_EQ(value(kSelWin, n, UI_ATTR_HIDDEN), 0) << n;
              for (int n : c.hidden) EXPECT_EQ(value(kSelWin, n, UI_ATTR_HIDDEN), 1) << n;
              // The selected list's selection mode also depends on the mode word, so it is checked
              // next to the visibility.
              EXPECT_EQ(value(kSelWin, MQVD_QVDSEL_SELECTED, UI_ATTR_LIST_SELMODE), c.mode == 0 ? 2 : 4);
            },
            ui(MQVD_QVDSEL_CANCEL, "press")}});
    EXPECT_EQ(run(), 0);
  }
}

TEST_F(DrawingSelectionTest, ThePreviewFollowsTheFirstPickedRow) {
  // words[3] turns the preview on. A single pick then draws the picture and leaves the dialog
  // open, and it takes a double pick to choose.
  options_.words[3] = 1;
  drive({{nullptr, ui(MQVD_QVDSEL_DRAWINGS, "select", {"1"})},
         {nullptr, ui(MQVD_QVDSEL_DRAWINGS, "press")},  // a single pick with the preview on: no choice yet
         {[&] {
            EXPECT_TRUE(mapped(kSelWin));
            // The journal is searched for the drawing call itself, as the state of the window does
            // not tell whether a picture was painted.
            EXPECT_FALSE(journal_lines("draw 14/26 150x150").empty());
          },
          ui(MQVD_QVDSEL_DRAWINGS, "activate", {"3"})}});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(chosen(), std::vector<std::string>{"C:\\DWG/A3.DWG"});
}

// Application mode: every change goes through the caller's callback.
std::vector<int> g_sel_actions;
int g_sel_refuse = 0;  // the action answered 0
// Records each action and answers 0 to the one in g_sel_refuse. The callback gets no pointer to
// the test's own data, so both values are globals and have to be set again for each case. With
// action 2 the record is an IdmModelXC that the callback may change before the dialog goes on.
int sel_callback(int action, void* record) {
  g_sel_actions.push_back(action);
  if (action == 2) static_cast<IdmModelXC*>(record)->sc.apldata1 = 1;  // a group head
  return action == g_sel_refuse ? 0 : 1;
}

TEST_F(DrawingSelectionTest, ApplicationModeAsksTheCallbackFirst) {
  // Refusing 2 keeps A1 out of the list, so 9 is not asked. Agreeing to 7 leaves the selected list
  // empty even though the directory dialog is then cancelled, while refusing 7 keeps the one row.
  // Refusing 12 keeps the dialog open, so the run has to end another way and returns 0.
  struct Case {
    int refuse;
    std::vector<int> actions;
    size_t rows;
    int result;
  };
  // A double pick adds A1 (2, then 9), the directory button asks (7), then
  // finishing button 35 (12).
  const Case cases[] = {{0, {2, 9, 7, 12}, 0, 1}, {2, {2, 7, 12}, 0, 1}, {7, {2, 9, 7, 12}, 1, 1}, {12, {2, 9, 7, 12}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refuse);
    g_sel_actions.clear();
    g_sel_refuse = c.refuse;
    // Mode 1 is the application mode, in which the callback is asked; words[1] adds multiple
    // selection, so a double pick fills the list and does not close the dialog.
    options_.words[6] = 1;
    options_.words[1] = 1;
    std::vector<Step> steps = {
        {nullptr, ui(MQVD_QVDSEL_DRAWINGS, "activate", {"1"})},
        {nullptr, ui(MQVD_QVDSEL_DIRECTORY, "press")},
    };
    // When 7 is refused the directory dialog does not open. A Cancel queued for it would then have
    // no window to go to.
    if (c.refuse != 7) {
      steps.push_back({nullptr, DrawingFilesFixture::ui(MQVD_DIRSEL_WINDOW, MQVD_DIRSEL_CANCEL, "press")});
    }
    steps.push_back({[&] { EXPECT_EQ(rows(kSelWin, MQVD_QVDSEL_SELECTED).size(), c.rows); },
                     ui(35, "press")});
    // The dialog is still open after the refused finish. Leaving by this button asks the callback
    // nothing more, as 12 stays the last recorded action.
    if (c.result == 0) steps.push_back({nullptr, ui(MQVD_QVDSEL_APPCANCEL, "press")});
    drive(steps);
    // Called directly because run() passes no callback, so the check for leftover steps is
    // repeated below.
    EXPECT_EQ(MQVD_mqvd_qvdsel(&options_, &location_, &criteria_, sel_callback, &selection_), c.result);
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(g_sel_actions, c.actions);
  }
}

}  // namespace
