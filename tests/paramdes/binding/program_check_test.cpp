// The statement checker on one small program file per code, and the
// statements it hands on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "idmsys/sys/line_file.h"
#include "paramdes/binding/expression_eval.h"
#include "paramdes/binding/program_file.h"
#include "platform/coredata/coredata.h"

namespace {

// The expected table and the directory walk at the end of the first test both start from this
// path, so they are compared over the same set of files.
const std::string kPrograms = std::string(TARVEX_SOURCE_DIR) + "/tests/paramdes/binding/programs";

// The line is the value the checker leaves in its output argument: the offending line for a
// refusal, such as 1 for an empty file.
struct Expected {
  const char* file;
  int code;
  int line;
};

// Codes of 0 and above are acceptances: accepted_conditions.txt gives 1, so a caller that takes
// nonzero for a refusal would be wrong. A missing ENDIF gives -51 whether a new section or the end
// of the file cuts the block off.
const Expected kExpected[] = {
    {"accepted_variables.txt", 0, 13}, {"accepted_conditions.txt", 1, 7},
    {"no_file_mark.txt", -2, 1}, {"comment_before_mark.txt", -2, 1}, {"empty.txt", -2, 1},
    {"file_mark_again.txt", -3, 3}, {"variables_again.txt", -4, 4}, {"conditions_again.txt", -5, 4},
    {"cut_statement.txt", 0, 3},
    {"keyword_in_conditions.txt", -11, 3}, {"condition_in_variables.txt", -12, 3},
    {"assignment_in_conditions.txt", -13, 3}, {"lower_case_section.txt", -14, 2},
    {"conditions_inside_if.txt", -51, 5}, {"ends_inside_if.txt", -51, 5}, {"if_too_deep.txt", -52, 83},
    {"else_without_if.txt", -53, 3}, {"else_again.txt", -54, 5}, {"endif_without_if.txt", -55, 3},
    {"else_if_without_if.txt", -56, 3}, {"else_if_after_else.txt", -57, 5}, {"if_assignment.txt", -58, 3},
    {"name_too_long.txt", -101, 3}, {"unbalanced_expression.txt", -102, 3}, {"reserved_name.txt", -103, 3},
    {"bad_character.txt", -104, 3}, {"letter_after_number.txt", -105, 3}, {"unknown_function.txt", -106, 3},
    {"operator_at_end.txt", -107, 3}, {"three_stars.txt", -108, 3}, {"operator_sequence.txt", -109, 3},
    {"if_single_equals.txt", -201, 3}, {"if_two_comparisons.txt", -202, 3}, {"if_empty_left.txt", -203, 3},
    {"if_empty_right.txt", -204, 3}, {"if_dangling_joiner.txt", -210, 3}, {"if_unbalanced.txt", -211, 3},
    {"if_bad_left.txt", -212, 3}, {"if_bad_right.txt", -213, 3},
    {"single_equals.txt", -301, 3}, {"two_comparisons.txt", -302, 3}, {"empty_left.txt", -303, 3},
    {"empty_right.txt", -304, 3}, {"dangling_joiner.txt", -310, 3}, {"unbalanced_condition.txt", -311, 3},
    {"bad_left.txt", -312, 3}, {"bad_right.txt", -313, 3},
};

// Table and directory are checked against each other both ways: a row without its file fails at
// the open, and a file without a row fails in the closing loop.
TEST(ProgramCheck, EveryProgramFileGivesItsCodeAndLine) {
  // The checker must read from the file handle here and not from a text loaded in PDFILE.
  PDFILE.read_from_memory = 0;
  std::set<std::string> listed;
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.file);
    listed.insert(e.file);
    int file = SYS_file_open((kPrograms + "/" + e.file).c_str(), "r", 3);
    ASSERT_NE(file, 0);
    int line = 0;
    EXPECT_EQ(fkpd_prog_check(file, &line), e.code);
    EXPECT_EQ(line, e.line);
    SYS_file_close(file);
  }
  for (const auto& entry : std::filesystem::directory_iterator(kPrograms))
    EXPECT_EQ(listed.count(entry.path().filename().string()), 1u) << entry.path() << " has no expected result";
}

TEST(ProgramCheck, AssignmentsHandOnACompressedExpression) {
  char name[kPduNameMax + 1], expression[32];
  ASSERT_EQ(pdu_stmt_assign(" W1 \t= 1 1/2 ", name, expression), 0);
  EXPECT_STREQ(name, "W1");
  EXPECT_STREQ(expression, "1+1/2");  // a blank between two digits reads "+"
  // A text token is a type byte, a length byte and the characters without a terminator; 5 is the
  // length of "1+1/2" and must change with it.
  unsigned char tokens[16] = {PDU_TOKEN_TEXT, 5};
  std::memcpy(tokens + 2, expression, 5);
  double v = 0;
  ASSERT_EQ(C_pdu_formval(tokens, &v), 0);
  // The division goes first and is not cut to a whole number: 1 + 0.5, where (1+1)/2 would give 1.
  EXPECT_EQ(v, 1.5);
}

}  // namespace
