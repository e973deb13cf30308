// Parametric program files: the line reader, the classification of lines
// and statements, and the checker that accepts or refuses a program before
// anything of it is used.
//
// A program is a text file:
//   PARAMETRIC-FILE-V3.10        the file mark, line 1 (blanks may follow)
//   * ...                        a comment, anywhere after line 1
//   VARIABLE-STATEMENT           assignments NAME = expression, IF blocks
//   CONDITION-STATEMENT          comparisons joined by && and ||
// Section lines, the mark, comment marks and IF, THEN, ELSE, ENDIF are
// recognised in upper case only; everything else is upper-cased before it
// is checked.  Blanks and tabs inside expressions are dropped, except that
// a blank between two digits reads as "+" (1 1/2 is 1+1/2).
//
// Texts are NUL-terminated.  Output buffers hold at least as many bytes as
// the text they are made from (NAME: kPduNameMax + 1).
#ifndef TARVEX_PARAMDES_BINDING_PROGRAM_FILE_H
#define TARVEX_PARAMDES_BINDING_PROGRAM_FILE_H

extern "C" {

enum {
  kPduLineMax = 80,     // characters of a statement line
  kPduNameMax = 8,      // characters of a variable name
  kPduIfDepthMax = 80,  // nested IF levels
};

// Results of fkpd_prog_getln.
enum { PROG_LINE = 0, PROG_LINE_CUT = 1, PROG_LINE_END = 2 };

// Reads the first line (next 0: rewinds first) or the next line (next 1)
// into line, at most `length` characters (line holds length + 1 bytes).
// With the read-from-memory flag of PDFILE set the line comes from the
// loaded text (lines ended by NUL) and `file` is not used; otherwise from
// the file `file`, a text stream (or a line file).  PROG_LINE;
// PROG_LINE_CUT when a line of the loaded text was longer than length and
// was cut there; PROG_LINE_END at the end or when the rewind fails.  A
// line of the file is cut to length characters without a word, and the
// rest of it is skipped: it is never read as a further line.
int fkpd_prog_getln(int next, int file, int length, char* line);
// Opens a program file for reading by fkpd_prog_getln: a text stream, so
// that the rest of a long line can be skipped.  The handle, or 0.
int pdu_prog_fopen(const char* path);
// The read position of the loaded text back to its start.
void fkpd_prog_rewind();
// The next character of the loaded text (its byte value, also in *c), or
// -1 when the read position has reached the text's size.
int fkpd_prog_getc(char* c);

// 0 a statement line (or empty), 1 the file mark, 2 VARIABLE-STATEMENT,
// 3 CONDITION-STATEMENT, 9 a comment, -1 a mark or section word followed
// by other text.
int pdu_stmt_section(const char* line);
// 0 no keyword line, 1 IF, 2 ELSE, 3 ENDIF, 4 ELSE IF, -1 a malformed
// keyword line; for 1 and 4 the text between "IF " and the last word (THEN)
// is copied to condition.
int pdu_stmt_keyword(const char* line, char* condition);
// 0 blank, 1 assignment, 2 condition, -1 neither.
int pdu_stmt_kind(const char* text);
// Splits NAME = expression: 0, -1 bad name, -2 unbalanced parentheses.
// The expression comes out compressed (pdu_text_compress).
int pdu_stmt_assign(const char* text, char* name, char* expression);
// 0 for a name of 1 to 8 characters, A to Z first, then A to Z and 0 to 9;
// else -1.
int pdu_name_check(const char* name);
// 1 for IF, THEN, ELSE, ENDIF; 0 for a function name; -1 otherwise.
int pdu_reserved(const char* word);
// 0, or -1 a character outside the notation, -2 a letter after a number or
// a bad variable name, -3 an unknown function, -4 an operator at the end,
// -5 more than two "*", -6 a bad sequence of characters.
int pdu_expr_check(const char* expression);
// 0, or -1 to -4 (the comparison of a part: -1 none or a lone "!" or "=",
// -2 two, -3 empty left side, -4 empty right side), -10 a joiner with
// nothing after it, -11 unbalanced parentheses, -12 / -13 the left / right
// expression fails pdu_expr_check.
int pdu_cond_check(const char* condition);
// Splits one comparison into its two sides (blanks dropped): 0 or -1 to -4
// as pdu_cond_check.
int pdu_cond_split(const char* part, char* left, char* right);
// The length up to the next && or ||: 0 when one follows, -1 at the end.
int pdu_cond_next(const char* text, int* length);
// Copies text without blanks and tabs, upper-cased, with "+" between two
// digits that blanks or tabs separated.  target may be text itself.
void pdu_text_compress(const char* source, char* target);

// Checks a program read through fkpd_prog_getln: 0 accepted without a
// condition section, 1 accepted with one, or a negative code; *line is the
// number of the last line read (every line counts, comments and blank lines
// included), the offending line on a refusal.
int fkpd_prog_check(int file, int* line);

}  // extern "C"

#endif
