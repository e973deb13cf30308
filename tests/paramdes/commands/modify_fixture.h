// The fixture of the value commands' tests: a drawing whose driving
// dimension solves cleanly, parameters with definition sets, and readers of
// parameters, positions and texts.
#ifndef TARVEX_TESTS_PARAMDES_COMMANDS_MODIFY_FIXTURE_H
#define TARVEX_TESTS_PARAMDES_COMMANDS_MODIFY_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "command_fixture.h"
#include "common/drafting_services.h"
#include "common/param_command_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/value_modification.h"
#include "paramdes/commands/value_stepping.h"
#include "platform/coreutil/coreutil.h"

class ModifyTest : public ConstraintCommandTest {
 protected:
  void SetUp() override {
    ConstraintCommandTest::SetUp();
    ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
    C_fkpd_udclear();
  }
  void TearDown() override {
    fkpd_trace_clear();
    pdu_snapshot(2);
    C_fkpd_udclear();
    ConstraintCommandTest::TearDown();
  }
  // A line from P0 to P1 held at both ends, P0 fixed, the line parallel to
  // a fixed line below it, and the driving dimension D of 100 between P0
  // and P1: every solve is clean.
  void bar() {
    draw_bar();
    constrain_bar();
    ASSERT_EQ(C_pdu_mlink(), 0);
  }
  // The bar's lines, points and dimension, drawn where elements are stored.
  void draw_bar() {
    names["L"] = qvw::draft_line(0, 0, 100, 0);
    names["B"] = qvw::draft_line(0, -20, 100, -20);
    names["P0"] = qvw::draft_point(0, 0);
    names["P1"] = qvw::draft_point(100, 0);
    names["D"] = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 100, 0, 10, "");
  }
  // The bar's constraint sets, and the model broken for solving.
  void constrain_bar() {
    ElemPtr s{};
    ASSERT_EQ(pdu_add_vtx(&names["P0"], &names["L"], 0, &s), 0);
    ASSERT_EQ(pdu_add_vtx(&names["P1"], &names["L"], 1, &s), 0);
    ASSERT_EQ(pdu_add_fix(&names["P0"], &s), 0);
    ASSERT_EQ(pdu_add_fix(&names["B"], &s), 0);
    ASSERT_EQ(pdu_add_gcon(8, &names["L"], &names["B"], &s), 0);
    ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &names["D"], &names["P0"], &names["P1"], &s), 0);
    C_mgqry_update(1);
    C_pdu_mbreak();
  }
  // A parameter defined by a set of a name text and a value text.
  void defined(const char* name, double value, const char* shown, double x) {
    ASSERT_EQ(C_pdu_prmadd(name, value), 0);
    names[std::string(name) + "name"] = qvw::draft_text(x, 50, name, 0, 0);
    names[std::string(name) + "value"] = qvw::draft_text(x + 10, 50, shown, 0, 0);
    ElemPtr texts[2] = {names[std::string(name) + "name"], names[std::string(name) + "value"]}, s{};
    int32_t st = 1;
    ASSERT_EQ(C_mecrt_makset(ELEM_PARAM_SET, 100, 1, nullptr, &s, &st), 0);
    ASSERT_EQ(C_merpl_addmem(&s, 2, texts), 0);
    pdu_cset_setpdb(&s);
    names[std::string(name) + "set"] = s;
    C_pdu_cptbfix();
    C_mgqry_update(1);
  }
  int32_t values(const std::string& text) {
    return run(text, [] {
      DLM_menu_setid(kFkpdModifyMenu);
      return fkpd_modify_values(&fkpd_popup_state, &fkpd_popup_window);
    });
  }
  static double param(const char* name) {
    double v = -12345.0;
    return C_pdu_prmval(1, name, &v) >= 0 ? v : -12345.0;
  }
  double x_of(const char* name) {
    double at[2] = {};
    EXPECT_EQ(C_mgqry_retrve(&names[name], 2, 0, at), 0);
    return at[0];
  }
  std::string text_of(const char* name) {
    int32_t sub = 0, length = 0, status = 0;
    char chars[600] = {};
    C_cptxt_brktxt(3, &names[name], &sub, nullptr, nullptr, &length, chars, &status);
    return std::string(chars, static_cast<size_t>(length));
  }
  double dim_value() {
    double v = 0.0;
    EXPECT_EQ(C_meqry_getsdt(&names["D"], 1, 0, &v), 0);
    return v;
  }
  std::string dim_text() {
    ElemPtr value{}, text{};
    C_pdu_getdmem(&names["D"], &value, &text);
    int32_t sub = 0, length = 0, status = 0;
    char chars[600] = {};
    C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &length, chars, &status);
    return std::string(chars, static_cast<size_t>(length));
  }
};

#endif
