// The fixture of the parametric command's tests: a fresh drawing with one
// view, a fresh dialog manager, and a script run against an entry with its
// transcript.  A host action `run probe` in a script calls the test's probe
// while the command waits.
#ifndef TARVEX_TESTS_PARAMDES_COMMANDS_COMMAND_FIXTURE_H
#define TARVEX_TESTS_PARAMDES_COMMANDS_COMMAND_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/selection_masks.h"
#include "paramdes/commands/param_popup.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/platform/coreutil/model_fixture.h"

class CommandTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    dlgmgr_host::reset();
    PDTOLER = PdtolerBlock{};
    fkpd_popup_state = 0;
    fkpd_popup_window = 0;
    C_pdu_selcnt(0);
    dlgmgr_host::set_host_handler([this](const dlgmgr_host::Action& a, std::string* why) {
      if (a.word != "run" || a.args.empty() || a.args[0] != "probe" || !probe) {
        *why = "no probe";
        return false;
      }
      probe();
      return true;
    });
  }
  void TearDown() override {
    dlgmgr_host::set_host_handler(nullptr);
    dlgmgr_host::reset();
    ModelTest::TearDown();
  }
  // Runs an entry against the script: its result; the transcript is kept.
  int32_t run(const std::string& text, const std::function<int32_t()>& entry) {
    std::string error;
    EXPECT_TRUE(dlgmgr_host::load_script_text(text, "t", &error)) << error;
    dlgmgr_host::clear_transcript();
    int32_t rc = entry();
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return rc;
  }
  static std::string transcript() { return dlgmgr_host::transcript_text(); }
  // The capacity of the current view's table, -1 for none.
  static int32_t view_table() {
    ElemPtr table{};
    int32_t used = 0;
    return C_pdu_qrycptb(0, &table, &used);
  }
  // Header word 0 of the view's table: its solver system, 0 for none.
  static int32_t view_system() {
    ElemPtr table{};
    int32_t used = 0, word = 0;
    if (C_pdu_qrycptb(0, &table, &used) < 0) return 0;
    C_mgqry_retrve_l(&table, 1, 0, &word);
    return word;
  }
  // The drawing as a step leaves it, without the solver's handles and
  // without the status words that the last solve left in the tags (an undo
  // takes back the geometry and the sets, not the solver's marks).
  std::string unlinked_dump() {
    C_pdu_mbreak();
    C_mgqry_update(1);
    std::string d = coreutil_host::dump(model), out;
    EXPECT_EQ(C_pdu_mlink(), 0);
    for (size_t at = 0; at < d.size();) {
      size_t end = d.find('\n', at);
      std::string line = d.substr(at, end - at);
      if (line.rfind("  adata 4001:", 0) == 0) line = "  adata 4001: (tag)";
      out += line + "\n";
      at = end == std::string::npos ? d.size() : end + 1;
    }
    return out;
  }

  std::function<void()> probe;
};

// A command test on a linked view with named picks: sub-menu blocks 6
// open, a pick of a name in `names` gives that element.
class ConstraintCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    UNITS.distance_tol = 1e-6;
    DLM_menu_setblock(6);
    DLM_msg_setblock(6);
    dlgmgr_host::set_pick_names([this](const std::string& name, ElemPtr* e) {
      auto it = names.find(name);
      if (it == names.end()) return false;
      *e = it->second;
      return true;
    });
    ASSERT_EQ(C_pdu_putcptb(0, 8), 0);
    ASSERT_EQ(C_pdu_mlink(), 0);
  }
  void TearDown() override {
    C_pdu_mbreak();
    dlgmgr_host::set_pick_names(nullptr);
    DLM_msg_endblock(6);
    DLM_menu_endblock(6);
    CommandTest::TearDown();
  }
  std::map<std::string, ElemPtr> names;
};

#endif
