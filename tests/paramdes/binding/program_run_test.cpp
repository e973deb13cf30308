// Programs run on a drawing: expressions and conditions over variables and
// parameters, the IF blocks, the parameters written with their undo
// records, the loaded text and its condition test, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "common/param_command_services.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/program_run.h"
#include "paramdes/binding/set_makers.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"

namespace binding_test {
namespace {

class ProgramRunTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    dlgmgr_host::reset();
    fkpd_prog_unload();
    PDFILE = PdfileBlock{};
    C_fkpd_udclear();
  }
  void TearDown() override {
    fkpd_prog_unload();
    PDFILE = PdfileBlock{};
    C_fkpd_udclear();
    coreutil_host::limit_malloc(-1);
    for (const auto& p : files_) std::filesystem::remove(p);
    dlgmgr_host::reset();
    BindingTest::TearDown();
  }

  // Writes a program file from its lines after the file mark.
  std::string program(const std::vector<std::string>& lines) {
    std::string path = ::testing::TempDir() + "run_" + std::to_string(files_.size()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::ofstream out(path);
    out << "PARAMETRIC-FILE-V3.10\n";
    for (const auto& l : lines) out << l << "\n";
    files_.push_back(path);
    return path;
  }
  void params(const std::vector<std::pair<const char*, double>>& list) {
    for (const auto& [name, value] : list) ASSERT_EQ(C_pdu_prmadd(name, value), 0);
  }
  double param(const char* name) {
    double v = -12345.0;
    return C_pdu_prmval(1, name, &v) >= 0 ? v : -12345.0;
  }
  int32_t param_count() {
    ElemPtr table{};
    int32_t used = 0;
    return C_pdu_qrycptb(1, &table, &used) >= 0 ? used : 0;
  }
  // Message numbers of the transcript.
  static std::vector<int32_t> messages() {
    std::vector<int32_t> out;
    for (const auto& r : dlgmgr_host::transcript())
      if (r.message) out.push_back(r.number);
    return out;
  }
  struct Undo {
    int32_t kind, key;
    ElemPtr element;
    double old_value;
    std::string payload;
  };
  static std::vector<Undo> undo_records() {
    std::vector<Undo> out;
    for (int32_t i = 0; i < kFkpdUndoBlockSlots; ++i) {
      Undo u{};
      int32_t words[2] = {}, length = 0;
      char payload[kFkpdUndoPayloadMax];
      u.kind = C_fkpd_udget(i, &u.element, &u.key, words, payload, &length);
      if (u.kind <= 0) continue;
      std::memcpy(&u.old_value, words, sizeof words);
      u.payload.assign(payload, static_cast<size_t>(length));
      out.push_back(u);
    }
    return out;
  }
  // A definition set (kind 100) of a name text and a value text.
  ElemPtr definition(const char* name, double value) {
    ElemPtr s = param_set(100, {text(0, 0, name), text(10, 0, number_text(value))});
    ElemPtr table{};
    int32_t used = 0;
    EXPECT_GE(C_pdu_qrycptb(1, &table, &used), 0);
    int32_t i = C_pdu_prmfind(name);
    char n[kPduParamNameChars], t[kPduParamTextChars];
    double v = 0;
    int32_t fields[4] = {};
    EXPECT_EQ(C_pdu_rtcprm(&table, i, n, t, &v, fields), 0);
    fields[0] = 1;
    EXPECT_EQ(pdu_putcprm(&table, i, n, t, v, fields), 0);
    return s;
  }

  std::vector<std::string> files_;
};

TEST_F(ProgramRunTest, ExpressionsReadVariablesThenParametersThenZero) {
  params({{"L", 5}, {"W", 3}});
  ASSERT_EQ(fkpd_pvar_set("W", 7), 0);
  struct Case {
    const char* expression;
    int code;
    double value;
  } cases[] = {
      {"2*L", 0, 10},          {"W+L", 0, 12},  // the variable hides the parameter
      {"1E2+L", 0, 105},       {"SIN(90)*L", 0, 5},
      {"NOSUCH+1", 0, 1},      {"L-5", 0, 0},   // a zero value is no failure
      {"ABCDEFGHIJKLMNOPQRSTU+1", -1, 0},  // a name of 21 characters
      {"99999999999999999", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    double v = -1;
    EXPECT_EQ(pdu_expr_eval(c.expression, &v), c.code);
    EXPECT_DOUBLE_EQ(v, c.value);
  }
  std::string slots = "1", values = "L";
  for (int i = 0; i < 90; ++i) slots += "+1";
  for (int i = 0; i < 110; ++i) values += "+L";
  double v = -1;
  EXPECT_EQ(pdu_expr_eval(slots.c_str(), &v), -1);   // more operands than the evaluator takes
  EXPECT_EQ(pdu_expr_eval(values.c_str(), &v), -1);  // beyond the token buffer
  fkpd_pvar_free();
}

TEST_F(ProgramRunTest, ConditionsJoinDeepestFirstThenLeftToRight) {
  struct Case {
    double a, b, c;
    const char* condition;
    int truth;
  } cases[] = {
      {0, 9.99, 0, "A>=0&&B<10", 1},
      {0, 10, 0, "A>=0&&B<10", 0},
      {1, 0, 0, "(A==1||B==1)&&C==1", 0},
      {1, 0, 0, "A==1||B==1&&C==1", 0},  // not A==1 || (B==1 && C==1)
      {1, 0, 0, "A==1||(B==1&&C==1)", 1},
      {0, 1, 1, "A==1 || B==1 && C==1", 1},
      {1, 2, 3, "((A+1)*2==4)&&(B!=C)", 1},
      {1, 2, 3, "A<=1&&B>2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    fkpd_pvar_set("A", c.a);
    fkpd_pvar_set("B", c.b);
    fkpd_pvar_set("C", c.c);
    EXPECT_EQ(pdu_cond_eval(c.condition), c.truth);
  }
  fkpd_pvar_free();
}

TEST_F(ProgramRunTest, IfBlocksChooseWhatIsAssigned) {
  const std::vector<std::string> nested = {
      "VARIABLE-STATEMENT", "IF A > 10 THEN", "  IF B == 1 THEN", "    X = 1", "  ELSE IF B == 2 THEN",
      "    X = 2",          "  ELSE",         "    X = 3",        "  ENDIF",   "ELSE",
      "  IF B == 1 THEN",   "    Y = 9",      "  ENDIF",          "  X = 4",   "ENDIF"};
  struct Case {
    double a, b, x;
    double y;  // -12345: no Y
  } cases[] = {{11, 1, 1, -12345}, {11, 2, 2, -12345}, {11, 5, 3, -12345}, {3, 1, 4, 9}, {3, 2, 4, -12345}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A=" << c.a << " B=" << c.b);
    coreutil_host::reset();
    coreutil_host::new_model();
    params({{"A", c.a}, {"B", c.b}});
    ASSERT_EQ(fkpd_prog_open(program(nested).c_str()), 0);
    EXPECT_EQ(param("X"), c.x);
    EXPECT_EQ(param("Y"), c.y);
  }
  // Nested IFs in a branch not taken assign nothing, whatever they test.
  coreutil_host::reset();
  coreutil_host::new_model();
  ASSERT_EQ(fkpd_prog_open(program({"VARIABLE-STATEMENT", "IF 1 == 2 THEN", "IF 1 == 1 THEN", "X = 1",
                                    "ELSE", "X = 5", "ENDIF", "ELSE", "Z = 2", "ENDIF"})
                               .c_str()),
            0);
  EXPECT_EQ(param_count(), 1);
  EXPECT_EQ(param("Z"), 2);
}

TEST_F(ProgramRunTest, ParametersAreWrittenWithTheirUndoRecords) {
  params({{"A", 1}, {"D", 4}});
  ElemPtr set = definition("D", 4);
  ASSERT_EQ(fkpd_prog_open(program({"VARIABLE-STATEMENT", "A = 2", "NEW = A + 1", "A = 3", "D = 2.5"}).c_str()),
            0);
  EXPECT_EQ(param("A"), 3);   // the second value
  EXPECT_EQ(param("NEW"), 3);  // A was 2 when NEW was assigned
  EXPECT_EQ(param("D"), 2.5);
  std::string shown;
  ASSERT_TRUE(pdu::text_read(member(set, 2), &shown, nullptr));
  EXPECT_EQ(shown, "2.5");
  auto undo = undo_records();
  ASSERT_EQ(undo.size(), 3u);
  // New names first, then the existing ones in the order first assigned.
  EXPECT_EQ(undo[0].kind, 4);
  EXPECT_EQ(undo[0].payload, std::string("NEW") + std::string(17, ' '));
  EXPECT_EQ(undo[1].kind, 3);
  EXPECT_EQ(undo[1].key, C_pdu_prmfind("A"));
  EXPECT_EQ(undo[1].old_value, 1);  // the value before the program
  EXPECT_EQ(undo[1].payload, "    ");
  EXPECT_EQ(undo[2].kind, 2);
  EXPECT_EQ(undo[2].element.elem, set.elem);
  EXPECT_EQ(undo[2].old_value, 4);
  EXPECT_EQ(undo[2].payload, "4");
}

TEST_F(ProgramRunTest, ConditionsAreTestedOnTheLoadedText) {
  const std::vector<std::string> lines = {"VARIABLE-STATEMENT", "X = A", "CONDITION-STATEMENT", "* limits",
                                          "", "A>=0 && B<10", "X != 3"};
  params({{"A", 0}, {"B", 9.99}});
  ASSERT_EQ(fkpd_prog_open(program(lines).c_str()), 0);
  ASSERT_EQ(PDFILE.current.loaded, 1);
  EXPECT_EQ(PDFILE.current.line_count, 8);
  ChkexeResult r{};
  EXPECT_EQ(C_fkpd_chkexe(&r), 0);
  EXPECT_EQ(r.line, 8);
  EXPECT_EQ(PDFILE.read_from_memory, 0);
  struct Case {
    double a, b;
    int code, line;
  } cases[] = {{0, 10, -1, 7}, {3, 0, -1, 8}, {-1, 0, -1, 7}};
  for (const Case& c : cases) {
    double v = c.a;
    C_pdu_prmval(2, "A", &v);
    v = c.b;
    C_pdu_prmval(2, "B", &v);
    v = c.a;
    C_pdu_prmval(2, "X", &v);
    EXPECT_EQ(C_fkpd_chkexe(&r), c.code);
    EXPECT_EQ(r.line, c.line);
  }
  // A program without conditions loads no text.
  ASSERT_EQ(fkpd_prog_open(program({"VARIABLE-STATEMENT", "X = 1"}).c_str()), 0);
  EXPECT_EQ(PDFILE.current.loaded, 0);
  EXPECT_EQ(C_fkpd_chkexe(&r), -2);
  // ... and the program before it comes back.
  fkpd_prog_restore();
  EXPECT_EQ(PDFILE.current.loaded, 1);
  EXPECT_EQ(C_fkpd_chkexe(&r), -1);  // A is -1 from the last case
  fkpd_prog_restore();                // nothing saved any more
  EXPECT_EQ(PDFILE.current.loaded, 1);
}

TEST_F(ProgramRunTest, ASavedProgramIsDroppedOrReplaced) {
  const std::vector<std::string> with_conditions = {"VARIABLE-STATEMENT", "X = 1", "CONDITION-STATEMENT", "X == 1"};
  ASSERT_EQ(fkpd_prog_open(program(with_conditions).c_str()), 0);
  ASSERT_EQ(fkpd_prog_open(program(with_conditions).c_str()), 0);
  EXPECT_EQ(PDFILE.copy_saved, 1);
  EXPECT_EQ(PDFILE.saved.loaded, 1);
  // A third load while the first save is still held frees the older one.
  ASSERT_EQ(fkpd_prog_open(program(with_conditions).c_str()), 0);
  fkpd_prog_dropsave();
  EXPECT_EQ(PDFILE.copy_saved, 0);
  EXPECT_EQ(PDFILE.saved.loaded, 0);
  EXPECT_EQ(fkpd_prog_unload(), 0);
  EXPECT_EQ(fkpd_prog_unload(), -1);
}

TEST_F(ProgramRunTest, RefusedProgramsChangeNothing) {
  params({{"A", 1}});
  struct Case {
    std::vector<std::string> lines;
    int64_t malloc_limit;
    int code;
    std::vector<int32_t> messages;
  } cases[] = {
      // The checker refuses: message 279 with the line.
      {{"VARIABLE-STATEMENT", "A = 2", "X = = 1"}, -1, -1, {279}},
      // An assignment that cannot be evaluated: nothing applied.
      {{"VARIABLE-STATEMENT", "A = 2", "IF A == 2 THEN", "X = 99999999999999999", "ENDIF"}, -1, -1, {279}},
      // No memory for the variables: nothing applied.
      {{"VARIABLE-STATEMENT", "A = 2"}, 64, -3, {70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    dlgmgr_host::reset();
    C_fkpd_udclear();
    std::string path = program(c.lines);
    coreutil_host::limit_malloc(c.malloc_limit);
    EXPECT_EQ(fkpd_prog_open(path.c_str()), c.code);
    coreutil_host::limit_malloc(-1);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(param("A"), 1);
    EXPECT_EQ(param_count(), 1);
    EXPECT_EQ(C_fkpd_uduse(), 0);
  }
  dlgmgr_host::reset();
  EXPECT_EQ(fkpd_prog_open("/no/such/program.txt"), -1);
  EXPECT_EQ(messages(), std::vector<int32_t>{286});
}

TEST_F(ProgramRunTest, AnUndoRecordRefusedPutsTheValueBack) {
  params({{"A", 1}});
  ElemPtr set = definition("A", 1);
  // Fill the undo list's first block so that the next record needs a block
  // the allocator refuses.
  for (int i = 0; i < kFkpdUndoBlockSlots; ++i) ASSERT_GE(C_fkpd_udadd(3, &set, 0, 0, 0, "    ", 4), 0);
  std::string path = program({"VARIABLE-STATEMENT", "A = 2"});
  coreutil_host::limit_malloc(64);
  EXPECT_EQ(fkpd_prog_open(path.c_str()), -3);
  coreutil_host::limit_malloc(-1);
  EXPECT_EQ(param("A"), 1);
  std::string shown;
  ASSERT_TRUE(pdu::text_read(member(set, 2), &shown, nullptr));
  EXPECT_EQ(shown, "1");
  EXPECT_EQ(messages(), std::vector<int32_t>{70});
}

}  // namespace
}  // namespace binding_test
