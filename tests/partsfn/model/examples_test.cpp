// The example files of examples/parts/ are what the builders make: the
// drawing of example_parts.h and the parts system file of the tests.  Run
// with TARVEX_UPDATE_EXAMPLES=1 to write them again (with the seeds of the
// parts system file's fuzzer).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "example_parts.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil_host.h"
#include "support/temp_dir.h"
#include "sysfile_builder.h"

namespace {

namespace sb = sysfile_builder;

// Seeds of fuzz/parts_sysfile_fuzz: the tests' system files.
void write_seeds(const std::string& dir) {
  std::filesystem::create_directories(dir);
  std::vector<sb::Section> s = sb::standard_sections();
  auto put = [&](const char* name, const sb::Bytes& bytes) {
    testsupport::write_file(dir + "/" + name, std::string(bytes.begin(), bytes.end()));
  };
  put("standard", sb::build(s));
  std::vector<sb::Section> extra = s;
  extra.insert(extra.begin() + 1, sb::Section{"NOTES", {sb::int_item(sb::kCommon, 2501, 9)}, false, {}});
  put("unknown_section", sb::build(extra));
  put("common_only", sb::build({s[0]}));
  put("records_only", sb::build({s[3], s[4]}));
}

TEST(ExampleParts, TheExampleFilesAreCurrent) {
  coreutil_host::reset();
  int32_t model = coreutil_host::new_model();
  ASSERT_NE(model, 0);
  PARTSCOM.separator[0] = '|';
  example_parts::build();
  const std::string dir = std::string(TARVEX_SOURCE_DIR) + "/examples/parts";
  const std::string drawing = dir + "/PUMP.DWG", sysfile = dir + "/QVPARTS4.BIN";
  sb::Bytes bytes = sb::build(sb::standard_sections());
  if (std::getenv("TARVEX_UPDATE_EXAMPLES")) {
    ASSERT_EQ(coreutil_host::save_drawing(model, drawing), coreutil_host::kDrawingOk);
    testsupport::write_file(sysfile, std::string(bytes.begin(), bytes.end()));
    write_seeds(std::string(TARVEX_SOURCE_DIR) + "/fuzz/corpus/parts_sysfile");
  }
  // The drawing read into a fresh database is the model built.
  std::string built = coreutil_host::dump(model);
  coreutil_host::reset();
  int32_t loaded = 0;
  ASSERT_EQ(coreutil_host::load_drawing(drawing, &loaded), coreutil_host::kDrawingOk) << drawing;
  EXPECT_EQ(coreutil_host::dump(loaded), built)
      << "examples/parts/PUMP.DWG is not what the builder makes: run the test with TARVEX_UPDATE_EXAMPLES=1";
  EXPECT_EQ(testsupport::read_file(sysfile), std::string(bytes.begin(), bytes.end()))
      << "examples/parts/QVPARTS4.BIN is not what the builder makes: run the test with TARVEX_UPDATE_EXAMPLES=1";
  coreutil_host::reset();
}

}  // namespace
