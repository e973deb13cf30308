// The parametric data of a part dropped: the parameter table goes, the
// parameter-table symbol goes, the kinds become plain.
#include "partsfn/model/part_params.h"

#include <gtest/gtest.h>

#include "common/param_data_services.h"
#include "paramdes/binding/param_tables.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

using PartParamsTest = PartsTest;

TEST_F(PartParamsTest, KindsBecomePlainAndTheViewsTableIsErased) {
  struct Case {
    int32_t kind, plain;
  };
  // Only the parametric side is removed: a parametric library part stays a library part. The own
  // part has nothing to change in its kind, but its table is erased all the same.
  for (const Case& c : {Case{PART_KIND_PARAMETRIC, PART_KIND_OWN}, Case{PART_KIND_PARAM_LIBRARY, PART_KIND_LIBRARY},
                        Case{PART_KIND_OWN, PART_KIND_OWN}}) {
    Part p = make_part(c.kind);
    ASSERT_EQ(C_pdu_putcptb(0, 2), 0);
    // The pointer to the table must be fetched before the drop, since afterwards there would be
    // nothing left to query.
    ElemPtr table{};
    int32_t used = 0;
    ASSERT_GE(C_pdu_qrycptb(0, &table, &used), 0);
    EXPECT_EQ(parts_drop_param(&p.element), 0);
    EXPECT_EQ(C_mgqry_getsgt(&p.element), c.plain) << c.kind;
    EXPECT_EQ(C_mgqry_getsgt(&p.header), c.plain) << c.kind;
    EXPECT_EQ(C_mgqry_getgt(&table), 0) << c.kind;
    C_mgqry_update(1);
  }
}

TEST_F(PartParamsTest, TheParameterTableSymbolIsDeleted) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr held = point(0, 0), symbol{};
  int32_t status = 0;
  // The symbol needs a member to be created, and the point serves only for that. What marks it for
  // deletion is the name given on the next line.
  C_mecrt_makset(3012, 0, 1, &held, &symbol, &status);
  C_merpl_putnam(&symbol, kPartsParamTableSymbol, &status);
  C_mgqry_update(1);
  EXPECT_EQ(parts_drop_paramtbl(&p.element), 0);
  EXPECT_EQ(C_mgqry_getgt(&symbol), 0);
}

}  // namespace
