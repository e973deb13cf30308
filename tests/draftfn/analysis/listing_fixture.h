// The element data listing under test: a fresh drawing in the analysis
// family's blocks with the value formats of text block 12 as a drafter
// reads them, the listing run under a script, and the rows it left.
#ifndef TARVEX_TESTS_DRAFTFN_ANALYSIS_LISTING_FIXTURE_H
#define TARVEX_TESTS_DRAFTFN_ANALYSIS_LISTING_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace listing_fixture {

using Row = std::pair<std::string, std::string>;

// The window's rows as label and value; a label text of block 12 reads
// "T12/<number>", the value formats are set as a drafter reads them.
inline std::vector<Row> listed_rows() {
  std::vector<Row> out;
  char text[512];
  for (int32_t line = 1; DLM_pop_GetListItem(136, 3, line, text) == 0; ++line) {
    std::string s = text;
    size_t tab = s.find('\t');
    out.emplace_back(s.substr(0, tab), tab == std::string::npos ? "" : s.substr(tab + 1));
  }
  return out;
}

inline Row row(int label, const std::string& value) { return {"T12/" + std::to_string(label), value}; }

}  // namespace listing_fixture

// A fresh drawing for each test, in the analysis family's blocks, and the
// element data listing run under a script.
class ListingTest : public FrameTest {
 protected:
  using Row = listing_fixture::Row;
  void SetUp() override { begin({0, 0, 1, 0, 1}); }
  // A fresh drawing with a view of this axis, in the family's blocks, with
  // the value formats of text block 12.
  void begin(std::vector<double> axis) {
    start(axis);
    for (int n : {80, 81, 84, 89, 90, 91, 108, 109, 110, 111, 112}) dlgmgr_host::set_text(12, n, "%1.4");
    dlgmgr_host::set_text(12, 82, "%1.2");
    dlgmgr_host::set_text(12, 83, "%1\u00b0%2'%3\"");
    for (int n : {104, 105, 106}) dlgmgr_host::set_text(12, n, "%1");
    DLM_menu_setblock(16);
    DLM_msg_setblock(16);
    DLM_menu_setid(4);
    // The wish for the window outlives runs: a run that finds it open
    // closes it, so that every test starts without the window.
    script("end\n");
    C_fkan_eldata();
    if (count("window make 136") > 0) {
      script("window 136 10 button\nend\n");
      C_fkan_eldata();
    }
    dlgmgr_host::clear_transcript();
  }
  // Runs the command under a script; the rows the window held last.
  std::vector<Row> run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fkan_eldata(), DLM_ATTN_END);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return listing_fixture::listed_rows();
  }
  // Opens the window, picks the element, closes the window so that the
  // next run starts without it: the rows of the pick.
  std::vector<Row> list(const std::string& pick) { return run("menu 1 1\npick " + pick + "\nwindow 136 10 button\nend\n"); }
  static std::string at(const ElemPtr& e) { return "@" + std::to_string(e.elem); }
  ElemPtr line(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return store(2, {nx, ny, nx * x0 + ny * y0, x0 * ny - y0 * nx, x1 * ny - y1 * nx});
  }
};

#endif
