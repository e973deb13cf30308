// The place menu, the placement loop and the placing of parts of the
// current model as copies or shared uses.
#include "partsfn/commands/place_menu.h"

#include <cmath>
#include <cstring>

#include "partsfn/commands/active_part_menu.h"
#include "partsfn/commands/drawing_placing.h"
#include "partsfn/commands/library_placing.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/placement_values.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_membership.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Runs the place menu and puts copies or shared uses of parts already in the model at points the
// operator gives. Menu 8 finds where new parts will go, takes a source by pick, id key-in or tree,
// checks it, and hands it to the placement loop through a PartsPlacing record. The loop knows
// nothing of how a part is made: it asks for a point, calls the record's place function and
// measures the next point from the part just made. Results 5 (a pending menu pick) and 6 (the end)
// travel up unchanged through each level, while other codes become messages on the way.
constexpr int32_t kPlacePlaceMenu = 7, kPlaceExistingMenu = 8;
constexpr int32_t kPlaceCommandRow = 2, kPlaceSharedRow = 3, kPlaceTreeRow = 4, kPlacePreviewRow = 5;
// Degrees in one radian (180 / pi), for showing the direction of an axis as an angle.
constexpr double kPlaceDegrees = 57.29577951308232;

MsgId place_msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

// The refusals of the source pick of menu 8.
MsgId place_pick_refusal(int32_t rc) {
  // Codes without a case give 0, and the caller then shows no message of its own.
  switch (rc) {
    case 2: return place_msg7(31);
    case 14: return place_msg7(26);
    case 25: return place_msg7(34);
    default: return 0;
  }
}

// Takes a new part away again: what was done to it since its copy was
// committed is taken back, then the part goes with everything in it.
void place_discard(const ElemPtr& part) {
  // The order matters: the update with 0 takes back the uncommitted work first, so the erasing
  // starts from the committed copy, and the update with 1 then commits the erasing.
  C_mgqry_update(0);
  C_parts_erasepa(1, &part);
  int32_t status = 0;
  C_mgers_erasee(&part, &status);
  C_mgqry_update(1);
  C_fkdt1_dtunget();
}

// The result of a placement loop of menu 8 turned into its message.
int32_t place_existing_result(int32_t rc, int32_t* refusal) {
  // Results 0, 5 and 6 are no errors and pass through. Code 212 from a failed check has no case,
  // so it ends in the general error of the default branch, whereas 11, 12 and 261 keep their code
  // and leave a message in the refusal word.
  switch (rc) {
    case 0:
    case 5:
    case 6: return rc;
    case 100: return C_parts_dsperror(2);
    case 261: parts_show_refusal(refusal, parts_message_id(25, 475)); return rc;
    case 12: parts_show_refusal(refusal, place_msg7(314)); return rc;
    case 11: parts_show_refusal(refusal, place_msg7(35)); return rc;
    default: return C_parts_dsperror(1);
  }
}

// Reached through the context pointer of PartsPlacing, so that the shared choice gets to
// existing_place without the loop knowing about it.
struct ExistingPlacing {
  int32_t shared;
};

void existing_show(PartsPlacing* placing) { C_parts_msgid3(21, &placing->source); }

// The z flag and the id stay unnamed because a copy takes its id from its source. Note that z and
// the contour switch change places between this signature and that of parts_place_copy.
int32_t existing_place(PartsPlacing* placing, const PlacementAxis* axis, int32_t contour_switch, double z, int32_t,
                       const PartId*, ElemPtr* made) {
  const auto* own = static_cast<const ExistingPlacing*>(placing->context);
  return parts_place_copy(own->shared, axis, z, contour_switch, &placing->source, made);
}

// The number of part headers from the element up to its view, the
// element counted when it is a header itself.
int32_t place_headers_above(const ElemPtr& target) {
  // A header target counts as 1 and the climb goes on from its element. For an active part inside
  // one other part the result is 2: the header itself and the one enclosing it.
  const bool header = parts_links::is_header(target);
  int32_t n = header ? 1 : 0;
  const ElemPtr from = header ? parts_links::element_of(target) : target;
  if (from.elem == 0) return n;
  parts_links::each_enclosing(from, [&](const ElemPtr&, const ElemPtr&) {
    ++n;
    return true;
  });
  return n;
}

}  // namespace

extern "C" {

// The id is read for operation 21 only, so clearing with 11 does not need one.
void parts_place_msg_id(int32_t operation, const PartId* id) {
  if (operation == 21) {
    MsgTextRecord t{};
    char flat[kPartFlatIdBytes] = {};
    // The copied text carries no terminator; the length in the record says where it ends.
    t.length = C_parts_flatid(PARTS_ID_AND_SUFFIX, *id, flat);
    std::memcpy(t.text, flat, static_cast<size_t>(t.length));
    C_parts_dspmsga(place_msg7(12), t);
  } else if (operation == 11) {
    C_parts_clrmsg(place_msg7(12));
  }
  DLM_msg_mmdisp();
}

int32_t parts_place_copy(int32_t shared, const PlacementAxis* axis, double z, int32_t contour_switch,
                         const ElemPtr* source, ElemPtr* made) {
  *made = ElemPtr{0, 0};
  C_parts_busycurs(40, 1, 21);
  // The import setting is switched on for the copying only. The old value is kept here and must be
  // put back on the failure path as well as after the commit.
  const int32_t imported = C_parts_gtimppa();
  C_parts_stimppa(1);
  PlacementAxis own{0.0, 0.0, 1.0, 0.0, 1.0};
  // Reads the source's own axis over the defaults. The transformation below goes from this axis to
  // the one the operator gave, which is why both are passed.
  C_mgqry_retrve(source, 5, 0, &own.origin_x);
  C_parts_stshared(0);
  if (shared) {
    C_parts_stshrdpa(1);
    C_parts_stsetnam(1);
  }
  int32_t kind = 0;
  C_parts_ckpakind(source, &kind);
  const bool own_kind = kind == PART_KIND_OWN || kind == PART_KIND_PARAMETRIC;
  int32_t status = 0;
  // Operation 1121 is taken only for a shared use of an own or parametric part; a plain copy, and
  // a shared use of another kind, go through 1021.
  int32_t rc = C_mgrpl_trelem(shared && own_kind ? 1121 : 1021, &own.origin_x, &axis->origin_x, source, made, &status);
  // The call reports trouble in two ways, by its result and by the status word; from here on rc
  // stands for both.
  if (rc == 0) rc = status;
  // These switches were set for the copying alone and are reset before the result is looked at, so
  // a failure cannot leave them on for later commands.
  C_parts_stsetnam(0);
  C_parts_stshrdpa(0);
  C_parts_stshared(1);
  if (rc != 0 || made->elem == 0) {
    C_parts_stimppa(imported);
    *made = ElemPtr{0, 0};
    C_parts_busycurs(40, 1, 11);
    // A call that reports success but makes no element still counts as a failure, with code 100.
    return rc != 0 ? rc : 100;
  }
  // Commits the bare copy before it is linked and given its values. place_discard relies on this
  // point: it takes back what came later and then erases the copy.
  C_mgqry_update(1);
  C_parts_stimppa(imported);
  // The steps are chained so that the first failure skips the rest. A plain copy needs no link to
  // its source and starts as true.
  bool finished = !shared || C_parts_adshared(source, made) == PARTS_OK;
  finished = finished && C_parts_stzvalue(made, z) == PARTS_OK;
  finished = finished && C_parts_stcontsw(made, contour_switch) == PARTS_OK;
  if (finished) C_mgqry_update(1);
  else {
    place_discard(*made);
    *made = ElemPtr{0, 0};
  }
  C_parts_busycurs(40, 1, 11);
  return finished ? 0 : 100;
}

int32_t parts_place_loop(PartsPlacing* placing, int32_t* refusal) {
  // The part made last, or zero before the first point and after new values were keyed in. It
  // decides whether the next point is relative.
  ElemPtr last{0, 0};
  for (;;) {
    if (placing->show) placing->show(placing);
    if (placing->menu != kPlaceExistingMenu) C_mltmi_micrnt(MD.active_instance);
    const bool relative = last.elem != 0;
    // The first point refers to the source (mode 1), later ones to the part just made (mode 2).
    // With source S, the first copy A is placed from S and the second from A.
    const ElemPtr& from = relative ? last : placing->source;
    const bool brighten = placing->menu == kPlaceExistingMenu && !relative;
    const bool global_values = placing->view_form || placing->global_values;
    int32_t import_mode = 0;
    if (global_values) {
      import_mode = C_parts_gtimpmod();
      C_parts_stimpmod(0);
    }
    if (brighten) C_disp_bright(2, &placing->source);
    PartId id{};
    int32_t contour_switch = 0, z_flag = 0;
    double z = 0.0;
    PlacementAxis axis{0.0, 0.0, 1.0, 0.0, 1.0};
    const int32_t step = parts_placement_params(relative ? 2 : 1, placing->view_form, &from, refusal, &id,
                                                &contour_switch, &z, &axis, &z_flag);
    if (brighten) C_disp_bright(1, &placing->source);
    // The import mode goes back right after the step, before any result is handled, so that no
    // return below leaves it switched off by this step.
    if (global_values) C_parts_stimpmod(import_mode);
    if (step == 0) {
      ElemPtr made{0, 0};
      // A failed placement leaves the last part as it was, so the operator can try again from the
      // same reference. Success or not, the loop asks for another point.
      if (placing->place(placing, &axis, contour_switch, z, z_flag, &id, &made) == 0 && made.elem != 0) {
        last = made;
        int32_t status = 0;
        SSR_ssr_ssr(5, 0, &made, &status);
      }
      continue;
    }
    if (step != 5) return step;
    int32_t row = 0, item = 0;
    DLM_attn_mnuslt(&row, &item);
    const bool previews = placing->menu != kPlaceExistingMenu;
    if (row == kPlaceCommandRow && item == 1) {
      int32_t rc = 0;
      if (global_values) {
        C_parts_stimpmod(1);
        rc = parts_params_keyin(kPlaceCommandRow, 1, 1, 0, parts_global_real(11), parts_global_real(12), parts_global_real(13), refusal);
        C_parts_stimpmod(0);
      } else {
        // The key-in shows degrees, but the axis holds a sine and cosine: a sine of 1 with a
        // cosine of 0 is shown as 90.
        const double angle = C_func1_atanx(axis.dir_sin, axis.dir_cos) * kPlaceDegrees;
        rc = parts_params_keyin(kPlaceCommandRow, 1, 1, contour_switch, axis.scale, angle, z, refusal);
      }
      DLM_menu_change(placing->menu, kPlaceCommandRow, 0);
      if (rc == 0) {
        // After new values the next point refers to the source again, not to a part placed with
        // the old values.
        last = ElemPtr{0, 0};
        continue;
      }
      if (rc == 6) return 6;
      if (rc != 5) continue;
      if (!previews) return 5;
      // The key-in ended on another menu item, so row and item still name the old pick. They are
      // read again because the new one may be the preview item tested below.
      DLM_attn_mnuslt(&row, &item);
    }
    if (previews && row == kPlacePreviewRow) {
      if (DLM_menu_query(kPlacePreviewRow) == 1) return kPartsPlacePreview;
      continue;
    }
    return 5;
  }
}

int32_t parts_place_pick_source(int32_t code, ElemPtr* source, int32_t* refusal) {
  *source = ElemPtr{0, 0};
  // Hidden parts are accepted too. On a refusal the source is zeroed again, so the caller never
  // goes on with a half-chosen part.
  const int32_t rc = C_parts_partact(code, PARTS_PICK_EVEN_HIDDEN, source);
  if (rc != 0) {
    if (MsgId m = place_pick_refusal(rc); m != 0) parts_show_refusal(refusal, m);
    *source = ElemPtr{0, 0};
  }
  return rc;
}

int32_t parts_place_existing_start(const ElemPtr* source, const ElemPtr* target, const ElemPtr* active,
                                   int32_t shared, int32_t* refusal) {
  // A library or reference part nested in others of its class is placed
  // as the outermost of them below an own part.
  ElemPtr placed = *source;
  // Suppose library part B lies in library part A, and A in an own part. The climb goes from B to
  // A, then meets the own header and stops, so A is placed. The guard bounds the climb should the
  // links run in a circle.
  if (C_parts_ckpaclas(&placed) != 1) {
    for (int32_t guard = 0; guard < parts_links::kClimbGuard; ++guard) {
      const ElemPtr up = parts_links::owner_of(placed);
      if (!parts_links::is_header(up)) break;
      const int32_t kind = C_mgqry_getsgt(&up);
      if (kind == PART_KIND_OWN || kind == PART_KIND_PARAMETRIC) break;
      const ElemPtr outer = parts_links::element_of(up);
      if (outer.elem == 0) break;
      placed = outer;
    }
  }
  int32_t rc = 0;
  if (!C_parts_chkshopa(&placed)) rc = 12;
  // A part must not be placed inside itself. This can only arise with an active part, so the check
  // is left out when there is none.
  if (rc == 0 && active && active->elem != 0) {
    int32_t loop = 0;
    const int32_t check = C_parts_ilogmove(active, &placed, &loop);
    if (check != 0) rc = 212;
    else if (loop != 0) rc = 12;
  }
  if (rc == 0) {
    const ElemPtr header = parts_links::header_of(placed);
    int32_t saved_vdp[4] = {}, pointers[4] = {}, count = 0, area[5] = {}, depth = 0;
    // The check may move the view pointers, so they are saved before it and restored before its
    // result is judged; an error therefore leaves the operator's view unchanged too.
    C_meqry_getvdp(saved_vdp);
    C_meoper_ptrax(11, pointers);
    const int32_t check = C_meqry_dtpchk(3, 1, &header, &count, area, &depth);
    C_meoper_setvdp(saved_vdp);
    C_meoper_ptrax(13, pointers);
    if (check != 0) rc = 212;
    else if (depth + place_headers_above(*target) > parts_links::kNestingLimit) rc = 11;
  }
  if (rc == 0) {
    // The record lives on the stack and the loop holds a pointer to it, which is valid because the
    // loop ends within this block.
    ExistingPlacing own{shared};
    PartsPlacing placing{kPlaceExistingMenu, placed, 0, 0, &own, existing_show, existing_place};
    rc = parts_place_loop(&placing, refusal);
  }
  return place_existing_result(rc, refusal);
}

int32_t parts_place_existing_dispatch(int32_t row, int32_t item, int32_t* shared, ElemPtr* source, int32_t* refusal) {
  if (row == kPlaceCommandRow && item == 1) {
    const int32_t rc =
        parts_params_keyin(kPlaceCommandRow, 1, 0, 1, parts_global_real(11), parts_global_real(12), parts_global_real(13), refusal);
    DLM_menu_change(kPlaceExistingMenu, kPlaceCommandRow, 0);
    // Only a pending pick or the end is passed on; any other outcome of the key-in means the menu
    // simply waits again.
    return rc == 5 || rc == 6 ? rc : 0;
  }
  if (row == kPlaceSharedRow) {
    *shared = item == 1 ? 1 : 0;
    return 0;
  }
  if (row == kPlaceTreeRow && item == 1) {
    C_parts_clrmsg(place_msg7(12));
    ElemPtr chosen{0, 0};
    const int32_t rc = C_parts_mntree(2, 1, 1, row, item, refusal, &chosen);
    if (rc != 0) return rc;
    *source = chosen;
    return -1;  // the chosen part is placed next
  }
  return 0;
}

int32_t parts_place_existing(int32_t* refusal) {
  DLM_msg_clrlin(2);
  int32_t last = 0;
  for (;;) {
    // View, part mode and active part are read anew on each pass, since the commands run in
    // between may have changed them.
    ElemPtr view{0, 0};
    C_parts_getvdp(&view);
    PartsPassState p{};
    C_parts_postproc(&view, &p.parts_exist, &p.own_parts_in_view, &p.part_submode, &p.part_mode);
    // New parts go into the view, or under the active part's header in part mode. Without part
    // mode the active part stays zero, which skips the loop check later.
    ElemPtr target = view, active{0, 0};
    if (p.part_mode) {
      C_parts_gtactph(&target);
      C_parts_gtactpa(&active);
    }
    DLM_menu_setid(kPlaceExistingMenu);
    C_parts_dsblmenu(kPlaceExistingMenu);
    // The menu row holds the lasting choice. A pick on that row sets the local value only until
    // this line reads it again on the next pass.
    int32_t shared = DLM_menu_query(kPlaceSharedRow) == 1 ? 1 : 0;
    C_parts_msgactid(21, &active);
    int32_t row = 0, item = 0, code = 0;
    const int32_t wait = parts_active_wait(last, place_msg7(344), 0, refusal, &row, &item, &code);
    // The last result is handed to the wait once, so a pick left pending by the placement loop is
    // used instead of waiting for a new one, and then it is cleared.
    last = 0;
    if (wait == 5 || wait == 6) {
      C_parts_clrmsg(place_msg7(12));
      return wait;
    }
    if (wait == 2) continue;
    ElemPtr source{0, 0};
    if (wait == 1) {
      if (parts_place_pick_source(code, &source, refusal) != 0) continue;
    } else {
      const int32_t rc = parts_place_existing_dispatch(row, item, &shared, &source, refusal);
      // The value -1 means the tree gave a source, and control falls through to the placing; every
      // other answer returns to the wait or ends the menu.
      if (rc != -1) {
        if (rc == 6) {
          C_parts_clrmsg(place_msg7(12));
          return 6;
        }
        last = rc == 5 ? 5 : 0;
        continue;
      }
    }
    last = parts_place_existing_start(&source, &target, &active, shared, refusal);
    if (last == 6) {
      C_parts_clrmsg(place_msg7(12));
      return 6;
    }
  }
}

int32_t parts_place_dispatch(PartsMenuLoop* loop, int32_t row, int32_t item) {
  int32_t rc = 0;
  if (row == kPlaceCommandRow && item == 2) rc = parts_place_existing(loop->refusal);
  if (row == kPlaceCommandRow && item == 3) rc = parts_place_library(loop->refusal);
  if (row == kPlaceCommandRow && item == 4) rc = parts_place_by_dwgid(loop->refusal);
  // A pending pick or the end leaves the menu item as it is; otherwise the item is unchosen so
  // that the menu loop does not start the command again.
  if (rc == 5 || rc == 6) return rc;
  DLM_menu_change(kPlacePlaceMenu, kPlaceCommandRow, 0);
  return 0;
}

int32_t parts_place_menu(int32_t* refusal) {
  DLM_msg_clrlin(2);
  const PartsMenuShape shape{kPlacePlaceMenu, kPlaceCommandRow, 0, parts_place_dispatch};
  return parts_menu_loop(&shape, refusal);
}

}  // extern "C"
