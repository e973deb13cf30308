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
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_links.h"
#include "support/temp_dir.h"
#include "tests/partsfn/commands/registry_fixture.h"
#include "tests/partsfn/model/parts_fixture.h"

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
  // Any other volume gives -1, which the last check of the lookup test uses by asking for volume
  // 6.
  return volume == 5 ? 2 : -1;
}
const coreutil_host::DrawingManager kDrm = {nullptr, nullptr, nullptr, drm_reach, nullptr, drm_kind, nullptr};

using registry_fixture::part_id;

// Pads the text with blanks to the width of the global value, or cuts it there, as the values are
// passed without a length.
void set_text(int32_t item, const char* text, size_t width) {
  std::string v(text);
  v.resize(width, ' ');
  C_parts_paglval(PARTS_GV_SET, item, v.data());
}

// One registry holds every situation at once. NUT has a marked entry before its plain one, so the
// lookup must go on past the first match; PIN is found through its E0-range entry marked E7; CLIP
// has only an F7 entry and counts as not found, just like the unregistered NONE.
TEST(LibraryPlacingTest, ThePlainOrFiledRegistrationNamesTheDrawing) {
  testsupport::QvDaemon daemon;
  std::string records = registration("BOLT", "M8", padded("DWG1")) +
                        registration("NUT", "M8", marked(0xE0, "DWGX")) +  // a filing in progress
                        registration("NUT", "M8", padded("DWG2")) +
                        registration("PIN", "1", marked(0xE7, "DWG3")) +
                        registration("CLIP", "A", marked(0xF7, "DWGY"));  // a backup only
  // Ten marked entries for the same id come before the plain one, so a lookup that stops after its
  // first page would miss DWG4.
  for (int i = 1; i <= 10; ++i) records += registration("PEG", "B", marked(0xF0, "DWGZ"));
  records += registration("PEG", "B", padded("DWG4"));  // on the second page
  registry_with(daemon, records);
  coreutil_host::set_drawing_manager(&kDrm);
  dlgmgr_host::reset();
  // These three values give the library, group and user of the location; they have to agree with
  // what the registry was set up with, or no id is found.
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
    // Filled with a letter beforehand, so the empty name expected on a refusal shows that the
    // lookup cleared the field and did not just leave it alone.
    std::memset(drawing, 'x', sizeof drawing);
    int32_t refusal = 0;
    EXPECT_EQ(parts_registry_find_drawing(5, part_id(c.id, c.suffix), drawing, &refusal), c.result);
    const std::string name(drawing, 20);
    // The name is taken from a field of 20 characters and ends at the first blank or zero byte, so
    // either kind of padding is accepted.
    EXPECT_EQ(name.substr(0, name.find_first_of(std::string(" \0", 2))), c.drawing);
    EXPECT_EQ(refusal != 0, c.result != 0);
    if (c.result == 2022) {
      EXPECT_NE(dlgmgr_host::transcript_text().find("message 7 26"), std::string::npos);
    }
  }
  // A volume the check refuses is no registry question.
  char drawing[40];
  int32_t refusal = 0;
  // BOLT was found under volume 5 above, so the failure here comes from the volume alone.
  EXPECT_NE(parts_registry_find_drawing(6, part_id("BOLT", "M8"), drawing, &refusal), 0);
  daemon.stop();
  coreutil_host::set_drawing_manager(nullptr);
  dwgtp::reset_for_tests();
}

}  // namespace library_placing_test

namespace library_placing_transfer_test {

class LibraryTransferTest : public PartsTest {};

// A part of a called library drawing placed into the drawing at a new
// axis with its z value; the library drawing keeps its part.
TEST_F(LibraryTransferTest, ThePartIsTransferredToTheAxisWithItsZValue) {
  Part lib = make_part(PART_KIND_LIBRARY);
  member_of(lib.header);
  member_of(lib.header);
  // The values compared after the transfer (first, fourth and fifth) are 10, 0 and 1 here and 50,
  // 1 and 2 in the new axis, so a copy that kept its old axis cannot pass.
  const double own[5] = {10.0, 10.0, 1.0, 0.0, 1.0};
  C_mgrpl_replce(&lib.element, 5, 0, own);
  C_mgqry_update(1);
  testsupport::TempDir dir;
  ASSERT_EQ(coreutil_host::save_drawing(model, dir.file("LIB.dwg")), 0);
  int32_t called = 0;
  ASSERT_EQ(coreutil_host::load_drawing(dir.file("LIB.dwg"), &called), 0);
  C_mltmi_miactv(model);
  int32_t status = 0;
  // The original is erased once its copy has been loaded as a second model, which leaves the
  // called drawing as the only source of the part.
  C_parts_erasepa(1, &lib.element);
  C_mgers_erasee(&lib.element, &status);
  C_mgqry_update(1);
  ElemPtr source{0, 0};
  parts_links::for_each_header(called, [&](const ElemPtr& h) {
    source = parts_links::element_of(h);
    return false;
  });
  // Stops the test if the called drawing gave no part, since the transfer below needs a real
  // source.
  ASSERT_NE(source.elem, 0);
  // The part is placed into the active model, so the target is made active again before the
  // transfer; the model of the placed element is checked for this below.
  C_mltmi_miactv(model);
  const PlacementAxis axis{50.0, 20.0, 0.0, 1.0, 2.0};
  PartId id{};
  ElemPtr placed{0, 0};
  ASSERT_EQ(parts_place_library_transfer(&axis, &id, 1, 4.0, &source, &placed), 0);
  EXPECT_EQ(placed.model, model);
  double at[5] = {};
  C_mgqry_retrve(&placed, 5, 0, at);
  EXPECT_DOUBLE_EQ(at[0], 50.0);
  EXPECT_DOUBLE_EQ(at[3], 1.0);
  EXPECT_DOUBLE_EQ(at[4], 2.0);
  EXPECT_EQ(members(header_of(placed)).size(), 2u);
  double z = 0.0;
  C_parts_gtzvalue(&placed, &z);
  EXPECT_EQ(z, 4.0);
  // The source still has both members: the transfer copies and does not move.
  EXPECT_EQ(members(header_of(source)).size(), 2u);
  // Closed last, because the source element lies in this model and the check above still reads it.
  C_mltmi_miclos(called);
}

}  // namespace library_placing_transfer_test
