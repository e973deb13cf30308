// The parameter pop-up: fills window 46's list from the drawing's
// parameter table.  Failures of the dialog manager's calls are not looked
// at: the pop-up only shows what the table holds.
#include "paramdes/commands/param_popup.h"

#include <cstdio>
#include <cstring>

#include "common/param_command_services.h"
#include "paramdes/binding/param_tables.h"
#include "platform/dlgmgr/dlgmgr.h"

// Keeps the list window in step with the parameter table by reading entries from the table and
// writing them as text lines. Drawing writes all entries, while highlighting rewrites just the one
// concerned, so a changed value shows up as well. Entry indices start at 0 and list lines at 1.
// The two variables here are shared with the commands, which set the state themselves.
int32_t fkpd_popup_state = 0;
int32_t fkpd_popup_window = 0;

namespace {

constexpr int32_t kPopupAddMode = 3;
constexpr int32_t kPopupHighlightOn = 3;
constexpr int32_t kPopupHighlightOff = 5;

// Reads entry `index` of the drawing's table and writes its line in place.
void popup_write_line(const ElemPtr& table, int32_t index) {
  char name[kPduParamNameChars];
  char text[kPduParamTextChars];
  double value = 0.0;
  int32_t fields[4] = {};
  // An entry that cannot be read leaves its line in the list as it was.
  if (C_pdu_rtcprm(&table, index, name, text, &value, fields) != 0) return;
  char line[kFkpdPopupLineBytes];
  fkpd_prmpop_line(name, value, fields, line);
  DLM_pop_AddListItem(kFkpdPopupWindow, kFkpdPopupList, 1, line, kPopupAddMode, index + 1);
}

}  // namespace

extern "C" {

void fkpd_prmpop_line(const char* name, double value, const int32_t* flags, char* line) {
  // Blanks fill the columns that are not written below. Name WIDTH with flags {1, 0} and value
  // 12.5 puts WIDTH from column 1, N in column 10 and 12.5 from column 12.
  std::memset(line, ' ', kFkpdPopupLineBytes);
  if (flags[1] > 0) line[0] = '*';
  std::memcpy(line + 1, name, 8);
  if (flags[0] > 0) line[10] = 'N';
  std::snprintf(line + 12, kFkpdPopupLineBytes - 12, "%G", value);
}

int32_t C_fkpd_prmpop_open(int32_t* window) {
  // On a nonzero answer the window is only displayed: the list is not refilled and `window` is not
  // written.
  if (DLM_pop_MakeWindow(kFkpdPopupWindow) != 0) {
    DLM_pop_DisplayWindow(kFkpdPopupWindow);
    return 0;
  }
  C_fkpd_prmpop_draw();
  DLM_pop_DisplayWindow(kFkpdPopupWindow);
  *window = kFkpdPopupWindow;
  return 0;
}

int32_t C_fkpd_prmpop_draw() {
  ElemPtr table{};
  int32_t used = 0;
  if (C_pdu_qrycptb(1, &table, &used) < 0) return 0;
  for (int32_t i = 0; i < used; ++i) popup_write_line(table, i);
  // Line number `used` is the last entry, since lines count from 1.
  if (used > 0) DLM_pop_SetListHighlight(kFkpdPopupWindow, kFkpdPopupList, kPopupHighlightOff, used);
  return 0;
}

// Mode 1 scrolls to the line and highlights it; other modes remove the highlight and then scroll.
int32_t C_fkpd_prmpop_brt(int32_t mode, int32_t index) {
  ElemPtr table{};
  int32_t used = 0;
  if (C_pdu_qrycptb(1, &table, &used) >= 0) popup_write_line(table, index);
  int32_t line = index + 1;
  if (mode == 1) {
    DLM_pop_SetListPosition(kFkpdPopupWindow, kFkpdPopupList, 1, 0, line);
    DLM_pop_SetListHighlight(kFkpdPopupWindow, kFkpdPopupList, kPopupHighlightOn, line);
  } else {
    DLM_pop_SetListHighlight(kFkpdPopupWindow, kFkpdPopupList, kPopupHighlightOff, line);
    DLM_pop_SetListPosition(kFkpdPopupWindow, kFkpdPopupList, 1, 0, line);
  }
  return 0;
}

void fkpd_prmpop_delline(int32_t index) {
  DLM_pop_DelListItem(kFkpdPopupWindow, kFkpdPopupList, 1, index + 1);
}

void fkpd_prmpop_clear() { DLM_pop_DelListItem(kFkpdPopupWindow, kFkpdPopupList, 0, 0); }

}  // extern "C"

namespace fkpd {

// Leaves `kind` and `line` untouched when the event belongs to another window.
bool popup_event(int32_t* kind, int32_t* line) {
  constexpr int32_t kPopupEventClose = 4;
  int32_t window = 0, object = 0, record[3] = {};
  DLM_pop_QryEventType(&window, &object, record);
  if (window != kFkpdPopupWindow) return false;
  *kind = record[0] == DLM_KIND_CLOSED ? kPopupEventClose : record[0];
  *line = record[2];
  return true;
}

}  // namespace fkpd
