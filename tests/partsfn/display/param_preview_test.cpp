// The parametric preview (window 74) opened on a drawing with a parametric
// part: a bar held by a driving dimension D of 100 and a parameter W shown
// by a definition set.  Changes through the dimension, a keyed
// "NAME=value" and the execute step, accepted or reverted, and what the
// imported part keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>

#include "partsfn/display/param_preview.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/display/window_records.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_params.h"
#include "platform/coredata/coredata.h"
#include "tests/paramdes/commands/modify_fixture.h"

namespace param_preview_test {

class ParamPreview : public ModifyTest {
 protected:
  void SetUp() override {
    ModifyTest::SetUp();
    PARTSCOM = PartscomBlock{};
    PARTSC2 = Partsc2Block{};
    PARTSC2.scale = 1.0;
    PARTSCOM.separator[0] = '|';
    PARTS_POP_clear_wininfo();
    parts_pop_set_callbacks(74, ListWinCallback{&parts_drawpd_content}, ListWinCallback{&parts_drawpd_event});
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

}  // namespace param_preview_test
