// Parameter texts, the definition sets found over every view, and the
// table's usage fields rebuilt from the sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "binding_fixture.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/set_makers.h"

namespace binding_test {
namespace {

class ParamTexts : public BindingTest {};

TEST_F(ParamTexts, NameEqualsValueTexts) {
  struct Case {
    const char* text;
    int32_t code;
    const char* name;  // blank-padded to 20 when the code is 0
    // Index in the text of the first non-blank character after the equals sign: in "  len2=  3*L"
    // the sign is at 6 and the 3 at 9.
    int32_t offset;
  } cases[] = {
      {"A = 10", 0, "A", 4},        {"  len2=  3*L", 0, "LEN2", 9}, {"ABCDEFGH=1", 0, "ABCDEFGH", 9},
      {"ABCDEFGHI = 1", 1, "", 0}, {"1A = 2", 1, "", 0},          {"", 1, "", 0},
      {"A 10", 2, "", 0},          {"A =", 2, "", 0},             {"A =   ", 2, "", 0},
  };
  // Code 1 means the text does not start with a usable name: empty, led by a digit, or longer than
  // 8 characters. Code 2 means the name is good but the equals sign or the value after it is
  // missing. Names come back in capitals.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char name[kPduParamNameChars];
    int32_t offset = -1;
    EXPECT_EQ(C_pdu_lexprm(c.text, static_cast<int32_t>(std::strlen(c.text)), name, &offset), c.code);
    // After a refusal the name and offset are not checked, so the blank columns of those rows
    // promise nothing about them.
    if (c.code != 0) continue;
    std::string padded(c.name);
    padded.resize(kPduParamNameChars, ' ');
    EXPECT_EQ(std::string(name, kPduParamNameChars), padded);
    EXPECT_EQ(offset, c.offset);
  }
}

// A value text is evaluated with the drawing's parameters: one that names
// them gets their values (never 0 for a name it knows), one that names an
// unknown parameter or is no arithmetic is refused with -1 and 0.
TEST_F(ParamTexts, ValueTextsKeepPlainNumbers) {
  ASSERT_EQ(C_pdu_prmadd("L", 60), 0);
  ASSERT_EQ(C_pdu_prmadd("W2", 2.5), 0);
  struct Case {
    const char* text;
    // 0 keeps the text as written, 1 replaces it by its value written out, and -1 refuses it.
    int32_t code;
    const char* out;
    double value;
  } cases[] = {
      {"12.5", 0, "12.5", 12.5},
      {"2*4", 0, "2*4", 8},
      {"2*L", 1, "120", 120},
      {"l / 4 + w2", 1, "17.5", 17.5},
      {"-L", 1, "-60", -60},
      {"1234567890123456789012345678901234", 1, "1.23457e+33", 1234567890123456789012345678901234.0},
      {"2*Q", -1, "", 0},
      {"1OO", -1, "", 0},
      {"abc", -1, "", 0},
      {"2*", -1, "", 0},
  };
  // With L = 60 and W2 = 2.5, "l / 4 + w2" gives 15 + 2.5 = 17.5, so case does not matter. "2*4"
  // names no parameter and keeps its text although its value is 8. The 34-digit number does not
  // fit the 32-character buffer and is shortened to six significant digits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[32];
    int32_t length = -1;
    double value = -1;
    EXPECT_EQ(C_pdu_rtext(c.text, static_cast<int32_t>(std::strlen(c.text)), buffer, &length, &value), c.code);
    // The result is read by its length and not by a terminator; the max keeps a negative length
    // from turning into a huge size.
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max(length, 0))), c.out);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

class ParamTextsTest : public BindingTest {
 protected:
  std::vector<int32_t> fields(const char* name) {
    ElemPtr table{};
    int32_t used = 0;
    EXPECT_GE(C_pdu_qrycptb(1, &table, &used), 0);
    char n[kPduParamNameChars], t[kPduParamTextChars];
    double v = 0;
    std::vector<int32_t> f(4);
    EXPECT_EQ(C_pdu_rtcprm(&table, C_pdu_prmfind(name), n, t, &v, f.data()), 0);
    return f;
  }
};

TEST_F(ParamTextsTest, DefinitionSetsAreFoundInEveryViewAndRebuildTheTable) {
  ASSERT_EQ(C_pdu_prmadd("A", 1), 0);
  ASSERT_EQ(C_pdu_prmadd("B", 2), 0);
  ASSERT_EQ(C_pdu_prmadd("C", 3), 0);
  // The lower-case text must still be found under the parameter name A.
  ElemPtr in_first = param_set(100, {text(0, 0, "a"), text(5, 0, "1")});
  ElemPtr second = add_view("V2", {0, 0, 1, 0, 1});
  // Sets are made in the current view, so those of B and C land in V2 while A's stays in the first
  // view.
  ASSERT_EQ(C_mgoper_activv(&second), 0);
  ElemPtr in_second = param_set(100, {text(0, 0, "B"), text(5, 0, "2")});
  param_set(101, {text(0, 0, "C"), text(5, 0, "3")});
  ASSERT_EQ(C_mgoper_activv(&view), 0);

  ElemPtr found{};
  EXPECT_EQ(C_pdu_fndparm("B", &found), 1);
  EXPECT_EQ(found.elem, in_second.elem);
  EXPECT_EQ(C_pdu_fndparm("A                   ", &found), 1);
  EXPECT_EQ(found.elem, in_first.elem);
  EXPECT_EQ(C_pdu_fndparm("C", &found), 0);  // a value list defines no parameter
  int32_t flag = 0;
  ElemPtr current{};
  // The search reaches the set in V2, yet the view that was current before it must be current
  // again afterwards.
  C_meqry_getvdt(&flag, &current);
  EXPECT_EQ(current.elem, view.elem);

  // Fields set wrongly are rebuilt from the sets.
  ElemPtr table{};
  int32_t used = 0;
  ASSERT_GE(C_pdu_qrycptb(1, &table, &used), 0);
  for (int32_t i = 0; i < used; ++i) {
    char n[kPduParamNameChars], t[kPduParamTextChars];
    double v = 0;
    int32_t f[4] = {};
    ASSERT_EQ(C_pdu_rtcprm(&table, i, n, t, &v, f), 0);
    // Each entry gets a defining field of 2 and a reference count of 7. For C the 2 is already
    // right, so only its count shows the rebuild.
    f[0] = 2;
    f[1] = 7;
    ASSERT_EQ(pdu_putcprm(&table, i, n, t, v, f), 0);
  }
  // The rebuild runs with the first view current, although the sets of B and C are in V2. It gives
  // 1 for a definition set and 2 for a value list, and the count falls to 0 as nothing here refers
  // to the parameters.
  EXPECT_EQ(C_pdu_cptbfix(), 0);
  EXPECT_EQ(fields("A"), (std::vector<int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(fields("B"), (std::vector<int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(fields("C"), (std::vector<int32_t>{2, 0, 0, 0}));
}

}  // namespace
}  // namespace binding_test
