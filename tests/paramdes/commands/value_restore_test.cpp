// Putting back the undo list's records, and the value list and value group
// picks that change parameters through it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "common/param_command_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/set_makers.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

class RestoreTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
    C_fkpd_udclear();
  }
  void TearDown() override {
    coreutil_host::limit_malloc(-1);
    C_fkpd_udclear();
    CommandTest::TearDown();
  }
  static double param(const char* name) {
    double v = -12345.0;
    return C_pdu_prmval(1, name, &v) >= 0 ? v : -12345.0;
  }
  static int32_t record(int32_t kind, int32_t key, double old, const std::string& payload) {
    int32_t words[2];
    std::memcpy(words, &old, sizeof words);
    ElemPtr none{0, 0};
    return C_fkpd_udadd(kind, &none, key, words[0], words[1], payload.data(), static_cast<int32_t>(payload.size()));
  }
  static ElemPtr param_set(int32_t kind, std::vector<ElemPtr> texts) {
    ElemPtr s{};
    int32_t st = 1;
    EXPECT_EQ(C_mecrt_makset(ELEM_PARAM_SET, kind, 1, nullptr, &s, &st), 0);
    EXPECT_EQ(C_merpl_addmem(&s, static_cast<int32_t>(texts.size()), texts.data()), 0);
    pdu_cset_setpdb(&s);
    return s;
  }
  static ElemPtr text(const char* chars) { return qvw::draft_text(0, 0, chars, 0, 0); }
};

TEST_F(RestoreTest, AnEmptyListChangesNothing) {
  ASSERT_EQ(C_pdu_prmadd("A", 1), 0);
  const std::string before = coreutil_host::dump(model);
  C_fkpd_restall();
  EXPECT_EQ(coreutil_host::dump(model), before);
}

// The added parameter B sits before C, whose record addresses it by index:
// C's value goes back before B is deleted.
TEST_F(RestoreTest, ValuesGoBackBeforeAddedParametersAreDeleted) {
  ASSERT_EQ(C_pdu_prmadd("A", 1), 0);
  ASSERT_EQ(C_pdu_prmadd("C", 3), 0);
  const std::string before = coreutil_host::dump(model);
  ASSERT_EQ(C_pdu_prmadd("B", 2), 0);
  ASSERT_EQ(record(4, 0, 0, std::string("B") + std::string(19, ' ')), 0);
  double v = 30;
  int32_t c = C_pdu_prmval(3, "C", &v);
  ASSERT_EQ(c, 2);
  ASSERT_EQ(record(3, c, v, "    "), 1);
  C_fkpd_restall();
  EXPECT_EQ(param("A"), 1);
  EXPECT_EQ(param("B"), -12345.0);
  EXPECT_EQ(param("C"), 3);
  EXPECT_EQ(C_fkpd_uduse(), 2);  // the list itself stays
  EXPECT_EQ(coreutil_host::dump(model), before);
}

// W sits at index 0, the key a dimension's record carries too: the
// dimension's record does not stand for W's change.
TEST_F(RestoreTest, AValueListPickedTwiceKeepsTheFirstOldValue) {
  ASSERT_EQ(C_pdu_prmadd("W", 5), 0);
  ASSERT_EQ(record(1, 0, 100, "100"), 0);
  ElemPtr v1 = text("10"), v2 = text("20");
  ElemPtr list = param_set(101, {text("W"), v1, v2});
  int32_t index = -1;
  EXPECT_EQ(C_fkpd_selenum(&list, &v1, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(C_fkpd_selenum(&list, &v2, &index), 0);
  EXPECT_EQ(param("W"), 20);
  EXPECT_EQ(C_fkpd_uduse(), 2);
  C_fkpd_uddel(0);
  C_fkpd_restall();
  EXPECT_EQ(param("W"), 5);
  // A list whose parameter is not in the table changes nothing.
  ElemPtr lost = param_set(101, {text("X"), text("1")});
  ElemPtr one{};
  C_meqry_getmem(&lost, 1, 2, &one);
  EXPECT_EQ(C_fkpd_selenum(&lost, &one, &index), 1);
  EXPECT_EQ(C_fkpd_uduse(), 1);
}

TEST_F(RestoreTest, AGroupStopsAtTheFirstValueThatCannotBeRecorded) {
  const char* params[] = {"P", "Q", "R"};
  std::vector<ElemPtr> group = {text("G")};
  for (const char* p : params) {
    ASSERT_EQ(C_pdu_prmadd(p, 1), 0);
    ElemPtr value = text("7");
    param_set(101, {text(p), value});
    group.push_back(value);
  }
  ElemPtr g = param_set(102, group);
  // The first block keeps room for two records; no second block can be had.
  for (int32_t i = 0; i < kFkpdUndoBlockSlots - 2; ++i) ASSERT_EQ(record(3, 100 + i, 0, "    "), i);
  coreutil_host::limit_malloc(64);
  EXPECT_EQ(C_fkpd_selfind(&g), 1);
  EXPECT_EQ(param("P"), 7);
  EXPECT_EQ(param("Q"), 7);
  EXPECT_EQ(param("R"), 1);
  EXPECT_EQ(C_fkpd_uduse(), kFkpdUndoBlockSlots);
}

}  // namespace
