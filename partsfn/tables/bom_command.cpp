// The bill-of-materials command, item 4 of the parts menu: its own menu
// (collect, then the BOM window) and the collection menu with its
// sub-commands (all parts, a named view, picks, areas or the temporary
// group, the tree window, a new BOM and the format).  Every sub-command
// keeps the id of the message it last showed in the caller's slot, and the
// next prompt cycle takes that message back.
#include <cctype>
#include <cstring>

#include "partsfn/display/messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/tables/bom_table.h"
#include "partsfn/tables/command_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Runs the bill-of-materials command as two nested menus driven by one loop, cmd_menu_loop.
// C_parts_mntable checks its preconditions, opens the table with format 1 and loops over the BOM
// menu, whose two items lead to the collection menu and to the BOM window. Sub-commands report
// upward by return code: 5 means a menu pick is still waiting to be read, 6 ends both menus, and
// 2061 leaves collecting for the window. The caller's message slot is handed down through the
// levels, and traversal settings are saved and restored by guard objects.
constexpr int32_t kCmdBomMenu = 16;
constexpr int32_t kCmdCollectMenu = 17;
constexpr int32_t kCmdLevelRow = 6;
constexpr int32_t kCmdCollected = 2061;  // leave the collection menu for the BOM window
constexpr int32_t kCmdBomSection = 0x2000;
constexpr int32_t kCmdTreeKind = 8;

// The name of the view collected by name, and whether it was taken yet;
// the level message shown while a sub-command runs.  They outlive the
// command.
char g_cmd_view_name[4] = {};
int32_t g_cmd_view_taken = 0;
// 1 for top-level parts only, 2 for the other choice, 0 once the message is taken back.
// cmd_level_clear works out the message number from it again, so it must not change between
// showing and clearing.
int32_t g_cmd_level_item = 0;

MsgId cmd_msg(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

// The slot holds one id, so a second message shown before the next cmd_wait would replace the
// first id and leave that message on the screen.
void cmd_show(int32_t* slot, MsgId id) {
  C_parts_dspmsg(id);
  *slot = static_cast<int32_t>(id);
}

void cmd_clear(int32_t* slot) {
  if (*slot != 0) C_parts_clrmsg(static_cast<MsgId>(*slot));
  *slot = 0;
}

// One prompt cycle: the prompt, the wait and the last message taken back.
int32_t cmd_wait(int32_t* slot, MsgId prompt, int32_t mask) {
  if (prompt != 0) C_parts_dspmsg(prompt);
  int32_t code = 0;
  DLM_attn_attn(mask, &code);
  // Cleared only after the wait has returned, so the last message stays readable beside the prompt
  // until the user acts.
  cmd_clear(slot);
  return code;
}

MsgTextRecord cmd_view_text() {
  MsgTextRecord t{};
  t.length = static_cast<int32_t>(strnlen(g_cmd_view_name, 2));
  std::memcpy(t.text, g_cmd_view_name, static_cast<size_t>(t.length));
  return t;
}

int32_t cmd_wait_named(int32_t* slot, MsgId prompt, int32_t mask) {
  // The prompt carries the view name, which cmd_wait cannot show, so it is displayed here and
  // cmd_wait gets prompt 0 to keep it from showing one of its own.
  C_parts_dspmsga(prompt, cmd_view_text());
  return cmd_wait(slot, 0, mask);
}

// The level choice of row 6: 1 top-level parts only, else 0.  The menu
// is the collection menu while a sub-command runs.
int32_t cmd_level_read() {
  g_cmd_level_item = DLM_menu_query(kCmdLevelRow) == 1 ? 1 : 2;
  return g_cmd_level_item == 1 ? 1 : 0;
}

void cmd_level_show() { C_parts_dspmsg(cmd_msg(g_cmd_level_item == 1 ? 154 : 153)); }

void cmd_level_clear() {
  if (g_cmd_level_item != 0) C_parts_clrmsg(cmd_msg(g_cmd_level_item == 1 ? 154 : 153));
  g_cmd_level_item = 0;
}

// A message by the code of a window that failed: 2022 7/26, 205 25/506,
// 2100 25/80, any other 7/30.
void cmd_show_by_code(int32_t* slot, int32_t rc) {
  MsgId id = rc == 2022  ? cmd_msg(26)
             : rc == 205 ? parts_message_id(25, 506)
             : rc == 2100 ? parts_message_id(25, 80)
                          : cmd_msg(30);
  cmd_show(slot, id);
}

// Whether a BOM record can be read, and its format name (20 characters).
bool cmd_record(int32_t format, PartsBomRecord* record) { return parts_sysf_bomrec(format, record) == 0; }

bool cmd_same_name(const PartsBomRecord& record, const BomLayout* layout) {
  return layout && std::strncmp(record.format_name, layout->format_name, kBomFormatNameChars) == 0;
}

// The layout's format when its record still reads under the same name,
// else format 1.
int32_t cmd_kept_format() {
  // Without a layout the format starts as 1, and cmd_same_name then fails on the null layout, so
  // the answer is 1 as well. A format number whose record now bears another name is also given up
  // for 1.
  const BomLayout* l = bom_layout();
  const int32_t format = l && l->format_number > 0 ? l->format_number : 1;
  PartsBomRecord record{};
  if (!cmd_record(format, &record) || !cmd_same_name(record, l)) return 1;
  return format;
}

// Releases the table and opens it again, empty, with a format.
int32_t cmd_reopen(int32_t format) {
  C_parts_tblend();
  return bom_table_open(format);
}

// The menu loop shared by both menus; menu 17 runs a sub-command's pending
// pick at once.
template <class Dispatch>
int32_t cmd_menu_loop(int32_t menu, int32_t query_row, int32_t* slot, Dispatch dispatch) {
  // Holds the last dispatch result. When it is 5 the next cycle reads the waiting pick instead of
  // asking the query row, which would lose that pick.
  int32_t result = 0;
  for (;;) {
    DLM_menu_setid(menu);
    int32_t row = 0, item = 0;
    if (result == 5) {
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) return 5;
    } else {
      row = query_row;
      item = DLM_menu_query(row);
      // Item -1 returns 5 to the caller. From the collection menu that 5 becomes the BOM menu's
      // own result, so its loop sets its menu id and reads the pick there.
      if (item == -1) return 5;
      if (item == 0) {
        cmd_show(slot, cmd_msg(201));
        const int32_t code = cmd_wait(slot, 0, 0);
        if (code == DLM_ATTN_END) return 6;
        if (code == DLM_ATTN_MENU) {
          DLM_attn_mnuslt(&row, &item);
          if (item == -1) return 5;
        } else {
          // Any other attention goes to dispatch with item 0, which both menus answer with 0, and
          // the cycle starts again.
          row = query_row;
        }
      }
    }
    result = dispatch(row, item);
    // Chained picks run here without going through the query row. On item -1 the result is still
    // 5, so the outer loop sets the menu id, reads the pick once more and returns 5 if it is still
    // -1.
    while (menu == kCmdCollectMenu && result == 5) {
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) break;
      result = dispatch(row, item);
    }
    if (result == 6 || (menu == kCmdCollectMenu && result == kCmdCollected)) return result;
  }
}

// The traversal of model instances saved and set for a sub-command.
struct CmdInstances {
  // These guards nest: C_parts_mntable holds one with mode 1 while a sub-command sets its own, so
  // saves and restores must stay strictly paired. The destructor restores on early returns too.
  explicit CmdInstances(int32_t mode) {
    C_mltmi_mistrv(1);
    C_mltmi_mitrvs(mode, 0, 1);
  }
  ~CmdInstances() { C_mltmi_mistrv(2); }
};

// The element traversal saved and set to classes 1 to 6.
struct CmdClasses {
  explicit CmdClasses(int32_t flag) {
    C_mgoper_rsttrv(1);
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, flag);
  }
  ~CmdClasses() { C_mgoper_rsttrv(2); }
};

}  // namespace

extern "C" {

// Takes two replies. The first collects, and once parts were found the prompt changes from 151 to
// 180 and the next reply returns kCmdCollected. If nothing is found, collected stays false and the
// next reply tries again; parts found but none added show 195 yet still count as collected.
int32_t bom_collect_all_command(int32_t* slot) {
  CmdInstances instances(3);
  const int32_t top_level = cmd_level_read();
  DLM_msg_clrlin(2);
  cmd_level_show();
  bool collected = false;
  int32_t result = 0;
  for (;;) {
    const int32_t code = cmd_wait(slot, cmd_msg(collected ? 180 : 151), 8);
    if (code == DLM_ATTN_END || code == DLM_ATTN_MENU) {
      result = code;
      break;
    }
    if (code != DLM_ATTN_REPLY) continue;
    if (collected) {
      result = kCmdCollected;
      break;
    }
    int32_t found = 0, added = 0;
    const int32_t rc = bom_collect_all(top_level, &found, &added);
    if (!found) cmd_show(slot, cmd_msg(194));
    else {
      collected = true;
      if (!added) cmd_show(slot, cmd_msg(195));
    }
    if (rc != 0) {
      result = rc;
      break;
    }
  }
  cmd_level_clear();
  return result;
}

int32_t bom_collect_view_command(int32_t* slot) {
  CmdInstances instances(3);
  CmdClasses classes(1);
  int32_t kind = 0;
  ElemPtr remembered{0, 0};
  C_meqry_getvdt(&kind, &remembered);
  // The name survives from an earlier run, so it is replaced by the current view's name when that
  // view no longer exists.
  if (!g_cmd_view_taken || !bom_view_name_exists(g_cmd_view_name)) {
    bom_current_view_name(g_cmd_view_name);
    g_cmd_view_taken = 1;
  }
  const int32_t top_level = cmd_level_read();
  DLM_msg_clrlin(2);
  cmd_level_show();
  bool collected = false;
  int32_t result = 0;
  for (;;) {
    const int32_t code = cmd_wait_named(slot, cmd_msg(collected ? 162 : 161), 13);
    if (code == DLM_ATTN_END || code == DLM_ATTN_MENU) {
      result = code;
      break;
    }
    if (code == DLM_ATTN_PICK) {
      ElemPtr element{}, member{};
      int32_t type[2] = {}, member_type[2] = {};
      double position[2] = {};
      DLM_attn_select(&element, type, &member, member_type, position);
      // The picked element may belong to another instance, so its instance is made current before
      // the part and view queries.
      C_mltmi_micrnt(element.model);
      // The view of the outermost part holding the element, else of the
      // element itself.
      ElemPtr holder = element, part{}, header{};
      if (C_parts_ckinpart(&element, &part, &header) == 0) {
        ElemPtr outer{}, outer_header{};
        holder = C_parts_gtnxpart(PARTS_STEP_OUTERMOST, 1, &header, &outer, &outer_header) == 0 ? outer : part;
      }
      ElemPtr view{};
      if (C_mgqry_getvwptr(&holder, &view) == 0) {
        int32_t before_kind = 0;
        ElemPtr before{};
        // bom_current_view_name reads the active view, so the picked view is activated just long
        // enough to take its name and the view active before is put back.
        C_meqry_getvdt(&before_kind, &before);
        C_mgoper_activv(&view);
        bom_current_view_name(g_cmd_view_name);
        C_mgoper_activv(&before);
      }
      collected = false;
      continue;
    }
    if (code == DLM_ATTN_KEYIN) {
      int32_t length = 0;
      char text[8] = {};
      DLM_attn_keytext(4, &length, text);
      if (length < 1 || length > 2) {
        cmd_show(slot, cmd_msg(31));
        result = 2;
        continue;
      }
      // One character is padded with a blank: "a" becomes "A ", which cmd_view_text then shows
      // with length 2. The cast to unsigned char is needed because toupper is undefined for
      // negative values.
      char name[4] = {' ', ' ', '\0', '\0'};
      for (int32_t i = 0; i < length; ++i) name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
      if (bom_view_name_exists(name)) {
        std::memcpy(g_cmd_view_name, name, sizeof name);
        collected = false;
      } else {
        cmd_show(slot, cmd_msg(164));
        result = BOM_NOT_FOUND;
      }
      continue;
    }
    if (code != DLM_ATTN_REPLY) continue;
    int32_t found = 0, added = 0;
    const int32_t rc = bom_collect_view(top_level, g_cmd_view_name, collected ? 1 : 0, &found, &added);
    // Replies alternate: after a successful collection the next one passes 1 instead of 0 and
    // resets the flag. Picking a view or keying an existing name also resets it, so the next reply
    // collects the new view.
    if (collected) {
      cmd_show(slot, cmd_msg(193));
      collected = false;
    } else if (found) {
      collected = true;
      if (!added) cmd_show(slot, cmd_msg(195));
    } else {
      // cmd_show takes no text, so the slot is filled by hand; otherwise the next wait would not
      // take this message back.
      C_parts_dspmsga(cmd_msg(163), cmd_view_text());
      *slot = static_cast<int32_t>(cmd_msg(163));
    }
    if (rc != 0) {
      result = rc;
      break;
    }
  }
  cmd_level_clear();
  C_mgoper_activv(&remembered);
  return result;
}

int32_t bom_collect_area_command(int32_t* slot) {
  CmdInstances instances(1);
  CmdClasses classes(0);
  // Tested once on entry. Prompt 172, mask 11 and the reply branch all depend on it, and a pending
  // corner switches back to mask 3.
  const bool group = C_group_chktmp() == 1;
  int32_t kind = 0, count = 0, depth = 0;
  ElemPtr view{};
  C_meqry_getvdt(&kind, &view);
  if (C_meqry_dtpchk(2, kind, &view, &count, nullptr, &depth) != 0) return C_parts_dsperror(1);
  const int32_t top_level = cmd_level_read();
  const int32_t mode = top_level == 1 ? 2 : 1;
  DLM_msg_clrlin(2);
  cmd_level_show();
  bool corner = false;
  double corners[4] = {};
  int32_t result = 0;
  for (;;) {
    const MsgId prompt = cmd_msg(corner ? 173 : group ? 172 : 171);
    const int32_t code = cmd_wait(slot, prompt, corner || !group ? 3 : 11);
    // A first corner counts only if a position follows directly. Any other attention drops it, and
    // the area must be started again.
    if (code != DLM_ATTN_POSITION) corner = false;
    if (code == DLM_ATTN_END || code == DLM_ATTN_MENU) {
      result = code;
      break;
    }
    if (code == DLM_ATTN_PICK) {
      ElemPtr element{}, member{}, part{}, header{};
      int32_t type[2] = {}, member_type[2] = {};
      double position[2] = {};
      DLM_attn_select(&element, type, &member, member_type, position);
      if (C_parts_ckinpart(&element, &part, &header) != 0) cmd_show(slot, cmd_msg(176));
      else if (C_parts_ckpaclas(&part) == 3) cmd_show(slot, cmd_msg(198));
      else bom_collect_picked(mode, &element);
    } else if (code == DLM_ATTN_POSITION) {
      double point[2] = {};
      DLM_attn_ind(point);
      if (!corner) {
        corners[0] = point[0], corners[1] = point[1];
        DLM_smart_rbstd(2, point);
        corner = true;
        continue;
      }
      corner = false;
      // The corners stay in the order indicated, not sorted: (10, 5) then (2, 8) gives {10, 5, 2,
      // 8}.
      corners[2] = point[0], corners[3] = point[1];
      int32_t found = 0, added = 0;
      bom_collect_area(top_level, corners, &found, &added);
      if (!found) cmd_show(slot, cmd_msg(175));
      else if (!added) cmd_show(slot, cmd_msg(195));
    } else if (code == DLM_ATTN_REPLY && group) {
      int32_t found = 0, added = 0;
      bom_collect_group(top_level, &found, &added);
      if (!found) cmd_show(slot, cmd_msg(174));
      else if (!added) cmd_show(slot, cmd_msg(195));
    }
  }
  cmd_level_clear();
  return result;
}

int32_t bom_collect_tree_command(int32_t* slot, int32_t row, int32_t item) {
  // Queries the row directly instead of through cmd_level_read, so no level message is recorded
  // that would have to be cleared here.
  const int32_t mode = DLM_menu_query(kCmdLevelRow) == 1 ? 2 : 1;
  ElemPtr part{0, 0};
  // The tree window shows and keeps its refusals by code itself.
  return C_parts_mntree(2, kCmdTreeKind, mode, row, item, slot, &part);
}

int32_t bom_clear_command(int32_t* slot) {
  CmdInstances instances(3);
  PartsBomRecord first{};
  const bool readable = cmd_record(1, &first);
  cmd_level_read();
  DLM_msg_clrlin(2);
  cmd_level_show();
  int32_t result = 0;
  for (;;) {
    // Shown again in each cycle because cmd_wait takes it back. While format 1 cannot be read, the
    // wait has neither prompt nor reply mask.
    if (!readable) cmd_show(slot, cmd_msg(100));
    const int32_t code = cmd_wait(slot, readable ? cmd_msg(184) : 0, readable ? 8 : 0);
    if (code == DLM_ATTN_END) {
      result = 6;
      break;
    }
    if (code == DLM_ATTN_MENU) {
      int32_t row = 0, item = 0;
      DLM_attn_mnuslt(&row, &item);
      // Picking this command's own item again just keeps waiting; any other pick is left to the
      // menu loop through result 5.
      if (row == 4 && item == 1) continue;
      result = 5;
      break;
    }
    if (code != DLM_ATTN_REPLY) continue;
    // Must come before C_parts_tblend, since the format is taken from the layout of the table
    // being released.
    const int32_t format = cmd_kept_format();
    C_parts_tblend();
    // Every part of the drawing that counts leaves the collected set.
    ElemPtr part{0, 0};
    while (bom_next_part(&part) == 0)
      if (C_parts_choshoff(&part) == 0) bom_collected_release(&part);
    const int32_t rc = bom_table_open(format);
    if (rc == 0) cmd_show(slot, cmd_msg(192));
    else if (rc == BOM_NO_MEMORY) result = C_parts_dsperror(1);
    else {
      cmd_show(slot, cmd_msg(100));
      result = BOM_NO_ROWS;
    }
    if (rc == 0) result = 0;
    break;
  }
  cmd_level_clear();
  return result;
}

int32_t bom_format_command(int32_t* slot, int32_t row, int32_t item) {
  // bom_rows_exist answers 0 when there are rows, so the test is turned round here.
  const bool rows = bom_rows_exist() == 0;
  const BomLayout* l = bom_layout();
  int32_t format = l && l->format_number > 0 ? l->format_number : 1;
  PartsBomRecord record{};
  if (!cmd_record(format, &record)) {
    format = 1;
    if (!cmd_record(format, &record)) {
      cmd_show(slot, cmd_msg(100));
      return BOM_NO_ROWS;
    }
  }
  if (!cmd_same_name(record, l)) format = 1;
  // Grayed only after the early return above, so each later path reaches the matching call with 11
  // at the end.
  C_parts_graymenu(21, row, item);
  DLM_msg_clrlin(2);
  int32_t rc = C_parts_dspform(0, rows ? 1 : 0, format);
  if (rc == 0 || rc == 4) {
    // The layout is fetched again because the window may have changed it. Reopening empties the
    // table, hence message 186 only when there were rows.
    l = bom_layout();
    const int32_t chosen = l && l->format_number > 0 ? l->format_number : 1;
    if (cmd_record(chosen, &record)) {
      cmd_reopen(chosen);
      if (rows) cmd_show(slot, cmd_msg(186));
    }
    rc = 0;
  } else if (rc == BOM_NO_MEMORY) {
    rc = C_parts_dsperror(1);
  } else if (rc != 5 && rc != 6 && rc != PARTS_DSP_CANCELLED) {
    cmd_show_by_code(slot, rc);
  }
  C_parts_graymenu(11, row, item);
  return rc;
}

int32_t bom_collect_menu(int32_t* slot) {
  C_group_sbclrtmp();
  DLM_msg_clrlin(2);
  if (bom_rows_exist() == 0) cmd_show(slot, cmd_msg(191));
  const int32_t result = cmd_menu_loop(kCmdCollectMenu, 2, slot, [slot](int32_t row, int32_t item) -> int32_t {
    // Row and item form one key, so row 2 with item 3 is 23; this needs items below 10.
    switch (row * 10 + item) {
      case 21: return bom_collect_all_command(slot);
      case 22: return bom_collect_view_command(slot);
      case 23: return bom_collect_area_command(slot);
      case 31: return bom_collect_tree_command(slot, row, item);
      case 41: {
        const int32_t rc = bom_clear_command(slot);
        DLM_menu_change(kCmdCollectMenu, 4, 0);
        return rc;
      }
      case 51: return bom_format_command(slot, row, item);
      default: return 0;  // the level choice, or nothing chosen
    }
  });
  {
    // Runs however the menu was left, so no part stays marked as collected for the next visit. The
    // block ends the guard before the group is cleared.
    CmdInstances instances(3);
    ElemPtr part{0, 0};
    while (bom_next_part(&part) == 0) bom_collected_release(&part);
  }
  C_group_sbclrtmp();
  return result;
}

int32_t bom_window_command(int32_t* slot) {
  DLM_msg_clrlin(2);
  int32_t row = 0;
  const int32_t rc = C_parts_dspbom(0, &row);
  if (rc == 0 || rc == 5 || rc == 6 || rc == PARTS_DSP_CANCELLED) return rc;
  if (rc == BOM_NO_MEMORY) return C_parts_dsperror(1);
  cmd_show(slot, cmd_msg(30));
  return rc;
}

int32_t C_parts_mntable(int32_t* slot) {
  if ((C_parts_gtsysflg() & kCmdBomSection) == 0) {
    cmd_show(slot, cmd_msg(100));
    return 10;
  }
  if (MODEL.mcurD != 0) {
    cmd_show(slot, parts_message_id(25, 438));
    return 10;
  }
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  const int32_t rc = bom_table_open(1);
  if (rc == BOM_NO_MEMORY) return C_parts_dsperror(1);
  // BOM_ROW_MISSING is accepted here as a usable opening; other failures end the command.
  if (rc != 0 && rc != BOM_ROW_MISSING) {
    cmd_show(slot, cmd_msg(100));
    return -1;
  }
  CmdInstances instances(1);
  return cmd_menu_loop(kCmdBomMenu, 1, slot, [slot](int32_t row, int32_t item) -> int32_t {
    if (row != 1) return 0;
    if (item == 1) {
      const int32_t r = bom_collect_menu(slot);
      // Sets row 1 to item 2, so the loop's next query finds the BOM window chosen and opens it
      // without another pick.
      if (r == kCmdCollected) DLM_menu_weakchg(kCmdBomMenu, 1, 2);
      return r;
    }
    if (item == 2) {
      const int32_t r = bom_window_command(slot);
      // A waiting pick returns before the row is reset. Otherwise item 0 keeps the loop from
      // reopening the window, and results other than 6 become 0 because bom_window_command has
      // already reported its failures.
      if (r == 5) return r;
      DLM_menu_change(kCmdBomMenu, 1, 0);
      return r == 6 ? 6 : 0;
    }
    return 0;
  });
}

}  // extern "C"
