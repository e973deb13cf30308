// Dimension expressions: the expansion of parameter names, evaluation with
// reference counts, reference texts, text rewrites and display states.
#include "paramdes/binding/dim_expressions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "common/drafting_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/param_tables.h"
#include "platform/nlslib/nlslib.h"

namespace binding_test {
namespace {

// Checks how dimension expressions are expanded, evaluated, rewritten and displayed against a
// table of named parameters. Tests add parameters with C_pdu_prmadd, draft a dimension that holds
// an expression, call the function under test and read the effects back through refs, stored and
// shown_text. A value in expression form is stored negative, so a stored -3.0 stands for a result
// of 3. The reference counts are state shared by evaluation, constraint sets and rewrites, so the
// order of calls within a test matters: later counts build on earlier ones.
class DimExpressionTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
  }
  // Finds the parameter by name and returns the second of its four integer fields, the reference
  // count. An unknown name gives -1, so a missing parameter cannot pass for one with count 0.
  int32_t refs(const char* name) {
    ElemPtr t{};
    int32_t used = 0;
    C_pdu_qrycptb(1, &t, &used);
    int32_t i = C_pdu_prmfind(name);
    if (i < 0) return -1;
    int32_t fields[4] = {};
    C_pdu_rtcprm(&t, i, nullptr, nullptr, nullptr, fields);
    return fields[1];
  }
  // pdu_prm_expand returns the full length of the expansion even when that exceeds size, so the
  // result is cut to what was written. A negative return becomes "<fail>". size must not exceed
  // the 256 bytes of buf.
  std::string expand(const std::string& text, int32_t delta = 0, int32_t size = 200, int32_t* n = nullptr) {
    char buf[256] = {};
    int32_t got = pdu_prm_expand(delta, text.data(), static_cast<int32_t>(text.size()), buf, size);
    if (n) *n = got;
    if (got < 0) return "<fail>";
    return std::string(buf, static_cast<size_t>(std::min(got, size)));
  }
  // A drafted dimension holding an expression: its text and the stored
  // value in expression form.
  ElemPtr expression_dim(const std::string& text, double shown = 1.0) {
    // With the default shown value of 1.0 the stored value starts as -1.0, which the failing
    // evaluations use to tell that nothing was written.
    ElemPtr d = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, shown, 0, 0, text);
    EXPECT_TRUE(pdu::set_dim_value(d, pdu::expression_form(shown)));
    return d;
  }
  std::string shown_text(ElemPtr dim) {
    ElemPtr first{}, t{};
    C_pdu_getdmem(&dim, &first, &t);
    std::string s;
    pdu::text_read(t, &s, nullptr);
    return s;
  }
  double stored(ElemPtr dim) {
    double v = 0;
    pdu::dim_value(dim, &v);
    return v;
  }
};

TEST_F(DimExpressionTest, ExpansionReplacesNamesByRoundTripValues) {
  ASSERT_EQ(C_pdu_prmadd("L1", 12.3456789), 0);
  ASSERT_EQ(C_pdu_prmadd("ANGLELONGNAMEOFTWENT", 0.5), 0);
  // Lower case finds the parameter L1. The parentheses keep the value together as one operand of
  // the operators around it.
  EXPECT_EQ(expand("l1*2+5"), "(12.3456789)*2+5");
  EXPECT_EQ(expand("L1\xFF+1"), "(12.3456789)+1");
  // Neither the function name nor the E of the exponent is looked up as a parameter; both only
  // come out in upper case.
  EXPECT_EQ(expand("sin(30)+1e-3"), "SIN(30)+1E-3");
  EXPECT_EQ(expand("anglelongnameoftwent"), "(0.5)");
  // The first 20 characters are a registered name, so this also shows that a longer name is not
  // cut down to fit.
  EXPECT_EQ(expand("ANGLELONGNAMEOFTWENTY"), "<fail>");  // 21 characters
  EXPECT_EQ(expand("NOSUCH+1"), "<fail>");
  // Characters beyond the buffer are counted, not written.
  int32_t n = 0;
  EXPECT_EQ(expand("L1+L1", 0, 4, &n), "(12.");
  // Each L1 becomes the 12 characters "(12.3456789)", so with the plus sign the whole length is 12
  // + 1 + 12 = 25.
  EXPECT_EQ(n, 25);
  // A value driven by a parameter reads back exactly.
  double v = 0;
  std::string t = "L1";
  ASSERT_EQ(pdu_txt_value(t.data(), 2, &v), 0);
  EXPECT_EQ(v, 12.3456789);
}

TEST_F(DimExpressionTest, EvaluationCountsAndTakesCountsBack) {
  ASSERT_EQ(C_pdu_prmadd("A", 2.0), 0);
  ElemPtr d = expression_dim("A+1");
  double old_v = 0, new_v = 0;
  // Mode 0 evaluates and counts: with A = 2 the result is 3, stored as -3, and A is counted once.
  // Mode 1 then leaves the count alone and mode 2 takes it back.
  ASSERT_EQ(pdu_dim_eval(0, &d, &old_v, &new_v), 0);
  EXPECT_EQ(stored(d), -3.0);
  EXPECT_EQ(new_v, 3.0);
  EXPECT_EQ(refs("A"), 1);
  ASSERT_EQ(pdu_dim_eval(1, &d, &old_v, &new_v), 0);
  EXPECT_EQ(refs("A"), 1);
  ASSERT_EQ(pdu_dim_eval(2, &d, &old_v, &new_v), 0);
  EXPECT_EQ(refs("A"), 0);
  struct Case {
    const char* text;
    int32_t result;
  } failing[] = {{"A+B", 1}, {"A-5", 2}, {"A+*", 1}};
  for (const Case& c : failing) {
    SCOPED_TRACE(c.text);
    ElemPtr f = expression_dim(c.text);
    EXPECT_EQ(pdu_dim_eval(0, &f, &old_v, &new_v), c.result);
    EXPECT_EQ(refs("A"), 0);
    EXPECT_EQ(stored(f), -1.0);
  }
  std::string longest(600, 'A');
  for (size_t i = 1; i < longest.size(); i += 2) longest[i] = '+';
  // Dropping the last character removes a trailing plus sign and leaves 300 names joined by 299
  // signs. The expression is well formed, so the 3 does not come from its syntax.
  ElemPtr big = expression_dim(longest.substr(0, 599));
  EXPECT_EQ(pdu_dim_eval(0, &big, &old_v, &new_v), 3);
  EXPECT_EQ(refs("A"), 0);
  // A plain value and other elements.
  ElemPtr plain = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 4, 0, 0, "");
  EXPECT_EQ(pdu_dim_eval(0, &plain, &old_v, &new_v), -1);
  EXPECT_EQ(pdu_dim_eval(0, &view, &old_v, &new_v), 0);
}

TEST_F(DimExpressionTest, ZeroIsStoredAsTheSmallNegative) {
  ASSERT_EQ(C_pdu_prmadd("A", 2.0), 0);
  ElemPtr d = expression_dim("A-2");
  double old_v = 0, new_v = 0;
  ASSERT_EQ(pdu_dim_eval(1, &d, &old_v, &new_v), 0);
  EXPECT_EQ(stored(d), -1e-10);
  // Mode 0 turns the expression form into a plain value, -1e-10 becoming 0.0. A second call finds
  // a plain value already there and returns -1. Mode 1 goes the other way, and 0.0 becomes -1e-10
  // again because zero has no negative of its own.
  EXPECT_EQ(pdu_dimval_sign(0, &d), 0);
  EXPECT_EQ(stored(d), 0.0);
  EXPECT_EQ(pdu_dimval_sign(0, &d), -1);
  EXPECT_EQ(pdu_dimval_sign(1, &d), 0);
  EXPECT_EQ(stored(d), -1e-10);
  ElemPtr number = member(d, 0);
  EXPECT_EQ(pdu::display_word(number), 1);
}

// A single-byte text in two-byte cells: a zero byte before each character.
std::string wide(const std::string& narrow) {
  std::string out;
  // The explicit one-character string is needed because appending a literal "\0" would add
  // nothing.
  for (char c : narrow) out += std::string(1, '\0') + c;
  return out;
}

TEST_F(DimExpressionTest, ReferenceTexts) {
  struct Case {
    int32_t mode;
    // Texts with zero bytes need an explicit length, as construction from the literal alone would
    // stop at the first zero. Splitting a literal before "10" keeps those digits out of the hex
    // escape.
    std::string text;
    int32_t ref;
  } cases[] = {
      {1, "(10)", 1},
      {1, "  ( 10 )  ", 1},
      {1, "((1)+(2))", 1},
      {1, "(1)+(2)", 0},
      {1, "(10", 0},
      {1, "10)", 0},
      {1, "()", 1},
      {1, "", 0},
      {2, std::string("\x81\x69" "10\x81\x6A", 6), 1},
      {2, std::string("\x81\x40\x00(10\x00)  ", 10), 1},
      {2, wide("(1)+(2)"), 0},
      {2, wide(" (10) "), 1},
      {2, std::string("\x81\x69" "10", 4), 0},
  };
  // The character set is global state. The loop uses EXPECT rather than ASSERT, so a failing case
  // still reaches the line that restores it.
  int32_t saved = KANJI.current_set;
  KANJI.current_set = NLS_CS_DOUBLE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(C_pdu_chkrdim(c.mode, c.text.data(), static_cast<int32_t>(c.text.size())), c.ref);
  }
  KANJI.current_set = saved;
  ElemPtr ref = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 4, 0, 0, "(4)");
  EXPECT_EQ(pdu_dimtxt_isref(&ref), 1);
}

// A driving set on L rewritten as (L): a reference set, relinked, and L
// counted once less.
TEST_F(DimExpressionTest, RewriteIntoParenthesesMakesAReferenceSet) {
  ASSERT_EQ(C_pdu_prmadd("L", 5.0), 0);
  ElemPtr d = expression_dim("L", 5.0);
  ElemPtr p1 = point(0, 0), p2 = point(5, 0);
  ElemPtr set{};
  ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &d, &p1, &p2, &set), 0);
  EXPECT_EQ(refs("L"), 1);
  EXPECT_EQ(pdu_dimdisp_get(&set), 1);
  // The expression set already holds its text copy as last member. The rewrite to "(L)" therefore
  // keeps the count and changes the copy, while the plain number later removes that member.
  int32_t members_before = member_count(set);
  const std::string text = "(L)";
  EXPECT_EQ(pdu_dimtxt_rewrite(&d, 1, NLS_CS_SINGLE, text.data(), 3, 0.0), 1);
  EXPECT_EQ(C_mgqry_getgt(&set), ELEM_CONSTR_SET_3032);
  EXPECT_EQ(refs("L"), 0);
  EXPECT_EQ(shown_text(d), "(L)");
  EXPECT_EQ(member_count(set), members_before);
  std::string copy;
  ASSERT_TRUE(pdu::text_read(member(set, members_before - 1), &copy, nullptr));
  EXPECT_EQ(copy, "(L)");
  // Back to a plain number: driving again, the copy gone, value stored.
  const std::string plain = "7";
  EXPECT_EQ(pdu_dimtxt_rewrite(&d, 0, NLS_CS_SINGLE, plain.data(), 1, 7.0), 0);
  EXPECT_EQ(C_mgqry_getgt(&set), ELEM_CONSTR_SET_3031);
  EXPECT_EQ(pdu_dimdisp_get(&set), 0);
  EXPECT_EQ(member_count(set), members_before - 1);
  EXPECT_EQ(stored(d), 7.0);
  EXPECT_EQ(refs("L"), 0);
  // No dimension set: -1.
  ElemPtr loose = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 4, 0, 0, "");
  EXPECT_EQ(pdu_dimtxt_rewrite(&loose, 0, NLS_CS_SINGLE, plain.data(), 1, 7.0), -1);
}

TEST_F(DimExpressionTest, DisplayStatesShowExpressionOrValue) {
  ASSERT_EQ(C_pdu_prmadd("L", 5.0), 0);
  ElemPtr d = expression_dim("L*2", 10.0);
  ElemPtr p1 = point(0, 0), p2 = point(10, 0);
  ElemPtr set{};
  ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &d, &p1, &p2, &set), 0);
  EXPECT_EQ(pdu_dimdisp_set(2, &set), 0);
  EXPECT_EQ(shown_text(d), "10");
  EXPECT_EQ(pdu_dimdisp_get(&set), 2);
  EXPECT_EQ(pdu_dimdisp_mark(1, 1), 1);
  EXPECT_EQ(pdu_dimdisp_mark(2, 1), 0);
  EXPECT_EQ(pdu_dimdisp_set(1, &set), 0);
  // The dimension itself showed "10" just before, so the expression has to come back from a copy
  // kept apart from the shown text.
  EXPECT_EQ(shown_text(d), "L*2");
  EXPECT_EQ(pdu_dimdisp_set(3, &set), -1);
  // A reference set shows its value in parentheses.
  ElemPtr r = expression_dim("(L)", 5.0);
  ElemPtr q1 = point(0, 5), q2 = point(5, 5);
  ElemPtr rset{};
  ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3032, &r, &q1, &q2, &rset), 0);
  // The first set was put back to state 1 above, so its "10" below shows that the call reaches
  // driving and reference sets alike.
  EXPECT_EQ(pdu_dimdisp_all(2), 0);
  EXPECT_EQ(shown_text(r), "(5)");
  EXPECT_EQ(shown_text(d), "10");
  // A plain set (state 0) keeps its text.
  ElemPtr plain = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 9, 4, 9, 0, "");
  ElemPtr s1 = point(0, 9), s2 = point(4, 9), pset{};
  ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &plain, &s1, &s2, &pset), 0);
  EXPECT_EQ(pdu_dimdisp_set(2, &pset), 0);
  EXPECT_EQ(shown_text(plain), "4");
}

}  // namespace
}  // namespace binding_test
