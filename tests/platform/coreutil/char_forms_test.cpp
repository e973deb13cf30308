// Half-width and full-width forms and the stored length without blanks.
#include <gtest/gtest.h>

#include <string>

#include "platform/coreutil/coreutil.h"

namespace {

std::string convert(int32_t mode, const std::string& text) {
  std::string buf = text;
  buf.resize(text.size() * 2 + 1);
  int32_t length = static_cast<int32_t>(text.size());
  EXPECT_EQ(C_func1_kjchng(mode, buf.data(), &length), 0);
  buf.resize(static_cast<size_t>(length));
  return buf;
}

TEST(CharForms, HalfWidthTextGoesFullWidthAndBack) {
  struct Case {
    std::string narrow, wide;
  } cases[] = {
      {"AB 1", "\x82\x60\x82\x61\x81\x40\x82\x50"},
      {"a\\|~", "\x82\x81\x81\x5f\x81\x62\x81\x60"},
      {"\x8a\xbf" "A", "\x8a\xbf\x82\x60"},                // a kanji passes whole
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert(2, c.narrow), c.wide) << c.narrow;
    EXPECT_EQ(convert(3, c.wide), c.narrow) << c.narrow;
  }
}

TEST(CharForms, EveryAsciiCharacterComesBackUnchangedAndKatakanaKeepTheirWidth) {
  std::string all;
  for (int c = 0x20; c <= 0x7E; ++c) all += static_cast<char>(c);
  std::string wide = convert(2, all);
  EXPECT_EQ(wide.size(), all.size() * 2);
  EXPECT_EQ(convert(3, wide), all);
  EXPECT_EQ(convert(2, "\xbf\xde"), "\xbf\xde");  // half-width so with its voiced mark
  EXPECT_EQ(convert(3, "\x83\x5c"), "\x83\x5c");  // full-width so
}

TEST(CharForms, ATrailByteIsNeverTakenForACharacterOfItsOwn) {
  // The trail byte of the katakana so (0x83 0x5C) is the backslash code;
  // a lead byte at the very end has no trail and stays a byte.
  EXPECT_EQ(convert(2, "\x83\x5c"), "\x83\x5c");
  EXPECT_EQ(convert(3, "A\x83"), "A\x83");
  int32_t length = 2;
  char text[4] = "AB";
  EXPECT_EQ(C_func1_kjchng(1, text, &length), 1);  // no such mode: the text stays
  EXPECT_EQ(length, 2);
  EXPECT_STREQ(text, "AB");
  length = 0;  // an empty text stays empty
  EXPECT_EQ(C_func1_kjchng(2, text, &length), 0);
  EXPECT_EQ(length, 0);
}

TEST(CharForms, StoredLengthWithoutTrailingBlanks) {
  struct Case {
    int32_t charset;
    std::string text;
    int32_t length;
  } cases[] = {
      {10, "AB  ", 2},
      {10, "A B ", 3},
      {10, "    ", 0},
      {10, "", 0},
      {10, "\x82\x60\x82\x61\x81\x40", 2},  // full-width AB and a full-width blank
      {11, "\x82\x60\x82\x61\x81\x40", 4},
      {10, "\x8a\xbf ", 2},                  // a kanji has no single-byte form
      {10, "\x83\x5c\x20", 2},  // nor has a full-width katakana
      {10, "\xbf\x20", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(C_tool1_txtrlen(c.charset, static_cast<int32_t>(c.text.size()), c.text.data()), c.length)
        << c.charset << " '" << c.text << "'";
  EXPECT_EQ(C_tool1_txtrlen(10, 2, "AB  "), 2);  // only the bytes given are read
  EXPECT_EQ(C_tool1_txtrlen(10, 3, nullptr), 0);
}

}  // namespace
