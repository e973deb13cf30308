// Solver tags: attach, query, the node word and the state bytes, and the
// rule that puts a compound's tag on its member 0.
#include "paramdes/binding/solver_tags.h"

#include <gtest/gtest.h>

#include "binding_fixture.h"

namespace binding_test {
namespace {

using TagTest = BindingTest;

TEST_F(TagTest, AnElementWithoutTagReadsNodeMinusOne) {
  ElemPtr p = point(1, 2);
  EXPECT_EQ(C_pdu_qrygsb(&p), 0);
  EXPECT_EQ(pdu_tag_getnode(&p), -1);
  // Without a tag the write answers 1 and stores nothing, while the state read below answers -1.
  EXPECT_EQ(pdu_tag_setnode(&p, 5), 1);
  int32_t f = 0, s = 0, t = 0;
  EXPECT_EQ(pdu_tag_state(0, &p, &f, &s, &t), -1);
  EXPECT_EQ(C_pdu_qrygsb(&p), 0) << "nothing was attached on the way";

  ASSERT_EQ(C_pdu_apgsb(&p), 0);
  EXPECT_EQ(C_pdu_qrygsb(&p), 1);
  // A fresh tag reads node 0, so 0 means tagged but without a node, distinct from the -1 of an
  // untagged element.
  EXPECT_EQ(pdu_tag_getnode(&p), 0);
  EXPECT_EQ(pdu_tag_setnode(&p, 77), 0);
  EXPECT_EQ(pdu_tag_getnode(&p), 77);
}

TEST_F(TagTest, ACompoundIsTaggedThroughItsMemberZero) {
  ElemPtr t0 = text(0, 0, "A"), t1 = text(5, 0, "B");
  ElemPtr c = compound({t0, t1});
  ElemPtr owner{};
  pdu_tag_owner(&c, &owner);
  EXPECT_EQ(owner, t0);
  ASSERT_EQ(C_pdu_apgsb(&c), 0);
  EXPECT_EQ(C_pdu_qrygsb(&t0), 1);
  EXPECT_EQ(C_pdu_qrygsb(&t1), 0);
  // Written through the compound and read back through t0, so both calls must resolve to the same
  // owner.
  ASSERT_EQ(pdu_tag_setnode(&c, 9), 0);
  EXPECT_EQ(pdu_tag_getnode(&t0), 9);
  int32_t words[2][2] = {};
  int32_t n = 0;
  // This query reads the element it is given, without the redirection to member 0.
  EXPECT_EQ(C_mgqry_retadta(&c, 2, 1, kPduTagCode, &n, words[0]), 1) << "the compound itself carries nothing";
  ASSERT_EQ(C_mgqry_retadta(&t0, 2, 1, kPduTagCode, &n, words[1]), 0);
  EXPECT_EQ(words[1][0], 9);
}

TEST_F(TagTest, StateBytesWrittenTwiceKeepTheNodeWord) {
  ElemPtr l = tagged(line(0, 0, 10, 0));
  ASSERT_EQ(pdu_tag_setnode(&l, 1234), 0);
  int32_t flag = 1, status = 6, third = 3;
  ASSERT_EQ(pdu_tag_state(1, &l, &flag, &status, &third), 0);
  // Each new value lacks bits of the old one, so merging instead of replacing would show: 6 | 2
  // stays 6, and 3 | 200 gives 203. As a signed byte, 200 would read back as -56.
  flag = 0, status = 2, third = 200;
  ASSERT_EQ(pdu_tag_state(1, &l, &flag, &status, &third), 0);
  EXPECT_EQ(pdu_tag_getnode(&l), 1234);
  int32_t f = -1, s = -1, t = -1;
  EXPECT_EQ(pdu_tag_state(0, &l, &f, &s, &t), 200);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(t, 200);
  // Bytes 4 to 7 as the drawing stores them: flag, status, third, 0.
  int32_t words[2] = {}, n = 0;
  ASSERT_EQ(C_mgqry_retadta(&l, 2, 1, kPduTagCode, &n, words), 0);
  // With the lowest byte first, flag 0 adds nothing, status 2 gives 0x0200 and third 200 (0xC8)
  // gives 0xC80000.
  EXPECT_EQ(static_cast<uint32_t>(words[1]), 0x00C80200u);
  // Mode 2 is refused with -1 although the element is tagged.
  EXPECT_EQ(pdu_tag_state(2, &l, &f, &s, &t), -1);
}

}  // namespace
}  // namespace binding_test
