/*
 * Checks the lists of texts entered earlier in the search fields, one list per kind, newest first
 * at index 0. Adding puts a text on top, moves a repeated one up and drops the oldest beyond 20.
 * The set call works on a field's own buffer and may change it before adding. The lists are
 * process-wide, so each test starts and ends with a reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "idmsys/idm/pn_fields.h"
#include "idmsys/mqvd/search_history.h"

namespace {

class SearchHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mqvd_history_reset();
    idm::reset_pnfields();
  }
  void TearDown() override { mqvd_history_reset(); }

  // A missing entry comes back as null, which must not reach std::string, so it is replaced by a
  // visible marker.
  static std::string entry(int kind, int index) {
    const char* e = mqvd_history_entry(kind, index);
    return e ? e : "<none>";
  }
};

TEST_F(SearchHistoryTest, TwentyFirstTextPushesTheOldestOut) {
  for (int i = 1; i <= 21; ++i) ASSERT_EQ(mqvd_history_add(("TEXT" + std::to_string(i)).c_str(), 3), 1);
  EXPECT_EQ(mqvd_history_count(3), 20);
  EXPECT_EQ(entry(3, 0), "TEXT21");
  EXPECT_EQ(entry(3, 19), "TEXT2");
  int at = -1;
  EXPECT_EQ(mqvd_history_find("TEXT1", 3, &at), 0);
  EXPECT_EQ(mqvd_history_count(4), 0) << "kinds are kept apart";
}

TEST_F(SearchHistoryTest, ReenteredTextMovesToTheTopWithoutGrowing) {
  // These leave D, C, B, A from the top; entering B again lifts it over D and keeps the count at
  // 4.
  for (const char* t : {"A", "B", "C", "D"}) mqvd_history_add(t, 1);
  ASSERT_EQ(mqvd_history_add("B   ", 1), 1) << "trailing blanks are not part of the text";
  EXPECT_EQ(mqvd_history_count(1), 4);
  const char* want[] = {"B", "D", "C", "A"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entry(1, i), want[i]) << i;
}

TEST_F(SearchHistoryTest, EmptyTextsAndBadKindsAddNothing) {
  EXPECT_EQ(mqvd_history_add("", 1), 0);
  // Valid kinds run from 0 to kMqvdHistoryKinds - 1, so the count itself is already out of range.
  EXPECT_EQ(mqvd_history_add("X", kMqvdHistoryKinds), 0);
  EXPECT_EQ(mqvd_history_add("X", -1), 0);
  EXPECT_EQ(mqvd_history_count(1), 0);
}

TEST_F(SearchHistoryTest, LongTextIsCutAtTwoHundredOnACharacterBoundary) {
  // 199 single bytes and then a two-byte character that would straddle the
  // limit: the entry ends before it.
  std::string text(199, 'a');
  // The two bytes would be the 200th and 201st; a plain cut at 200 would keep half a character.
  text += "\x82\xa0tail";
  ASSERT_EQ(mqvd_history_add(text.c_str(), 3), 1);
  EXPECT_EQ(entry(3, 0), std::string(199, 'a'));

  std::string plain(300, 'b');
  ASSERT_EQ(mqvd_history_add(plain.c_str(), 3), 1);
  EXPECT_EQ(entry(3, 0), std::string(200, 'b'));
  // The repeat is recognised only if the text is cut before it is compared with the stored 200
  // characters.
  ASSERT_EQ(mqvd_history_add(plain.c_str(), 3), 1) << "the same long text again is the same entry";
  EXPECT_EQ(mqvd_history_count(3), 2);
}

TEST_F(SearchHistoryTest, FileNameEntersWithoutItsExtension) {
  // A writable array, because the extension is removed in place.
  char name[] = "PART1.DWG";
  mqvd_history_set(nullptr, nullptr, name, 2);
  EXPECT_STREQ(name, "PART1");
  EXPECT_EQ(entry(2, 0), "PART1");
  EXPECT_EQ(mqvd_history_count(2), 1);
}

TEST_F(SearchHistoryTest, EmptyModelPatternSeedsTheMatchAllPatterns) {
  char empty[] = "";
  // An empty pattern of kind 1 seeds kind 2 as well, with one star per part-number field in the
  // first and a single star in the second.
  mqvd_history_set(nullptr, nullptr, empty, 1);
  // The table at load has two part-number fields.
  EXPECT_EQ(entry(1, 0), "*,*");
  EXPECT_EQ(entry(2, 0), "*");
  char match_all[41];
  mqvd_search_match_all(match_all);
  EXPECT_STREQ(match_all, "*,*");
}

}  // namespace
