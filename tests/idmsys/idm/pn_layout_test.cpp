/*
 * Checks how comma-separated part numbers are laid out in a text of 20 characters, each field
 * starting at the column given by the widths before it. The plain form pads fields with blanks;
 * the wildcard form also writes a comma for each character that may be anything. Both fill the
 * caller's 21 bytes and return that pointer.
 */
#include "idmsys/idm/pn_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fields not given keep width 0.
IdmPnFields widths(std::initializer_list<int> list) {
  IdmPnFields fields{};
  int i = 0;
  for (int w : list) fields.field[i++].width = w;
  return fields;
}

TEST(PnLayoutTest, PartNumbersAndWildcards) {
  // The widths add up to exactly 20, with columns at 0, 3, 7, 13 and 15. In "A?,*,1" the question
  // mark becomes one comma, the star fills the four places of its field and 1 lands at 7. Fields
  // after the fifth are dropped.
  const IdmPnFields table = widths({3, 4, 6, 2, 5});
  struct Case {
    const char* text;
    bool wildcard;
    const char* out;
  } cases[] = {
      {"ABC,D,12?4,XY,Z", false, "ABCD   12?4  XYZ    "},
      {"ABCDE,F", false, "ABCF                "},  // DE is cut
      {"ABCDE", false, "ABCDE               "},    // no comma: nothing cuts
      {"", false, "                    "},
      {",,X", false, "       X            "},
      {"*", true, ",,,,,,,,,,,,,,,,,,,,"},
      {"ABC,*", true, "ABC,,,,,,,,,,,,,,,,,"},
      {"A?,*,1", true, "A, ,,,,1            "},
      {"ABCDE*,F", true, "ABCF                "},   // a star past its field fills nothing
      {"A,B,C,D,E,F,G,H,I", false, "A  B   C     D E    "},
  };
  for (const Case& c : cases) {
    char out[21];
    const char* result = c.wildcard ? IDM_idm1_idmstr_wildtostr(c.text, &table, out)
                                    : IDM_idm1_idmstr_filldwgname(c.text, &table, out);
    EXPECT_EQ(result, out);
    EXPECT_STREQ(out, c.out) << c.text;
  }
}

// Widths that add up to more than 20 (or are negative) never move writing
// beyond position 20.
TEST(PnLayoutTest, TablesWiderThanAPartNumber) {
  // With 18 and 4, two places remain for the second field, so BCDEFG is cut to BC; with three
  // tens, the third field would start at 20 and is dropped. A negative width takes no room: D
  // vanishes and E follows ABC directly.
  struct Case {
    IdmPnFields table;
    const char* text;
    bool wildcard;
    const char* out;
  } cases[] = {
      {widths({16, 8, 8}), "ABCDEFGHIJKLMNOP,QRSTUVWXYZ,12", false, "ABCDEFGHIJKLMNOPQRST"},
      {widths({16, 8, 8}), "A,*,1", true, "A               ,,,,"},
      {widths({10, 10, 10}), "A,B,C", false, "A         B         "},
      {widths({30}), "*", true, ",,,,,,,,,,,,,,,,,,,,"},
      {widths({18, 4}), "A,BCDEFG,X", false, "A                 BC"},
      {widths({3, -5, 4}), "ABC,D,E", false, "ABCE                "},
  };
  for (const Case& c : cases) {
    char out[22];
    // Index 20 is for the terminator, so a changed mark here means writing past the end.
    out[21] = '#';
    if (c.wildcard) {
      IDM_idm1_idmstr_wildtostr(c.text, &c.table, out);
    } else {
      IDM_idm1_idmstr_filldwgname(c.text, &c.table, out);
    }
    EXPECT_STREQ(out, c.out) << c.text;
    EXPECT_EQ(out[21], '#');
  }
}

}  // namespace
