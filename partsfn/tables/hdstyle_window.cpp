// The hidden-line style window 127.
#include "partsfn/tables/hdstyle_window.h"

#include "partsfn/display/callback_frame.h"
#include "partsfn/display/drawing_areas.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/tables/hidden_info.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kStyleArea = 1;
constexpr int32_t kAcceptButton = 2;
// The table is searched both ways: item n reads entry n - 1, and a style is found by its position.
// Style 3 sits at index 3, so it belongs to item 4. The last entry, 9, doubles as the fallback.
constexpr int32_t kStyles[8] = {2, 0, 1, 3, 4, 5, 6, 9};  // by item 1 to 8
constexpr int32_t kBright = 7, kNormal = 5;
constexpr int32_t kRedrawEvent = 14;

// The window's area is made the active drawing area only around the highlight call and reset to 0,
// 0 afterwards, so later drawing does not stay directed at the menu.
void bright_item(int32_t window, int32_t item, int32_t mode) {
  if (item <= 0) return;
  ElemPtr picture{};
  DLM_pop_VisualMenuGetPtr(window, kStyleArea, item, &picture);
  DLM_pop_ChgDrawActive(window, kStyleArea);
  C_disp_bright(mode, &picture);
  DLM_pop_ChgDrawActive(0, 0);
}

// The model's style set with the display switched off around it.
void set_style(int32_t style) {
  // The traversal settings saved by the calls with 1 come back through the calls with 2 in reverse
  // order, after the display is on again.
  int32_t status = 0;
  C_mltmi_mistrv(1);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 1);
  SSR_ssr_ssr(101, 1, nullptr, &status);
  C_parts_sethdsty(style);
  SSR_ssr_ssr(1, 0, nullptr, &status);
  C_mgoper_rsttrv(2);
  C_mltmi_mistrv(2);
}

}  // namespace

extern "C" {

// An item outside 1 to 8 yields style 9, so set_style gets a value from the table whatever the
// menu returns.
int32_t parts_hdstyle_of_item(int32_t item) { return item >= 1 && item <= 8 ? kStyles[item - 1] : kStyles[7]; }

int32_t parts_hdstyle_item(int32_t style) {
  for (int32_t i = 0; i < 8; ++i)
    if (kStyles[i] == style) return i + 1;
  return 8;
}

int32_t parts_hdstyle_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                            ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  // A negative style, as for a model that has none, matches no entry and starts the window on item
  // 8.
  int32_t item = parts_hdstyle_item(C_parts_gethdsty(MD.current_model));
  bright_item(window, item, kBright);
  DLM_pop_SetObjectEvent(window, kStyleArea, kRedrawEvent);
  int32_t answer = 0;
  for (;;) {
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    if (!parts_pop_next_event(window, kPopAttnMode, 0, &event, &code)) {
      *result = code;
      break;
    }
    if (event.kind == DLM_KIND_BUTTON) {
      *result = event.object == kAcceptButton ? POP_DONE : POP_UNHANDLED;
      answer = event.object == kAcceptButton ? 1 : 0;
      break;
    }
    if (event.kind != DLM_KIND_DRAW || event.object != kStyleArea) continue;
    if (event.code == 1) {
      // The old picture must lose its highlight first, because the query below overwrites item.
      bright_item(window, item, kNormal);
      double position[2] = {};
      DLM_attn_ind(position);
      DLM_pop_VisualMenuSelect(window, kStyleArea, position);
      DLM_pop_VisualMenuGetNo(window, kStyleArea, &item);
      bright_item(window, item, kBright);
      // The style changes at the pick itself; the buttons only decide the returned answer, and
      // leaving without accepting does not put the former style back.
      set_style(parts_hdstyle_of_item(item));
    } else if (event.code == kRedrawEvent) {
      double parms[kDrawParms];
      if (parts_pop_fitdraw(window, kStyleArea, parms) == POP_DONE) {
        DLM_pop_SetDrawParms(window, kStyleArea, parms);
        parts_pop_redraw(window, kStyleArea, 1, nullptr);
      }
    }
  }
  bright_item(window, item, kNormal);
  // Every exit comes through here and writes the element, so request must not be null.
  DLM_pop_VisualMenuGetPtr(window, kStyleArea, item, &request->element);
  C_mgoper_rsttrv(2);
  C_mltmi_mistrv(2);
  C_mltmi_micrnt(MD.current_model);
  DLM_pop_FreeDrawArea(window, kStyleArea);
  return answer;
}

}  // extern "C"
