// The members of a part recoloured, nested parts included.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fnlib2/fnlib2.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

TEST_F(ModelTest, EveryMemberOfAPartTakesTheColour) {
  // Makes a part in two elements: a header stored at the top level, and a part stored under the
  // given parent with the header's number in its word 11. ststoelm sets the parent for the stores
  // that follow, so it is put back to none before returning.
  auto part_under = [&](const ElemPtr& parent) {
    C_mecrt_ststoelm(nullptr);
    ElemPtr header = store_words(3410, 10, std::vector<int32_t>(33, 0));
    std::vector<int32_t> self(24, header.elem);
    C_mgrpl_replce_l(&header, 24, 0, self.data());
    std::vector<int32_t> words(12, 0);
    words[11] = header.elem;
    C_mecrt_ststoelm(parent.elem ? &parent : nullptr);
    ElemPtr part = store_words(2003, 10, words);
    C_mecrt_ststoelm(nullptr);
    return std::pair<ElemPtr, ElemPtr>(part, header);
  };
  auto [outer, outer_header] = part_under(ElemPtr{0, 0});
  auto [inner, inner_header] = part_under(outer_header);
  // The point lies two levels down, under the header of the inner part, so the colour must pass
  // through the nesting to reach it.
  C_mecrt_ststoelm(&inner_header);
  ElemPtr deep = point(1, 1);
  C_mecrt_ststoelm(nullptr);
  ElemPtr outside = point(2, 2);
  ASSERT_EQ(C_col_chgpartc(0, &outer, 7), 0);
  int32_t attr[kElemAttrWords];
  C_mgqry_retrvh(&deep, attr);
  EXPECT_EQ(attr[4], 7);
  C_mgqry_retrvh(&inner, attr);
  EXPECT_EQ(attr[4], 7);
  C_mgqry_retrvh(&outside, attr);
  EXPECT_EQ(attr[4], 0);
  EXPECT_EQ(C_col_chgpartc(1, &outer, 7), 1);
  EXPECT_EQ(C_col_chgpartc(0, &outer_header, 7), 1);
}

}  // namespace
