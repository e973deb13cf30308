// The library search window 70: the match of a list item against the key
// texts, and the filter of a library part tree's work file run from the
// window under a scripted operator.
#include "partsfn/display/library_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "library_file.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_admin.h"
#include "partsfn/model/global_values.h"

namespace {

ListItem item(const char* id, const char* suffix, const char* description = "") {
  ListItem r{};
  r.element = 1;
  r.level = 1;
  r.kind = PART_KIND_LIBRARY;
  std::memset(r.id.id, ' ', sizeof r.id.id);
  std::memset(r.id.suffix, ' ', sizeof r.id.suffix);
  std::memcpy(r.id.id, id, std::strlen(id));
  std::memcpy(r.id.suffix, suffix, std::strlen(suffix));
  r.id.id_length = 16;
  r.id.suffix_length = 4;
  std::memset(r.description, ' ', sizeof r.description);
  std::memcpy(r.description, description, std::strlen(description));
  return r;
}

// One description line: 20 characters at column 1.
PartDesc one_line() {
  PartDesc d{};
  d.line_count = 1;
  d.lines[0] = PartDescLine{1, 0, 1, 20};
  return d;
}

class LibrarySearchTest : public DisplayTest {};

TEST_F(LibrarySearchTest, AnItemMatchesTheBeginningsOfItsFields) {
  const PartDesc desc = one_line();
  struct Case {
    const char* id_key;
    const char* desc_key;
    ListItem record;
    bool matches;
  } cases[] = {
      {"AB", "", item("AB1", ""), true},  // two letters: every id that begins with them
      {"AB", "", item("ABCD", "7"), true},
      {"AB", "", item("XAB", ""), false},
      {"", "", item("ANY", "1", "WHATEVER"), true},  // empty keys match every record
      {"AB|1", "", item("AB", "1"), true},
      {"AB|1", "", item("AB", "2"), false},
      {"AB|", "", item("AB", "9"), true},  // an empty suffix key
      // 17 characters without a separator: cut to 16.
      {"ABCDEFGHIJKLMNOPQ", "", item("ABCDEFGHIJKLMNOP", ""), true},
      // A separator after the 17th character is no separator.
      {"ABCDEFGHIJKLMNOPQ|X", "", item("ABCDEFGHIJKLMNOP", "Q"), true},
      {"", "HEX", item("B", "", "HEX BOLT"), true},
      {"", "BOLT", item("B", "", "HEX BOLT"), false},
      {"B", "HEX BOLT  ", item("B", "", "HEX BOLT"), true},  // blanks to the field's end
  };
  for (const Case& c : cases) {
    char keys[2][kKeySlotBytes] = {};
    std::strcpy(keys[0], c.id_key);
    std::strcpy(keys[1], c.desc_key);
    EXPECT_EQ(parts_srchimp_match(&c.record, keys, 2, &desc), c.matches ? 1 : 0) << c.id_key << "/" << c.desc_key;
  }
}

// A tree work file of four library parts searched in mode 2: the matches
// are listed, the list file stays the current one and no search file is
// left behind.
class LibrarySearchFileTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_TRUE(file_.load());
    QVFILE.work_drive = QVFILE.system_drive;
    parts_pop_set_callbacks(70, ListWinCallback{&parts_srchimp_content}, ListWinCallback{&parts_srchimp_event});
    work_dir_ = std::string(std::getenv("QVDRIVE_Q")) + "/TARVEX";
    list_name_ = work_dir_ + "/TREE.LST";
    list_ = SYS_file_open(list_name_.c_str(), "w+b", 0);
    ASSERT_NE(list_, 0);
    std::vector<ListItem> records = {item("BOLT", "1"), item("BOLT", "2"), item("NUT", "1"), item("BOLTHEAD", "")};
    ListItem header{};
    int32_t count = static_cast<int32_t>(records.size());
    std::memcpy(&header, &count, sizeof count);
    SYS_file_write(list_, &header, sizeof header);
    for (const ListItem& r : records) SYS_file_write(list_, &r, sizeof r);
    PARTSC3.work_file = list_;
    PARTSLIB.import = PARTSLIB.current;
  }
  void TearDown() override {
    parts_workfile_drop(list_, list_name_.c_str());
    PARTSC3.work_file = 0;
    DisplayTest::TearDown();
  }
  int32_t search_files_left() const {
    int32_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(work_dir_))
      if (e.path().extension() == ".XXX") ++n;
    return n;
  }
  LibraryFile file_;
  std::string work_dir_, list_name_;
  int32_t list_ = 0;
};

TEST_F(LibrarySearchFileTest, ReturnInAKeyInFiltersTheListAndALineIsTaken) {
  script(
      "window 70 4 keyin BOLT|\n"   // return in the key-in searches: three bolts
      "window 70 4 keyin NONE\n"    // nothing: the list stays empty
      "window 70 4 keyin BOLT|2\n"
      "window 70 12 button\n"
      "window 70 11 list 1\n");
  WinRequest request{};
  int32_t rc = C_parts_winadmin(PARTS_WIN_SEARCH | 0x2, 1, 0, 0, 0, &request);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(rc, 0) << transcript();
  const std::string t = transcript();
  EXPECT_NE(t.find("list add 70 11 3     BOLTHEAD"), std::string::npos) << t;
  EXPECT_NE(t.find("label 70 3 T0/341"), std::string::npos) << t;
  PartId chosen{};
  std::memcpy(&chosen, request.choice, sizeof chosen);
  EXPECT_EQ(std::string(chosen.suffix, 1), "2");
  EXPECT_EQ(request.line, 1);
  EXPECT_EQ(PARTSC3.work_file, list_);
  EXPECT_EQ(search_files_left(), 0);
}

}  // namespace
