/*
 * Checks the text, path, memory and file helpers with literal inputs and exact results. The tests
 * share no state, so each can run alone. The double-byte tests turn on one rule: a byte that
 * follows a lead byte belongs to the same character, so neither case change nor search may treat
 * it as a letter. Failures are covered next to the normal results, with the value returned and
 * what is left in the output argument.
 */
#include "idmsys/dwgformat/text_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/temp_dir.h"

TEST(TextUtils, ByteSwaps) {
  // Just the low 16 bits count: 0x1234 becomes 0x3412 and the 0xAABB above it is dropped.
  EXPECT_EQ(dwg_swap16(0xAABB1234u), 0x3412u);
  EXPECT_EQ(dwg_swap32(0x11223344u), 0x44332211u);
  unsigned char b[4] = {1, 2, 3, 4};
  dwg_swap32_inplace(b);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 4), std::string("\4\3\2\1", 4));
}

TEST(TextUtils, MemoryBlocks) {
  void* p = nullptr;
  ASSERT_EQ(dwg_mem_grow(&p, 16, 16), 0);  // a null block is a fresh zeroed one
  for (int i = 0; i < 32; ++i) EXPECT_EQ(static_cast<char*>(p)[i], 0);
  std::memset(p, 7, 32);
  ASSERT_EQ(dwg_mem_grow(&p, 32, 1000), 0);
  EXPECT_EQ(static_cast<char*>(p)[31], 7);  // contents kept
  dwg_mem_free(p);
  dwg_mem_free(nullptr);
  p = std::malloc(8);
  // SIZE_MAX + 2 would wrap round to 1, a size that is easy to get, so the overflow has to be
  // noticed. After the failure the caller's pointer is null.
  EXPECT_EQ(dwg_mem_grow(&p, SIZE_MAX, 2), 56);  // a block that cannot be had
  EXPECT_EQ(p, nullptr);
}

TEST(TextUtils, PathJoinAndSplit) {
  char out[600];
  EXPECT_EQ(dwg_path_join(out, sizeof out, "C:\\DIR", "A.DWG"), 12);
  EXPECT_STREQ(out, "C:\\DIR\\A.DWG");
  dwg_path_join(out, sizeof out, "C:\\DIR\\", "A.DWG");
  EXPECT_STREQ(out, "C:\\DIR\\A.DWG");
  std::string long_dir(300, 'd');
  // The directory is cut to 255 characters before joining: 255 + 1 backslash + 1 letter = 257.
  EXPECT_EQ(dwg_path_join(out, sizeof out, long_dir.c_str(), "X"), 257);
  EXPECT_EQ(std::string(out), std::string(255, 'd') + "\\X");
  EXPECT_EQ(dwg_path_join(out, 8, "C:\\DIR", "A.DWG"), -1);  // does not fit: refused
  EXPECT_STREQ(out, "");

  // The directory comes without its closing backslash. A backslash at index 0 leaves an empty
  // directory, and dwg_path_name then returns the text whole, backslash included.
  const std::pair<const char*, const char*> dirs[] = {
      {"C:\\DIR\\A.DWG", "C:\\DIR"}, {"A.DWG", ""}, {"\\A.DWG", ""}};
  for (auto [path, dir] : dirs) {
    dwg_path_dir(path, out);
    EXPECT_STREQ(out, dir) << path;
  }
  EXPECT_STREQ(dwg_path_name("C:\\DIR\\A.DWG"), "A.DWG");
  EXPECT_STREQ(dwg_path_name("\\A.DWG"), "\\A.DWG");
  // A dot in a directory name does not count. Null means the last part has no dot, while an empty
  // string means nothing follows the dot.
  EXPECT_EQ(dwg_path_ext("C:\\D.X\\FILE"), nullptr);
  EXPECT_STREQ(dwg_path_ext("C:\\D\\FILE."), "");
  EXPECT_STREQ(dwg_path_ext("C:\\D\\FILE.DWG"), "DWG");

  char path[32] = "C:\\D.X\\FILE.DWG";
  EXPECT_STREQ(dwg_path_cut_ext(path), "C:\\D.X\\FILE");
  EXPECT_STREQ(dwg_path_add_ext(path, sizeof path, "BAK"), "C:\\D.X\\FILE.BAK");
  // An extension already present is kept, so BAK stays and TMP is ignored.
  EXPECT_STREQ(dwg_path_add_ext(path, sizeof path, "TMP"), "C:\\D.X\\FILE.BAK");
}

TEST(TextUtils, CaseChangeStepsOverDoubleByteCharacters) {
  // 0x82 0x61 is one character whose second byte is a lower-case 'a'.
  char text[] = "ab\x82" "ac\x83" "Z";
  dwg_str_upper(text);
  EXPECT_STREQ(text, "AB\x82" "aC\x83" "Z");
  dwg_str_lower(text);
  EXPECT_STREQ(text, "ab\x82" "ac\x83" "Z");
  char tail[] = "a\x82";  // a lead byte right before the end stops the walk
  EXPECT_STREQ(dwg_str_upper(tail), "A\x82");
  EXPECT_EQ(dwg_stricmp("QvSvPath", "QVSVPATH"), 0);
  EXPECT_EQ(dwg_strnicmp("abcX", "ABCY", 3), 0);
  EXPECT_NE(dwg_strcmpi("abc", "abd"), 0);
}

TEST(TextUtils, SearchWithWildcard) {
  const char* t = "ABC";
  // The comma in the pattern stands for one arbitrary character, so "A,C" matches both ABC and
  // AXC.
  EXPECT_EQ(dwg_str_search(t, "A,C"), t);
  EXPECT_NE(dwg_str_search("AXC", "A,C"), nullptr);
  const char* aaab = "AAAB";
  // The try at offset 0 fails at the third character, and the search must resume at offset 1, not
  // behind the characters already compared.
  EXPECT_EQ(dwg_str_search(aaab, "AAB"), aaab + 1);
  EXPECT_EQ(dwg_str_search("ABD", "ABC"), nullptr);
}

TEST(TextUtils, FindNeverMatchesInsideADoubleByteCharacter) {
  // "\x82\x41" is one character; the 'A' inside it must not match, the
  // 'A' after it must.
  const char* text = "\x82" "AXA";
  const char* match = nullptr;
  ASSERT_EQ(dwg_str_find("A", text, &match), 0);
  EXPECT_EQ(match, text + 3);
  EXPECT_EQ(dwg_str_find(text, "A", &match), 0);  // the shorter text is the pattern
  EXPECT_EQ(match, text + 3);
  EXPECT_EQ(dwg_str_find("A", "\x82" "A", &match), -1);
  EXPECT_EQ(dwg_str_find("", text, &match), -1);
  EXPECT_EQ(dwg_str_find(nullptr, text, &match), -1);
}

TEST(TextUtils, ShiftJisState) {
  // Positions count from 1: byte 1 is a lead byte (1), byte 2 its second byte (2), byte 3 a single
  // character (0). Positions 0 and 4 lie outside the text and give 0.
  const char* t = "\x82\xA0" "A";
  EXPECT_EQ(dwg_sjis_state(t, 1), 1);
  EXPECT_EQ(dwg_sjis_state(t, 2), 2);
  EXPECT_EQ(dwg_sjis_state(t, 3), 0);
  EXPECT_EQ(dwg_sjis_state(t, 0), 0);
  EXPECT_EQ(dwg_sjis_state(t, 4), 0);
  EXPECT_EQ(dwg_sjis_state("\x82\x7F", 2), 0);
  for (int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_EQ(dwg_sjis_lead(b), 1) << b;
  for (int b : {0x41, 0x80, 0xA0, 0xDF, 0xFD}) EXPECT_EQ(dwg_sjis_lead(b), 0) << b;
}

TEST(TextUtils, CharacterCodes) {
  // Row 0x24 gives the lead byte 0x81 + (0x24 - 0x21) / 2 = 0x82; the row is even, so the cell
  // becomes 0x22 + 0x7E = 0xA0.
  EXPECT_EQ(dwg_jis_to_sjis(0x2422), 0x82A0u);
  EXPECT_EQ(dwg_sjis_to_jis(0x82A0), 0x2422u);
  // Row 0x7E ends at lead byte 0xEF, so 0xF040 has no JIS code and comes back unchanged.
  EXPECT_EQ(dwg_sjis_to_jis(0xF040), 0xF040u);
  // Every JIS row and cell converts there and back.
  for (uint32_t h = 0x21; h <= 0x7E; ++h)
    for (uint32_t l = 0x21; l <= 0x7E; ++l)
      ASSERT_EQ(dwg_sjis_to_jis(dwg_jis_to_sjis(h * 256 + l)), h * 256 + l) << h << " " << l;
  EXPECT_EQ(dwg_code_widen(0x41), 0x41u);
  EXPECT_EQ(dwg_code_widen(0xB1), 0x8EB1u);
  EXPECT_EQ(dwg_code_widen(0x2422), 0xA422u);
  EXPECT_EQ(dwg_code_narrow(0x8EB1), 0xB1u);
  EXPECT_EQ(dwg_code_narrow(0x8041), 0x41u);
  EXPECT_EQ(dwg_fmt_false(), 0);
  EXPECT_EQ(dwg_fmt_true(), 1);
}

TEST(TextUtils, FilePutWritesInPiecesWithoutTruncating) {
  testsupport::TempDir dir;
  std::string path = dir.file("put.bin");
  std::string big(40000, 'x');
  // One differing byte makes a repeated or shifted piece visible in the comparison.
  big[16384] = 'y';
  ASSERT_EQ(dwg_file_put(big.data(), big.size(), path.c_str()), 0);
  EXPECT_EQ(testsupport::read_file(path), big);
  ASSERT_EQ(dwg_file_put("ab", 2, path.c_str()), 0);  // not truncated
  EXPECT_EQ(testsupport::read_file(path).substr(0, 3), "abx");
  EXPECT_EQ(testsupport::read_file(path).size(), big.size());
  EXPECT_EQ(dwg_file_put("ab", 2, dir.file("no/such/dir").c_str()), 2);
}
