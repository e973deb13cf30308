#include "platform/qvtcpt41/server/logons.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/env_guard.h"

using namespace qvserver;

TEST(Logons, HashesAreSaltedYescryptAndCheckedWhole) {
  std::string a = hash_password("pw1", 1), b = hash_password("pw1", 1);
  ASSERT_EQ(a.rfind("$y$", 0), 0u) << a;
  EXPECT_NE(a, b);  // a fresh salt each time
  EXPECT_EQ(a.find("pw1"), std::string::npos);
  EXPECT_TRUE(password_matches("pw1", a));
  EXPECT_TRUE(password_matches("pw1", b));
  EXPECT_FALSE(password_matches("pw2", a));
  EXPECT_FALSE(password_matches("pw1", ""));  // an account without a hash
  EXPECT_FALSE(password_matches("", ""));
  EXPECT_FALSE(password_matches("pw1", "*"));
}

// The cost setting applies where no cost is given; a value out of 1 to 11
// is no setting.  The hash's parameter field tells the cost it was made at.
TEST(Logons, CostSettingServesWhereNoCostIsGiven) {
  auto params = [](const std::string& hash) { return hash.substr(0, hash.find('$', 3)); };
  std::string library_default, cost1 = params(hash_password("pw", 1));
  {
    testsupport::EnvGuard unset("QVSERVER_HASH_COST", nullptr);
    library_default = params(hash_password("pw"));
  }
  ASSERT_NE(library_default, cost1);
  const struct {
    const char* setting;
    bool low;
  } cases[] = {{"1", true}, {"0", false}, {"12", false}, {"1x", false}, {"", false}};
  for (const auto& c : cases) {
    testsupport::EnvGuard set("QVSERVER_HASH_COST", c.setting);
    std::string hash = hash_password("pw");
    EXPECT_EQ(params(hash), c.low ? cost1 : library_default) << c.setting;
    if (c.low) {
      EXPECT_TRUE(password_matches("pw", hash));
    }
    EXPECT_EQ(params(hash_password("pw", 1)), cost1);
  }
}

TEST(Logons, TokensAndDigests) {
  std::set<std::string> tokens;
  for (int i = 0; i < 20; ++i) {
    std::string t = make_token();
    ASSERT_EQ(t.size(), 8u);
    tokens.insert(t);
  }
  EXPECT_EQ(tokens.size(), 20u);
  // The reference vector of SipHash-2-4: key 00..0f, message 00..0e.
  uint8_t key[16];
  std::string msg;
  for (int i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 15; ++i) msg.push_back(static_cast<char>(i));
  EXPECT_EQ(keyed_digest(key, msg), 0xa129ca6149be45e5ULL);
  EXPECT_TRUE(same_bytes("abc", "abc"));
  EXPECT_FALSE(same_bytes("abc", "abd"));
  EXPECT_FALSE(same_bytes("abc", "ab"));
}
