// The update of placed library parts against library drawings kept by a
// drawing manager of the test's own and a parts registry on a drawing
// server: content renewed in place with the part's own values kept, each
// library drawing called once, marked registrations skipped, and a
// failure leaving the model as it was.
#include "partsfn/commands/library_updates.h"

#include "partsfn/commands/library_placing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "partsfn/model/global_values.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/sysfile.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "support/temp_dir.h"
#include "tests/partsfn/commands/library_drawings.h"
#include "tests/partsfn/commands/registry_fixture.h"
#include "tests/partsfn/display/library_file.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace library_updates_test {

using library_drawings::g_fetches;
using library_drawings::g_refuse_reading;
using library_drawings::g_volume_kind;

class LibraryUpdatesTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    ASSERT_TRUE(library_file.load());
    library_drawings::install();
    int32_t volume = 1;
    C_parts_paglval(21, 14, &volume);
    dlgmgr_host::reset();
  }
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    PartsTest::TearDown();
  }
  // The registry of library MECH (group G1, user USER01) on H1 /dwg.
  static void registry(testsupport::QvDaemon& daemon, const std::string& records) {
    // The location is made once and copied; the registrations are each test's.
    const testsupport::ProgramRun prepared =
        daemon.prepare_store({{{"host", "add", "H1"}, ""},
                              {{"volume", "add", "H1", "/dwg"}, ""},
                              {{"group", "add", "H1", "G1", "USER01"}, ""},
                              {{"logon-required", "H1", "no"}, ""},
                              {{"account", "add", "H1", "ADMIN", "--admin"}, "passad\n"}});
    ASSERT_EQ(prepared.status, 0) << prepared.output;
    ASSERT_EQ(daemon.admin({"parts", "add", "H1", "/dwg", "G1", "USER01", "MECH"}, records).status, 0);
    dwgtp::reset_for_tests();
  }
  // A library part of MECH with the id and `lines` member lines.
  Part library_part(const char* id, int lines, const ElemPtr& parent = ElemPtr{0, 0}) {
    Part p = make_part_in(PART_KIND_LIBRARY, parent);
    PartId pid{};
    C_parts_divideid(3, id, &pid);
    C_parts_stpartid(3, &p.element, pid);
    C_parts_stlibnam(&p.element, "MECH    ");
    for (int i = 0; i < lines; ++i) member_of(p.header);
    C_mgqry_update(1);
    return p;
  }
  // The current model filed as a library drawing, then emptied.
  void file_as(const char* name) {
    ASSERT_TRUE(library_drawings::file_as(model, dir.file(std::string(name) + ".dwg"), name));
  }
  static void set_text(int32_t item, const char* text, size_t width) {
    std::string v(text);
    v.resize(width, ' ');
    C_parts_paglval(21, item, v.data());
  }
  static void erase(const Part& p) {
    int32_t status = 0;
    C_parts_erasepa(1, &p.element);
    C_mgers_erasee(&p.element, &status);
    C_mgqry_update(1);
  }
  static size_t lines_in(const ElemPtr& part) {
    size_t n = 0;
    for (const ElemPtr& e : members(header_of(part)))
      if (C_mgqry_getgt(&e) == 2) ++n;
    return n;
  }
  LibraryFile library_file;
  testsupport::TempDir dir;
};

TEST_F(LibraryUpdatesTest, TheKindAndTypeAreChecked) {
  Part own = make_part(PART_KIND_OWN);
  Part bare = library_part("PIN|1", 1);
  const PartsInitDrawing none{};
  EXPECT_EQ(C_parts_initpart(3, 1, model, 0, none), 10);
  EXPECT_EQ(C_parts_initpart(2, 4, model, 0, none), 10);
  EXPECT_EQ(C_parts_initpart(2, 2, model, own.header.elem, none), -1);
  // Kind 3 on a library part without nested parts has nothing to do.
  EXPECT_EQ(C_parts_initpart(2, 3, model, bare.header.elem, none), 0);
  EXPECT_EQ(g_fetches, 0);
}

TEST_F(LibraryUpdatesTest, PlacedPartsAreRenewedFromTheirLibraryDrawingsEachCalledOnce) {
  testsupport::QvDaemon daemon(false);
  using registry_fixture::padded;
  registry(daemon, registry_fixture::registration("BOLT", "1", padded("DWGA")) +
                       registry_fixture::registration("NUT", "1", padded("DWGA")) +
                       registry_fixture::registration("PIN", "1", registry_fixture::marked(0xE0, "DWGA")));
  ASSERT_TRUE(daemon.start());
  // The library drawing: BOLT with one line, NUT with two.
  Part lib_bolt = library_part("BOLT|1", 1);
  Part lib_nut = library_part("NUT|1", 2);
  Part lib_pin = library_part("PIN|1", 1);
  file_as("DWGA");
  // The placed parts are older: other member counts, z values of their own.
  for (const Part& p : {lib_bolt, lib_nut, lib_pin}) erase(p);
  std::vector<Part> bolts{library_part("BOLT|1", 3), library_part("BOLT|1", 3)};
  Part nut = library_part("NUT|1", 5);
  Part pin = library_part("PIN|1", 4);
  C_parts_stzvalue(&bolts[0].element, 5.0);
  C_mgqry_update(1);
  const PartsInitDrawing none{};
  EXPECT_EQ(C_parts_initpart(2, 1, model, 0, none), 0);
  EXPECT_EQ(g_fetches, 1);  // one library drawing, called once
  for (const Part& b : bolts) EXPECT_EQ(lines_in(b.element), 1u);
  EXPECT_EQ(lines_in(nut.element), 2u);
  double z = 0.0;
  C_parts_gtzvalue(&bolts[0].element, &z);
  EXPECT_EQ(z, 5.0);
  // The pin's registration is marked by a filing in progress: left as it
  // was, its marker word set.
  EXPECT_EQ(lines_in(pin.element), 4u);
  EXPECT_EQ(C_mgqry_gethlw(&pin.element), 1);
  EXPECT_EQ(C_mgqry_gethlw(&bolts[1].element), 0);
  EXPECT_EQ(C_mltmi_mifind(7001), 0);
  daemon.stop();
  dwgtp::reset_for_tests();
}

// A transfer that fails after the first part was renewed takes the whole
// update back.
TEST_F(LibraryUpdatesTest, AFailureHalfWayLeavesEveryPartAsItWas) {
  testsupport::QvDaemon daemon(false);
  using registry_fixture::padded;
  registry(daemon, registry_fixture::registration("BOLT", "1", padded("DWGA")) +
                       registry_fixture::registration("NUT", "1", padded("DWGA")));
  ASSERT_TRUE(daemon.start());
  Part lib_bolt = library_part("BOLT|1", 1);
  Part lib_nut = library_part("NUT|1", 2);
  file_as("DWGA");
  for (const Part& p : {lib_bolt, lib_nut}) erase(p);
  Part bolt = library_part("BOLT|1", 3);
  Part nut = library_part("NUT|1", 5);
  const std::string before = coreutil_host::dump(model);
  // The first part's transfer and swap pass; a store of the second fails.
  coreutil_host::fail_stores_after(6, 1000);
  const PartsInitDrawing none{};
  EXPECT_NE(C_parts_initpart(2, 1, model, 0, none), 0);
  coreutil_host::fail_stores(0);
  EXPECT_EQ(coreutil_host::dump(model), before);
  EXPECT_EQ(lines_in(bolt.element), 3u);
  EXPECT_EQ(lines_in(nut.element), 5u);
  EXPECT_EQ(C_mltmi_mifind(7001), 0);
  daemon.stop();
  dwgtp::reset_for_tests();
}

TEST_F(LibraryUpdatesTest, TwoHundredPartsFromFiveDrawingsCallEachDrawingOnce) {
  testsupport::QvDaemon daemon(false);
  const char* ids[] = {"P0", "P1", "P2", "P3", "P4"};
  std::string records;
  for (int d = 0; d < 5; ++d)
    records += registry_fixture::registration(ids[d], "1", registry_fixture::padded("DWG" + std::to_string(d)));
  registry(daemon, records);
  ASSERT_TRUE(daemon.start());
  for (int d = 0; d < 5; ++d) {
    Part lib = library_part((std::string(ids[d]) + "|1").c_str(), 1);
    file_as(("DWG" + std::to_string(d)).c_str());
    erase(lib);
  }
  std::vector<Part> placed;
  for (int i = 0; i < 200; ++i) placed.push_back(library_part((std::string(ids[i % 5]) + "|1").c_str(), 2));
  const PartsInitDrawing none{};
  EXPECT_EQ(C_parts_initpart(2, 1, model, 0, none), 0);
  EXPECT_EQ(g_fetches, 5);
  EXPECT_EQ(parts_libdwg_calls(), 5);
  EXPECT_EQ(lines_in(placed.front().element), 1u);
  EXPECT_EQ(lines_in(placed.back().element), 1u);
  daemon.stop();
  dwgtp::reset_for_tests();
}

// Menu 15's update item: refused without the system file's flag, else an
// update on each attention 4 with the count of library parts shown after
// (the registry is not reached here, so the part is left with its marker
// word set).
TEST_F(LibraryUpdatesTest, TheUpdateItemUpdatesOnAttentionFour) {
  int32_t refusal = 0;
  DLM_msg_setblock(7);
  EXPECT_EQ(parts_update_menu(&refusal), 28);
  EXPECT_NE(dlgmgr_host::transcript_text().find("message 7 28"), std::string::npos);
  Part placed = library_part("BOLT|1", 2);
  PARTSSYS.flags &= ~0x80;
  EXPECT_EQ(parts_update_all(&refusal), 10);
  EXPECT_NE(dlgmgr_host::transcript_text().find("message 7 100"), std::string::npos);
  PARTSSYS.flags |= 0x80;
  ASSERT_TRUE(dlgmgr_host::load_script_text("back\nend\n", "t", nullptr));
  dlgmgr_host::clear_transcript();
  EXPECT_EQ(parts_update_all(&refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  const std::string t = dlgmgr_host::transcript_text();
  EXPECT_NE(t.find("message 7 84"), std::string::npos) << t;
  EXPECT_NE(t.find("message 7 92"), std::string::npos) << t;
  EXPECT_EQ(C_mgqry_gethlw(&placed.element), 1);
  EXPECT_EQ(lines_in(placed.element), 2u);
  EXPECT_EQ(C_parts_gtimppa(), 0);
}

// A nest of library parts is renewed outermost first: the outer part from
// its drawing, then the nested part of the new content from its own; the
// nested part keeps the z value of the old nested part it pairs with.
TEST_F(LibraryUpdatesTest, NestedPartsAreRenewedOutermostFirstWithTheirValuesCarried) {
  testsupport::QvDaemon daemon(false);
  using registry_fixture::padded;
  registry(daemon, registry_fixture::registration("OUTER", "1", padded("DWGA")) +
                       registry_fixture::registration("INNER", "1", padded("DWGB")));
  ASSERT_TRUE(daemon.start());
  Part lib_outer = library_part("OUTER|1", 1);
  library_part("INNER|1", 1, lib_outer.header);
  file_as("DWGA");
  erase(lib_outer);
  Part lib_inner = library_part("INNER|1", 3);
  file_as("DWGB");
  erase(lib_inner);
  Part outer = library_part("OUTER|1", 4);
  Part inner = library_part("INNER|1", 2, outer.header);
  C_parts_stzvalue(&inner.element, 7.0);
  C_mgqry_update(1);
  const PartsInitDrawing none{};
  EXPECT_EQ(C_parts_initpart(2, 1, model, 0, none), 0);
  EXPECT_EQ(g_fetches, 2);
  EXPECT_EQ(lines_in(outer.element), 1u);
  std::vector<ElemPtr> nested;
  for (const ElemPtr& e : members(header_of(outer.element)))
    if (C_mgqry_getgt(&e) == PARTS_TYPE_ELEMENT) nested.push_back(e);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(lines_in(nested[0]), 3u);  // from its own drawing
  double z = 0.0;
  C_parts_gtzvalue(&nested[0], &z);
  EXPECT_EQ(z, 7.0);
  daemon.stop();
  dwgtp::reset_for_tests();
}

// Menu 9: a keyed id is looked up, its library drawing called once and
// the part placed at each point; without the right to read the library
// drawing nothing is called.
TEST_F(LibraryUpdatesTest, AKeyedLibraryIdIsPlacedAtEachPoint) {
  testsupport::QvDaemon daemon(false);
  registry(daemon, registry_fixture::registration("BOLT", "1", registry_fixture::padded("DWGA")));
  ASSERT_TRUE(daemon.start());
  erase(library_part("BOLT|1", 1));  // nothing of it stays in the drawing
  Part lib = library_part("BOLT|1", 1);
  file_as("DWGA");
  erase(lib);
  PARTSSYS.flags |= 0x40;
  set_text(7, "MECH", 8);
  set_text(15, "G1", 4);
  set_text(16, "USER01", 6);
  DLM_menu_setblock(7);
  DLM_msg_setblock(7);
  struct Case {
    bool refuse_reading;
    const char* script;
    int fetches;
    size_t parts;
    const char* message;
  } cases[] = {{false, "text BOLT|1\npoint 50 20\npoint 80 20\nend\n", 1, 2, "message 7 12"},
               {true, "text BOLT|1\nend\n", 0, 0, "message 7 357"}};
  for (const Case& c : cases) {
    for (const ElemPtr& e : members(view)) {
      int32_t status = 0;
      if (C_mgqry_getgt(&e) != PARTS_TYPE_ELEMENT) continue;
      C_parts_erasepa(1, &e);
      C_mgers_erasee(&e, &status);
    }
    C_mgqry_update(1);
    g_refuse_reading = c.refuse_reading;
    g_fetches = 0;
    ASSERT_TRUE(dlgmgr_host::load_script_text(c.script, "t", nullptr));
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_place_library(&refusal), 6) << c.refuse_reading;
    EXPECT_EQ(g_fetches, c.fetches);
    size_t parts = 0;
    for (const ElemPtr& e : members(view))
      if (C_mgqry_getgt(&e) == PARTS_TYPE_ELEMENT && lines_in(e) == 1) ++parts;
    EXPECT_EQ(parts, c.parts) << c.refuse_reading;
    EXPECT_NE(dlgmgr_host::transcript_text().find(c.message), std::string::npos) << dlgmgr_host::transcript_text();
  }
  // A library volume refused by its check ends the command at once.
  g_volume_kind = 16;
  dlgmgr_host::clear_transcript();
  int32_t refusal = 0;
  EXPECT_EQ(parts_place_library(&refusal), 2001);
  EXPECT_NE(dlgmgr_host::transcript_text().find("message 25 421"), std::string::npos);
  daemon.stop();
  dwgtp::reset_for_tests();
}

// Make-local: only a library part whose marker word is clear is taken;
// attention 4 then makes the part and the library part around it own
// parts, the outermost library part's id shown while it is chosen.
TEST_F(LibraryUpdatesTest, MakeLocalTurnsAPickedLibraryPartAndItsEnclosingPartsIntoOwnParts) {
  Part own = make_part(PART_KIND_OWN);
  const ElemPtr own_line = member_of(own.header);
  Part marked = library_part("PIN|1", 1);
  C_mgrpl_chghlw(&marked.element, 1);
  Part outer = library_part("OUTER|1", 1);
  Part inner = library_part("INNER|1", 1, outer.header);
  const ElemPtr inner_line = member_of(inner.header);
  const ElemPtr free_line = line(50, 50, 60, 60);
  C_mgqry_update(1);
  DLM_msg_setblock(7);
  const auto pick = [](const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; };
  const struct Case {
    std::string script;
    const char* message;
  } refusals[] = {{pick(free_line) + "end\n", "message 7 34"},
                  {pick(own_line) + "end\n", "message 7 318"},
                  {pick(marked.element) + "end\n", "message 7 315"},
                  {"text PIN|1\nend\n", "message 7 315"},
                  {"text NOSUCH|1\nend\n", "message 7 26"}};
  for (const Case& c : refusals) {
    ASSERT_TRUE(dlgmgr_host::load_script_text(c.script, "t", nullptr));
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_make_local(&refusal), 6) << c.script;
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    const std::string t = dlgmgr_host::transcript_text();
    EXPECT_NE(t.find(c.message), std::string::npos) << t;
    EXPECT_EQ(t.find("message 7 320"), std::string::npos) << t;
  }
  for (const Part& p : {outer, inner, marked}) EXPECT_EQ(C_parts_ckpaclas(&p.element), PART_CLASS_LIBRARY);
  ASSERT_TRUE(dlgmgr_host::load_script_text(pick(inner_line) + "back\nend\n", "t", nullptr));
  dlgmgr_host::clear_transcript();
  int32_t refusal = 0;
  EXPECT_EQ(parts_make_local(&refusal), 6);
  const std::string t = dlgmgr_host::transcript_text();
  EXPECT_NE(t.find("message 7 320"), std::string::npos) << t;
  EXPECT_NE(t.find("OUTER"), std::string::npos) << t;  // the outermost library part's id
  for (const Part& p : {outer, inner}) EXPECT_EQ(C_parts_ckpaclas(&p.element), PART_CLASS_OWN);
  EXPECT_EQ(C_parts_ckpaclas(&marked.element), PART_CLASS_LIBRARY);
}

}  // namespace library_updates_test
