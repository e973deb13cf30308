// The statement checker: a program is read once, line by line, and refused
// at its first fault with the fault's code and line number.  Nothing of a
// program is used before it has passed here.
#include "paramdes/binding/program_chars.h"
#include "paramdes/binding/program_file.h"

namespace {

// Codes of the checker.
enum {
  kNoMark = -2, kMarkAgain = -3, kVariablesAgain = -4, kConditionsAgain = -5, kCutLine = -7,
  kKeywordOutside = -11, kConditionOutside = -12, kAssignmentOutside = -13, kNeither = -14,
  kIfOpen = -51, kTooDeep = -52, kElseWithoutIf = -53, kElseAgain = -54, kEndifWithoutIf = -55,
  kElseIfWithoutIf = -56, kElseIfAfterElse = -57, kIfNotComparison = -58,
  // The bases are added to the negative codes of the statement checks: assignment faults give -101
  // and -102, and expression faults start at -104, so sharing -103 with the reserved name causes
  // no clash.
  kAssignBase = -100, kReservedName = -103, kExpressionBase = -103, kIfConditionBase = -200,
  kConditionBase = -300,
};

enum Section { kNone, kVariables, kConditions };

void upper_case(char* p) {
  for (; *p; ++p) *p = prog_chars::to_upper(*p);
}

// Holds the state of one pass over one program. run feeds each line after the mark to
// statement_line, which settles section lines and comments itself and passes the rest to keyword
// or statement; the first nonzero code ends the pass. Each program needs a new object, since run
// does not reset the fields.
class Checker {
 public:
  int run(int file, int* line);

 private:
  int statement_line(char* text, bool cut);
  int keyword(int kind, char* condition);
  int statement(char* text);

  Section section_ = kNone;
  bool variables_seen_ = false, conditions_seen_ = false;
  int level_ = 0;
  bool else_seen_[kPduIfDepthMax + 1] = {};
};

int Checker::keyword(int kind, char* condition) {
  if (section_ != kVariables) return kKeywordOutside;
  switch (kind) {
    case 1:
      // Level 80 uses the last slot of else_seen_ (slot 0 stays unused), so an 81st nested IF must
      // stop here before the index grows.
      if (level_ == kPduIfDepthMax) return kTooDeep;
      else_seen_[++level_] = false;
      break;
    case 2:
      if (level_ == 0) return kElseWithoutIf;
      if (else_seen_[level_]) return kElseAgain;
      else_seen_[level_] = true;
      break;
    case 3:
      if (level_ == 0) return kEndifWithoutIf;
      else_seen_[level_--] = false;
      break;
    case 4:
      if (level_ == 0) return kElseIfWithoutIf;
      // ELSE IF stays on the same level, so one ENDIF closes the whole chain.
      if (else_seen_[level_]) return kElseIfAfterElse;
      break;
  }
  if (kind == 1 || kind == 4) {
    upper_case(condition);
    if (pdu_stmt_kind(condition) != 2) return kIfNotComparison;
    int code = pdu_cond_check(condition);
    if (code != 0) return kIfConditionBase + code;
  }
  return 0;
}

int Checker::statement(char* text) {
  // Upper-casing waits until the section and keyword tests have seen the line as written, which is
  // why a lower-case "if" is no keyword.
  upper_case(text);
  switch (pdu_stmt_kind(text)) {
    case 0:
      return 0;
    case 1: {
      if (section_ != kVariables) return kAssignmentOutside;
      char name[kPduLineMax + 1], expression[kPduLineMax + 1];
      int code = pdu_stmt_assign(text, name, expression);
      if (code != 0) return kAssignBase + code;
      // Refuses both the IF words (1) and the function names (0) as variables.
      if (pdu_reserved(name) >= 0) return kReservedName;
      code = pdu_expr_check(expression);
      return code != 0 ? kExpressionBase + code : 0;
    }
    case 2: {
      if (section_ != kConditions) return kConditionOutside;
      int code = pdu_cond_check(text);
      return code != 0 ? kConditionBase + code : 0;
    }
    default:
      return kNeither;
  }
}

// A line after the first.
int Checker::statement_line(char* text, bool cut) {
  switch (pdu_stmt_section(text)) {
    case 1:
      return kMarkAgain;
    case 2:
      if (variables_seen_) return kVariablesAgain;
      variables_seen_ = true;
      section_ = kVariables;
      return 0;
    case 3:
      if (conditions_seen_) return kConditionsAgain;
      // ENDIF is accepted only in the variable section, which cannot be opened twice, so a block
      // still open here could never be closed.
      if (level_ > 0) return kIfOpen;
      conditions_seen_ = true;
      section_ = kConditions;
      return 0;
    case 9:
      return 0;
  }
  // Tested after the section lines, so a comment may be longer than kPduLineMax but a statement
  // may not.
  if (cut) return kCutLine;
  char condition[kPduLineMax + 1];
  int kind = pdu_stmt_keyword(text, condition);
  if (kind > 0) return keyword(kind, condition);
  return statement(text);  // a malformed keyword line too
}

int Checker::run(int file, int* line) {
  char text[kPduLineMax + 1];
  *line = 1;
  int got = fkpd_prog_getln(0, file, kPduLineMax, text);
  if (got == PROG_LINE_END || pdu_stmt_section(text) != 1) return kNoMark;
  for (int n = 2;; ++n) {
    got = fkpd_prog_getln(1, file, kPduLineMax, text);
    if (got == PROG_LINE_END) break;
    *line = n;
    int code = statement_line(text, got == PROG_LINE_CUT);
    if (code != 0) return code;
  }
  // An IF left open is reported at the last line read, since its ENDIF could have stood anywhere
  // before the end.
  if (level_ > 0) return kIfOpen;
  return conditions_seen_ ? 1 : 0;
}

}  // namespace

extern "C" int fkpd_prog_check(int file, int* line) {
  Checker checker;
  return checker.run(file, line);
}
