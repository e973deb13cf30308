// The parts menu loop, the pick routine and the pass state.
#include "partsfn/commands/menu_loop.h"

#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// On this row item 1 asks to leave part mode. The loop handles it only for shapes whose exit_row
// is set.
constexpr int32_t kExitRow = 24;

struct PickRefusal {
  int32_t result;
  uint32_t number;
};
// Pairs a C_parts_partact result with its message number. A result missing here gives message 0,
// so parts_pick_part shows nothing and leaves the refusal word alone.
constexpr PickRefusal kPickRefusals[] = {
    {2, 31}, {13, 36}, {14, 26}, {15, 37}, {16, 38}, {17, 39}, {25, 34},
};

// Shows the active part's id and the prompt of the state; the attention
// mask that goes with it.
int32_t loop_prompt(const PartsMenuLoop& loop) {
  ElemPtr active{0, 0};
  C_parts_gtactpa(&active);
  C_parts_msgactid(21, &active);
  // The exit request is tested before the pass state, so its question replaces the normal prompt
  // until it is answered or dropped.
  if (loop.exit_request) {
    C_parts_dspmsg(parts_message_id(kPartsMessageBlock, 9));
    return 0x8;
  }
  if (loop.pass.own_parts_in_view) {
    C_parts_dspmsg(parts_message_id(kPartsMessageBlock, 6));
    return C_parts_paatnkey(0x5);
  }
  C_parts_dspmsg(parts_message_id(kPartsMessageBlock, 1));
  return 0;
}

}  // namespace

extern "C" {

MsgId parts_partact_refusal(int32_t result) {
  for (const PickRefusal& r : kPickRefusals)
    if (r.result == result) return parts_message_id(kPartsMessageBlock, r.number);
  return 0;
}

void parts_clear_refusal(int32_t* refusal) {
  if (*refusal != 0) C_parts_clrmsg(static_cast<MsgId>(*refusal));
  *refusal = 0;
}

// A chosen item of query_row wins without waiting. *row and *item are meaningful only when the
// result is 0.
int32_t parts_row_or_pick(int32_t query_row, int32_t* refusal, int32_t* row, int32_t* item) {
  const int32_t query = DLM_menu_query(query_row);
  if (query == -1) return 5;
  if (query != 0) {
    *row = query_row;
    *item = query;
    return 0;
  }
  const int32_t code = parts_step_attention(parts_message_id(kPartsMessageBlock, 1), C_parts_paatnkey(0), refusal);
  if (code == DLM_ATTN_END) return 6;
  if (code != DLM_ATTN_MENU) return -1;
  DLM_attn_mnuslt(row, item);
  return *item == -1 ? 5 : 0;
}

int32_t parts_step_menu_pick(int32_t row, int32_t item, int32_t weak) {
  int32_t r = 0, i = 0;
  DLM_attn_mnuslt(&r, &i);
  if (r == row && i == item) return 0;
  // Another item of the same row keeps the row's mark. For example, parts_end_sharing runs as row
  // 2 item 4; a pick of row 2 item 2 gives 5, and the members loop reads the same pick again and
  // runs parts_move_parts.
  if (r != row) {
    if (weak) {
      DLM_menu_weakchg(-1, row, 0);
    } else {
      DLM_menu_change(-1, row, 0);
    }
  }
  return 5;
}

void parts_show_refusal(int32_t* refusal, MsgId message) {
  *refusal = static_cast<int32_t>(message);
  C_parts_dspmsg(message);
}

int32_t parts_pick_part(int32_t code, int32_t* refusal) {
  ElemPtr part{0, 0};
  int32_t rc = C_parts_partact(code, 1, &part);
  if (MsgId message = parts_partact_refusal(rc); message != 0) parts_show_refusal(refusal, message);
  return rc;
}

int32_t C_parts_postproc(const ElemPtr* view, int32_t* parts_exist, int32_t* own_parts_in_view,
                         int32_t* part_submode, int32_t* part_mode) {
  *parts_exist = *own_parts_in_view = *part_submode = *part_mode = 0;
  // Must come before the queries, since C_parts_ckpexist is given the current instance.
  C_mltmi_micrnt(MD.active_instance);
  int32_t counts[5] = {}, any = 0;
  C_parts_ckpexist(MD.current_instance, counts, &any);
  *parts_exist = any != 0;
  *part_submode = C_parts_ckpartmd(2, MD.active_instance) != 0;
  *part_mode = C_parts_ckpartmd(1, MD.active_instance) != 0;
  // Part mode alone sets the flag, so the view is searched only outside it; there both 0 and 28
  // count as an own part found.
  if (*part_mode) {
    *own_parts_in_view = 1;
  } else {
    ElemPtr part{0, 0}, header{0, 0};
    int32_t rc = C_parts_gtnxpart(3, 2, view, &part, &header);
    *own_parts_in_view = rc == 0 || rc == 28;
  }
  return 0;
}

int32_t parts_active_wait(int32_t last, MsgId prompt, int32_t check, int32_t* refusal, int32_t* row, int32_t* item,
                          int32_t* code) {
  *code = 0;
  // After a 5 the pick is already waiting, so asking again would make the operator pick twice;
  // *code then stays 0.
  if (last != 5) {
    *code = parts_step_attention(prompt, C_parts_paatnkey(0x5), refusal);
    if (check != 0) C_parts_ckattn(check, *code);
    if (*code == DLM_ATTN_END) return 6;
    if (*code == DLM_ATTN_PICK || *code == DLM_ATTN_KEYIN) return 1;
    if (*code != DLM_ATTN_MENU) return 2;
  }
  DLM_attn_mnuslt(row, item);
  return *item == -1 ? 5 : 0;
}

// Each pass takes its work from the first source that has some: a pending pick, the command row's
// chosen item, then a new attention. The result kept in loop.last steers the next pass.
int32_t parts_menu_loop(const PartsMenuShape* shape, int32_t* refusal) {
  PartsMenuLoop loop{shape->menu, refusal, {0, 0}, {}, 0, 0};
  const int32_t menu = shape->menu;
  C_parts_getvdp(&loop.view);
  for (;;) {
    PartsPassState& p = loop.pass;
    // Read again on every pass, because a command or pick may have changed the parts or the part
    // mode.
    C_parts_postproc(&loop.view, &p.parts_exist, &p.own_parts_in_view, &p.part_submode, &p.part_mode);
    DLM_menu_setid(menu);
    C_parts_dsblmenu(menu);
    // Runs after C_parts_dsblmenu so that the menu's own enabling has the last word.
    if (shape->pass_rule) shape->pass_rule(&loop);
    int32_t row = 0, item = 0;
    bool chosen = false;
    if (loop.last == 5) {
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) return 5;
      if (shape->exit_row && row == kExitRow && item == 1) {
        loop.exit_request = 1;
        // Without this reset the next pass would read the same exit pick again and never reach the
        // prompt.
        loop.last = 0;
        continue;
      }
      chosen = true;
    } else {
      if (shape->exit_row) {
        if (loop.exit_request) {
          // Clearing the command row lets the query below find nothing, so the exit question is
          // asked instead of a command being run.
          DLM_menu_change(menu, shape->command_row, 0);
          DLM_menu_change(menu, kExitRow, 1);
        } else {
          DLM_menu_change(menu, kExitRow, 0);
        }
      }
      // The chosen item runs on every pass while the row keeps it; members_dispatch therefore
      // clears the row once its command is done.
      int32_t query = shape->command_row != 0 ? DLM_menu_query(shape->command_row) : 0;
      if (query == -1) return 5;
      if (shape->query_rule && query != 0) query = shape->query_rule(&loop, query);
      if (query != 0) {
        row = shape->command_row;
        item = query;
        chosen = true;
      }
    }
    if (!chosen) {
      // The message is 0 because loop_prompt has already shown the prompt and returns only the
      // mask.
      const int32_t code = parts_step_attention(0, loop_prompt(loop), refusal);
      C_parts_ckattn(0x5, code);
      if (loop.exit_request) DLM_menu_change(menu, kExitRow, 0);
      if (code == DLM_ATTN_END) return 6;
      // A pick or key-in drops the exit request and makes a part active instead.
      if (code == 1 || code == 3) {
        loop.exit_request = 0;
        loop.last = parts_pick_part(code, refusal);
        continue;
      }
      if (code == 4) {
        // Attention 4 confirms a pending exit; without one it only starts a new pass.
        if (loop.exit_request) {
          loop.exit_request = 0;
          DLM_menu_change(menu, kExitRow, 0);
          C_parts_exitpmod();
          ElemPtr active{0, 0};
          C_parts_msgactid(11, &active);
        }
        continue;
      }
      if (code == 5) {
        loop.exit_request = 0;
        DLM_attn_mnuslt(&row, &item);
        if (item == -1) return 5;
      } else {
        // Any other attention reaches the dispatcher as item 0, which members_dispatch answers
        // with 0.
        row = shape->command_row, item = 0;
      }
    }
    int32_t rc = shape->dispatch(&loop, row, item);
    if (rc == 6) return 6;
    // A 5 kept here makes the next pass read the pick the command handed on, and run it if this
    // menu owns it.
    loop.last = rc;
  }
}

}  // extern "C"
