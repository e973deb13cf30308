// Item 4 of the analysis family: the named-entry list.  The table lives in
// coreutil and outlasts the command; the window lives for one run, and the
// command goes on without it when it cannot be made (loads still fill the
// table).
#include <cstring>

#include "draftfn/analysis/named_entries.h"
#include "draftfn/draftfn.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace draftfn_analysis {

namespace {

constexpr int32_t kNamedWindow = 137;   // the list window of this family
constexpr int32_t kConfirmWindow = 18;  // yes (button 1) or no
constexpr int32_t kNamedList = 1, kNamedKeyin = 2, kNamedEmpty = 5;
constexpr int32_t kMsgNamedPrompt = 171, kMsgNoFile = 172, kMsgRefused = 180;
constexpr const char* kDefaultKeyin = "";

}  // namespace

// Fills the list from the table as it stands, since entries of an earlier run are still there;
// table row i becomes list item i + 1. A window that was made but cannot be shown is closed here,
// so a result of 0 leaves the caller nothing to close.
int32_t fkan_neopen() {
  if (DLM_pop_MakeWindow(kNamedWindow) != 0) return 0;
  DLM_pop_SetKeyinMax(kNamedWindow, kNamedKeyin, 100);
  DLM_pop_SetKeyinText(kNamedWindow, kNamedKeyin, kDefaultKeyin);
  DLM_pop_ChangeFocus(kNamedWindow, kNamedKeyin);
  // Each field has a byte beyond its width, because fkan_nefmt pads it in place and puts the zero
  // after the padding.
  char k[kNamedEntryKey + 1], t[kNamedEntryText + 1], c[kNamedEntryText + 1], row[kNamedRowLength];
  double v = 0.0;
  for (int32_t i = 0; C_nament_get(i, k, t, c, &v) == 0; ++i) {
    fkan_nefmt(i, k, t, c, v, row);
    DLM_pop_AddListItem(kNamedWindow, kNamedList, 1, row, 3, i + 1);
  }
  DLM_pop_SetListHighlight(kNamedWindow, kNamedList, 5, 0);
  if (DLM_pop_DisplayWindow(kNamedWindow) != 0) {
    DLM_pop_CloseWindow(kNamedWindow);
    return 0;
  }
  return kNamedWindow;
}

// Waits for a button of the confirmation window or an attention that is not a window event; events
// of other windows are dropped meanwhile. A confirmation that cannot be made or shown counts as
// no, so the table is not emptied without an answer.
int32_t fkan_neconf() {
  if (DLM_pop_MakeWindow(kConfirmWindow) != 0) return 0;
  if (DLM_pop_DisplayWindow(kConfirmWindow) != 0) {
    DLM_pop_CloseWindow(kConfirmWindow);
    return 0;
  }
  DLM_msg_clrlin(10);
  int32_t a = 0, w = 0, o = 0, rec[4] = {0, 0, 0, 0};
  for (;;) {
    DLM_attn_attn(DLM_MASK_WINDOW, &a);
    if (a != DLM_ATTN_WINDOW) break;
    DLM_pop_QryEventType(&w, &o, rec);
    if (w == kConfirmWindow && rec[0] == DLM_KIND_BUTTON) break;
  }
  DLM_msg_pcmsg(kMsgNamedPrompt);
  DLM_pop_CloseWindow(kConfirmWindow);
  // The 10 keeps attention results apart from the answers 0 and 2 and from fkan_neevent's 1 and
  // -1: a menu pick, 5, goes back as 15.
  if (a != DLM_ATTN_WINDOW) return a + 10;
  return o == 1 ? 2 : 0;
}

int32_t fkan_neevent(int32_t window) {
  int32_t w = 0, o = 0, rec[4] = {0, 0, 0, 0};
  int32_t code = DLM_pop_QryEventType(&w, &o, rec);
  if (w != window) return 0;
  if (rec[0] == DLM_KIND_BUTTON) {
    if (o == kNamedEmpty) {
      int32_t r = fkan_neconf();
      DLM_pop_ChangeFocus(window, kNamedKeyin);
      return r;
    }
    DLM_pop_CloseWindow(window);
    return 1;
  }
  if (rec[0] == DLM_KIND_LIST) {
    DLM_pop_SetListHighlight(window, kNamedList, 5, 0);
    DLM_pop_ChangeFocus(window, kNamedKeyin);
    return 0;
  }
  if (rec[0] == DLM_KIND_KEYIN && o == kNamedKeyin) {
    if (code != DLM_EVENT_KEYED) return 0;
    char line[256] = "";
    DLM_pop_GetKeyinText(window, kNamedKeyin, line);
    int32_t entry = fkan_neparse(line);
    if (entry >= 0) fkan_nerow(window, entry);
    DLM_pop_SetKeyinText(window, kNamedKeyin, kDefaultKeyin);
    // Only a refusal by the table is reported; a line that fails the grammar (-2 or -3) is dropped
    // without a message.
    return entry == -1 ? -1 : 0;
  }
  DLM_pop_ChangeFocus(window, kNamedKeyin);
  return 0;
}

}  // namespace draftfn_analysis

// r holds the attention still to be handled, and the loop waits only when it is 0. That lets an
// attention which ended the confirmation be handled as if it had arrived here.
extern "C" int32_t C_fkan_nament(void) {
  using namespace draftfn_analysis;
  int32_t window = fkan_neopen();
  DLM_msg_pcmsg(kMsgNamedPrompt);
  int32_t r = 0;
  for (;;) {
    if (r == 0) {
      DLM_attn_attn(72, &r);
      DLM_msg_clrmsg(kMsgNoFile);
      continue;
    }
    if (r == DLM_ATTN_REPLY) {
      r = 0;
      int32_t rc = fkan_neload(window);
      if (rc == 1) DLM_msg_pcmsg(kMsgNoFile);
      else if (rc == 2) DLM_msg_pcmsg(kMsgRefused);
      continue;
    }
    if (r == DLM_ATTN_MENU) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      if (group == 1 && item == 4) {
        r = 0;
        continue;
      }
      break;
    }
    if (r == DLM_ATTN_WINDOW && window) {
      int32_t e = fkan_neevent(window);
      if (e == -1) {
        DLM_msg_pcmsg(kMsgRefused);
        r = 0;
      } else if (e == 1) {
        // fkan_neevent has closed the window already; the zero keeps the end of the command from
        // closing it again.
        window = 0;
        r = 0;
        break;
      } else if (e == 2) {
        fkan_nereset(window);
        r = 0;
      } else if (e > 10) {
        // Takes off the 10 that fkan_neconf added, so 15 is handled as menu pick 5 on the next
        // pass.
        r = e - 10;
      } else {
        r = e;
      }
      continue;
    }
    break;
  }
  if (window) DLM_pop_CloseWindow(window);
  DLM_msg_clrlin(3);
  return r;
}
