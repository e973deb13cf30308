/*
 * Checks how a model record is turned into one line of fixed columns in a list box and how much of
 * it can be read back from that line. The tests write a record with additem, compare the text by
 * column position, then parse the row into an empty record with getitem. Some fields do not
 * survive the trip, so the values expected back differ from those put in. The last test fills a
 * list from a whole buffer of records.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/mqvd/list_rows.h"
#include "platform/uikit/uikit.h"
#include "platform/uikit/uikit_journal.h"

namespace {

// A one-column list of window 1 of a resource file of the test's own.
class ListRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uikit::reset();
    const std::string dir = ::testing::TempDir();
    // The temporary stream closes the file at the end of this statement, so the loader below finds
    // it complete.
    std::ofstream(dir + "/rowlist.res") << "window 1 400 300\nobject 1 1 list\n";
    UI_uiapi_SetResourceSearchPath(dir.c_str(), "en");
    const int handle = UI_uiapi_LoadResourceFile("rowlist");
    list_ = UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(handle, 1), 1);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override { uikit::reset(); }

  std::string row(int n) {
    UiListInfo info{};
    if (UI_uiapi_ListGetInfo(list_, n, 1, &info) != 0) return "<none>";
    std::string text = info.texts[0] ? info.texts[0] : "<null>";
    for (char* t : info.texts) std::free(t);
    return text;
  }

  // An extended client record with the fields the rows show.
  static IdmModelXC part(const char* name, int dwgtype, int status, int form) {
    IdmModelXC r{};
    const int t = IDM_REC_XC;
    IDM_idm_idmmodel_putModelname(t, &r, name);
    IDM_idm_idmmodel_putDwgtype(t, &r, dwgtype);
    IDM_idm_idmmodel_putDwgver(t, &r, "A3");
    r.x.read_status = status;
    IDM_idm_idmmodel_putPlotF(t, &r, 1);
    IDM_idm_idmmodel_putCompF(t, &r, 1);
    IDM_idm_idmmodel_putModeltext(t, &r, "Bracket");
    IDM_idm_idmmodel_putUuserid(t, &r, "USER01");
    const IdmDate d{2023045, 1230};
    IDM_idm_idmmodel_putUpdate(t, &r, &d);
    IDM_idm_idmmodel_putApldata1(t, &r, static_cast<uint32_t>(form));
    return r;
  }

  // s must not be longer than n, because the number of blanks is an unsigned difference.
  static std::string pad(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

  UiObject* list_ = nullptr;
};

TEST_F(ListRowsTest, ClientRowWrittenAndReadBack) {
  IdmModelXC r = part("PART1.DWG", 16, 3, 1);
  ASSERT_EQ(MQVD_mqvd1_modellbx_additem(list_, 1, IDM_REC_XC, &r), 1);
  // Flags take columns 0 to 4, the name 5 to 24, the status 26 and 27, the kind 29 to 32, the text
  // 34 to 90, the user 92 to 99, and the date starts at 101. The substr positions in the other
  // tests rest on this layout.
  EXPECT_EQ(row(1), "P  C " + pad("PART1", 20) + " RO LDA3 " + pad("Bracket", 57) + " " + pad("USER01", 8) + " " +
                        "2023045");

  IdmModelXC back{};
  ASSERT_EQ(MQVD_mqvd1_modellbx_getitem(list_, 1, IDM_REC_XC, &back), 1);
  EXPECT_STREQ(back.sc.name, "PART1");
  EXPECT_EQ(IDM_idm_idmmodel_getPlotF(IDM_REC_XC, &back), 1);
  EXPECT_EQ(IDM_idm_idmmodel_getRasterF(IDM_REC_XC, &back), 0);
  // Only a nonzero flag is asked for here, not the 1 that was put in.
  EXPECT_NE(IDM_idm_idmmodel_getCompF(IDM_REC_XC, &back), 0);
  EXPECT_EQ(back.x.read_status, 3);
  EXPECT_EQ(back.x.dwgtype, 16);
  EXPECT_STREQ(back.x.dwgver, "A3");
  EXPECT_STREQ(back.x.text, "");  // the text is not read back

  // No row there: 0 and the record as it was.
  IdmModelXC kept = part("KEEP", 1, 1, 1);
  EXPECT_EQ(MQVD_mqvd1_modellbx_getitem(list_, 7, IDM_REC_XC, &kept), 0);
  EXPECT_STREQ(kept.sc.name, "KEEP");
}

TEST_F(ListRowsTest, StatusKindAndDateColumns) {
  // Each case pairs a type, status and date form with the columns they give and the values parsed
  // back. All records carry version A3, but none of these kinds shows it, unlike type 16 in the
  // test above.
  const struct {
    int dwgtype, status, form;
    std::string status_col, kind_col, date_col;
    int status_back, type_back;
  } cases[] = {
      {3, 1, 1, "  ", "    ", "2023045", 1, 0},     // bits 1 and 2 together: no label
      {8, 5, 3, "BD", "W3  ", "14/02/2023", 0, 8},  // BD shown, not stored back
      {512, 0, 4, "??", "WPD ", "2023/02/14", 0, 512},
      {7, 4, 2, "LK", "W2  ", "02/14/2023", 4, 7},
  };
  for (const auto& c : cases) {
    IdmModelXC r = part("A.DWG", c.dwgtype, c.status, c.form);
    MQVD_mqvd1_modellbx_additem(list_, 1, IDM_REC_XC, &r);
    const std::string text = row(1);
    EXPECT_EQ(text.substr(26, 2), c.status_col) << c.dwgtype;
    EXPECT_EQ(text.substr(29, 4), c.kind_col) << c.dwgtype;
    EXPECT_EQ(text.substr(101), c.date_col) << c.form;
    IdmModelXC back{};
    MQVD_mqvd1_modellbx_getitem(list_, 1, IDM_REC_XC, &back);
    EXPECT_EQ(back.x.read_status, c.status_back) << c.status;
    EXPECT_EQ(back.x.dwgtype, c.type_back) << c.dwgtype;
  }
  // A date the calendar refuses leaves ten blanks.
  IdmModelXC r = part("A.DWG", 1, 1, 3);
  // The blanks keep the width of a date written with slashes, as form 3 would give it.
  const IdmDate none{0, 0};
  IDM_idm_idmmodel_putUpdate(IDM_REC_XC, &r, &none);
  MQVD_mqvd1_modellbx_additem(list_, 2, IDM_REC_XC, &r);
  EXPECT_EQ(row(2).substr(101), std::string(10, ' '));
}

TEST_F(ListRowsTest, ServerNamesKeepTheirBlanksAndGroupLayoutShifts) {
  IdmModelX s{};
  IDM_idm_idmmodel_putGroup(IDM_REC_X, &s, "GRP1");
  IDM_idm_idmmodel_putUser(IDM_REC_X, &s, "USR001");
  IDM_idm_idmmodel_putModelname(IDM_REC_X, &s, "AB.CD");
  IDM_idm_idmmodel_putPlotF(IDM_REC_X, &s, 1);
  IDM_idm_idmmodel_putReadF(IDM_REC_X, &s, 2);
  ASSERT_EQ(MQVD_mqvd1_modellbx_additem(list_, 1, IDM_REC_X, &s), 1);
  ASSERT_EQ(MQVD_mqvd1_modellbx_additem2(list_, 2, IDM_REC_X, &s), 1);
  EXPECT_EQ(row(1).substr(0, 28), "P    " + pad("AB.CD", 20) + " PW");
  // Group and user with their blanks take 12 columns, so the 28 compared above become 40 here.
  EXPECT_EQ(row(2).substr(0, 40), "GRP1 USR001 P    " + pad("AB.CD", 20) + " PW");

  IdmModelX back{};
  ASSERT_EQ(MQVD_mqvd1_modellbx_getitem(list_, 1, IDM_REC_X, &back), 1);
  // The server name comes back with all 20 columns, blanks included, and its dot is not taken for
  // an extension.
  EXPECT_EQ(std::string(back.s.name), pad("AB.CD", 20));
  IdmModelX back2{};
  ASSERT_EQ(MQVD_mqvd1_modellbx_getitem2(list_, 2, IDM_REC_X, &back2), 1);
  EXPECT_EQ(std::string(back2.s.name), pad("AB.CD", 20));
  EXPECT_EQ(back2.x.read_status, 2);
  // The second layout shows the group, but reading the row back does not store it.
  EXPECT_STREQ(back2.s.group, "");

  // Short records carry the name only; the client name loses its extension.
  IdmModelSC c{};
  // Without its extension this name is exactly 20 characters long and fills the name column; the
  // row ends there.
  IDM_idm_idmmodel_putModelname(IDM_REC_SC, &c, "LONGFILENAME12345678.DWG");
  MQVD_mqvd1_modellbx_additem(list_, 3, IDM_REC_SC, &c);
  EXPECT_EQ(row(3), "     LONGFILENAME12345678");
  IdmModelSC cback{};
  MQVD_mqvd1_modellbx_getitem(list_, 3, IDM_REC_SC, &cback);
  EXPECT_STREQ(cback.name, "LONGFILENAME12345678");
}

TEST_F(ListRowsTest, FillPoursTheBufferFromTheFirstRow) {
  IdmMem buffer{};
  ASSERT_TRUE(IDM_idm_idmmem_init(&buffer, IDM_REC_XC));
  ASSERT_TRUE(IDM_idm_idmmem_allocate(&buffer, 3));
  IdmMemArray* cursor = IDM_idm_memarray_open(&buffer);
  const char* names[] = {"A.DWG", "B.DWG", "C.DWG"};
  for (const char* n : names) {
    IdmModelXC r = part(n, 1, 1, 1);
    IDM_idm_memarray_writexc(cursor, &r, 1);
  }
  IDM_idm_memarray_close(cursor);
  // The 4 is the date form, which here overrides form 1 in the records, and the 2 is the first row
  // to fill, so the three records land in rows 2 to 4.
  ASSERT_EQ(mqvd_modellbx_fill(list_, 4, &buffer, 2), 1);
  EXPECT_EQ(row(1), "<null>");  // a row made without an item
  IdmModelXC none{};
  EXPECT_EQ(MQVD_mqvd1_modellbx_getitem(list_, 1, IDM_REC_XC, &none), 0);
  EXPECT_EQ(row(2).substr(5, 1), "A");
  EXPECT_EQ(row(4).substr(5, 1), "C");
  EXPECT_EQ(row(4).substr(101), "2023/02/14");
  EXPECT_EQ(row(5), "<none>");
  // Clearing also removes row 1, which never had an item.
  mqvd_modellbx_clear(list_);
  EXPECT_EQ(row(1), "<none>");
  IDM_idm_idmmem_free(&buffer);
}

}  // namespace
