// Window records, the caller's request, the extended pop-up mode, the
// change of window mode and the search log.
#include "partsfn/display/window_records.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "display_fixture.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"

namespace {

class WindowRecordsTest : public DisplayTest {
 protected:
  static ListWinDef def_of(int32_t window, int32_t flags) {
    ListWinDef d{};
    d.window = window;
    d.flags = flags;
    return d;
  }
};

TEST_F(WindowRecordsTest, ARecordNeverShownIsDroppedWhenFoundAgain) {
  ListWinDef out{};
  EXPECT_EQ(parts_pop_findrec(65, &out), POP_NOT_FOUND);  // no records yet
  EXPECT_EQ(parts_pop_putrec(&out), POP_NOT_FOUND);
  ListWinDef a = def_of(65, 0x100), b = def_of(66, 0x200), c = def_of(67, 0x300);
  ASSERT_EQ(parts_pop_addrec(&a), POP_DONE);
  ASSERT_EQ(parts_pop_addrec(&b), POP_DONE);
  ASSERT_EQ(parts_pop_addrec(&c), POP_DONE);
  ASSERT_EQ(parts_pop_markrec(66), POP_DONE);
  EXPECT_EQ(parts_pop_markrec(99), POP_NOT_FOUND);
  EXPECT_EQ(parts_pop_findrec(66, &out), POP_DONE);
  EXPECT_EQ(out.flags, 0x201);

  // The first record was never shown: dropped, and the list goes on from
  // the second; the third likewise.
  EXPECT_EQ(parts_pop_findrec(65, &out), POP_NOTHING);
  EXPECT_EQ(parts_pop_findrec(65, &out), POP_NOT_FOUND);
  EXPECT_EQ(parts_pop_findrec(67, &out), POP_NOTHING);
  EXPECT_EQ(parts_pop_getrec(66, &out), POP_DONE);
  b.flags = 0x2F1;
  EXPECT_EQ(parts_pop_putrec(&b), POP_DONE);
  EXPECT_EQ(parts_pop_getrec(66, &out), POP_DONE);
  EXPECT_EQ(out.flags, 0x2F1);
  EXPECT_EQ(parts_pop_findrec(66, &out), POP_DONE);  // the only one: dropped when not shown
  b.flags = 0;
  parts_pop_putrec(&b);
  EXPECT_EQ(parts_pop_findrec(66, &out), POP_NOTHING);
  ASSERT_EQ(parts_pop_addrec(&c), POP_DONE);  // the list had run empty
  EXPECT_EQ(parts_pop_getrec(67, &out), POP_DONE);
  EXPECT_EQ(out.flags, 0x300);

  // A record that cannot be kept leaves the records as they were.
  coreutil_host::limit_malloc(16);
  EXPECT_EQ(parts_pop_addrec(&a), POP_NO_MEMORY);
  coreutil_host::limit_malloc(-1);
  EXPECT_EQ(parts_pop_getrec(65, &out), POP_NOT_FOUND);
  EXPECT_EQ(out.window, 0);
  EXPECT_EQ(out.flags, 0);

  PARTS_POP_clear_wininfo();
  PARTS_POP_clear_wininfo();  // nothing left: does nothing
  EXPECT_EQ(parts_pop_getrec(67, &out), POP_NOT_FOUND);
}

TEST_F(WindowRecordsTest, TheRequestKeepsOnlyCodesAndSizesItCanUse) {
  struct Case {
    int32_t placement, width, height, want_placement, want_width, want_height;
  } cases[] = {
      {5, 80, 10, 5, 80, 10}, {19, 1, 1, 19, 1, 1}, {20, 0, -3, 0, 0, 0}, {-1, 7, 0, 0, 7, 0},
  };
  for (const Case& c : cases) {
    parts_pop_setreq(c.placement, c.width, c.height);
    int32_t p = -1, w = -1, h = -1;
    parts_pop_getreq(&p, &w, &h);
    EXPECT_EQ(p, c.want_placement);
    EXPECT_EQ(w, c.want_width);
    EXPECT_EQ(h, c.want_height);
  }
}

TEST_F(WindowRecordsTest, TheExtendedModeTakesOnlyItsThreeTexts) {
  struct Case {
    const char* value;  // null: not set
    int32_t mode;
  } cases[] = {
      {"PARTS_POP_EXTSPEC", 2}, {"EXTDEBUG", 2},          {nullptr, 2}, {"parts_pop_extdemo", 2},
      {"PARTS_POP_EXTDEMO", 3}, {"PARTS_POP_EXTDEBUG", 1}, {"", 1},
  };
  for (const Case& c : cases) {
    if (c.value) setenv("PARTS_POP_EXTEND", c.value, 1);
    else unsetenv("PARTS_POP_EXTEND");
    parts_pop_extread();
    EXPECT_EQ(parts_pop_extmode(), c.mode) << (c.value ? c.value : "(unset)");
  }
  unsetenv("PARTS_POP_EXTEND");
}

TEST_F(WindowRecordsTest, AModeChangeKeepsTheTreeObjectsAndLaysTheSearchWindowOutAgain) {
  int32_t x, y, w, h;
  DLM_pop_GetObjectSize(67, 5, &x, &y, &w, &h);
  ListWinDef tree = def_of(67, 0x1);
  parts_pop_modeswitch(1, &tree);
  DLM_pop_SetObjectSize(67, 5, 1, 2, 3, 4);  // the mode change moves it
  DLM_pop_SetObjectSize(67, 8, 1, 2, 3, 4);  // not one of the kept objects
  parts_pop_modeswitch(0, &tree);
  int32_t x2, y2, w2, h2;
  DLM_pop_GetObjectSize(67, 5, &x2, &y2, &w2, &h2);
  EXPECT_EQ(x2, x);
  EXPECT_EQ(h2, h);
  DLM_pop_GetObjectSize(67, 8, &x2, &y2, &w2, &h2);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(tree.flags, 0x1);

  // With the tree objects restored, the search window kept in its mode is
  // laid out anew; once.
  ListWinDef search = def_of(68, 0x1);
  ASSERT_EQ(parts_pop_addrec(&search), POP_DONE);
  parts_pop_modekeep(&search);
  EXPECT_EQ(search.flags, kListWinOption2);
  ListWinDef kept{};
  parts_pop_getrec(68, &kept);
  EXPECT_EQ(kept.flags, kListWinOption2);
  search.flags = 0x1;
  parts_pop_modekeep(&search);
  EXPECT_EQ(search.flags, 0x1);

  // The search window switched: laid out anew after the switch.
  parts_pop_modeswitch(0, &search);  // no switch began
  EXPECT_EQ(search.flags, 0x1);
  parts_pop_modeswitch(1, &search);
  parts_pop_modeswitch(0, &search);
  EXPECT_EQ(search.flags, kListWinOption2);

  // The tree window kept in its mode ends the restored state.
  parts_pop_modeswitch(0, &tree);
  parts_pop_modekeep(&tree);
  search.flags = 0x1;
  parts_pop_modekeep(&search);
  EXPECT_EQ(search.flags, 0x1);
}

TEST_F(WindowRecordsTest, TheSearchLogListsEachPartOnceUntilCleared) {
  ElemPtr a{1, 13}, b{1, 25};
  EXPECT_EQ(parts_srch_log_add(a), 1);
  EXPECT_EQ(parts_srch_log_add(b), 2);
  EXPECT_EQ(parts_srch_log_add(a), 1);
  PARTS_POP_clear_log();
  EXPECT_EQ(parts_srch_log_add(b), 1);
  coreutil_host::limit_malloc(8);
  EXPECT_EQ(parts_srch_log_add(a), 0);
  coreutil_host::limit_malloc(-1);
  EXPECT_EQ(parts_srch_log_add(a), 2);
}

TEST_F(WindowRecordsTest, TheSearchLogIsListedInLogOrderWithBlanksForAPartWithoutId) {
  Part with_id = make_part(10), without = make_part(10);
  PartId id;
  ASSERT_EQ(C_parts_divideid(PARTS_ID_AND_SUFFIX, "PUMP|A", &id), 0);
  ASSERT_EQ(C_parts_stpartid(3, &with_id.element, id), 0);
  EXPECT_EQ(parts_srch_log_add(without.element), 1);
  EXPECT_EQ(parts_srch_log_add(with_id.element), 2);
  ASSERT_EQ(DLM_pop_MakeWindow(68), 0);
  parts_pop_listlog(68, 12);
  const std::string blank(16, ' '), pump = "PUMP" + std::string(12, ' ') + "|A   ";
  EXPECT_TRUE(transcript_has("list add 68 12 1 " + blank + "|    ")) << transcript();
  EXPECT_TRUE(transcript_has("list add 68 12 2 " + pump)) << transcript();
}

}  // namespace
