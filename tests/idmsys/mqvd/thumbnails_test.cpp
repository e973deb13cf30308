/*
 * Checks the drawing thumbnails from the stored record to the pixels on the screen. Drawings are
 * built in memory, stored on the server or in a local directory, and read back through the single
 * preview or through the thumbnail list. The list first gets blank cells, then a name per
 * position, and loads thumbnails in pages of twelve into a cache of four areas. That cache is
 * shared between the calls and has to be emptied with the list. Results are read from the
 * toolkit's pictures and journal, and a count of server calls shows when a drawing was opened.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgformat/drawing_builder.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/paged_list.h"
#include "idmsys/mqvd/thumbnails.h"
#include "platform/uikit/uikit_drawing.h"
#include "support/temp_dir.h"

namespace {

// A record 20000 whose header announces width x height at bits; `pixels`
// pixel bytes follow the palette (palette entry i is (i, 255 - i, 2i)).
std::string thumb_record(int width, int height, int bits, size_t pixels, int seed = 0) {
  // The pixels start at 1060: 36 bytes of header and 256 palette entries of 4 bytes. Everything
  // not set below stays zero, including the fourth byte of each palette entry.
  std::string r(1060 + pixels, '\0');
  r[0] = static_cast<char>(width), r[1] = static_cast<char>(height), r[2] = static_cast<char>(bits);
  for (int i = 0; i < 256; ++i) {
    r[36 + 4 * i] = static_cast<char>(i);
    r[37 + 4 * i] = static_cast<char>(255 - i);
    // The cast keeps the low byte, so the third colour part wraps from entry 128 on: entry 200
    // gives 400, stored as 144. Expected colours must be masked in the same way.
    r[38 + 4 * i] = static_cast<char>(2 * i);
  }
  for (size_t p = 0; p < pixels; ++p) {
    // Rows are taken as 150 wide whatever the header announces; the pattern is only meaningful for
    // a full thumbnail.
    const int x = static_cast<int>(p % 150), y = static_cast<int>(p / 150);
    // Squares that grow from the centre, in a band of colours per drawing.
    const int ring = std::max(std::abs(x - 75), std::abs(y - 75)) / 15;
    // The centre has ring 0 and the edge x = 0 or y = 0 has ring 75 / 15 = 5. A drawing's centre
    // therefore shows entry seed * 37 modulo 256, which for seed 7 is 259 - 256 = 3.
    r[1060 + p] = static_cast<char>((seed * 37 + ring * 11) & 0xFF);
  }
  return r;
}
std::string full_thumb(int seed = 0) { return thumb_record(150, 150, 8, 22500, seed); }

class ThumbnailTest : public testsupport::DialogFixture {
 protected:
  void SetUp() override {
    // The extra volume must be in the system file before the base class sets up from it.
    system_file_ += "QVSERVER=G:GXS_GX1\n";
    DialogFixture::SetUp();
    // The smallest window the tests need, with a list as object 1 and a canvas as object 2. The
    // file has to exist and the search path has to point to it before the load.
    std::ofstream(tmp_.file("thumbs.res")) << "window 1 900 1100\nobject 1 1 list\nobject 1 2 canvas\n";
    UI_uiapi_SetResourceSearchPath(tmp_.path().c_str(), "en");
    const int handle = UI_uiapi_LoadResourceFile("thumbs");
    window_ = UI_uiapi_FindWinById(handle, 1);
    list_ = UI_uiapi_FindObjectByWin(window_, 1);
    canvas_ = UI_uiapi_FindObjectByWin(window_, 2);
    where_.vol = static_cast<uint8_t>(vol("K"));
    std::strcpy(where_.group, "GRP1");
    std::strcpy(where_.user, "USR001");
  }
  void TearDown() override {
    // Empties the thumbnail cache and the page list before the base class takes its environment
    // down, so that the next test does not find pages of this one.
    mqvd_pvlist_reset(list_);
    mqvd_pagelist_close(IDM_REC_X);
    DialogFixture::TearDown();
  }

  // Stores model NAME on K GRP1 USR001, with a record 20000 unless empty.
  void model(const std::string& name, const std::string& thumb) {
    dwgtest::DrawingLayout layout;
    // With an empty string the drawing has no thumbnail record at all, which is a different case
    // from a record that is present but malformed.
    if (!thumb.empty()) layout.tables.push_back({kMqvdThumbRecord, dwgtest::Bytes(thumb.begin(), thumb.end())});
    const dwgtest::Bytes bytes = dwgtest::build_drawing(layout);
    store("K", "GRP1", "USR001", name, std::string(bytes.begin(), bytes.end()));
  }
  IdmModelS record(const char* name) const {
    IdmModelS r = where_;
    std::strcpy(r.name, name);
    return r;
  }
  static int pixel(UiObject* o, int x, int y) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // Answers -1 when there is no picture or the point lies to the right of or below it, which
    // makes a comparison fail instead of reading past the pixels.
    if (!uikit::picture_pixels(o, &w, &h, &px) || x >= w || y >= h) return -1;
    return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  }
  std::string cell(int row, int column) {
    UiListInfo info{};
    // The list information also tells how many columns the row has; a column beyond that counts as
    // no cell, like a row that does not exist.
    if (UI_uiapi_ListGetInfo(list_, row, column, &info) != 0 || column > info.words[4]) return "<none>";
    std::string text = info.texts[0] ? info.texts[0] : "";
    // The texts are handed over to the caller, so all of them are released once the first has been
    // copied; free accepts the null ones.
    for (char* t : info.texts) std::free(t);
    return text;
  }

  UiObject* window_ = nullptr;
  UiObject* list_ = nullptr;
  UiObject* canvas_ = nullptr;
  IdmModelS where_{};
};

TEST(ThumbnailPositions, RowsAndColumnsFromTheColumnCount) {
  uikit::reset();
  testsupport::TempDir tmp;
  std::ofstream(tmp.file("grid.res")) << "window 1 100 100\nobject 1 1 list\n";
  UI_uiapi_SetResourceSearchPath(tmp.path().c_str(), "");
  UiObject* list = UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(UI_uiapi_LoadResourceFile("grid"), 1), 1);
  // Positions count from 1 along the rows, so position = (row - 1) * columns + column. With 5
  // columns 13 is row 3, column 3, and 25 is the last cell of row 5, not the start of row 6. A
  // column count of 0 is treated as 1.
  const struct {
    int columns, position, row, column;
  } cases[] = {{4, 13, 4, 1}, {5, 13, 3, 3}, {5, 25, 5, 5}, {5, 1, 1, 1}, {0, 13, 13, 1}, {1, 2, 2, 1}};
  for (const auto& c : cases) {
    UI_uiapi_VaSetValues(list, UI_ATTR_LIST_COLUMNS, c.columns, 0);
    int row = 0, column = 0;
    mqvd_thumb_cell_of(list, c.position, &row, &column);
    EXPECT_EQ(row, c.row) << c.columns << " columns, position " << c.position;
    EXPECT_EQ(column, c.column) << c.columns << " columns, position " << c.position;
    EXPECT_EQ(mqvd_thumb_position(list, c.row, c.column), c.position);
  }
  uikit::reset();
}

// Records from outside: only a header of exactly 150 x 150 at 8 bits is a
// thumbnail, and nothing lands past the slot or the preview.
TEST_F(ThumbnailTest, OnlyRecordsOfTheOneSizeAreRead) {
  // The cases fail for different reasons. The 16-bit record has all its 45000 pixel bytes, so its
  // format alone rules it out; the next to last has the right header but 1000 of 22500 pixel
  // bytes; the last ends before the palette.
  const struct {
    const char* what;
    std::string record;
    int read;
  } cases[] = {
      {"a full thumbnail", full_thumb(), 1},
      {"no record", "", 0},
      {"16 bits announced and present", thumb_record(150, 150, 16, 45000), 0},
      {"255 x 255 x 255 announced", thumb_record(255, 255, 255, 30000), 0},
      {"100 x 100 at 8 bits", thumb_record(100, 100, 8, 10000), 0},
      {"pixels cut short", thumb_record(150, 150, 8, 1000), 0},
      {"a header alone", std::string("\x96\x96\x08", 3), 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "T" + std::to_string(++n);
    model(name, c.record);
    const IdmModelS r = record(name.c_str());
    // The 64 extra bytes behind the slot are marked with 0xAA, so a read that writes too far
    // changes one of them.
    std::vector<uint8_t> slot(kMqvdThumbSlot + 64, 0xAA);
    EXPECT_EQ(mqvd_thumb_read(IDM_REC_S, &r, slot.data()), c.read) << c.what;
    for (size_t i = kMqvdThumbSlot; i < slot.size(); ++i) ASSERT_EQ(slot[i], 0xAA) << c.what;
    // A slot holds the record from byte 36 on, palette first and then pixels; the header is not
    // kept.
    if (c.read) { EXPECT_EQ(std::memcmp(slot.data(), c.record.data() + 36, kMqvdThumbSlot), 0); }

    uikit::clear_journal();
    // The canvas is shared by all cases and the first one draws a real thumbnail on it. Black in
    // the later cases therefore shows that a failed read wipes the previous picture.
    EXPECT_EQ(mqvd_preview_draw(canvas_, IDM_REC_S, &r), c.read) << c.what;
    const int black = UI_uidsp_SetAdaptiveRGBValue(0, 0, 0);
    // Pixel (0, 0) is palette entry 11 * 5 = 55 of the squares.
    const int corner = c.read ? UI_uidsp_SetAdaptiveRGBValue(55, 200, 110) : black;
    EXPECT_EQ(pixel(canvas_, 0, 0), corner) << c.what;
    // The last column of the top row: x is 74 from the centre but y is 75, so it is still ring 5
    // and has the corner's colour.
    EXPECT_EQ(pixel(canvas_, 149, 0), corner) << c.what;
    EXPECT_EQ(journal_lines(c.read ? "draw 1/2 150x150 at 0,0" : "clear 1/2").size(), 1u) << c.what;
  }
}

TEST_F(ThumbnailTest, AGxVolumeShowsBlackWithoutAskingTheDrawingServices) {
  IdmModelS r = record("ANY");
  r.vol = static_cast<uint8_t>(vol("G"));
  ASSERT_NE(r.vol, 0);
  const int kind = IDM_idm_vvtbl_vvtype(r.vol, 0);
  ASSERT_TRUE(kind == 8 || kind == 16) << kind;
  // The count is taken before the preview and compared at the end of the test, so it covers both
  // the preview and the list.
  const int before = calls("_C_APL08");
  EXPECT_EQ(mqvd_preview_draw(canvas_, IDM_REC_X, &r), 0);
  EXPECT_EQ(pixel(canvas_, 75, 75), UI_uidsp_SetAdaptiveRGBValue(0, 0, 0));

  // A thumbnail list on the volume: entries without thumbnails.
  UI_uiapi_VaSetValues(list_, UI_ATTR_LIST_COLUMNS, 4, 0);
  ASSERT_EQ(mqvd_pvlist_blank(list_, 5), 1);
  // Each cell needs a name before the load, because the load takes the names from the list and
  // stops at a cell without one.
  for (int p = 1; p <= 5; ++p) ASSERT_EQ(mqvd_pvlist_additem(list_, p, IDM_REC_S, &r, 0), 1);
  ASSERT_EQ(mqvd_thumb_load(list_, IDM_REC_S, &r, nullptr, 3), 1);
  // A non-null start value, never dereferenced, shows that the lookup itself sets the pointer to
  // null.
  uint8_t* thumb = reinterpret_cast<uint8_t*>(1);
  mqvd_thumb_find(3, &thumb);
  EXPECT_EQ(thumb, nullptr);
  // The page counts as loaded although it has no thumbnails. Otherwise every draw of such a cell
  // would start the load again.
  EXPECT_EQ(mqvd_thumb_cached(5), 1);
  EXPECT_EQ(calls("_C_APL08"), before);
}

// The cache walk: position 13 first, then 1, 25, 37 fill the other areas
// in turn and 49 evicts the oldest page (13 to 24) and reuses its area.
TEST_F(ThumbnailTest, PagesTakeTheAreasInTurnAndTheOldestLeavesFirst) {
  // On this volume no drawing is opened, so the test exercises only the bookkeeping of the pages.
  IdmModelS gx = record("");
  gx.vol = static_cast<uint8_t>(vol("G"));
  UI_uiapi_VaSetValues(list_, UI_ATTR_LIST_COLUMNS, 5, 0);
  ASSERT_EQ(mqvd_pvlist_blank(list_, 60), 1);
  for (int p = 1; p <= 60; ++p) {
    IdmModelS r = gx;
    std::snprintf(r.name, sizeof r.name, "M%02d", p);
    ASSERT_EQ(mqvd_pvlist_additem(list_, p, IDM_REC_S, &r, 0), 1);
  }
  // A load covers the whole page around the position. Pages begin at 1, 13, 25, 37 and 49, so
  // position 13 loads 13 to 24.
  ASSERT_EQ(mqvd_thumb_load(list_, IDM_REC_S, &gx, nullptr, 13), 1);
  uint8_t* block = nullptr;
  int first = 0;
  // Slot 1 is the page loaded last. Its address is kept as the start of the first area, and the
  // other areas are measured from it.
  mqvd_thumb_slot_get(1, &first, &block);
  EXPECT_EQ(first, 13);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(mqvd_thumb_cached(24), 1);
  EXPECT_EQ(mqvd_thumb_cached(25), 0);
  for (int p : {1, 25, 37}) ASSERT_EQ(mqvd_thumb_load(list_, IDM_REC_S, &gx, nullptr, p), 1);
  // Slots run from the newest page to the oldest, while the areas were handed out in loading
  // order: 13, 1, 25, 37 got areas 0 to 3. The two orders are therefore opposite here.
  const struct {
    int first;
    ptrdiff_t area;
  } before[] = {{37, 3}, {25, 2}, {1, 1}, {13, 0}};
  for (int s = 1; s <= 4; ++s) {
    uint8_t* area = nullptr;
    mqvd_thumb_slot_get(s, &first, &area);
    EXPECT_EQ(first, before[s - 1].first) << "slot " << s;
    EXPECT_EQ(area - block, before[s - 1].area * kMqvdThumbPageBytes) << "slot " << s;
  }
  // Position 50 belongs to the page from 49 to 60. All four areas are taken, so the oldest page,
  // 13, gives up area 0, and page 1 moves to the last slot as the next to go.
  ASSERT_EQ(mqvd_thumb_load(list_, IDM_REC_S, &gx, nullptr, 50), 1);
  uint8_t* area = nullptr;
  mqvd_thumb_slot_get(1, &first, &area);
  EXPECT_EQ(first, 49);
  EXPECT_EQ(area, block);
  mqvd_thumb_slot_get(4, &first, &area);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(mqvd_thumb_cached(13), 0);
  EXPECT_EQ(mqvd_thumb_cached(60), 1);

  // A page that runs past the last cell stops there; a cell without a name
  // stops the load with 0.
  mqvd_pvlist_reset(list_);
  ASSERT_EQ(mqvd_pvlist_blank(list_, 14), 1);
  ASSERT_EQ(mqvd_pvlist_additem(list_, 13, IDM_REC_S, &gx, 0), 1);
  EXPECT_EQ(mqvd_thumb_load(list_, IDM_REC_S, &gx, nullptr, 13), 0);  // "" is no name
  EXPECT_EQ(mqvd_thumb_load(list_, 7, &gx, nullptr, 1), 0);
}

TEST_F(ThumbnailTest, CellNamesAreTheFirstTwentyCharactersOfTheName) {
  UI_uiapi_VaSetValues(list_, UI_ATTR_LIST_COLUMNS, 3, 0);
  IdmModelSC file{};
  file.vol = where_.vol;
  // For file records the name is cut at its first dot and then at 20 characters, so AB.C.DWG gives
  // AB. For server records dots belong to the name and stay. Trailing blanks stay in the cell for
  // both kinds, but reading the name back drops them for file records only.
  const struct {
    int type;
    const char* name;
    const char* cell;
    const char* back;
  } cases[] = {
      {IDM_REC_SC, "PART1.DWG", "PART1", "PART1"},
      {IDM_REC_SC, "ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {IDM_REC_SC, "ABCDEFGHIJKLMNOPQRSTU.DWG", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {IDM_REC_SC, "AB.C.DWG", "AB", "AB"},
      {IDM_REC_S, "NAME.WITH.DOT", "NAME.WITH.DOT", "NAME.WITH.DOT"},
      {IDM_REC_S, "PADDED  ", "PADDED  ", "PADDED  "},
      {IDM_REC_SC, "PADDED  ", "PADDED  ", "PADDED"},
  };
  int p = 0;
  for (const auto& c : cases) {
    ++p;
    IdmModelS s = where_;
    std::strcpy(s.name, c.name);
    std::strcpy(file.name, c.name);
    const void* rec = c.type == IDM_REC_S ? static_cast<const void*>(&s) : &file;
    // The cells are not blanked beforehand here: each call adds at the position just after the
    // last one, and the cell comes into being with it.
    ASSERT_EQ(mqvd_pvlist_additem(list_, p, c.type, rec, 0), 1);
    int row = 0, column = 0;
    mqvd_thumb_cell_of(list_, p, &row, &column);
    EXPECT_EQ(cell(row, column), c.cell) << c.name;
    IdmModelXC back{};
    // Fills the record with a recognisable pattern, so that a field left untouched would not pass
    // for a cleared one.
    std::memset(&back, 0x55, sizeof back);
    // The name is read back into the extended form of the type it was added with. The two forms
    // keep the name in different places, so the next line picks the field by type.
    ASSERT_EQ(mqvd_pvlist_getname(list_, p, c.type == IDM_REC_S ? IDM_REC_X : IDM_REC_XC, &back), 1);
    const char* name = c.type == IDM_REC_S ? reinterpret_cast<IdmModelX*>(&back)->s.name : back.sc.name;
    EXPECT_STREQ(name, c.back) << c.name;
    EXPECT_EQ(back.sc.vol, 0) << "the record is cleared";
  }
  IdmModelS none{};
  EXPECT_EQ(mqvd_pvlist_getname(list_, 40, IDM_REC_S, &none), 0);
}

TEST(FocusFrames, AClosedExclusiveOrLineInsideTheRectangle) {
  uikit::reset();
  testsupport::TempDir tmp;
  std::ofstream(tmp.file("focus.res")) << "window 1 100 100\nobject 1 1 canvas\n";
  UI_uiapi_SetResourceSearchPath(tmp.path().c_str(), "");
  UiObject* object = UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(UI_uiapi_LoadResourceFile("focus"), 1), 1);
  UI_uiapi_VaSetValues(object, UI_ATTR_GEOMETRY, 0, 0, 160, 170, 0);
  UiAttributePacket* packet = UI_uidsp_CreateAttributePacketEx(1, 0);
  UiCanvas* canvas = UI_uidsp_OpenCanvas(object, packet);
  UI_uidsp_ClearCanvas(canvas);
  const UiRect rect{0, 0, 150, 170};
  // Fetches the picture anew at each call, so it sees what has been drawn since the last one.
  auto at = [&](int x, int y) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    uikit::picture_pixels(object, &w, &h, &px);
    return static_cast<int>(px[static_cast<size_t>(y * w + x)]);
  };
  // The line runs 2 pixels inside the rectangle: right edge 150 - 3 = 147, bottom 170 - 3 = 167.
  // The page list frames the whole cell from 2 on, the thumbnail list only the name area below the
  // 150 rows of picture, from 152 on.
  const struct {
    int (*frame)(UiCanvas*, UiAttributePacket*, const UiRect*);
    int top;
  } frames[] = {{mqvd_pagelist_focus, 2}, {mqvd_pvlist_focus, 152}};
  for (const auto& f : frames) {
    EXPECT_EQ(f.frame(canvas, packet, &rect), 1);
    // The corners matter most: with exclusive or, a point drawn by two meeting sides would cancel
    // itself, so each corner has to be drawn just once.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, f.top}, {147, f.top}, {147, 167}, {2, 167}, {80, f.top},
                                                         {2, 160}})
      EXPECT_EQ(at(x, y), 2) << x << "," << y;
    EXPECT_EQ(at(1, f.top), 0);
    EXPECT_EQ(at(80, 100), 0);
    // Drawn again, the frame is gone: the focus moves off by drawing it twice.
    f.frame(canvas, packet, &rect);
    EXPECT_EQ(at(2, f.top), 0);
    EXPECT_EQ(at(147, 167), 0);
  }
  UI_uidsp_CloseCanvas(canvas);
  UI_uidsp_DestroyAttributePacket(packet);
  uikit::reset();
}

// The name area of a cell for the draw reasons that touch only it.
TEST_F(ThumbnailTest, NameAreaColoursFollowTheReasonAndTheSelection) {
  UI_uiapi_VaSetValues(canvas_, UI_ATTR_GEOMETRY, 0, 0, 160, 170, 0);
  MqvdThumbList dlg{};
  UiAttributePacket* packet = UI_uidsp_CreateAttributePacketEx(1, 0);
  UiEvent setup{};
  // The handler fills its colour table on this setup reason; it has to come before any cell is
  // drawn, as the draws below use these colours.
  setup.kind = UI_EV_LIST_DRAW_FIRST, setup.detail = 16, setup.packet = packet;
  mqvd_thumb_cell_draw(nullptr, &setup, &dlg);
  const int black = dlg.cell_colours[0], white = dlg.cell_colours[1], yellow = dlg.cell_colours[2],
            blue = dlg.cell_colours[3];
  EXPECT_EQ(black, UI_uidsp_SetAdaptiveRGBValue(0, 0, 0));
  EXPECT_EQ(blue, UI_uidsp_SetAdaptiveRGBValue(0, 0, 255));
  // A colour the handler does not use. As the canvas background it marks every pixel that a draw
  // left alone.
  const int none = UI_uidsp_SetAdaptiveRGBValue(9, 9, 9);
  // Reason 17 fills the name area and then writes the text, in white and black or, when selected,
  // in blue and yellow. Reasons 8 and 24 write only the text over the background that is there.
  const struct {
    int reason, action, state, background, text;
  } cases[] = {
      {17, 1, 0, white, black}, {17, 1, 1, blue, yellow}, {8, 0, 0, none, yellow}, {24, 0, 1, none, black},
  };
  for (const auto& c : cases) {
    UI_uidsp_SetBackgroundValue(packet, none);
    UiCanvas* canvas = UI_uidsp_OpenCanvas(canvas_, packet);
    UI_uidsp_ClearCanvas(canvas);
    UiDrawContext ctx{{0, 0, 160, 170}, static_cast<uint8_t>(c.state), c.action, canvas};
    UiEvent ev{};
    ev.kind = UI_EV_LIST_DRAW_FIRST, ev.detail = c.reason, ev.text = "I", ev.text_length = 1;
    ev.context = &ctx, ev.packet = packet;
    mqvd_thumb_cell_draw(nullptr, &ev, &dlg);
    // The cell arrives 160 wide and the handler narrows it to the 150 of the picture, which leaves
    // a gap of 10 to the next cell.
    EXPECT_EQ(ctx.rect.width, 150);
    EXPECT_EQ(pixel(canvas_, 140, 165), c.background) << c.reason << " " << c.state;
    EXPECT_EQ(pixel(canvas_, 4, 156), c.text) << c.reason << " " << c.state;  // the I's top bar
    EXPECT_EQ(pixel(canvas_, 75, 75), none) << "the picture stays";
    UI_uidsp_CloseCanvas(canvas);
  }
  UI_uidsp_DestroyAttributePacket(packet);
}

// Thirty models of a server location as a thumbnail list of five columns,
// two of three with a thumbnail: the toolkit draws every cell when the
// window is mapped, names and thumbnails are read for the cells drawn, and
// the list is written as a picture.
TEST_F(ThumbnailTest, AThumbnailListOfThirtyDrawings) {
  for (int i = 1; i <= 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "DWG%02d", i);
    // Every third drawing gets no thumbnail, so black cells are mixed with coloured ones within
    // the same page.
    model(name, i % 3 == 0 ? "" : full_thumb(i));
  }
  UI_uiapi_VaSetValues(list_, UI_ATTR_LIST_COLUMNS, 5, 0);
  MqvdThumbList dlg{};
  dlg.type = IDM_REC_X;
  dlg.location = &where_;
  // One handler serves all five events and tells them apart by itself; dlg is passed along with
  // each and must stay alive as long as the list can draw.
  for (int event : {20, 25, 26, 27, 28}) UI_uiapi_RegisterEventHandler(list_, event, mqvd_thumb_cell_draw, &dlg);
  IdmSearchCriteria criteria{};
  int count = 0;
  ASSERT_EQ(mqvd_pagelist_open(nullptr, IDM_REC_X, &where_, &criteria, &count), 1);
  ASSERT_EQ(count, 30);
  ASSERT_EQ(mqvd_pvlist_blank(list_, count), 1);
  // A blanked cell holds one blank, not an empty text. Row 6, column 5 is position 5 * 5 + 5 = 30,
  // the last one.
  EXPECT_EQ(cell(6, 5), " ");

  const int opened = calls("_C_APL08");
  UI_uiapi_MapObject(window_);
  EXPECT_EQ(cell(1, 1), "DWG01               ");  // server names keep their blanks
  EXPECT_EQ(cell(6, 5), "DWG30               ");
  // Drawings without a thumbnail count too, since they must be opened to find that out. Thirty
  // cells make three pages, which fit into the four areas, so none is evicted and read twice.
  EXPECT_EQ(calls("_C_APL08") - opened, 30) << "every thumbnail read once";
  for (int p : {1, 13, 25}) EXPECT_EQ(mqvd_thumb_cached(p), 1);

  const int black = UI_uidsp_SetAdaptiveRGBValue(0, 0, 0), white = UI_uidsp_SetAdaptiveRGBValue(255, 255, 255);
  for (int p = 1; p <= 30; ++p) {
    // Cells are 160 by 170 pixels. Position 13 has column index 2 and row index 2, so its cell
    // starts at 320, 340.
    const int x = (p - 1) % 5 * 160, y = (p - 1) / 5 * 170;
    const int centre = (p * 37) & 0xFF;  // ring 0 of drawing p
    const int expect = p % 3 == 0 ? black : UI_uidsp_SetAdaptiveRGBValue(centre, 255 - centre, (2 * centre) & 0xFF);
    EXPECT_EQ(pixel(list_, x + 75, y + 75), expect) << "cell " << p;
    EXPECT_EQ(pixel(list_, x + 140, y + 165), white) << "cell " << p;
  }

  // Scrolled, the list draws from the new first row without reading again.
  const int read = calls("_C_APL08");
  UI_uiapi_ListSetPosition(list_, 4);
  // Rows 4 to 6 remain from the new first row on, which is 3 * 5 = 15 cells.
  EXPECT_EQ(journal_lines("cells 1/1").back(), "cells 1/1 15 from row 4");
  EXPECT_EQ(calls("_C_APL08"), read);
  UI_uiapi_ListSetPosition(list_, 1);

  std::string why;
  const std::string picture = std::string(TARVEX_RESOURCE_DIR) + "/../pictures/thumbnail_list.bmp";
  std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
  ASSERT_TRUE(uikit::save_picture(list_, picture, &why)) << why;
  std::ifstream bmp(picture, std::ios::binary);
  std::string head(2, '\0');
  bmp.read(head.data(), 2);
  EXPECT_EQ(head, "BM");
  std::ifstream svg(picture.substr(0, picture.size() - 4) + ".svg");
  // Saving writes a second file beside the bitmap, with the last four characters of the name
  // replaced by .svg. Its size is that of the whole list, 5 * 160 = 800 by 6 * 170 = 1020, and Qk
  // is how a bitmap's leading BM begins in base64.
  std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("width=\"800\" height=\"1020\""), std::string::npos);
  EXPECT_NE(text.find("href=\"data:image/bmp;base64,Qk"), std::string::npos);

  // Resetting the list drops the cells, the cached thumbnails and the pages of the page list
  // together.
  mqvd_pvlist_reset(list_);
  EXPECT_EQ(cell(1, 1), "<none>");
  EXPECT_EQ(mqvd_thumb_cached(1), 0);
  EXPECT_EQ(mqvd_pagelist_pages(), 0);
}

}  // namespace

namespace {

// Drawing files of a local directory: the preview reads the file's record,
// and the thumbnail list names its cells without the extension and puts
// the extension back to read each file.
TEST_F(ThumbnailTest, DrawingFilesOfALocalDirectory) {
  IdmModelSC where{};
  // Goes through the volume numbers until the next one is 0. If none matches, where.vol stays 0
  // and the assertion stops the test.
  for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v))
    if (IDM_idm_vvtbl_vvtype(v, 4) == 4 && std::string(IDM_idm_vvtbl_vvname(v, 1)) == "QVLOCAL") where.vol = v;
  ASSERT_NE(where.vol, 0);
  const std::string dir = drive_dir('C') + "/DWG";
  std::filesystem::create_directories(dir);
  // Seed 0 stands for a file without a thumbnail record, so F2 is the gap between two files that
  // have one.
  for (const auto& [file, seed] : {std::pair{"F1.DWG", 1}, std::pair{"F2.DWG", 0}, std::pair{"F3.DWG", 3}}) {
    dwgtest::DrawingLayout layout;
    if (seed != 0) {
      const std::string thumb = full_thumb(seed);
      layout.tables.push_back({kMqvdThumbRecord, dwgtest::Bytes(thumb.begin(), thumb.end())});
    }
    const dwgtest::Bytes bytes = dwgtest::build_drawing(layout);
    testsupport::write_file(dir + "/" + file, std::string(bytes.begin(), bytes.end()));
  }
  std::strcpy(where.path, "C:\\DWG");

  IdmModelXC one{};
  one.sc = where;
  std::strcpy(one.sc.name, "F1.DWG");
  EXPECT_EQ(mqvd_preview_draw(canvas_, IDM_REC_XC, &one), 1);
  std::strcpy(one.sc.name, "F2.DWG");
  EXPECT_EQ(mqvd_preview_draw(canvas_, IDM_REC_XC, &one), 0);

  UI_uiapi_VaSetValues(list_, UI_ATTR_LIST_COLUMNS, 2, 0);
  ASSERT_EQ(mqvd_pvlist_blank(list_, 3), 1);
  for (int p = 1; p <= 3; ++p) {
    std::snprintf(one.sc.name, sizeof one.sc.name, "F%d.DWG", p);
    ASSERT_EQ(mqvd_pvlist_additem(list_, p, IDM_REC_XC, &one, 0), 1);
  }
  EXPECT_EQ(cell(2, 1), "F3");
  // The cells hold F1 to F3 without the extension, so .DWG is passed in to rebuild the file names.
  // Position 2 lies in the page that starts at 1, so all three are loaded.
  ASSERT_EQ(mqvd_thumb_load(list_, IDM_REC_XC, &where, ".DWG", 2), 1);
  uint8_t* thumbs[3] = {};
  for (int p = 1; p <= 3; ++p) mqvd_thumb_find(p, &thumbs[p - 1]);
  ASSERT_NE(thumbs[0], nullptr);
  EXPECT_EQ(thumbs[1], nullptr);
  ASSERT_NE(thumbs[2], nullptr);
  // A slot belongs to its position, not to the next thumbnail found: F2 leaves its slot unused,
  // and F3 still lies two slots after F1.
  EXPECT_EQ(thumbs[2] - thumbs[0], 2 * kMqvdThumbSlot);
  EXPECT_EQ(std::memcmp(thumbs[2], full_thumb(3).data() + 36, kMqvdThumbSlot), 0);
}

}  // namespace
