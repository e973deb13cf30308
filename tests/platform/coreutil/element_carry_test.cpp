// What a rebuilt element takes over from the element it replaces.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

// Builds a curve with changed attribute words, an attached attribute and a parent set, then
// carries these over to a fresh curve once per mode. Both modes pass on the words and the
// attribute, but only mode 2 also gives the new curve a parent.
class ElementCarryTest : public ModelTest {};

TEST_F(ElementCarryTest, RecordAttributesAndSetsGoOverButNotTheKindOrData) {
  ElemPtr old_curve = store(15, 0, {1, 0, 1, 1, 0, 0});
  ElemPtr other = store(2, 0, {0, 1, 7, -1, 1});
  int32_t record[kElemAttrWords] = {};
  ASSERT_EQ(C_mgqry_retrvh(&old_curve, record), 0);
  // Distinct nonzero values, so a word left at its default or copied to the wrong place shows up
  // below.
  record[3] = 4, record[4] = 9, record[5] = 2, record[7] = 3, record[10] = 77;
  ASSERT_EQ(C_mgrpl_replch(&old_curve, record), 0);
  ElemPtr attr{}, set{};
  int32_t status = -1;
  ASSERT_EQ(C_mecrt_makatt(10, 4, 3, 0, nullptr, &attr, &status), 0);
  ASSERT_EQ(C_merpl_attatt(&attr, 2, &old_curve), 0);
  ASSERT_EQ(C_mecrt_makset(3001, 0, 1, &old_curve, &set, &status), 0);

  struct Row {
    int32_t mode;
    bool in_set;
  };
  for (const Row row : {Row{1, false}, Row{2, true}}) {
    SCOPED_TRACE(row.mode);
    ElemPtr rebuilt = store(15, 3, {1, 0, 1, 1, 0, 0, 5, 5});
    ASSERT_EQ(C_mgrpl_carryov(row.mode, &old_curve, &rebuilt), 0);
    int32_t got[kElemAttrWords] = {};
    ASSERT_EQ(C_mgqry_retrvh(&rebuilt, got), 0);
    EXPECT_EQ(got[0], 15);
    EXPECT_EQ(got[1], 3);
    // Word 11 is the data length in words: the rebuilt curve keeps its own 8 doubles, 16 words,
    // not the old curve's 12.
    EXPECT_EQ(got[11], 16);
    for (int32_t w : {3, 4, 5, 7, 10}) EXPECT_EQ(got[w], record[w]) << w;
    ElemPtr attached[2] = {};
    ASSERT_EQ(C_meqry_getatt(&rebuilt, 2, 0, attached), 1);
    EXPECT_EQ(attached[0], attr);
    ElemPtr parents[2] = {};
    EXPECT_EQ(C_mgqry_getpar(&rebuilt, 2, 0, parents), row.in_set ? 1 : 0);
    EXPECT_EQ(C_mgqry_getpar(&other, 2, 0, parents), 0);
  }
  const ElemPtr none{0, 0};
  // A null source and a mode other than 1 or 2 are answered with 1.
  EXPECT_EQ(C_mgrpl_carryov(2, &none, &old_curve), 1);
  EXPECT_EQ(C_mgrpl_carryov(3, &old_curve, &other), 1);
}

}  // namespace
