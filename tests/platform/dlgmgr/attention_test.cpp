// Attention under a mask, and the read calls that answer from it.
#include <cmath>
#include <cstring>

#include "dlgmgr_fixture.h"

namespace {

TEST_F(DlgTest, MaskAdmitsOrRefusesEachAction) {
  // A circle of radius 5 about the origin, so the pick rows at (0, 5) land on it.
  store(3, {0, 0, 5, 0, 6.283185307179586});
  // Bits 0x1, 0x2, 0x4 and 0x8 admit codes 1 to 4 in turn. Two actions can share a code: text
  // answers 3 like key, and ack answers 4 like back but needs 0x200000, so mask 0xF refuses it.
  // Menu and end come even under mask 0.
  struct Case {
    const char* action;
    int32_t mask;
    int32_t code;  // 0: refused
  } cases[] = {
      {"pick 0 5", 0x1, 1},       {"pick 0 5", 0x6, 0},      {"point 1 2", 0x2, 2},
      {"point 1 2", 0x5, 0},      {"key 3", 0x4, 3},         {"text abc", 0x7, 3},
      {"key 3", 0x3, 0},          {"back", 0xF, 4},          {"back", 0x7, 0},
      {"menu -1 -1", 0x0, 5},     {"end", 0x0, 6},           {"end", 0x200000, 6},
      {"ack", 0x200000, 4},       {"ack", 0xF, 0},           {"interrupt", 0xFFFFFFF, 0},
      {"window 9 1 button", 0x40, 10}, {"window 9 1 button", 0x7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " mask " + std::to_string(c.mask));
    // A refusal leaves the run failed and would spoil the rows after it, so each row starts from a
    // reset. The circle belongs to the model database and survives this.
    dlgmgr_host::reset();
    DLM_pop_MakeWindow(9);
    DLM_pop_DisplayWindow(9);
    script(std::string("# line 1\n") + c.action + "\n");
    int32_t code = attn(c.mask);
    if (c.code != 0) {
      EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
      EXPECT_EQ(code, c.code);
    } else {
      ASSERT_TRUE(dlgmgr_host::failed());
      // A refusal gives the same code as a real end, so callers tell the two apart by failed().
      EXPECT_EQ(code, DLM_ATTN_END);
      EXPECT_NE(dlgmgr_host::failure().find("t line 2 '" + std::string(c.action) + "': not admitted"),
                std::string::npos)
          << dlgmgr_host::failure();
    }
  }
}

TEST_F(DlgTest, FailedRunAnswersEndWithoutTakingMore) {
  script("point 1 2\nend\n");
  EXPECT_EQ(attn(0x1), DLM_ATTN_END);
  ASSERT_TRUE(dlgmgr_host::failed());
  std::string first = dlgmgr_host::failure();
  // Mask 0x7 would admit the point, yet the failed run answers end again and keeps its first
  // failure text.
  EXPECT_EQ(attn(0x7), DLM_ATTN_END);
  EXPECT_EQ(dlgmgr_host::failure(), first);
  ASSERT_NE(dlgmgr_host::peek_action(), nullptr);  // the refused action stays, the end is never taken
  EXPECT_EQ(dlgmgr_host::peek_action()->line, 1);
  EXPECT_EQ(last(), "failed: " + first);
}

TEST_F(DlgTest, KeyInsAsNumbersIntegersAnglesAndTexts) {
  // The text is two double-byte characters and a z, five bytes in all; z is no hex digit, so it
  // ends the escape before it.
  script("key 1.5, 2.5 x\nkey 3 4.5\nkey 30 15 36\nkey -12.5\ntext \x82\xa0\x82\xa2z\npoint 1 1\n");
  ASSERT_EQ(attn(0x4), 3);
  // The 9s are markers: a value that was not keyed must leave its slot as the caller set it.
  double d[3] = {9, 9, 9};
  int32_t n = -1;
  EXPECT_EQ(DLM_attn_keydbl(3, &n, d), 0);
  EXPECT_EQ(n, 2);  // up to the first word that is no number
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[1], 2.5);
  EXPECT_EQ(d[2], 9.0);  // not keyed: kept
  // Reading does not use up the key-in, so it can be read again with room for one number, and the
  // count is then capped at 1.
  EXPECT_EQ(DLM_attn_keydbl(1, &n, d), 0);
  EXPECT_EQ(n, 1);

  // An empty position between commas is a number not keyed.
  script("key ,5\nkey 1,,3\n");
  // Loading a script drops what was left of the one before, so this takes the line with the empty
  // first position.
  ASSERT_EQ(attn(0x4), 3);
  // The presets act as defaults. For ",5" the count is 2 with the empty position included, e[0]
  // stays 0.0 and e[1] becomes 5.0.
  double e[3] = {0.0, 1.0, 0.0};
  EXPECT_EQ(DLM_attn_keydbl(3, &n, e), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(e[0], 0.0);
  EXPECT_EQ(e[1], 5.0);
  ASSERT_EQ(attn(0x4), 3);
  double f[3] = {0.0, 1.0, 0.0};
  EXPECT_EQ(DLM_attn_keydbl(3, &n, f), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(f[0], 1.0);
  EXPECT_EQ(f[1], 1.0);
  EXPECT_EQ(f[2], 3.0);
  // Loaded afresh to get back to the long script; the next attention passes its first line again.
  script("key 1.5, 2.5 x\nkey 3 4.5\nkey 30 15 36\nkey -12.5\ntext \x82\xa0\x82\xa2z\npoint 1 1\n");
  ASSERT_EQ(attn(0x4), 3);

  ASSERT_EQ(attn(0x4), 3);
  int32_t iv[2] = {7, 7};
  DLM_attn_keyint(2, &n, iv);
  EXPECT_EQ(n, 1);  // 4.5 is no integer
  EXPECT_EQ(iv[0], 3);
  EXPECT_EQ(iv[1], 7);

  ASSERT_EQ(attn(0x4), 3);
  double rad = 0, deg = 0;
  int32_t dms[3] = {};
  ASSERT_EQ(DLM_attn_keyang(&rad, &deg, dms), 0);
  // 30 degrees 15 minutes 36 seconds is 30 + 15/60 + 36/3600 = 30.26.
  EXPECT_NEAR(deg, 30.26, 1e-12);
  EXPECT_NEAR(rad, 30.26 * M_PI / 180, 1e-12);
  EXPECT_EQ(dms[0], 30);
  EXPECT_EQ(dms[1], 15);
  EXPECT_EQ(dms[2], 36);

  ASSERT_EQ(attn(0x4), 3);
  ASSERT_EQ(DLM_attn_keyang(&rad, &deg, dms), 0);
  EXPECT_EQ(deg, -12.5);
  // The degrees carry the sign and the minutes stay positive: -12.5 splits into -12 and 30.
  EXPECT_EQ(dms[0], -12);
  EXPECT_EQ(dms[1], 30);

  ASSERT_EQ(attn(0x4), 3);
  char buf[8];
  int32_t len = 0;
  std::memset(buf, '#', sizeof buf);
  // With room for 3 bytes the first character takes two, and the free third byte gets the NUL.
  ASSERT_EQ(DLM_attn_keytext(3, &len, buf), 0);
  EXPECT_EQ(len, 2);  // the second double-byte character would not fit whole
  EXPECT_EQ(std::string(buf, 3), std::string("\x82\xa0", 2) + '\0');
  ASSERT_EQ(DLM_attn_keytext(5, &len, buf), 0);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(buf[5], '#');  // a full buffer gets no NUL
  EXPECT_EQ(DLM_attn_keydbl(3, &n, d), 1);
  EXPECT_EQ(n, 0);

  ASSERT_EQ(attn(0x2), 2);
  // After a position there is no key-in at all, and the length is -1 instead of 0.
  EXPECT_EQ(DLM_attn_keytext(5, &len, buf), 1);
  EXPECT_EQ(len, -1);
  double p[2];
  ASSERT_EQ(DLM_attn_ind(p), 0);
  EXPECT_EQ(p[1], 1.0);
}

TEST_F(DlgTest, PicksByPositionAndByPointer) {
  ElemPtr l = store(2, {0, 1, 0, 0, 100});
  ElemPtr c = store(3, {50, 50, 10, 0, 6.283185307179586});
  // The circle's lowest point is (50, 40), so the first pick misses it by 1 and must still find
  // it.
  script("pick 50 39\npick @" + std::to_string(l.elem) + "\npick @9999\n");
  ASSERT_EQ(attn(0x1), 1);
  ElemPtr e{}, m{};
  int32_t type[2] = {}, mtype[2] = {};
  double at[2] = {};
  EXPECT_EQ(DLM_attn_select(&e, type, &m, mtype, at), 2);
  EXPECT_EQ(e, c);
  EXPECT_EQ(m, c);
  EXPECT_EQ(type[0], 3);
  EXPECT_EQ(at[1], 39.0);
  EXPECT_EQ(last(), "attn 0x1: pick 1/" + std::to_string(c.elem) + " member 1/" + std::to_string(c.elem));

  ASSERT_EQ(attn(0x1), 1);
  // The member outputs may be null when the caller has no use for them.
  EXPECT_EQ(DLM_attn_select(&e, type, nullptr, nullptr, at), 2);
  EXPECT_EQ(e, l);
  EXPECT_EQ(type[0], 2);
  EXPECT_EQ(at[0], 0.0);  // a pick by pointer is placed on the element's start

  EXPECT_EQ(attn(0x1), 6);
  EXPECT_NE(dlgmgr_host::failure().find("'pick @9999': no element 1/9999"), std::string::npos);
  EXPECT_EQ(DLM_attn_select(&e, type, nullptr, nullptr, at), 0);
}

TEST_F(DlgTest, PeekSeesTheInterruptOnly) {
  script("interrupt\nend\n");
  EXPECT_EQ(DLM_attn_peek(0x80100000), DLM_PEEK_INTERRUPT);
  // The first peek took the interrupt, so the second finds nothing, and the end stays in the
  // script for the attention call.
  EXPECT_EQ(DLM_attn_peek(0x80100000), 0);
  EXPECT_EQ(attn(0), 6);
  EXPECT_FALSE(dlgmgr_host::failed());
}

TEST_F(DlgTest, AbortPollOfTheModelTakesTheInterruptWhileWorkRuns) {
  script("interrupt\nend\n");
  // This poll must leave the interrupt in the script, as the poll after the work has started still
  // finds it.
  EXPECT_EQ(C_subcore_abort(1, 0), 0);  // no interruptible work running
  C_subcore_abort(0, 101);
  EXPECT_EQ(C_subcore_abort(1, 0), 2);
  EXPECT_EQ(C_subcore_abort(1, 0), 0);  // taken once
  C_subcore_abort(2, 0);
  EXPECT_EQ(dlgmgr_host::transcript_text(), "interrupt\n");
  EXPECT_EQ(attn(0), 6);
}

TEST_F(DlgTest, ExpectChecksTheMessagesAfterTheActionBeforeIt) {
  script("key 1\nexpect message 6 2\nexpect message 6 3\nkey 2\nexpect message 6 4\nend\n");
  DLM_msg_setblock(6);
  DLM_msg_pcmsg(1);  // before the key-in: not looked at
  ASSERT_EQ(attn(0x4), 3);
  DLM_msg_pcmsg(2);
  DLM_msg_pcmsgi(3, 0, nullptr);
  // Expect lines are checked when the next attention is asked for, so the messages they name have
  // to be shown before this call.
  ASSERT_EQ(attn(0x4), 3);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  DLM_msg_pcmsg(5);
  EXPECT_EQ(attn(0x4), 6);
  EXPECT_EQ(dlgmgr_host::failure(), "t line 5 'expect message 6 4': expected message 6 4, shown was 6 5");
}

TEST_F(DlgTest, HostActionsWhileACommandWaitsGoToTheHandler) {
  script("svg V1 a.svg\nrun C_x\n");
  std::vector<std::string> seen;
  dlgmgr_host::set_host_handler([&](const dlgmgr_host::Action& a, std::string* why) {
    seen.push_back(a.word);
    *why = "refused";
    return a.word == "svg";
  });
  // One attention call runs both host actions: svg is accepted and the script goes on, then run is
  // refused and fails the run. The reason text counts only when the handler returns false, since
  // svg sets it too.
  EXPECT_EQ(attn(0x7), 6);
  EXPECT_EQ(seen, (std::vector<std::string>{"svg", "run"}));
  EXPECT_EQ(dlgmgr_host::failure(), "t line 2 'run C_x': refused");
}

}  // namespace
