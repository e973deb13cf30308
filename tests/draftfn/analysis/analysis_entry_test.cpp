// The analysis family's entry refuses the mass properties item from the
// current view it read on entry: a model without views (or a detail) and a
// view in part mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace analysis_entry_test {

// Runs C_fkan_mainan from a scripted menu choice on models with and without a view, and checks the
// messages issued and whether the item ran. part_mode writes its flag to whatever C_meqry_curvw
// reports as current, so the model and view must be made before it is called. The second test
// checks that query directly, including its answer after a reset.
class AnalysisEntry : public FrameTest {
 protected:
  static void part_mode(int32_t on) {
    int32_t flag = 0, word = 0, kind = 0;
    ElemPtr view{};
    ASSERT_EQ(C_meqry_curvw(&kind, &view, &flag, &word), 0);
    CelInfo info{};
    // The kind selects the matching pair of read and write calls. The record is read first so that
    // only flags changes.
    if (kind == 1) {
      ASSERT_EQ(C_cel_gtdtinf(1, view.elem, &info, nullptr), 0);
      info.flags = on;
      ASSERT_EQ(C_cel_addtinf(1, view.elem, &info), 0);
    } else {
      ASSERT_EQ(C_cel_gtavinf(1, view.elem, &info, nullptr), 0);
      info.flags = on;
      ASSERT_EQ(C_cel_adavinf(1, view.elem, &info), 0);
    }
  }
};

TEST_F(AnalysisEntry, MassPropertiesRefusedByTheView) {
  // The last row sets up both refusals and expects 16/223 alone, so the missing view is reported
  // ahead of part mode.
  const struct {
    const char* name;
    bool views;
    int32_t part_mode;
    std::vector<std::string> messages;  // after the family's first prompt
    int32_t region_item;                // -1: item 3 did not run
  } rows[] = {
      {"a plain view runs the item (which asks for its sub-item)", true, 0, {"16/74"}, 1},
      {"a view in part mode", true, 1, {"16/74", "16/224"}, -1},
      {"a model without views", false, 0, {"16/74", "16/223"}, -1},
      {"a model without views in part mode", false, 1, {"16/74", "16/223"}, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    dlgmgr_host::reset();
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
    if (row.views) {
      const double axis[5] = {0, 0, 1, 0, 1};
      ASSERT_NE(coreutil_host::make_view("V1", axis).elem, 0);
    }
    part_mode(row.part_mode);
    // Planted so that a refused item shows: the value is still -1 afterwards if nothing set it.
    FKANCM.region_item = -1;
    script("menu 1 3\nend\n");
    EXPECT_EQ(C_fkan_mainan(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    // The prompt common to all rows goes first, so the part mode row compares against 16/74,
    // 16/74, 16/224.
    std::vector<std::string> want{"16/74"};
    want.insert(want.end(), row.messages.begin(), row.messages.end());
    EXPECT_EQ(messages(), want);
    EXPECT_EQ(FKANCM.region_item, row.region_item);
  }
}

// The current-view query: kind, element and the cell's part-mode state.
TEST_F(AnalysisEntry, CurrentViewQuery) {
  // Starting from -1 proves that the zeros expected below were written by the query.
  int32_t kind = -1, flag = -1, word = -1;
  ElemPtr view{};
  ASSERT_EQ(C_meqry_curvw(&kind, &view, &flag, &word), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_NE(view.elem, 0);
  EXPECT_EQ(flag, 0);
  part_mode(1);
  ASSERT_EQ(C_meqry_curvw(&kind, &view, &flag, &word), 0);
  EXPECT_EQ(flag, 1);
  coreutil_host::reset();
  // Without a model the query returns 1 yet still clears its outputs: view.elem was nonzero from
  // the earlier calls.
  EXPECT_EQ(C_meqry_curvw(&kind, &view, &flag, &word), 1);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(view.elem, 0);
}

}  // namespace analysis_entry_test
