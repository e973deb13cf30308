// The parametric preview (window 74) opened on a drawing with a parametric
// part: a bar held by a driving dimension D of 100 and a parameter W shown
// by a definition set.  Changes through the dimension, a keyed
// "NAME=value" and the execute step, accepted or reverted, and what the
// imported part keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>
#include <iostream>
#include <string>

#include "partsfn/display/messages.h"
#include "partsfn/display/param_preview.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/display/window_records.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_params.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/paramdes/commands/modify_fixture.h"
#include "tests/support/env_guard.h"

namespace param_preview_test {

// The parts blocks as a fresh parts command has them, and window 74's
// list callbacks.
void reset_preview_state() {
  PARTSCOM = PartscomBlock{};
  PARTSC2 = Partsc2Block{};
  PARTSC2.scale = 1.0;
  PARTSCOM.separator[0] = '|';
  PARTS_POP_clear_wininfo();
  parts_pop_set_callbacks(74, ListWinCallback{&parts_drawpd_content}, ListWinCallback{&parts_drawpd_event});
}

class ParamPreview : public ModifyTest {
 protected:
  void SetUp() override {
    ModifyTest::SetUp();
    reset_preview_state();
    // The part's members: the bar, its constraints and the parameter.
    part = make_part(PART_KIND_PARAMETRIC);
    C_mecrt_ststoelm(&header);
    bar();
    defined("W", 5, "5", 200);
    C_mecrt_ststoelm(nullptr);
    // As a called drawing: not linked to the solver until the window links it.
    C_pdu_mbreak();
  }
  // A part header of the kind and its part element in the current view.
  ElemPtr make_part(int32_t kind) {
    header = store_words(PARTS_TYPE_HEADER, kind, std::vector<int32_t>(kPartHeaderWords, 0));
    std::vector<int32_t> chains(kPartHeaderChains, header.elem);
    C_mgrpl_replce_l(&header, kPartHeaderChains, 0, chains.data());
    std::vector<int32_t> words(kPartElementWords, 0);
    const double identity[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    std::memcpy(words.data(), identity, sizeof identity);
    words[kPartElementHeaderWord] = header.elem;
    ElemPtr e = store_words(PARTS_TYPE_ELEMENT, kind, words);
    C_mgrpl_replce_l(&header, 1, kPartHeaderLastPart, &e.elem);
    C_merpl_chgpacnt(&header, 1);
    C_mgqry_update(1);
    return e;
  }
  // The preview run under the script: the opener's result.
  int32_t preview(const std::string& text) {
    return run(text, [this] {
      PartId id{};
      std::memcpy(id.id, "BAR", 3);
      id.id_length = 3;
      int32_t word = 0;
      ElemPtr p = part;
      return parts_preview_window(2, 0, 1, "G", "U", "DRAWING", id, MD.current_instance, &p, &word);
    });
  }
  // A pick in the area on the dimension line of D (10 above the bar).
  static std::string pick_dimension() { return "window 74 4 draw 50 10\n"; }
  static std::string keyed(const std::string& v) { return "window 74 16 keyin " + v + "\n"; }
  // W's list of values: its name at (0, 90) and the values 80 and 120
  // beside it, as a parameter set of the binding.
  void value_list_of_w(ElemPtr texts[3]) {
    texts[0] = qvw::draft_text(0, 90, "W", 0, 0);
    texts[1] = qvw::draft_text(30, 90, "80", 0, 0);
    texts[2] = qvw::draft_text(60, 90, "120", 0, 0);
    ElemPtr list{};
    int32_t st = 1;
    ASSERT_EQ(C_mecrt_makset(ELEM_PARAM_SET, 101, 1, nullptr, &list, &st), 0);
    ASSERT_EQ(C_merpl_addmem(&list, 3, texts), 0);
    pdu_cset_setpdb(&list);
  }
  ElemPtr part{}, header{};
};

// A dimension changed and solved, then reverted at the execute step; the
// same change accepted; and a change never executed, which the end of the
// window takes back before the part is imported.
TEST_F(ParamPreview, DimensionChangedSolvedAcceptedOrReverted) {
  struct Case {
    const char* what;
    std::string after;  // after the key-in of 120
    double dimension, x1;
  } cases[] = {
      {"reverted", "back\nback\nwindow 74 19 button\n", 100, 100},
      {"imported unexecuted", "window 74 17 button\n", 100, 100},
      {"accepted", "back\n" + keyed("") + "window 74 19 button\n", 120, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    preview(pick_dimension() + keyed("120") + c.after);
    EXPECT_DOUBLE_EQ(dim_value(), c.dimension);
    EXPECT_NEAR(x_of("P1"), c.x1, 1e-6);
    EXPECT_EQ(C_fkpd_uduse(), 0);
  }
}

// Pictures of the preview's drawing area before and after an executed
// and accepted change (D from 100 to 120): the bar is longer after.
TEST_F(ParamPreview, PicturesBeforeAndAfterAnExecutedChange) {
  const std::filesystem::path dir = std::filesystem::path(TARVEX_BIN_DIR).parent_path() / "parts_preview";
  std::filesystem::create_directories(dir);
  std::vector<std::string> pictures;
  probe = [&] {
    ElemPtr view{};
    ASSERT_EQ(C_meqry_elmvw(&part, &view), 0);
    const std::string name = pictures.empty() ? "param_preview_before.svg" : "param_preview_after.svg";
    std::string error;
    EXPECT_TRUE(ssrlib_host::write_svg(view, (dir / name).string(), &error)) << error;
    pictures.push_back(ssrlib_host::svg_of(view));
  };
  // The called drawing as shown before the window opens.
  for (const auto& [name, element] : names) {
    int32_t status = 0;
    SSR_ssr_ssr(5, 0, &element, &status);
  }
  probe();
  preview(pick_dimension() + keyed("120") + "back\n" + keyed("") + "run probe\nwindow 74 19 button\n");
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].find("120"), std::string::npos);
  EXPECT_NE(pictures[1].find("120"), std::string::npos);
  EXPECT_NEAR(x_of("P1"), 120, 1e-6);
}

// The same dimension chosen again takes its change back without a key-in;
// a value its constraint forbids is refused, kept out of the drawing and
// not recorded, and the step waits for another key-in.
TEST_F(ParamPreview, DimensionChosenAgainOrValueRefused) {
  double seen_value = 0.0;
  int32_t seen_undo = -1;
  probe = [&] {
    seen_value = dim_value();
    seen_undo = C_fkpd_uduse();
  };
  preview(pick_dimension() + keyed("120") + pick_dimension() + "run probe\nwindow 74 19 button\n");
  EXPECT_DOUBLE_EQ(seen_value, 100);
  EXPECT_EQ(seen_undo, 0);
  EXPECT_EQ(dim_text(), "100");

  preview(pick_dimension() + keyed("-5") + "run probe\n" + keyed("130") + "window 74 19 button\n");
  EXPECT_NE(transcript().find("label 74 1 T0/315"), std::string::npos);
  EXPECT_DOUBLE_EQ(seen_value, 100);
  EXPECT_EQ(seen_undo, 0);
}

// A parameter keyed by name with a value changes the table and the value
// text of its definition set, recorded once; a name the table does not
// hold changes nothing; the end puts the value back.
TEST_F(ParamPreview, ParameterKeyedByName) {
  double w = 0.0, w_after_unknown = 0.0;
  std::string shown;
  int32_t undo = -1, undo_after_unknown = -1;
  probe = [&] {
    w = param("W");
    shown = text_of("Wvalue");
    undo = C_fkpd_uduse();
  };
  preview(keyed("W=7") + "run probe\n" + keyed("ZZ=3") + "window 74 19 button\n");
  EXPECT_DOUBLE_EQ(w, 7);
  EXPECT_EQ(shown, "7");
  EXPECT_EQ(undo, 1);
  EXPECT_DOUBLE_EQ(param("W"), 5);
  EXPECT_EQ(text_of("Wvalue"), "5");

  probe = [&] {
    w_after_unknown = param("W");
    undo_after_unknown = C_fkpd_uduse();
  };
  preview(keyed("ZZ=3") + "run probe\nwindow 74 19 button\n");
  EXPECT_DOUBLE_EQ(w_after_unknown, 5);
  EXPECT_EQ(undo_after_unknown, 0);
}

// Parameters chosen in the parameter pop-up: one a definition set shows is
// changed through its value text; another waits for its value in the
// key-in.  Both go back when the window is cancelled.
TEST_F(ParamPreview, ParametersChosenInThePopUp) {
  ASSERT_EQ(C_pdu_prmadd("H", 3), 0);
  double w = 0.0, h = 0.0;
  std::string shown;
  probe = [&] {
    w = param("W");
    h = param("H");
    shown = text_of("Wvalue");
  };
  // The pop-up's lines follow the table's entries.
  ASSERT_EQ(C_pdu_prmfind("H"), 0);
  ASSERT_EQ(C_pdu_prmfind("W"), 1);
  preview("window 74 14 button\nwindow 46 1 list 2\n" + keyed("9") + "window 46 1 list 1\n" + keyed("4") +
          "run probe\nwindow 74 19 button\n");
  EXPECT_DOUBLE_EQ(w, 9);
  EXPECT_EQ(shown, "9");
  EXPECT_DOUBLE_EQ(h, 4);
  EXPECT_DOUBLE_EQ(param("W"), 5);
  EXPECT_DOUBLE_EQ(param("H"), 3);
  EXPECT_EQ(text_of("Wvalue"), "5");
}

// The zoom dialog: a keyed scale, then a keyed centre, become the area's
// display parameters; closing the dialog goes back to the preview.
TEST_F(ParamPreview, ZoomDialogSetsScaleAndCentre) {
  double parms[4] = {};
  probe = [&] { DLM_pop_GetDrawParms(74, PARTS_DRAWPD_AREA, parms); };
  preview("window 74 20 button\nwindow 117 3 button\nwindow 117 6 keyin 2\nwindow 117 4 button\n"
          "window 117 6 keyin 30,40\nwindow 117 2 button\nrun probe\nwindow 74 19 button\n");
  EXPECT_DOUBLE_EQ(parms[3], 2);
  EXPECT_DOUBLE_EQ(parms[0], 30);
  EXPECT_DOUBLE_EQ(parms[1], 40);
}

// Every way out of the window puts back the changes not accepted, the
// current view and the solver's link, and answers the opener with its own
// code: cancel, the end, a menu pick.
TEST_F(ParamPreview, EveryWayOutPutsTheDrawingBack) {
  struct Case {
    const char* what;
    const char* out;
    int32_t code;
  } cases[] = {
      {"cancel", "window 74 19 button\n", PARTS_DSP_CANCELLED},
      {"end", "end\n", 6},
      {"menu pick", "menu -1 1\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    int32_t flag = 0;
    ElemPtr before{}, after{};
    C_meqry_getvdt(&flag, &before);
    EXPECT_EQ(preview(pick_dimension() + keyed("120") + keyed("W=7") + c.out), c.code);
    C_meqry_getvdt(&flag, &after);
    EXPECT_EQ(after, before);
    EXPECT_DOUBLE_EQ(dim_value(), 100);
    EXPECT_EQ(dim_text(), "100");
    EXPECT_DOUBLE_EQ(param("W"), 5);
    EXPECT_EQ(C_fkpd_uduse(), 0);
    EXPECT_EQ(view_system(), 0);  // unlinked
  }
}

// A value text of a value list picked in the area gives its parameter
// that value (recorded once); the end puts the old value back.
TEST_F(ParamPreview, ValueOfAListPicked) {
  ElemPtr texts[3];
  value_list_of_w(texts);
  C_mgqry_update(1);
  C_pdu_mbreak();
  double w = 0.0;
  probe = [&] { w = param("W"); };
  preview("window 74 4 draw 60 90\nrun probe\nwindow 74 19 button\n");
  EXPECT_DOUBLE_EQ(w, 120);
  EXPECT_NE(transcript().find("label 74 21 T0/338"), std::string::npos);
  EXPECT_DOUBLE_EQ(param("W"), 5);
}

// The name of a value group picked in the area: each value the group names
// is chosen in its list (W takes the group's 80), and put back when the
// window ends.
TEST_F(ParamPreview, ValueGroupPicked) {
  ElemPtr texts[3];
  value_list_of_w(texts);
  const ElemPtr grouped[2] = {qvw::draft_text(0, 120, "SMALL", 0, 0), texts[1]};
  ElemPtr group{};
  int32_t st = 1;
  ASSERT_EQ(C_mecrt_makset(ELEM_PARAM_SET, 102, 1, nullptr, &group, &st), 0);
  ASSERT_EQ(C_merpl_addmem(&group, 2, grouped), 0);
  pdu_cset_setpdb(&group);
  C_mgqry_update(1);
  C_pdu_mbreak();
  double w = 0.0;
  probe = [&] { w = param("W"); };
  preview("window 74 4 draw 5 120\nrun probe\nwindow 74 19 button\n");
  EXPECT_DOUBLE_EQ(w, 80);
  EXPECT_NE(transcript().find("label 74 1 T0/310"), std::string::npos);
  EXPECT_NE(transcript().find("label 74 21 T0/339"), std::string::npos);
  EXPECT_DOUBLE_EQ(param("W"), 5);
}

// An area pick that changes nothing: the plain mode shows 8/306, the
// extended mode the kind of what was picked (a text of no parameter set
// 8/312), and hides the zoom button.
TEST_F(ParamPreview, ExtendedModeNamesWhatAPickCannotChange) {
  qvw::draft_text(0, 150, "FREE", 0, 0);
  C_mgqry_update(1);
  C_pdu_mbreak();
  struct Case {
    const char* mode;  // PARTS_POP_EXTEND, or none
    const char* pick;
    const char* label;
  } cases[] = {
      {nullptr, "window 74 4 draw 2 150", "label 74 1 T0/306"},
      {"PARTS_POP_EXTDEBUG", "window 74 4 draw 2 150", "label 74 1 T0/312"},
      {"PARTS_POP_EXTDEBUG", "window 74 4 draw 50 -20", "label 74 1 T0/306"},  // a line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode ? c.mode : "plain") + " " + c.pick);
    parts_pop_extreset();
    testsupport::EnvGuard mode("PARTS_POP_EXTEND", c.mode);
    if (c.mode) parts_pop_extread();
    dlgmgr_host::clear_transcript();
    EXPECT_EQ(preview(std::string(c.pick) + "\nwindow 74 19 button\n"), 3001);
    EXPECT_NE(transcript().find(c.label), std::string::npos) << transcript();
    EXPECT_EQ(transcript().find("shown 74 20 0") != std::string::npos, c.mode != nullptr);
  }
  parts_pop_extreset();
}

// What the imported part keeps: with the three switches on, everything (a
// library part becoming an own parametric part without its library name);
// with all three off, no parametric data, no table; the switches are the
// next window's defaults.
TEST_F(ParamPreview, ImportKeepsWhatTheSwitchesSay) {
  const int32_t name[2] = {0x41424344, 0x45464748};
  ASSERT_EQ(C_mgrpl_chgsgt(&part, PART_KIND_PARAM_LIBRARY), 0);
  ASSERT_EQ(C_mgrpl_chgsgt(&header, PART_KIND_PARAM_LIBRARY), 0);
  ASSERT_EQ(C_mgrpl_repadta(&header, 0, PARTS_ATTR_LIBRARY, 2, name), 0);
  EXPECT_EQ(preview("window 74 17 button\n"), 0);
  EXPECT_EQ(C_mgqry_getsgt(&part), PART_KIND_PARAMETRIC);
  EXPECT_EQ(C_mgqry_getsgt(&header), PART_KIND_PARAMETRIC);
  int32_t words = 0, buffer[2] = {};
  EXPECT_EQ(C_mgqry_retadta(&header, 2, 1, PARTS_ATTR_LIBRARY, &words, buffer), 1);
  ElemPtr table{};
  int32_t used = 0;
  EXPECT_GE(C_pdu_qrycptb(0, &table, &used), 0);

  EXPECT_EQ(preview("window 74 7 button 0\nwindow 74 9 button 0\nwindow 74 22 button 0\nwindow 74 17 button\n"), 0);
  EXPECT_EQ(C_mgqry_getsgt(&part), PART_KIND_OWN);
  EXPECT_LT(C_pdu_qrycptb(0, &table, &used), 0);
  ListWinDef def{};
  ASSERT_EQ(parts_pop_getrec(74, &def), POP_DONE);
  EXPECT_EQ(def.flags & kListWinOptions, 0);
}

// A solve that leaves two kinds of bad status: the bar's length given
// twice more, which the change contradicts (the two agree with each other,
// so one is over-defined), and a symmetric distance whose points lie on
// one side of its line (not consistent).  Each key-in shows
// the next kind's text, cycling; the reply key reverts.
TEST_F(ParamPreview, TwoBadKindsCycleAtEachKeyIn) {
  C_pdu_mlink();
  const ElemPtr second = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 100, 0, 20, "");
  const ElemPtr across = qvw::draft_line(0, 40, 40, 40), q1 = qvw::draft_point(10, 45), q2 = qvw::draft_point(10, 48);
  const ElemPtr symmetric = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 10, 45, 10, 48, 5, "");
  ElemPtr s{}, u{};
  ASSERT_EQ(pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &second, &names["P0"], &names["P1"], &s), 0);
  pdu_cset_setpdb(&s);
  ASSERT_EQ(pdu_mkset_dim7(&symmetric, &across, &q1, &q2, &u), 0);
  pdu_cset_setpdb(&u);
  // The same length of the bar once more, which no change contradicts.
  const ElemPtr again_dim = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 100, 0, 30, "");
  ElemPtr v{};
  ASSERT_EQ(pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &again_dim, &names["P0"], &names["P1"], &v), 0);
  pdu_cset_setpdb(&v);
  C_mgqry_update(1);
  C_pdu_mbreak();
  preview(pick_dimension() + keyed("120") + "back\n" + keyed("") + keyed("") + "back\nwindow 74 19 button\n");
  const std::string t = transcript();
  const size_t first = t.find("label 74 1 T0/322"), second_kind = t.find("label 74 1 T0/324", first),
               again = t.find("label 74 1 T0/322", second_kind);
  EXPECT_NE(first, std::string::npos) << t;
  EXPECT_NE(second_kind, std::string::npos);
  EXPECT_NE(again, std::string::npos);
  EXPECT_DOUBLE_EQ(dim_value(), 100);
}

}  // namespace param_preview_test
namespace param_preview_test {

// A library drawing called beside the drawing worked on: the bar of the
// fixture as a part whose constraint sets lie in the view beside it, as
// the parts command files them.
class CalledParamPreview : public ModifyTest {
 protected:
  void SetUp() override {
    ModifyTest::SetUp();
    reset_preview_state();
    header = store_words(PARTS_TYPE_HEADER, PART_KIND_PARAM_LIBRARY, std::vector<int32_t>(kPartHeaderWords, 0));
    std::vector<int32_t> chains(kPartHeaderChains, header.elem);
    C_mgrpl_replce_l(&header, kPartHeaderChains, 0, chains.data());
    std::vector<int32_t> words(kPartElementWords, 0);
    const double identity[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    std::memcpy(words.data(), identity, sizeof identity);
    words[kPartElementHeaderWord] = header.elem;
    part = store_words(PARTS_TYPE_ELEMENT, PART_KIND_PARAM_LIBRARY, words);
    C_mgrpl_replce_l(&header, 1, kPartHeaderLastPart, &part.elem);
    C_merpl_chgpacnt(&header, 1);
    int32_t single = 0;
    C_meqry_getvdt(&single, &view);
    if (part_mode) {
      // Made parametric in part mode: the table and the solver system hang
      // at the part's header, and the view has none.
      C_pdu_mbreak();
      ASSERT_EQ(C_pdu_pders(&view), 0);
      C_mgoper_activd(1, &header);
      ASSERT_EQ(C_pdu_putcptb(0, 8), 0);
      C_pdu_mlink();
    }
    C_mecrt_ststoelm(&header);
    draw_bar();
    C_mecrt_ststoelm(nullptr);
    constrain_bar();
    if (part_mode) C_mgoper_activv(&view);
  }
  // The length changed to 120, executed and accepted in the preview of
  // the called drawing while another drawing is the one worked on.
  void change_length() {
    const int32_t called = MD.current_instance;
    ASSERT_EQ(C_dwgut_tempdraw_start(), 0);
    const int32_t worked_on = MD.current_instance;
    ASSERT_NE(worked_on, called);
    ASSERT_EQ(C_mltmi_miactv(worked_on), 0);
    run("window 74 4 draw 50 10\nwindow 74 16 keyin 120\nback\nwindow 74 16 keyin \nwindow 74 19 button\n",
        [this, called] {
          PartId id{};
          std::memcpy(id.id, "BAR", 3);
          id.id_length = 3;
          int32_t word = 0;
          ElemPtr p = part;
          return parts_preview_window(2, 0, 1, "G", "U", "DRAWING", id, called, &p, &word);
        });
    EXPECT_EQ(MD.active_instance, worked_on);
    C_dwgut_tempdraw_close();
  }
  ElemPtr part{}, header{}, view{};
  bool part_mode = false;
};

// The length changed, executed and accepted while another drawing is the
// one worked on: the part is solved in its own drawing (the solver links
// the active drawing), and the drawing worked on is active again after.
TEST_F(CalledParamPreview, APartOfACalledDrawingIsSolvedInIt) {
  change_length();
  EXPECT_DOUBLE_EQ(dim_value(), 120);
  EXPECT_NEAR(x_of("P1"), 120, 1e-6);
}

// A library part as the parts command files it: made parametric in part
// mode, its table and solver system at its header and none in its view.
// The preview solves it there.
class PartModeParamPreview : public CalledParamPreview {
 protected:
  PartModeParamPreview() { part_mode = true; }
};

TEST_F(PartModeParamPreview, APartWithItsTableAtItsHeaderIsSolvedThere) {
  change_length();
  EXPECT_DOUBLE_EQ(dim_value(), 120);
  EXPECT_NEAR(x_of("P1"), 120, 1e-6);
}

}  // namespace param_preview_test
