// qvserveradm's commands run in-process on a store: a change that the
// store refuses changes nothing, not even the store's kind.
#include "platform/qvtcpt41/server/admin_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/qvtcpt41/server/bookkeeping.h"
#include "support/temp_dir.h"

namespace {

bool single_user(const std::string& root) {
  qvserver::Bookkeeping db;
  std::string error;
  EXPECT_TRUE(db.open(root + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error)) << error;
  return db.single_user();
}

int admin(const std::string& root, const std::vector<std::string>& args, const std::string& input = "") {
  FILE* in = std::tmpfile();
  FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  int status = qvserver::run_admin(root, args, in, err);
  std::fclose(in);
  std::fclose(err);
  return status;
}

// A single-user store (the one qvserverd --create makes) turns into a
// store for several people with the first change qvserveradm makes to it;
// a refused change or a wrong use leaves it single-user.
TEST(AdminCommands, ARefusedChangeLeavesASingleUserStoreAsItWas) {
  testsupport::TempDir dir;
  const std::string root = dir.path();
  {
    qvserver::Bookkeeping db;
    std::string error;
    ASSERT_TRUE(db.open(root + "/qvserver.db", qvserver::Bookkeeping::Make::single_user, false, error)) << error;
  }
  const std::vector<std::string> refused[] = {
      {"limit", "NOH", "G", "U", "5"},   // no such host
      {"host", "add", "H1", "--registry", "NOH"},
      {"limit", "H1", "G", "U", "-5"},   // a wrong use
  };
  for (const auto& args : refused) {
    EXPECT_NE(admin(root, args), 0) << args[0];
    EXPECT_TRUE(single_user(root)) << args[0];
  }
  EXPECT_EQ(admin(root, {"host", "add", "H1"}), 0);
  EXPECT_FALSE(single_user(root));
}

// add makes what is not there: adding a host, volume or account again,
// or a group with other fields, is refused and changes nothing; adding a
// group again adds the users it lacks, its fields given as read.
TEST(AdminCommands, AddingWhatIsThereChangesNothing) {
  testsupport::TempDir dir;
  const std::string root = dir.path();
  const struct {
    std::vector<std::string> args;
    const char* input;
    int status;
  } steps[] = {
      {{"init"}, "", 0},
      {{"host", "add", "H1"}, "", 0},
      {{"host", "add", "H3"}, "", 0},
      {{"host", "add", "H2", "--registry", "H1"}, "", 0},
      {{"volume", "add", "H1", "/dwg"}, "", 0},
      {{"group", "add", "H1", "G", "U1", "--fields", "AB:5"}, "", 0},
      {{"account", "add", "H1", "ACC"}, "pw\n", 0},
      // Again, the same or otherwise.
      {{"host", "add", "h2"}, "", 1},                      // would take H2 out of H1's registry
      {{"host", "add", "H1", "--registry", "H3"}, "", 1},  // H1 governs H2
      {{"host", "add", "H1", "--gx"}, "", 1},
      {{"host", "add", "H1"}, "", 1},
      {{"volume", "add", "H1", "dwg"}, "", 1},
      {{"account", "add", "H1", "ACC"}, "other\n", 1},
      {{"account", "add", "H2", "ACC", "--admin"}, "pw\n", 1},  // H2's registry is H1's
      {{"group", "add", "H2", "G", "--fields", "AB:6"}, "", 1},
      {{"group", "add", "H1", "G", "U2", "--fields", "CD:5"}, "", 1},
      // A group again: the users it lacks, the same fields or none.
      {{"group", "add", "H2", "G", "U1", "U2", "--fields", "AB:05"}, "", 0},
      {{"group", "add", "H1", "G", "U3"}, "", 0},
      {{"group", "add", "H1", "G7", "--fields", "PN:016"}, "", 0},
  };
  std::string hash;
  for (const auto& step : steps) {
    std::string line;
    for (const std::string& a : step.args) line += a + " ";
    EXPECT_EQ(admin(root, step.args, step.input), step.status) << line;
    qvserver::Bookkeeping db;
    std::string error;
    ASSERT_TRUE(db.open(root + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error)) << error;
    qvserver::HostRow h1, h2;
    qvserver::AccountRow account;
    if (db.find_host("H2", h2)) {
      EXPECT_EQ(h2.registry, "H1") << line;
    }
    if (db.find_host("H1", h1)) {
      EXPECT_TRUE(h1.registry == "H1" && !h1.gx) << line;
    }
    if (db.find_account("H1", "ACC", account)) {
      if (hash.empty()) hash = account.hash;
      EXPECT_EQ(account.hash, hash) << line;
      EXPECT_EQ(account.user_class, "U") << line;
    }
    std::string fields;
    if (db.group_fields("H1", "G", fields)) {
      EXPECT_EQ(fields, "AB:5") << line;
    }
    if (step.status != 0) {
      EXPECT_FALSE(db.has_user("H1", "G", "U2")) << line;
    }
  }
  qvserver::Bookkeeping db;
  std::string error, fields;
  ASSERT_TRUE(db.open(root + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error)) << error;
  EXPECT_TRUE(db.has_user("H1", "G", "U1") && db.has_user("H1", "G", "U2") && db.has_user("H1", "G", "U3"));
  EXPECT_TRUE(db.group_fields("H1", "G7", fields));
  EXPECT_EQ(fields, "PN:16");
}

// A drive letter's case does not count: the type set for "d" is the one
// that "D" reads, and setting "D" then changes it.
TEST(AdminCommands, ADriveIsOneWhateverItsCase) {
  testsupport::TempDir dir;
  const std::string root = dir.path();
  ASSERT_EQ(admin(root, {"init"}), 0);
  ASSERT_EQ(admin(root, {"host", "add", "H1"}), 0);
  for (const auto& [letter, type] : {std::pair{"d", 3}, std::pair{"D", 4}, std::pair{"d", 5}}) {
    ASSERT_EQ(admin(root, {"filetype", "H1", letter, std::to_string(type)}), 0);
    qvserver::Bookkeeping db;
    std::string error;
    ASSERT_TRUE(db.open(root + "/qvserver.db", qvserver::Bookkeeping::Make::none, false, error)) << error;
    EXPECT_EQ(db.file_type("H1", 'D'), '0' + type) << letter;  // kept as its character
    EXPECT_EQ(db.file_type("H1", 'd'), '0' + type) << letter;
  }
}

}  // namespace
