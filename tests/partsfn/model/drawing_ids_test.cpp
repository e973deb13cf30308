// Drawing-id conversions by the model-name field layout of the library
// location, the labels of the drawing list and the library-list patterns.
#include "partsfn/model/drawing_ids.h"

#include <string>

#include "idmsys/idm/model_record.h"
#include "parts_fixture.h"

namespace {

// Runs C_parts_cvtdwid over its kinds and compares the return code and the text with worked rows.
// The tests first set what a conversion depends on, such as the volume and group in PARTSC2, the
// name fields or a library pattern, then call convert. A refused conversion is expected to leave
// an empty text, so convert checks both results at once.
class DrawingIdsTest : public PartsTest {
 protected:
  // Converts and checks that nothing is written past the terminator.
  std::string convert(int32_t kind, const std::string& text, int32_t rc = 0) {
    char out[kPartsDwgIdBytes + 1];
    // The fill makes a write to the last byte visible; zeros there could pass for a terminator.
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(C_parts_cvtdwid(kind, text.c_str(), out), rc) << kind << " " << text;
    EXPECT_EQ(out[kPartsDwgIdBytes], 'Z');
    return out;
  }
  // Puts the name into search criteria and registers them under the form: kind 7 reads form 0,
  // kind 8 form 1.
  void library_pattern(int form, const char* name) {
    IdmSearchCriteria criteria{};
    ASSERT_EQ(IDM_idm_idmmodel_putModelnameS(&criteria, name), 1);
    coreutil_host::set_wildcard(form, 6, &criteria);
  }
};

// The default fields are 16 and 4 bytes. Kind 0 pads each label to its field plus one, 17 and 5;
// kind 1 puts a comma after byte 16; kind 2 splits at the comma and pads again. A third field, or
// one of 17 or 5 bytes, gives 2005.
TEST_F(DrawingIdsTest, DefaultLayoutIsPartNumberAndFileNumber) {
  struct Case {
    int32_t kind;
    std::string in, out;
    int32_t rc;
  } cases[] = {
      {0, "", "PN" + std::string(15, ' ') + "FN" + std::string(3, ' '), 0},
      {1, "ABC" + std::string(13, ' ') + "D   ", "ABC" + std::string(13, ' ') + ",D   ", 0},
      {1, "ABC", "ABC,", 0},
      {2, "ABC,D", "ABC" + std::string(13, ' ') + "D   ", 0},
      {2, "ABC", "ABC" + std::string(13, ' '), 0},
      {2, "ABC,D,E", "", 2005},
      {2, std::string(17, 'A') + ",D", "", 2005},
      {2, "ABC,DEFGH", "", 2005},
      {2, "\x8a\xbf\x8e\x9a,1", "\x8a\xbf\x8e\x9a" + std::string(12, ' ') + "1   ", 0},
      {9, "ABC", "", 10},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.kind, c.in, c.rc), c.out) << c.kind << " " << c.in;
}

TEST_F(DrawingIdsTest, TheLayoutOfTheLibraryVolumeAndGroupIsTaken) {
  PARTSC2.volume_id = 3;
  std::memcpy(PARTSC2.group, "GRP1", 4);
  // A zero ends the widths. Labels are two characters per field, so AA, BB and CC come out 11, 7
  // and 5 wide.
  const int32_t widths[] = {10, 6, 4, 0};
  coreutil_host::set_name_fields(3, "GRP1", widths, "AABBCC");
  EXPECT_EQ(convert(0, ""), "AA" + std::string(9, ' ') + "BB" + std::string(5, ' ') + "CC   ");
  EXPECT_EQ(convert(2, "X,Y,Z"), "X" + std::string(9, ' ') + "Y     Z   ");
  EXPECT_EQ(convert(1, "0123456789abcdefABCD"), "0123456789,abcdef,ABCD");
  EXPECT_EQ(convert(2, "X,Y,Z,W", 2005), "");
  std::memcpy(PARTSC2.group, "GRP2", 4);
  EXPECT_EQ(convert(2, "X,Y,Z", 2005), "");  // the default layout has two fields

  // A layout wider than an id gives no text longer than one.
  const int32_t wide[] = {1000, 0};
  coreutil_host::set_name_fields(3, "GRP2", wide, "WW");
  EXPECT_EQ(convert(0, ""), "WW" + std::string(38, ' '));
  EXPECT_EQ(convert(2, "X"), "X" + std::string(39, ' '));
}

// Kind 3 reads offset 0, kind 4 offset 2, kind 5 offset 1 and kind 6 offsets 3 and 4, unless a
// star at offset 10 turns the label into two stars. Fields that are too short give blanks.
TEST_F(DrawingIdsTest, LabelsAreReadOffSingleCharactersOfTheStateField) {
  struct Case {
    int32_t kind;
    std::string in, out;
  } cases[] = {
      {3, "P", "P"},           {3, "Q", " "},           {4, "  O", "O"},       {4, "O", " "},
      {5, " 2", "PW"},         {5, " 3", "RO"},         {5, " 4", "LK"},       {5, " 5", "BD"},
      {5, " 1", "  "},         {6, "   31", "31"},      {6, "   LD1", "LD"},   {6, "   3", "  "},
      {6, "   31     *", "**"}, {6, "", "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.kind, c.in), c.out) << c.kind << " '" << c.in << "'";
}

TEST_F(DrawingIdsTest, LibraryPatternFillsTheFieldsTheNameDoesNotReachWithAStar) {
  EXPECT_EQ(convert(7, "", 212), "");
  EXPECT_EQ(convert(8, "", 212), "");
  library_pattern(0, "AB*,*");
  EXPECT_EQ(convert(7, ""), "AB*" + std::string(13, ' ') + ",*   ");
  library_pattern(0, "X");
  EXPECT_EQ(convert(7, ""), "X" + std::string(15, ' ') + ",*   ");
  // The six bytes are cut to four, which leaves two whole characters.
  library_pattern(0, "A,\x8a\xbf\x8e\x9a\x8e\x9a");  // three kanji in a field of four bytes
  EXPECT_EQ(convert(7, ""), "A" + std::string(15, ' ') + ",\x8a\xbf\x8e\x9a");
  library_pattern(1, "PARTS*");
  EXPECT_EQ(convert(8, ""), "PARTS*");
}

}  // namespace
