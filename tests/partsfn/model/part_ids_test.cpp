// Part ids: splitting, flattening, escapes, comparisons, the process tag
// and the free separator; with Shift-JIS texts, whose trail bytes may
// carry the codes of the backslash and the separator.
#include "partsfn/model/part_ids.h"

#include <unistd.h>

#include <string>

#include "parts_fixture.h"

namespace {

// Katakana so (trail byte 0x5C, the backslash) and po (trail byte 0x7C,
// the separator |).
const std::string kSo = "\x83\x5c";
const std::string kPo = "\x83\x7c";

class PartIdsTest : public PartsTest {};

// The fields are filled with blanks and carry no terminator, so the lengths are kept beside them.
// The copies have no bound: id must not pass 16 bytes or suffix 4.
PartId make_id(const std::string& id, const std::string& suffix) {
  PartId p;
  std::memset(p.id, ' ', sizeof p.id);
  std::memset(p.suffix, ' ', sizeof p.suffix);
  std::memcpy(p.id, id.data(), id.size());
  std::memcpy(p.suffix, suffix.data(), suffix.size());
  p.id_length = static_cast<int32_t>(id.size());
  p.suffix_length = static_cast<int32_t>(suffix.size());
  return p;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(PartIdsTest, DivideSplitsAtTheFirstUnescapedSeparator) {
  // Each escaped character takes two bytes, so the longest legal text is 32 + 1 + 8 = 41. Trailing
  // blanks beyond it are allowed, but a further visible character is refused with 2.
  const std::string id41 = repeat("\\A", 16) + "|" + repeat("\\B", 4);  // 41 visible characters
  struct Case {
    // Kind 1 reads the whole text as an id, so A|B keeps its separator; kind 2 reads it as a
    // suffix; kind 3 splits it. In AB\\|C the first backslash escapes the second, which leaves the
    // separator free to split.
    int32_t kind;
    std::string text;
    int32_t rc;
    std::string id, suffix;
  } cases[] = {
      {3, "AB|C", 0, "AB", "C"},
      {3, "AB\\|C", 0, "AB|C", ""},
      {3, "A|B|C", 2, "", ""},
      {3, "AB\\\\|C", 0, "AB\\", "C"},
      {3, id41, 0, repeat("A", 16), "BBBB"},
      {3, id41 + "   ", 0, repeat("A", 16), "BBBB"},
      {3, id41 + "x", 2, "", ""},
      {3, id41 + "x   ", 2, "", ""},
      {3, repeat("A", 17) + "|1", 2, "", ""},
      {3, "AB|12345", 2, "", ""},
      {3, kPo + "|1", 0, kPo, "1"},      // the trail byte of po is no separator
      {3, kSo + "|1", 0, kSo, "1"},      // nor is the trail byte of so an escape
      {3, "\xbf|1", 0, "\xbf", "1"},     // a half-width katakana stays one byte
      {1, "\x82\x60\x82\x61", 0, "AB", ""},  // full-width AB is taken in single-byte form
      {1, repeat("B", 16) + "  ", 0, repeat("B", 16), ""},
      {1, repeat("B", 17), 2, "", ""},
      {1, "A|B", 0, "A|B", ""},
      {2, "1234", 0, "", "1234"},
      {2, "12345", 2, "", ""},
      {2, "\\1\\2\\3\\4", 0, "", "1234"},
  };
  for (const Case& c : cases) {
    PartId out;
    // The 0x5A fill shows that the call itself writes the blanks and both lengths. After a refusal
    // the fields are not compared.
    std::memset(&out, 0x5A, sizeof out);
    ASSERT_EQ(C_parts_divideid(c.kind, c.text.c_str(), &out), c.rc) << c.kind << " " << c.text;
    if (c.rc != 0) continue;
    EXPECT_EQ(std::string(out.id, 16), c.id + std::string(16 - c.id.size(), ' ')) << c.text;
    EXPECT_EQ(out.id_length, static_cast<int32_t>(c.id.size())) << c.text;
    EXPECT_EQ(std::string(out.suffix, 4), c.suffix + std::string(4 - c.suffix.size(), ' ')) << c.text;
    EXPECT_EQ(out.suffix_length, static_cast<int32_t>(c.suffix.size())) << c.text;
  }
  PartId out;
  // An unknown kind gives 10, not 2, and still sets the id length to 0.
  EXPECT_EQ(C_parts_divideid(4, "AB", &out), 10);
  EXPECT_EQ(out.id_length, 0);
}

TEST_F(PartIdsTest, FlatWritesFieldsTrimmedOrEscapedByTheFlags) {
  struct Case {
    // The low bits choose the fields, 1 the id and 2 the suffix. 0x10000 trims the blanks and
    // 0x20000 escapes separators, so 0x30003 turns A|B with 1 into A\|B|1. With both fields asked
    // for, an empty suffix still leaves the separator at the end.
    int32_t kind;
    PartId id;
    std::string text;
  } cases[] = {
      {0x10003, make_id("AB", "1"), "AB|1"},
      {3, make_id("AB", "1"), "AB" + std::string(14, ' ') + "|1   "},
      {0x10001, make_id("AB", "1"), "AB"},
      {0x10002, make_id("AB", "1"), "1"},
      {0x30003, make_id("A|B", "1"), "A\\|B|1"},
      {0x20001, make_id("A|B", ""), "A\\|B" + std::string(13, ' ')},
      {0x30003, make_id(kPo + "\\", ""), kPo + "\\|"},  // only single-byte separators get a backslash
      {0x10001, make_id("AB", ""), "AB"},
      {0x30003, make_id(repeat("|", 16), "||||"), repeat("\\|", 16) + "|" + repeat("\\|", 4)},
  };
  for (const Case& c : cases) {
    // The buffer must take the longest result, 16 and 4 escaped separators with one between them:
    // 41 bytes and the terminator. The fill with Z shows that the terminator is written.
    char out[kPartFlatIdBytes];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(C_parts_flatid(c.kind, c.id, out), static_cast<int32_t>(c.text.size())) << c.text;
    EXPECT_EQ(std::string(out), c.text);
  }
  char out[8] = "junk";
  EXPECT_EQ(C_parts_flatid(4, make_id("AB", "1"), out), 0);
  EXPECT_STREQ(out, "");
}

TEST_F(PartIdsTest, EscapesAreRemovedOrDoubledOverSingleByteBackslashesOnly) {
  struct Case {
    int32_t mode, count;
    std::string in, out;
  } cases[] = {
      {1, 99, "a\\\\b", "a\\b"},
      {2, 99, "a\\b", "a\\\\b"},
      {1, 99, "a\\|b\\", "a|b"},
      {1, 99, kSo + "x", kSo + "x"},
      {2, 99, kSo, kSo},
      {1, 99, "\\" + kSo, kSo},
      {1, 2, "abc", "ab"},
      {2, 3, "a\\b\\", "a\\\\b"},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(C_parts_convnesc(c.mode, c.count, c.in.c_str(), out), static_cast<int32_t>(c.out.size())) << c.in;
    EXPECT_EQ(std::string(out), c.out) << c.mode << " " << c.in;
  }
  char out[8] = "x";
  EXPECT_EQ(C_parts_convnesc(3, 5, "abc", out), 0);
}

TEST_F(PartIdsTest, FindTakesOnlyUnescapedSingleBytes) {
  struct Case {
    std::string text;
    // Positions count bytes from 1, and 0 means not found. In AB\|C|D the separator at 4 is
    // escaped, so 6 is the answer. A backslash before po covers both its bytes, so the separator
    // after it is found at 4.
    int32_t count, position;
  } cases[] = {
      {"AB|C", 99, 3},  {"AB\\|C|D", 99, 6}, {kPo + "|", 99, 3}, {"A\\\\|", 99, 4},
      {"ABC", 99, 0},   {"AB|", 2, 0},       {"\\" + kPo + "|", 99, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(C_parts_findnesc('|', c.count, c.text.c_str()), c.position) << c.text;
}

TEST_F(PartIdsTest, SameAndSpaceCompareTheChosenParts) {
  PartId a = make_id("AB", "1"), b = make_id("AB", "2"), c = make_id("AC", "1");
  // Kind 0 chooses no field, so different ids count as the same; C_parts_spaceid answers 1 for it
  // likewise.
  EXPECT_EQ(C_parts_sameid(0, a, c), 1);
  EXPECT_EQ(C_parts_sameid(1, a, b), 1);
  EXPECT_EQ(C_parts_sameid(2, a, b), 0);
  EXPECT_EQ(C_parts_sameid(3, a, a), 1);
  EXPECT_EQ(C_parts_sameid(3, a, c), 0);

  PartId blank = make_id("   ", "");
  PartId lead_blank = make_id(" A", "1");
  // With the length cut to 1 the A lies outside the id, so the id counts as blank although the
  // field holds a letter.
  lead_blank.id_length = 1;
  EXPECT_EQ(C_parts_spaceid(3, blank), 1);
  EXPECT_EQ(C_parts_spaceid(1, lead_blank), 1);
  EXPECT_EQ(C_parts_spaceid(2, lead_blank), 0);
  EXPECT_EQ(C_parts_spaceid(1, a), 0);
  EXPECT_EQ(C_parts_spaceid(0, a), 1);
}

TEST(PartIdsMarks, DrawingIdFirstBytesThatMarkAnEntry) {
  struct Case {
    int first, marked;
  } cases[] = {{1, 1}, {31, 1}, {32, 0}, {'A', 0}, {126, 0}, {127, 1}, {160, 1},
               {161, 0}, {223, 0}, {224, 1}, {255, 1}};
  for (const Case& c : cases) {
    // Where char is signed, codes from 128 up become negative here, so the check has to compare
    // them as unsigned bytes.
    char text[3] = {static_cast<char>(c.first), 'X', '\0'};
    EXPECT_EQ(C_parts_chkdwgid(text), c.marked) << c.first;
  }
  EXPECT_EQ(C_parts_chkdwgid(nullptr), 0);
}

TEST(PartIdsMarks, FreeSeparatorIsTheFirstPrintableCharacterNotUsed) {
  std::string all;
  for (int c = ' '; c <= '~'; ++c) all += static_cast<char>(c);
  EXPECT_EQ(parts_free_separator(""), ' ');
  // The search runs upward from the blank. AB C uses the blank, so the next code, the exclamation
  // mark, is free; with all 95 characters used the answer is the null character.
  EXPECT_EQ(parts_free_separator("AB C"), '!');
  EXPECT_EQ(parts_free_separator(all.c_str()), '\0');
  // A trail byte (0x40, the at sign, in the full-width blank) strikes nothing.
  std::string up_to_at = all.substr(0, '@' - ' ') + "\x81\x40";
  EXPECT_EQ(parts_free_separator(up_to_at.c_str()), '@');
}

TEST(PartIdsMarks, ProcessTagIsHostAndFiveDigitsMadeOnce) {
  char tag[kPartsProcessTagChars + 1];
  parts_make_process_tag("h", 7, tag);
  EXPECT_STREQ(tag, "h             00007");
  // The tag is 14 host characters, blank-filled or cut, and the last five digits of the process
  // id: 4194303 gives 94303, and 7 gives 00007.
  parts_make_process_tag("averyveryverylonghostname", 4194303, tag);
  EXPECT_STREQ(tag, "averyveryveryl94303");  // the id keeps five digits

  char first[kPartsProcessTagChars + 1], again[kPartsProcessTagChars + 1];
  parts_process_tag(1, first);
  parts_process_tag(1, again);
  EXPECT_EQ(std::strlen(first), 19u);
  EXPECT_STREQ(first, again);
  // The expected digits are worked out the same way, with zeros put in front up to five, and
  // compared from offset 14, just past the host field.
  std::string digits = std::to_string(getpid() % 100000);
  digits.insert(0, 5 - digits.size(), '0');
  EXPECT_EQ(std::string(first + 14), digits);
  // Any value but 1 is not shown to give a tag: 2 returns an empty text.
  EXPECT_STREQ(parts_process_tag(2, again), "");
}

}  // namespace
