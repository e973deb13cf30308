// Part-number fields: the table of a group, and formatting, completing and
// showing names over it.
#include "idmsys/idm/pn_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "server_fixture.h"

namespace {

using PnFieldsRead = testsupport::ServerFixture;

// Writes a table as label and width pairs, such as "AB5 CD10 EF5 ". A width of 0 ends the table; a
// full one ends after eight fields.
std::string fields(const IdmPnFields& t) {
  std::string out;
  for (int i = 0; i < 8 && t.field[i].width; ++i) out += std::string(t.field[i].label) + std::to_string(t.field[i].width) + " ";
  return out;
}

}  // namespace

// The table after a reset has two fields, 16 and 4 wide, so "abc,1" becomes ABC, 13 blanks, 1 and
// 3 blanks. A field left out or empty at the front comes from the template, but "abc," with its
// comma blanks the second field, where "abc" alone keeps XYZ. A third field or a 17th character is
// refused.
TEST(PnFields, FormattingEdgeList) {
  idm::reset_pnfields();
  struct Case {
    const char* templ;
    const char* text;
    int result;
    std::string out;
  } cases[] = {
      {"", "abc,1", 1, "ABC" + std::string(13, ' ') + "1   "},
      {"", "abc,1,x", 0, ""},
      {"", "abcdefghijklmnopq", 0, ""},
      {"OLD", ",1", 1, "OLD" + std::string(13, ' ') + "1   "},
      {"OLD,XYZ", "abc,", 1, "ABC" + std::string(17, ' ')},
      {"OLD,XYZ", "abc", 1, "ABC" + std::string(13, ' ') + "XYZ "},
      {"", "", 0, ""},
      {"TPL", "a\x83\x40", 0, "TPL"},
  };
  for (const Case& c : cases) {
    // The call formats in place, so it needs a writable copy of the text.
    char text[41];
    std::snprintf(text, sizeof text, "%s", c.text);
    idm_clear_error();
    EXPECT_EQ(IDM_idm_system_pnfnck(c.templ, text), c.result) << c.text;
    // A refused text is replaced by the template as given, without padding.
    EXPECT_EQ(text, c.result ? c.out : std::string(c.templ)) << c.text;
    EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), c.result ? 0 : IDM_INVALID_SYNTAX) << c.text;
  }
}

TEST(PnFields, CompletingAndShowing) {
  idm::reset_pnfields();
  char out[64];
  // A field that the text leaves out is completed with a star; a refused text gives stars for both
  // fields.
  EXPECT_EQ(idm_system_pnfill("AB*", out), 1);
  EXPECT_STREQ(out, "AB*,*");
  EXPECT_EQ(idm_system_pnfill("A,B,C", out), 0);
  EXPECT_STREQ(out, "*,*");
  EXPECT_EQ(idm_system_pnfill("12345678901234567,1", out), 0);
  EXPECT_STREQ(out, "*,*");
  EXPECT_EQ(IDM_idm_system_wilddisp(std::string(20, ' ').c_str(), out), 1);
  EXPECT_EQ(std::string(out), std::string(16, ' ') + "," + std::string(4, ' '));
  // No comma follows a name that ends inside the first field.
  IDM_idm_system_wilddisp("ABC", out);
  EXPECT_STREQ(out, "ABC");
  IdmPnFields none{};
  // A table without fields has nothing to show, whatever the name.
  idm_system_wilddisp_fields(&none, "ABC", out);
  EXPECT_STREQ(out, "");
  IdmPnFields three = {{{"A", 2}, {"B", 2}, {"C", 2}}};
  char text[41] = "1,2,3";
  EXPECT_EQ(idm_system_pnfnck_fields(&three, "", text), 1);
  EXPECT_EQ(std::string(text), "1 2 3 " + std::string(14, ' '));
}

TEST_F(PnFieldsRead, TheTableOfAGroup) {
  IdmModelS grp2 = place("K", "GRP2", ""), none = place("K", "GRPX", "");
  IdmPnFields t{};
  EXPECT_EQ(IDM_idm_system_pnfields(&grp2, &t), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_USER_ID);
  ASSERT_EQ(logon("USER02", "pass02"), 1);  // any verified account reads it
  ASSERT_EQ(IDM_idm_system_pnfields(&grp2, &t), 1);
  EXPECT_EQ(fields(t), "AB5 CD10 EF5 ");
  // GRPX fails, and the table in use must stay the one from before.
  EXPECT_EQ(IDM_idm_system_setpnfield(&none), 0);
  EXPECT_EQ(last_error(), IDM_GROUP_NO_EXIST);
  IdmPnFields current{};
  idm_system_get_pnfields(&current);
  EXPECT_EQ(fields(current), "PN16 FN4 ");  // a failed read leaves it
  ASSERT_EQ(IDM_idm_system_setpnfield(&grp2), 1);
  idm_system_get_pnfields(&current);
  EXPECT_EQ(fields(current), "AB5 CD10 EF5 ");
  char out[64];
  // Fields of 5, 10 and 5 split the 18 characters into 5, 10 and the remaining 3.
  IDM_idm_system_wilddisp("12345ABCDEFGHIJxyz", out);
  EXPECT_STREQ(out, "12345,ABCDEFGHIJ,xyz");
}
