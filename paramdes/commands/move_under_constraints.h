// Moves and rotations under constraints (item 2 of the modify menu): the
// picked points, lines and circles, or the temporary group, moved rigidly
// and handed to the solver as the changed nodes, the result kept or the
// drawing restored from the scratch model.
#ifndef TARVEX_PARAMDES_COMMANDS_MOVE_UNDER_CONSTRAINTS_H
#define TARVEX_PARAMDES_COMMANDS_MOVE_UNDER_CONSTRAINTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kFkpdSelBlockSlots = 100,
  kFkpdMoveNodesMax = 200,
  kFkpdMoveFixedMax = 100,
};

// A block of the selection chain: element words (0 an empty slot), kept
// packed, and the next block.
struct MoveSelBlock {
  int32_t elements[kFkpdSelBlockSlots];
  MoveSelBlock* next;
};

// 0 when the selection is complete and not empty, -1 when it is empty or
// a block cannot be had, else the attention that interrupted.
int32_t fkpd_move_collect(const ElemPtr* first);
// 0 movable; -1 no solver geometry; -2 held by a fix set.
int32_t fkpd_move_check(const ElemPtr* element);
int32_t fkpd_move_translate(void);
int32_t fkpd_move_rotate(void);
// The second number of a translation by key-in: 0 with the number, or the
// attention that came instead.
int32_t fkpd_move_keysecond(const double* axis, double first, double* second);
void fkpd_move_shift(const double* displacement);
void fkpd_move_turn(const double* centre, double angle);
// The solve after a move: the total of the counts, -1 when memory is short.
int32_t fkpd_move_solve(int32_t* counts);
int32_t fkpd_move_evaluate(int32_t count, const int32_t* nodes, int32_t* counts);
// Mode 0 saves the geometry of the fix sets' lines and circles (-1 when
// memory is short), 1 writes it back and frees the list.
int32_t fkpd_move_fixsave(int32_t mode);
int32_t fkpd_move_fixadd(const ElemPtr* member, const double* geometry);
void fkpd_move_fixfree(void);
// Mode 0 clears the moved flag and answers 0; 1 answers it.
int32_t fkpd_move_flag(int32_t mode);

void fkpd_sel_reset(void);
int32_t fkpd_sel_toggle(const ElemPtr* element);
void fkpd_sel_free(void);
int32_t fkpd_sel_show(int32_t mode);
void fkpd_sel_rewind(void);
int32_t fkpd_sel_next(ElemPtr* element);

}  // extern "C"

namespace fkpd {

// The nodes the last move solve handed over and how many were fixed.
struct MoveSolveTrace {
  int32_t listed = 0, fixed = 0;
};
const MoveSolveTrace& last_move_solve();

}  // namespace fkpd

#endif
