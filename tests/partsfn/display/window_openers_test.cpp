// The openers of the list windows: trees with nothing to show, the choice
// of a model tree, the search window's message, the file-name and
// library-drawing choices of the drawing manager, the openers of other
// modules and the part information service.
#include "partsfn/display/window_openers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "library_file.h"
#include "partsfn/display/list_sources.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/part_attributes.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

// The tree window 67 stands in for its later callbacks: it chooses a line.
int32_t g_tree_line = 0;
int32_t g_tree_calls = 0;
int32_t tree_content(int32_t* result, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                     ListWinCallback, ListWinCallback, void*, WinRequest*) {
  *result = POP_DONE;
  return 1;
}
int32_t tree_event(int32_t* result, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                   ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  ++g_tree_calls;
  request->line = g_tree_line;
  std::memcpy(request->choice, "CHOSEN", 6);
  *result = POP_DONE;
  return 1;
}

class WindowOpenersTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    g_tree_line = 0;
    g_tree_calls = 0;
    parts_pop_set_callbacks(67, ListWinCallback{&tree_content}, ListWinCallback{&tree_event});
    dlgmgr_host::clear_transcript();
  }
};

TEST_F(WindowOpenersTest, AViewWithoutPartsShowsNothing) {
  ElemPtr part{1, 1};
  PartId id{};
  EXPECT_EQ(C_parts_dsptree(1, 0, 0, &view, &part, &id), 2022);
  EXPECT_EQ(transcript(), "");
  EXPECT_EQ(g_tree_calls, 0);
  EXPECT_EQ(C_parts_dsptree(3, 0, 0, &view, &part, &id), 0);  // no such tree
}

TEST_F(WindowOpenersTest, AModelTreeGivesTheChosenPartOrNothing) {
  Part a = make_part(PART_KIND_OWN);
  Part b = make_part_in(PART_KIND_OWN, a.header);
  struct Case {
    int32_t line;
    ElemPtr part;
  } cases[] = {{2, b.element}, {1, a.element}, {5, ElemPtr{0, 0}}, {0, ElemPtr{0, 0}}};
  for (const Case& c : cases) {
    g_tree_line = c.line;
    ElemPtr part{9, 9};
    PartId id{};
    EXPECT_EQ(C_parts_dsptree(16, 0, 0, &view, &part, &id), 0) << c.line;
    EXPECT_EQ(part.elem, c.part.elem) << c.line;
    EXPECT_EQ(PARTSC3.list_count, 2);
    EXPECT_EQ(PARTSC3.tree_depth, 2);
  }
}

TEST_F(WindowOpenersTest, TheSearchWindowShowsTheImportLibraryExceptInMode4) {
  std::memcpy(PARTSLIB.import.name, "IMPORT", 6);
  ElemPtr part{};
  PartId id{};
  parts_search_window(4, 0, &part, &id);
  EXPECT_EQ(transcript().find("message 7 21"), std::string::npos) << transcript();
  parts_search_window(8, 0, &part, &id);
  EXPECT_NE(transcript().find("message 7 21"), std::string::npos) << transcript();
}

TEST_F(WindowOpenersTest, FileNameChoices) {
  struct Case {
    int32_t answer;
    int32_t result;
    const char* name;
  } cases[] = {{0, 0, "CHOSEN.DAT"}, {1, 3001, "START"}, {3, 3001, "START"}, {2, 2017, "START"}, {7, 3003, "START"}};
  for (const Case& c : cases) {
    coreutil_host::queue_choice(c.answer, "CHOSEN.DAT");
    char name[260] = "START";
    EXPECT_EQ(C_parts_dspfile(name), c.result) << c.answer;
    EXPECT_STREQ(name, c.name) << c.answer;
  }
  // A name of 300 characters is passed as its first 259.
  std::string longer(300, 'n');
  char name[301];
  std::memcpy(name, longer.c_str(), 301);
  coreutil_host::queue_choice(1, "");
  EXPECT_EQ(C_parts_dspfile(name), 3001);
  EXPECT_EQ(coreutil_host::choices_asked().back(), "selfile 0 3 " + std::string(259, 'n'));
  // A chosen name longer than the room is cut to it.
  coreutil_host::queue_choice(0, std::string(400, 'c'));
  char room[260] = "x";
  EXPECT_EQ(C_parts_dspfile(room), 0);
  EXPECT_EQ(std::string(room), std::string(259, 'c'));
}

TEST_F(WindowOpenersTest, ALibraryDrawingChoiceCancelledKeepsTheDrawingAndFileNames) {
  LibraryFile file;  // a local volume that passes the checks
  char drawing[20], workstation[24];
  std::memcpy(drawing, "OLD-DRAWING         ", 20);
  std::memset(workstation, 0, sizeof workstation);
  std::memcpy(workstation, "OLD.WS", 6);
  C_parts_paglval(PARTS_GV_SET, 4, drawing);
  C_parts_paglval(PARTS_GV_SET, 19, workstation);
  C_parts_paglval(PARTS_GV_SET, 2, const_cast<char*>("GRP "));
  coreutil_host::queue_choice(0, "|NEWG|NEWUSR|NEW-DRAWING");
  EXPECT_EQ(parts_check_libloc(), 3001);
  char out[24] = {};
  C_parts_paglval(PARTS_GV_GET, 4, out);
  EXPECT_EQ(std::string(out, 20), "OLD-DRAWING         ");
  C_parts_paglval(PARTS_GV_GET, 19, out);
  EXPECT_STREQ(out, "OLD.WS");

  coreutil_host::queue_choice(1, "|NEWG|NEWUSR|NEW-DRAWING");
  EXPECT_EQ(parts_check_libloc(), 0);
  std::memset(out, 0, sizeof out);
  C_parts_paglval(PARTS_GV_GET, 4, out);
  EXPECT_EQ(std::string(out, 11), "NEW-DRAWING");
  C_parts_paglval(PARTS_GV_GET, 2, out);
  EXPECT_EQ(std::string(out, 4), "NEWG");

  coreutil_host::queue_choice(212, "");
  EXPECT_EQ(parts_check_libloc(), 212);
  coreutil_host::queue_choice(5, "");
  EXPECT_EQ(parts_check_libloc(), 3003);
  LibraryFile::refuse_volumes();
  EXPECT_EQ(parts_check_libloc(), 3003);
}

TEST_F(WindowOpenersTest, OpenersOfOtherModules) {
  ElemPtr* none = nullptr;
  EXPECT_EQ(C_parts_unitree("T", 0, nullptr, none), PARTS_DSP_BAD_ARG);
  EXPECT_EQ(transcript(), "");
  // The caller's title and filter last as long as the window.
  Part a = make_part(PART_KIND_OWN);
  std::memcpy(PARTSCOM.tree_title, "PARTS TREE", 10);
  g_tree_line = 1;
  ElemPtr part{};
  EXPECT_EQ(C_parts_unitree("A TITLE LONGER THAN TWENTY-FOUR", 0x240000, nullptr, &part), 0);
  EXPECT_EQ(part.elem, a.element.elem);
  EXPECT_NE(transcript().find("window label 67 A TITLE LONGER THAN "), std::string::npos) << transcript();
  EXPECT_EQ(std::string(PARTSCOM.tree_title, 10), "PARTS TREE");
  EXPECT_EQ(PARTSC3.filter_callback, nullptr);
}

TEST_F(WindowOpenersTest, RegistryInformationNeedsAnOpenReading) {
  LibraryFile file;
  InfoRequest r{};
  int32_t count = 7;
  r.source = 3;
  r.operation = 9;
  r.count = &count;
  EXPECT_EQ(C_parts_getinfpa(r), 0);
  r.operation = 2;
  r.first = 1, r.last = 10;
  EXPECT_EQ(C_parts_getinfpa(r), 5002);
  EXPECT_EQ(count, 0);
  r.source = 2;
  EXPECT_EQ(C_parts_getinfpa(r), 4002);
  r.source = 5;
  EXPECT_EQ(C_parts_getinfpa(r), PARTS_DSP_BAD_ARG);
  r.source = 3;
  r.operation = 4;
  EXPECT_EQ(C_parts_getinfpa(r), PARTS_DSP_BAD_ARG);
  LibraryFile::refuse_volumes();
  r.operation = 1;
  EXPECT_EQ(C_parts_getinfpa(r), 2001);
}

}  // namespace
