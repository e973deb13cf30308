/*
 * Plays scripted inputs through the wait routines and checks what each hands back: 0 for input the
 * caller handles itself, 1 for a menu pick, 2 for the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "draftfn/lines/line_routines.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

// Inside block 2 with its item menu shown, as the family runs them.
class LineSteps : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    DLM_menu_setblock(2);
    DLM_msg_setblock(2);
    DLM_menu_setid(1);
  }
};

// The waits of the sub-commands: what each attention gives back.
TEST_F(LineSteps, PickWaitAnswersPerAttention) {
  ElemPtr line = store(2, {0, 1, 0, 0, 8});
  // Each pass of the loop takes the next input from this script, so wants has to keep the same
  // order.
  script("pick 4 0\npoint 3 7\nback\nmenu 1 2\nend\n");
  struct Want {
    int32_t result, code;
  } wants[] = {{0, DLM_ATTN_PICK}, {0, DLM_ATTN_POSITION}, {0, DLM_ATTN_REPLY}, {1, DLM_ATTN_MENU},
               {2, DLM_ATTN_END}};
  for (const Want& w : wants) {
    int32_t code = 0, type[2] = {}, member_type[2] = {};
    ElemPtr elem{}, member{};
    // Reset on every pass, so the 4 and 7 checked below must come from this call.
    double pos[2] = {-1, -1};
    EXPECT_EQ(fklc_attnpick(15, &code, &elem, type, &member, member_type, pos), w.result);
    EXPECT_EQ(code, w.code);
    if (code == DLM_ATTN_PICK) {
      EXPECT_EQ(elem.elem, line.elem);
      EXPECT_EQ(type[0], 2);
      EXPECT_EQ(pos[0], 4.0);
    }
    if (code == DLM_ATTN_POSITION) { EXPECT_EQ(pos[1], 7.0); }
  }
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
}

TEST_F(LineSteps, KeyWaitAndFullModelWait) {
  script("key 5\nmenu 1 2\nend\nack\nack\nend\n");
  EXPECT_EQ(fklc_attnkey(12), 0);
  EXPECT_EQ(fklc_attnkey(12), 1);
  EXPECT_EQ(fklc_attnkey(12), 2);
  // One call passes over both acknowledgements and returns 2 at the end input.
  EXPECT_EQ(fklc_waitend(), 2);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  const ElemPtr none{0, 0};
  fklc_rejmsg(&none);
  // The 2 before the slash is the message block set in SetUp.
  EXPECT_EQ(messages().back(), "2/40");
}

}  // namespace
