// The define and change-placement menus and their shared items.
#include "partsfn/commands/define_menus.h"

#include <cmath>
#include <cstring>

#include "partsfn/commands/active_part_menu.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/placement_values.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_transfer.h"
#include "partsfn/model/upper_calls.h"
#include "common/param_data_services.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/part_edits.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kPlacementMenu = 4;
constexpr int32_t kLibrarySettingsFlag = 0x20;
constexpr int32_t kLibraryNameChars = 8;
// The library window step asks for the part's library window again.
constexpr int32_t kWindowAgain = 2061;

MsgId define_msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

ElemPtr define_active_part() {
  ElemPtr active{0, 0};
  C_parts_gtactpa(&active);
  return active;
}

bool define_part_exists(const ElemPtr& e) {
  int32_t status = 1;
  return e.elem != 0 && C_mgqry_ptrchk(&e, &status) == 0 && status == 0;
}

// The part's id (flag 1) when it can be read and is not blank: 0, 41 for
// a blank id or a part that is gone, else the read error.
int32_t define_named_part(const ElemPtr& part) {
  if (!define_part_exists(part)) return 41;
  PartId id{};
  if (int32_t rc = C_parts_gtpartid(PARTS_CMP_ID, &part, &id); rc != 0) return rc;
  return C_parts_spaceid(PARTS_CMP_ID, id) ? 41 : 0;
}

// Row 3 item 1 is offered with the system file's library settings to a
// part that has an id.
void define_enable_library_item(int32_t menu, const ElemPtr& part) {
  const bool offered = (C_parts_gtsysflg() & kLibrarySettingsFlag) && define_named_part(part) == 0;
  DLM_menu_enabled(offered ? 1 : 0, menu, 3, 1);
}

// Message 7/21 with the name of the import library.
void define_show_library_name() {
  char text[kPartsTextBytes] = {};
  C_parts_gtdspmsg(9, text);
  MsgCharRecord name{};
  name.count = 1;
  std::memcpy(name.fields[0], text, strnlen(text, kLibraryNameChars));
  C_parts_dspmsgc(define_msg7(21), name);
  DLM_msg_mmdisp();
}

// The message of a window result that ends the step with a failure, shown
// and kept as the refusal; the general error dialogs answer for 212 and
// (from the part window) 100.  The result to hand on.
int32_t define_window_failure(int32_t rc, bool part_window, int32_t* refusal) {
  if (rc == 212) return C_parts_dsperror(1);
  if (rc == 100 && part_window) return C_parts_dsperror(2);
  const MsgId message = rc == 205    ? parts_message_id(25, 506)
                        : rc == 2100 ? parts_message_id(25, 80)
                                     : define_msg7(30);
  parts_show_refusal(refusal, message);
  return rc;
}

bool define_window_ends_quietly(int32_t rc) { return rc == 0 || rc == PARTS_DSP_CANCELLED || rc == 5 || rc == 6; }

// One showing of the part's library window; attention 4 there opens the
// library list for the import library, after which the part window comes
// again (kWindowAgain).
int32_t define_library_window_step(const ElemPtr& part, int32_t* refusal) {
  DLM_msg_clrlin(2);
  C_parts_dspmsg(define_msg7(80));
  define_show_library_name();
  int32_t rc = parts_part_window(0, &part);
  if (rc == 4) {
    rc = parts_pick_library(4, 0);
    define_show_library_name();
    if (rc == 0 || rc == PARTS_DSP_CANCELLED) return kWindowAgain;
    if (rc == 5 || rc == 6) return rc;
    return define_window_failure(rc, false, refusal);
  }
  if (define_window_ends_quietly(rc)) return rc;
  return define_window_failure(rc, true, refusal);
}

constexpr double kDegrees = 57.29577951308232;
constexpr int32_t kPlaceMask = 15;

// The origin element the part's header holds again (word 29).
ElemPtr define_origin_element(const ElemPtr& part) {
  ElemPtr header{0, 0};
  C_meqry_getpahdr(&part, &header);
  int32_t word = 0;
  if (header.elem == 0 || C_mgqry_retrve_l(&header, 1, kPartHeaderOrigin2, &word) != 0) return ElemPtr{0, 0};
  return ElemPtr{part.model, word};
}

// The scale-and-angle key-in of the placement: 0 once keyed or reset
// (attention 4), else the attention that ended it.
int32_t define_scale_angle_keyin(int32_t row, int32_t* refusal) {
  return parts_steps::prompt_step(refusal, {define_msg7(61), 12}, {}, [&](int32_t code) {
    if (code == DLM_ATTN_KEYIN) {
      int32_t given[3] = {};
      double values[3] = {0.0, 1.0, 0.0};
      parts_keyin_3values(given, values);
      if (given[0] && values[0] < kPartsSmallestScale) {
        parts_show_refusal(refusal, define_msg7(86));
        return parts_steps::kAgain;
      }
      if (given[0]) parts_set_global_real(11, values[0]);
      if (given[1]) parts_set_global_real(12, values[1]);
    }
    if (code != DLM_ATTN_KEYIN && code != DLM_ATTN_REPLY) return parts_steps::kPass;
    DLM_menu_weakchg(-1, row, 0);
    return 0;
  });
}

// A keyed position in axis coordinates into the working origin: 0 with a
// point, 1 to ask again, or the attention that ended it.  In menu 3 one
// number from an empty text also takes the identity direction and scale.
int32_t define_keyed_position(int32_t menu, int32_t row, int32_t item, const double* axis, double* working,
                              int32_t* refusal) {
  int32_t empty = 0;
  const int32_t rc = parts_position_keyin(row, item, axis, working, &empty, refusal);
  if (rc == 2) return 1;
  if (rc == 0 && empty && menu == 3) {
    working[2] = 1.0, working[3] = 0.0, working[4] = 1.0;
    parts_set_global_real(11, 1.0);
    parts_set_global_real(12, 0.0);
  }
  return rc;
}

// The working placement onto the part element and its header's origin
// element.
void define_apply_placement(int32_t menu, const ElemPtr& part, const double* axis, double* working,
                            int32_t* refusal) {
  double scale = parts_global_real(11), angle = parts_global_real(12) / kDegrees;
  if (menu == 3) {
    scale *= axis[4];
    angle += C_func1_atanx(axis[3], axis[2]);
  }
  working[2] = std::cos(angle);
  working[3] = std::sin(angle);
  working[4] = scale;
  // The view or detail the part lies in is drawn again around the change.
  ElemPtr shown{0, 0};
  int32_t status = 0;
  const bool redraw = C_meqry_grdptr(2, &shown) == 0 && shown.elem != 0;
  if (redraw) SSR_ssr_ssr(5, 1, &shown, &status);
  C_mgrpl_replce(&part, 5, 0, working);
  if (ElemPtr origin = define_origin_element(part); origin.elem != 0) C_mgrpl_replce(&origin, 5, 0, working);
  if (redraw) SSR_ssr_ssr(5, 0, &shown, &status);
  if (menu == kPlacementMenu) parts_show_refusal(refusal, define_msg7(304));
  parts_msg_viewstatus();
}

int32_t define_placement_dispatch(int32_t* refusal, int32_t row, int32_t item) {
  ElemPtr active = define_active_part();
  if (row == 3 && item == 1) {
    int32_t rc = parts_library_settings(row, item, &active, refusal);
    if (rc == 5 || rc == 6) return rc;
    DLM_menu_change(kPlacementMenu, 3, 0);
    return 0;
  }
  if (row == 2 && item == 1) {
    int32_t rc = parts_part_id(row, item, &active, refusal);
    if (rc == 6) DLM_menu_change(kPlacementMenu, 2, 0);
    return rc;
  }
  if (row == 2 && item == 2) {
    int32_t placed = 0;
    int32_t rc = parts_part_place(kPlacementMenu, row, item, &active, &placed, refusal);
    if (rc == 6) DLM_menu_change(kPlacementMenu, 2, 0);
    return rc;
  }
  return 0;
}

// --- Menu 3 -------------------------------------------------------------------

constexpr int32_t kDefineMenu = 3;
constexpr int32_t kDefineError = 100;

// The part being defined: where it hangs, whether it has an id and a
// placement, and the part that was active before (part mode).
struct DefineState {
  ElemPtr parent{0, 0};
  bool parent_is_header = false;
  ElemPtr previous{0, 0};
  ElemPtr part{0, 0};
  int32_t id_given = 0;
  int32_t placed = 0;
};

// The blank id a new part starts with: 16 blanks, the separator, 4 blanks.
PartId define_default_id() {
  char text[kPartIdChars + 1 + kPartSuffixChars + 1] = {};
  std::memset(text, ' ', sizeof text - 1);
  text[kPartIdChars] = parts_separator();
  PartId id{};
  C_parts_divideid(PARTS_ID_AND_SUFFIX, text, &id);
  return id;
}

// The new part goes with its part element, and the erasure is committed.
void define_erase_new_part(DefineState& s) {
  if (s.part.elem != 0) {
    parts_erase_whole(&s.part);
    C_mgqry_update(1);
  }
  s.part = ElemPtr{0, 0};
  s.id_given = s.placed = 0;
}

int32_t define_menu_dispatch(DefineState& s, int32_t* refusal, int32_t row, int32_t item) {
  if (row == 3 && item == 1) {
    int32_t rc = parts_library_settings(row, item, &s.part, refusal);
    if (rc == 5 || rc == 6) return rc;
    DLM_menu_change(kDefineMenu, 3, 0);
    return 0;
  }
  if (row != 2 || (item != 1 && item != 2)) return 0;
  int32_t rc = 0;
  if (item == 1) {
    rc = parts_part_id(row, item, &s.part, refusal);
    if (rc == 0) s.id_given = 1;
  } else {
    rc = parts_part_place(kDefineMenu, row, item, &s.part, &s.placed, refusal);
  }
  if (rc == 6) DLM_menu_change(kDefineMenu, 2, 0);
  return rc;
}

// Attention 4 on a complete part: the part that was active before (or no
// part mode) again, and the new part erased with 7/327.
void define_undo(DefineState& s, int32_t* refusal) {
  if (s.parent_is_header) {
    C_parts_stactive(1, &s.previous);
  } else {
    C_parts_exitpmod();
  }
  C_parts_dsblmenu(0);
  C_parts_msgid3(21, &s.part);
  define_erase_new_part(s);
  // The next part starts with its id, not with the item chosen last.
  DLM_menu_change(kDefineMenu, 2, 0);
  parts_show_refusal(refusal, define_msg7(327));
}

// The steps of one new part, starting with a pick of row 2 (item 0: none
// chosen): the id and the placement asked in turn, then the complete part
// made active and waiting.  0 to start the next part, 5 a pick outside the
// menu, 6 the end, or another result that ends the menu.
int32_t define_part_steps(DefineState& s, int32_t* refusal, int32_t item) {
  int32_t row = 2;
  bool pending = item != 0;
  for (;;) {
    if (pending) {
      pending = false;
      const int32_t rc = define_menu_dispatch(s, refusal, row, item);
      if (s.id_given) define_enable_library_item(kDefineMenu, s.part);
      if (rc == 6 || rc == kDefineError) return rc;
      if (rc == 5) {
        DLM_attn_mnuslt(&row, &item);
        if (item == -1) return 5;
        pending = true;
        continue;
      }
    }
    if (!s.id_given || !s.placed) {
      C_parts_dsblmenu(2);
      if (!s.id_given) define_enable_library_item(kDefineMenu, s.part);
      row = 2;
      item = s.id_given ? 2 : 1;
      DLM_menu_weakchg(kDefineMenu, row, item);
      pending = true;
      continue;
    }
    C_parts_stactive(1, &s.part);
    C_parts_dsblmenu(0);
    define_enable_library_item(kDefineMenu, s.part);
    const int32_t code = parts_step_attention(define_msg7(8), 8, refusal);
    C_parts_msgid3(11, &s.part);
    if (code == DLM_ATTN_END) return 6;
    if (code == DLM_ATTN_MENU) {
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) return 5;
      pending = true;
    } else if (code == DLM_ATTN_REPLY) {
      define_undo(s, refusal);
      return 0;
    }
  }
}

// The parent of a new part: the active part's header in part mode (refused
// with 7/311 for an active part that would be dropped as empty, 7/35 when
// nesting goes too deep), else the current view.  false when refused.
bool define_parent(DefineState& s, int32_t* refusal) {
  if (C_parts_gtpartsm() != 1) {
    C_parts_getvdp(&s.parent);
    return true;
  }
  C_parts_gtactpa(&s.previous);
  C_parts_gtactph(&s.parent);
  if (C_parts_ckdoersp(&s.previous) != 0) {
    parts_show_refusal(refusal, define_msg7(311));
    return false;
  }
  if (C_parts_cknestpa(&s.parent, 1) != 0) {
    parts_show_refusal(refusal, define_msg7(35));
    return false;
  }
  s.parent_is_header = true;
  return true;
}

}  // namespace

extern "C" {

int32_t parts_part_id(int32_t row, int32_t item, const ElemPtr* part, int32_t* refusal) {
  C_parts_msgactid(21, part);
  PartId old_id{};
  if (C_parts_gtpartid(PARTS_ID_AND_SUFFIX, part, &old_id) != 0) {
    std::memset(&old_id, ' ', kPartIdChars + kPartSuffixChars);
    old_id.id_length = kPartIdChars;
    old_id.suffix_length = kPartSuffixChars;
  }
  char flat[kPartFlatIdBytes] = {};
  const int32_t length = C_parts_flatid(PARTS_ID_AND_SUFFIX | PARTS_FLAT_TRIM | PARTS_FLAT_ESCAPE, old_id, flat);
  DLM_msg_clrlin(2);
  const auto ask = [&] {
    parts_id_edit(flat, length);
    return parts_steps::Wait{define_msg7(4), C_parts_paatnkey(0x4)};
  };
  return parts_steps::prompt_step_asking(refusal, {row, item, 1}, ask, [&](int32_t code) {
    if (code != DLM_ATTN_KEYIN) return parts_steps::kPass;
    PartId id{};
    if (!parts_id_read(&id)) {
      parts_show_refusal(refusal, define_msg7(31));
      return parts_steps::kAgain;
    }
    DLM_menu_weakchg(-1, row, 0);
    if (int32_t rc = parts_id_check(part, &old_id, &id, refusal); rc != 0) return rc;
    if (C_parts_stpartid(PARTS_ID_AND_SUFFIX, part, id) != 0) return C_parts_dsperror(2);
    C_parts_msgactid(21, part);
    return 0;
  });
}

int32_t parts_part_place(int32_t menu, int32_t row, int32_t item, const ElemPtr* part, int32_t* placed,
                         int32_t* refusal) {
  PartsPlacementTraversal traversal(0);
  int32_t view_word = 0;
  double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  C_meqry_getax(&view_word, axis);
  double working[5] = {axis[0], axis[1], axis[2], axis[3], axis[4]};
  C_mgqry_retrve(part, 2, 0, working);
  DLM_msg_clrlin(2);
  if (menu == kPlacementMenu) {
    ElemPtr origin = define_origin_element(*part), set{0, 0};
    if (origin.elem != 0 && C_pdu_tstpcs(&origin, 3030, 1, &set) == 1) {
      DLM_menu_weakchg(-1, row, 0);
      parts_show_refusal(refusal, define_msg7(349));
      return 12;
    }
  }
  int32_t result = 0;
  for (bool done = false; !done;) {
    if (menu == kPlacementMenu) {
      parts_set_global_real(11, axis[4]);
      parts_set_global_real(12, C_func1_atanx(axis[3], axis[2]) * kDegrees);
    }
    parts_show_values(define_msg7(17), 2, parts_global_real(11), parts_global_real(12));
    parts_show_values(define_msg7(16), 2, working[0], working[1]);
    const int32_t code = parts_step_attention(define_msg7(58), kPlaceMask, refusal);
    bool position = false;
    switch (code) {
      case DLM_ATTN_PICK: {
        ElemPtr e{0, 0}, member{0, 0};
        int32_t type[2] = {0, 0}, member_type[2] = {0, 0};
        double at[2] = {0.0, 0.0};
        DLM_attn_select(&e, type, &member, member_type, at);
        DLM_msg_detect();
        if (type[0] == 1 && C_mgqry_retrve(&e, 2, 0, working) == 0) position = true;
        break;
      }
      case DLM_ATTN_POSITION: {
        double at[2] = {0.0, 0.0};
        if (DLM_attn_ind(at) == 0) working[0] = at[0], working[1] = at[1], position = true;
        break;
      }
      case DLM_ATTN_KEYIN: {
        int32_t rc = define_keyed_position(menu, row, item, axis, working, refusal);
        if (rc == 0) position = true;
        else if (rc != 1) result = rc, done = true;
        break;
      }
      case DLM_ATTN_REPLY: {
        C_parts_clrmsg(define_msg7(16));
        int32_t rc = define_scale_angle_keyin(row, refusal);
        if (rc == DLM_ATTN_MENU) rc = parts_step_menu_pick(row, item, 1);
        if (rc != 0) result = rc, done = true;
        else if (*placed) position = true;
        break;
      }
      case DLM_ATTN_MENU:
        if (parts_step_menu_pick(row, item, 1) != 0) result = 5, done = true;
        break;
      default: result = code, done = true; break;
    }
    if (position) {
      *placed = 1;
      define_apply_placement(menu, *part, axis, working, refusal);
      DLM_menu_weakchg(-1, row, 0);
      done = true;
    }
  }
  C_parts_clrmsg(define_msg7(17));
  C_parts_clrmsg(define_msg7(16));
  return result;
}

int32_t parts_library_settings(int32_t row, int32_t item, const ElemPtr* part, int32_t* refusal) {
  if (!(C_parts_gtsysflg() & kLibrarySettingsFlag)) {
    parts_show_refusal(refusal, define_msg7(100));
    return 10;
  }
  if (int32_t rc = define_named_part(*part); rc != 0) {
    parts_show_refusal(refusal, define_msg7(310));
    return rc;
  }
  C_parts_graymenu(21, row, item);
  int32_t rc = 0;
  do {
    rc = define_library_window_step(*part, refusal);
  } while (rc == kWindowAgain);
  C_parts_graymenu(11, row, item);
  C_parts_clrmsg(define_msg7(21));
  return rc;
}

int32_t parts_placement_menu(int32_t* refusal) {
  if (int32_t rc = parts_active_entry(); rc != 0) return rc;
  int32_t last = 0;
  for (;;) {
    DLM_menu_setid(kPlacementMenu);
    C_parts_dsblmenu(kPlacementMenu);
    ElemPtr active = define_active_part();
    define_enable_library_item(kPlacementMenu, active);
    C_parts_msgactid(21, &active);
    int32_t row = 0, item = 0, code = 0;
    const int32_t wait = parts_active_wait(last, parts_message_id(kPartsMessageBlock, 6), 0x5, refusal, &row, &item, &code);
    if (wait == 5 || wait == 6) return wait;
    if (wait == 1) last = parts_pick_part(code, refusal);
    if (wait != 0) continue;
    int32_t rc = define_placement_dispatch(refusal, row, item);
    if (rc == 6) return 6;
    last = rc;
  }
}

int32_t parts_define_menu(int32_t* refusal) {
  DefineState s;
  if (!define_parent(s, refusal)) return 0;
  DLM_msg_clrlin(2);
  int32_t result = 0;
  for (;;) {
    PlacementAxis axis{0.0, 0.0, 1.0, 0.0, 1.0};
    {
      PartsPlacementTraversal traversal(0);
      int32_t view_word = 0;
      C_meqry_getax(&view_word, &axis.origin_x);
    }
    const PartId blank_id = define_default_id();
    DLM_menu_setid(kDefineMenu);
    C_parts_dsblmenu(kDefineMenu);
    define_enable_library_item(kDefineMenu, s.part);
    ElemPtr active = define_active_part();
    C_parts_msgactid(21, &active);
    const int32_t chosen = DLM_menu_query(2);
    if (chosen > 0) {
      C_parts_dsblmenu(2);
    } else {
      DLM_menu_weakchg(kDefineMenu, 2, 1);
    }
    if (C_parts_ctsbpart(10, &s.parent, &axis, &s.part) != 0) {
      s.part = ElemPtr{0, 0};
      result = kDefineError;
      break;
    }
    C_mgqry_update(1);
    if (C_parts_stpartid(PARTS_ID_AND_SUFFIX, &s.part, blank_id) != 0) {
      define_erase_new_part(s);
      result = kDefineError;
      break;
    }
    result = define_part_steps(s, refusal, chosen > 0 ? chosen : 0);
    if (!s.id_given || !s.placed) define_erase_new_part(s);
    if (result != 0) break;
    s = DefineState{s.parent, s.parent_is_header, s.previous};
  }
  if (result == kDefineError) result = C_parts_dsperror(2);
  C_parts_msgid3(11, &s.part);
  return result;
}

}  // extern "C"
