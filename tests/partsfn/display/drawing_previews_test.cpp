// The part preview (window 71) and the full drawing preview (window 73),
// opened the way the library placing opens them, on the current drawing
// as the called drawing: a part of two lines beside two lines of the
// drawing.  What each way out gives, the preview bracket put back, and the
// full preview's window operations by key-in and by indication.
#include "partsfn/display/drawing_previews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_openers.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace drawing_previews_test {

using Parms = std::array<double, 4>;

class DrawingPreviews : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    UNITS.unit_length = 1.0;
    PARTSCOM.preview_size[0] = 500;  // the windows' default size, in pixels
    PARTSCOM.preview_size[1] = 460;
    parts_pop_set_callbacks(71, ListWinCallback{&parts_draw_content}, ListWinCallback{&parts_draw_event});
    parts_pop_set_callbacks(73, ListWinCallback{&parts_drawful_content}, ListWinCallback{&parts_drawful_event});
    line(0, 0, 100, 0);
    line(0, 0, 0, 50);
    part = make_part(PART_KIND_LIBRARY);
    C_mecrt_ststoelm(&part.header);
    bolt = line(60, 10, 80, 30);
    line(60, 30, 80, 10);
    C_mecrt_ststoelm(nullptr);
    C_mgqry_update(1);
    // `run probe` in a script calls the probe while the window waits.
    dlgmgr_host::set_host_handler([this](const dlgmgr_host::Action& a, std::string* why) {
      if (a.word != "run" || a.args.empty() || a.args[0] != "probe" || !probe) return *why = "no probe", false;
      probe();
      return true;
    });
  }
  void TearDown() override {
    dlgmgr_host::set_host_handler(nullptr);
    DisplayTest::TearDown();
  }
  // The preview of the window bits under the script: the opener's result.
  int32_t preview(int32_t bits, const std::string& text) {
    script(text);
    PartId id{};
    std::memcpy(id.id, "BOLT", 4);
    id.id_length = 4;
    std::memcpy(id.suffix, "1", 1);
    id.suffix_length = 1;
    int32_t word = 0;
    ElemPtr p = part.element;
    return parts_preview_window(bits, 0, 1, "G", "U", "LIBDWG", id, MD.current_instance, &p, &word);
  }
  static Parms parms_of(int32_t window, int32_t area) {
    Parms p{};
    EXPECT_EQ(DLM_pop_GetDrawParms(window, area, p.data()), 0);
    return p;
  }
  // What a preview must leave as it found: the view, the pointers and the
  // model's preview mark; and no drawing on the area.
  void expect_put_back(const int32_t* view_before, int32_t window, int32_t area) {
    int32_t view[4] = {};
    C_meqry_getvdp(view);
    EXPECT_EQ(std::vector<int32_t>(view, view + 4), std::vector<int32_t>(view_before, view_before + 4));
    EXPECT_EQ(coreutil_host::area_drawing(window, area), 0);
    EXPECT_TRUE(transcript_has("mwh noexpose " + std::to_string(MD.current_instance) + "/" +
                               std::to_string(MD.active_instance)));
  }
  // The picture of what an area shows, written into the build tree; its
  // text.
  static std::string picture(int32_t window, int32_t area, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(TARVEX_BIN_DIR).parent_path() / "parts_preview";
    std::filesystem::create_directories(dir);
    const int32_t current = MD.current_instance;
    ElemPtr first{0, 0}, view{0, 0};
    C_mltmi_micrnt(coreutil_host::area_drawing(window, area));
    C_meqry_nextv(&first, &view);
    C_mltmi_micrnt(current);
    Parms parms = parms_of(window, area);
    int32_t x = 0, y = 0, w = 0, h = 0;
    DLM_pop_GetObjectSize(window, area, &x, &y, &w, &h);
    std::string error;
    EXPECT_TRUE(ssrlib_host::write_area_svg(view, parms.data(), w, h, UNITS.unit_length, (dir / name).string(), &error))
        << error;
    return ssrlib_host::svg_of_area(view, parms.data(), w, h, UNITS.unit_length);
  }
  Part part{};
  ElemPtr bolt{};
  std::function<void()> probe;
};

// Window 71 in each mode and each way out: the description button and the
// name shown follow the mode; the drawing area is freed and the bracket
// closed on every end.
TEST_F(DrawingPreviews, ThePartPreviewEndsAsAskedAndPutsTheDrawingBack) {
  struct Case {
    int32_t bits;
    const char* ending;
    int32_t result;
    int32_t description_shown;
    const char* name;
    const char* message;  // of the message label, when one is shown
  } cases[] = {
      {0x1, "window 71 4 button", 0, 1, "LIBDWG", nullptr},
      // The part has no description: the preview stays open with 8/359.
      {0x1, "window 71 5 button\nwindow 71 4 button", 0, 1, "LIBDWG", "label 71 8 T0/359"},
      {0x2, "window 71 6 button", 3001, 0, "BOLT ", nullptr},
      {0x4, "end", 6, 0, "BOLT ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    dlgmgr_host::clear_transcript();
    int32_t view[4] = {};
    C_meqry_getvdp(view);
    bool bound = false;
    probe = [&] { bound = coreutil_host::area_drawing(71, PARTS_DRAW_AREA) == MD.current_instance; };
    EXPECT_EQ(preview(c.bits, std::string("run probe\n") + c.ending + "\n"), c.result);
    EXPECT_TRUE(bound);
    EXPECT_TRUE(transcript_has("shown 71 5 " + std::to_string(c.description_shown)));
    EXPECT_TRUE(transcript_has("shown 71 7 " + std::to_string(1 - c.description_shown)));
    EXPECT_NE(transcript().find(std::string("label 71 2 ") + c.name), std::string::npos) << transcript();
    if (c.message) {
      EXPECT_TRUE(transcript_has(c.message));
    }
    expect_put_back(view, 71, PARTS_DRAW_AREA);
  }
}

// Window 73's operations from a known view (centre 10, 20, scale 2, set by
// key-ins in move mode after the window button): key-ins and indications
// in the area, and what each refuses.  The area is 480 by 280 pixels.
TEST_F(DrawingPreviews, TheFullPreviewMovesSizesAndFramesTheView) {
  // Move is chosen first: the operation chosen last is each next default.
  const std::string start = "window 73 12 button\nwindow 73 7 button\nwindow 73 6 keyin 10,20\nwindow 73 6 keyin 2\n";
  constexpr double kFramed = -1.0;
  const std::string size = "window 73 8 button\n", frame = "window 73 9 button\n";
  struct Case {
    const char* what;
    std::string steps;
    Parms after;
    const char* refusal;  // the message label's text, when refused
  } cases[] = {
      {"one number in move mode sets the scale", "window 73 6 keyin 3\n", {10, 20, 0, 3}, nullptr},
      {"two numbers set the centre", "window 73 6 keyin 5,6\n", {5, 6, 0, 2}, nullptr},
      {"three numbers are refused", "window 73 6 keyin 1,2,3\n", {10, 20, 0, 2}, "T0/306"},
      {"no number is refused", "window 73 6 keyin abc\n", {10, 20, 0, 2}, "T0/306"},
      {"a scale of nothing is refused", "window 73 6 keyin 0\n", {10, 20, 0, 2}, "T0/306"},
      {"size takes one number", size + "window 73 6 keyin 4\n", {10, 20, 0, 4}, nullptr},
      {"size refuses two", size + "window 73 6 keyin 4,5\n", {10, 20, 0, 2}, "T0/306"},
      {"an indication in move mode is the centre", "window 73 5 draw 30 40 2\n", {30, 40, 0, 2}, nullptr},
      {"size grows by the indication's height over the centre", size + "window 73 5 draw 0 70 2\n",
       {10, 20, 0, 2.5}, nullptr},
      {"a tiny scale is taken as 0.00001 first", size + "window 73 6 keyin 0.000000001\nwindow 73 5 draw 0 21 2\n",
       {10, 20, 0, 0.01001}, nullptr},
      {"a size that would leave no scale is refused", size + "window 73 5 draw 0 -500 2\n", {10, 20, 0, 2},
       "T0/356"},
      {"a frame sets centre and scale", frame + "window 73 5 draw 0 0 2\nwindow 73 5 draw 40 20 2\n",
       {20, 10, 0, kFramed}, nullptr},
      {"a frame on one line is refused", frame + "window 73 5 draw 0 5 2\nwindow 73 5 draw 40 5 2\n",
       {10, 20, 0, 2}, "T0/354"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlgmgr_host::clear_transcript();
    int32_t view[4] = {};
    C_meqry_getvdp(view);
    Parms after{};
    double framed = 0.0;  // the scale that shows 40 by 20 on the area
    probe = [&] {
      after = parms_of(73, PARTS_DRAWFUL_AREA);
      int32_t x = 0, y = 0, w = 0, h = 0;
      DLM_pop_GetObjectSize(73, PARTS_DRAWFUL_AREA, &x, &y, &w, &h);
      framed = std::min(w / 40.0, h / 20.0);
    };
    EXPECT_EQ(preview(0x8, start + c.steps + "run probe\nwindow 73 13 button\n"), 3001);
    for (int i : {0, 1, 3}) EXPECT_NEAR(after[i], c.after[i] == kFramed ? framed : c.after[i], 1e-9) << i;
    const bool refused = c.refusal && transcript_has(std::string("label 73 1 ") + c.refusal);
    EXPECT_EQ(refused, c.refusal != nullptr) << transcript();
    expect_put_back(view, 73, PARTS_DRAWFUL_AREA);
  }
}

// Indications do nothing until the window button is pressed; the
// operation chosen last is the next preview's default; a group picked in
// the area is left in the temporary group for the opener.
TEST_F(DrawingPreviews, TheFullPreviewKeepsItsOperationAndLeavesThePickedGroup) {
  Parms fitted{}, after{};
  probe = [&] { (fitted[3] == 0 ? fitted : after) = parms_of(73, PARTS_DRAWFUL_AREA); };
  EXPECT_EQ(preview(0x8, "run probe\nwindow 73 5 draw 30 40 2\nrun probe\nwindow 73 12 button\nwindow 73 8 button\n"
                        "window 73 10 button\n"),
            0) << transcript();
  EXPECT_EQ(after, fitted) << transcript();
  ListWinDef def{};
  ASSERT_EQ(parts_pop_getrec(73, &def), POP_DONE);
  EXPECT_EQ((def.flags >> 2) & 3, PARTS_DRAWFUL_OP_SIZE);

  dlgmgr_host::clear_transcript();
  EXPECT_EQ(preview(0x8, "window 73 11 button\nwindow 73 5 draw 65 15\nwindow 73 10 button\n"), 0) << transcript();
  EXPECT_TRUE(transcript_has("button 73 8 1"));  // size is on from the start
  ElemPtr at{0, 0}, next{};
  ASSERT_EQ(C_group_sbnxttmp(&at, &next), 0);
  EXPECT_EQ(next, bolt);
}

// Pictures of the part preview, and of the full preview after a move and
// after a frame round the part: each shows the rectangle its area sees.
TEST_F(DrawingPreviews, PicturesOfThePreviews) {
  std::vector<std::string> pictures;
  probe = [&] { pictures.push_back(picture(71, PARTS_DRAW_AREA, "part_preview.svg")); };
  EXPECT_EQ(preview(0x1, "run probe\nwindow 71 4 button\n"), 0);
  probe = [&] {
    pictures.push_back(picture(73, PARTS_DRAWFUL_AREA, pictures.size() == 1 ? "full_preview_moved.svg"
                                                                            : "full_preview_framed.svg"));
  };
  EXPECT_EQ(preview(0x8, "window 73 12 button\nwindow 73 7 button\nwindow 73 6 keyin 50,25\nrun probe\n"
                         "window 73 9 button\nwindow 73 5 draw 60 10 2\nwindow 73 5 draw 80 30 2\nrun probe\n"
                         "window 73 10 button\n"),
            0);
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_NE(pictures[0].find("centre 50 25"), std::string::npos) << pictures[0];  // fitted round the drawing
  EXPECT_NE(pictures[1].find("centre 50 25"), std::string::npos) << pictures[1];
  EXPECT_NE(pictures[2].find("centre 70 20"), std::string::npos) << pictures[2];
  EXPECT_NE(pictures[2].find("<line"), std::string::npos);
}

}  // namespace drawing_previews_test
