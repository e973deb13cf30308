// The recognition tolerances: the display form, the scaling around a run,
// and the settings window with its toggles, options, fields and ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "command_fixture.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/recognition_settings.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"

namespace {

// Exercises the recognition tolerances from their text form up to the whole settings window. The
// window tests hand a script to window(), which feeds button, key-in and menu events to
// fkpd_autotol, while a probe looks at the fields in the middle of a script. The window edits the
// shared PDTOLER block, so what that block holds after the return shows whether the changes were
// accepted or dropped. Angles are stored in radians but shown and keyed in degrees, which is why
// stored and displayed numbers differ. The last test leaves the window aside and checks the
// scaling by the view.
TEST(RecognitionTolerances, DisplayForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.000000"},          {0.001, "0.001000"},        {999999.5, "999999.500000"},
      {0.00001, "1.000000E-5"},   {2000000.0, "2.000000E6"},  {0.0001, "1.000000E-4"},
      {1000000.0, "1.000000E6"},  {1.5e-12, "1.500000E-12"},  {1e100, "1.000000E100"},
  };
  for (const Case& c : cases) {
    char text[64];
    // The text is fixed with six decimals for 0 and from 0.001 up to just below 1000000; 0.0001
    // and 1000000 already take the exponent form, whose exponent has no plus sign or leading
    // zeros. The returned length leaves out the terminator.
    int32_t n = fkpd_tol_format(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.text)));
  }
}

class RecognitionSettingsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    fkpd_tol_init();
    DLM_menu_setblock(6);
    DLM_msg_setblock(6);
  }
  int32_t window(const std::string& text) { return run(text, [] { return fkpd_autotol(); }); }
  // The flag the window was last given for an object, -1 when never.
  static int32_t last_enabled(int32_t object) {
    // The blank after the number ends it, so that a search for object 1 cannot match an entry for
    // object 11.
    std::string want = "enabled 48 " + std::to_string(object) + " ";
    int32_t flag = -1;
    // No break here: later entries overwrite earlier ones, which leaves the state the window set
    // last.
    for (const auto& r : dlgmgr_host::transcript())
      if (r.text.rfind(want, 0) == 0) flag = r.text.back() - '0';
    return flag;
  }
  static std::string field(int32_t object) {
    char text[256] = {};
    DLM_pop_GetKeyinText(48, object, text);
    return text;
  }
};

TEST_F(RecognitionSettingsTest, DefaultsAtFirstStartAreShownAndKept) {
  PdtolerBlock set = PDTOLER;
  // The copy gets the same change as the live block, so the comparison of all bytes also shows
  // that no other member moved in the second start.
  set.tol_vertex = 0.5;
  PDTOLER.tol_vertex = 0.5;
  fkpd_tol_init();  // a second start keeps what was set
  EXPECT_EQ(std::memcmp(&set, &PDTOLER, sizeof set), 0);
  probe = [] {
    EXPECT_EQ(field(9), "0.500000");
    // 0.001 * 180 / pi is 0.0572958, rounded to six decimals.
    EXPECT_EQ(field(14), "0.057296");  // 0.001 radians in degrees
    for (int32_t b : {8, 10, 12, 15, 17, 22, 23, 25, 26, 31, 33, 35}) EXPECT_EQ(DLM_pop_GetButtonFlag(48, b), 1) << b;
  };
  EXPECT_EQ(window("run probe\nwindow 48 38 button\n"), 0);
}

TEST_F(RecognitionSettingsTest, TogglesClearTheirBitsAndDisableTheirFieldsAndOptions) {
  // The dimension toggle off: all four bits, fields 18 to 21.  Coincidence
  // off: fields 13, 14 and buttons 31/32, while 11 stays for concentric.
  probe = [] {
    // With bits 0xF00 and 0x4 gone, 0xFFF becomes 0x0FB. The block already changes while the
    // window is open, not first at OK.
    EXPECT_EQ(PDTOLER.kinds, 0xFFF & ~0xF00 & ~0x4);
    for (int32_t f : {18, 19, 20, 21, 13, 14, 31, 32}) EXPECT_EQ(last_enabled(f), 0) << f;
    for (int32_t f : {9, 11, 16, 24, 27, 33, 34}) EXPECT_EQ(last_enabled(f), 1) << f;
  };
  EXPECT_EQ(window("window 48 17 button 0\nwindow 48 12 button 0\nrun probe\n"
                   "window 48 10 button 0\nwindow 48 37 button\n"),
            0);
  // Field 11 serves two toggles and goes dead only when both are off; button 10 cleared the second
  // one after the probe had run.
  EXPECT_EQ(last_enabled(11), 0);  // neither coincidence nor concentric
  EXPECT_EQ(PDTOLER.kinds, 0xFFF & ~0xF06);
  // Switched on again: the fields and the option pair come back.
  EXPECT_EQ(window("window 48 12 button 1\nwindow 48 32 button\nwindow 48 37 button\n"), 0);
  // Only 0x4 came back: the accepted 0x0F9 of the first window becomes 0x0FD, as the concentric
  // bit 0x2 stays off.
  EXPECT_EQ(PDTOLER.kinds, 0xFFF & ~0xF02);
  EXPECT_EQ(PDTOLER.options, 0x110);
  // Field 11 is live again although concentric is still off, since one of its two toggles is
  // enough.
  for (int32_t f : {11, 13, 14, 31, 32}) EXPECT_EQ(last_enabled(f), 1) << f;
}

TEST_F(RecognitionSettingsTest, KeyedFieldsAreCheckedAndRefusalsShowTheStoredValue) {
  struct Case {
    int32_t field;
    const char* keyed;
    bool refused;
    // A member pointer lets each row name the tolerance its field should change, so one loop can
    // check them all.
    double PdtolerBlock::*value;
    double stored;
    const char* shown;
  } cases[] = {
      {14, "44.999999", false, &PdtolerBlock::tol_line_angle, 44.999999 * 0.0174532925199433, "44.999999"},
      {14, "45", true, &PdtolerBlock::tol_line_angle, 0.001, "0.057296"},
      {24, "-1", true, &PdtolerBlock::tol_parallel, 0.001, "0.057296"},
      {9, "-0.5", true, &PdtolerBlock::tol_vertex, 0.001, "0.001000"},
      {9, "abc", true, &PdtolerBlock::tol_vertex, 0.001, "0.001000"},
      {9, "0", false, &PdtolerBlock::tol_vertex, 0.0, "0.000000"},
      {21, "0", false, &PdtolerBlock::tol_dim_angle, 0.0, "0.000000"},
      {20, "2000000", false, &PdtolerBlock::tol_dim_length, 2000000.0, "2.000000E6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyed) + " in " + std::to_string(c.field));
    // The block must be emptied first, because fkpd_tol_init keeps values that are already set and
    // the previous row's value would survive.
    PDTOLER = PdtolerBlock{};
    fkpd_tol_init();
    std::string script = "window 48 " + std::to_string(c.field) + " keyin " + c.keyed + "\n";
    // A refusal must be announced at the key-in itself, so the expectation stands before the OK
    // button.
    if (c.refused) script += "expect message 6 386\n";
    EXPECT_EQ(window(script + "window 48 37 button\n"), 0);
    // OK reads the shown degrees back: six decimals of them.
    EXPECT_NEAR(PDTOLER.*c.value, c.stored, 1e-8);
    EXPECT_EQ(field(c.field), c.shown);
  }
}

TEST_F(RecognitionSettingsTest, DefaultsButtonSkipsDisabledFields) {
  // The defaults button takes its value from tol_base, so 0.25 here tells a reset field from one
  // that kept 0.5.
  PDTOLER.tol_base = 0.25;
  PDTOLER.tol_tangent = 0.5;
  PDTOLER.tol_vertex = 0.5;
  PDTOLER.tol_line_angle = 0.5;
  // Button 15 disables the tangency field before button 39 fills in the defaults; in the other
  // order tol_tangent would be reset too.
  EXPECT_EQ(window("window 48 15 button 0\nwindow 48 39 button\nwindow 48 37 button\n"), 0);
  EXPECT_EQ(PDTOLER.tol_tangent, 0.5);  // tangency off: kept
  EXPECT_EQ(PDTOLER.tol_vertex, 0.25);
  EXPECT_NEAR(PDTOLER.tol_line_angle, 0.25, 1e-8);  // radians; shown in degrees
  // 0.25 radians is 14.3239449 degrees.
  EXPECT_EQ(field(14), "14.323945");
  EXPECT_EQ(field(16), "0.500000");
}

TEST_F(RecognitionSettingsTest, EveryWayOutButOkDropsTheChanges) {
  const PdtolerBlock before = PDTOLER;
  struct Case {
    const char* script;
    int32_t result;
  } cases[] = {
      {"window 48 8 button 0\nwindow 48 11 keyin 3\nwindow 48 38 button\n", 0},
      {"window 48 8 button 0\nwindow 48 11 keyin 3\nend\n", 6},
      {"window 48 8 button 0\nwindow 48 11 keyin 3\nmenu 1 2\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Each way out has its own result: 0 for button 38, 6 for the end and 5 for a menu pick. A row
    // can start without a reset because the row before it must have left the block unchanged.
    EXPECT_EQ(window(c.script), c.result);
    EXPECT_EQ(std::memcmp(&before, &PDTOLER, sizeof before), 0);
  }
  // Item 10 again drops the changes and keeps the window open: what is
  // accepted afterwards starts from the values it had when it opened.
  probe = [] {
    EXPECT_EQ(PDTOLER.kinds, 0xFFF);
    EXPECT_EQ(DLM_pop_GetButtonFlag(48, 8), 1);
    EXPECT_EQ(field(11), "0.001000");
  };
  // The probe runs after item 10 and before the next key-in, so it sees the restored values. Only
  // the 0.5 keyed into field 16 afterwards may reach the block through OK.
  EXPECT_EQ(window("window 48 8 button 0\nwindow 48 11 keyin 3\nmenu 1 10\nrun probe\nwindow 48 16 keyin 0.5\n"
                   "window 48 37 button\n"),
            0);
  EXPECT_EQ(PDTOLER.kinds, 0xFFF);
  EXPECT_EQ(PDTOLER.tol_point, 0.001);
  EXPECT_EQ(PDTOLER.tol_tangent, 0.5);
}

TEST_F(RecognitionSettingsTest, OkReadsEveryFieldAndDropsRefusedOnesSilently) {
  // Setting the texts directly sends no key-in event, so the values meet their first check when OK
  // reads the fields.
  probe = [] {
    DLM_pop_SetKeyinText(48, 11, "0.02");
    DLM_pop_SetKeyinText(48, 27, "50");  // refused without a message
    DLM_pop_SetKeyinText(48, 18, "-1");
  };
  EXPECT_EQ(window("window 48 17 button 0\nrun probe\nwindow 48 37 button\n"), 0);
  EXPECT_EQ(PDTOLER.tol_point, 0.02);
  // Exact equality holds because the refused field keeps its stored radians; a value read back
  // from the shown degrees would differ slightly.
  EXPECT_EQ(PDTOLER.tol_perpendicular, 0.001);
  EXPECT_EQ(PDTOLER.tol_dim_position, 0.001);
  EXPECT_EQ(transcript().find("message 6 386"), std::string::npos);
}

TEST_F(RecognitionSettingsTest, LengthsAreScaledByTheViewForARunOnly) {
  // The fifth number is the view's scale, 2, which turns a length tolerance of 0.001 into 0.002.
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 2.0};
  ElemPtr scaled = coreutil_host::make_view("V2", axis);
  ASSERT_NE(scaled.elem, 0);
  int32_t saved[4] = {};
  C_meqry_getvdp(saved);
  // Only the third word is replaced by the new view; the others are written back as they were
  // read.
  saved[2] = scaled.elem;
  C_meoper_setvdp(saved);
  double now[5] = {};
  int32_t view_word = 0;
  C_meqry_getax(&view_word, now);
  // Confirms that the scaled view is the current one; with another scale the checks below would
  // tell nothing about the scaling.
  ASSERT_EQ(now[4], 2.0);
  // Argument 0 scales the lengths before a run and 1 brings them back after it. Angles do not
  // depend on the view's scale and stay at 0.001 throughout.
  fkpd_auto_tolscale(0);
  for (double v : {PDTOLER.tol_vertex, PDTOLER.tol_point, PDTOLER.tol_line_offset, PDTOLER.tol_tangent,
                   PDTOLER.tol_dim_position, PDTOLER.tol_dim_length})
    EXPECT_EQ(v, 0.002);
  for (double v : {PDTOLER.tol_line_angle, PDTOLER.tol_parallel, PDTOLER.tol_perpendicular,
                   PDTOLER.tol_dim_direction, PDTOLER.tol_dim_angle})
    EXPECT_EQ(v, 0.001);
  fkpd_auto_tolscale(1);
  EXPECT_EQ(PDTOLER.tol_vertex, 0.001);
  EXPECT_EQ(PDTOLER.tol_dim_length, 0.001);
}

}  // namespace
