// The description window 66 and the search window 68 under a scripted
// operator: key-ins laid out as copies of the first line, a description
// edited and stored, the display-only window, and the search through parts
// with one id, its log and its remembered key-ins.
#include "partsfn/display/desc_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"

namespace {

// A library layout of `lines` description lines of 20 characters each.
LibRecord layout(const char* name, int32_t lines) {
  LibRecord lib{};
  std::memset(&lib, ' ', offsetof(LibRecord, line_count));
  std::memcpy(lib.name, name, std::strlen(name));
  lib.line_count = lines;
  for (int32_t i = 0; i < lines; ++i) {
    lib.lines[i].column = 1 + 20 * i;
    lib.lines[i].length = 20;
    lib.lines[i].key = i + 1;
    std::memset(lib.lines[i].title, ' ', sizeof lib.lines[i].title);
    std::memcpy(lib.lines[i].title, "LINE", 4);
    lib.lines[i].title[4] = static_cast<char>('1' + i);
    lib.display_order[i] = i + 1;
  }
  return lib;
}

class DescWindowsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    parts_pop_set_callbacks(66, ListWinCallback{&parts_desc_content}, ListWinCallback{&parts_desc_event});
    parts_pop_set_callbacks(68, ListWinCallback{&parts_srch_content}, ListWinCallback{&parts_srch_event});
    PARTSLIB.current = layout("MECH", 2);
    // An own part's description is laid out by the import library.
    PARTSLIB.import = layout("IMPORT", 2);
  }
  Part part(const char* id) {
    Part p = make_part(PART_KIND_OWN);
    PartId pid{};
    C_parts_divideid(3, id, &pid);
    C_parts_stpartid(3, &p.element, pid);
    return p;
  }
  static std::string description(const Part& p) {
    PartDesc desc{};
    C_parts_gtdesc(1, &p.element, &desc);
    std::string text(desc.text, sizeof desc.text);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // The search window in mode 0 under the script: its result, the part
  // in the request.
  int32_t search(const std::string& text, ElemPtr* found) {
    script(text);
    dlgmgr_host::clear_transcript();
    *found = ElemPtr{0, 0};
    PartId id{};
    int32_t rc = parts_search_window(1, 0, found, &id);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return rc;
  }
  static int32_t log_lines() {
    int32_t lines = 0;
    for (char text[300]; DLM_pop_GetListItem(68, WOD_PARTS_SRCH_LST_LOGGING, lines + 1, text) == 0;) ++lines;
    return lines;
  }
};

// A key-in completed in any line stores every line; cancel stores nothing.
TEST_F(DescWindowsTest, AnEditedDescriptionIsStoredLineByLine) {
  Part p = part("BOLT");
  script("window 66 100 keyin STEEL\n");
  EXPECT_EQ(parts_desc_window(0, &p.element), 0);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  for (const char* line : {"copy object 66 4 100", "copy object 66 2 200", "shown 66 3 0", "protected 66 4 0"})
    EXPECT_TRUE(transcript_has(line)) << line << "\n" << transcript();
  EXPECT_EQ(description(p), std::string(20, ' ') + "STEEL");

  struct Case {
    const char* script;
    int32_t result;
    std::string description;
  } cases[] = {
      {"window 66 4 keyin HEX BOLT\n", 0, "HEX BOLT            STEEL"},
      {"window 66 11 button\n", 3001, "HEX BOLT            STEEL"},
      {"window 66 10 button\n", 0, "HEX BOLT            STEEL"},
  };
  for (const Case& c : cases) {
    script(c.script);
    dlgmgr_host::clear_transcript();
    EXPECT_EQ(parts_desc_window(0, &p.element), c.result) << c.script;
    EXPECT_EQ(description(p), c.description) << c.script;
    // The window keeps its line copies from one opening to the next.
    EXPECT_FALSE(transcript_has("copy object 66 4 100")) << transcript();
    EXPECT_TRUE(transcript_has("keyin 66 100 STEEL")) << transcript();
  }
}

TEST_F(DescWindowsTest, TheDisplayOnlyWindowProtectsItsLines) {
  Part p = part("BOLT");
  script("window 66 3 button\n");
  EXPECT_EQ(parts_part_window(0, &p.element), 3001);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  for (const char* line : {"protected 66 4 1", "shown 66 10 0", "shown 66 11 0", "shown 66 3 1", "label 66 1 T0/303"})
    EXPECT_TRUE(transcript_has(line)) << line << "\n" << transcript();
  // The operator cannot type into it.
  script("window 66 4 keyin X\n");
  parts_part_window(0, &p.element);
  EXPECT_TRUE(dlgmgr_host::failed());
}

// Parts AB|1 and AB|2 share the keyed id AB; AC does not.
TEST_F(DescWindowsTest, TheSearchStepsThroughHitsAndLogsEachOnce) {
  Part ab1 = part("AB|1");
  Part ab2 = part("AB|2");
  part("AC");
  ElemPtr found{};
  int32_t rc = search(
      "window 68 5 keyin AB\n"
      "window 68 14 button\n"   // AB|1
      "window 68 14 button\n"   // AB|2
      "window 68 14 button\n"   // nothing more: AB|2 kept
      "window 68 15 button\n"   // AB|1 again
      "window 68 15 button\n"   // before the first hit: AB|1 kept
      "window 68 17 button\n",  // make it active
      &found);
  EXPECT_EQ(rc, 3002);
  EXPECT_EQ(found, ab1.element);
  const std::string t = transcript();
  EXPECT_EQ(log_lines(), 2) << t;
  int32_t not_found = 0;
  for (size_t at = t.find("label 68 3 T0/341"); at != std::string::npos; at = t.find("label 68 3 T0/341", at + 1))
    ++not_found;
  EXPECT_EQ(not_found, 2) << t;
  // The hit found again is highlighted again on its first line.
  const size_t last_hit = t.rfind("list highlight 68 12 ");
  ASSERT_NE(last_hit, std::string::npos) << t;
  EXPECT_EQ(t.compare(last_hit, 25, "list highlight 68 12 1 on"), 0) << t;
  EXPECT_NE(ab2.element, ab1.element);
}

TEST_F(DescWindowsTest, TheLogAndKeysOutliveTheWindowUntilTheDescriptionWindowClearsIt) {
  Part ab1 = part("AB|1");
  part("AB|2");
  ElemPtr found{};
  search("window 68 5 keyin AB\nwindow 68 14 button\nwindow 68 16 button\n", &found);
  // Reopened: the log is listed and the id key is there again.
  EXPECT_EQ(search("window 68 16 button\n", &found), 3001);
  EXPECT_TRUE(transcript_has("keyin 68 5 AB")) << transcript();
  EXPECT_EQ(log_lines(), 1);
  // A chosen log line is the part; a key-in completed then makes it active.
  EXPECT_EQ(search("window 68 12 list 1\nwindow 68 5 keyin AB\n", &found), 3002);
  EXPECT_EQ(found, ab1.element);

  // Attention 4 in the display-only description window clears the log.
  script("back\n");
  parts_part_window(0, &ab1.element);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  search("window 68 16 button\n", &found);
  EXPECT_EQ(log_lines(), 0);
}

}  // namespace
