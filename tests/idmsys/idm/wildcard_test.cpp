/*
 * Checks the wildcard matchers, where '?' stands for one character and '*' for a run of them, and
 * the compare, find and count helpers beneath them. The full matcher is held against fixed cases
 * and then against a plain recursive matcher on random texts. Results follow the strcmp habit: 0
 * is a match and 1 is none.
 */
#include "idmsys/idm/wildcard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

TEST(WildcardTest, FullMatch) {
  struct Case {
    const char* text;
    const char* pattern;
    int result;  // 0 match
  } cases[] = {
      {"ABCABC", "*BC", 0}, {"AB", "AB*", 0},     {"C", "*?C", 1},     {"ABCD", "ABC", 1},  {"", "*", 0},
      {"", "?", 1},         {"", "", 0},          {"ABC", "A?C", 0},   {"AC", "A?C", 1},    {"ABA", "A*A", 0},
      {"A", "A*A", 1},      {"AXBXC", "A*B*C", 0}, {"ACB", "A*B*C", 1}, {"AAAB", "*A*A*A*B", 0},
      {"AAB", "*A*A*A*B", 1}, {"XYZ", "**", 0},    {"PLAN-12", "PLAN-??", 0}, {"PLAN-1", "PLAN-??", 1},
  };
  for (const Case& c : cases) {
    // The matcher writes to both arguments, so it gets copies and the failure message can still
    // show the case as written.
    std::string text = c.text, pattern = c.pattern;
    EXPECT_EQ(IDM_idm1_wild_wildcard(text.data(), pattern.data()), c.result) << c.text << " / " << c.pattern;
  }
  // Both texts are upper-cased in place.
  char text[] = "abc", pattern[] = "A?c";
  EXPECT_EQ(IDM_idm1_wild_wildcard(text, pattern), 0);
  EXPECT_STREQ(text, "ABC");
  EXPECT_STREQ(pattern, "A?C");
}

// The matcher as the data manager first worded it: every place of every
// segment is tried, left to right.  Exponential in the number of stars.
bool literal_match(const char* text, const char* pattern) {
  const char* star = std::strchr(pattern, '*');
  // Without a star nothing can absorb extra characters, so the lengths must agree as well.
  if (!star) return std::strlen(text) == std::strlen(pattern) && idm_wild_cmpn(text, pattern, int(std::strlen(pattern))) == 0;
  int prefix = int(star - pattern);
  if (prefix > 0 && idm_wild_cmpn(text, pattern, prefix) != 0) return false;
  const char* rest = star + 1;
  if (*rest == '\0') return true;
  const char* segment_end = std::strchr(rest, '*');
  int n = segment_end ? int(segment_end - rest) : int(std::strlen(rest));
  for (const char* p = text + prefix; *p || n == 0; ++p) {
    // The recursion gets the segment again as its prefix. For "ABCABC" and "*BC" the place at
    // index 1 compares equal but fails on length, so the loop goes on to index 4, where "BC"
    // matches to the end.
    if (idm_wild_cmpn(p, rest, n) == 0 && literal_match(p, rest)) return true;
    // An empty segment, as in "**", is also tried at the terminator; the loop must stop there
    // before p moves past it.
    if (!*p) break;
  }
  return false;
}

TEST(WildcardTest, GreedyAnswersAsTheLiteralWalk) {
  std::mt19937 random(20240611);
  const char text_chars[] = "AB";
  const char pattern_chars[] = "AB?**";
  for (int i = 0; i < 50000; ++i) {
    // Texts of at most 8 and patterns of at most 6 characters keep the exponential walk short. The
    // fixed seed repeats the same cases in each run.
    std::string text(random() % 9, ' '), pattern(random() % 7, ' ');
    for (char& c : text) c = text_chars[random() % 2];
    for (char& c : pattern) c = pattern_chars[random() % 5];
    bool expected = literal_match(text.c_str(), pattern.c_str());
    ASSERT_EQ(IDM_idm1_wild_wildcard(text.data(), pattern.data()), expected ? 0 : 1) << text << " / " << pattern;
  }
}

// Unlike the full matcher, this one keeps case, and its star needs at least one character: "AB"
// does not match "AB*".
TEST(WildcardTest, SimpleMatch) {
  struct Case {
    const char* text;
    const char* pattern;
    int result;
  } cases[] = {
      {"AB", "AB*", 1}, {"ABC", "AB*", 0}, {"AB", "A?", 0}, {"ab", "AB", 1}, {"AB", "AB", 0},
      {"ABC", "AB", 1}, {"A", "AB", 1},    {"", "*", 1},    {"", "", 0},     {"AXC", "A*C", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(idm_wild_match_simple(c.text, c.pattern), c.result) << c.text << " / " << c.pattern;
}

TEST(WildcardTest, CompareFindCount) {
  EXPECT_EQ(idm_wild_cmpn("ABC", "A?C", 3), 0);
  EXPECT_EQ(idm_wild_cmpn("AB", "A?C", 3), 1);  // the text is too short
  EXPECT_EQ(idm_wild_cmpn("ABC", "A?", 3), 1);  // the pattern is
  EXPECT_EQ(idm_wild_cmpn("ABD", "A?C*", 2), 0);
  int position = -1;
  const char text[] = "XABYAB";
  EXPECT_EQ(idm_wild_find(text, "A?", 2, &position), text + 1);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(idm_wild_find(text, "AC", 2, &position), nullptr);
  EXPECT_EQ(idm_wild_find(text, "B", 1, nullptr), text + 2);
  EXPECT_EQ(idm_wild_count(text, "?B", 2), 2);
  // The B at index 2 is followed by Y and counts; the one at index 5 ends the text and leaves
  // nothing for '?'.
  EXPECT_EQ(idm_wild_count(text, "B?", 2), 1);
}

}  // namespace
