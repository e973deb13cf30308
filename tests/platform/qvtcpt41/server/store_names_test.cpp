/*
 * Checks the rules that turn raw names and foreign paths into plain store names: escaping and its
 * exact inverse, the group and host name checks, and the splitting of a path into parts. The path
 * test leans on escaping too, since an odd part comes out of join_parts percent-encoded. Refusal
 * is reported by a false return.
 */
#include "platform/qvtcpt41/server/store_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qvserver;

TEST(StoreNames, EscapingLeavesNoSeparatorDotOrControlByte) {
  const struct {
    std::string raw, escaped;
  } cases[] = {
      {"PLAN A", "PLAN A"},
      {"..", "%2E%2E"},
      {".hidden", "%2Ehidden"},
      {"a/b\\c", "a%2Fb%5Cc"},
      {"x\ty\n", "x%09y%0A"},
      {"100%", "100%25"},
      {"\x83\x5c\x83\x74", "\x83%5C\x83\x74"},  // a trail byte 0x5C is escaped alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escape_name(c.raw), c.escaped) << c.raw;
    std::string back;
    ASSERT_TRUE(unescape_name(c.escaped, back)) << c.escaped;
    EXPECT_EQ(back, c.raw);
  }
  // Only what escape_name makes comes back.
  std::string out;
  // %41 would decode to a plain A, which escape_name leaves as it is, so accepting it would give
  // one name two stored spellings.
  for (const char* bad : {"a.b", "%2", "%zz", "%41", "a/b"}) EXPECT_FALSE(unescape_name(bad, out)) << bad;
}

TEST(StoreNames, GroupUserAndHostNames) {
  std::string out;
  EXPECT_TRUE(checked_name("GRP ", kGroupMax, out));
  EXPECT_EQ(out, "GRP");
  EXPECT_TRUE(checked_name("\x88\x9f\x88\xa0", kGroupMax, out));  // two double-byte characters
  // A lone lead byte, an inner blank and five characters are refused, while the trailing blank of
  // "GRP " above is dropped.
  for (const char* bad : {"", "    ", "..", "G/R", "G.R", "GRPXX", "\x88", "A B"})
    EXPECT_FALSE(checked_name(bad, kGroupMax, out)) << bad;
  EXPECT_TRUE(host_key("host1  ", out));
  EXPECT_EQ(out, "HOST1");
  EXPECT_FALSE(host_key("h\nx", out));
  EXPECT_FALSE(host_key(std::string(33, 'h'), out));
}

TEST(StoreNames, PathsStayBelowTheirRoot) {
  std::vector<std::string> parts;
  bool leaves = false;
  ASSERT_TRUE(path_parts("D:\\DWG\\.\\A", false, parts));
  EXPECT_EQ(join_parts(parts), "D/DWG/A");
  ASSERT_TRUE(path_parts("/usr//dwg/", false, parts));
  EXPECT_EQ(join_parts(parts), "usr/dwg");
  EXPECT_FALSE(path_parts("/usr/../dwg", false, parts));  // a volume never climbs
  ASSERT_TRUE(path_parts("A\\B\\..\\C", true, parts, &leaves));
  EXPECT_EQ(join_parts(parts), "A/C");
  // The first .. takes A back off and the second has nothing left to remove, which sets leaves.
  EXPECT_FALSE(path_parts("A\\..\\..\\etc", true, parts, &leaves));
  EXPECT_TRUE(leaves);
  ASSERT_TRUE(path_parts("C:..x", true, parts, &leaves));  // not a drive, one odd name
  EXPECT_EQ(join_parts(parts), "C%3A%2E%2Ex");
}
