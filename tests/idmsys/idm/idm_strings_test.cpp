/*
 * Runs the text helpers on plain and Shift-JIS text: case conversion, double-byte tests, search,
 * copy, replace and remove, blank stripping and the prefix of a report line. Several helpers
 * change the caller's buffer in place, so the cases hand them writable copies and check both the
 * returned value and the text left behind. The prefix test also needs the volume table, which it
 * initialises before use and again at its end.
 */
#include "idmsys/idm/idm_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/volume_table.h"

namespace {

// A lead byte and a trail byte of Shift-JIS.
const std::string kWide = "\x82\xA0";

TEST(IdmStringsTest, CaseConversion) {
  struct Case {
    // cut differs from upper where a lead byte has lost its trail byte: "ab\x82" becomes "AB\x82"
    // in upper, but "AB " in cut.
    std::string text, upper, cut;
  } cases[] = {
      {"abc", "ABC", "ABC"},
      {"a" + kWide + "b", "A" + kWide + "B", "A" + kWide + "B"},
      {"\x82" "a", "\x82" "a", "\x82" "a"},                           // a trail byte is not a letter
      {"ab\x82", "AB\x82", "AB "},                                   // a cut double-byte character
      {"ab\x82 ", "AB\x82 ", "AB  "},
      {"x" + kWide + " ", "X" + kWide + " ", "X" + kWide + " "},     // a whole one stays
      {"A ", "A ", "A "},
      {"a", "A", "a"},                                               // too short to repair
      {"\x82", "\x82", "\x82"},
  };
  for (const Case& c : cases) {
    std::string upper = c.text, cut = c.text;
    IDM_idm1_idmstr_strupr(upper.data());
    EXPECT_EQ(upper, c.upper);
    // The return value is 1 even for one-byte text, which is left alone entirely, so "a" stays
    // lower case.
    EXPECT_EQ(idm_str_upper_cut(cut.data()), 1);
    EXPECT_EQ(cut, c.cut);
  }
}

TEST(IdmStringsTest, DoubleByteTests) {
  struct Case {
    std::string text;
    // cut_inside is 1 when keeping only the first n bytes would split a character. "A\x82\x82"
    // kept to 2 bytes ends in a lone lead byte, while 3 bytes keep the pair whole.
    int n, cut_inside;
  } cases[] = {
      {"AB\x82\xA0", 3, 1},         // byte 2 is a lead byte
      {"A\x82\x82", 3, 0},          // bytes 1 and 2 form one character
      {"A\x82\x82", 2, 1},
      {"ABC", 3, 0},
      {"A", 3, 0},
      {"\x82", 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(IDM_idm1_idmstr_chkduble(c.text.c_str(), c.n), c.cut_inside) << c.n;
  EXPECT_EQ(IDM_idm1_idmstr_chk2byte(("A" + kWide).c_str()), 1);
  EXPECT_EQ(IDM_idm1_idmstr_chk2byte("AB"), 0);
  EXPECT_EQ(IDM_idm1_idmstr_chk2byte("\x82"), 0);  // shorter than two bytes
}

TEST(IdmStringsTest, SearchCopyReplaceRemove) {
  EXPECT_EQ(IDM_idm1_idmstr_chrsearch("ABC", 'C'), 2);
  EXPECT_EQ(IDM_idm1_idmstr_chrsearch("ABC", 'Z'), -1);
  // The terminator does not count as a character to be found.
  EXPECT_EQ(IDM_idm1_idmstr_chrsearch("ABC", 0), -1);

  char out[16];
  EXPECT_EQ(IDM_idm1_idmstr_strccpy(out, "ABC.DWG", '.'), 3);
  EXPECT_STREQ(out, "ABC");
  EXPECT_EQ(IDM_idm1_idmstr_strccpy(out, "ABC", '.'), 3);
  EXPECT_STREQ(out, "ABC");

  char text[] = "A B C";
  EXPECT_STREQ(IDM_idm1_idmstr_replace(text, ' ', '_'), "A_B_C");
  // The replacement above worked in place, so text now holds "A_B_C" and the underscores are there
  // to remove.
  EXPECT_STREQ(IDM_idm1_idmstr_remove(text, '_'), "ABC");

  // 255 and 256 characters pin the limit of the removal from both sides.
  std::string limit(255, '-');
  limit[0] = 'x';
  IDM_idm1_idmstr_remove(limit.data(), '-');
  EXPECT_STREQ(limit.c_str(), "x");
  std::string longer(256, '-');
  IDM_idm1_idmstr_remove(longer.data(), '-');  // beyond the working copy: unchanged
  EXPECT_EQ(std::strlen(longer.c_str()), 256u);

  EXPECT_STREQ(IDM_idm1_idmstr_sjtoeuc(out, kWide.c_str()), kWide.c_str());
  EXPECT_STREQ(IDM_idm1_idmstr_euctosj(out, "abc"), "abc");
}

TEST(IdmStringsTest, BlankStrippers) {
  struct Case {
    const char* text;
    // a is the number of characters left once all blanks are removed. f tells whether a blank was
    // found, with the text cut at the first one. b tells whether trailing blanks were removed;
    // text of blanks alone is left as it is and gives 0.
    int a;
    const char* after_a;
    int f;
    const char* after_f;
    int b;
    const char* after_b;
  } cases[] = {
      {" A B ", 2, "AB", 1, "", 1, " A B"},
      {"AB CD", 4, "ABCD", 1, "AB", 0, "AB CD"},
      {"AB  ", 2, "AB", 1, "AB", 1, "AB"},
      {"   ", 0, "", 1, "", 0, "   "},
      {"", 0, "", 0, "", 0, ""},
      {"AB", 2, "AB", 0, "AB", 0, "AB"},
  };
  for (const Case& c : cases) {
    std::string a = c.text, f = c.text, b = c.text;
    EXPECT_EQ(IDM_idm1_strblnks_Strip_BlanksA(a.data()), c.a) << '"' << c.text << '"';
    EXPECT_STREQ(a.c_str(), c.after_a);
    EXPECT_EQ(IDM_idm1_strblnks_Strip_BlanksF(f.data()), c.f) << '"' << c.text << '"';
    EXPECT_STREQ(f.c_str(), c.after_f);
    EXPECT_EQ(IDM_idm1_strblnks_Strip_BlanksB(b.data()), c.b) << '"' << c.text << '"';
    EXPECT_STREQ(b.c_str(), c.after_b);
  }
}

TEST(IdmStringsTest, Filled) {
  // Filled needs at least five characters with a non-blank among the first five; in the last case
  // it sits in the fifth place.
  EXPECT_EQ(idm_str_filled("19971", 5), 1);
  EXPECT_EQ(idm_str_filled("     9", 5), 0);  // the first five are blanks
  EXPECT_EQ(idm_str_filled("  1", 5), 0);     // too short
  EXPECT_EQ(idm_str_filled("    1", 5), 1);
}

TEST(IdmStringsTest, ReportPrefix) {
  IDM_idm_vvtbl_vvinit();
  int vol = IDM_idm_vvtbl_vvadd(1, "SERVER1", "host");
  IdmModelX x{};
  IDM_idm_idmmodel_putVol(2, &x, vol);
  IDM_idm_idmmodel_putGroup(2, &x, "GR");
  IDM_idm_idmmodel_putModelname(2, &x, "A-VERY-LONG-MODEL-NAME-OF-30-CH");
  char out[40];
  // The volume name is cut to 4 characters and the model name to 20.
  EXPECT_STREQ(IDM_idm1_idmstr_msgformat(2, &x, out), "SERV GR          A-VERY-LONG-MODEL-NA  ");
  IdmModelS s{};
  EXPECT_STREQ(IDM_idm1_idmstr_msgformat(1, &s, out), "                                       ");
  std::strcpy(out, "kept");
  IdmModelSC sc{};
  // For type 3 nothing is written, so the earlier text remains.
  EXPECT_STREQ(IDM_idm1_idmstr_msgformat(3, &sc, out), "kept");
  IDM_idm_vvtbl_vvinit();
}

}  // namespace
