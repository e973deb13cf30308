// The parts command's session of examples/sessions: its drawing is what
// the builder makes (run with TARVEX_UPDATE_EXAMPLES=1 to write it again),
// and qvw runs the script from a copy of its folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil_host.h"
#include "support/run_in_dir.h"
#include "support/temp_dir.h"
#include "tests/partsfn/model/example_parts.h"

namespace {

const std::string kFolder = std::string(TARVEX_SOURCE_DIR) + "/examples/sessions";

// The drawing: view V1, the own part FLANGE|1 with a square of four lines
// and a free line beside it.
int32_t build_parts_shell_drawing() {
  int32_t model = coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  PARTSCOM.separator[0] = '|';
  example_parts::Part flange = example_parts::make(PART_KIND_OWN, view, "FLANGE|1", 0.0, "FLANGE");
  example_parts::line_in(flange.header, 0, 0, 40, 0);
  example_parts::line_in(flange.header, 40, 0, 40, 40);
  example_parts::line_in(flange.header, 40, 40, 0, 40);
  example_parts::line_in(flange.header, 0, 40, 0, 0);
  example_parts::line_in(view, 60, 0, 100, 0);
  C_mgqry_update(1);
  return model;
}

TEST(PartsShell, TheDrawingIsWhatTheBuilderMakes) {
  coreutil_host::reset();
  int32_t model = build_parts_shell_drawing();
  ASSERT_NE(model, 0);
  const std::string drawing = kFolder + "/parts_shell.dwg";
  if (std::getenv("TARVEX_UPDATE_EXAMPLES")) {
    ASSERT_EQ(coreutil_host::save_drawing(model, drawing), coreutil_host::kDrawingOk);
  }
  std::string built = coreutil_host::dump(model);
  coreutil_host::reset();
  int32_t loaded = 0;
  ASSERT_EQ(coreutil_host::load_drawing(drawing, &loaded), coreutil_host::kDrawingOk) << drawing;
  EXPECT_EQ(coreutil_host::dump(loaded), built)
      << "examples/sessions/parts_shell.dwg is not what the builder makes: run with TARVEX_UPDATE_EXAMPLES=1";
  coreutil_host::reset();
}

TEST(PartsShell, TheSessionRunsFromItsFolder) {
  testsupport::TempDir dir;
  for (const char* name : {"parts_shell.qvs", "parts_shell.dwg"})
    std::filesystem::copy_file(kFolder + "/" + name, dir.path() + "/" + name);
  std::string out, err;
  ASSERT_EQ(testsupport::run_in_dir(dir.path(), "qvw", {"parts_shell.qvs"}, &out, &err), 0) << err << out;
  auto has = [&](const std::string& lines) { return out.find(lines) != std::string::npos; };
  EXPECT_TRUE(has("message 7 6\nattn 0x10005: pick")) << out;
  EXPECT_TRUE(has("message 7 11 FLANGE          \n")) << out;
  EXPECT_TRUE(has("message 7 34\n")) << out;
  EXPECT_TRUE(has("attn 0x10005: menu 2 1\n")) << out;
  EXPECT_TRUE(has("message 7 9\nattn 0x8: back\n")) << out;
  EXPECT_TRUE(has("clear field 7 11\n")) << out;
  EXPECT_TRUE(has("message 25 436\nattn 0x200000: ack\n")) << out;
  // Both runs of the command return 1.
  size_t first = out.find("returned 1\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("returned 1\n", first + 1), std::string::npos) << out;
  for (const char* svg : {"parts_shell_before.svg", "parts_shell_after.svg"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + svg)) << svg;
}

}  // namespace
