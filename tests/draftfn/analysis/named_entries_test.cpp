// Named entries: the line grammar as one table of lines and the entries
// they leave, the decimals of a row, the file read through FKPATH with its
// skipped lines, and the entries worked out again after a change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "draftfn/analysis/named_entries.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"

namespace named_entries_test {

using namespace draftfn_analysis;

struct Got {
  std::string key, text, comment;
  double value = -99;
};

Got entry(int32_t n) {
  char k[8], t[32], c[32];
  Got g;
  if (C_nament_get(n, k, t, c, &g.value) == 0) g = Got{k, t, c, g.value};
  return g;
}

TEST(NamedEntries, LineGrammar) {
  const struct {
    const char* line;
    int32_t result;  // 0: stored as entry 0
    const char *key, *text, *comment;
    double value;
  } rows[] = {
      {"A=1", 0, "A", "1", "", 1},
      {"  ??LENGTH_X @comment = 2*3", 0, "LENGTH", " 2*3", "comment ", 6},
      {"\"AB\"=some text", 0, "\"AB\"", "some text", "", 0},
      {"\"A@\"@note=x", 0, "\"A@\"", "x", "note", 0},
      // The at sign ahead of the quotes: a quoted key with no comment, or
      // the comment from the next at sign after them.
      {"@c\"K\"=v", 0, "\"K\"", "v", "", 0},
      {"@c\"K\"@d=v", 0, "\"K\"", "v", "d", 0},
      {"\"ABCDE\"=1", -3, "", "", "", 0},
      {"\"AB\"=", -3, "", "", "", 0},
      {"\"AB=1", -3, "", "", "", 0},
      {"9A=1", -3, "", "", "", 0},
      {"A-B=1", -3, "", "", "", 0},
      {" ?? =1", -3, "", "", "", 0},
      {"A 1", -2, "", "", "", 0},
      {"name=a@b", 0, "NAME", "A@B", "", 0},
      {"x=2*(3+1)", 0, "X", "2*(3+1)", "", 8},
      {"ab cd ef gh=1.5", 0, "ABCDEF", "1.5", "", 1.5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    C_nament_clear();
    ASSERT_EQ(fkan_neparse(r.line), r.result);
    if (r.result != 0) {
      EXPECT_EQ(C_nament_count(), 0);
      continue;
    }
    Got g = entry(0);
    EXPECT_EQ(g.key, r.key);
    EXPECT_EQ(g.text, r.text);
    EXPECT_EQ(g.comment, r.comment);
    EXPECT_DOUBLE_EQ(g.value, r.value);
  }
}

TEST(NamedEntries, SameNameStartsFromZero) {
  C_nament_clear();
  EXPECT_EQ(fkan_neparse("N=4"), 0);
  EXPECT_EQ(fkan_neparse("M=N+1"), 1);
  // N names itself: it sees 0, not 4.
  EXPECT_EQ(fkan_neparse("N=N+2"), 0);
  EXPECT_DOUBLE_EQ(entry(0).value, 2);
  // The rows after the change work M out again.
  EXPECT_EQ(fkan_nerow(0, 0), 0);
  EXPECT_DOUBLE_EQ(entry(1).value, 3);
  EXPECT_EQ(fkan_nerow(0, 7), -1);
}

TEST(NamedEntries, RowDecimalsAndLayout) {
  const struct {
    double v;
    int32_t decimals;
    const char* field;
  } rows[] = {
      {12345.678, 1, "     12345.7"},
      {0.001234, 7, "   0.0012340"},
      {1.0e12, -3, " 1.00000e+12"},
      {0.0, 3, "       0.000"},
      {-2.5, 5, "    -2.50000"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.v);
    EXPECT_EQ(fkan_nedecimals(r.v), r.decimals);
    char key[8] = "K", text[32] = "t", comment[32] = "c", row[kNamedRowLength];
    fkan_nefmt(4, key, text, comment, r.v, row);
    EXPECT_EQ(std::string(row), std::string("  5 K      :") + r.field + " | t" + std::string(29, ' ') + " | c" +
                                    std::string(29, ' '));
  }
  char key[8] = "\"Q\"", text[32] = "", comment[32] = "", row[kNamedRowLength];
  fkan_nefmt(0, key, text, comment, 7.0, row);
  EXPECT_EQ(std::string(row).substr(0, 24), "  1 \"Q\"    :            ");
}

class NamedEntryFile : public ::testing::Test {
 protected:
  std::string path_ = "/tmp/named_entries_test_" + std::to_string(getpid()) + ".txt";
  void write(const std::string& body) {
    FILE* f = std::fopen(path_.c_str(), "w");
    std::fputs(body.c_str(), f);
    std::fclose(f);
    std::snprintf(FKPATH.named_entries, kFkpathLength, "%s", path_.c_str());
  }
  void SetUp() override { C_nament_clear(); }
  void TearDown() override {
    std::remove(path_.c_str());
    FKPATH.named_entries[0] = '\0';
  }
};

TEST_F(NamedEntryFile, SkipsCommentsWideAndBrokenLines) {
  write("* a comment line\n"
        "\n"
        "A=2\n"
        "\x82\xA0=5\n"
        "9X=1\n"
        "no equals\n"
        "B=A*3 @not a comment\n"
        "C" + std::string(79, ' ') + "=7\n");
  EXPECT_EQ(fkan_neload(0), 0);
  ASSERT_EQ(C_nament_count(), 2);
  EXPECT_EQ(entry(0).key, "A");
  EXPECT_DOUBLE_EQ(entry(0).value, 2);
  EXPECT_EQ(entry(1).key, "B");
  EXPECT_EQ(entry(1).text, "A*3 @NOT A COMMENT");
  EXPECT_DOUBLE_EQ(entry(1).value, 0);  // the text does not evaluate
}

TEST_F(NamedEntryFile, MissingFileAndFullTable) {
  write("A=1\n");
  std::remove(path_.c_str());
  EXPECT_EQ(fkan_neload(0), 1);
  FKPATH.named_entries[0] = '\0';
  EXPECT_EQ(fkan_neload(0), 1);

  std::string body;
  for (int i = 0; i < kNamedEntryMax + 5; ++i) body += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  write(body);
  EXPECT_EQ(fkan_neload(0), 2);
  EXPECT_EQ(C_nament_count(), kNamedEntryMax);
  EXPECT_DOUBLE_EQ(entry(kNamedEntryMax - 1).value, kNamedEntryMax - 1);
}

}  // namespace named_entries_test

// The list command under a script: typed lines change the table and every
// entry naming them, item 4 keeps the command, the empty asks first, and a
// close ends it with 0.
#include "platform/dlgmgr/dlgmgr_host.h"
#include "draftfn/frame/family_loops.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace named_entries_test {

class NamedEntryCommand : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    C_nament_clear();
    DLM_menu_setblock(16);
    DLM_msg_setblock(16);
    DLM_menu_setid(draftfn_frame::kItemMenu);
  }
  void TearDown() override {
    C_nament_clear();
    FKPATH.named_entries[0] = '\0';
    FrameTest::TearDown();
  }
  static std::string row(int line) {
    char text[512] = "";
    DLM_pop_GetListItem(137, 1, line, text);
    return text;
  }
};

TEST_F(NamedEntryCommand, TypedLinesItemFourAndClose) {
  ASSERT_EQ(fkan_neparse("A=2"), 0);
  ASSERT_EQ(fkan_neparse("B=A*3"), 1);
  script("window 137 2 keyin A=5\n"
         "window 137 2 keyin 9Z=1\n"
         "menu 1 4\n"
         "window 137 3 button\n");
  EXPECT_EQ(C_fkan_nament(), 0);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_DOUBLE_EQ(entry(0).value, 5);
  EXPECT_DOUBLE_EQ(entry(1).value, 15);
  EXPECT_EQ(C_nament_count(), 2);
  EXPECT_EQ(row(2).substr(0, 24), "  2 B      :     15.0000");
}

// A typed line keeps all the 100 characters its field takes: an equals
// sign at character 95 still gives an entry (a file line is cut at 80).
TEST_F(NamedEntryCommand, TypedLineOfAHundredCharacters) {
  const std::string line = "Z@" + std::string(91, 'c') + "=7";
  ASSERT_EQ(line.size(), 95u);
  script("window 137 2 keyin " + line + "\nwindow 137 3 button\n");
  EXPECT_EQ(C_fkan_nament(), 0);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  ASSERT_EQ(C_nament_count(), 1);
  EXPECT_EQ(entry(0).key, "Z");
  EXPECT_EQ(entry(0).comment, std::string(30, 'c'));
  EXPECT_DOUBLE_EQ(entry(0).value, 7);
}

TEST_F(NamedEntryCommand, EmptyAsksAndLoadReportsAMissingFile) {
  ASSERT_EQ(fkan_neparse("A=2"), 0);
  // No; then a menu pick outside the confirmation, which the command takes
  // as its own (item 4 keeps it); the reply key loads, with no file; yes.
  script("window 137 5 button\nwindow 18 2 button\n"
         "window 137 5 button\nmenu 1 4\nback\n"
         "window 137 5 button\nwindow 18 1 button\n"
         "menu 1 2\n");
  int32_t r = C_fkan_nament();
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(r, DLM_ATTN_MENU);
  EXPECT_TRUE(shown("16/172"));
  EXPECT_EQ(C_nament_count(), 0);
}

}  // namespace named_entries_test
