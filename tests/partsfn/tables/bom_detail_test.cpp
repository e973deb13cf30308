// Placing the table picture in a new detail: the frame's rules and their
// kinds, the table attribute with its name and the four outer rules, the
// texts moved one row on and tied to one row attribute per row, and the
// detail taken away again when it cannot be finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "partsfn/tables/bom_table.h"
#include "tests/partsfn/tables/bom_window_fixture.h"

namespace {

class BomDetailTest : public BomWindowTest {
 protected:
  // The elements drawn in a detail.
  static std::vector<ElemPtr> inside(const ElemPtr& detail) {
    std::vector<ElemPtr> out;
    ElemPtr prev{0, 0}, next{};
    while (C_mgqry_nextall2(4, &prev, &next) == 0 && !elem_is_null(next)) {
      ElemPtr up{};
      if (C_mgqry_getvwptr(&next, &up) == 0 && up == detail) out.push_back(next);
      prev = next;
    }
    return out;
  }
  static int32_t style(const ElemPtr& e) {
    int32_t a[kElemAttrWords] = {};
    C_mgqry_retrvh(&e, a);
    return a[3];
  }
};

TEST_F(BomDetailTest, AnUpTableLandsWithItsRulesAttributeAndRowsInANewDetail) {
  three_column_layout(1, 8.0);
  bom_layout()->outer_rule = 2;
  bom_layout()->inner_rule = 1;
  picture(3);
  ASSERT_EQ(C_parts_tbldetl(4), 0);
  const ElemPtr detail = DTCOM.current_detail;
  ASSERT_EQ(C_mgqry_getgt(&detail), 3007);
  EXPECT_EQ(DTCOM.detail_number, 4);

  std::map<double, int32_t> horizontal;  // height -> line kind
  std::map<double, ElemPtr> rules;
  std::vector<ElemPtr> vertical, texts;
  for (const ElemPtr& e : inside(detail)) {
    const int32_t type = C_mgqry_getgt(&e);
    if (type == 2) {
      double l[5];
      ASSERT_EQ(C_mgqry_retrve(&e, 5, 0, l), 0);
      if (std::fabs(l[1]) > 0.5) horizontal[l[2]] = style(e), rules[l[2]] = e;
      else vertical.push_back(e);
    } else if (type == 1000) {
      texts.push_back(e);
    }
  }
  EXPECT_EQ(horizontal, (std::map<double, int32_t>{{0.0, 2}, {8.0, 2}, {16.0, 1}, {24.0, 1}, {32.0, 1}}));
  ASSERT_EQ(vertical.size(), 4u);
  EXPECT_EQ(style(vertical.front()), 2);
  EXPECT_EQ(style(vertical[1]), 1);
  EXPECT_EQ(style(vertical.back()), 2);

  // The table attribute: "DM_" + format name + "01", the outer rules in
  // slots 0 to 3.
  ElemPtr table{};
  ASSERT_EQ(C_meqry_getatt(&rules[0.0], 1, 0, &table), 1);
  for (const ElemPtr& outer : {rules[32.0], vertical.front(), vertical.back()}) {
    ElemPtr a{};
    EXPECT_EQ(C_meqry_getatt(&outer, 1, 0, &a), 1);
    EXPECT_EQ(a, table);
  }
  ElemPtr none{};
  EXPECT_EQ(C_meqry_getatt(&rules[16.0], 1, 0, &none), 0);
  int32_t kind = 0, slots = 0, n = 0, words[8] = {};
  ASSERT_EQ(C_meqry_attqry(&table, &kind, &slots, 8, words, &n), 0);
  EXPECT_EQ(slots, 4);
  std::vector<char> name(reinterpret_cast<char*>(words), reinterpret_cast<char*>(words) + 32);
  int32_t length = static_cast<int32_t>(strnlen(name.data(), name.size()));
  C_func1_kjchng(3, name.data(), &length);
  EXPECT_EQ(std::string(name.data(), static_cast<size_t>(length)), "DM_STD01");

  // Texts: titles in the header band, rows one row height on; the id and
  // quantity of one row share that row's attribute.
  std::map<int32_t, std::vector<ElemPtr>> by_attribute;
  for (const ElemPtr& t : texts) {
    double a[2];
    ASSERT_EQ(C_cptxt_gettxt(&t, nullptr, nullptr, a, nullptr), 0);
    EXPECT_GT(a[1], 0.0);
    EXPECT_LT(a[1], 32.0);
    ElemPtr attr{};
    if (C_meqry_getatt(&t, 1, 0, &attr) == 1) by_attribute[attr.elem].push_back(t);
  }
  EXPECT_EQ(by_attribute.size(), 3u);
  for (const auto& [attr, row_texts] : by_attribute) EXPECT_EQ(row_texts.size(), 3u) << attr;
}

TEST_F(BomDetailTest, ADownTableKeepsItsTitlesInTheHeaderBand) {
  three_column_layout(-1, 8.0);
  picture(1);
  ASSERT_EQ(C_parts_tbldetl(2), 0);
  std::vector<double> heights;
  for (const ElemPtr& e : inside(DTCOM.current_detail)) {
    double a[2];
    if (C_mgqry_getgt(&e) == 1000 && C_cptxt_gettxt(&e, nullptr, nullptr, a, nullptr) == 0) heights.push_back(a[1]);
  }
  std::sort(heights.begin(), heights.end());
  ASSERT_EQ(heights.size(), 6u);
  EXPECT_DOUBLE_EQ(heights.back(), -4.0);  // the titles at -h / 2
  EXPECT_LT(heights.front(), -8.0);        // the row below the header
}

// Without a picture to copy the texts from, the detail already started is
// erased with its frame, and the failure is the result, not a success.
TEST_F(BomDetailTest, AFailedPlacementLeavesNoDetailAndSaysSo) {
  three_column_layout(1, 8.0);
  bom_state()->row_count = 2;
  const auto details = [] {
    int32_t n = 0;
    ElemPtr first{}, d{};
    if (C_meqry_nextd(nullptr, &first) != 0) return 0;
    d = first;
    do {
      ++n;
      ElemPtr next{};
      C_meqry_nextd(&d, &next);
      d = next;
    } while (!(d == first));
    return n;
  };
  const int32_t before = details();
  const ElemPtr kept = DTCOM.current_detail;
  EXPECT_NE(C_parts_tbldetl(5), 0);
  EXPECT_EQ(details(), before);
  EXPECT_EQ(DTCOM.current_detail, kept);
  int32_t lines = 0;
  ElemPtr prev{0, 0}, next{};
  while (C_mgqry_nextall2(4, &prev, &next) == 0 && !elem_is_null(next)) {
    lines += C_mgqry_getgt(&next) == 2;
    prev = next;
  }
  EXPECT_EQ(lines, 0);
}

}  // namespace
