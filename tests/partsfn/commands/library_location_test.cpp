// The library location command: both key-in grammars as tables of texts,
// and the command storing, refusing and restoring the location against a
// drawing manager of the test's own.
#include "partsfn/commands/library_location.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "idmsys/idm/model_record.h"
#include "idmsys/idm/search_criteria.h"
#include "idmsys/idm/volume_table.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/global_values.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/coreutil/library_names.h"
#include "tests/partsfn/display/display_fixture.h"

namespace library_location_test {

// Each text is split into a zeroed key-in whose four fields and mask are then compared. The rows
// mark out the grammar's edges: without a valid volume before the colon, "GRP1,USR/D" is taken
// whole as a drawing name, while "ABC/DRAW1" is refused.
TEST(LibraryLocationKeyin, TheDataManagerFormSplitsVolumeGroupUserAndDrawing) {
  struct Case {
    const char* text;
    int32_t result;
    const char *volume, *group, *user, *drawing;
  } cases[] = {
      {"LIB:GRP1,USR001/DRAW1", 0, "LIB", "GRP1", "USR001", "DRAW1"},
      {":GRP1,USR001/DRAW1", 0, "", "GRP1", "USR001", "DRAW1"},  // no volume
      {"/DRAW1", 0, "", "", "", "DRAW1"},
      {"DRAW1", 0, "", "", "", "DRAW1"},
      {"LIB:GRP1", 0, "LIB", "GRP1", "", ""},  // a location without a drawing
      {"LIB:GRP1,USR001", 0, "LIB", "GRP1", "USR001", ""},
      {"LIB:/DRAW1", 0, "LIB", "", "", "DRAW1"},
      {"GRP1,USR/D", 0, "", "", "", "GRP1,USR/D"},  // no volume: the rest is the name
      {"LIBRARY:X", 0, "", "", "", "LIBRARY:X"},    // a volume too long, colon kept
      {"LIB :GR  , U /  DRAW  ", 0, "LIB", "GR", " U", "  DRAW"},  // trailing blanks cut, leading kept
      {"LIB:GRP1,USR001/", 2005, "", "", "", ""},
      {"LIB:GROUP5,U/D", 2002, "", "", "", ""},
      {"LIB:G,USER007/D", 2003, "", "", "", ""},
      {"LIB:GRP1,USR001/ABCDEFGHIJKLMNOPQRSTUVWXYZ12", 2005, "", "", "", ""},
      {"ABC/DRAW1", 2005, "", "", "", ""},  // a name before "/" without a group
      {"", 2011, "", "", "", ""},
      {"   ", 2012, "", "", "", ""},
  };
  for (const Case& c : cases) {
    PartsLibKeyin k{};
    // The length is passed separately, so the empty text (0) and the three blanks (3) reach the
    // split as different inputs and give 2011 and 2012.
    EXPECT_EQ(parts_libloc_split(c.text, static_cast<int32_t>(std::strlen(c.text)), &k), c.result) << c.text;
    // For a refused text only the code is compared; the empty fields in those rows are fillers and
    // say nothing about what the split leaves behind.
    if (c.result != 0) continue;
    EXPECT_STREQ(k.volume, c.volume) << c.text;
    EXPECT_STREQ(k.group, c.group) << c.text;
    EXPECT_STREQ(k.user, c.user) << c.text;
    EXPECT_STREQ(k.drawing, c.drawing) << c.text;
    // The mask has one bit for each field that is not empty: "LIB:GRP1" gives 1 + 2 = 3, "/DRAW1"
    // gives 8 and a whole location 15.
    const int32_t mask = (*c.volume ? 1 : 0) | (*c.group ? 2 : 0) | (*c.user ? 4 : 0) | (*c.drawing ? 8 : 0);
    EXPECT_EQ(k.mask, mask) << c.text;
  }
}

// A run of blanks separates like a single one, and quotes keep a blank inside the path and are
// themselves dropped. A path adds 3 to the mask and a file 8, so both together give 11; an
// unclosed quote is refused with 2012.
TEST(LibraryLocationKeyin, TheWorkstationFormSplitsAtTheFirstBlankOutsideQuotes) {
  struct Case {
    const char* text;
    int32_t result;
    const char *path, *file;
    int32_t mask;
  } cases[] = {
      {"HOSTA:\\PARTS LIB1", 0, "HOSTA:\\PARTS", "LIB1", 11},
      {"HOSTA:\\PARTS   LIB1", 0, "HOSTA:\\PARTS", "LIB1", 11},
      {"HOSTA:\\PARTS", 0, "HOSTA:\\PARTS", "", 3},
      {"LIB1", 0, "", "LIB1", 8},
      {"\"HOSTA:\\MY PARTS\" LIB1", 0, "HOSTA:\\MY PARTS", "LIB1", 11},
      {"\"HOSTA:\\MY PARTS LIB1", 2012, "", "", 0},
  };
  for (const Case& c : cases) {
    char path[81] = {}, file[81] = {};
    // Starts at -1, which no row expects, so a split that succeeds without setting the mask fails
    // the comparison.
    int32_t mask = -1;
    EXPECT_EQ(parts_libloc_split_ws(c.text, static_cast<int32_t>(std::strlen(c.text)), path, file, &mask), c.result)
        << c.text;
    if (c.result != 0) continue;
    EXPECT_STREQ(path, c.path) << c.text;
    EXPECT_STREQ(file, c.file) << c.text;
    EXPECT_EQ(mask, c.mask) << c.text;
  }
}

// The drawing manager's check answers what the test sets.
int32_t g_check_code = 0;
// The flags and the area are cleared on each call, whatever the code, so the returned code is the
// one thing that differs between cases.
int drm_check(int32_t, const char*, const char*, const char*, int32_t* flags, char* area) {
  *flags = 0;
  area[0] = '\0';
  return g_check_code;
}
int drm_reach(int32_t) { return 0; }
int drm_kind(int32_t, char* data, char* detail) {
  std::snprintf(data, kDrmVolumeDataBytes, "NOHOST");
  std::snprintf(detail, kDrmVolumeDetailBytes, "K");
  return 2;  // a local data-manager volume
}
int drm_privilege(int32_t, int32_t, const char*, const char*) { return 0; }
// The entries are matched by position, so the nulls keep the places of those that have no function
// here; a new function has to go into its own slot.
const coreutil_host::DrawingManager kDrm = {nullptr, nullptr, drm_check, drm_reach, nullptr, drm_kind, drm_privilege};

// Each test starts from one known volume and an older location, so that a refused key-in can be
// told from a stored one by what the global values still hold.
class LibraryLocationTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DLM_menu_setblock(7);
    DLM_msg_setblock(kPartsMessageBlock);
    g_check_code = 0;
    coreutil_host::set_drawing_manager(&kDrm);
    IDM_idm_vvtbl_vvinit();
    // The number given by the volume table is kept, since the first test expects to find it in
    // global value 1 once LIB has been keyed.
    volume = IDM_idm_vvtbl_vvadd(16, "LIB", "HOSTL");
    WILDEX.options = 0;
    // The location before: another volume's OLD drawing.
    set_text(4, "OLD", 20);
    set_text(19, "OLDFILE", 24);
  }
  // The manager and the volume table are shared by the whole process, so both are put back before
  // the base fixture is taken down.
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    IDM_idm_vvtbl_vvinit();
    DisplayTest::TearDown();
  }
  // The value is handed over at its full width, padded with blanks: "OLD" at width 20 becomes
  // three letters and 17 blanks. A longer text would be cut to the width.
  static void set_text(int32_t item, const char* text, size_t width) {
    std::string v(text);
    v.resize(width, ' ');
    C_parts_paglval(PARTS_GV_SET, item, v.data());
  }
  // Trailing blanks and zero bytes are both cut; the set is built with an explicit length because
  // a plain literal would end at its zero. If nothing else is in the value, the search gives npos,
  // adding 1 wraps to 0, and the result is empty.
  static std::string text_of(int32_t item, size_t width) {
    std::string v(width, '\0');
    C_parts_paglval(PARTS_GV_GET, item, v.data());
    v.erase(v.find_last_not_of(std::string(" \0", 2)) + 1);
    return v;
  }
  int volume = 0;
};

// A whole location ends the command with 0; the other scripts run on to their "end" and give 6. In
// those the old drawing name must be back, even where the keyed one was complete and only the
// check refused it.
TEST_F(LibraryLocationTest, AKeyedLocationIsStoredOrRefusedAndTheDrawingNamePutBack) {
  struct Case {
    const char* name;
    const char* script;
    int32_t check_code;
    int32_t result;
    const char* drawing;  // global value 4 afterwards
    uint32_t message;     // a refusal shown (block 7), 0 none
  } cases[] = {
      {"a whole location", "text LIB:GRP1,USR001/DRAW1\n", 0, 0, "DRAW1", 0},
      {"volume and group, then the end", "text LIB:GRP1\nend\n", 0, 6, "OLD", 0},
      {"a location the check refuses", "text LIB:GRP1,USR001/DRAW1\nend\n", 20, 6, "OLD", 357},
      {"a user with an empty drawing", "text LIB:GRP1,USR001/\nend\n", 0, 6, "OLD", 322},
  };
  for (const Case& c : cases) {
    // The group is blanked before each case, so a GRP1 found afterwards was stored by this case
    // and not left by an earlier one.
    set_text(2, "", 4);
    set_text(4, "OLD", 20);
    g_check_code = c.check_code;
    script(c.script);
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_libloc_command(&refusal), c.result) << c.name;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.name << dlgmgr_host::failure();
    EXPECT_EQ(text_of(4, 20), c.drawing) << c.name;
    if (c.message != 0) {
      EXPECT_TRUE(transcript_has("message 7 " + std::to_string(c.message))) << c.name << "\n" << transcript();
    } else {
      EXPECT_EQ(text_of(2, 4), "GRP1") << c.name;  // kept once keyed
    }
  }
  // Read after all four cases: the volume stays as keyed although the last cases were refused, and
  // the file name in value 19 was never touched.
  unsigned char v = 0;
  C_parts_paglval(PARTS_GV_GET, 1, &v);
  EXPECT_EQ(v, volume);
  EXPECT_EQ(text_of(19, 24), "OLDFILE");
}

// With options at 2 the name "AB**C*" goes into the search pattern as "AB*C*" and is not stored as
// a drawing name, so value 4 still holds OLD.
TEST_F(LibraryLocationTest, ANamePatternIsKeptWithRunsOfAsterisksShortened) {
  WILDEX.options = 2;
  // The library list's criteria, with the location's pattern of the
  // default layout (part number 16, file number 4).
  IdmSearchCriteria criteria{};
  IDM_idm_idmmodel_putModelnameS(&criteria, "*,*");
  coreutil_host::set_wildcard(0, 6, &criteria);
  script("text LIB:GRP1,USR001/AB**C*\nend\n");
  int32_t refusal = 0;
  parts_libloc_command(&refusal);
  const std::string pattern = coreutil_host::name_pattern(0, 6);
  // The pattern is searched for the name and not compared whole, as it may hold more than the
  // keyed part; the next check then rules out a double asterisk anywhere in it.
  EXPECT_NE(pattern.find("AB*C*"), std::string::npos) << pattern;
  EXPECT_EQ(pattern.find("**"), std::string::npos) << pattern;
  EXPECT_EQ(text_of(4, 20), "OLD");
}

}  // namespace library_location_test
