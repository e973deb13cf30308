// Member chains: the order members come in, moves between containers,
// erasing, the step's roll-back, and the walks forward and backward.
#include <gtest/gtest.h>

#include <vector>

#include "model_fixture.h"

namespace {

// Checks how containers link their members, how moves and erasures change those links, and how a
// step's roll-back restores them. Elements go into the container set by C_mecrt_ststoelm, or into
// the view when none is set. C_mgqry_update(1) marks a step and C_mgqry_update(0) returns to the
// last mark, so a test marks before the change it wants to undo. The helpers read a container's
// chain words directly and walk its members both ways, so links and traversal can be compared.
class MemberChainTest : public ModelTest {
 protected:
  ElemPtr header() { return store_words(3410, 10, std::vector<int32_t>(33, 0)); }
  // The three words hold the first member, then the last member twice; in an empty container they
  // all hold the container itself.
  std::vector<int32_t> chain_words(const ElemPtr& c) {
    std::vector<int32_t> w(3);
    C_mgqry_retrve_l(&c, 3, 17, w.data());
    return w;
  }
  std::vector<ElemPtr> members(const ElemPtr& c, bool forward) {
    std::vector<ElemPtr> out;
    // The walk is limited to c's members. It starts from a null previous element and ends on a
    // nonzero return or a null next element.
    C_meqry_stnexte(&c);
    ElemPtr prev{0, 0}, next{};
    while ((forward ? C_mgqry_nexte(&prev, &next) : C_mgqry_bnexte(&prev, &next)) == 0 && next.elem) {
      out.push_back(next);
      prev = next;
    }
    // The limit outlives the walk, so it is cleared here or it would narrow later walks.
    C_meqry_stnexte(nullptr);
    return out;
  }
};

TEST_F(MemberChainTest, MembersAreChainedInTheOrderTheyCame) {
  // The view's axis element is its first member.
  ElemPtr ax{};
  ASSERT_EQ(C_meqry_getaxelm(1, &ax), 0);
  EXPECT_EQ(chain_words(view), (std::vector<int32_t>{ax.elem, ax.elem, ax.elem}));
  ElemPtr h = header();
  C_mecrt_ststoelm(&h);
  ElemPtr a = point(1, 1), b = point(2, 2), c = point(3, 3);
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  EXPECT_EQ(chain_words(h), (std::vector<int32_t>{a.elem, c.elem, c.elem}));
  // The links close into a ring through the container: the first member's up link and the last
  // member's down link both name h.
  EXPECT_EQ(C_mgqry_getupptr(&a), h.elem);
  EXPECT_EQ(C_mgqry_getdwptr(&a), b.elem);
  EXPECT_EQ(C_mgqry_getupptr(&c), b.elem);
  EXPECT_EQ(C_mgqry_getdwptr(&c), h.elem);
  EXPECT_EQ(members(h, true), (std::vector<ElemPtr>{a, b, c}));
  EXPECT_EQ(members(h, false), (std::vector<ElemPtr>{c, b, a}));
  // The header itself is the view's only member after its axis element.
  EXPECT_EQ(chain_words(view), (std::vector<int32_t>{ax.elem, h.elem, h.elem}));
}

TEST_F(MemberChainTest, AMoveTakesTheElementToTheEndOfItsNewContainer) {
  ElemPtr h1 = header(), h2 = header();
  C_mecrt_ststoelm(&h1);
  ElemPtr a = point(1, 1), b = point(2, 2);
  C_mecrt_ststoelm(&h2);
  ElemPtr c = point(3, 3);
  C_mgqry_update(1);
  ElemPtr moved{};
  int32_t st;
  // h2 is still the container for storing, so a is appended there, after c.
  ASSERT_EQ(C_mgrpl_trelem(131, nullptr, nullptr, &a, &moved, &st), 0);
  EXPECT_EQ(members(h1, true), std::vector<ElemPtr>{b});
  EXPECT_EQ(chain_words(h1), (std::vector<int32_t>{b.elem, b.elem, b.elem}));
  EXPECT_EQ(members(h2, true), (std::vector<ElemPtr>{c, a}));
  // The roll-back puts both chains back as they were.
  C_mgqry_update(0);
  C_mecrt_ststoelm(nullptr);
  EXPECT_EQ(members(h1, true), (std::vector<ElemPtr>{a, b}));
  EXPECT_EQ(members(h2, true), std::vector<ElemPtr>{c});
  EXPECT_EQ(chain_words(h2), (std::vector<int32_t>{c.elem, c.elem, c.elem}));
}

TEST_F(MemberChainTest, ErasedMembersLeaveTheChainAtTheStepMark) {
  ElemPtr h = header();
  C_mecrt_ststoelm(&h);
  ElemPtr a = point(1, 1), b = point(2, 2);
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  int32_t st;
  // Erasing only hides the element from walks for now; the next mark takes it out of the links.
  C_mgers_erasee(&a, &st);
  EXPECT_EQ(members(h, true), std::vector<ElemPtr>{b});  // skipped while the step runs
  C_mgqry_update(1);
  EXPECT_EQ(chain_words(h), (std::vector<int32_t>{b.elem, b.elem, b.elem}));
  EXPECT_EQ(C_mgqry_getupptr(&b), h.elem);
  C_mgers_erasee(&b, &st);
  C_mgqry_update(1);
  EXPECT_EQ(chain_words(h), (std::vector<int32_t>{h.elem, h.elem, h.elem}));
}

TEST_F(MemberChainTest, TheLinkWordsAreWrittenAsGivenAndJournaled) {
  ElemPtr p = point(1, 1);
  C_mgqry_update(1);
  // 77 and 78 are arbitrary words: the link setters store what they are given.
  EXPECT_EQ(C_mgrpl_chgupptr(&p, 77), 0);
  EXPECT_EQ(C_mgrpl_chgdwptr(&p, 78), 0);
  EXPECT_EQ(C_mgrpl_chgvwptr(&p, 0), 0);
  EXPECT_EQ(C_mgqry_getupptr(&p), 77);
  EXPECT_EQ(C_mgqry_getdwptr(&p), 78);
  ElemPtr owner{};
  C_mgqry_getvwptr(&p, &owner);
  EXPECT_EQ(owner.elem, 0);
  C_mgqry_update(0);
  C_mgqry_getvwptr(&p, &owner);
  EXPECT_EQ(owner, view);
  // p is the last member of the view, so its restored down link names the view.
  EXPECT_EQ(C_mgqry_getdwptr(&p), view.elem);
  ElemPtr none{0, 0};
  EXPECT_EQ(C_mgrpl_chgupptr(&none, 1), 1);
}

TEST_F(MemberChainTest, AContainerWithoutChainGivesItsDirectMembersByPointer) {
  ElemPtr set = store_words(3011, 2, {});  // keeps no chain words
  C_mecrt_ststoelm(&set);
  ElemPtr a = point(1, 1), b = point(2, 2);
  C_mecrt_ststoelm(nullptr);
  EXPECT_EQ(members(set, true), (std::vector<ElemPtr>{a, b}));
  EXPECT_EQ(members(set, false), (std::vector<ElemPtr>{b, a}));
  // Without a member limit the backward walk reads the traversal backwards.
  ElemPtr prev{0, 0}, next{};
  // The null previous element starts this walk at the far end, where b, stored last, is found
  // first.
  ASSERT_EQ(C_mgqry_bnexte(&prev, &next), 0);
  EXPECT_EQ(next, b);
}

}  // namespace
