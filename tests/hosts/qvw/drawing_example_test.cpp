// The example of examples/drawings: the main program draws a drawing with
// a dimension of every style, saves it, opens it again and draws it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "support/run_in_dir.h"
#include "support/temp_dir.h"

namespace {

// Runs qvw in a directory with the arguments; its exit status, and its
// error and standard output in *err.
int drawings_qvw(const std::string& dir, const std::vector<std::string>& args, std::string* err) {
  std::string out;
  int status = testsupport::run_in_dir(dir, "qvw", args, &out, err);
  *err += out;
  return status;
}

size_t drawings_count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(DrawingExample, DrawsEveryDimensionStyleSavesAndOpensAgain) {
  testsupport::TempDir dir;
  std::string script = std::string(TARVEX_SOURCE_DIR) + "/examples/drawings/bracket.qvs";
  std::string err;
  ASSERT_EQ(drawings_qvw(dir.path(), {script}, &err), 0) << err;
  std::string svg = testsupport::read_file(dir.path() + "/bracket.svg");
  ASSERT_FALSE(svg.empty());
  // The value texts, the reference text, and fifteen arrow heads (two for
  // every dimension but the radius).
  for (const char* t : {">100<", ">60<", ">50<", ">36.401<", ">6<", ">16<", ">126.87<", ">(60)<", ">BRACKET 1:1<"})
    EXPECT_NE(svg.find(t), std::string::npos) << t;
  EXPECT_EQ(drawings_count(svg, "<polyline"), 15u);
  // The saved drawing holds the eight dimensions.
  int32_t k = 0;
  ASSERT_EQ(coreutil_host::load_drawing(dir.path() + "/bracket.dwg", &k), coreutil_host::kDrawingOk);
  int dims = 0;
  for (int32_t p = 1; p < 2000; p += 12) {
    ElemPtr e{k, p};
    dims += C_mgqry_getgt(&e) == ELEM_DIM_3015;
  }
  EXPECT_EQ(dims, 8);
  coreutil_host::reset();
}

TEST(DrawingExample, APickByNameTakesTheDrawnElement) {
  testsupport::TempDir dir;
  testsupport::write_file(dir.file("p.qvs"),
                          "new\ndraw point p 0 0\ndraw circle c 150 110 15\nrun C_fkzz_mainzz\npick @c\nkey 8\n"
                          "expect message 30 3\nack\n");
  std::string out;
  ASSERT_EQ(drawings_qvw(dir.path(), {"-M", "qvw_test_family", "p.qvs"}, &out), 0) << out;
  // The circle follows the view (13), its axis element (25) and the point.
  EXPECT_NE(out.find("pick 1/49 member 1/49"), std::string::npos) << out;
  testsupport::write_file(dir.file("q.qvs"), "new\nrun C_fkzz_mainzz\npick @c\n");
  EXPECT_EQ(drawings_qvw(dir.path(), {"-M", "qvw_test_family", "q.qvs"}, &out), 1);
  EXPECT_NE(out.find("no element named c"), std::string::npos) << out;
}

}  // namespace
