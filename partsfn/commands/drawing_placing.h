// Placing a part, or a whole view as a new part, of any drawing named by
// its drawing id (menu 10 of the place menu).
#ifndef TARVEX_PARTSFN_COMMANDS_DRAWING_PLACING_H
#define TARVEX_PARTSFN_COMMANDS_DRAWING_PLACING_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/commands/library_location.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"

extern "C" {

// The drawing named by the library location in its form (2 the
// workstation's drive, directory and file name, the directory's first
// eight characters taken as the user; 0 the data manager's volume, group,
// user and drawing), each text cut after its last non-blank character and
// terminated; and the record of its pop-up call of the kind (no group and
// the whole user in form 2, group 4 and user 6 characters in form 0).
struct PartsNamedDrawing {
  int32_t volume;
  char group[5];
  char user[9];
  char drawing[25];
};
void parts_named_drawing(int32_t form, int32_t kind, PartsNamedDrawing* out, DwgCallRecord* call);

// The drawing keyed last in menu 10, offered again while the module stays
// loaded; row 3 item 1 forgets it.
extern PartsKeyedDrawing parts_place_remembered;

// Menu 10: the sub-menu loop contract (5 a pending pick, 6 the end, else
// done).
int32_t parts_place_by_dwgid(int32_t* refusal);
int32_t parts_place_by_dwgid_dispatch(int32_t form, int32_t row, int32_t item, int32_t* view_form, char* view_name,
                                      int32_t* refusal);
// The drawing key-in (the library location command): 0 with the drawing
// remembered, or the command's result.
int32_t parts_place_key_drawing(int32_t form, int32_t* refusal);
// Asks for the source (view form: a view name keyed, or attention 4 for
// the view list or the name keyed before; part-id form: attention 4 for
// the drawing's part tree) and places it.  view_name is 8 bytes, its
// first two the name or blanks.
int32_t parts_place_by_dwgid_key(int32_t form, int32_t view_form, char* view_name, int32_t* refusal);
// Reads a keyed view name: one or two single-byte characters, trailing
// blanks dropped, upper-cased over the two blanks of view_name.  0, or 2
// with 7/31 shown.
int32_t parts_place_key_view(char* view_name, int32_t* refusal);
// The view of the current model whose two-character name is name's first
// two bytes: 0 with *view set, 28 when there is none.
int32_t parts_find_view_by_name(const char* name, ElemPtr* view);
// Calls the named drawing, takes the source from it (the part chosen in
// its tree, the view named, or the view chosen in its list), shows the
// preview while its switch is on and places the source until the
// operator leaves; the drawing is closed on every way out.  0, 5, 6, or a
// refusal with its message kept in the refusal word.
int32_t parts_place_from_drawing(int32_t form, int32_t attention, int32_t view_form, PartId* id, char* view_name,
                                 ElemPtr* source, int32_t* refusal);
// One placement: a view from the identity axis (it becomes a new part with
// the id keyed during the placement), or a part from its own placement
// axis, into the active model's current store element.  0 and *placed, or
// the failure's code with no new part left behind.
int32_t parts_place_drawing_transfer(int32_t view_form, const PlacementAxis* axis, const PartId* id, int32_t z_flag,
                                     double z, const ElemPtr* source, ElemPtr* placed);

}  // extern "C"

#endif
