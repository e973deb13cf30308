// The transfer mailbox: containers collected breadth first, put with their
// contents and read back into new containers of another instance, with
// part links, header words and sets translated to the new elements, and a
// header's contour data carried with it.
#include "platform/coreutil/transfer_mailbox.h"

#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

class MailboxTest : public ModelTest {
 protected:
  ElemPtr header_words_self() {
    ElemPtr h = store_words(3410, 10, std::vector<int32_t>(33, 0));
    std::vector<int32_t> self(24, h.elem);
    C_mgrpl_replce_l(&h, 24, 0, self.data());
    return h;
  }
  static std::vector<ElemPtr> members(const ElemPtr& container) {
    std::vector<ElemPtr> out;
    C_meqry_stnexte(&container);
    ElemPtr at{0, 0}, next{};
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      out.push_back(next);
      at = next;
    }
    C_meqry_stnexte(nullptr);
    return out;
  }
};

TEST_F(MailboxTest, ContainersTravelWithTheirContentsAndLinks) {
  // Source: header h holding a point in a named set, an origin named by
  // word 24 and a nested part n whose header holds a line.
  ElemPtr h = header_words_self();
  ElemPtr nh = header_words_self();
  C_mecrt_ststoelm(&h);
  ElemPtr p = point(1, 2);
  ElemPtr origin = store(2000, 0, {0, 0, 1, 0, 1});
  std::vector<int32_t> words(12, 0);
  words[11] = nh.elem;
  ElemPtr n = store_words(2003, 10, words);
  ElemPtr set{};
  int32_t status = 0;
  C_mecrt_makset(3012, 0, 1, &p, &set, &status);
  C_merpl_putnam(&set, "PSET", &status);
  C_mecrt_ststoelm(&nh);
  line(0, 0, 3, 0);
  C_mecrt_ststoelm(nullptr);
  C_mgrpl_replce_l(&h, 1, 24, &origin.elem);
  C_mgrpl_replce_l(&nh, 1, 30, &n.elem);
  C_mgqry_update(1);

  ASSERT_EQ(C_cel_collect(&h), 2);
  CelTransferEntry e{};
  ASSERT_EQ(C_cel_edcelinf(1, 1, &e), 0);
  EXPECT_EQ(e.source, nh.elem);
  EXPECT_EQ(e.owner, h.elem);
  EXPECT_EQ(C_cel_edcelinf(1, 2, &e), 1);
  C_trans_dtsset();
  ASSERT_EQ(C_trans_mbxopen(1), 0);
  for (int32_t i = 0; i < 2; ++i) {
    C_cel_edcelinf(1, i, &e);
    EXPECT_EQ(C_trans_mbxmark(), i + 1);
    ElemPtr c{model, e.source};
    ASSERT_EQ(C_trans_mbxput(1, &c), 0);
  }
  C_trans_mbxclose(2);

  int32_t target = coreutil_host::new_model();
  const double axis[5] = {0, 0, 1, 0, 1};
  coreutil_host::make_view("T1", axis);
  ASSERT_EQ(C_trans_mbxopen(2), 0);
  std::vector<ElemPtr> made;
  for (int32_t pos = C_trans_mbxskip(); pos != 0; pos = C_trans_mbxskip()) {
    C_mecrt_ststoelm(nullptr);
    made.push_back(header_words_self());
    C_cel_edcelinf(1, pos - 1, &e);
    e.target = made.back().elem;
    C_cel_edcelinf(2, pos - 1, &e);
    C_mecrt_ststoelm(&made.back());
    ASSERT_EQ(C_trans_mbxget(2, &status), 0);
  }
  C_mecrt_ststoelm(nullptr);
  ASSERT_EQ(C_trans_mbxclose(1), 0);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].model, target);
  std::vector<ElemPtr> got = members(made[0]);
  ASSERT_EQ(got.size(), 4u);
  double q[2];
  C_mgqry_retrve(&got[0], 2, 0, q);
  EXPECT_EQ(q[1], 2.0);
  int32_t w = 0;
  C_mgqry_retrve_l(&made[0], 1, 24, &w);
  EXPECT_EQ(w, got[1].elem) << "the origin word names the new origin";
  C_mgqry_retrve_l(&got[2], 1, 11, &w);
  EXPECT_EQ(w, made[1].elem) << "the nested part names its new header";
  C_mgqry_retrve_l(&made[1], 1, 30, &w);
  EXPECT_EQ(w, got[2].elem) << "and the new header its part element";
  ElemPtr member{};
  ASSERT_EQ(C_meqry_getmem(&got[3], 1, 0, &member), 1);
  EXPECT_EQ(member, got[0]) << "the set holds the new point";
  EXPECT_EQ(C_mgqry_getgt(&members(made[1])[0]), 2);
  int32_t sets = -1;
  EXPECT_EQ(C_meqry_setchk(3, &got[0], &sets), 0);
  EXPECT_EQ(sets, 1);
}

// A header's contour data (word 28) lives outside the header's chain, in
// the view or detail it was stored under.  Put alone, the header carries it;
// put with the detail that holds it, it comes once, with the detail.
TEST_F(MailboxTest, AHeadersContourDataComesAlongOnce) {
  for (bool with_detail : {false, true}) {
    SCOPED_TRACE(with_detail ? "with its detail" : "the header alone");
    coreutil_host::reset();
    model = coreutil_host::new_model();
    const double axis[5] = {0, 0, 1, 0, 1};
    coreutil_host::make_view("V1", axis);
    ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
    std::vector<int32_t> self(24, detail.elem);
    C_mgrpl_replce_l(&detail, 24, 0, self.data());
    ElemPtr h = header_words_self();
    C_mecrt_ststoelm(with_detail ? &detail : nullptr);
    ElemPtr contour = store_words(3130, 0, {1, 3 | (1 << 16), 7, 8});
    std::vector<int32_t> words(12, 0);
    words[11] = h.elem;
    C_mecrt_ststoelm(&detail);
    store_words(2003, 10, words);
    C_mecrt_ststoelm(nullptr);
    C_mgrpl_replce_l(&h, 1, 28, &contour.elem);
    C_mgqry_update(1);
    const ElemPtr top = with_detail ? detail : h;

    int32_t cells = C_cel_collect(&top);
    ASSERT_EQ(cells, with_detail ? 2 : 1);
    C_trans_dtsset();
    ASSERT_EQ(C_trans_mbxopen(1), 0);
    CelTransferEntry e{};
    for (int32_t i = 0; i < cells; ++i) {
      C_cel_edcelinf(1, i, &e);
      C_trans_mbxmark();
      ElemPtr c{model, e.source};
      ASSERT_EQ(C_trans_mbxput(1, &c), 0);
    }
    C_trans_mbxclose(2);
    coreutil_host::new_model();
    ElemPtr target_view = coreutil_host::make_view("T1", axis);
    ASSERT_EQ(C_trans_mbxopen(2), 0);
    std::vector<ElemPtr> made;
    int32_t status = 0;
    for (int32_t pos = C_trans_mbxskip(); pos != 0; pos = C_trans_mbxskip()) {
      C_mecrt_ststoelm(nullptr);
      made.push_back(header_words_self());
      C_cel_edcelinf(1, pos - 1, &e);
      e.target = made.back().elem;
      C_cel_edcelinf(2, pos - 1, &e);
      C_mecrt_ststoelm(&made.back());
      ASSERT_EQ(C_trans_mbxget(1, &status), 0);
    }
    C_mecrt_ststoelm(nullptr);
    ASSERT_EQ(C_trans_mbxclose(1), 0);

    // The new header names new contour data with the source's words, kept
    // where the source kept it: under the new detail, or the view.
    ElemPtr copy{target_view.model, 0}, owner{};
    C_mgqry_retrve_l(&made.back(), 1, 28, &copy.elem);
    ASSERT_EQ(C_mgqry_getgt(&copy), 3130);
    std::vector<int32_t> data(4);
    C_mgqry_retrve_l(&copy, 4, 0, data.data());
    EXPECT_EQ(data, (std::vector<int32_t>{1, 3 | (1 << 16), 7, 8}));
    ASSERT_EQ(C_mgqry_getvwptr(&copy, &owner), 0);
    EXPECT_EQ(owner, with_detail ? made.front() : target_view);
  }
}

TEST_F(MailboxTest, CallsOutOfTurnAreRefused) {
  ElemPtr p = point(0, 0);
  int32_t status = 0;
  C_trans_dtsset();
  EXPECT_EQ(C_trans_mbxput(1, &p), 1) << "not open for writing";
  EXPECT_EQ(C_trans_mbxskip(), 0);
  EXPECT_EQ(C_trans_mbxget(1, &status), 1);
  EXPECT_EQ(C_cel_collect(&p), -1);
  EXPECT_EQ(C_trans_mbxopen(3), 1);
}

}  // namespace
