// Placing library parts: the library drawing that holds a part id, looked
// up in the parts registry of the current library.
#ifndef TARVEX_PARTSFN_COMMANDS_LIBRARY_PLACING_H
#define TARVEX_PARTSFN_COMMANDS_LIBRARY_PLACING_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"

extern "C" {

// The drawing of the id (and suffix) in the registry of the current
// library (parts global values 7, 15 and 16) on the volume: the first
// registration keyed plainly (its bytes 0 to 19) or by a filing's 0xE7
// mark (bytes 20 to 39), page by page; registrations marked otherwise
// belong to a filing in progress or its backups and name no drawing.
// 0 with the name in drawing (40 bytes: 20 characters, blank-padded, the
// rest zero); 2100 when the registry cannot be used (25/80); 2022 when no
// registration names a drawing (7/26); or the volume check's code.
int32_t parts_registry_find_drawing(int32_t volume, PartId id, char* drawing, int32_t* refusal);

// The registry search under both: the key (40 bytes) of the first
// registration of the id and suffix in the library at the volume record
// (data, detail), group and user; with filed_only the first one keyed
// plainly or 0xE7.  *found 1 when there is one.  The registry's answer (0,
// 60 when it cannot be used, or another failure).
int32_t parts_registry_first_key(const char* data, const char* detail, const char* library, const char* group,
                                 const char* user, PartId id, int32_t filed_only, char* key, int32_t* found);

// One placement of a library part: the part of the called drawing (its
// part element) transferred into the active model's current store
// element, moved from its place in the library drawing to the axis, and
// given the z value when z_flag is set.  0 and *placed, or the failure's
// code with no new part left behind.
// The placement both place-from-drawing commands share: the source (a part
// header or a view) transferred into the active model's current store
// element under busy indicator 40 of the type, moved from the axis from
// to the axis, given the id (unless null) and the z value (when z_flag is
// set).  0 and *placed, or the failure's code with no new part left.
int32_t parts_place_transfer_from(int32_t busy_type, const ElemPtr* source, const PlacementAxis* from,
                                  const PlacementAxis* axis, const PartId* id, int32_t z_flag, double z,
                                  ElemPtr* placed);
int32_t parts_place_library_transfer(const PlacementAxis* axis, const PartId* id, int32_t z_flag, double z,
                                     const ElemPtr* source, ElemPtr* placed);

// A preview step's result other than 0: 5, 6 and 3001 (closed) pass
// unchanged; 205, 2100, 3003 and, where the menu shows it, 14 show their
// refusal and pass; any other is shown by the error dialog, whose answer
// is returned.
int32_t parts_preview_result(int32_t rc, int32_t* refusal, bool not_found_shown);
// A preview window's answer: a menu pick (5) in the preview switch's row
// takes the switch's state into *preview and answers 0; any other answer
// is given back.
int32_t parts_preview_pick(int32_t answer, int32_t preview_row, bool* preview);
// The result of the placing loop of a called drawing's part: 0, 5 and 6
// pass; 11 (nested too deep, 7/35) and 261 (25/475) show their refusal
// and pass; 100 and any other are shown by the error dialog (kind 2, else
// 1), whose answer is returned.
int32_t parts_place_loop_result(int32_t rc, int32_t* refusal);

// Menu 9: a library part named by id (keyed, or chosen in the library's
// part list) placed any number of times; the sub-menu loop contract (5 a
// pending pick, 6 the end, else done; 10 without the system file's flag,
// 2001 for a library volume refused).
int32_t parts_place_library(int32_t* refusal);
// The id key-in, and the choice from the library's part list, each
// placing the part found: the result of the placing, or the refusal.
int32_t parts_place_key_id(int32_t volume, int32_t* refusal);
int32_t parts_place_list_id(int32_t volume, int32_t* refusal);
int32_t parts_place_library_dispatch(int32_t row, int32_t item, int32_t* refusal);
// Calls the library drawing of the id (parts global values 4, 15, 16),
// finds the part by id, suffix and library name, brings the library parts
// nested in it up to date, shows the preview while its switch is on and
// places the part; the drawing is closed on every way out.  0, 5, 6, or a
// refusal with its message shown.
int32_t parts_place_from_library(int32_t volume, PartId id, int32_t* refusal);

}  // extern "C"

#endif
