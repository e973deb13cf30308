// The place menu (menu 7), the placement loop its three commands share,
// and the command that places parts of the current model again as copies
// or shared uses (menu 8).
#ifndef TARVEX_PARTSFN_COMMANDS_PLACE_MENU_H
#define TARVEX_PARTSFN_COMMANDS_PLACE_MENU_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"

extern "C" {

// What the placement loop answers when the preview item (row 5 item 1)
// was chosen: the caller shows its preview again and starts a new loop.
constexpr int32_t kPartsPlacePreview = -2;

// One source placed any number of times.  show tells the operator what is
// being placed before each point; place makes one new part at the axis
// into *made (a failed placement leaves no part and answers non-zero).
struct PartsPlacing {
  int32_t menu;       // 8, 9 or 10: the command the loop serves
  ElemPtr source;     // the part placed (menu 10's view form: the view's origin part)
  int32_t view_form;  // menu 10 placing a view: the new part's id is asked too
  // The placement step runs with import mode off and the key-in of values
  // starts from the parts global values in import mode (menu 10's view
  // form and reference parts).
  int32_t global_values;
  void* context;      // the command's own data
  void (*show)(PartsPlacing* placing);
  int32_t (*place)(PartsPlacing* placing, const PlacementAxis* axis, int32_t contour_switch, double z,
                   int32_t z_flag, const PartId* id, ElemPtr* made);
};

// The placement points of one source until a menu pick or the end: 5 or 6,
// kPartsPlacePreview, or the attention that ended a placement step.
int32_t parts_place_loop(PartsPlacing* placing, int32_t* refusal);

// Message 7/12 with the id of the part being placed (21 show, 11 clear).
void parts_place_msg_id(int32_t operation, const PartId* id);

// Menus 7 and 8: the sub-menu loop contract (5 a pending pick, 6 the end).
int32_t parts_place_menu(int32_t* refusal);
int32_t parts_place_dispatch(PartsMenuLoop* loop, int32_t row, int32_t item);
int32_t parts_place_existing(int32_t* refusal);
int32_t parts_place_existing_dispatch(int32_t row, int32_t item, int32_t* shared, ElemPtr* source, int32_t* refusal);

// The source of menu 8 from the latest pick (code 1) or id key-in (3):
// 0 with the part, else the refusal with its message shown.
int32_t parts_place_pick_source(int32_t code, ElemPtr* source, int32_t* refusal);
// Checks the source against the target (a view, detail or the active
// part's header) and places it until the operator leaves: 0, 5, 6, or a
// refusal (12, 11, 261, ...) with its message kept in the refusal word.
int32_t parts_place_existing_start(const ElemPtr* source, const ElemPtr* target, const ElemPtr* active,
                                   int32_t shared, int32_t* refusal);
// One copy (shared 0) or shared use (1) of the source at the axis, with
// its z value and contour switch: 0 and *made, or the failure's code with
// no new part left behind (100 when the part was made but could not be
// finished).
int32_t parts_place_copy(int32_t shared, const PlacementAxis* axis, double z, int32_t contour_switch,
                         const ElemPtr* source, ElemPtr* made);

}  // extern "C"

#endif
