#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/param_command_services.h"
#include "paramdes/binding/set_makers.h"
#include "tests/paramdes/binding/binding_fixture.h"

namespace binding_test {
namespace {

class ParamSetFreeTest : public BindingTest {
 protected:
  void set_defining(const char* name, int32_t flag) {
    ElemPtr table{};
    int32_t used = 0;
    ASSERT_GE(C_pdu_qrycptb(1, &table, &used), 0);
    int32_t i = C_pdu_prmfind(name);
    ASSERT_GE(i, 0);
    char n[20], t[32];
    double v = 0;
    int32_t f[4] = {};
    ASSERT_EQ(C_pdu_rtcprm(&table, i, n, t, &v, f), 0);
    f[0] = flag;
    f[1] = 3;
    ASSERT_EQ(pdu_putcprm(&table, i, n, t, v, f), 0);
  }
  std::vector<int32_t> fields(const char* name) {
    ElemPtr table{};
    int32_t used = 0;
    C_pdu_qrycptb(1, &table, &used);
    char n[20], t[32];
    double v = 0;
    int32_t f[4] = {};
    EXPECT_EQ(C_pdu_rtcprm(&table, C_pdu_prmfind(name), n, t, &v, f), 0);
    return {f[0], f[1]};
  }
};

// Definition sets, value lists and value groups of the current view go,
// with their data elements; their texts stay without the parametric marks,
// and the parameters they named lose their defining set (the reference
// count stays).  Other kinds and other views are left.
TEST_F(ParamSetFreeTest, FreesTheParameterSetsOfTheCurrentViewOnly) {
  ASSERT_EQ(C_pdu_prmadd("WIDTH", 40.0), 0);
  ASSERT_EQ(C_pdu_prmadd("N", 2.0), 0);
  ASSERT_EQ(C_pdu_prmadd("KEEP", 1.0), 0);
  set_defining("WIDTH", 1);
  set_defining("N", 2);
  set_defining("KEEP", 1);

  ElemPtr name_w = text(0, 0, " width"), value_w = text(0, 5, "40");
  ElemPtr name_n = text(0, 10, "N"), v1 = text(5, 10, "1"), v2 = text(10, 10, "2");
  ElemPtr group = text(0, 20, "G1");
  ElemPtr flowed = text(0, 30, "flow");
  ElemPtr defn = param_set(100, {name_w, value_w});
  ElemPtr list = param_set(101, {name_n, v1, v2});
  ElemPtr grp = param_set(102, {group, v1});
  ElemPtr other_kind = param_set(1, {flowed});
  std::vector<ElemPtr> data{member(defn, 0), member(list, 0), member(grp, 0)};

  ElemPtr v2view = add_view("V2", {0, 0, 1, 0, 1});
  ASSERT_EQ(C_mgoper_activv(&v2view), 0);
  ElemPtr keep_name = text(0, 0, "KEEP"), keep_value = text(0, 5, "1");
  ElemPtr kept = param_set(100, {keep_name, keep_value});
  ASSERT_EQ(C_mgoper_activv(&view), 0);

  EXPECT_EQ(C_pdu_cptfree(), 1);
  for (ElemPtr gone : {defn, list, grp}) EXPECT_EQ(C_mgqry_getgt(&gone), 0);
  for (ElemPtr gone : data) EXPECT_EQ(C_mgqry_getgt(&gone), 0);
  for (ElemPtr t : {name_w, value_w, name_n, v1, v2, group}) {
    EXPECT_EQ(C_mgqry_getgt(&t), ELEM_TEXT);
    EXPECT_EQ(C_mgqry_getpdb(&t), 0);
    EXPECT_EQ(C_mgqry_getersb(&t), 0);
  }
  EXPECT_EQ(fields("WIDTH"), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(fields("N"), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(fields("KEEP"), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(C_mgqry_getgt(&other_kind), ELEM_PARAM_SET);
  EXPECT_EQ(C_mgqry_getgt(&kept), ELEM_PARAM_SET);
  EXPECT_NE(C_mgqry_getpdb(&keep_name), 0);

  EXPECT_EQ(C_pdu_cptfree(), 0) << "nothing is left to free";
}

// A name text that names no parameter of the table, or reads as no name,
// still lets its set go.
TEST_F(ParamSetFreeTest, ASetWhoseTextNamesNoParameterIsStillFreed) {
  ASSERT_EQ(C_pdu_prmadd("A", 1.0), 0);
  set_defining("A", 1);
  ElemPtr unknown = param_set(100, {text(0, 0, "B"), text(0, 5, "2")});
  ElemPtr no_name = param_set(101, {text(0, 10, "1X"), text(0, 15, "3")});
  EXPECT_EQ(C_pdu_cptfree(), 1);
  EXPECT_EQ(C_mgqry_getgt(&unknown), 0);
  EXPECT_EQ(C_mgqry_getgt(&no_name), 0);
  EXPECT_EQ(fields("A"), (std::vector<int32_t>{1, 3}));
}

}  // namespace
}  // namespace binding_test
