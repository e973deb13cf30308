// The command family frame: the cycle that every drafting family runs
// (blocks, traversal set-up, item menu, prompt, sub-command, close), one
// loop per family shape, each given its family's sub-commands.  The entries
// of the families call these with their tables; tests call them with
// sub-commands of their own.
//
// Every loop, whatever ends it, leaves through its close: the traversal
// settings put back, both blocks ended, 1 answered.  An item that the
// family's table does not know is taken off its group (rule 2 of
// draftfn.h) and the family waits at its prompt again.
#ifndef TARVEX_DRAFTFN_FRAME_FAMILY_LOOPS_H
#define TARVEX_DRAFTFN_FRAME_FAMILY_LOOPS_H

#include <cstdint>
#include <initializer_list>

#include "draftfn/frame/drafting_calls.h"
#include "draftfn/frame/prompt_step.h"

namespace draftfn_frame __attribute__((visibility("hidden"))) {

using draftfn_calls::kCycleLine;
using draftfn_calls::kItemMenu;
using draftfn_calls::kMaskMenuOrEnd;

using IntCommand = int32_t (*)();              // blocks 1, 3 and 16
using EndCommand = void (*)(int32_t* end);     // block 4
using LineDispatch = int32_t (*)(int32_t item);  // block 2: runs item 1 to 10

// Prompts of the families.
constexpr int32_t kPromptPlacement = 9;
constexpr int32_t kPromptLines = 46;
constexpr int32_t kPromptCircles = 47;
constexpr int32_t kPromptCurves = 16;
constexpr int32_t kPromptAnalysis = 74;

// Shows the prompt and waits for a menu pick or the end: the attention.
inline int32_t prompt_wait(int32_t prompt) { return ask(prompt, kMaskMenuOrEnd); }

// Takes an item the family does not know off a group of its item menu.
inline void drop_item(int32_t group) { DLM_menu_change(kItemMenu, group, 0); }

// The least body of a sub-command whose family issue has not landed: it
// waits for a menu pick or the end and answers the attention.
inline int32_t least_wait() { return attention(kMaskMenuOrEnd); }

// Block 1: an item and the traversal classes the entry sets for it.
struct PlacementItem {
  IntCommand run;
  bool sets_classes;
  int32_t classes[8];
};

inline int32_t placement_loop(const PlacementItem (&items)[4]) {
  DLM_menu_setblock(1);
  DLM_msg_setblock(1);
  int32_t view_word = 0;
  C_meqry_getax(&view_word, FKAPCM.axis);
  C_mltmi_mitrvs(2, 0, 1);
  for (;;) {
    DLM_msg_clrlin(kCycleLine);
    DLM_menu_setid(kItemMenu);
    int32_t item = DLM_menu_query(1);
    if (item == 0) {
      // No pick is read here: a menu pick has made its item the chosen one.
      if (prompt_wait(kPromptPlacement) == DLM_ATTN_END) break;
      DLM_msg_clrmsg(kPromptPlacement);
      continue;
    }
    if (item < 1 || item > 4) {
      drop_item(1);
      continue;
    }
    const PlacementItem& it = items[item - 1];
    if (it.sets_classes) {
      const int32_t* c = it.classes;
      C_mgoper_sttrvs(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0);
    }
    if (it.run() == 1) break;
  }
  C_mgqry_update(0);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 0);
  DLM_menu_endblock(1);
  DLM_msg_endblock(1);
  return 1;
}

// Block 2: the dispatch runs items 1 to 10 (FKLCMN offset 4 holds it).
inline int32_t line_loop(LineDispatch dispatch) {
  DLM_menu_setblock(2);
  DLM_msg_setblock(2);
  DLM_msg_clrlin(kCycleLine);
  C_mltmi_mitrvs(2, 0, 1);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
  for (;;) {
    DLM_menu_setid(kItemMenu);
    int32_t item = DLM_menu_query(1);
    if (item == 0) {
      if (prompt_wait(kPromptLines) == DLM_ATTN_END) break;
      int32_t group = 0;
      DLM_attn_mnuslt(&group, &item);
      DLM_msg_clrmsg(kPromptLines);
    }
    FKLCMN.item = item;
    DLM_msg_clrlin(kCycleLine);
    if (item < 1 || item > 10) {
      drop_item(1);
      continue;
    }
    if (dispatch(item) == 1) break;
  }
  C_mgoper_rsttrv(2);
  DLM_menu_endblock(2);
  DLM_msg_endblock(2);
  return 1;
}

// Block 3: items 1 to 4.
inline int32_t circle_loop(const IntCommand (&items)[4]) {
  C_mltmi_mitrvs(2, 0, 1);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 0, 0, 0, 0, 0);
  DLM_menu_setblock(3);
  DLM_msg_setblock(3);
  for (;;) {
    DLM_msg_clrlin(kCycleLine);
    DLM_menu_setid(kItemMenu);
    int32_t item = DLM_menu_query(1);
    if (item == 0) {
      if (prompt_wait(kPromptCircles) == DLM_ATTN_END) break;
      // The item of the pick, whatever group it came from.
      int32_t group = 0;
      DLM_attn_mnuslt(&group, &item);
      DLM_msg_clrmsg(kPromptCircles);
    }
    if (item < 1 || item > 4) {
      drop_item(1);
      continue;
    }
    if (items[item - 1]() == 1) break;
  }
  C_mgoper_rsttrv(2);
  DLM_menu_endblock(3);
  DLM_msg_endblock(3);
  return 1;
}

// Block 4: items 1 to 5, each given the entry's end word.
inline int32_t curve_loop(const EndCommand (&items)[5]) {
  DLM_menu_setblock(4);
  DLM_msg_setblock(4);
  C_mltmi_mitrvs(2, 0, 1);
  C_splin_reset();
  DLM_msg_clrlin(kCycleLine);
  int32_t end = 0;
  for (;;) {
    DLM_msg_clrlin(2);
    DLM_menu_setid(kItemMenu);
    int32_t item = DLM_menu_query(1);
    if (item == 0) {
      // The attention goes into the end word; a menu pick is read by the
      // next query.
      end = prompt_wait(kPromptCurves);
      if (end == DLM_ATTN_END) break;
      DLM_msg_clrmsg(kPromptCurves);
      continue;
    }
    if (item < 1 || item > 5) {
      drop_item(1);
      continue;
    }
    items[item - 1](&end);
    if (end == DLM_ATTN_END) break;
  }
  DLM_menu_endblock(4);
  DLM_msg_endblock(4);
  return 1;
}

// Block 16: items 1 to 4 and the default sub-command for any other item.
// Item 3 is refused, from the current view read once at the start, in a
// detail or a model without views (message 223) and in part mode (224).
constexpr int32_t kAnalysisNoViewMessage = 223;
constexpr int32_t kAnalysisPartModeMessage = 224;

inline int32_t analysis_loop(const IntCommand (&items)[5]) {
  DLM_menu_setblock(16);
  DLM_msg_setblock(16);
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(2, 0, 1);
  int32_t view_kind = 0, view_flag = 0, view_word = 0;
  ElemPtr view{0, 0};
  C_meqry_curvw(&view_kind, &view, &view_flag, &view_word);
  for (;;) {
    DLM_menu_setid(kItemMenu);
    DLM_msg_clrlin(kCycleLine);
    int32_t item = DLM_menu_query(1);
    int32_t r = 0;
    if (item == 0) {
      r = prompt_wait(kPromptAnalysis);
      DLM_msg_clrmsg(kPromptAnalysis);
    } else if (item == 1) {
      DLM_menu_setid(4);
      r = items[0]();
    } else if (item == 2) {
      DLM_menu_setid(3);
      FKANCM.region_item = 0;
      r = items[1]();
    } else if (item == 3 && (view_kind == 1 || view_flag != 0)) {
      DLM_msg_pcmsg(kPromptAnalysis);
      r = ask(view_kind == 1 ? kAnalysisNoViewMessage : kAnalysisPartModeMessage, kMaskMenuOrEnd);
    } else if (item == 3) {
      DLM_menu_setid(2);
      FKANCM.region_item = 1;
      r = items[2]();
    } else if (item == 4) {
      r = items[3]();
    } else {
      r = items[4]();
    }
    if (r >= DLM_ATTN_END) break;
    if (r == 0) {
      DLM_menu_setid(kItemMenu);
      DLM_menu_change(-1, 1, 0);
    }
  }
  C_mltmi_mistrv(2);
  DLM_menu_endblock(16);
  DLM_msg_endblock(16);
  return 1;
}

}  // namespace draftfn_frame

#endif
