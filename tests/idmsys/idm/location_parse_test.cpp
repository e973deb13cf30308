// The location texts that operators type.
#include "idmsys/idm/location_parse.h"

#include <gtest/gtest.h>

#include <string>

TEST(LocationParse, VolumeGroupUser) {
  struct Case {
    const char* text;
    // 0 is a bad form and empties all three texts. 4 is a comma with no user after it, where
    // volume and group are still delivered. A lone letter counts as a volume, but "ABC" is
    // refused.
    int result;
    const char *volume, *group, *user;
  } cases[] = {
      {"A:GRP1,USER01", 1, "A", "GRP1", "USER01"}, {"GRP1,USER01", 1, "", "GRP1", "USER01"},
      {"A:GRP1,", 4, "A", "GRP1", ""},            {"A:GRPXX", 0, "", "", ""},
      {"", 0, "", "", ""},                        {"A::B", 0, "", "", ""},
      {"A:", 1, "A", "", ""},                     {"A", 1, "A", "", ""},
      {":GRP1", 1, "", "GRP1", ""},               {"ABC", 0, "", "", ""},
      {"A:G,U,V", 0, "", "", ""},                 {"A:G,USER007", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    // The "x" in each buffer shows that a refused text clears the outputs.
    char v[IDM_PARSE_VOLUME_SIZE] = "x", g[IDM_PARSE_GROUP_SIZE] = "x", u[IDM_PARSE_USER_SIZE] = "x";
    EXPECT_EQ(idm_parse_volgrpusr(c.text, v, g, u), c.result) << c.text;
    EXPECT_STREQ(v, c.volume) << c.text;
    EXPECT_STREQ(g, c.group) << c.text;
    EXPECT_STREQ(u, c.user) << c.text;
  }
}

TEST(LocationParse, HostDirectory) {
  struct Case {
    const char* text;
    // A single letter before a backslash path is a drive, so "C:\work" belongs to the local host,
    // while "/usr/dwg" without a host is refused. A bare "host" gives 0 yet still delivers the
    // host. Trailing blanks and doubled or trailing separators are dropped, but the root "/"
    // stays.
    int result;
    const char *host, *directory;
  } cases[] = {
      {"host:C:\\work", 1, "host", "C:\\work"},  {"C:\\work", 1, "QVLOCAL", "C:\\work"},
      {"host:/usr/dwg", 1, "host", "/usr/dwg"},  {"/usr/dwg", 0, "", ""},
      {"host:C:\\a/b", 0, "", ""},               {"host", 0, "host", ""},
      {"host:C:\\work   ", 1, "host", "C:\\work"}, {":C:\\x", 0, "", ""},
      {"host:/", 1, "host", "/"},                     {"host:CD:\\x", 0, "", ""},
      {"h:C:\\x\\\\y\\", 1, "h", "C:\\x\\y"},
  };
  for (const Case& c : cases) {
    char h[IDM_PARSE_HOST_SIZE] = "x", d[IDM_PARSE_DIR_SIZE] = "x";
    EXPECT_EQ(idm_parse_hostdir(c.text, h, d), c.result) << c.text;
    EXPECT_STREQ(h, c.host) << c.text;
    EXPECT_STREQ(d, c.directory) << c.text;
  }
  // A host or directory longer than its field is a bad form.
  char h[IDM_PARSE_HOST_SIZE], d[IDM_PARSE_DIR_SIZE];
  // Only the host is too long here and only the directory in the next call, so each limit is
  // tested alone.
  EXPECT_EQ(idm_parse_hostdir((std::string(33, 'h') + ":/x").c_str(), h, d), 0);
  EXPECT_EQ(idm_parse_hostdir(("h:/" + std::string(1100, 'x')).c_str(), h, d), 0);
}

TEST(LocationParse, SmallTools) {
  // Both calls count positions from 1. Without a match the span gives the place of the terminator,
  // 4 for "ABC", and the find gives 0.
  EXPECT_EQ(idm_str_span("AB:C", ":,"), 3);
  EXPECT_EQ(idm_str_span("ABC", ":,"), 4);
  EXPECT_EQ(idm_str_find_any("AB,C", ":,"), 3);
  EXPECT_EQ(idm_str_find_any("ABC", ":,"), 0);
  // "QVLOCAL" and its terminator fill the eight bytes exactly.
  char host[8];
  idm_local_host_name(host);
  EXPECT_STREQ(host, "QVLOCAL");
  EXPECT_EQ(idm_vol_text_bad(""), 1);
  EXPECT_EQ(idm_vol_text_bad("A:"), 0);
  EXPECT_EQ(idm_vol_text_bad("ABC"), 1);
}
