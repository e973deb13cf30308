// The parts fixture with the dialog manager and the display layer's own
// state started afresh: no window records, no search log, no request, no
// mode change under way and no callbacks installed.  The module's own
// callbacks are put back at the end, for the suites that come after in the
// same process.
#ifndef TARVEX_TESTS_PARTSFN_DISPLAY_DISPLAY_FIXTURE_H
#define TARVEX_TESTS_PARTSFN_DISPLAY_DISPLAY_FIXTURE_H

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "partsfn/display/list_windows.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/display/window_records.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/partsfn/model/parts_fixture.h"

class DisplayTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    dlgmgr_host::reset();
    TABLE = TableBlock{};
    HIDDEN = HiddenBlock{};
    IUEQV = IueqvBlock{};
    for (size_t i = 0; i < std::size(kWindows); ++i)
      parts_pop_get_callbacks(kWindows[i], &own_[i].content, &own_[i].event);
    reset_display_state();
  }
  void TearDown() override {
    reset_display_state();
    for (size_t i = 0; i < std::size(kWindows); ++i)
      parts_pop_set_callbacks(kWindows[i], own_[i].content, own_[i].event);
    dlgmgr_host::reset();
    PartsTest::TearDown();
  }

  static void reset_display_state() {
    ListWinDef d{};
    d.window = 67;
    parts_pop_modekeep(&d);  // no tree objects restored
    d.window = 68;
    parts_pop_srchswitch(0, &d);  // no search window switched
    PARTS_POP_clear_wininfo();
    PARTS_POP_clear_log();
    parts_pop_setreq(0, 0, 0);
    parts_pop_extreset();
    for (int32_t w : kWindows) parts_pop_set_callbacks(w, ListWinCallback{}, ListWinCallback{});
    const char none[8] = {};
    parts_pop_desclib_keep(none);
    parts_pop_srchlib_keep(none);
    parts_pop_srchimplib_keep(none);
    PARTSC3.current_window = 0;
  }

  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text(text, "t", &error)) << error;
  }
  static std::string transcript() { return dlgmgr_host::transcript_text(); }
  static bool transcript_has(const std::string& line) {
    return ("\n" + transcript()).find("\n" + line + "\n") != std::string::npos;
  }

 private:
  static constexpr int32_t kWindows[] = {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 100, 101, 102, 103, 127};
  struct Callbacks {
    ListWinCallback content, event;
  };
  Callbacks own_[std::size(kWindows)] = {};
};

#endif
