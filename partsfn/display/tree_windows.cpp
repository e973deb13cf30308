// The part tree windows 67 and 69 and the view list window 72.
#include "partsfn/display/tree_windows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "partsfn/display/callback_frame.h"
#include "partsfn/display/key_labels.h"
#include "partsfn/display/library_search.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/table_calls.h"
#include "partsfn/display/view_list.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/display/window_run.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/drawing_ids.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Fills the part tree windows and the view list and runs the event loops of the tree windows. A
// content callback loads the layout and adds the lines in pages of 25; the event callback then
// waits for events and calls the pick or search action that a table holds for the window's mode.
// parts_pop_filltree also records the element of each line and the view and active part, so it has
// to run before the actions that turn lines into parts or toggle the temporary group. Group
// membership, element brightness and line highlight are changed together. Callbacks and actions
// return 1, or 0 with a code in *result.
constexpr int32_t kTreePage = 25;
constexpr int32_t kTreeHighlightOn = 3;
constexpr int32_t kTreeHighlightOff = 8;
constexpr int32_t kTreeListScrollTo = 1;
constexpr int32_t kTreeSearchCode = 0x200000;
constexpr int32_t kNestList = 2;
constexpr int32_t kChildList = 1;

// The view, the active part with its header, and whether the temporary group holds anything. Each
// fill resets it; the view and active part are set only for the filter_view fill, and the toggle
// actions of mode 5 read them.
TreeMarkState g_mark{};
std::vector<TreeLineEntry> g_line_map;
// Set only when a fill has run to its end. Until then the lookups find nothing, even if g_line_map
// already has entries.
bool g_map_exists = false;

// The entry of the line map with the line (by_line) or the element given;
// null when there is none or no map.
const TreeLineEntry* tree_line_entry(int32_t key, bool by_line) {
  if (!g_map_exists) return nullptr;
  for (const TreeLineEntry& e : g_line_map)
    if ((by_line ? e.line : e.element) == key) return &e;
  return nullptr;
}
// Set by the event loop of the tree window after each action. While it is true the loop leaves the
// message line alone, so the text of the failed action stays readable.
bool g_last_action_failed = false;

// Its false becomes 0 in the callbacks and actions, so storing the code and returning failure fit
// in one statement.
bool tree_fail(int32_t* result, int32_t code = POP_DLGMGR_FAILED) {
  *result = code;
  return false;
}

bool tree_text(int32_t window, int32_t object, uint32_t number) {
  int32_t rc = POP_DONE;
  return parts_pop_label(&rc, window, object, parts_text_id(8, number), 0, nullptr) != 0;
}

// A query that fails counts as not in the group.
bool in_group(const ElemPtr& part) {
  int32_t flag = 0;
  return C_group_sbinqtmp(&part, &flag) == 0 && flag != 0;
}

// Gives 0/0 when there is no header, so callers test elem before they use the result.
ElemPtr header_of_part(const ElemPtr& part) {
  ElemPtr header{};
  if (C_meqry_getpahdr(&part, &header) != 0) return ElemPtr{0, 0};
  return header;
}

// The test for a nonzero element keeps a request without a chosen part from marking lines that
// have element 0.
bool filter_request(const ListItem* item, const WinRequest* request, TreeMarkState*) {
  return item->element == request->element.elem && item->element != 0;
}
bool filter_in_model(int32_t model, const ListItem* item) { return in_group(ElemPtr{model, item->element}); }
bool filter_model(const ListItem* item, const WinRequest*, TreeMarkState*) {
  return filter_in_model(MD.current_instance, item);
}
bool filter_reqmodel(const ListItem* item, const WinRequest* request, TreeMarkState*) {
  return filter_in_model(request->element.model, item);
}
// The first marked line sets found, and lines that are not marked leave it as it is, so after the
// fill it tells whether any line shown is in the group.
bool filter_view(const ListItem* item, const WinRequest*, TreeMarkState* state) {
  bool on = filter_in_model(state->view.model, item);
  if (on) state->found = kTreeGroupHolds;
  return on;
}

// The part elements nested in a part (work list n filled from its header,
// the part itself not included); false when the list cannot be filled.
bool nested_parts(const ElemPtr& part, int32_t list, bool direct_only, std::vector<ElemPtr>* out) {
  ElemPtr header = header_of_part(part);
  // A part without a header counts as having no nested parts, which is success with nothing added.
  if (header.elem == 0) return true;
  if (C_parts_gtnestpa(4, list, &header, 0) != PARTS_OK) return false;
  auto* head = static_cast<WorkNode*>(C_parts_gethead(list));
  // The walk starts behind the head node and ends at the first node with element 0. Nodes hold
  // header elements, so each is turned into its part element, and one that gives no part is
  // skipped.
  for (WorkNode* node = head ? head->forward : nullptr; node && node->element != 0; node = node->forward) {
    // Level 1 is a part nested directly; deeper levels are left out when only the direct ones are
    // wanted.
    if (direct_only && node->level != 1) continue;
    ElemPtr h{part.model, node->element}, p{};
    if (C_meqry_getpaptr(&h, &p) == 0 && p.elem != 0) out->push_back(p);
  }
  // Releases the work list by its bit, list 2 being bit value 4. The parts have been copied to the
  // vector by then, so a caller can fill the same list again while it goes through them.
  C_parts_clrarea(1 << list);
  return true;
}

// Group, brightness and list line change in step. Code 2 of C_parts_paelmbrt goes with joining the
// group, and group_remove passes 1.
void group_add(int32_t window, int32_t list, const ElemPtr& part) {
  C_group_sbaddtmp(&part);
  ElemPtr header = header_of_part(part);
  C_parts_paelmbrt(2, 0, &header);
  parts_tree_showline(window, list, kTreeHighlightOn, &part);
}

void group_remove(int32_t window, int32_t list, const ElemPtr& part) {
  C_group_sbdeltmp(&part);
  ElemPtr header = header_of_part(part);
  C_parts_paelmbrt(1, 0, &header);
  parts_tree_showline(window, list, kTreeHighlightOff, &part);
}

// Takes the group members among the nested parts out of the group, at any depth, but not the part
// itself. 212 means the nested parts could not be listed, and then nothing was removed.
int32_t remove_nested(int32_t window, int32_t list, const ElemPtr& part) {
  std::vector<ElemPtr> nested;
  if (!nested_parts(part, kNestList, false, &nested)) return 212;
  for (const ElemPtr& p : nested)
    if (in_group(p)) group_remove(window, list, p);
  return 0;
}

// The enclosing part of a part (0/0 at the top).
ElemPtr enclosing_of(const ElemPtr& part, int32_t option) {
  // The step starts from the part's header. Having no header and a failed step both give 0/0,
  // which ends the loops that climb with this function.
  const ElemPtr from = header_of_part(part);
  ElemPtr enclosing{}, header{};
  if (from.elem == 0 || C_parts_gtnxpart(PARTS_STEP_ENCLOSING, option, &from, &enclosing, &header) != PARTS_OK)
    return ElemPtr{0, 0};
  return enclosing;
}

// Reads the chosen line of a list: false (27) when it cannot be read.
bool chosen_line(int32_t window, int32_t list, int32_t* line) {
  // The text of the line is read because the call delivers it, and is then dropped; callers need
  // the number, which counts from 1.
  char text[256] = {};
  return DLM_pop_SelListItem(window, list, line, text) == 0 && *line > 0;
}

// Clears the whole choice field before the id goes in, including a drawing name that
// parts_pop_listtree may have put behind the id.
void put_part_id(WinRequest* request, const PartId& id) {
  std::memset(request->choice, 0, sizeof request->choice);
  std::memcpy(request->choice, &id, sizeof id);
}

TreeActions g_tree_table[kTreeFilterModes];
TreeActions g_treeimp_table[kTreeFilterModes];
TreeLineFilter g_filters[kTreeFilterModes];

// --- Mode 4: a selection of parts and their nested parts --------------------

int32_t g_select_flags = 0;
// Passed on with each brightness change of the mode 4 selection. The group_add and group_remove
// helpers of the mode 5 toggle pass 0 instead.
int32_t g_select_brightness = 0;

// A part the selection may take: not holding what the filter excludes
// (parts_ckcontents answers 0 when it holds it) and,
// in mode 4, no library part.
bool selectable(const ElemPtr& part) {
  return parts_ckcontents(g_select_flags, &part) != 0 && C_parts_ckpaclas(&part) != PART_CLASS_LIBRARY;
}

void select_out(int32_t window, int32_t list, const ElemPtr& part) {
  parts_tree_showline(window, list, kTreeHighlightOff, &part);
  C_group_sbdeltmp(&part);
  ElemPtr header = header_of_part(part);
  C_parts_paelmbrt(1, g_select_brightness, &header);
}

}  // namespace

extern "C" {

// The event loop sets 11 and 0 for mode 4 before it waits for its first event. The values stay
// until the next call, and parts_tree_addpart and parts_tree_dropnested work with them.
void parts_tree_setfilter(int32_t flags, int32_t brightness) {
  g_select_flags = flags;
  g_select_brightness = brightness;
}

// Takes parts nested in the given one out of the selection, going into each before moving to the
// next; the given part itself is left to the caller.
void parts_tree_dropnested(int32_t window, int32_t list, const ElemPtr* part) {
  const ElemPtr from = header_of_part(*part);
  ElemPtr next{}, header{};
  if (from.elem == 0 || C_parts_gtnxpart(PARTS_STEP_FIRST, 2, &from, &next, &header) != PARTS_OK) return;
  // The walk ends at the first nested part outside the group, when a step fails, or after 10000
  // steps, so a chain of parts that leads back to itself cannot hold it forever.
  for (int32_t guard = 0; guard < 10000 && next.elem != 0 && in_group(next); ++guard) {
    select_out(window, list, next);
    parts_tree_dropnested(window, list, &next);
    ElemPtr after{}, after_header{};
    if (C_parts_gtnxpart(PARTS_STEP_NEXT_END, 2, &header, &after, &after_header) != PARTS_OK) break;
    // The next step starts from the header of the part just reached, so part and header have to
    // advance together.
    next = after;
    header = after_header;
  }
}

// Adds a part with its nested parts. An unselectable part is refused with POP_NOT_FOUND before
// anything changes, and 212 means the nested parts could not be listed. POP_NOT_FOUND can also
// come from a nested part; the others that passed the filter have joined the group by then.
int32_t parts_tree_addpart(int32_t window, int32_t list, const ElemPtr* part) {
  if (!selectable(*part)) return POP_NOT_FOUND;
  const ElemPtr root = header_of_part(*part);
  if (C_parts_gtnestpa(4, kNestList, &root, 0) != PARTS_OK) return 212;
  std::vector<ElemPtr> parts{*part};
  auto* head = static_cast<WorkNode*>(C_parts_gethead(kNestList));
  for (WorkNode* node = head ? head->forward : nullptr; node && node->element != 0; node = node->forward) {
    ElemPtr h{part->model, node->element}, p{};
    if (C_meqry_getpaptr(&h, &p) == 0 && p.elem != 0) parts.push_back(p);
  }
  // Frees work list 2 (1 << 2 = 4) before the group changes; from here on only the vector is used.
  C_parts_clrarea(4);
  int32_t rc = 0;
  for (const ElemPtr& p : parts) {
    if (!selectable(p)) {
      // Nested library parts are passed over without a word, while any other refused part changes
      // the return code and has its own nested parts dropped.
      if (C_parts_ckpaclas(&p) != PART_CLASS_LIBRARY) {
        rc = POP_NOT_FOUND;
        parts_tree_dropnested(window, list, &p);
      }
      continue;
    }
    // Members are skipped, so a part is neither added nor brightened twice.
    if (in_group(p)) continue;
    C_group_sbaddtmp(&p);
    ElemPtr header = header_of_part(p);
    C_parts_paelmbrt(2, g_select_brightness, &header);
    parts_tree_showline(window, list, kTreeHighlightOn, &p);
  }
  return rc;
}

// A part in the group leaves it together with its nested parts; any other is tried through
// parts_tree_addpart. A refusal clears the highlight of the line and shows text 345.
int32_t parts_tree_togglepart(int32_t window, int32_t list, const ElemPtr* part) {
  if (in_group(*part)) {
    select_out(window, list, *part);
    parts_tree_dropnested(window, list, part);
    return 0;
  }
  int32_t rc = parts_tree_addpart(window, list, part);
  if (rc == POP_NOT_FOUND) {
    parts_tree_showline(window, list, kTreeHighlightOff, part);
    tree_text(window, WOD_PARTS_TREE_TA_MSG, 345);
  }
  return rc;
}

int32_t parts_tree_picksel(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  int32_t line = 0;
  if (!chosen_line(window, list, &line)) return tree_fail(result);
  if (request->opener == 13) parts_pop_showline(window, list, line, kTreeHighlightOff);
  request->line = line;
  int32_t element = 0;
  if (!parts_pop_elemofline(line, &element)) return tree_fail(result);
  const ElemPtr part{request->element.model, element};
  const int32_t rc = parts_tree_togglepart(window, list, &part);
  // Codes 212 and 3003 are reported as a failed dialog call. Any other refusal first clears the
  // highlight and then gives POP_NOT_SERVED; the event loop keeps the window open in both cases.
  if (rc == 212 || rc == 3003) return tree_fail(result);
  if (rc != 0) {
    parts_pop_showline(window, list, line, kTreeHighlightOff);
    return tree_fail(result, POP_NOT_SERVED);
  }
  *result = POP_DONE;
  return 1;
}

int32_t parts_tree_searchsel(int32_t* result, int32_t, WinRequest* request) {
  // The brightness call with 1 before the search is paired with the call with 2 behind it. The
  // second comes before any return, so it runs whatever the search answers.
  parts_tmpgrp_bright(1);
  ElemPtr part = request->element;
  PartId id{};
  const int32_t rc = parts_search_window(16, request->window_mode, &part, &id);
  parts_tmpgrp_bright(2);
  if (rc == 0 && part.elem != 0) {
    // A search action gets a search code in place of a window number, so the tree window 67 and
    // its list are named here.
    const int32_t toggled = parts_tree_togglepart(67, WOD_PARTS_TREE_LST_CHOOSE, &part);
    if (toggled == 212 || toggled == 3003) return tree_fail(result);
    if (toggled != 0) parts_tree_showline(67, WOD_PARTS_TREE_LST_CHOOSE, kTreeHighlightOff, &part);
  }
  *result = rc == 0 ? POP_DONE : parts_pop_cbcode(rc);
  return *result == POP_DONE ? 1 : 0;
}

// Collects the rows of a part outside the group or releases those of a part in it, then brings the
// highlights in line with the group. All mapped lines are compared, because the call can change
// nested parts along with the one chosen.
int32_t parts_tree_markbom(int32_t window, int32_t list, int32_t kind, const ElemPtr* part) {
  ElemPtr collected = *part;
  if (C_parts_dscrecs(kind == 2 ? 2 : 1, in_group(collected) ? 1 : 0, &collected) != 1) {
    tree_text(window, WOD_PARTS_TREE_TA_MSG, 345);
    return POP_DLGMGR_FAILED;
  }
  // The lines highlighted now; a line whose highlight already matches is
  // left alone.  Without them every line is set.
  std::vector<int32_t> positions;
  const int32_t count = DLM_pop_GetListHighlightCount(window, list);
  if (count > 0) {
    // Two numbers are reserved for each highlight and two more at the end; the line number is the
    // first of each pair. Three highlights give 8 entries, with the lines at 0, 2 and 4.
    positions.assign(2 * static_cast<size_t>(count) + 2, 0);
    // When the second call does not confirm the count, the positions are dropped and the loop
    // below sets each line anew.
    if (DLM_pop_GetListHighlightPos(window, list, positions.data()) != count) positions.clear();
  }
  for (const TreeLineEntry& entry : g_line_map) {
    const bool on = in_group(ElemPtr{part->model, entry.element});
    if (!positions.empty()) {
      bool shown = false;
      for (int32_t i = 0; i < count; ++i) shown = shown || positions[2 * static_cast<size_t>(i)] == entry.line;
      if (shown == on) continue;
    }
    parts_pop_showline(window, list, entry.line, on ? kTreeHighlightOn : kTreeHighlightOff);
  }
  return POP_DONE;
}

int32_t parts_tree_pickbom(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  // Puts the standing prompt back first, so that a text 345 from an earlier refusal does not
  // outlast a pick that works.
  tree_text(window, WOD_PARTS_TREE_TA_MSG, 301);
  int32_t line = 0;
  if (!chosen_line(window, list, &line)) return tree_fail(result);
  if (request->opener == 13) parts_pop_showline(window, list, line, kTreeHighlightOff);
  request->line = line;
  int32_t element = 0;
  if (!parts_pop_elemofline(line, &element)) return tree_fail(result);
  const ElemPtr part{MD.current_instance, element};
  *result = parts_tree_markbom(window, list, request->option, &part);
  return *result == POP_DONE ? 1 : 0;
}

int32_t parts_tree_searchbom(int32_t* result, int32_t, WinRequest* request) {
  const int32_t label = WOD_PARTS_TREE_TA_MSG;
  // The message line is blank during the search. The prompt 301 returns only after a marking that
  // worked; a refused one leaves text 345 in place.
  parts_pop_blanklabels(67, 1, &label);
  parts_tmpgrp_bright(1);
  ElemPtr part = request->element;
  PartId id{};
  const int32_t rc = parts_search_window(8, request->window_mode, &part, &id);
  parts_tmpgrp_bright(2);
  if (rc == 0 && part.elem != 0) {
    if (parts_tree_markbom(67, WOD_PARTS_TREE_LST_CHOOSE, request->option, &part) != POP_DONE)
      return tree_fail(result);
    tree_text(67, WOD_PARTS_TREE_TA_MSG, 301);
  }
  *result = rc == 0 ? POP_DONE : parts_pop_cbcode(rc);
  return *result == POP_DONE ? 1 : 0;
}

void parts_pop_treestate(TreeMarkState* state) { *state = g_mark; }
void parts_pop_settreeflag(int32_t flag) { g_mark.found = flag; }

// Modes left null have no filter, and parts_pop_filltree then highlights nothing.
void parts_tree_filters(TreeLineFilter* table) {
  for (int32_t i = 0; i < kTreeFilterModes; ++i) table[i] = nullptr;
  table[0] = &filter_request;
  table[3] = &filter_model;
  table[4] = &filter_reqmodel;
  table[5] = &filter_view;
}

// Uses the same mode numbers as the filters. Modes 1 and 2 stay null here because they belong to
// parts_pop_treeimptable; the event loops test an action for null before calling it.
void parts_pop_treetable(TreeActions* table) {
  for (int32_t i = 0; i < kTreeFilterModes; ++i) table[i] = TreeActions{};
  table[0] = TreeActions{&parts_tree_pick_line, &parts_tree_search_part};
  table[3] = TreeActions{&parts_tree_pickbom, &parts_tree_searchbom};
  table[4] = TreeActions{&parts_tree_picksel, &parts_tree_searchsel};
  table[5] = TreeActions{&parts_tree_toggle_line, &parts_tree_search_toggle};
}

void parts_pop_treeimptable(TreeActions* table) {
  for (int32_t i = 0; i < kTreeFilterModes; ++i) table[i] = TreeActions{};
  table[1] = TreeActions{&parts_treeimp_pick_line, &parts_treeimp_search};
  table[2] = TreeActions{&parts_treeimp_pickline, &parts_treeimp_searchlib};
}

int32_t parts_tree_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                           int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  int32_t code = POP_DONE;
  if (!parts_pop_layout(window, flags, &code)) return tree_fail(result, code);
  // Each option bit hides one object: option 2 object 4, option 3 object 6 and option 1 the search
  // button. The first call that fails stops the chain, and the window is given up.
  bool ok = tree_text(window, WOD_PARTS_TREE_TA_MSG, 301) &&
            DLM_pop_SetShowFlag(window, 4, (flags & kListWinOption2) ? 0 : 1) == 0 &&
            DLM_pop_SetShowFlag(window, 6, (flags & kListWinOption3) ? 0 : 1) == 0 &&
            DLM_pop_SetShowFlag(window, WOD_PARTS_TREE_PBT_SEARCH, (flags & kListWinOption1) ? 0 : 1) == 0;
  if (!ok) return tree_fail(result);
  parts_pop_treewidth(window, WOD_PARTS_TREE_LST_CHOOSE);
  parts_tree_filters(g_filters);
  return parts_pop_filltree(result, window, WOD_PARTS_TREE_LST_CHOOSE, request, g_filters[list_win_mode(flags)]);
}

int32_t parts_pop_filltree(int32_t* result, int32_t window, int32_t list, WinRequest* request,
                           TreeLineFilter filter) {
  // The old map goes first, so that no lookup during the fill can answer with a line of the
  // previous list.
  parts_pop_freelinemap();
  g_mark = TreeMarkState{};
  // The view mode is recognised by its filter. The view has to be in g_mark before the first line
  // is read, since filter_view takes its model from there.
  if (filter == &filter_view) {
    C_parts_getvdp(&g_mark.view);
    ElemPtr active{};
    if (C_parts_gtactpa(&active) == PARTS_OK && active.elem != 0) {
      g_mark.active_part = active;
      C_parts_gtactph(&g_mark.active_header);
    } else {
      // Without an active part the view takes the place of both the part and its header.
      g_mark.active_part = g_mark.active_header = g_mark.view;
    }
    request->element.model = MD.current_instance;
  }
  const int32_t model = request->element.model;
  int32_t lines = 0;
  *result = POP_DONE;
  for (int32_t first = 1;; first += kTreePage) {
    int32_t count = 0;
    if (C_parts_getmdtre(model, first, first + kTreePage - 1, &count) != PARTS_OK || count <= 0) break;
    const int32_t page = std::min(count, kTreePage);
    PARTSC3.list_count = page;
    for (int32_t i = 1; i <= page; ++i) {
      const ListItem* item = parts_list_item(i);
      const int32_t line = first + i - 1;
      g_line_map.push_back(TreeLineEntry{line, item->element});
      const bool marked = filter && filter(item, request, &g_mark);
      if (DLM_pop_LBoxAddEnd(window, list, parts_list_line(i)) != 0) {
        // If the very first line cannot be added, the fill fails. A later failure keeps the lines
        // shown so far and returns 1 with POP_INCOMPLETE.
        if (lines == 0) {
          PARTSC3.list_count = 0;
          request->line = 0;
          return tree_fail(result);
        }
        *result = POP_INCOMPLETE;
        break;
      }
      ++lines;
      if (marked && !parts_pop_showline(window, list, line, kTreeHighlightOn)) return tree_fail(result);
    }
    if (*result != POP_DONE || page < kTreePage) break;
  }
  request->line = lines;
  g_map_exists = true;
  return 1;
}

// Lists the work file page by page with neither a line map nor highlights, so a pick from this
// list finds its item through the page slots or by reading the line again.
int32_t parts_pop_listtree(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  int32_t lines = 0;
  *result = POP_DONE;
  for (int32_t first = 1;; first += kTreePage) {
    int32_t count = 0;
    int32_t rc = parts_items_workfile(PARTSC3.work_file, first, first + kTreePage - 1, &count);
    // These three codes fail the whole listing, even when earlier pages are already in the list.
    // Any other nonzero code is taken as the end of the data.
    if (rc == 205 || rc == 2100 || rc == 9202) {
      PARTSC3.list_count = 0;
      request->line = 0;
      return tree_fail(result, rc == 205 ? POP_READ_FAILED : POP_NOTHING);
    }
    if (rc != 0 || count <= 0) break;
    const int32_t page = std::min(count, kTreePage);
    for (int32_t i = 1; i <= page; ++i) {
      if (DLM_pop_LBoxAddEnd(window, list, parts_list_line(i)) != 0) {
        if (lines == 0) return tree_fail(result);
        *result = POP_INCOMPLETE;
        break;
      }
      ++lines;
    }
    if (*result != POP_DONE || page < kTreePage) break;
  }
  // Holds the total here, whereas parts_pop_filltree leaves the size of its last page in the same
  // field.
  PARTSC3.list_count = lines;
  request->line = lines;
  char drawing[40] = {};
  C_parts_paglval(PARTS_GV_GET, 4, drawing);
  // The drawing name goes behind the space of a part id, where parts_treeimp_content picks it up
  // for the window's label.
  std::memcpy(request->choice + sizeof(PartId), drawing, sizeof drawing);
  return 1;
}

// On 0 the caller's *line is left unchanged; the same holds for *element in parts_pop_elemofline.
int32_t parts_pop_lineofelem(int32_t element, int32_t* line) {
  const TreeLineEntry* e = tree_line_entry(element, false);
  if (e != nullptr) *line = e->line;
  return e != nullptr ? 1 : 0;
}

int32_t parts_pop_elemofline(int32_t line, int32_t* element) {
  const TreeLineEntry* e = tree_line_entry(line, true);
  if (e != nullptr) *element = e->element;
  return e != nullptr ? 1 : 0;
}

// Points into the vector itself, so it is valid only until the next fill or parts_pop_freelinemap.
// An empty map gives null, just like an unfinished one.
const TreeLineEntry* parts_pop_linemap(void) {
  return g_map_exists && !g_line_map.empty() ? g_line_map.data() : nullptr;
}

void parts_pop_freelinemap(void) {
  g_line_map.clear();
  g_map_exists = false;
}

// The list is scrolled to the line before its highlight changes, and a failed scroll leaves the
// highlight as it was.
int32_t parts_pop_showline(int32_t window, int32_t list, int32_t line, int32_t mode) {
  return DLM_pop_SetListPosition(window, list, kTreeListScrollTo, 0, line) == 0 &&
                 DLM_pop_SetListHighlight(window, list, mode, line) == 0
             ? 1
             : 0;
}

// Finds the line of a part through the map, or else by paging through the model tree. That second
// way refills the shared item slots, so a pointer taken from parts_list_item before the call no
// longer refers to the same item. A part that is not found changes nothing.
void parts_tree_showline(int32_t window, int32_t list, int32_t mode, const ElemPtr* part) {
  int32_t line = 0;
  if (!parts_pop_lineofelem(part->elem, &line)) {
    for (int32_t first = 1; line == 0; first += kTreePage) {
      int32_t count = 0;
      if (C_parts_getmdtre(part->model, first, first + kTreePage - 1, &count) != PARTS_OK || count <= 0) break;
      const int32_t page = std::min(count, kTreePage);
      for (int32_t i = 1; i <= page && line == 0; ++i)
        if (parts_list_item(i)->element == part->elem) line = first + i - 1;
      if (page < kTreePage) break;
    }
  }
  if (line > 0) parts_pop_showline(window, list, line, mode);
}

int32_t parts_tree_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                         int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  const int32_t mode = list_win_mode(flags);
  parts_pop_treetable(g_tree_table);
  const TreeActions actions = g_tree_table[mode];
  // The button that depends on a selection: object 4 in mode 4, object 6 in mode 5, none in the
  // other modes.
  const int32_t enable_object = mode == 4 ? 4 : mode == 5 ? 6 : 0;
  if (mode == 4) parts_tree_setfilter(11, 0);
  if (DLM_pop_SetObjectEvent(window, WOD_PARTS_TREE_LST_CHOOSE, DLM_EVENT_LINE) != 0)
    return tree_fail(result);
  g_last_action_failed = false;
  for (;;) {
    int32_t attn_mode = kPopAttnMode;
    // Checked again before each event, because the action just run may have changed the
    // highlights. With at least one highlight the button is enabled and the reply attention mode
    // is used.
    if (mode == 4 || mode == 5) {
      const bool some = DLM_pop_GetListHighlightCount(window, WOD_PARTS_TREE_LST_CHOOSE) > 0;
      // Text 347 in mode 5 or 357 in mode 4 when something is highlighted, 348 when nothing is.
      if (!g_last_action_failed) tree_text(window, WOD_PARTS_TREE_TA_MSG, some ? (mode == 5 ? 347 : 357) : 348);
      attn_mode = some ? kPopAttnModeReply : kPopAttnMode;
      DLM_pop_SetEnabledFlag(window, enable_object, some ? 1 : 0);
    }
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    if (!parts_pop_next_event(window, attn_mode, POP_LOOP_ENDS_ON_4, &event, &code)) return tree_fail(result, code);
    if (event.kind == DLM_KIND_BUTTON) {
      if (event.object == WOD_PARTS_TREE_PBT_SEARCH) {
        if (!actions.search) continue;
        int32_t step = POP_DONE;
        const int32_t ok = actions.search(&step, kTreeSearchCode, request);
        g_last_action_failed = !ok;
        if (ok) {
          // In mode 0 a successful search is the answer and closes the window; the other modes go
          // on, so that more parts can be taken.
          if (mode == 0) {
            *result = POP_DONE;
            return 1;
          }
          continue;
        }
        // These codes end the window together with the search. After any other failure the
        // operator stays in the tree.
        if (step == POP_QUIT || step == POP_MENU_PICK || step == POP_ACTIVATE || step == POP_NO_MEMORY)
          return tree_fail(result, step);
        continue;
      }
      if (event.object == 4 || event.object == 6) return tree_fail(result, POP_LEFT_PART_MODE);
      if (event.object == WOD_PARTS_TREE_PBT_CANCEL) return tree_fail(result, POP_CANCELLED);
      return tree_fail(result, POP_UNHANDLED);
    }
    if (event.kind == DLM_KIND_LIST) {
      if (event.object != WOD_PARTS_TREE_LST_CHOOSE || (event.code != 13 && event.code != 21) || !actions.list)
        continue;
      if (mode == 0) return actions.list(result, window, WOD_PARTS_TREE_LST_CHOOSE, request);
      // The actions read the event code from here: for 13 they clear the highlight of the line
      // before they decide on it.
      request->opener = event.code;
      int32_t step = POP_DONE;
      // Only success or failure counts here. The step code is not looked at, so a failed pick
      // never closes a window in these modes.
      g_last_action_failed = !actions.list(&step, window, WOD_PARTS_TREE_LST_CHOOSE, request);
      continue;
    }
    return tree_fail(result, POP_UNHANDLED);
  }
}

int32_t parts_tree_pick_line(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  int32_t line = 0;
  if (!chosen_line(window, list, &line)) {
    request->line = 0;
    return tree_fail(result);
  }
  int32_t count = 0;
  // Reads just the chosen line again, which puts its item in slot 1 whatever page the slots held
  // before.
  if (C_parts_getmdtre(request->element.model, line, line, &count) != PARTS_OK || count < 1) {
    request->line = 0;
    return tree_fail(result, POP_NOTHING);
  }
  const ListItem* item = parts_list_item(1);
  request->element.elem = item->element;
  request->line = line;
  put_part_id(request, item->id);
  *result = POP_DONE;
  return 1;
}

// Searches from a copy of the request's element. Success puts the found part and its id in the
// request, with line set to a plain 1 and not to its place in the list.
int32_t parts_tree_search_part(int32_t* result, int32_t, WinRequest* request) {
  const ElemPtr kept = request->element;
  request->element = ElemPtr{0, 0};
  ElemPtr part = kept;
  PartId id{};
  const int32_t rc = parts_search_window(1, request->window_mode, &part, &id);
  if (rc == 0) {
    request->element = part;
    request->line = 1;
    C_parts_gtpartid(3, &part, &id);
    put_part_id(request, id);
    *result = POP_DONE;
    return 1;
  }
  *result = parts_pop_cbcode(rc);
  // For POP_ACTIVATE the found part is handed over although the return is 0; for any other code
  // the element from before the search is put back.
  if (*result == POP_ACTIVATE) {
    request->element = part;
    C_parts_gtpartid(3, &part, &id);
    put_part_id(request, id);
  } else {
    request->element = kept;
  }
  return 0;
}

int32_t parts_tree_toggle_line(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  int32_t line = 0;
  if (!chosen_line(window, list, &line)) return tree_fail(result);
  // The pick highlighted the line; the toggle decides its highlight.
  if (request->opener == 13) parts_pop_showline(window, list, line, kTreeHighlightOff);
  request->line = line;
  int32_t element = 0;
  if (!parts_pop_elemofline(line, &element)) return tree_fail(result);
  // The model comes from the view that the fill stored, so the list must have been filled with
  // filter_view.
  const ElemPtr part{g_mark.view.model, element};
  int32_t state = 0;
  const int32_t rc = parts_tempgroup_toggle(window, list, &g_mark.view, &g_mark.active_header, &part, &state);
  g_mark.found = state;
  if (rc == 212 || rc == 3003) return tree_fail(result);
  // A part that may not be moved only loses its highlight and the action still returns 1, unlike
  // parts_tree_picksel, which reports it as a failure.
  if (rc != 0) parts_pop_showline(window, list, line, kTreeHighlightOff);
  *result = POP_DONE;
  return 1;
}

int32_t parts_tree_search_toggle(int32_t* result, int32_t, WinRequest* request) {
  // The request gives up its element before the search. What is found goes into the temporary
  // group instead of the request.
  request->element = ElemPtr{0, 0};
  parts_tmpgrp_bright(1);
  ElemPtr part{};
  PartId id{};
  const int32_t rc = parts_search_window(32, request->window_mode, &part, &id);
  parts_tmpgrp_bright(2);
  if (rc == 0 && part.elem != 0) {
    int32_t state = 0;
    const int32_t toggled = parts_tempgroup_toggle(67, WOD_PARTS_TREE_LST_CHOOSE, &g_mark.view,
                                                   &g_mark.active_header, &part, &state);
    g_mark.found = state;
    if (toggled == 212 || toggled == 3003) return tree_fail(result);
    if (toggled != 0) parts_tree_showline(67, WOD_PARTS_TREE_LST_CHOOSE, kTreeHighlightOff, &part);
  }
  *result = rc == 0 ? POP_DONE : parts_pop_cbcode(rc);
  return *result == POP_DONE ? 1 : 0;
}

int32_t parts_treeimp_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                              int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  int32_t code = POP_DONE;
  if (!parts_pop_layout(window, flags, &code)) return tree_fail(result, code);
  parts_pop_treewidth(window, WOD_PARTS_TREEIMP_LST_CHOOSE);
  const int32_t mode = list_win_mode(flags);
  if (mode != 1 && mode != 2) return tree_fail(result, POP_NOT_SERVED);
  char name[48] = {};
  if (mode == 1) {
    if (!parts_pop_listtree(result, window, WOD_PARTS_TREEIMP_LST_CHOOSE, request)) return 0;
    // In mode 1 the name lies behind the part id and is converted for display; if that fails, the
    // name as read stays. In mode 2 it lies at the start of the choice and is shown unconverted.
    std::memcpy(name, request->choice + sizeof(PartId), 40);
    char shown[48] = {};
    if (C_parts_cvtdwid(1, name, shown) == PARTS_OK) std::memcpy(name, shown, sizeof name - 1);
  } else {
    if (!parts_pop_listlibparts(result, window, WOD_PARTS_TREEIMP_LST_CHOOSE, request)) return 0;
    std::memcpy(name, request->choice, 40);
  }
  name[40] = '\0';
  // One of two titles is shown, LIBTL in mode 1 and DWGTL in mode 2.
  bool ok = DLM_pop_SetShowFlag(window, WOD_PARTS_TREEIMP_TA_LIBTL, mode == 1 ? 1 : 0) == 0 &&
            DLM_pop_SetShowFlag(window, WOD_PARTS_TREEIMP_TA_DWGTL, mode == 1 ? 0 : 1) == 0 &&
            DLM_pop_SetLabel(window, WOD_PARTS_TREEIMP_TA_DWG, name) == 0 &&
            tree_text(window, WOD_PARTS_TREEIMP_TA_MSG, 301);
  if (!ok) return tree_fail(result);
  *result = POP_DONE;
  return 1;
}

int32_t parts_treeimp_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                            int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  parts_pop_treeimptable(g_treeimp_table);
  const TreeActions actions = g_treeimp_table[list_win_mode(flags)];
  if (DLM_pop_SetObjectEvent(window, WOD_PARTS_TREEIMP_LST_CHOOSE, DLM_EVENT_LINE) != 0) return tree_fail(result);
  for (;;) {
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    if (!parts_pop_next_event(window, kPopAttnMode, 0, &event, &code)) return tree_fail(result, code);
    if (event.kind == DLM_KIND_LIST) {
      if (event.object != WOD_PARTS_TREEIMP_LST_CHOOSE || (event.code != 13 && event.code != 21) || !actions.list)
        continue;
      return actions.list(result, window, WOD_PARTS_TREEIMP_LST_CHOOSE, request);
    }
    if (event.kind != DLM_KIND_BUTTON) continue;
    if (event.object == WOD_PARTS_TREEIMP_PBT_SEARCH && actions.search) {
      int32_t step = POP_DONE;
      const int32_t ok = actions.search(&step, kTreeSearchCode, request);
      // Cancelling the search returns to this window. Any other outcome closes it with the code of
      // the search.
      if (!ok && step == POP_CANCELLED) continue;
      *result = step;
      return ok;
    }
    if (event.object == WOD_PARTS_TREEIMP_PBT_CANCEL) return tree_fail(result, POP_CANCELLED);
  }
}

int32_t parts_treeimp_pick_line(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  int32_t line = 0;
  if (!chosen_line(window, list, &line)) return tree_fail(result);
  const int32_t page_first = (request->line / kTreePage) * kTreePage + 1;
  const ListItem* item = nullptr;
  if (line < page_first) {
    int32_t count = 0;
    const int32_t rc = parts_items_workfile(PARTSC3.work_file, line, line, &count);
    if (rc == 205) return tree_fail(result, POP_READ_FAILED);
    if (rc != 0 || count < 1) return tree_fail(result, POP_NOTHING);
    item = parts_list_item(1);
  } else {
    const int32_t slot = line % kTreePage == 0 ? kTreePage : line % kTreePage;
    item = parts_list_item(slot);
  }
  std::memset(request->choice, 0, sizeof request->choice);
  request->element.elem = item->element;
  request->line = line;
  std::memcpy(request->choice, &item->id, sizeof item->id);
  *result = POP_DONE;
  return 1;
}

int32_t parts_treeimp_pickline(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  int32_t line = 0;
  if (!chosen_line(window, list, &line)) return tree_fail(result);
  const int32_t page_first = (request->line / kTreePage) * kTreePage + 1;
  const ListItem* item = nullptr;
  if (line < page_first) {
    int32_t count = 0;
    // An earlier line is read again from the work file when C_parts_gtwinrec answers 1, and from
    // the registry otherwise. Either way its item lands in slot 1.
    const int32_t rc = C_parts_gtwinrec() == 1
                           ? parts_items_workfile(PARTSC3.work_file, line, line, &count)
                           : parts_items_registry(PARTSLIB.volume_id, PARTSLIB.current, line, line, &count);
    if (rc != 0 || count < 1) {
      request->line = 0;
      return tree_fail(result, rc == 205 ? POP_READ_FAILED : POP_NOTHING);
    }
    item = parts_list_item(1);
  } else {
    item = parts_list_item(line % kTreePage == 0 ? kTreePage : line % kTreePage);
  }
  request->element.elem = item->element;
  request->line = line;
  std::memset(request->choice, 0, sizeof request->choice);
  std::memcpy(request->choice, &item->id, sizeof item->id);
  // The drawing name follows the id in the choice, the same layout that parts_treeimp_searchlib
  // builds.
  std::memcpy(request->choice + sizeof item->id, item->drawing, sizeof item->drawing);
  *result = POP_DONE;
  return 1;
}

// The answer is the part id with the drawing name of global value 4 behind it; the element in the
// request stays as it was.
int32_t parts_treeimp_searchlib(int32_t* result, int32_t, WinRequest* request) {
  ElemPtr part = request->element;
  PartId id{};
  const int32_t rc = parts_search_window(4, request->window_mode, &part, &id);
  if (rc != 0) return tree_fail(result, parts_pop_cbcode(rc));
  request->line = 1;
  std::memset(request->choice, 0, sizeof request->choice);
  std::memcpy(request->choice, &id, sizeof id);
  char drawing[48] = {};
  C_parts_paglval(PARTS_GV_GET, 4, drawing);
  std::memcpy(request->choice + sizeof id, drawing, 40);
  *result = POP_DONE;
  return 1;
}

// Unlike the library search, this one also hands the found element to the request.
int32_t parts_treeimp_search(int32_t* result, int32_t, WinRequest* request) {
  ElemPtr part = request->element;
  PartId id{};
  const int32_t rc = parts_search_window(2, request->window_mode, &part, &id);
  if (rc != 0) return tree_fail(result, parts_pop_cbcode(rc));
  request->line = 1;
  request->element = part;
  put_part_id(request, id);
  *result = POP_DONE;
  return 1;
}

int32_t parts_view_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                           int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  int32_t code = POP_DONE;
  if (!parts_pop_layout(window, flags, &code)) return tree_fail(result, code);
  if (!parts_pop_viewlist(result, window, WOD_PARTS_VIEW_LST_CHOOSE, request)) return 0;
  char name[48] = {};
  std::memcpy(name, request->choice, 40);
  char shown[48] = {};
  // The converted name replaces the raw one only when the conversion works. Copying 47 of the 48
  // bytes keeps the last one zero, and the name is then cut at 40.
  if (C_parts_cvtdwid(1, name, shown) == PARTS_OK) std::memcpy(name, shown, sizeof name - 1);
  name[40] = '\0';
  if (DLM_pop_SetLabel(window, WOD_PARTS_VIEW_TA_DWG, name) != 0) return tree_fail(result);
  *result = POP_DONE;
  return 1;
}

// Moves *part one level up through its owner. When there is no owner or nothing above it, the
// return is 0 and *part is unchanged.
int32_t parts_top_header_step(ElemPtr* part) {
  ElemPtr header = header_of_part(*part), owner{};
  (void)header;
  if (C_mgqry_getvwptr(part, &owner) != 0 || owner.elem == 0) return 0;
  ElemPtr above{};
  if (C_parts_ckphptr(&owner, &above) != PARTS_OK || above.elem == 0) return 0;
  *part = above;
  return 1;
}

// At most 100 steps, so owners that refer back to each other cannot keep it running.
void parts_top_header(ElemPtr* part) {
  for (int32_t guard = 0; guard < 100 && parts_top_header_step(part); ++guard) {
  }
}

int32_t parts_shared_move_check(const ElemPtr* part, const ElemPtr* active_header) {
  // A part already in the group passes at once, so the tests below cannot stop it from being taken
  // out.
  if (in_group(*part)) return 1;
  const ElemPtr enclosing = enclosing_of(*part, 1);
  // A part nested directly in a shared part may not be moved by itself.
  if (enclosing.elem != 0 && C_parts_ckshared(&enclosing) == 1) return 0;
  ElemPtr active{};
  // With another part active, the move must not make a loop; a check that fails counts as a loop.
  // Without an active part this test is skipped.
  if (active_header && active_header->elem != 0 && C_parts_ckphptr(active_header, &active) == PARTS_OK &&
      active.elem != 0 && !(active == *part)) {
    int32_t loop = 0;
    if (C_parts_ilogmove(part, &active, &loop) != PARTS_OK || loop != 0) return 0;
  }
  return 1;
}

// A part that is not of the own class is first replaced by its topmost one, and *part is changed
// for the caller too. The three tests then apply to that part.
int32_t parts_tempgroup_check(const ElemPtr* active_header, ElemPtr* part) {
  if (C_parts_ckpaclas(part) != PART_CLASS_OWN) parts_top_header(part);
  return C_mgqry_getersb(part) == 0 && C_parts_chkshopa(part) == 1 && parts_shared_move_check(part, active_header)
             ? 1
             : 0;
}

int32_t parts_tempgroup_toggle(int32_t window, int32_t list, const ElemPtr*, const ElemPtr* active_header,
                               const ElemPtr* line_part, int32_t* group_state) {
  // Works on a copy because the check may replace it with an enclosing part. From then on group
  // and highlight changes concern that part, not necessarily the chosen line.
  ElemPtr part = *line_part;
  int32_t rc = 0;
  if (!parts_tempgroup_check(active_header, &part)) {
    tree_text(67, WOD_PARTS_TREE_TA_MSG, 346);
    rc = POP_NOT_FOUND;
  } else if (!in_group(part)) {
    group_add(window, list, part);
    std::vector<ElemPtr> nested;
    if (!nested_parts(part, kNestList, false, &nested)) {
      // The part itself has already joined the group at this point and stays in it.
      rc = 212;
    } else {
      for (const ElemPtr& p : nested)
        if (!in_group(p)) group_add(window, list, p);
    }
  } else {
    // A shared part is left through its outermost shared enclosing part: if A encloses B and B
    // encloses C, all shared, choosing C continues with A.
    if (C_parts_ckshared(&part) == 1) {
      for (ElemPtr up = enclosing_of(part, 1); up.elem != 0 && C_parts_ckshared(&up) == 1; up = enclosing_of(up, 1))
        part = up;
      rc = remove_nested(window, list, part);
    } else if (C_parts_ckpaclas(&part) == PART_CLASS_LIBRARY) {
      parts_top_header(&part);
      rc = remove_nested(window, list, part);
    }
    if (rc == 0) {
      std::vector<ElemPtr> children;
      // The direct children are taken out one by one, each after its own nested parts, and the
      // part itself follows.
      if (!nested_parts(part, kChildList, true, &children)) {
        rc = 212;
      } else {
        for (const ElemPtr& child : children)
          if (in_group(child)) {
            remove_nested(window, list, child);
            group_remove(window, list, child);
          }
        group_remove(window, list, part);
        // Enclosing parts leave as well, up to the first one outside the group, so that none stays
        // selected after a part nested in it was taken out.
        for (ElemPtr up = enclosing_of(part, 2); up.elem != 0 && in_group(up); up = enclosing_of(up, 2))
          group_remove(window, list, up);
      }
    }
  }
  // Starting from 0/0 asks for the first member of the group, so the state is read from the group
  // after all changes, whatever rc says.
  ElemPtr none{0, 0}, first{0, 0};
  *group_state = C_group_sbnxttmp(&none, &first) == 0 && first.elem != 0 ? kTreeGroupHolds : 0;
  return rc;
}

}  // extern "C"
