// The lookup of a part's id in a drawing server's parts registry: an own
// part is registered by a plain registration of its id, a library part by
// one keyed for a library part with its id and suffix; the drawing of the
// first registration found is noted, and a registry that cannot be
// searched is a failure, not "not registered".  The marking of the
// registrations a filing takes over, and its failures.  A batch sent: the
// own parts it takes become library parts, an id the library registers
// stops a first pass (5001) or, filed again, takes the registration over.
#include "partsfn/commands/registration_lookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"
#include "partsfn/commands/registration_batches.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "support/qv_daemon.h"
#include "tests/partsfn/commands/registry_fixture.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

using namespace registry_fixture;


TEST(RegistrationLookupTest, FindsTheRegistrationsThatCountForThePart) {
  testsupport::QvDaemon daemon;
  std::string records = registration("BOLT", "M8", "DWG1") + registration("NUT", "M8", marked(0xEF, "DWG2")) +
                        registration("WASHER", "A", marked(0xE0, "DWG3"));
  for (int i = 1; i <= 12; ++i) records += registration("PIN", std::to_string(i), marked(0xF7, "OLD"));
  records += registration("PIN", "13", "DWG4");
  registry_with(daemon, records);
  const LibRecord lib = mech();

  struct Case {
    const char* id;
    const char* suffix;
    int32_t flags, library_part, found;
    const char* drawing;  // the node's first data field
  } cases[] = {
      {"BOLT", "M10", 1, 0, 1, "DWG1"},   // an own part: any suffix
      {"BOLT", "M10", 3, 0, 0, ""},       // id and suffix asked for
      {"NUT", "M8", 1, 0, 0, "DWG2"},     // only a marked registration
      {"NUT", "M8", 3, 1, 1, "DWG2"},     // a library part keyed 0xEF
      {"BOLT", "M8", 3, 1, 0, "DWG1"},    // a plain one does not count for it
      {"WASHER", "A", 3, 1, 0, "DWG3"},   // nor one keyed for an own part
      {"PIN", "", 1, 0, 1, "OLD"},        // found on the second page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.suffix);
    WorkNode node{};
    std::memset(node.data1, 'x', sizeof node.data1);
    EXPECT_EQ(parts_reg_find_id(c.flags, "H1", "/dwg", c.library_part, part_id(c.id, c.suffix), lib, &node), c.found);
    std::string drawing(node.data1, 20);
    EXPECT_EQ(drawing.substr(0, drawing.find_first_of(std::string(" \0", 2))), c.drawing);
    PartId noted{};
    std::memcpy(&noted, node.data2, sizeof noted);
    EXPECT_EQ(std::string(noted.id, 4), std::string(part_id(c.id, c.suffix).id, 4));
  }
  daemon.stop();
  WorkNode node{};
  EXPECT_EQ(parts_reg_find_id(1, "H1", "/dwg", 0, part_id("BOLT", "M8"), lib, &node), -1);
  dwgtp::reset_for_tests();
}

// An own part P1 A of drawing NEW filed again: every plain registration of
// P1 is backed up, and DWG1's registration of P1 A is taken over; a
// library part Q1 A met in NEW is re-keyed for the library part and the
// other drawing handed back.  A registry that fails a backup copy fails
// the marking.
TEST(RegistrationLookupTest, RegistrationsTakenOverAreBackedUpFirst) {
  const char tag[] = "HOSTA         01234";
  const std::string records = registration("P1", "A", padded("DWG1")) + registration("P1", "B", padded("DWG2")) +
                              registration("Q1", "A", padded("DWG5")) + registration("Q2", "A", padded("NEW"));
  struct Case {
    const char* fault;
    int32_t own, lib;
    const char* after;
  } cases[] = {
      {nullptr, 1, 1,
       "P1A:FENEW P1B:DWG2 Q1A:EFDWG5 Q2A:NEW P1A:F7DWG1 P1B:F7DWG2 Q1A:F7DWG5"},
      {"60:add2", -1, -1, "P1A:DWG1 P1B:DWG2 Q1A:DWG5 Q2A:NEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault ? c.fault : "no fault");
    testsupport::QvDaemon daemon(false);
    registry_with(daemon, records);
    testsupport::EnvList env;
    if (c.fault) env.emplace_back("QVSERVER_REGISTRY_FAULT", c.fault);
    ASSERT_TRUE(daemon.start(env));
    dwgtp::reset_for_tests();
    const std::string own = registration("P1", "A", marked(0xE1, padded("NEW")));
    EXPECT_EQ(parts_reg_mark_own("H1", "/dwg", own.data(), mech(), tag), c.own);
    const std::string lib = registration("Q1", "A", marked(0xEF, padded("NEW")));
    char drawing[21] = {};
    EXPECT_EQ(parts_reg_mark_lib("H1", "/dwg", lib.data(), mech(), tag, drawing), c.lib);
    if (c.lib == 1) {
      EXPECT_EQ(std::string(drawing), padded("DWG5"));
    }
    EXPECT_EQ(registry(), c.after);
    const std::string mine = registration("Q2", "A", marked(0xEF, padded("NEW")));
    if (!c.fault) {
      EXPECT_EQ(parts_reg_mark_lib("H1", "/dwg", mine.data(), mech(), tag, drawing), 0) << "met in its own drawing";
    }
    dwgtp::reset_for_tests();
  }
}

class RegistrationBatchesTest : public PartsTest {};

TEST_F(RegistrationBatchesTest, TheRegistrysAnswersDecideWhatBecomesALibraryPart) {
  struct Case {
    int32_t mode, conflict_mode;
    const char* fault;
    int32_t p2_flag;  // 1: P2 is a library part met in the drawing
    int32_t result, index, made;
    int32_t p1_kind, p2_kind;
    const char* after;
  } cases[] = {
      {1, 1, nullptr, 0, 5001, 1, 1, PART_KIND_LIBRARY, PART_KIND_OWN, "P2A:DWG1 P1A:E0NEW"},
      {2, 2, nullptr, 0, 0, 1, 2, PART_KIND_LIBRARY, PART_KIND_LIBRARY, "P2A:E1NEW P1A:E0NEW P2A:F7DWG1"},
      {2, 1, nullptr, 0, 0, 1, 1, PART_KIND_LIBRARY, PART_KIND_OWN, "P2A:DWG1 P1A:E0NEW"},
      // A library part registered by another drawing: taken over under
      // that drawing's name.
      {1, 1, nullptr, 1, 0, -1, 1, PART_KIND_LIBRARY, PART_KIND_LIBRARY, "P2A:FEDWG1 P1A:E0NEW P2A:F7DWG1"},
      // The registry refuses changes: the marking fails after the backup
      // copy, and so does the batch.
      {2, 2, "60:add3", 0, 5003, 1, 2, PART_KIND_LIBRARY, PART_KIND_LIBRARY, "P2A:DWG1 P1A:E0NEW P2A:F7DWG1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.conflict_mode) + (c.fault ? c.fault : ""));
    testsupport::QvDaemon daemon(false);
    registry_with(daemon, registration("P2", "A", padded("DWG1")));
    testsupport::EnvList env;
    if (c.fault) env.emplace_back("QVSERVER_REGISTRY_FAULT", c.fault);
    ASSERT_TRUE(daemon.start(env));
    dwgtp::reset_for_tests();
    const Part p1 = make_part(PART_KIND_OWN), p2 = make_part(c.p2_flag ? PART_KIND_LIBRARY : PART_KIND_OWN);
    const std::string records = registration("P1", "A", marked(0xE0, padded("NEW"))) +
                                registration("P2", "A", marked(c.p2_flag ? 0xEF : 0xE0, padded("NEW")));
    const int32_t flags[2] = {0, c.p2_flag};
    const ElemPtr elements[2] = {p1.element, p2.element};
    int32_t index = 0, made = 0;
    EXPECT_EQ(parts_reg_add_batch("H1", "/dwg", c.mode, c.conflict_mode, 2, flags, records.data(), elements, mech(),
                                  "HOSTA         01234", &index, &made),
              c.result);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(C_mgqry_getsgt(&p1.element), c.p1_kind);
    EXPECT_EQ(C_mgqry_getsgt(&p2.element), c.p2_kind);
    EXPECT_EQ(registry(), c.after);
    dwgtp::reset_for_tests();
  }
}

// A part's registration record: the kind it has in the library, the
// node's counts as big-endian words, the filing's temporary key, id and
// suffix padded with blanks.
TEST_F(RegistrationBatchesTest, APartsRecordCarriesItsLibraryKindAndTheFilingsKey) {
  struct Case {
    int32_t kind, library_part;
    const char* id;
    unsigned char key_type;
    int32_t record_kind;
  } cases[] = {{PART_KIND_OWN, 0, "BOLT|M8", 0xE0, 11},
               {PART_KIND_PARAMETRIC, 0, "CAM|", 0xE0, 21},
               {PART_KIND_LIBRARY, 1, "NUT|M8", 0xEF, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Part p = make_part(c.kind);
    PartId id{};
    ASSERT_EQ(C_parts_divideid(PARTS_ID_AND_SUFFIX, c.id, &id), 0);
    ASSERT_EQ(C_parts_stpartid(PARTS_ID_AND_SUFFIX, &p.element, id), 0);
    WorkNode node{};
    node.child_count = 2;
    node.level = 1;
    std::string record(340, 'x');
    ASSERT_EQ(parts_reg_record(&p.element, c.library_part, &node, padded("NEW").c_str(), mech(), record.data()), 0);
    EXPECT_EQ(record.substr(0, 12), std::string("\0\0\0", 3) + static_cast<char>(c.record_kind) +
                                        std::string("\0\0\0\2\0\0\0\1", 8));
    EXPECT_EQ(static_cast<unsigned char>(record[12]), c.key_type);
    EXPECT_EQ(record.substr(32, 20), padded("NEW"));
    const std::string text = c.id;
    const std::string part_id = text.substr(0, text.find('|')), suffix = text.substr(text.find('|') + 1);
    EXPECT_EQ(record.substr(52, 16), part_id + std::string(16 - part_id.size(), ' '));
    EXPECT_EQ(record.substr(68, 4), suffix + std::string(4 - suffix.size(), ' '));
    EXPECT_EQ(record.substr(328), std::string(12, ' '));
  }
}

TEST(RegistrationLookupTest, WordsAreReversed) {
  EXPECT_EQ(parts_swap4(0x0000000B), 0x0B000000);
  EXPECT_EQ(parts_swap4(parts_swap4(0x12345678)), 0x12345678);
}

}  // namespace
