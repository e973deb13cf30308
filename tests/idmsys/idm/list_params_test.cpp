// List parameters, sort and range records built from search criteria.
#include "idmsys/idm/list_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "idmsys/idm/pn_fields.h"

namespace {

// Everything but the options and the name stays zero, and a name too long for the field is cut and
// still terminated.
IdmSearchCriteria criteria(int32_t options, const char* name = "") {
  IdmSearchCriteria c{};
  c.options = options;
  std::snprintf(c.name, sizeof c.name, "%s", name);
  return c;
}

std::string calendar(const int32_t c[5]) {
  // Numbers are joined without leading zeros, so 17:00 reads "17:0".
  return std::to_string(c[0]) + "-" + std::to_string(c[1]) + "-" + std::to_string(c[2]) + " " + std::to_string(c[3]) +
         ":" + std::to_string(c[4]);
}

}  // namespace

TEST(ListParams, EveryFieldFromTheCriteria) {
  // Bit 1, which selects the name pattern, is off here.
  IdmSearchCriteria c = criteria(2 | 4 | 8 | 16 | 32 | 64);
  std::strcpy(c.text, "*BOLT*");
  c.kind_mask = 8;
  c.flag_mask = 2;
  std::strcpy(c.user_id, "USR1");
  // Day 60 of a leap year is 31 + 29, so 29 February. The end date is day 61, 1 March, and comes
  // out one day later with its time kept.
  c.from = IdmDate{2024060, 930};
  c.to = IdmDate{2024061, 1700};
  IdmListParams4 p;
  idm_list_params4(&c, IDM_LIST_OF_MODELS, &p);
  EXPECT_EQ(p.flags, 2 | 4 | 8 | 16 | 32 | 64);
  EXPECT_EQ(std::string(p.name), std::string(20, ','));  // no name pattern: every name
  EXPECT_STREQ(p.text, "*BOLT*");
  EXPECT_EQ(p.kinds, 8);
  EXPECT_EQ(p.flag_mask, 2);
  EXPECT_EQ(p.reserved, 0);
  EXPECT_EQ(std::string(p.filter, 8), "USR1    ");
  EXPECT_EQ(calendar(p.from), "2024-2-29 9:30");
  EXPECT_EQ(calendar(p.to), "2024-3-2 17:0");  // the day after 1 March

  IdmSearchCriteria none = criteria(0);
  IdmListParams3 p3;
  idm_list_params3(&none, IDM_LIST_OF_MODELS, &p3);
  EXPECT_EQ(p3.flags, 0);
  // Without their options the kinds default to 31, the five low bits, and the flag mask to 0.
  EXPECT_EQ(p3.kinds, 31);
  EXPECT_EQ(p3.flag_mask, 0);
  none.text[0] = '\0';
  none.options = 2;  // an empty text pattern is no pattern
  idm_list_params3(&none, IDM_LIST_OF_MODELS, &p3);
  EXPECT_EQ(p3.flags, 0);
}

TEST(ListParams, ToDateMovesToTheNextDay) {
  struct Case {
    // The step crosses the year after day 365 of 2023. Day 59 is 28 February in both years, but
    // only 2024 goes on to the 29th; day 121 of 2024 is 30 April, so 1 May follows.
    int32_t date;
    const char* next;
  } cases[] = {{2023365, "2024-1-1 0:0"}, {2024059, "2024-2-29 0:0"}, {2023059, "2023-3-1 0:0"},
               {2024121, "2024-5-1 0:0"}, {2024120, "2024-4-30 0:0"}};
  for (const Case& k : cases) {
    IdmSearchCriteria c = criteria(32);
    c.to = IdmDate{k.date, 0};
    IdmListParams4 p;
    idm_list_params4(&c, IDM_LIST_OF_MODELS, &p);
    EXPECT_EQ(calendar(p.to), k.next) << k.date;
  }
}

TEST(ListParams, NamePatternsOfTheKindsOfList) {
  // The padding expected below rests on field widths that are held outside this test, so they are
  // reset first.
  idm::reset_pnfields();
  IdmSearchCriteria c = criteria(1, "AB*,1?");
  IdmListParams4 p;
  idm_list_params4(&c, IDM_LIST_OF_MODELS, &p);
  EXPECT_EQ(p.flags, 1);
  // The star fills the rest of the first field, 2 + 14 = 16 characters, the question mark becomes
  // one comma, and blanks pad the second field to 4.
  EXPECT_EQ(std::string(p.name), "AB" + std::string(14, ',') + "1,  ");  // over the fields PN 16, FN 4

  // With the name option off, layout 4 keeps only the extension of the name, or a bare star when
  // there is none.
  c = criteria(0, "ABC.QVD");
  idm_list_params4(&c, IDM_LIST_OF_FILES, &p);
  EXPECT_STREQ(p.name, "*.QVD");
  EXPECT_EQ(p.flags, 1);  // always a name for a directory's list
  c = criteria(0, "ABC");
  idm_list_params4(&c, IDM_LIST_OF_FILES, &p);
  EXPECT_STREQ(p.name, "*");
  c = criteria(1, "ABC.QVD");
  idm_list_params4(&c, IDM_LIST_OF_FILES, &p);
  EXPECT_STREQ(p.name, "ABC.QVD");
  IdmListParams3 p3;
  // Layout 3 passes the name on even with the option off, where layout 4 would make it *.QVD.
  c = criteria(0, "AB?.QVD");
  idm_list_params3(&c, IDM_LIST_OF_FILES, &p3);
  EXPECT_STREQ(p3.name, "AB?.QVD");
  EXPECT_EQ(p3.flags, 1);
  // A pattern longer than the field is cut to it.
  c = criteria(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  idm_list_params3(&c, IDM_LIST_OF_FILES, &p3);
  EXPECT_STREQ(p3.name, "ABCDEFGHIJKLMNOPQRST");
}

TEST(ListParams, ServerOptionAloneAndSortRecords) {
  IdmSearchCriteria c = criteria(512 | 1 | 4, "A*");
  IdmListParams4 p4;
  idm_list_params4(&c, IDM_LIST_OF_MODELS, &p4);
  // In layout 4 option 512 pushes out the others, so bits 1 and 4 are gone although they were set.
  EXPECT_EQ(p4.flags, 512);
  IdmListParams3 p3;
  idm_list_params3(&c, IDM_LIST_OF_MODELS, &p3);
  EXPECT_EQ(p3.flags, 1 | 4);  // layout 3 knows no such option
  c.sort = 32;
  c.first = 0x10003;
  c.last = 0x20015;
  IdmSortRecord sort;
  IdmRangeRecord range;
  idm_list_sort_records(&c, &sort, &range);
  // The sort value 32 splits into its digits, key 3 and order 2.
  EXPECT_EQ(sort.order, 2);
  EXPECT_EQ(sort.key, 3);
  // The range keeps the low 16 bits: 0x10003 gives 3 and 0x20015 gives 0x15, which is 21.
  EXPECT_EQ(range.first, 3);
  EXPECT_EQ(range.last, 21);
  EXPECT_EQ(std::string(sort.zero, sizeof sort.zero), std::string(36, '\0'));
}
