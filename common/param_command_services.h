// Services of the parametric design command that other modules call too:
// the modification undo list, the readers of parameter texts, the
// parameter pop-up and the freeing of parameter sets.  paramdes exports
// them; partsfn and the binding reach them through these declarations,
// also while the command is not running.
#ifndef TARVEX_COMMON_PARAM_COMMAND_SERVICES_H
#define TARVEX_COMMON_PARAM_COMMAND_SERVICES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// --- The modification undo list -----------------------------------------
// One process-wide list of records (kind, element, key, the old value as
// two 32-bit words, up to 512 payload bytes), indexed block x 128 + slot.
// Kind 0 is a free slot.
enum { kFkpdUndoPayloadMax = 512, kFkpdUndoBlockSlots = 128 };

// Stores a record in the lowest free slot: its index, or -1 (nothing
// stored) for a payload above 512 bytes or when no block can be had.
int32_t C_fkpd_udadd(int32_t kind, const ElemPtr* element, int32_t key, int32_t old_low, int32_t old_high,
                     const void* payload, int32_t length);
// Reads a record: its kind; 0 and zeroed outputs (the payload left) for a
// free slot; -1 and nothing written beyond the blocks or for a negative
// index.  old_value gets the two words as stored; payload holds 512 bytes.
int32_t C_fkpd_udget(int32_t index, ElemPtr* element, int32_t* key, int32_t* old_value, void* payload,
                     int32_t* length);
// Frees the record of an index; an index naming no record changes nothing.
void C_fkpd_uddel(int32_t index);
// The first record (lowest index) whose element word equals the element's
// (the model word is not compared), or -1.
int32_t C_fkpd_udelm(const ElemPtr* element);
// The first record whose key equals the key, or -1.
int32_t C_fkpd_udix(int32_t key);
// The number of records in use.
int32_t C_fkpd_uduse();
// Gives back every block; the list is empty afterwards.
void C_fkpd_udclear();

// Puts back every recorded change: dimension values and texts, parameter
// values and definition texts first, then deletes the parameters a program
// added.  The list itself stays; callers clear it.
void C_fkpd_restall();
// Gives the parameter of a value list (set, kind 101) the value of one of
// its value texts, recording the old value once: 0 with the parameter's
// index, 1 when nothing was changed.
int32_t C_fkpd_selenum(const ElemPtr* set, const ElemPtr* text, int32_t* index);
// Applies every value of a value group (set, kind 102): 0, or 1 at the
// first value that cannot be applied (those before it stay).
int32_t C_fkpd_selfind(const ElemPtr* set);

// --- Parameter texts -------------------------------------------------------
// Splits "NAME = VALUE" (text of `length` bytes, not terminated): 0 name
// and value written; 2 a valid name without a value part (name written);
// 1 not an assignment (the name written only when it was valid and a
// character other than a blank or "=" followed it; nothing written for a
// value part longer than 515 characters).  The name is a 20-character
// blank-padded field without a terminator.
int32_t C_fkpd_asignprm(const char* text, int32_t length, char* name, double* value);
// Checks and converts a number text of 1 to 32 characters: 0 with the
// value written, 1 refused.
int32_t C_fkpd_asignval(const char* text, int32_t length, double* value);

// Deletes every parameter set (3012) of kinds 100 to 102 of the current
// view: the bits of the set and its members are cleared, its data element
// and the set are erased, the member texts stay; the parameter that a
// kind-100 or kind-101 set names loses its defining set first.  1 when a
// set was deleted, else 0.
int32_t C_pdu_cptfree(void);

// --- The parameter pop-up (window 46, list 1) -------------------------------
// Makes and fills the window and stores 46 in *window; when the window
// cannot be made it is only displayed again and *window is left.  Answers 0.
int32_t C_fkpd_prmpop_open(int32_t* window);
// Writes the line of every parameter of the drawing's table in place and
// switches the highlight off.
int32_t C_fkpd_prmpop_draw();
// Rewrites the line of a parameter with its current value and brings it
// into view: mode 1 highlighted, any other mode with the highlight off.
int32_t C_fkpd_prmpop_brt(int32_t mode, int32_t index);

}  // extern "C"

#endif
