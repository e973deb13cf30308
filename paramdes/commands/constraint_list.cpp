// Menu 4: the constraint sets listed by element or by kind, highlighted,
// stepped through and deleted, and the status solve that is always taken
// back.  Deletions change the model at once.
#include "paramdes/commands/constraint_list.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/param_data_services.h"
#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/main_command.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

// Drives menu 4: fkpd_conlist_menu reads the chosen item and runs the element list, the kind list
// or the status solve until the command ends or another menu is picked. Both list loops take the
// same turn: gather the sets, light them, wait, take the light off, then act on the answer. They
// wait through cl_wait, which opens and closes window 47 on its own, so the loops see picks,
// confirmations, menu rows and list lines. The two variables here are handed to the loops by
// pointer, and state 2 is how a window closed by the menu gets opened again by the next list item.
int32_t fkpd_conwin_state = 0;
int32_t fkpd_conwin_id = 0;

namespace {

constexpr int32_t kClTextBlock = 4;
constexpr int32_t kClOtherText = 30;
constexpr int32_t kClTextMax = 510;
constexpr int32_t kClMsgCount = 353;
constexpr int32_t kClMsgNone = 397;
constexpr int32_t kClMsgDeleted = 50;
constexpr int32_t kClMsgInUse = 389;
constexpr int32_t kClMsgSomeInUse = 385;
constexpr int32_t kClSetInUse = 5;
// Size of the buffer handed to pdu_cset_list, which is then cut down to the number of sets it
// answers.
constexpr int32_t kClMaxSets = 256;
constexpr int32_t kClEventClose = 4;
constexpr int32_t kClEventLine = 7;

// Row i of this table is line i + 1 of the window, so the order is what the user sees and the
// loops index by it. It does not follow the kind numbers: kind 10 of 3031 stands between 6 and 5.
// The counts are 0 here and are filled in a working copy. Type 3030 kind 1 has no row, in step
// with cl_sets leaving it out for type 0.
const FkpdKindRow kClKinds[kFkpdKindRows] = {
    {3030, 3, 0, 1, 154},   {3030, 2, 0, 2, 151},   {3030, 5, 0, 3, 150},   {3030, 4, 0, 4, 161},
    {3030, 6, 0, 5, 159},   {3030, 7, 0, 6, 160},   {3030, 8, 0, 7, 155},   {3030, 9, 0, 8, 156},
    {3030, 10, 0, 9, 157},  {3030, 11, 0, 10, 158}, {3030, 12, 0, 11, 169}, {3030, 13, 0, 12, 175},
    {3031, 1, 0, 13, 163},  {3031, 2, 0, 14, 164},  {3031, 3, 0, 15, 165},  {3031, 4, 0, 16, 166},
    {3031, 6, 0, 18, 167},  {3031, 10, 0, 17, 141}, {3031, 5, 0, 19, 168},  {3031, 7, 0, 20, 172},
    {3031, 8, 0, 21, 173},  {3031, 9, 0, 22, 174},  {3032, 1, 0, 23, 176},  {3032, 2, 0, 24, 177},
    {3032, 3, 0, 25, 178},  {3032, 4, 0, 26, 179},  {3032, 6, 0, 28, 180},  {3032, 10, 0, 27, 142},
    {3032, 5, 0, 29, 181},
};

// A plain search by type and kind together, since kind numbers repeat across the three types. A
// pair without a row, such as 3030 kind 1, gives null, which both callers test for.
const FkpdKindRow* cl_row_of(int32_t type, int32_t kind) {
  for (const FkpdKindRow& r : kClKinds)
    if (r.type == type && r.kind == kind) return &r;
  return nullptr;
}

bool cl_is_cset(const ElemPtr& e) {
  // The range test counts on the three set types having adjacent numbers.
  int32_t type = C_mgqry_getgt(&e);
  return type >= ELEM_CONSTR_SET_3030 && type <= ELEM_CONSTR_SET_3032;
}

// The constraint sets of the current view of a type and kind (type 0:
// every one but the axis sets) that lie in scope, gathered before anything
// changes.
std::vector<ElemPtr> cl_sets(int32_t scope, int32_t type, int32_t kind) {
  std::vector<ElemPtr> out;
  for (const ElemPtr& s : pdu::class7_walk(0, -1)) {
    if (!cl_is_cset(s)) continue;
    int32_t t = C_mgqry_getgt(&s), k = C_mgqry_getsgt(&s);
    // With type 0 the test drops just 3030 kind 1. With a type given both values must match:
    // asking for 3031 kind 6 skips 3031 kind 10 and 3032 kind 6 alike.
    if (type == 0 ? (t == ELEM_CONSTR_SET_3030 && k == 1) : (t != type || k != kind)) continue;
    if (fkpd_cset_in_group(scope, &s) == 0) out.push_back(s);
  }
  return out;
}

// The constraint sets of an element above class `limit`, in list order.
std::vector<ElemPtr> cl_element_sets(int32_t limit, const ElemPtr& element) {
  std::vector<ElemPtr> sets(kClMaxSets);
  // A null element, as before the first pick, gives an empty list without a call to the model.
  int32_t n = elem_is_null(element) ? 0 : pdu_cset_list(limit, &element, kClMaxSets, 0, sets.data());
  sets.resize(static_cast<size_t>(n));
  return sets;
}

// Both ends are included, so 2 to 4 switches three menu rows.
void cl_rows_enabled(int32_t on, int32_t first, int32_t last) {
  for (int32_t row = first; row <= last; ++row) DLM_menu_enabled(on, -1, row, -2);
}

// The window's own events: false when the pending event is not window 47's.
bool cl_window_event(int32_t* kind, int32_t* line) {
  int32_t window = 0, object = 0, record[3] = {};
  DLM_pop_QryEventType(&window, &object, record);
  // For another window's event both outputs keep their old values, and cl_wait goes back to
  // waiting.
  if (window != kFkpdListWindow) return false;
  *kind = record[0] == DLM_KIND_CLOSED ? kClEventClose : record[0];
  *line = record[2];
  return true;
}

// State 0, not 2, records that the user closed the window, so the next list item does not open it
// by itself. Row 4 is enabled again as the way to ask for it back.
void cl_window_closed(int32_t* state, int32_t* id) {
  DLM_pop_CloseWindow(kFkpdListWindow);
  *state = 0;
  *id = 0;
  DLM_menu_enabled(1, -1, 4, -2);
}

// A wait that answers row 4 (the window opened by `open`) and the window's
// own events itself; `row` is the line the list keeps selected (0 none).
int32_t cl_wait(int32_t mask, int32_t* state, int32_t* id, int32_t row, int32_t rows,
                const std::function<void()>& open, const std::function<void()>& prompt, int32_t* menu_row,
                int32_t* menu_item, int32_t* line) {
  for (;;) {
    int32_t attn = 0;
    DLM_attn_attn(mask, &attn);
    if (attn == kFkpdAttnMenu) {
      DLM_attn_mnuslt(menu_row, menu_item);
      // The other rows, and -1 too, belong to the caller, which finds the pick in menu_row and
      // menu_item.
      if (*menu_row != 4) return attn;
      if (*state != 1) {
        open();
        DLM_menu_enabled(0, -1, 4, -2);
      }
      // The prompt is repeated because both callers choose their message by whether the window is
      // open.
      prompt();
      continue;
    }
    if (attn == DLM_ATTN_WINDOW) {
      int32_t kind = 0;
      if (!cl_window_event(&kind, line)) continue;
      if (kind == kClEventClose) {
        cl_window_closed(state, id);
        continue;
      }
      // The line that is already selected is swallowed here, so clicking it changes nothing. When
      // everything is lit the callers pass row 0, and then each line in range gets through.
      if (kind == kClEventLine && row > 0 && *line == row) continue;
      if (kind == kClEventLine && *line >= 1 && *line <= rows) return attn;
      continue;
    }
    return attn;
  }
}

}  // namespace

extern "C" {

// Text block 4 is set for the one lookup and ended straight after it. A type and kind without a
// row get text 30 instead of their own name.
void fkpd_cset_kindtext(int32_t type, int32_t kind, int32_t length, char* buffer) {
  const FkpdKindRow* r = cl_row_of(type, kind);
  DLM_text_setblock(kClTextBlock);
  DLM_text_gettext(r ? r->text : kClOtherText, length, buffer);
  DLM_text_endblock(kClTextBlock);
}

// Stays silent for a pair that has no row in the table.
void fkpd_cset_kindmsg(int32_t type, int32_t kind) {
  const FkpdKindRow* r = cl_row_of(type, kind);
  if (r) DLM_msg_pcmsg(r->message);
}

// A scope other than 1 accepts a set without looking at it, so scopes 0 and 2 count the same sets.
// In scope 1 a single member in the group is enough. The search starts at member 1, so a set with
// nothing beyond member 0 is out of scope.
int32_t fkpd_cset_in_group(int32_t scope, const ElemPtr* set) {
  if (scope != 1) return 0;
  int32_t n = pdu::member_count(*set);
  for (int32_t i = 1; i < n; ++i) {
    ElemPtr m{};
    if (pdu::set_member(*set, i, &m) && C_group_chkgpbit(&m) != 0) return 0;
  }
  return -1;
}

// C_pdu_brtset takes 2 for lit and 1 for normal. The sets are fetched with limit 0 here, while the
// element list uses limit 1.
void fkpd_cset_parents_mark(int32_t highlight, const ElemPtr* element) {
  for (const ElemPtr& s : cl_element_sets(0, *element)) C_pdu_brtset(highlight ? 2 : 1, &s);
}

// The number of sets comes back in each mode, so the kind loop lights a kind and learns its count
// in one call. Modes 1 and 0 map to the brightness codes 2 and 1.
int32_t fkpd_cset_mark_kind(int32_t scope, int32_t mode, int32_t type, int32_t kind) {
  std::vector<ElemPtr> sets = cl_sets(scope, type, kind);
  if (mode == 0 || mode == 1)
    for (const ElemPtr& s : sets) C_pdu_brtset(mode == 1 ? 2 : 1, &s);
  return static_cast<int32_t>(sets.size());
}

// Mode 9 is neither 0 nor 1, so nothing is redrawn. Each row walks the sets of the view again, and
// the count it had is overwritten.
void fkpd_cset_count_kinds(int32_t scope, int32_t rows, FkpdKindRow* kinds) {
  for (int32_t i = 0; i < rows; ++i) kinds[i].count = fkpd_cset_mark_kind(scope, 9, kinds[i].type, kinds[i].kind);
}

int32_t fkpd_cset_delete_kind(int32_t scope, int32_t type, int32_t kind) {
  // Deleting one set can free another that was in use: radius, diameter
  // and chamfer sets, and everything at once, take a second pass.
  bool again = type == 0 || ((type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032) &&
                             (kind == 6 || kind == 9 || kind == 10));
  int32_t stayed = 0;
  for (int32_t pass = again ? 2 : 1; pass > 0; --pass) {
    // Cleared at the start of each pass so that the last one decides. If a set is in use in pass
    // one and goes in pass two, the answer is 0. The sets are gathered afresh for each pass, so
    // those already deleted are not touched again.
    stayed = 0;
    for (const ElemPtr& s : cl_sets(scope, type, kind))
      if (pdu_cset_delete_linked(&s) == kClSetInUse) stayed = 1;
  }
  return stayed;
}

void fkpd_conwin_clear(void) { DLM_pop_DelListItem(kFkpdListWindow, 1, 0, 0); }

void fkpd_conwin_delrow(int32_t row) { DLM_pop_DelListItem(kFkpdListWindow, 1, 1, row); }

// Rows count from 1 here. Old highlighting is taken off first, so at most one line is left
// selected; a flag other than 1 or a row of 0 stops after that.
void fkpd_conwin_select(int32_t flag, int32_t row) {
  DLM_pop_SetListHighlight(kFkpdListWindow, 1, 5, 0);
  if (flag == 1 && row > 0) {
    DLM_pop_SetListPosition(kFkpdListWindow, 1, 1, 0, row);
    DLM_pop_SetListHighlight(kFkpdListWindow, 1, 3, row);
  }
}

// Lines are added in the order of cl_element_sets, so line n stands for sets[n - 1] in
// fkpd_conlist_elm. That holds as long as both use the same limit, which is 1 in the loop and in
// its fills.
int32_t fkpd_conwin_fill_elm(int32_t limit, const ElemPtr* element) {
  fkpd_conwin_clear();
  int32_t rows = 0;
  for (const ElemPtr& s : cl_element_sets(limit, *element)) {
    char text[kClTextMax + 1] = {};
    fkpd_cset_kindtext(C_mgqry_getgt(&s), C_mgqry_getsgt(&s), kClTextMax, text);
    std::string line = "  " + std::string(text);
    DLM_pop_AddListItem(kFkpdListWindow, 1, 1, line.c_str(), 0, 0);
    ++rows;
  }
  return rows;
}

// Each line is written under its own number i + 1 and the list is not cleared first, which is what
// lets mode 1 rewrite one kind after a deletion.
void fkpd_conwin_fill_kinds(int32_t mode, int32_t row, const FkpdKindRow* kinds) {
  for (int32_t i = 0; i < kFkpdKindRows; ++i) {
    if (mode == 1 && i != row) continue;
    char text[kClTextMax + 1] = {};
    DLM_text_setblock(kClTextBlock);
    DLM_text_gettext(kinds[i].text, kClTextMax, text);
    DLM_text_endblock(kClTextBlock);
    // A star marks a kind that has sets, and its number goes in column 2. A count of 3 gives "*"
    // and "3"; a count of 0 gives a blank in both places.
    std::string line = std::string(kinds[i].count > 0 ? "*" : " ") + " " + text;
    char count[16] = "";
    if (kinds[i].count > 0) std::snprintf(count, sizeof count, "%d", kinds[i].count);
    DLM_pop_AddListItem(kFkpdListWindow, 1, 1, line.c_str(), 0, i + 1);
    DLM_pop_AddListItem(kFkpdListWindow, 1, 2, count, 0, i + 1);
  }
}

// Here rows is just a switch: 0 or a null element opens an empty window. The row counts from 0 and
// is moved up by one for the selection; -1, or a row past the end, selects nothing. The id is
// written after the window was made, so a failure leaves it alone.
int32_t fkpd_conwin_open_elm(int32_t rows, const ElemPtr* element, int32_t row, int32_t* window_id) {
  if (DLM_pop_MakeWindow(kFkpdListWindow) != 0) return -1;
  DLM_pop_SelListFlag(kFkpdListWindow, 1, 4);
  DLM_pop_SetObjectEvent(kFkpdListWindow, 1, 13);
  int32_t n = rows && element ? fkpd_conwin_fill_elm(1, element) : 0;
  if (row >= 0 && row < n) fkpd_conwin_select(1, row + 1);
  DLM_pop_DisplayWindow(kFkpdListWindow);
  *window_id = kFkpdListWindow;
  return n;
}

// Answers the code of DLM_pop_MakeWindow, 0 on success, and not a number of rows. Callers
// therefore test for 0 here, but for 0 or more after fkpd_conwin_open_elm.
int32_t fkpd_conwin_open_kinds(int32_t mode, int32_t rows, const FkpdKindRow* kinds, int32_t row,
                               int32_t* window_id) {
  int32_t made = DLM_pop_MakeWindow(kFkpdListWindow);
  if (made != 0) return made;
  DLM_pop_SelListFlag(kFkpdListWindow, 1, 4);
  DLM_pop_SetObjectEvent(kFkpdListWindow, 1, 13);
  if (rows > 0) fkpd_conwin_fill_kinds(mode, 0, kinds);
  if (row >= 0) fkpd_conwin_select(1, row + 1);
  DLM_pop_DisplayWindow(kFkpdListWindow);
  *window_id = kFkpdListWindow;
  return made;
}

int32_t fkpd_conlist_menu(void) {
  DLM_menu_setid(kFkpdListMenu);
  int32_t item = DLM_menu_query(1), result = 0;
  if (item == 0) {
    cl_rows_enabled(0, 2, 4);
    DLM_msg_clrlin(3);
    DLM_msg_pcmsg(kFkpdMsgChoose);
    DLM_attn_attn(0, &result);
    // Anything but a menu pick goes straight back to the caller, before a window or a sub-command
    // is touched.
    if (result != kFkpdAttnMenu) return result;
    int32_t row = 0;
    DLM_attn_mnuslt(&row, &item);
    if (row == -1) return result;
  }
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  result = 0;
  while (result < kFkpdAttnEnd) {
    // Item 3 and unknown items have no use for the window. It is closed but left in state 2, so
    // going back to item 1 or 2 opens it again.
    if (fkpd_conwin_state == 1 && item != 1 && item != 2) {
      DLM_pop_CloseWindow(fkpd_conwin_id);
      fkpd_conwin_state = 2;
    }
    result = item == 1   ? fkpd_conlist_elm(&fkpd_conwin_state, &fkpd_conwin_id)
             : item == 2 ? fkpd_conlist_kinds(&fkpd_conwin_state, &fkpd_conwin_id)
             : item == 3 ? fkpd_constatus()
                         : 0;
    // A result of 0 means the sub-command ended with nothing chosen. The mark on row 1 is taken
    // off, rows 2 to 4 are disabled, and the wait here supplies the next item.
    if (result == 0) {
      DLM_menu_change(-1, 1, 0);
      cl_rows_enabled(0, 2, 4);
      DLM_msg_pcmsg(kFkpdMsgChoose);
      DLM_attn_attn(0, &result);
    }
    if (result == kFkpdAttnMenu) {
      int32_t row = 0;
      // A list loop that left on a pick in row 1 has not acted on it. The selection is read again
      // here, which gives the item to run next.
      DLM_attn_mnuslt(&row, &item);
      if (row == -1) break;
    }
  }
  // State 2 outlives this call, so the window comes back with the first list item of the next run.
  if (fkpd_conwin_state == 1) {
    DLM_pop_CloseWindow(fkpd_conwin_id);
    fkpd_conwin_state = 2;
  }
  return result;
}

int32_t fkpd_conlist_elm(int32_t* window_state, int32_t* window_id) {
  DLM_menu_enabled(1, -1, 2, -2);
  DLM_menu_enabled(0, -1, 3, -2);
  // Row 2 is the switch between viewing and deleting: 1 is viewing, any other answer is taken as
  // deleting.
  bool deleting = DLM_menu_query(2) != 1;
  // A window left open by the kind list is emptied, and one in state 2 is opened empty, because no
  // element has been picked yet.
  if (*window_state == 1) {
    fkpd_conwin_clear();
  } else if (*window_state == 2) {
    if (fkpd_conwin_open_elm(0, nullptr, -1, window_id) >= 0) *window_state = 1;
  }
  DLM_menu_enabled(*window_state == 1 ? 0 : 1, -1, 4, -2);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);

  ElemPtr element{0, 0};
  int32_t i = 0;
  bool all = false;
  std::vector<ElemPtr> sets;
  for (;;) {
    // Fetched again on each turn, since a pick or a deletion changes the list. The index i has
    // been brought into range by the end of the turn before.
    sets = cl_element_sets(1, element);
    int32_t count = static_cast<int32_t>(sets.size());
    if (count > 0) {
      DLM_menu_enabled(1, -1, 3, -2);
      if (all) {
        fkpd_cset_parents_mark(1, &element);
      } else {
        C_pdu_brtset(2, &sets[static_cast<size_t>(i)]);
        fkpd_cset_kindmsg(C_mgqry_getgt(&sets[static_cast<size_t>(i)]), C_mgqry_getsgt(&sets[static_cast<size_t>(i)]));
      }
      DLM_msg_pcmsgi(kClMsgCount, 1, &count);
    } else {
      DLM_menu_enabled(0, -1, 3, -2);
    }
    // Value 1 in the mask lets a pick through, which answers 1, and value 8 lets the confirmation
    // through, which answers 4. So 9, pick or delete, is offered when deleting with at least one
    // set on show.
    int32_t mask = 1;
    auto prompt = [&] {
      int32_t message = 109;
      mask = 1;
      if (*window_state == 1 && count > 0) {
        message = deleting ? 306 : 304;
        mask = deleting ? 9 : 1;
      } else if (count > 0 && deleting) {
        message = 305;
        mask = 9;
      }
      DLM_msg_pcmsg(message);
    };
    prompt();
    auto open = [&] {
      if (fkpd_conwin_open_elm(1, &element, all ? -1 : i, window_id) >= 0) *window_state = 1;
    };
    int32_t menu_row = 0, menu_item = 0, line = 0;
    int32_t attn = cl_wait(mask | 0x1000040, window_state, window_id, all ? 0 : i + 1, count, open, prompt,
                           &menu_row, &menu_item, &line);
    DLM_msg_clrlin(3);
    // The light goes off before the answer is acted on, while sets still names what was lit; after
    // a deletion some of those sets would be gone.
    if (count > 0) {
      if (all) fkpd_cset_parents_mark(0, &element);
      else C_pdu_brtset(1, &sets[static_cast<size_t>(i)]);
    }
    bool recount = false;
    if (attn == 1) {
      ElemPtr picked{};
      int32_t type[2] = {};
      DLM_attn_select(&picked, type, nullptr, nullptr, nullptr);
      element = picked;
      i = 0;
      if (*window_state == 1) fkpd_conwin_fill_elm(1, &element);
      recount = true;
    } else if (attn == 4 && deleting && count > 0) {
      // Sets in use may stay behind when all are deleted, so the window is filled anew. A single
      // deletion takes out one line, which keeps the rest in step with the list.
      if (all) {
        DLM_msg_pcmsg(pdu_elm_csets_delete_linked(&element) == 1 ? kClMsgSomeInUse : kClMsgDeleted);
        if (*window_state == 1) fkpd_conwin_fill_elm(1, &element);
      } else if (pdu_cset_delete_linked(&sets[static_cast<size_t>(i)]) == kClSetInUse) {
        DLM_msg_pcmsg(kClMsgInUse);
      } else {
        DLM_msg_pcmsg(kClMsgDeleted);
        if (*window_state == 1) fkpd_conwin_delrow(i + 1);
      }
      all = false;
      recount = true;
    } else if (attn == kFkpdAttnMenu) {
      if (menu_row == -1 || menu_row == 1) return kFkpdAttnMenu;
      if (menu_row == 2) {
        deleting = menu_item != 1;
      } else if (menu_row == 3 && count > 0) {
        if (menu_item == 1 || menu_item == 2) {
          // Steps in a ring: with 3 sets, previous from 0 is (0 + 3 - 1) % 3 = 2. Coming from the
          // view of all sets, the first step just shows set i again without moving.
          if (!all) i = menu_item == 1 ? (i + 1) % count : (i + count - 1) % count;
          all = false;
          if (*window_state == 1) fkpd_conwin_select(1, i + 1);
        } else if (menu_item == 3) {
          all = true;
          if (*window_state == 1) fkpd_conwin_select(0, 0);
        }
      }
    } else if (attn == kFkpdAttnEnd) {
      return attn;
    } else if (attn == DLM_ATTN_WINDOW) {
      i = line - 1;
      all = false;
    }
    if (recount) {
      // Brings i into range before the next turn indexes with it. Deleting the last of 3 sets
      // leaves i at 2 with 2 remaining, so i becomes 1; with none left it becomes 0.
      int32_t now = C_pdu_qrycsp(1, &element);
      if (i > now - 1) i = now > 0 ? now - 1 : 0;
      if (now == 0) DLM_msg_pcmsg(kClMsgNone);
      else if (*window_state == 1) fkpd_conwin_select(1, i + 1);
    }
  }
}

int32_t fkpd_conlist_kinds(int32_t* window_state, int32_t* window_id) {
  // Scope starts at 2 when a temporary group exists and at 0 otherwise. Both mean the whole view;
  // confirming the offer on the first wait narrows it to 1.
  int32_t scope = C_group_chktmp() == 1 ? 2 : 0;
  DLM_menu_enabled(1, -1, 2, -2);
  DLM_menu_enabled(1, -1, 3, -2);
  bool deleting = DLM_menu_query(2) != 1;
  FkpdKindRow kinds[kFkpdKindRows];
  // The table is constant, so the counts go into this copy.
  std::memcpy(kinds, kClKinds, sizeof kinds);
  fkpd_cset_count_kinds(scope, kFkpdKindRows, kinds);
  int32_t i = 0;
  if (*window_state == 1) {
    fkpd_conwin_fill_kinds(0, 0, kinds);
  } else if (*window_state == 2 && fkpd_conwin_open_kinds(0, kFkpdKindRows, kinds, i, window_id) == 0) {
    *window_state = 1;
  }
  DLM_menu_enabled(*window_state == 1 ? 0 : 1, -1, 4, -2);

  bool all = false, first = true, deleted = false;
  int32_t attn = 0;
  for (;;) {
    int32_t shown = 0;
    // Narrowed to the group, all sets are lit one by one through the scope test. For the whole
    // view pdu_pdelm_show does it and gives the count.
    if (all && scope == 1) shown = fkpd_cset_mark_kind(scope, 1, 0, 0);
    else if (all) shown = pdu_pdelm_show(2, 0);
    else {
      fkpd_cset_kindmsg(kinds[i].type, kinds[i].kind);
      shown = fkpd_cset_mark_kind(scope, 1, kinds[i].type, kinds[i].kind);
    }
    // After a deletion the next turn often finds nothing. The "none" message is held back for that
    // turn so that it does not replace the report of the deletion.
    if (shown > 0) DLM_msg_pcmsgi(kClMsgCount, 1, &shown);
    else if (!deleted) DLM_msg_pcmsg(kClMsgNone);
    deleted = false;
    int32_t mask = 0;
    auto prompt = [&] {
      bool open = *window_state == 1;
      int32_t message = open ? 308 : kFkpdMsgChoose;
      mask = 0;
      if (deleting) {
        message = open ? 312 : 311;
        mask = 8;
      } else if (first && C_group_chktmp() == 1 && scope != 1) {
        message = open ? 310 : 309;
        mask = 8;
      }
      DLM_msg_pcmsg(message);
    };
    prompt();
    auto open = [&] {
      if (fkpd_conwin_open_kinds(0, kFkpdKindRows, kinds, all ? -1 : i, window_id) == 0) *window_state = 1;
    };
    int32_t menu_row = 0, menu_item = 0, line = 0;
    attn = cl_wait(mask | 0x40, window_state, window_id, all ? 0 : i + 1, kFkpdKindRows, open, prompt, &menu_row,
                   &menu_item, &line);
    first = false;
    // Undoes the light in the same way it was put on, before scope, i or all can change.
    if (all && scope == 1) fkpd_cset_mark_kind(scope, 0, 0, 0);
    else if (all) pdu_pdelm_show(1, 0);
    else fkpd_cset_mark_kind(scope, 0, kinds[i].type, kinds[i].kind);
    if (attn == 4 && !deleting) {
      scope = 1;
      fkpd_cset_count_kinds(scope, kFkpdKindRows, kinds);
      if (*window_state == 1) fkpd_conwin_fill_kinds(0, 0, kinds);
    } else if (attn == 4 && shown > 0) {
      int32_t stayed = 0;
      if (!all) {
        stayed = fkpd_cset_delete_kind(scope, kinds[i].type, kinds[i].kind);
      } else if (scope == 1) {
        stayed = fkpd_cset_delete_kind(scope, 0, 0);
      } else {
        // The whole view is taken apart in one go instead of set by set, so no set is reported as
        // in use and stayed keeps its 0.
        C_pdu_mbreak();
        C_pdu_mfree();
        C_pdu_mlink();
      }
      DLM_msg_pcmsg(stayed == 1 ? kClMsgSomeInUse : kClMsgDeleted);
      deleted = true;
      fkpd_cset_count_kinds(scope, kFkpdKindRows, kinds);
      // Deleting a single kind rewrites just its own line; deleting everything rewrites the full
      // list.
      if (*window_state == 1) fkpd_conwin_fill_kinds(all ? 0 : 1, i, kinds);
    } else if (attn == kFkpdAttnMenu) {
      if (menu_row == -1 || menu_row == 1) break;
      if (menu_row == 2) {
        deleting = menu_item != 1;
      } else if (menu_row == 3) {
        if (menu_item == 1 || menu_item == 2) {
          // Steps in a ring of 29: previous from 0 is (0 + 28) % 29 = 28. Unlike the element list,
          // this also moves on when leaving the view of all sets.
          i = (i + (menu_item == 1 ? 1 : kFkpdKindRows - 1)) % kFkpdKindRows;
          all = false;
          if (*window_state == 1) fkpd_conwin_select(1, i + 1);
        } else if (menu_item == 3) {
          all = true;
          if (*window_state == 1) fkpd_conwin_select(0, 0);
        }
      }
    } else if (attn == kFkpdAttnEnd) {
      break;
    } else if (attn == DLM_ATTN_WINDOW) {
      i = line - 1;
      all = false;
    }
  }
  if (scope == 1) C_group_inttmp();
  return attn;
}

int32_t fkpd_constatus(void) {
  cl_rows_enabled(0, 2, 4);
  int32_t result = 4;
  // An answer of 4, here or while the diagnoses are shown, starts another round; a different one
  // ends the loop.
  while (result == 4) {
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    DLM_msg_pcmsg(31);
    DLM_attn_attn(8, &result);
    if (result != 4) return result;
    if (pdu_pdelm_show(1, 0) == 0) {
      DLM_msg_pcmsg(kClMsgNone);
      result = 0;
      break;
    }
    int32_t counts[kFkpdDiagRows] = {};
    C_pdu_dspctl(0, 0);
    ElemPtr none{0, 0};
    int32_t total = C_pdu_newform(2, &none, counts);
    // C_pdu_oldform has to follow C_pdu_newform on each way out. Here that happens at once, as
    // there is nothing to show.
    if (total == 0) {
      C_pdu_oldform();
      C_pdu_dspctl(1, 0);
      DLM_msg_pcmsg(383);
      result = 0;
      break;
    }
    DLM_msg_pcmsg(kFkpdMsgChoose);
    int32_t mask = 0;
    // Stepping is offered when there are two or more to step through. Value 4 in the mask is what
    // allows the answer 3 that moves to the next diagnosis.
    if (total >= 2) {
      DLM_msg_pcmsg(345);
      mask = 4;
    }
    C_pdu_dspctl(1, 0);
    int32_t diag = fkpd::next_diag(counts, kFkpdDiagRows - 1);
    for (;;) {
      C_pdu_showbad(fkpd_diag_table[diag].category);
      DLM_msg_pcmsg(fkpd_diag_table[diag].message);
      DLM_attn_attn(mask | kFkpdAckMask, &result);
      if (result != 3) break;
      diag = fkpd::next_diag(counts, diag);
    }
    C_pdu_dspctl(0, 0);
    C_pdu_oldform();
    C_pdu_dspctl(1, 0);
  }
  // A result of 0 means a message was given and no answer read yet, so one more wait gets the
  // attention that the menu loop needs.
  if (result != 0) return result;
  DLM_msg_pcmsg(kFkpdMsgChoose);
  DLM_attn_attn(0, &result);
  return result;
}

}  // extern "C"
