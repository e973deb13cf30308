// The active-part session of examples/sessions: its drawing and its parts
// system file (TARVEX/QVPARTS4.BIN, the folder being the system drive) are
// what the builders make (run with TARVEX_UPDATE_EXAMPLES=1 to write them
// again), and qvw runs the script from a copy of its folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil_host.h"
#include "support/run_in_dir.h"
#include "support/temp_dir.h"
#include "tests/partsfn/model/example_parts.h"
#include "tests/partsfn/model/sysfile_builder.h"

namespace {

const std::string kActiveFolder = std::string(TARVEX_SOURCE_DIR) + "/examples/sessions";
const std::string kSystemFile = "/TARVEX/QVPARTS4.BIN";

// The drawing: view V1, BRACKET|1 (a square) holding BOLT|1 and BOLT|2
// (a short line each), and PLATE (a rectangle) beside it.
int32_t build_parts_active_drawing() {
  int32_t model = coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  PARTSCOM.separator[0] = '|';
  using example_parts::line_in;
  example_parts::Part bracket = example_parts::make(PART_KIND_OWN, view, "BRACKET|1", 0.0, "BRACKET");
  line_in(bracket.header, 0, 0, 60, 0);
  line_in(bracket.header, 60, 0, 60, 60);
  line_in(bracket.header, 60, 60, 0, 60);
  line_in(bracket.header, 0, 60, 0, 0);
  example_parts::Part bolt1 = example_parts::make(PART_KIND_OWN, bracket.header, "BOLT|1", 0.0, "BOLT M8");
  line_in(bolt1.header, 15, 10, 15, 50);
  example_parts::Part bolt2 = example_parts::make(PART_KIND_OWN, bracket.header, "BOLT|2", 0.0, "BOLT M8");
  line_in(bolt2.header, 45, 10, 45, 50);
  example_parts::Part plate = example_parts::make(PART_KIND_OWN, view, "PLATE", 0.0, "PLATE");
  line_in(plate.header, 80, 0, 140, 0);
  line_in(plate.header, 140, 0, 140, 20);
  line_in(plate.header, 140, 20, 80, 20);
  line_in(plate.header, 80, 20, 80, 0);
  C_mgqry_update(1);
  return model;
}

TEST(PartsActive, TheDrawingIsWhatTheBuilderMakes) {
  coreutil_host::reset();
  int32_t model = build_parts_active_drawing();
  ASSERT_NE(model, 0);
  const std::string drawing = kActiveFolder + "/parts_active.dwg", sysfile = kActiveFolder + kSystemFile;
  const sysfile_builder::Bytes bytes = sysfile_builder::build(sysfile_builder::example_sections());
  const std::string system_file(bytes.begin(), bytes.end());
  if (std::getenv("TARVEX_UPDATE_EXAMPLES")) {
    ASSERT_EQ(coreutil_host::save_drawing(model, drawing), coreutil_host::kDrawingOk);
    testsupport::write_file(sysfile, system_file);
  }
  EXPECT_EQ(testsupport::read_file(sysfile), system_file)
      << "examples/sessions/TARVEX/QVPARTS4.BIN is not what the builder makes: run with TARVEX_UPDATE_EXAMPLES=1";
  std::string built = coreutil_host::dump(model);
  coreutil_host::reset();
  int32_t loaded = 0;
  ASSERT_EQ(coreutil_host::load_drawing(drawing, &loaded), coreutil_host::kDrawingOk) << drawing;
  EXPECT_EQ(coreutil_host::dump(loaded), built)
      << "examples/sessions/parts_active.dwg is not what the builder makes: run with TARVEX_UPDATE_EXAMPLES=1";
  coreutil_host::reset();
}

TEST(PartsActive, TheSessionRunsFromItsFolder) {
  testsupport::TempDir dir;
  for (const char* name : {"parts_active.qvs", "parts_active.dwg"})
    std::filesystem::copy_file(kActiveFolder + "/" + name, dir.path() + "/" + name);
  std::filesystem::create_directory(dir.path() + "/TARVEX");
  std::filesystem::copy_file(kActiveFolder + kSystemFile, dir.path() + kSystemFile);
  std::string out, err;
  ASSERT_EQ(testsupport::run_in_dir(dir.path(), "qvw", {"parts_active.qvs"}, &out, &err), 0) << err << out;
  auto has = [&](const std::string& lines) { return out.find(lines) != std::string::npos; };
  for (const char* svg : {"parts_active_before.svg", "parts_active_after.svg"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + svg)) << svg;
  // The parts start-up reads the system file of the folder's drive.
  EXPECT_TRUE(has("host: run C_parts_initsysr 1\nhost: returned 0\n")) << out;
  // Menu 5's walk: the cycle beside closes on the first bolt, and the
  // bracket has no enclosing part.
  EXPECT_TRUE(has("message 7 42\nmenu change 7 5 2 0\nmenu show 7 5\nmessage 7 11 BOLT            |1   \n")) << out;
  EXPECT_TRUE(has("attn 0x10005: menu 2 1\nmessage 7 40\n")) << out;
  // The tree window's line 3 is the second bolt, made active.
  EXPECT_TRUE(has("list add 67 2 3       BOLT            |2    BOLT M8")) << out;
  EXPECT_TRUE(has("attn 0x40: window 67 2 kind 7 3\nwindow close 67\nmessage 7 11 BOLT")) << out;
  // The search finds the plate, which the make-active button makes active.
  EXPECT_TRUE(has("list add 68 12 1 PLATE           |    \n")) << out;
  EXPECT_TRUE(has("window close 67\nmessage 7 11 PLATE")) << out;
  // The plate's library window: the description lines of library MECH,
  // the first holding the plate's description, display only.
  EXPECT_TRUE(has("message 7 21 MECH    \nredisplay\nwindow make 66\n")) << out;
  EXPECT_TRUE(has("protected 66 4 1\n")) << out;
  EXPECT_TRUE(has("label 66 2 LINE 1              \nkeyin 66 4 PLATE\nlabel 66 200 LINE 2")) << out;
  EXPECT_TRUE(has("attn 0x48: window 66 3 kind 4\n")) << out;
  // The menu bar's choices come at the function key: no part encloses the
  // plate, the bracket lies beside it, a drawing without parts has none.
  EXPECT_TRUE(has("host: fkey\nmenu block 7\nmsg block 7\ntext block 8\nclear line 2\nclear line 3\nmessage 7 2005\n"))
      << out;
  const size_t beside = out.find("host: run C_parts_mbchoose 36\n");
  EXPECT_NE(out.find("host: fkey\n", beside), std::string::npos) << out;
  EXPECT_NE(out.find("message 7 11 BRACKET", out.find("host: fkey\n", beside)), std::string::npos) << out;
  EXPECT_TRUE(has("clear line 3\nmessage 7 2002\n")) << out;
}

}  // namespace
