// The lookup of a part's id in a drawing server's parts registry: an own
// part is registered by a plain registration of its id, a library part by
// one keyed for a library part with its id and suffix; the drawing of the
// first registration found is noted, and a registry that cannot be
// searched is a failure, not "not registered".
#include "partsfn/commands/registration_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/transport.h"
#include "support/qv_daemon.h"

namespace {

// A registration of id and suffix under a key: a drawing name (plain) or
// a type code, a tag and a drawing name (marked).
std::string registration(const std::string& id, const std::string& suffix, const std::string& key) {
  std::string r(340, ' ');
  std::string field = key;
  field.resize(40, '\0');
  r.replace(12, 40, field);
  r.replace(52, id.size(), id);
  r.replace(68, suffix.size(), suffix);
  return r;
}

std::string marked(unsigned char type, const std::string& drawing) {
  return std::string(1, static_cast<char>(type)) + "HOSTA         01234" + drawing;
}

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

TEST(RegistrationLookupTest, FindsTheRegistrationsThatCountForThePart) {
  testsupport::QvDaemon daemon;
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"host", "add", "H1"}, {"volume", "add", "H1", "/dwg"},
        {"group", "add", "H1", "GRP", "U1"}, {"logon-required", "H1", "no"}})
    ASSERT_EQ(daemon.admin(command).status, 0) << command[0];
  ASSERT_EQ(daemon.admin({"account", "add", "H1", "ADMIN", "--admin"}, "passad\n").status, 0);
  std::string records = registration("BOLT", "M8", "DWG1") + registration("NUT", "M8", marked(0xEF, "DWG2")) +
                        registration("WASHER", "A", marked(0xE0, "DWG3"));
  for (int i = 1; i <= 12; ++i) records += registration("PIN", std::to_string(i), marked(0xF7, "OLD"));
  records += registration("PIN", "13", "DWG4");
  ASSERT_EQ(daemon.admin({"parts", "add", "H1", "/dwg", "GRP", "U1", "MECH"}, records).status, 0);
  dwgtp::reset_for_tests();
  LibRecord lib{};
  std::memcpy(lib.name, "MECH    ", 8);
  std::memcpy(lib.group, "GRP ", 4);
  std::memcpy(lib.user, "U1    ", 6);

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

TEST(RegistrationLookupTest, WordsAreReversed) {
  EXPECT_EQ(parts_swap4(0x0000000B), 0x0B000000);
  EXPECT_EQ(parts_swap4(parts_swap4(0x12345678)), 0x12345678);
}

}  // namespace
