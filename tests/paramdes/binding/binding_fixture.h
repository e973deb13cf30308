// The fixture of the tests of the solver's side of the binding: a fresh
// drawing with one view of scale 1, and the elements and sets the tests
// build on it: tagged geometry, drafting dimensions that hold a value, and
// reads of SetData and tags.
#ifndef TARVEX_TESTS_PARAMDES_BINDING_BINDING_FIXTURE_H
#define TARVEX_TESTS_PARAMDES_BINDING_BINDING_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solver_tags.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_fixture.h"

namespace binding_test {

constexpr double kEps = 1e-9;

// The model database's fixture (a drawing with view V1 of scale 1, stores
// of elements), with what the binding's tests build on it.
class BindingTest : public ModelTest {
 protected:
  ElemPtr add_view(const char* id, std::vector<double> axis) {
    ElemPtr v = coreutil_host::make_view(id, axis.data());
    EXPECT_NE(v.elem, 0);
    return v;
  }

  using ModelTest::circle;
  ElemPtr circle(double x, double y, double r) { return circle(x, y, r, 0.0, 2.0 * kPi); }
  ElemPtr text(double x, double y, const std::string& chars, int32_t tenths = 0) {
    double pos[2] = {x, y};
    int32_t params[kTextParamWords] = {};
    float height = 3.0f;
    std::memcpy(&params[0], &height, sizeof height);
    std::memcpy(&params[1], &height, sizeof height);
    params[5] = tenths;
    ElemPtr e{};
    int32_t st = -1;
    C_cptxt_maktxt(0, 3, pos, params, static_cast<int32_t>(chars.size()), chars.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  ElemPtr tagged(ElemPtr e) {
    EXPECT_EQ(C_pdu_apgsb(&e), 0);
    return e;
  }
  ElemPtr compound(std::vector<ElemPtr> members) {
    ElemPtr set{};
    int32_t st = -1;
    C_mecrt_makset(ELEM_COMPOUND_TEXT, 1, static_cast<int32_t>(members.size()), members.data(), &set, &st);
    EXPECT_EQ(st, 0);
    return set;
  }

  // A parameter set of a kind over texts, marked as the parameter commands
  // mark it; member 0 is its data element.
  ElemPtr param_set(int32_t kind, std::vector<ElemPtr> texts) {
    ElemPtr s{};
    int32_t st = 1;
    EXPECT_EQ(C_mecrt_makset(ELEM_PARAM_SET, kind, 1, nullptr, &s, &st), 0);
    EXPECT_EQ(C_merpl_addmem(&s, static_cast<int32_t>(texts.size()), texts.data()), 0);
    pdu_cset_setpdb(&s);
    return s;
  }

  // A small drafting dimension: its number element (member 0, the value
  // as its first double) and a text that shows the value at (x, y).
  ElemPtr dimension(double value, double x = 0.0, double y = 0.0) {
    ElemPtr members[2] = {store(ELEM_SET_DATA, 0, {value}), text(x, y, number_text(value))};
    ElemPtr dim{};
    int32_t st = -1;
    C_mecrt_makset(ELEM_DIM_3015, 1, 2, members, &dim, &st);
    EXPECT_EQ(st, 0);
    return dim;
  }
  // Stores a new value in a drafting dimension and shows it.
  void set_dimension(ElemPtr dim, double value) {
    ElemPtr number{}, shown{};
    C_meqry_getmem(&dim, 1, 0, &number);
    C_meqry_getmem(&dim, 1, 1, &shown);
    ASSERT_EQ(C_mgrpl_replce(&number, 1, 0, &value), 0);
    std::string t = number_text(value);
    int32_t st = -1;
    C_cptxt_modtxt(3, &shown, 3, nullptr, nullptr, static_cast<int32_t>(t.size()), t.data(), &st);
  }
  static std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }

  std::vector<double> doubles(ElemPtr e, int n) {
    std::vector<double> d(static_cast<size_t>(n));
    EXPECT_EQ(C_mgqry_retrve(&e, n, 0, d.data()), 0);
    return d;
  }
  ElemPtr member(ElemPtr set, int i) {
    ElemPtr m{};
    C_meqry_getmem(&set, 1, i, &m);
    return m;
  }
  int member_count(ElemPtr set) {
    int32_t is_set = 0, members = 0, parents = 0;
    C_meqry_qryset(&set, &is_set, &members, &parents);
    return members;
  }
  // The words of a set's SetData (member 0).
  std::vector<int32_t> sdata_words(ElemPtr set) {
    ElemPtr sd = member(set, 0);
    std::vector<int32_t> w(static_cast<size_t>(C_mgqry_getdleng(&sd)));
    if (!w.empty()) {
      EXPECT_EQ(C_mgqry_retrve_l(&sd, static_cast<int32_t>(w.size()), 0, w.data()), 0);
    }
    return w;
  }
  // The node words of every record of a set, in order.
  std::vector<int32_t> record_nodes(ElemPtr set) {
    std::vector<int32_t> nodes;
    pdu::sdata_walk(sdata_words(set), false, [&](const pdu::SetRecord& r) { nodes.push_back(r.node); });
    return nodes;
  }
  int32_t tag_status(ElemPtr e) {
    int32_t flag = 0, status = 0, third = 0;
    EXPECT_GE(pdu_tag_state(0, &e, &flag, &status, &third), 0);
    return status;
  }
  int32_t tag_flag(ElemPtr e) {
    int32_t flag = 0, status = 0, third = 0;
    EXPECT_GE(pdu_tag_state(0, &e, &flag, &status, &third), 0);
    return flag;
  }
  // Header word 0 of the current view's table: its system.
  int32_t view_system() {
    ElemPtr table{};
    int32_t used = 0, word = 0;
    if (C_pdu_qrycptb(0, &table, &used) < 0) return 0;
    C_mgqry_retrve_l(&table, 1, 0, &word);
    return word;
  }

};

inline void expect_point(const double* p, double x, double y, double eps = 1e-6) {
  EXPECT_NEAR(p[0], x, eps);
  EXPECT_NEAR(p[1], y, eps);
}

// The end points of a line, arc or curve.
inline void expect_ends(ElemPtr e, double x1, double y1, double x2, double y2) {
  double s[2], t[2];
  int32_t st = 1;
  ASSERT_EQ(C_mgqry_endpts(&e, s, t, nullptr, nullptr, &st), 0);
  expect_point(s, x1, y1);
  expect_point(t, x2, y2);
}

}  // namespace binding_test

#endif
