// Menu 23: placing reference parts to a drawing named by its drawing id,
// switching them between full display and box, and rebuilding them.
#include "partsfn/commands/prompt_step.h"
#include "partsfn/commands/reference_commands.h"

#include <algorithm>
#include <cstring>

#include "partsfn/commands/drawing_placing.h"
#include "partsfn/commands/library_location.h"
#include "partsfn/commands/library_placing.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/place_menu.h"
#include "partsfn/commands/placement_values.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/drawing_ids.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/model/reference_parts.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/part_edits.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

// Runs menu 23 as a loop that keys in a drawing, calls it and places reference parts to it, with
// the commands of rows 2 to 4 reached through a dispatcher. The keyed drawing is held in
// parts_refpart_remembered between passes, and clearing its given word makes a later pass ask
// again. Placing goes through the shared placement loop, which receives this menu's data as a
// context pointer with two callbacks. Answer 5 is passed up so that the menu loop can read the
// pending pick, and 6 ends the menu.
PartsKeyedDrawing parts_refpart_remembered = {};

namespace {

constexpr int32_t kRefMenu = 23, kRefCommandRow = 2, kRefDrawingRow = 3, kRefSwitchRow = 4, kRefPreviewRow = 5;
// Neither code leaves the menu: the dispatcher turns 2045 into 0, and 3001 makes the menu forget
// the drawing and ask for one again.
constexpr int32_t kRefNone = 2045, kRefClosed = 3001;

MsgId ref_msg7(uint32_t n) { return parts_message_id(kPartsMessageBlock, n); }

// The reference parts of the current model.
bool ref_any() {
  int32_t counts[5] = {}, any = 0;
  C_parts_ckpexist(MD.current_instance, counts, &any);
  return counts[4] > 0;
}

void ref_show_drawing(int32_t form) {
  PartsNamedDrawing l{};
  parts_named_drawing(form, 0, &l, nullptr);
  if (parts_refpart_remembered.given) parts_msg_libdwg(21, l.drawing);
  else parts_msg_libdwg(11, "");
}

// The command of row 4 answers the pick that ended it: another row marks
// row 4 with no item and ends with 5, the same item goes on (1), another
// item of row 4 ends with 5.
int32_t ref_row4_pick(int32_t item) {
  // With item 1 running, a pick of row 4 item 1 gives 1, row 4 item 2 gives 5 with the marks left
  // alone, and row 3 gives 5 after row 4 is marked with no item.
  int32_t row = 0, picked = 0;
  DLM_attn_mnuslt(&row, &picked);
  if (row != kRefSwitchRow) {
    DLM_menu_change(kRefMenu, kRefSwitchRow, 0);
    return 5;
  }
  return picked == item ? 1 : 5;
}

// What the two callbacks need, handed over through the context of PartsPlacing. It lives on the
// stack of parts_refpart_create, so it must not be used after that call's placement loop.
struct RefPlacing {
  int32_t form;
  int32_t drawing;
  RefIndex location;
};

// Message 7/14 with the referred drawing: the workstation file name, or
// the drawing id in display form.
void ref_show(PartsPlacing* placing) {
  const auto* own = static_cast<const RefPlacing*>(placing->context);
  char text[kPartsTextBytes] = {};
  MsgTextRecord t{};
  if (own->form == kPartsLocationWorkstation) {
    C_parts_gtdspmsg(19, text);
  } else {
    char name[kPartsDwgIdChars] = {};
    std::memset(name, ' ', sizeof name);
    C_parts_paglval(PARTS_GV_GET, 4, name);
    C_parts_cvtdwid(1, name, text);
  }
  // The length is capped at the size of the message field, so a longer text is cut instead of
  // running past the end of t.text.
  t.length = static_cast<int32_t>(strnlen(text, sizeof t.text));
  std::memcpy(t.text, text, static_cast<size_t>(t.length));
  C_parts_dspmsga(ref_msg7(14), t);
}

// The unnamed arguments are passed over: the creation needs only the axis and what the context
// holds.
int32_t ref_place(PartsPlacing* placing, const PlacementAxis* axis, int32_t, double, int32_t, const PartId*,
                  ElemPtr* made) {
  const auto* own = static_cast<const RefPlacing*>(placing->context);
  int32_t refusal = 0;
  return parts_refpart_make(own->drawing, axis, own->location, made, &refusal);
}

}  // namespace

extern "C" {

int32_t parts_refpart_make(int32_t drawing, const PlacementAxis* axis, RefIndex location, ElemPtr* last,
                           int32_t* refusal) {
  // C_parts_busycurs gets 21 here and 11 before the single return; an early return added between
  // them would skip the second call.
  C_parts_busycurs(40, 4, 21);
  // The active instance is made current before the store element is read, because
  // parts_refpart_create has made the called drawing the current one.
  C_mltmi_micrnt(MD.active_instance);
  ElemPtr target{0, 0};
  C_meqry_gtstoelm(&target);
  const int32_t rc = C_parts_ctrfpart(1, drawing, axis, &target, last, location);
  // Codes 11 and 261 have messages of their own, and another failure goes back as the bare code.
  // Only 0 goes on to the update and the full display.
  if (rc == 11) {
    parts_show_refusal(refusal, ref_msg7(35));
  } else if (rc == 261) {
    parts_show_refusal(refusal, parts_message_id(25, 475));
  } else if (rc == 0) {
    C_mgqry_update(1);
    // Past the full-display limit the new part stays, shown as its box.
    if (C_parts_chgsmsho(3, 1, last) != 0) {
      // rc is still 0 on this path, so the caller gets success together with message 7/94.
      C_mgrpl_setnbxb(1, last);
      int32_t status = 0;
      SSR_ssr_ssr(5, 0, last, &status);
      parts_show_refusal(refusal, ref_msg7(94));
    }
  }
  C_parts_busycurs(40, 4, 11);
  return rc;
}

int32_t parts_refpart_create(int32_t form, int32_t* refusal) {
  bool preview = DLM_menu_query(kRefPreviewRow) == 1;
  // The value follows the workstation switch during the call and the placing, so both the failure
  // return and the common end put the saved one back.
  const int32_t imported = C_parts_gtimppa();
  C_parts_stimppa(PARTSCOM.workstation_switch != 0 ? 1 : 0);
  PartsNamedDrawing l{};
  DwgCallRecord call{};
  parts_named_drawing(form, 2, &l, &call);
  parts_msg_libdwg(21, l.drawing);
  DLM_msg_mmdisp();
  int32_t drawing = 0;
  call.instance = &drawing;
  // Saved before the call and made active again straight after it, ahead of the test of rc, so
  // that a failed call also ends with this instance active.
  const int32_t working = MD.active_instance;
  C_mgqry_mdlchkgd(0);
  int32_t rc = C_parts_dwgcall(call);
  C_mgqry_mdlchkgd(1);
  // The reference parts go into the drawing worked on.
  C_mltmi_miactv(working);
  if (rc != 0) {
    C_parts_stimppa(imported);
    *refusal = static_cast<int32_t>(parts_message_id(25, 430));
    parts_msg_libdwg(21, l.drawing);
    return rc;
  }
  C_mltmi_micrnt(drawing);
  RefPlacing own{form, drawing, {}};
  std::memcpy(own.location.group, call.group, sizeof own.location.group);
  std::memcpy(own.location.user, call.user, sizeof own.location.user);
  std::memcpy(own.location.drawing, call.name, sizeof own.location.drawing);
  own.location.group_length = call.group_length;
  own.location.user_length = std::min<int32_t>(call.user_length, kRefIndexUserChars);
  int32_t result = 0;
  // A placing loop that answers kPartsPlacePreview turns the preview on and comes round again;
  // another answer is translated and ends the loop. With the switch of row 5 off at the start, the
  // first round goes straight to placing.
  for (;;) {
    DLM_msg_clrlin(2);
    parts_msg_libdwg(11, "");
    if (preview) {
      PartId none{};
      ElemPtr part{0, 0};
      int32_t word = 0;
      rc = parts_preview_window(1, 0, l.volume, l.group, l.user, l.drawing, none, drawing, &part, &word);
      // 0 goes on to placing, while another code becomes the command's result. The switch is
      // passed by address, so the pick can change it for later rounds.
      rc = parts_preview_pick(rc, kRefPreviewRow, &preview);
      if (rc != 0) {
        result = parts_preview_result(rc, refusal, false);
        break;
      }
    }
    PartsPlacing placing{kRefMenu, ElemPtr{0, 0}, 0, 1, &own, ref_show, ref_place};
    rc = parts_place_loop(&placing, refusal);
    if (rc == kPartsPlacePreview) {
      preview = true;
      continue;
    }
    result = parts_place_loop_result(rc, refusal);
    break;
  }
  // Each break of the loop arrives here, so the import value, the called drawing and message 7/14
  // are dealt with in one place.
  C_parts_stimppa(imported);
  C_parts_dwgclose(drawing);
  C_parts_clrmsg(ref_msg7(14));
  return result;
}

int32_t parts_refpart_toggle_pick(int32_t* refusal) {
  ElemPtr e{0, 0}, member{0, 0}, part{0, 0}, header{0, 0};
  int32_t type[2] = {0, 0}, member_type[2] = {0, 0};
  double at[2] = {0.0, 0.0};
  DLM_attn_select(&e, type, &member, member_type, at);
  DLM_msg_detect();
  // A pick that cannot be used answers 0, not an error: its message is shown and the step waits
  // for the next pick.
  if (e.elem == 0 || C_parts_ckinpart(&e, &part, &header) != 0 || part.elem == 0) {
    parts_show_refusal(refusal, ref_msg7(34));
    return 0;
  }
  if (C_parts_ckpaclas(&part) != PART_CLASS_REFERENCE) {
    parts_show_refusal(refusal, ref_msg7(316));
    return 0;
  }
  if (C_mgqry_gethlw(&part) != 0) {
    parts_show_refusal(refusal, ref_msg7(315));
    return 0;
  }
  // A member of a reference part nested in others switches the outermost.
  for (int32_t guard = 0; guard < parts_links::kClimbGuard; ++guard) {
    // One level is climbed per turn, and kClimbGuard limits the turns, so the climb ends even if
    // the links formed a ring.
    ElemPtr parent{0, 0}, parent_header{0, 0};
    const ElemPtr from = parts_links::header_of(part);
    const int32_t rc = C_parts_gtnxpart(PARTS_STEP_ENCLOSING, 1, &from, &parent, &parent_header);
    // 10 is the normal end of the climb and keeps the last reference part found; another code goes
    // back at once and nothing is switched.
    if (rc == 10) break;
    if (rc != 0) return rc;
    // With reference parts A around B around C, a pick in C switches A. If B is of another class
    // the climb stops there and C itself is switched, even though A is a reference part.
    if (parent.elem == 0 || C_parts_ckpaclas(&parent) != PART_CLASS_REFERENCE) break;
    part = parent;
  }
  if (C_parts_chgsmsho(1, 3, &part) != 0) parts_show_refusal(refusal, ref_msg7(317));
  return 0;
}

int32_t parts_refpart_toggle(int32_t* refusal) {
  if (!ref_any()) {
    DLM_menu_change(kRefMenu, kRefSwitchRow, 0);
    parts_show_refusal(refusal, ref_msg7(29));
    return kRefNone;
  }
  DLM_msg_clrlin(2);
  // No own item is given to the step, because the handler sorts the menu picks itself.
  return parts_steps::prompt_step(refusal, {ref_msg7(83), C_parts_paatnkey(0x1)}, {}, [&](int32_t code) {
    // ref_row4_pick reads the pending pick and may change the menu marks, so it is called only for
    // a menu attention.
    if (code == DLM_ATTN_PICK) parts_refpart_toggle_pick(refusal);
    else if (code != DLM_ATTN_MENU || ref_row4_pick(1) == 5) return code;
    return parts_steps::kAgain;
  });
}

// Rebuilds first, then walks the part headers. A message met on the walk is held back until the
// windows are refreshed. At a marked part the rebuild's own result stands, while a refused full
// display replaces it.
int32_t parts_refpart_rebuild_run(int32_t model, int32_t* refusal) {
  unsigned char volume = 0;
  C_parts_paglval(PARTS_GV_GET, 1, &volume);
  int32_t result = C_parts_rebuldrp(1, model, volume);
  MsgId remembered = 0;
  parts_links::for_each_header(model, [&](const ElemPtr& header) {
    const ElemPtr part = parts_links::element_of(header);
    // True carries the walk on, so headers without an element, other classes and reference parts
    // that are not free are passed over; false ends it.
    if (part.elem == 0 || C_parts_ckpaclas(&part) != PART_CLASS_REFERENCE || !parts_is_free_ref(&part)) return true;
    if (C_mgqry_gethlw(&part) != 0) {
      remembered = ref_msg7(337);
      return false;
    }
    if (C_meqry_getnbxb(&part) != 0) {
      // The window's refresh below redraws it.
      if (const int32_t rc = C_parts_chgsmsho(2, 1, &part); rc != 0) {
        remembered = ref_msg7(94);
        result = rc;
        return false;
      }
    }
    return true;
  });
  C_parts_wdwssr(0x30002);
  if (remembered != 0) parts_show_refusal(refusal, remembered);
  return result;
}

int32_t parts_refpart_rebuild(int32_t* refusal) {
  C_mltmi_micrnt(MD.active_instance);
  if (!ref_any()) {
    DLM_menu_change(kRefMenu, kRefSwitchRow, 0);
    parts_show_refusal(refusal, ref_msg7(29));
    return kRefNone;
  }
  // Both values are saved after the test for reference parts, so the early return has nothing to
  // put back. They are restored whichever attention ends the step.
  const int32_t rebuild = C_parts_gtinitrp();
  C_parts_stinitrp(1);
  const int32_t imported = C_parts_gtimppa();
  C_parts_stimppa(PARTSCOM.workstation_switch != 0 ? 1 : 0);
  DLM_msg_clrlin(2);
  const int32_t result = parts_steps::prompt_step(refusal, {ref_msg7(81), C_parts_paatnkey(0x8)}, {}, [&](int32_t code) {
    if (code == DLM_ATTN_REPLY) {
      C_parts_clrmsg(ref_msg7(81));
      DLM_msg_mmdisp();
      parts_refpart_rebuild_run(MD.active_instance, refusal);
    } else if (code != DLM_ATTN_MENU || ref_row4_pick(2) == 5) {
      return code;
    }
    return parts_steps::kAgain;
  });
  C_parts_stinitrp(rebuild);
  C_parts_stimppa(imported);
  return result;
}

int32_t parts_refpart_key_drawing(int32_t form, int32_t* refusal) {
  return parts_libloc_keyed(form, &parts_refpart_remembered, refusal);
}

int32_t parts_refpart_dispatch(int32_t form, int32_t row, int32_t item, int32_t* refusal) {
  int32_t rc = 0;
  if (row == kRefCommandRow && item == 1) {
    // The value is 1 only during the key-in and is put back however that ends. The key-in runs
    // without a z value (with_z 0).
    const int32_t mode = C_parts_gtimpmod();
    C_parts_stimpmod(1);
    rc = parts_params_keyin(kRefCommandRow, 1, 1, 0, parts_global_real(11), parts_global_real(12), parts_global_real(13), refusal);
    C_parts_stimpmod(mode);
    DLM_menu_change(kRefMenu, kRefCommandRow, 0);
  } else if (row == kRefDrawingRow && item == 1) {
    rc = parts_refpart_key_drawing(form, refusal);
  } else if (row == kRefSwitchRow && (item == 1 || item == 2)) {
    // Both commands of row 4 forget the drawing, so the menu next asks for one instead of placing
    // to the old one.
    parts_refpart_remembered.given = 0;
    rc = item == 1 ? parts_refpart_toggle(refusal) : parts_refpart_rebuild(refusal);
    // On 5 the marks stay as ref_row4_pick left them, since the new pick has still to be carried
    // out.
    if (rc != 5) DLM_menu_change(kRefMenu, kRefSwitchRow, 0);
  }
  // A pick that ended the command stays pending for the menu.
  return rc == 5 || rc == 6 ? rc : 0;
}

int32_t parts_refpart_menu(int32_t* refusal) {
  // Read once and kept for the whole run, so the volume check, the key-in and the placing all use
  // the same form.
  const int32_t form = parts_location_form();
  unsigned char volume = 0;
  C_parts_paglval(PARTS_GV_GET, form == kPartsLocationWorkstation ? 17 : 1, &volume);
  C_parts_ckdwgvol(form == kPartsLocationWorkstation ? 0x70003 : 0x70001, volume);
  ElemPtr view{0, 0};
  C_parts_getvdp(&view);
  PartsPassState p{};
  C_parts_postproc(&view, &p.parts_exist, &p.own_parts_in_view, &p.part_submode, &p.part_mode);
  DLM_menu_setid(kRefMenu);
  C_parts_dsblmenu(kRefMenu);
  DLM_msg_clrlin(2);
  parts_refpart_remembered = {};
  int32_t last = 0, result = 0;
  for (;;) {
    parts_msg_libloc(21);
    ref_show_drawing(form);
    ElemPtr active{0, 0};
    C_parts_gtactpa(&active);
    C_parts_msgactid(21, &active);
    int32_t row = 0, item = 0;
    // last is cleared before the pick is read, so one pick is not carried out twice. Item -1 ends
    // the menu with 5.
    if (last == 5) {
      last = 0;
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) {
        result = 5;
        break;
      }
    } else {
      int32_t rc = 0;
      // A drawing keyed through row 3 is already remembered here, so this pass goes straight to
      // the placing.
      if (!parts_refpart_remembered.given) rc = parts_refpart_key_drawing(form, refusal);
      if (rc == 0 && parts_refpart_remembered.given) rc = parts_refpart_create(form, refusal);
      if (rc == 6) {
        result = 6;
        break;
      }
      // Both codes drop the drawing, but 5 makes the next pass read the pending pick, while 3001
      // leads to a new key-in.
      if (rc == 5 || rc == kRefClosed) {
        parts_refpart_remembered.given = 0;
        last = rc;
        continue;
      }
      // -1 starts another pass with the remembered drawing kept, 0 gives a row and item to
      // dispatch, and another answer ends the menu.
      const int32_t r = parts_row_or_pick(kRefSwitchRow, refusal, &row, &item);
      if (r == -1) continue;
      if (r != 0) {
        result = r;
        break;
      }
    }
    const int32_t rc = parts_refpart_dispatch(form, row, item, refusal);
    if (rc == 6) {
      result = 6;
      break;
    }
    last = rc;
  }
  parts_refpart_remembered = {};
  parts_msg_libloc(11);
  parts_msg_libdwg(11, "");
  return result;
}

}  // extern "C"
