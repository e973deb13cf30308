// The define and change-placement menus and their shared items.
#include "partsfn/commands/define_menus.h"

#include <cstring>

#include "partsfn/commands/active_part_menu.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/placement_values.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_mode.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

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
  if (row == 2) DLM_menu_change(kPlacementMenu, 2, 0);
  return 0;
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
  for (;;) {
    parts_id_edit(flat, length);
    C_parts_dspmsg(define_msg7(4));
    int32_t code = 0;
    DLM_attn_attn(C_parts_paatnkey(0x4), &code);
    parts_clear_refusal(refusal);
    if (code == DLM_ATTN_MENU) {
      int32_t r = 0, i = 0;
      DLM_attn_mnuslt(&r, &i);
      if (r == row && i == item) continue;
      if (r != row) DLM_menu_weakchg(-1, row, 0);
      return 5;
    }
    if (code != DLM_ATTN_KEYIN) return code;
    PartId id{};
    if (!parts_id_read(&id)) {
      parts_show_refusal(refusal, define_msg7(31));
      continue;
    }
    DLM_menu_weakchg(-1, row, 0);
    if (int32_t rc = parts_id_check(part, &old_id, &id, refusal); rc != 0) return rc;
    if (C_parts_stpartid(PARTS_ID_AND_SUFFIX, part, id) != 0) return C_parts_dsperror(2);
    C_parts_msgactid(21, part);
    return 0;
  }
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
    int32_t row = 0, item = 0;
    if (last == 5) {
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) return 5;
    } else {
      C_parts_dspmsg(define_msg7(6));
      int32_t code = 0;
      DLM_attn_attn(C_parts_paatnkey(0x5), &code);
      parts_clear_refusal(refusal);
      C_parts_ckattn(0x5, code);
      if (code == DLM_ATTN_END) return 6;
      if (code == 1 || code == 3) {
        last = parts_pick_part(code, refusal);
        continue;
      }
      if (code != 5) continue;
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) return 5;
    }
    int32_t rc = define_placement_dispatch(refusal, row, item);
    if (rc == 6) return 6;
    last = rc;
  }
}

}  // extern "C"
