/*
 * Checks how the character-set layer tells Shift-JIS lead bytes from single-byte characters, and
 * how the language and character set given to nlslib_set_language show in later calls. That
 * setting outlives the call, so the last test ends by setting Japanese and double-byte again.
 */
#include "platform/nlslib/nlslib.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Nlslib, LeadBytesOfShiftJis) {
  struct Case {
    int byte;
    int lead;
  } cases[] = {{0x41, 0}, {0x80, 0}, {0x81, 1}, {0x9F, 1}, {0xA0, 0}, {0xB1, 0},
               {0xDF, 0}, {0xE0, 1}, {0xFC, 1}, {0xFD, 0}, {0x181, 1}};  // only the low byte counts
  for (const Case& c : cases) EXPECT_EQ(NLS_code_sjischk(c.byte) != 0, c.lead != 0) << std::hex << c.byte;
}

TEST(Nlslib, SingleByteTestReadsTheCharacterAtTheWordsFirstByte) {
  auto word = [](const char* bytes) {
    int32_t w = 0;
    std::memcpy(&w, bytes, 4);
    return w;
  };
  EXPECT_NE(NLS_code_sbcschk(0, word("Abc")), 0);
  EXPECT_NE(NLS_code_sbcschk(0, word("\xB1\x82\xA0")), 0);  // half-width kana, then a lead byte
  // The literal is split because a hex escape takes in every hex digit after it, and "a" is one.
  EXPECT_EQ(NLS_code_sbcschk(0, word("\x82\xA0" "a")), 0);  // a double-byte hiragana
}

TEST(Nlslib, LanguageAndCharacterSetOfNewTexts) {
  nlslib_set_language(NLS_LANG_JAPANESE, NLS_CS_DOUBLE);
  EXPECT_EQ(NLS_code_getlang(), 1);
  EXPECT_EQ(NLS_code_asptxsgt(10), NLS_CS_DOUBLE);
  // The double-byte set is answered as 11, while the English and single-byte sets below come back
  // as their own constants.
  EXPECT_EQ(NLS_code_aspstxdm(NLS_code_asptxsgt(10)), 11);
  nlslib_set_language(NLS_LANG_ENGLISH, NLS_CS_ENGLISH);
  EXPECT_EQ(NLS_code_getlang(), 0);
  EXPECT_EQ(NLS_code_aspstxdm(NLS_code_asptxsgt(10)), NLS_CS_ENGLISH);
  nlslib_set_language(-1, NLS_CS_SINGLE);  // the language stays
  EXPECT_EQ(NLS_code_getlang(), 0);
  EXPECT_EQ(NLS_code_aspstxdm(NLS_code_asptxsgt(10)), NLS_CS_SINGLE);
  nlslib_set_language(NLS_LANG_JAPANESE, NLS_CS_DOUBLE);
}

}  // namespace
