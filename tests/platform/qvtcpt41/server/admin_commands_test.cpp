// qvserveradm's commands run in-process on a store: a change that the
// store refuses changes nothing, not even the store's kind.
#include "platform/qvtcpt41/server/admin_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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

int admin(const std::string& root, const std::vector<std::string>& args) {
  FILE* err = std::tmpfile();
  int status = qvserver::run_admin(root, args, stdin, err);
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

}  // namespace
