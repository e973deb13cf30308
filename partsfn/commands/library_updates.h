// Bringing placed library parts up to date from their library drawings:
// each placed part taken again from its library drawing at the same place,
// keeping its identity, z values and contour switches, outermost first,
// all or nothing.
#ifndef TARVEX_PARTSFN_COMMANDS_LIBRARY_UPDATES_H
#define TARVEX_PARTSFN_COMMANDS_LIBRARY_UPDATES_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/model/work_lists.h"

extern "C" {

// The location of a called drawing: the key of the drawing that holds the
// part given to kind 3.
struct PartsInitDrawing {
  char group[4];
  char user[8];  // 6 used
  char drawing[40];  // 20 used
  int32_t group_length;
  int32_t user_length;
};
static_assert(sizeof(PartsInitDrawing) == 60, "the drawing block is 15 words");

// Type 1 shows each part's id while it is updated and redraws after, 2 is
// silent.  Kind 1: every library part of the model not nested directly in
// another library part; 2: the library part of the header; 3: the parts
// nested in it, the drawing block naming the drawing that holds it.  0;
// 10 for another type or kind; -1 when kinds 2 and 3 get no library part
// or the update fails; 212, 100 or 261 from the model or a transfer.  A
// failure leaves the model as it was.
int32_t C_parts_initpart(int32_t type, int32_t kind, int32_t model, int32_t header, PartsInitDrawing drawing);
int32_t parts_initpart_run(int32_t type, int32_t kind, int32_t model, const ElemPtr* header,
                           const PartsInitDrawing* drawing);

// The drawing cache of one update: mode 1 resets it (with a drawing
// instance already called, slot 0 holds it under the block's key), 2 finds
// the library part of a placed part into *library, calling its drawing
// once, 3 closes every drawing it called.  0; 28 when the registry has no
// entry, 2005 when its key is marked, 212, or the failure of a step.
int32_t parts_libdwg_cache(int32_t mode, int32_t volume, const ElemPtr* placed, const PartsInitDrawing* drawing,
                           int32_t instance, ElemPtr* library);
// How many drawings the cache has called since its last reset.
int32_t parts_libdwg_calls(void);

// The z values and contour switches of the old part and of its nested
// parts carried over to the new one, nested parts paired by id, suffix,
// library name and offset from their part's placement point.  0 or the
// first failure.
int32_t parts_update_carry(const ElemPtr* old_part, const ElemPtr* new_part);

// Appends an element to list n after *cursor (null: from the list's head,
// made when missing), moving *cursor to the node written.  0 or 212.
int32_t parts_wlist_append(int32_t n, WorkNode** cursor, int32_t element);

// Menu 15 (the sub-menu loop contract: 5 a pending pick, 6 the end, else
// done; 28 when the drawing holds no library part) and its dispatcher.
int32_t parts_update_menu(int32_t* refusal);
int32_t parts_update_dispatch(PartsMenuLoop* loop, int32_t row, int32_t item);
// The update of every library part of the drawing, on attention 4 each
// time: the count of library parts shown after, a failure shown.  The
// attention other than 4 that ended it, or the general error dialog's
// answer.
int32_t parts_update_all(int32_t* refusal);

// Menu 15's make-local item: a placed library part picked, keyed or chosen
// in the part tree (row 3) is brightened with the library parts around it,
// and attention 4 makes it and every part enclosing it own parts.  The
// attention that ended it (6 the end, 5 a menu pick it does not own), or
// the general error dialog's answer when the change failed.
int32_t parts_make_local(int32_t* refusal);
// Attention 1 (a pick) or 3 (a key-in of the id): the part taken as the
// selection when it is a library part whose marker word is clear.
void parts_make_local_pick(int32_t code, ElemPtr* selected, int32_t* refusal);
// Row 3 item 1, the part tree window; any other pick answers 5.
int32_t parts_make_local_dispatch(int32_t row, int32_t item, ElemPtr* selected, int32_t* refusal);
// Mode 2 brightens the part and the library parts enclosing it up to the
// first own part and shows the outermost library part's id; mode 1 sets
// them back and clears the id.
void parts_bright_libpart(int32_t mode, const ElemPtr* part);

}  // extern "C"

#endif
