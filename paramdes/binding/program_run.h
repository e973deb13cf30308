// Running a checked parametric program on the drawing: expressions and
// conditions evaluated with program variables and drawing parameters, the
// variables of a program collected and written into the drawing's
// parameter table with undo records, and the program text kept in PDFILE
// so that its conditions can be tested after every later change.
//
// Texts are NUL-terminated; expressions and conditions come compressed and
// upper-cased (pdu_text_compress).  Names are compared blank-padded to 20
// characters.
#ifndef TARVEX_PARAMDES_BINDING_PROGRAM_RUN_H
#define TARVEX_PARAMDES_BINDING_PROGRAM_RUN_H

#include <cstdint>

extern "C" {

enum {
  kPduVarBlock = 100,   // program variables in one block
  kPduCondTable = 80,   // entries of the condition table
  kPduLoadLineMax = 256, // characters of a line of a loaded program text
};

// Evaluates an expression whose names stand for program variables, else
// drawing parameters, else 0: 0 and the value, or -1 and 0 when the
// expression cannot be evaluated (a syntax or range failure, a name longer
// than 20 characters, a token buffer that would overflow).  A value too
// small in magnitude to be told from 0 reads as 0 (result 0).
int pdu_expr_eval(const char* expression, double* value);

// 1 when the condition holds, else 0.  Comparisons are by exact equality;
// "&&" and "||" bind alike and are applied from the deepest parentheses up,
// left to right at one depth.  A side that cannot be evaluated reads as 0.
int pdu_cond_eval(const char* condition);

// The program variables.  Set: 0, -1 a name longer than 20 characters, -2
// no memory.  Get: 0 and the value, -1 a name longer than 20 or no such
// variable (value untouched).  Apply: 0, -1 the parameter table is full,
// -2 an undo record could not be stored (the parameter it was for is put
// back as it was).  Reset forgets the list, free gives its blocks back.
void fkpd_pvar_reset();
int fkpd_pvar_set(const char* name, double value);
int fkpd_pvar_get(const char* name, double* value);
int fkpd_pvar_apply();
void fkpd_pvar_free();

// Collects the variables of the program in the line file `file` by
// following its IF blocks: 0, -2 no memory, or -1 when an assignment that
// is to be executed cannot be evaluated (*line gets its line number).
int fkpd_prog_vars(int file, int* line);

// Opens, checks and runs a program: 0 when it was run (and its text loaded
// when it has conditions); -1 the file cannot be opened, is refused by the
// checker or holds an assignment that cannot be evaluated (nothing
// applied); -2 the parameter table is full; -3 no memory (nothing applied
// when it ran out while the variables were collected).
int fkpd_prog_open(const char* path);

// Saves the fields of PDFILE and loads the program text of `file` (keep 1)
// or marks that no text is loaded (keep 0): 0, -1 a read failure, -2 no
// memory.
int fkpd_prog_load(int file, const char* path, int keep);
// Puts back the program saved by the last load, when one is saved.
void fkpd_prog_restore();
// Forgets the program saved by the last load.
void fkpd_prog_dropsave();
// Frees the loaded text: 0, or -1 when nothing is loaded.
int fkpd_prog_unload();

// The answer of the condition test; the parametric commands keep further
// fields of their own after it.
struct ChkexeResult {
  int32_t line;  // the last line read; the failing condition's line on -1
};

// Tests the conditions of the loaded program: 0 all hold (or there is no
// condition section), -1 one does not hold, -2 no program text loaded.
int C_fkpd_chkexe(ChkexeResult* result);

}  // extern "C"

#endif
