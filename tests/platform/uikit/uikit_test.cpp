/*
 * Drives the window toolkit without a screen: resource files written to a temporary directory
 * define windows and objects, and scripted operator input reaches handlers that record what they
 * were given. Mapping a modal window runs its event loop inside the call, so input has to be
 * queued, or a source installed, before UI_uiapi_MapObject. A loop that runs out of input or meets
 * input it cannot apply closes its window and leaves a message for take_failure, which also clears
 * it. The toolkit's state and journal are global, so the fixtures reset them around each test.
 */
#include "platform/uikit/uikit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/uikit/uikit_journal.h"
#include "platform/uikit/bmp_fixture.h"
#include "support/temp_dir.h"

namespace {

using testsupport::make_bmp;
using testsupport::TempDir;
using testsupport::write_file;

// Resets the global toolkit state on both sides of a test, so handles, handlers and journal lines
// do not carry over. The directory in tmp_ outlives TearDown, because members are destroyed after
// it.
class UikitTest : public ::testing::Test {
 protected:
  void SetUp() override { uikit::reset(); }
  void TearDown() override { uikit::reset(); }
  TempDir tmp_;
};

int g_clicks = 0;
// The client pointer carries the amount to add, so the total shows both how often the handler ran
// and that its own pointer came back to it.
void count_click(UiObject*, UiEvent* ev, void* client) {
  g_clicks += *static_cast<int*>(client);
  EXPECT_EQ(ev->kind, UI_EV_ACTIVATE);
}

TEST_F(UikitTest, ResourceFilesOnTheSearchPath) {
  std::filesystem::create_directories(tmp_.file("JPN"));
  // The file mixes line ends, starts with a comment and has two blanks inside a string; the reader
  // has to drop the carriage return but keep both blanks.
  write_file(tmp_.file("JPN/dlg.res"),
             "# a dialog\n"
             "window 3 200 100 modal\r\n"
             "object 3 1 button\n"
             "string 7 Hello  world\n");
  // Sizes that are not numbers make the whole load fail with handle 0, the same result as for a
  // file that is not found.
  write_file(tmp_.file("bad.res"), "window 1 x y\n");
  EXPECT_EQ(UI_uiapi_SetResourceSearchPath(nullptr, nullptr), 1);
  // Directories are separated by semicolons and %L stands for the language given as second
  // argument. dlg.res exists just under JPN, so finding it proves the substitution, and the
  // backslash has to work as a separator.
  ASSERT_EQ(UI_uiapi_SetResourceSearchPath((tmp_.path() + ";" + tmp_.path() + "\\%L").c_str(), "JPN"), 0);
  EXPECT_EQ(UI_uiapi_LoadResourceFile("missing"), 0);
  EXPECT_EQ(UI_uiapi_LoadResourceFile("bad"), 0);
  int h = UI_uiapi_LoadResourceFile("dlg");
  ASSERT_GT(h, 0);
  EXPECT_STREQ(UI_uiapi_FindStringById(h, 7), "Hello  world");
  EXPECT_EQ(UI_uiapi_FindStringById(h, 8), nullptr);
  UiObject* win = UI_uiapi_FindWinById(h, 3);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(UI_uiapi_FindWinById(h, 4), nullptr);
  UiObject* button = UI_uiapi_FindObjectByWin(win, 1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(uikit::window_number(button), 3);
  EXPECT_EQ(uikit::object_number(button), 1);

  int geometry[4];
  // The attribute list is variadic and ends at a 0 in attribute position. Width and height are the
  // third and fourth of the four integers written.
  UI_uiapi_VaGetValues(win, UI_ATTR_GEOMETRY, geometry, 0);
  EXPECT_EQ(geometry[2], 200);
  EXPECT_EQ(geometry[3], 100);
  // The first 0 is the value that disables the button and the second ends the list; dropping one
  // of them would let the call read past its arguments.
  UI_uiapi_VaSetValues(button, UI_ATTR_LABEL, "OK", UI_ATTR_ENABLED, 0, 0);
  const char* label = nullptr;
  int enabled = -1;
  UI_uiapi_VaGetValues(button, UI_ATTR_LABEL, &label, UI_ATTR_ENABLED, &enabled, 0);
  EXPECT_STREQ(label, "OK");
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(UI_uiapi_VaSetValues(button, 999, 1, 0), 1);

  int weight = 2;
  UI_uiapi_RegisterEventHandler(button, UI_EV_ACTIVATE, count_click, &weight);
  g_clicks = 0;
  // fire_event returns how many handlers ran: one here, none for a kind without a handler, and
  // none once the handler is unregistered.
  EXPECT_EQ(uikit::fire_event(button, UI_EV_ACTIVATE), 1);
  EXPECT_EQ(uikit::fire_event(button, UI_EV_EXPOSE), 0);
  UI_uiapi_UnregisterEventHandler(button, UI_EV_ACTIVATE, count_click);
  EXPECT_EQ(uikit::fire_event(button, UI_EV_ACTIVATE), 0);
  EXPECT_EQ(g_clicks, 2);

  // Set lines read window/object, attribute, value. The failed loads, the refused attribute 999
  // and the reads leave no line.
  EXPECT_EQ(uikit::journal(), (std::vector<std::string>{"load dlg", "set 3/1 520 OK", "set 3/1 516 0"}));
  UI_uiapi_UnloadResourceFile(h);
  EXPECT_EQ(UI_uiapi_FindWinById(h, 3), nullptr);
}

// The reader is run on files from make_bmp, so a change to either side's idea of padding, row
// order or bit packing shows up here.
TEST_F(UikitTest, ReadsPaletteBitmaps) {
  using testsupport::Rgb;
  std::vector<Rgb> pal{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}};
  std::vector<uint8_t> px{0, 1, 2, 1, 2, 0};  // 3 x 2, rows from the top
  for (int bits : {8, 4, 1}) {
    std::vector<uint8_t> p = px;
    // One bit holds index 0 or 1, so the pixels are reduced first: 0 1 2 1 2 0 becomes 0 1 0 1 0
    // 0, and the palette is cut to two colours to match.
    if (bits == 1)
      for (auto& v : p) v &= 1;
    write_file(tmp_.file("p.bmp"), make_bmp(3, 2, bits, bits == 1 ? std::vector<Rgb>(pal.begin(), pal.begin() + 2) : pal, p));
    UiDsImage img;
    ASSERT_EQ(UI_uidsp_Read_MSBMP_File(tmp_.file("p.bmp").c_str(), &img), 0) << bits;
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.bits, bits);
    // Whatever the depth in the file, the image holds one byte per pixel with the top row first
    // and no row padding.
    EXPECT_EQ(std::vector<uint8_t>(img.pixels, img.pixels + 6), p) << bits;
    EXPECT_EQ(img.palette[1].red, 255);
    EXPECT_EQ(img.palette[1].green, 0);
    UI_uidsp_FreeDSImage(&img);
  }

  // Truncated, compressed and true-colour files are refused.
  std::string good = make_bmp(3, 2, 8, pal, px);
  std::string compressed = good;
  // Offset 30 is the compression field, 16 bytes into the info header that follows the 14-byte
  // file header; offset 28 below is the bits per pixel.
  compressed[30] = 1;
  std::string deep = good;
  deep[28] = 24;
  // Rows of 3 pixels are padded to 4 bytes, so the byte cut off the first file is padding, and
  // even that makes the file too short.
  for (const std::string& bad : {good.substr(0, good.size() - 1), compressed, deep, std::string("BM")}) {
    write_file(tmp_.file("bad.bmp"), bad);
    UiDsImage img;
    EXPECT_EQ(UI_uidsp_Read_MSBMP_File(tmp_.file("bad.bmp").c_str(), &img), 1);
    // A refused file leaves no pixel buffer behind, which is why this branch does not free the
    // image.
    EXPECT_EQ(img.pixels, nullptr);
  }
  UiDsImage img;
  EXPECT_EQ(UI_uidsp_Read_MSBMP_File(tmp_.file("none.bmp").c_str(), &img), 1);
}

// A colour asked for again gets its earlier index, and a new one gets the next index while there
// is room.
TEST_F(UikitTest, AdaptiveColoursAreSharedAndBounded) {
  int red = UI_uidsp_SetAdaptiveRGBValue(255, 0, 0);
  EXPECT_EQ(UI_uidsp_SetAdaptiveRGBValue(0, 0, 255), red + 1);
  EXPECT_EQ(UI_uidsp_SetAdaptiveRGBValue(255, 0, 0), red);
  // The 300 colours all differ, since the second component goes up when the first wraps at 256.
  // That is more than 256 indexes can hold, and the result must still lie between 0 and 255.
  for (int i = 0; i < 300; ++i) {
    int v = UI_uidsp_SetAdaptiveRGBValue(i % 256, i / 256, 7);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
  }
}

}  // namespace

// A modal window with a button that closes it, a field and a list.
class UikitModalTest : public UikitTest {
 protected:
  // The base SetUp has to run first: its reset would otherwise throw away the search path, the
  // windows and the handlers set here.
  void SetUp() override {
    UikitTest::SetUp();
    write_file(tmp_.file("dlg.res"),
               "window 1 200 100 modal\nobject 1 1 button\nobject 1 2 field\nobject 1 3 list\n"
               "window 2 100 50 modal\n");
    UI_uiapi_SetResourceSearchPath(tmp_.path().c_str(), "");
    int handle = UI_uiapi_LoadResourceFile("dlg");
    ASSERT_GT(handle, 0);
    win_ = UI_uiapi_FindWinById(handle, 1);
    other_ = UI_uiapi_FindWinById(handle, 2);
    field_ = UI_uiapi_FindObjectByWin(win_, 2);
    list_ = UI_uiapi_FindObjectByWin(win_, 3);
    UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(win_, 1), UI_EV_ACTIVATE, close_window, win_);
    UI_uiapi_RegisterEventHandler(field_, UI_EV_ACTIVATE, remember, nullptr);
    UI_uiapi_RegisterEventHandler(list_, UI_EV_LIST_SELECT, remember, nullptr);
    UI_uiapi_RegisterEventHandler(list_, UI_EV_ACTIVATE, remember, nullptr);
    // seen_ is static because the handlers are plain functions without a fixture object, so
    // entries of an earlier test would still be in it.
    seen_.clear();
  }

  // Unmapping the window is what ends its modal loop; the window to close comes in as the client
  // pointer.
  static void close_window(UiObject*, UiEvent*, void* window) {
    UI_uiapi_UnmapObject(static_cast<UiObject*>(window));
  }
  // Writes kind:row:text, with a null text as nothing, so an event for row 3 without text reads
  // 20:3: in the expectations.
  static void remember(UiObject*, UiEvent* ev, void*) {
    seen_.push_back(std::to_string(ev->kind) + ":" + std::to_string(ev->row) + ":" + (ev->text ? ev->text : ""));
  }

  UiObject *win_ = nullptr, *other_ = nullptr, *field_ = nullptr, *list_ = nullptr;
  static inline std::vector<std::string> seen_;
};

TEST_F(UikitModalTest, TheModalLoopRunsTheOperatorsEventsUntilAHandlerCloses) {
  const char* rows[] = {"alpha", "beta", "gamma"};
  ASSERT_EQ(UI_uiapi_ListAddItems(list_, rows, 3, 0, 0, 0, 0), 0);
  // A password input names an environment variable; the field receives the variable's value, while
  // the handler and the journal do not get it.
  setenv("UIKIT_TEST_SECRET", "s3cret", 1);
  uikit::queue_event(1, 2, "text", {"PART", "7"});
  uikit::queue_event(1, 2, "password", {"UIKIT_TEST_SECRET"});
  // Selecting two rows raises a single event, for the last of them, and activating row 2
  // afterwards leaves that row as the whole selection. This is why the count below is 1 and the
  // current row 2.
  uikit::queue_event(1, 3, "select", {"1", "3"});
  uikit::queue_event(1, 3, "activate", {"2"});
  uikit::queue_event(1, 1, "press");
  uikit::queue_event(1, 1, "press");  // left for after the window closed
  // The call returns when the first press unmaps the window, so the second press stays in the
  // queue for the next loop.
  ASSERT_EQ(UI_uiapi_MapObject(win_), 0);
  EXPECT_FALSE(uikit::is_mapped(win_));
  EXPECT_EQ(seen_, (std::vector<std::string>{"1:0:PART 7", "1:0:", "20:3:gamma", "1:2:beta"}));
  const char* text = nullptr;
  UI_uiapi_VaGetValues(field_, UI_ATTR_FIELD_TEXT, &text, 0);
  EXPECT_STREQ(text, "s3cret");
  for (const std::string& line : uikit::journal()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  EXPECT_EQ(UI_uiapi_LBoxGetSelCount(list_), 1);
  EXPECT_EQ(UI_uiapi_LBoxCurRow(list_), 2);
  unsetenv("UIKIT_TEST_SECRET");

  // The press left over is for a window that is not mapped: the loop of
  // another window fails on it and closes.
  ASSERT_EQ(UI_uiapi_MapObject(other_), 0);
  EXPECT_FALSE(uikit::is_mapped(other_));
  EXPECT_EQ(uikit::take_failure(), "window 1 is not mapped");
  // With the queue empty the loop cannot go on, so it reports the wait as a failure and closes the
  // window instead of hanging.
  ASSERT_EQ(UI_uiapi_MapObject(other_), 0);
  EXPECT_EQ(uikit::take_failure(), "window 2 waits for the operator");

  // A message dialog takes the next answer; without one it declines.
  UiMessageRequest request{};
  request.text = "Go on?";
  uikit::queue_answer(6);
  UI_uiapi_MessageDialog(&request);
  // Word 22 of the request receives the answer: the queued 6 first, then 4 when nothing is queued,
  // together with a failure that quotes the text.
  EXPECT_EQ(request.words[22], 6);
  UI_uiapi_MessageDialog(&request);
  EXPECT_EQ(request.words[22], 4);
  EXPECT_EQ(uikit::take_failure(), "a message dialog waits for an answer: Go on?");

  // Only events for a mapped window are due for EventUpdate.
  uikit::queue_event(2, 0, "press");
  // Window 2 is not mapped, so its event stays queued and no failure arises. The mapping below
  // then takes it inside the loop; the press closes nothing, and the loop ends on the empty queue.
  UI_uiapi_EventUpdate();
  EXPECT_EQ(uikit::take_failure(), "");
  uikit::clear_journal();
  UI_uiapi_MapObject(other_);
  EXPECT_EQ(uikit::journal(), (std::vector<std::string>{"map 2", "operator 2/0 press", "unmap 2"}));
  EXPECT_EQ(uikit::take_failure(), "window 2 waits for the operator");
}

// Rows and columns count from 1. After the text array, ListAddItems takes the number of items, the
// selected flag, a mode, the row and the column; mode 0 with row 0 appends, and mode 3 sets a
// single cell.
TEST_F(UikitModalTest, ListsInsertSetSelectAndReport) {
  const char* first[] = {"a", "c"};
  const char* middle[] = {"b"};
  const char* cell[] = {"b2"};
  ASSERT_EQ(UI_uiapi_ListAddItems(list_, first, 2, 0, 0, 0, 0), 0);
  ASSERT_EQ(UI_uiapi_ListAddItems(list_, middle, 1, 1, 0, 2, 0), 0);  // before row 2, selected
  ASSERT_EQ(UI_uiapi_ListAddItems(list_, cell, 1, 0, 3, 2, 2), 0);    // row 2, column 2
  // Row 0 is no cell to set, and 5 is not a known mode; both calls are refused with 1 and leave
  // the three rows as they are.
  EXPECT_EQ(UI_uiapi_ListAddItems(list_, cell, 1, 0, 3, 0, 1), 1);
  EXPECT_EQ(UI_uiapi_ListAddItems(list_, cell, 1, 0, 5, 1, 1), 1);
  UiListInfo info{};
  ASSERT_EQ(UI_uiapi_ListGetInfo(list_, 2, 2, &info), 0);
  // Word 2 tells whether the item is selected and word 3 how many rows there are. The texts are
  // the cell and the whole row joined by tabs.
  EXPECT_EQ(info.words[2], 1);
  EXPECT_EQ(info.words[3], 3);
  EXPECT_STREQ(info.texts[0], "b2");
  EXPECT_STREQ(info.texts[1], "b\tb2");
  // The texts are allocated for the caller, who has to free them after each successful query.
  for (char* t : info.texts) std::free(t);

  const int rows[] = {1, 3};
  ASSERT_EQ(UI_uiapi_ListSelectItems(list_, rows, 2, 3), 0);  // beside row 2, event 20
  // Two rows were selected but one event came, for the last row and without text, unlike the
  // operator's own selection, which carries the row's text.
  EXPECT_EQ(seen_, (std::vector<std::string>{"20:3:"}));
  std::vector<int> selected;
  // The walk returns row numbers and ends with 0, which is free to serve as the end because rows
  // start at 1.
  for (int r = UI_uiapi_LBoxGoSelFirst(list_); r != 0; r = UI_uiapi_LBoxGoSelNext(list_)) selected.push_back(r);
  EXPECT_EQ(selected, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(UI_uiapi_ListSelectItems(list_, rows, 1, 0), 0);  // row 1 off, no event
  EXPECT_EQ(UI_uiapi_LBoxGetSelCount(list_), 2);
  // Rows 1 and 2 go, so c moves up from row 3 to row 1 and keeps its selected state.
  ASSERT_EQ(UI_uiapi_ListDeleteItems(list_, 1, 2), 0);
  ASSERT_EQ(UI_uiapi_ListGetInfo(list_, 1, 1, &info), 0);
  EXPECT_STREQ(info.texts[0], "c");
  EXPECT_EQ(info.words[2], 1);
  for (char* t : info.texts) std::free(t);
  EXPECT_EQ(UI_uiapi_ListGetInfo(list_, 2, 1, &info), 1);
  EXPECT_EQ(UI_uiapi_ListSelectItems(list_, rows + 1, 1, 2), 1);  // no row 3 any more
}

// Lists of several items a row select one cell: the operator's items
// "ROW:COLUMN", the column of ListSelectItems, and the selected state that
// ListGetInfo reports per cell.
TEST_F(UikitModalTest, ListsOfSeveralItemsARowSelectOneCell) {
  // Six items fill rows of four: i = 5 gives row 5 / 4 + 1 = 2 and column 5 % 4 + 1 = 2, so G6 is
  // cell 2:2. Setting a cell in the row after the last one adds that row.
  for (int i = 0; i < 6; ++i) {
    std::string text = "G" + std::to_string(i + 1);
    const char* item[] = {text.c_str()};
    ASSERT_EQ(UI_uiapi_ListAddItems(list_, item, 1, 0, 3, i / 4 + 1, i % 4 + 1), 0);
  }
  // Static storage lets the lambda below use the list without a capture, which it needs to convert
  // to a plain handler pointer. It also survives the test, hence the clear.
  static std::vector<std::string> cells;
  cells.clear();
  auto cell_seen = [](UiObject*, UiEvent* ev, void*) {
    cells.push_back(std::to_string(ev->kind) + " " + std::to_string(ev->row) + ":" + std::to_string(ev->column) + " " +
                    std::to_string(ev->detail) + " " + (ev->text ? ev->text : ""));
  };
  UI_uiapi_RegisterEventHandler(list_, UI_EV_LIST_SELECT, cell_seen, nullptr);
  UI_uiapi_RegisterEventHandler(list_, UI_EV_ACTIVATE, cell_seen, nullptr);
  auto selected = [&](int row, int column) {
    UiListInfo info{};
    EXPECT_EQ(UI_uiapi_ListGetInfo(list_, row, column, &info), 0);
    for (char* t : info.texts) std::free(t);
    return info.words[2];
  };

  uikit::queue_event(1, 3, "select", {"1:3"});
  uikit::queue_event(1, 3, "activate", {"2:2"});
  uikit::queue_event(1, 3, "select", {"2:3"});  // row 2 has two cells only: the window fails
  // No press is queued, so it is the failure on cell 2:3 that ends this loop.
  ASSERT_EQ(UI_uiapi_MapObject(win_), 0);
  EXPECT_EQ(uikit::take_failure(), "list 1/3 has no item 2:3");
  EXPECT_EQ(cells, (std::vector<std::string>{"20 1:3 0 G3", "1 2:2 4 G6"}));
  // Activating 2:2 moved the selection there from 1:3. Cell 2:1 of the same row stays unselected,
  // so the state is kept per cell and not per row.
  EXPECT_EQ(selected(2, 2), 1);
  EXPECT_EQ(selected(2, 1), 0);
  EXPECT_EQ(selected(1, 3), 0);
  EXPECT_EQ(UI_uiapi_LBoxCurRow(list_), 2);
  EXPECT_EQ(UI_uiapi_LBoxCurCol(list_), 2);

  // The program selects a cell; an item event leaves the selection.
  cells.clear();
  const int row = 1;
  ASSERT_EQ(UI_uiapi_ListSelectItems(list_, &row, 1, 2, 4), 0);
  // Two handlers run because SetUp already registered remember for this event beside cell_seen.
  // The selection stays on 1:4 although the event names 1:2.
  EXPECT_EQ(uikit::fire_item_event(list_, UI_EV_ACTIVATE, 1, 2, 4), 2);
  // A selection made by the program raises event 20 with the cell but without text, while the item
  // event carries its cell's text G2.
  EXPECT_EQ(cells, (std::vector<std::string>{"20 1:4 0 ", "1 1:2 4 G2"}));
  EXPECT_EQ(UI_uiapi_LBoxGoSelFirst(list_), 1);
  EXPECT_EQ(UI_uiapi_LBoxGetSelCount(list_), 1);
  EXPECT_EQ(selected(1, 4), 1);
  EXPECT_EQ(selected(1, 2), 0);
  EXPECT_EQ(UI_uiapi_LBoxCurCol(list_), 4);
  // A whole row, as one-column lists select, reads selected in every cell.
  ASSERT_EQ(UI_uiapi_ListSelectItems(list_, &row, 1, 2), 0);
  EXPECT_EQ(selected(1, 2), 1);
  EXPECT_EQ(selected(1, 4), 1);
}

// A field carries its history as an item list; the operator confirms its
// text (event 1 with detail 19), with or without typing a new one.
TEST_F(UikitModalTest, FieldsKeepAHistoryListAndReportAConfirmedText) {
  const char* history[] = {"B*", "A*"};
  ASSERT_EQ(UI_uiapi_ListAddItems(field_, history, 2, 0, 0, 0, 0), 0);
  const int first = 1;
  ASSERT_EQ(UI_uiapi_ListSelectItems(field_, &first, 1, 1), 0);
  UiListInfo info{};
  ASSERT_EQ(UI_uiapi_ListGetInfo(field_, 1, 1, &info), 0);
  EXPECT_EQ(info.words[2], 1);
  EXPECT_EQ(info.words[3], 2);
  EXPECT_STREQ(info.texts[0], "B*");
  for (char* t : info.texts) std::free(t);
  // A count of 0 deletes from row 1 to the end, so the query after it finds no row.
  ASSERT_EQ(UI_uiapi_ListDeleteItems(field_, 1, 0), 0);
  EXPECT_EQ(UI_uiapi_ListGetInfo(field_, 1, 1, &info), 1);
  EXPECT_EQ(UI_uiapi_ListAddItems(UI_uiapi_FindObjectByWin(win_, 1), history, 1, 0, 0, 0, 0), 1);  // a button

  static std::vector<std::string> confirmed;
  confirmed.clear();
  UI_uiapi_RegisterEventHandler(field_, UI_EV_ACTIVATE, [](UiObject*, UiEvent* ev, void*) {
    confirmed.push_back(std::to_string(ev->detail) + " " + (ev->text ? ev->text : ""));
  }, nullptr);
  uikit::queue_event(1, 2, "text", {"C"});
  // Several values are joined by a blank and replace the text, giving C* D; the confirm without
  // values reports that same text again.
  uikit::queue_event(1, 2, "confirm", {"C*", "D"});
  uikit::queue_event(1, 2, "confirm");
  // Object 3 is a list, so this input fails, and the failure closes the window without a press.
  uikit::queue_event(1, 3, "confirm", {"x"});
  ASSERT_EQ(UI_uiapi_MapObject(win_), 0);
  EXPECT_EQ(uikit::take_failure(), "object 1/3 is not a field");
  EXPECT_EQ(confirmed, (std::vector<std::string>{"0 C", "19 C* D", "19 C* D"}));
}

namespace {

// Mapping from inside a handler nests a second loop when the window is modal, and returns at once
// when it is not.
void uikit_test_show(UiObject*, UiEvent*, void* window) { UI_uiapi_MapObject(static_cast<UiObject*>(window)); }
// Takes the vector to fill as its client pointer, so a test can keep its record in a local
// variable.
void uikit_test_note(UiObject*, UiEvent* ev, void* seen) {
  static_cast<std::vector<std::string>*>(seen)->push_back(std::to_string(ev->kind) + "/" + std::to_string(ev->detail));
}

}  // namespace

// A modeless window mapped from a modal window's handler returns at once,
// takes the operator's events inside the modal loop and is taken off the
// screen when its frame is closed; a modal window's frame is left to its
// handlers.
TEST_F(UikitModalTest, AModelessWindowBesideAModalOne) {
  // Leaving out the word modal is what makes window 7 modeless.
  write_file(tmp_.file("beside.res"), "window 7 100 50\nobject 7 1 button\n");
  const int handle = UI_uiapi_LoadResourceFile("beside");
  ASSERT_GT(handle, 0);
  UiObject* beside = UI_uiapi_FindWinById(handle, 7);
  UI_uiapi_WinSetParent(win_, beside);
  std::vector<std::string> seen;
  UI_uiapi_RegisterEventHandler(list_, UI_EV_ACTIVATE, uikit_test_show, beside);
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(beside, 1), UI_EV_ACTIVATE, uikit_test_note, &seen);
  // Closing a frame arrives as this event, recorded as 19/2, on the window itself and not on one
  // of its objects.
  UI_uiapi_RegisterEventHandler(beside, UI_EV_WIN_NOTICE2, uikit_test_note, &seen);
  UI_uiapi_RegisterEventHandler(win_, UI_EV_WIN_NOTICE2, uikit_test_note, &seen);
  const char* rows[] = {"alpha"};
  UI_uiapi_ListAddItems(list_, rows, 1, 0, 0, 0, 0);
  uikit::queue_event(1, 3, "activate", {"1"});
  uikit::queue_event(7, 1, "press");
  uikit::queue_event(7, 0, "close");
  uikit::queue_event(1, 0, "close");
  // The frame close before this did not end window 1, so the press on its button is still needed
  // to leave the loop.
  uikit::queue_event(1, 1, "press");
  ASSERT_EQ(UI_uiapi_MapObject(win_), 0);
  EXPECT_EQ(uikit::take_failure(), "");
  // In order: the press on window 7, the closing of its frame, and the closing of window 1's
  // frame.
  EXPECT_EQ(seen, (std::vector<std::string>{"1/0", "19/2", "19/2"}));
  EXPECT_FALSE(uikit::is_mapped(beside));
  const std::vector<std::string> order = {"map 1", "map 7", "unmap 7", "unmap 1"};
  std::vector<std::string> maps;
  for (const std::string& l : uikit::journal())
    if (l.rfind("map ", 0) == 0 || l.rfind("unmap ", 0) == 0) maps.push_back(l);
  EXPECT_EQ(maps, order);
}

// Only the innermost running modal window takes the operator's input: an
// event for the window beneath is not due, and in the loop it fails.
TEST_F(UikitModalTest, AWindowBehindARunningModalWindowTakesNoInput) {
  // Activating the row maps the second modal window from within the first one's loop, so two loops
  // are running when the next input is asked for.
  UI_uiapi_RegisterEventHandler(list_, UI_EV_ACTIVATE, uikit_test_show, other_);
  const char* rows[] = {"alpha"};
  UI_uiapi_ListAddItems(list_, rows, 1, 0, 0, 0, 0);
  std::vector<uikit::OperatorInput> inputs(3);
  inputs[0].window = 1, inputs[0].object = 3, inputs[0].action = "activate", inputs[0].values = {"1"};
  inputs[1].window = 1, inputs[1].object = 1, inputs[1].action = "press";  // while window 2 runs
  inputs[2] = inputs[1];                                                    // after it
  std::vector<bool> due;
  size_t next = 0;
  // The source replaces the queue: the loop asks it for input, and false means there is none left.
  // It notes whether the input is due just before handing it over, while the windows are in the
  // state that the input will meet.
  uikit::set_operator_source([&](uikit::OperatorInput* in, bool) {
    if (next == inputs.size()) return false;
    due.push_back(uikit::window_mapped(inputs[next]));
    *in = inputs[next++];
    return true;
  });
  ASSERT_EQ(UI_uiapi_MapObject(win_), 0);
  // The source refers to local variables, so it is removed before they go out of scope.
  uikit::set_operator_source(nullptr);
  // The second input is for window 1 while window 2 runs, so it is not due; delivering it fails
  // and closes window 2. The third, the same press, then reaches window 1 and closes it.
  EXPECT_EQ(due, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(uikit::take_failure(), "window 1 is behind the modal window 2");
  EXPECT_FALSE(uikit::is_mapped(win_));
}
