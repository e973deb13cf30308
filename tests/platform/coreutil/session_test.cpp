// Temporary groups, memory, abort polling and message flags.
#include <cstdlib>

#include "model_fixture.h"

namespace {

// The tests drive session state that lies beside the elements: the temporary group and sub group,
// the abort answer, the memory limit, the message flags and the current part. Each state is set
// through the host or a C call and then read back.
TEST_F(ModelTest, TemporaryGroupsKeepTheirOrderAndDropErasedMembers) {
  ElemPtr a = point(0, 0), b = point(1, 1), c = point(2, 2);
  EXPECT_EQ(C_group_chktmp(), 0);
  coreutil_host::select(b);
  coreutil_host::select(a);
  coreutil_host::select(c);
  EXPECT_EQ(C_group_chktmp(), 1);
  EXPECT_EQ(C_group_chkgpbit(&a), 1);
  int32_t st;
  // Erasing a selected element is enough to drop it from the walk; b and c keep their selection
  // order.
  C_mgers_erasee(&a, &st);
  ElemPtr prev{0, 0}, next{};
  std::vector<ElemPtr> seen;
  while (C_group_nxttmp(&prev, &next) == 0 && next.elem) {
    seen.push_back(next);
    prev = next;
  }
  EXPECT_EQ(seen, (std::vector<ElemPtr>{b, c}));
  C_group_inttmp();
  EXPECT_EQ(C_group_chktmp(), 0);

  int32_t flag;
  C_group_sbaddtmp(&c);
  C_group_sbaddtmp(&b);
  C_group_sbinqtmp(&b, &flag);
  EXPECT_EQ(flag, 1);
  C_group_sbdeltmp(&b);
  C_group_sbinqtmp(&b, &flag);
  EXPECT_EQ(flag, 0);
  // A walk starts from the 0/0 element.
  ElemPtr zero{0, 0};
  C_group_sbnxttmp(&zero, &next);
  EXPECT_EQ(next, c);
  C_group_sbclrtmp();
  EXPECT_EQ(C_group_sbnxttmp(&zero, &next), 1);
}

TEST_F(ModelTest, AbortPollMemoryAndMessageFlags) {
  EXPECT_EQ(C_subcore_abort(0, 101), 0);
  EXPECT_EQ(C_subcore_abort(1, 0), 0);
  coreutil_host::answer_abort(1);
  EXPECT_EQ(C_subcore_abort(1, 0), 2);
  // The answer is used up by the poll before, so this one finds nothing.
  EXPECT_EQ(C_subcore_abort(1, 0), 0);
  coreutil_host::answer_abort(1);
  IUEQV.no_abort_poll = 1;  // polling switched off
  EXPECT_EQ(C_subcore_abort(1, 0), 0);
  IUEQV.no_abort_poll = 0;
  C_subcore_abort(2, 0);

  void* m = C_subcore_malloc(64);
  ASSERT_NE(m, nullptr);
  std::free(m);
  coreutil_host::limit_malloc(32);
  EXPECT_EQ(C_subcore_malloc(64), nullptr);
  // A limit of -1 lifts the restriction again.
  coreutil_host::limit_malloc(-1);

  C_subcore_msgflg(4);
  // The argument is a bit number: 4 sets the value 16.
  EXPECT_EQ(coreutil_host::message_flags(), 1 << 4);
}

TEST_F(ModelTest, PartModelAndCurrentPart) {
  EXPECT_EQ(C_parts_ckpartmd(1, model), 0);
  ElemPtr h = store_words(3410, 10, std::vector<int32_t>(33, 0));
  C_mgoper_setmcurp(&h, model);
  EXPECT_EQ(C_mgqry_getmcurp(model), h.elem);
  EXPECT_EQ(MODEL.current_part, h.elem);
  EXPECT_EQ(C_parts_ckpartmd(1, model), 1);
}

}  // namespace
