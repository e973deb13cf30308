/*
 * Checks the functions that turn model names into file names and back, test names, and tidy or
 * shorten directories, mainly through tables of input and expected output. Model names are
 * blank-padded to 20 characters, which pad imitates.
 */
#include "idmsys/sys/path_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string pad(std::string s) {
  s.resize(20, ' ');
  return s;
}

TEST(PathUtils, ModelNamesAndFileNames) {
  char out[64];
  // Trailing blanks of the model name go, inner ones stay, and the extension is put into capitals
  // along with the name.
  CFU_osut_addext(pad("PART1").c_str(), ".dwg", out);
  EXPECT_STREQ(out, "PART1.DWG");
  CFU_osut_addext("a b  ", ".qvd", out);
  EXPECT_STREQ(out, "A B.QVD");

  // The ending is compared before the name is put into capitals, so ".DWG" does not match
  // "part1.dwg" and stays part of the model name. Short results are padded to 20; the 23 letters
  // of the last row are not cut.
  struct {
    const char* file;
    const char* ext;
    std::string model;
  } del[] = {
      {"part1.dwg", ".dwg", pad("PART1")},
      {"part1.dwg", ".DWG", pad("PART1.DWG")},  // the comparison is exact
      {"a.b.dwg", ".dwg", pad("A.B")},
      {"part1.dwgx", ".dwgx", pad("PART1.DWGX")},  // the dot is not within the last four
      {"noext", ".dwg", pad("NOEXT")},
      {"ABCDEFGHIJKLMNOPQRSTUVW.DWG", ".DWG", "ABCDEFGHIJKLMNOPQRSTUVW"},
  };
  for (const auto& c : del) {
    CFU_osut_delext(c.file, c.ext, out);
    EXPECT_EQ(std::string(out), c.model) << c.file << " " << c.ext;
  }

  CFU_osut_cvname("A B C     ", out);
  EXPECT_STREQ(out, "A_B_C     ");
}

TEST(PathUtils, HostText) {
  char out[16];
  CFU_osut_clnhost("ws1 extra", out);
  EXPECT_STREQ(out, "ws1");
}

TEST(PathUtils, CheckName) {
  // Trailing blanks do not count as part of the name, but a blank before or between other
  // characters makes it invalid, as does a 21st character.
  struct {
    std::string name;
    int result;
  } cases[] = {
      {"A-1", 0},          {"(X)_Y", 0},          {"$#@!%(){}^~'_", 0}, {"\xA2\xA3\xA1\xA5\xB1\xDF", 0},
      {pad("ABC"), 0},     {std::string(20, 'Z'), 0},
      {"a-1", 1},          {"A B", 1},             {std::string(21, 'Z'), 1}, {"A.B", 1},
      {"A/B", 1},          {"\x82\xA0", 1},        {" A", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CFU_osut_ckname(c.name.c_str()), c.result) << c.name;
}

TEST(PathUtils, CleanDirectory) {
  struct {
    const char* in;
    int result;
    const char* out;
  } cases[] = {
      {"C:\\\\DATA\\SUB\\", 0, "C:\\DATA\\SUB"},
      {"C:", 0, "C:\\"},
      {"C:\\", 0, "C:\\"},
      {"C:\\\\", 0, "C:\\"},
      {"//usr//data/", 0, "/usr/data"},
      {"/", 0, "/"},
      {"/usr/", 0, "/usr"},
      {"C:/DATA", 1, ""},
      {"DATA", 1, ""},
      {"C:\\A:B", 1, ""},
      {"\\DATA", 1, ""},
      {"CC:", 1, ""},
      {"1:", 1, ""},
  };
  char out[64];
  // out carries over from row to row, so the empty text expected on failure proves that the
  // function clears it.
  for (const auto& c : cases) {
    EXPECT_EQ(CFU_osut_clndir(c.in, out), c.result) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

TEST(PathUtils, ShortenDirectory) {
  // Form 1 works with backslashes, form 2 with slashes. For the row with n = 15, keeping the last
  // part would take 24 characters, so it is left out and "/aaaaaaaa/..." fits with 13. With n = 8,
  // five characters and the dots fill the space exactly; n = 2 has no room for the dots.
  struct {
    int form;
    const char* in;
    int n;
    int result;
    const char* out;
  } cases[] = {
      {1, "C:\\A\\B", 20, 0, "C:\\A\\B"},  // shorter than n: unchanged
      // 1. long components cut to 8 and "...": 2 + 27 characters, n - 2 = 27.
      {1, "C:\\LONGCOMPONENTNAME\\DATA\\FILES", 29, 0, "C:\\LONGCOMP...\\DATA\\FILES"},
      // 2. up to the second separator, "...", the last part.
      {1, "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD", 28, 0, "C:\\AAAAAAAA\\...\\DDDDDDDD"},
      // 3. up to the second separator and "...".
      {2, "/aaaaaaaa/bbbbbbbb/cccccccc/dddddddddd", 15, 0, "/aaaaaaaa/..."},
      // 4. the whole text cut to n - 3 and "...".
      {2, "/aaaaaaaaaa", 8, 0, "/aaaa..."},
      {2, "/aaaaaaaaaa", 2, 1, ""},
      {3, "/a", 10, 1, ""},
  };
  char out[128];
  for (const auto& c : cases) {
    EXPECT_EQ(CFU_osut_cvtdir(c.form, c.in, c.n, out), c.result) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
    if (c.result == 0) {
      EXPECT_LE(std::string(out).size(), static_cast<size_t>(c.n)) << c.in;
    }
  }
}

}  // namespace
