// The registry lookup of the library place command against a drawing
// server of the test's own: which registration names the library drawing.
#include "partsfn/commands/library_placing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "partsfn/display/messages.h"
#include "partsfn/model/global_values.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/partsfn/commands/registry_fixture.h"

namespace library_placing_test {

using registry_fixture::marked;
using registry_fixture::padded;
using registry_fixture::registry_with;

std::string registration(const std::string& id, const std::string& suffix, const std::string& key) {
  return registry_fixture::registration(id, suffix, key);
}

int drm_reach(int32_t) { return 0; }
// Volume 5 is the data-manager volume of the registry's location.
int drm_kind(int32_t volume, char* data, char* detail) {
  std::snprintf(data, kDrmVolumeDataBytes, "H1");
  std::snprintf(detail, kDrmVolumeDetailBytes, "/dwg");
  return volume == 5 ? 2 : -1;
}
const coreutil_host::DrawingManager kDrm = {nullptr, nullptr, nullptr, drm_reach, nullptr, drm_kind, nullptr};

PartId part_id(const std::string& id, const std::string& suffix) {
  PartId p{};
  std::memset(p.id, ' ', sizeof p.id);
  std::memset(p.suffix, ' ', sizeof p.suffix);
  std::memcpy(p.id, id.data(), id.size());
  std::memcpy(p.suffix, suffix.data(), suffix.size());
  p.id_length = 16;
  p.suffix_length = 4;
  return p;
}

void set_text(int32_t item, const char* text, size_t width) {
  std::string v(text);
  v.resize(width, ' ');
  C_parts_paglval(PARTS_GV_SET, item, v.data());
}

TEST(LibraryPlacingTest, ThePlainOrFiledRegistrationNamesTheDrawing) {
  testsupport::QvDaemon daemon;
  std::string records = registration("BOLT", "M8", padded("DWG1")) +
                        registration("NUT", "M8", marked(0xE0, "DWGX")) +  // a filing in progress
                        registration("NUT", "M8", padded("DWG2")) +
                        registration("PIN", "1", marked(0xE7, "DWG3")) +
                        registration("CLIP", "A", marked(0xF7, "DWGY"));  // a backup only
  for (int i = 1; i <= 10; ++i) records += registration("PEG", "B", marked(0xF0, "DWGZ"));
  records += registration("PEG", "B", padded("DWG4"));  // on the second page
  registry_with(daemon, records);
  coreutil_host::set_drawing_manager(&kDrm);
  dlgmgr_host::reset();
  set_text(7, "MECH", 8);
  set_text(15, "GRP", 4);
  set_text(16, "U1", 6);
  struct Case {
    const char* id;
    const char* suffix;
    int32_t result;
    const char* drawing;
  } cases[] = {
      {"BOLT", "M8", 0, "DWG1"},  {"NUT", "M8", 0, "DWG2"},  {"PIN", "1", 0, "DWG3"},
      {"PEG", "B", 0, "DWG4"},    {"CLIP", "A", 2022, ""},   {"NONE", "", 2022, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.suffix);
    dlgmgr_host::clear_transcript();
    char drawing[40];
    std::memset(drawing, 'x', sizeof drawing);
    int32_t refusal = 0;
    EXPECT_EQ(parts_registry_find_drawing(5, part_id(c.id, c.suffix), drawing, &refusal), c.result);
    const std::string name(drawing, 20);
    EXPECT_EQ(name.substr(0, name.find_first_of(std::string(" \0", 2))), c.drawing);
    EXPECT_EQ(refusal != 0, c.result != 0);
    if (c.result == 2022) {
      EXPECT_NE(dlgmgr_host::transcript_text().find("message 7 26"), std::string::npos);
    }
  }
  // A volume the check refuses is no registry question.
  char drawing[40];
  int32_t refusal = 0;
  EXPECT_NE(parts_registry_find_drawing(6, part_id("BOLT", "M8"), drawing, &refusal), 0);
  daemon.stop();
  coreutil_host::set_drawing_manager(nullptr);
  dwgtp::reset_for_tests();
}

}  // namespace library_placing_test
