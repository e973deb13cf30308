// The keys of a filing against a drawing server's parts registry: the
// commit turns this process's temporary keys into plain registrations of
// the filed drawing (of its new name after a key-in of one), the rollback
// takes them back, and a commit the registry fails is reported.
#include "partsfn/commands/filing_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"
#include "partsfn/model/part_ids.h"
#include "support/qv_daemon.h"

namespace {

std::string name20(const std::string& name) { return name + std::string(20 - name.size(), ' '); }

// A registration of part id under a key.
std::string registration(const std::string& id, const RegistryKey& key) {
  std::string r(340, ' ');
  r[3] = 11;
  for (int i = 0; i < 3; ++i) r[static_cast<size_t>(i)] = '\0';
  for (int i = 4; i < 12; ++i) r[static_cast<size_t>(i)] = '\0';
  r.replace(12, 40, std::string(key.bytes, 40));
  r.replace(52, id.size(), id);
  return r;
}

RegistryKey marked(int32_t type, const std::string& name) {
  RegistryKey k{};
  parts_reg_marked_key(type, name20(name).c_str(), &k);
  return k;
}
RegistryKey plain(const std::string& name) {
  RegistryKey k{};
  parts_reg_plain_key(name20(name).c_str(), &k);
  return k;
}

class FilingKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(lib.name, "MECH    ", 8);
    std::memcpy(lib.group, "GRP ", 4);
    std::memcpy(lib.user, "U1    ", 6);
    fresh();
  }
  void TearDown() override { dwgtp::reset_for_tests(); }

  // A server of its own whose registry holds what a filing of NEWDWG left.
  void fresh() {
    dwgtp::reset_for_tests();
    server.reset();
    server = std::make_unique<testsupport::QvDaemon>();
    testsupport::QvDaemon& daemon = *server;
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"host", "add", "H1"}, {"volume", "add", "H1", "/dwg"},
          {"group", "add", "H1", "GRP", "U1"}, {"logon-required", "H1", "no"}})
      ASSERT_EQ(daemon.admin(command).status, 0) << command[0];
    ASSERT_EQ(daemon.admin({"account", "add", "H1", "ADMIN", "--admin"}, "passad\n").status, 0);
    RegistryKey other_tag = marked(PARTS_KEY_OWN, "NEWDWG");
    other_tag.bytes[1] ^= 1;
    // The registrations a filing of NEWDWG left, with this process's tag.
    const std::string records =
        registration("A", marked(PARTS_KEY_OWN, "NEWDWG")) + registration("B", marked(PARTS_KEY_OWN_AGAIN, "NEWDWG")) +
        registration("C", marked(PARTS_KEY_LIBRARY, "NEWDWG")) +
        registration("D", marked(PARTS_KEY_TAKEN_OVER, "NEWDWG")) +
        registration("E", marked(PARTS_KEY_BACKUP + kPartsKeyFinal, "NEWDWG")) +
        registration("F", plain("NEWDWG")) + registration("G", plain("DWG1")) + registration("H", other_tag);
    testsupport::ProgramRun added = daemon.admin({"parts", "add", "H1", "/dwg", "GRP", "U1", "MECH"}, records);
    ASSERT_EQ(added.status, 0) << added.output;
    dwgtp::reset_for_tests();
  }

  // The registrations as "id:key", a plain key as its drawing, a marked
  // one as its type code in hex (with "*" for another process's tag).
  std::string registry() {
    std::vector<char> records(340 * 10);
    int32_t count = 0;
    EXPECT_EQ(C_par_gfndpid("H1", "MECH", "/dwg", "GRP", "U1", 1, 10, ' ', "                    ", &count,
                            records.data()),
              0);
    const RegistryKey mine = marked(PARTS_KEY_OWN, "");
    std::string out;
    for (int32_t i = 0; i < count; ++i) {
      const char* r = records.data() + 340 * i;
      const auto type = static_cast<unsigned char>(r[12]);
      std::string key;
      if (type < 0x7F) {
        key = std::string(r + 12, 20);
        key = key.substr(0, key.find(' '));
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", type);
        key = std::string(hex) + (std::memcmp(r + 13, mine.bytes + 1, 19) != 0 ? "*" : "");
      }
      out += (out.empty() ? "" : " ") + std::string(1, r[52]) + ":" + key;
    }
    return out;
  }
  std::unique_ptr<testsupport::QvDaemon> server;
  LibRecord lib{};
};

TEST_F(FilingKeysTest, TheCommitLeavesPlainRegistrationsOfTheFiledDrawing) {
  struct Case {
    const char* new_name;
    const char* after;
  } cases[] = {
      // Former registrations of the drawing, backups and taken-over ones go.
      {nullptr, "A:NEWDWG B:NEWDWG C:NEWDWG G:DWG1 H:E0*"},
      // A new name: the new registrations are the new drawing's; those of
      // the old name stay with it.
      {"RENAMED", "A:RENAMED B:RENAMED C:RENAMED F:NEWDWG G:DWG1 H:E0*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    fresh();
    int32_t count = 0;
    const std::string name = name20("NEWDWG"), renamed = c.new_name ? name20(c.new_name) : "";
    EXPECT_EQ(parts_file_commit_keys("H1", "/dwg", lib, name.c_str(), c.new_name ? renamed.c_str() : nullptr, &count),
              0);
    EXPECT_EQ(registry(), c.after);
    EXPECT_EQ(count, c.new_name ? 4 + 4 + 0 + 1 + 1 + 1 + 1 + 1 : 4 + 1 + 1 + 1 + 1 + 1 + 1)
        << "renamed, made final, deleted and made plain";
  }
}

TEST_F(FilingKeysTest, TheRollbackRestoresBackupsAndDropsTheFilingsKeys) {
  int32_t count = 0;
  parts_file_rollback_keys("H1", "/dwg", lib, name20("NEWDWG").c_str(), &count);
  EXPECT_EQ(registry(), "E:NEWDWG F:NEWDWG G:DWG1 H:E0*");
  EXPECT_EQ(count, 4 + 1 + 4);
}

// A registry that fails the commit after the drawing was filed: the
// failure is reported, not success.
TEST_F(FilingKeysTest, ACommitTheRegistryFailsIsReported) {
  server->stop();
  int32_t count = 0;
  EXPECT_EQ(parts_file_commit_keys("H1", "/dwg", lib, name20("NEWDWG").c_str(), nullptr, &count), 5003);
  EXPECT_EQ(count, 0);
}

}  // namespace
