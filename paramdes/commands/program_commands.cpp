// Parametric program files: showing or discarding the loaded program, and
// running a program picked in the catalogue window.
#include "paramdes/commands/program_commands.h"

#include "common/param_command_services.h"
#include "paramdes/binding/program_run.h"
#include "paramdes/binding/program_windows.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/value_modification.h"
#include "paramdes/commands/value_restore.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kPcTextMenu = 3;
// Serves both as the row of menu 3 that holds the two items and as the item number of row 1 that
// selects this command, which is why the exit test compares a row 1 pick with it.
constexpr int32_t kPcTextRow = 4;
constexpr int32_t kPcListWidth = 80;
constexpr int32_t kPcCatalogueList = 1;
constexpr int32_t kPcHighlightOff = 5;

// The list window's state: shown again after the attention that follows
// its closing by the operator.
enum class ListWindow { kHidden, kShown, kClosedByOperator };

}  // namespace

extern "C" {

// Each pass shows the list or prompts for the current item, waits for one attention and acts on
// it. The item stays in force until row 4 is picked again, so the prompts repeat after unrelated
// events.
int32_t fkpd_prog_menu(void) {
  DLM_menu_enabled(1, kPcTextMenu, kPcTextRow, -2);
  DLM_menu_enabled(0, kPcTextMenu, 2, -2);
  DLM_menu_enabled(0, kPcTextMenu, 3, -2);
  int32_t item = DLM_menu_query(kPcTextRow);
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  ListWindow list = ListWindow::kHidden;
  int window = 0;
  bool discarded = false;
  int32_t last = 0;
  // Acts only on a shown window, so one the operator has already closed is not closed a second
  // time.
  auto close_list = [&] {
    if (list == ListWindow::kShown) DLM_pop_CloseWindow(window);
    if (list == ListWindow::kShown) list = ListWindow::kHidden;
  };
  for (;;) {
    int32_t mask = 0;
    if (item == 1) {
      if (!PDFILE.current.loaded) {
        DLM_msg_pcmsg(69);
      } else if (list == ListWindow::kHidden && fkpd_prog_listwin(PDFILE.current.file_name, kPcListWidth, &window) == 0) {
        list = ListWindow::kShown;
      }
      DLM_msg_pcmsg(kFkpdMsgChoose);
    } else if (item == 2) {
      if (discarded || !PDFILE.current.loaded) {
        DLM_msg_pcmsg(discarded ? 66 : 69);
        DLM_msg_pcmsg(kFkpdMsgChoose);
      } else {
        close_list();
        DLM_msg_pcmsg(34);
        // Attention bit 8 is requested only while there is a program to discard and the prompt for
        // it is up.
        mask = 8;
      }
    } else {
      DLM_msg_pcmsg(kFkpdMsgChoose);
    }
    int32_t attn = 0;
    DLM_attn_attn(mask | DLM_MASK_WINDOW, &attn);
    DLM_msg_clrlin(3);
    // Example: the operator closes the list in pass 1, pass 2 leaves it closed while waiting, and
    // its attention resets the state here, so pass 3 opens it again if item 1 still holds.
    if (list == ListWindow::kClosedByOperator) list = ListWindow::kHidden;
    // Message 66 therefore appears only in the pass right after an unload.
    discarded = false;
    last = attn;
    if (attn == 4) {
      fkpd_prog_unload();
      discarded = true;
      close_list();
    } else if (attn == kFkpdAttnMenu) {
      int32_t row = 0, picked = 0;
      DLM_attn_mnuslt(&row, &picked);
      // Row 1 with this command's own item does not leave; other picks there do.
      if (row == -1 || (row == 1 && picked != kPcTextRow)) break;
      if (row == kPcTextRow) item = picked;
    } else if (attn == kFkpdAttnEnd) {
      break;
    } else if (attn == 10) {
      int32_t from = 0, object = 0, record[3] = {};
      DLM_pop_QryEventType(&from, &object, record);
      if (list != ListWindow::kShown || from != window) continue;
      if (record[0] == DLM_KIND_BUTTON || record[0] == DLM_KIND_CLOSED) {
        DLM_pop_CloseWindow(window);
        window = 0;
        list = ListWindow::kClosedByOperator;
      } else if (record[0] == DLM_KIND_LIST) {
        DLM_pop_SetListHighlight(window, object, kPcHighlightOff, record[2]);
      }
    }
  }
  close_list();
  return last;
}

// A run ends the command whether it succeeds or not; the result stays 0 unless the solve returns
// an attention or a menu or end attention stops the command.
int32_t fkpd_prog_cmd(int32_t* popup_state, int32_t* popup_window) {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  int window = 0;
  if (fkpd_prog_catwin(&window) != 0) {
    DLM_msg_pcmsg(286);
    return 0;
  }
  DLM_menu_enabled(0, kFkpdModifyMenu, 2, -2);
  DLM_msg_pcmsg(213);
  char path[kProgPathMax + 1] = {};
  int32_t pending = 0, result = 0;
  bool done = false;
  while (!done) {
    // An attention handed back by the catalogue handler is processed before any new wait.
    int32_t attn = pending;
    pending = 0;
    if (attn == 0) {
      // Catalogue list events other than a line event are swallowed here; any other event leaves
      // the loop and is queried again in the branch below.
      for (;;) {
        DLM_attn_attn(DLM_MASK_WINDOW, &attn);
        if (attn != 10) break;
        int32_t from = 0, object = 0, record[3] = {};
        int32_t code = DLM_pop_QryEventType(&from, &object, record);
        if (!(window != 0 && from == window && record[0] == DLM_KIND_LIST && object == kPcCatalogueList &&
              code != DLM_EVENT_LINE))
          break;
      }
      DLM_msg_clrlin(3);
    }
    if (attn == PROG_CAT_RUN) {
      if (window != 0) DLM_pop_CloseWindow(window);
      window = 0;
      DLM_menu_enabled(1, kFkpdModifyMenu, 2, -2);
      if (fkpd_prog_open(path) == 0) {
        ChkexeResult check{};
        int held = C_fkpd_chkexe(&check);
        // Both 0 and -2 let the program go on to the solve.
        if (held == 0 || held == -2) {
          // State 2 asks for the pop-up to be opened before solving; it becomes 1 if a window
          // results, else 0, and row 3 is enabled only in the latter case.
          if (*popup_state == 2) {
            C_fkpd_prmpop_open(popup_window);
            *popup_state = *popup_window != 0 ? 1 : 0;
            DLM_menu_enabled(*popup_state == 1 ? 0 : 1, kFkpdModifyMenu, 3, -2);
          }
          result = fkpd_modify_solve(popup_state, popup_window);
        } else {
          // Any other check result reports the line and restores instead of solving.
          DLM_msg_pcmsgi(kFkpdMsgCondition, 1, &check.line);
          fkpd_prog_restore();
          fkpd::put_back(*popup_state == 1);
        }
      }
      done = true;
    } else if (attn == kFkpdAttnMenu || attn == kFkpdAttnEnd) {
      result = attn;
      done = true;
    } else if (attn == 10) {
      int32_t from = 0, object = 0, record[3] = {};
      DLM_pop_QryEventType(&from, &object, record);
      if (window != 0 && from == window) {
        int closed = 0;
        pending = fkpd_prog_catevent(&window, object, record[0], &closed, path);
        // Clearing the handle keeps the final close from acting on a window already gone.
        if (closed) window = 0;
      }
    }
  }
  if (window != 0) DLM_pop_CloseWindow(window);
  DLM_menu_enabled(1, kFkpdModifyMenu, 2, -2);
  return result;
}

}  // extern "C"
