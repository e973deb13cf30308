/*
 * Checks the shortening of directory paths to a display width and the joining of a directory and a
 * file name. Shortening tries the gentlest step first: the whole path, then long components cut to
 * eight characters and "...", then the middle replaced, then the tail. The volume decides the
 * separator and whether a path is handled at all, so the fixture registers volumes of several
 * kinds. Failed calls are expected to leave the caller's text as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/path_display.h"

namespace {

// The volume table is global, so it is initialised before and after each test to keep volumes from
// leaking into the next one.
class PathDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IDM_idm_vvtbl_vvinit();
    unix_ = client(1, "UX", "sun1");
    win_ = client(4, "WN", "pc1");
    gx_ = IDM_idm_vvtbl_vvadd(8, "GX", "gx1");
    ix2_ = IDM_idm_vvtbl_vvadd(1, "I2", "sun1");
    IDM_idm_vvtbl_vvqvidx(ix2_, 2);
  }
  void TearDown() override { IDM_idm_vvtbl_vvinit(); }

  static int client(int kind, const char* vol, const char* host) {
    const int id = IDM_idm_vvtbl_vvadd(kind, vol, host);
    IDM_idm_vvtbl_vvqvidx(id, 4);
    return id;
  }

  // The answer and the destination (which starts as "untouched").
  std::pair<int, std::string> shorten(int vol, const std::string& path, int width) {
    char dest[kMqvdPathText] = "untouched";
    const int rc = mqvd_path_shorten(vol, path.c_str(), width, dest);
    return {rc, dest};
  }

  int unix_ = 0, win_ = 0, gx_ = 0, ix2_ = 0;
};

// Lets the Windows cases be written with '/' and turned into backslashes just before use.
std::string bs(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

TEST_F(PathDisplayTest, ShortensByCutMiddleAndTail) {
  struct Case {
    bool windows;
    std::string path;
    int width;
    int rc;
    std::string dest;
  };
  // Widths traced: "/aaaa/.../dddddddd" is exactly 18 and fits 18, while "/aaaaaaaa/.../dddddddd"
  // is 22, over 16, so the tail goes too and leaves 13. On Windows "/abcdefgh..." is 12 long,
  // which fits width 14 less the two reserved characters but not width 13.
  const Case cases[] = {
      {true, "C:/dir/abcdefghijk", 20, 0, "C:/dir/abcdefghijk"},
      // Not shorter than the width: cut although the whole would fit.
      {true, "C:/dir/abcdefghijklm", 20, 0, "C:/dir/abcdefgh..."},
      {true, "C:/projects/engineering/drawings/2023", 30, 0, "C:/projects/.../2023"},
      {false, "/home/user1/work/drawings/final", 20, 0, "/home/.../final"},
      // Cut alone fits on a UNIX host: the full width counts there.
      {false, "/u/abcdefghijklmnop", 14, 0, "/u/abcdefgh..."},
      // Tail: the middle step leaves too much.
      {false, "/aaaaaaaa/bbbbbbbb/c/dddddddd", 16, 0, "/aaaaaaaa/..."},
      {false, "/aaaa/bbbb/c/dddddddd", 18, 0, "/aaaa/.../dddddddd"},
      // Two separators and still too long after the tail.
      {false, "/abcdefgh/abcdefgh", 10, 1, "untouched"},
      // No separator: one component, cut.
      {false, "abcdefghijkl", 11, 0, "abcdefgh..."},
      // The drive prefix is kept and two characters are reserved for it.
      {true, "/abcdefghijklmn", 14, 0, "/abcdefgh..."},
      {true, "/abcdefghijklmn", 13, 1, "untouched"},
  };
  for (const Case& c : cases) {
    const std::string path = c.windows ? bs(c.path) : c.path;
    const auto [rc, dest] = shorten(c.windows ? win_ : unix_, path, c.width);
    EXPECT_EQ(rc, c.rc) << c.path;
    EXPECT_EQ(dest, c.windows && c.rc == 0 ? bs(c.dest) : c.dest) << c.path;
  }
}

// A component of nine characters grows to eleven when cut, so a cut path can be longer than its
// source. Eight characters stay as they are, and a trailing separator is kept.
TEST_F(PathDisplayTest, CutKeepsEightCharacterComponents) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"/a/12345678", "/a/12345678"},
      {"/a/123456789", "/a/12345678..."},
      {"/a/1234567890", "/a/12345678..."},
      {"123456789012/x", "123456789012/x"},  // the head up to the first separator stays
      {"/123456789/123456789012/", "/12345678.../12345678.../"},
  };
  char dest[kMqvdPathText];
  for (const auto& c : cases) {
    ASSERT_EQ(mqvd_path_cut(c.in, '/', dest), 1);
    EXPECT_STREQ(dest, c.out) << c.in;
  }
  // With nothing between the first and last component, the middle step changes nothing; a single
  // component likewise has no tail to drop.
  ASSERT_EQ(mqvd_path_mid("/a/b", '/', dest), 1);
  EXPECT_STREQ(dest, "/a/b");
  ASSERT_EQ(mqvd_path_tail("/a", '/', dest), 1);
  EXPECT_STREQ(dest, "/a");
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(mqvd_path_find("C:\\x", ':'), 2);
  EXPECT_EQ(mqvd_path_find("abc", ':'), 0);
}

TEST_F(PathDisplayTest, OnlyPathVolumesAndWorkingTextsTakePart) {
  EXPECT_EQ(shorten(gx_, "/a/bbbbbbbbbbbbbbb", 5).first, 1);
  EXPECT_EQ(shorten(ix2_, "/a/bbbbbbbbbbbbbbb", 5).first, 1);
  // A path beyond the working texts, or one the cut lengthens beyond them.
  const auto longer = shorten(unix_, "/" + std::string(600, 'a'), 20);
  EXPECT_EQ(longer, std::make_pair(1, std::string("untouched")));
  // Fifty components of ten characters, separator included, make 500; each grows to twelve when
  // cut, so the result would need 600.
  std::string grows;
  while (grows.size() < 500) grows += "/123456789";
  EXPECT_EQ(shorten(unix_, grows, 20).first, 1);
  char dest[kMqvdPathText] = "untouched";
  EXPECT_EQ(mqvd_path_cut(grows.c_str(), '/', dest), 0);
  EXPECT_STREQ(dest, "untouched");
}

// The directory buffer is both input and output: the name is appended in place, with a separator
// only if the directory does not already end in one. An empty directory or an unsuitable volume
// answers 0 and leaves the buffer unchanged.
TEST_F(PathDisplayTest, JoinsWithTheHostSeparator) {
  const struct {
    int* vol;
    const char* dir;
    int rc;
    const char* out;
  } cases[] = {
      {&unix_, "/u/dwg", 1, "/u/dwg/A.DWG"},
      {&unix_, "/u/dwg/", 1, "/u/dwg/A.DWG"},
      {&win_, "C:\\dwg", 1, "C:\\dwg\\A.DWG"},
      {&win_, "C:\\dwg\\", 1, "C:\\dwg\\A.DWG"},
      {&unix_, "", 0, ""},
      {&gx_, "/u/dwg", 0, "/u/dwg"},
      {&ix2_, "/u/dwg", 0, "/u/dwg"},
  };
  for (const auto& c : cases) {
    char dir[kMqvdPathText];
    std::snprintf(dir, sizeof dir, "%s", c.dir);
    EXPECT_EQ(mqvd_path_join(*c.vol, dir, "A.DWG"), c.rc) << c.dir;
    EXPECT_STREQ(dir, c.out);
  }
  char full[kMqvdPathText];
  // The text leaves room for three characters and the terminator, but "/A.DWG" needs six. The join
  // must refuse before writing, so the buffer still holds the directory alone.
  std::string near(kMqvdPathText - 4, 'd');
  std::snprintf(full, sizeof full, "%s", near.c_str());
  EXPECT_EQ(mqvd_path_join(unix_, full, "A.DWG"), 0);
  EXPECT_EQ(std::string(full), near);
}

}  // namespace
