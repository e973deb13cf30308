/*
 * Checks how the locale is turned into language numbers and how the two bounded string copies
 * behave at their limits. The number functions return their result and also store it through the
 * pointer, which may be null for SYS_code_nlslang. Guards set the locale variables and put them
 * back in reverse order, so nested guards act as temporary overrides.
 */
#include "idmsys/sys/code_page.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/env_guard.h"

namespace {

using testsupport::EnvGuard;

TEST(CodePage, LanguageNumbersFollowTheLocale) {
  struct Case {
    const char* locale;
    int ansi, console;
  };
  // The character set can overrule the language: en_US gives 5 with UTF-8 but 0 with ISO-8859-7.
  const Case cases[] = {
      {"ja_JP.UTF-8", 1, 10},   {"ja_JP.SJIS", 1, 10},       {"zh_TW.Big5", 2, 20},
      {"zh_HK.UTF-8", 2, 20},   {"ko_KR.EUC-KR", 3, 30},     {"zh_CN.GB18030", 4, 0},
      {"zh_CN.UTF-8", 4, 0},    {"en_US.UTF-8", 5, 0},       {"C", 5, 0},
      {"de_DE.ISO-8859-1@euro", 5, 0}, {"pl_PL.ISO-8859-2", 6, 0},
      {"ru_RU.KOI8-R", 7, 0},   {"uk_UA.UTF-8", 7, 0},       {"th_TH.UTF-8", 0, 0},
      {"el_GR.ISO-8859-7", 0, 0}, {"en_US.ISO-8859-7", 0, 0},
  };
  EnvGuard ctype("LC_CTYPE", nullptr);
  EnvGuard lang("LANG", nullptr);
  for (const Case& c : cases) {
    EnvGuard all("LC_ALL", c.locale);
    int ansi = -1, console = -1, oem = -1;
    EXPECT_EQ(SYS_code_nlslang(&ansi), c.ansi) << c.locale;
    EXPECT_EQ(ansi, c.ansi) << c.locale;
    EXPECT_EQ(SYS_code_consolelang(&console), c.console) << c.locale;
    EXPECT_EQ(console, c.console) << c.locale;
    EXPECT_EQ(SYS_code_xlang(&oem), c.console) << c.locale;
  }
}

TEST(CodePage, LocaleVariablesTakeTurns) {
  EnvGuard lang("LANG", "ja_JP.UTF-8");
  EnvGuard ctype("LC_CTYPE", nullptr);
  EnvGuard all("LC_ALL", nullptr);
  EXPECT_EQ(SYS_code_nlslang(nullptr), 1);
  {
    // LC_CTYPE wins over LANG, and LC_ALL wins over both. Both guards end with this block, which
    // leaves LANG alone in force again.
    EnvGuard c("LC_CTYPE", "ko_KR.UTF-8");
    EXPECT_EQ(SYS_code_nlslang(nullptr), 3);
    EnvGuard a("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(SYS_code_nlslang(nullptr), 5);
  }
  EnvGuard none("LANG", nullptr);
  EXPECT_EQ(SYS_code_nlslang(nullptr), 5);  // no locale at all: the C locale
}

TEST(CodePage, BoundedCopyCutsAndTellsSo) {
  struct Case {
    const char* src;
    int n;
    const char* want;
    int result;
  };
  // The size n includes the terminator: with n = 4, "abc" fits and gives 0, while "abcd" is cut to
  // "abc" and gives 1.
  const Case cases[] = {
      {"abcd", 4, "abc", 1}, {"abc", 4, "abc", 0},  {"", 4, "", 0},
      {"a", 1, "", 1},       {"\x82\xa0\x82\xa2", 3, "\x82\xa0", 1},  // bytes kept
  };
  for (const Case& c : cases) {
    for (auto copy : {SYS_code_systoqv, SYS_code_qvtosys}) {
      char dst[8];
      memset(dst, 'Z', sizeof dst);
      EXPECT_EQ(copy(dst, c.src, c.n), c.result) << c.src << " " << c.n;
      EXPECT_STREQ(dst, c.want);
      EXPECT_EQ(dst[c.n], 'Z') << "wrote past the size";
    }
  }
  char untouched[2] = {'Z', 'Z'};
  // With size 0 there is no room even for a terminator, so the buffer stays as it was and the
  // result reports a cut.
  EXPECT_EQ(SYS_code_systoqv(untouched, "abc", 0), 1);
  EXPECT_EQ(untouched[0], 'Z');
  EXPECT_EQ(SYS_code_qvtosys(untouched, nullptr, 2), 1);
}

}  // namespace
