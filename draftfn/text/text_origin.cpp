// Block 17, texts: the origin window (pop-up 57).  Where a text's origin
// lies: one of five horizontal and five vertical positions, both at once
// from a five-by-five grid, and the origin code.  Each choice goes into the
// current text parameters at once.  As item 6 of the family, picked texts
// or the whole selection then take the origin; from the parameter window
// the choice only sets the current parameters.
#include <initializer_list>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kOrgWindow = 57;
constexpr int32_t kOrgMenu = 1;   // the visual menu of 40 items
constexpr int32_t kOrgClose = 2;  // the close button
constexpr int32_t kOrgItems = 40;
constexpr int32_t kOrgMsgFailed = 65;

// The items highlighted: vertical, horizontal, grid cell, code.
struct OrgShown {
  int32_t item[4] = {0, 0, 0, 0};
};

void org_mark(OrgShown& shown, int32_t group, int32_t item) {
  ElemPtr e{};
  if (shown.item[group] != 0 && DLM_pop_VisualMenuGetPtr(kOrgWindow, kOrgMenu, shown.item[group], &e) == 0 &&
      e.elem != 0)
    C_disp_bright(1, &e);
  shown.item[group] = item;
  if (item != 0 && DLM_pop_VisualMenuGetPtr(kOrgWindow, kOrgMenu, item, &e) == 0 && e.elem != 0)
    C_disp_bright(2, &e);
}

void org_unmark(OrgShown& shown) {
  for (int32_t g = 0; g < 4; ++g) org_mark(shown, g, 0);
}

int32_t org_grid_item(int32_t horizontal, int32_t vertical) { return (5 - vertical) * 5 + horizontal + 6; }

}  // namespace

namespace fktx {

// The window's item of a choice: group 0 vertical (items 1 to 5), 1
// horizontal (6 to 10), 3 the code (36 to 40); 0 for a value outside 0 to 4.
int32_t origin_window_item(int32_t group, int32_t value) {
  if (value < 0 || value > 4) return 0;
  return group == 0 ? 5 - value : group == 1 ? value + 6 : value + 36;
}

// What a picked item sets: the horizontal and vertical positions and the
// code (-1 for what it leaves).
void origin_window_choice(int32_t item, int32_t* horizontal, int32_t* vertical, int32_t* code) {
  *horizontal = *vertical = *code = -1;
  if (item >= 1 && item <= 5) *vertical = 5 - item;
  else if (item >= 6 && item <= 10) *horizontal = item - 6;
  else if (item >= 11 && item <= 35) *horizontal = (item - 11) % 5, *vertical = 4 - (item - 11) / 5;
  else if (item >= 36 && item <= kOrgItems) *code = item - 36;
}

}  // namespace fktx

int32_t fktx_setorg(const ElemPtr* text) {
  int32_t current[kTextParamWords] = {}, params[kTextParamWords] = {}, sub = 0, status = 0;
  C_cptxt_txtprm(2, current);
  if (C_cptxt_brktxt(2, text, &sub, nullptr, params, nullptr, nullptr, &status) != 0) return 1;
  for (int i : {fktx::kParamOrigin, fktx::kParamHorizontal, fktx::kParamVertical}) params[i] = current[i];
  fktx::show(*text, 1);
  C_cptxt_modtxt(2, text, sub, nullptr, params, 0, nullptr, &status);
  fktx::show(*text, 0);
  if (status == 100) return 1;
  C_mgqry_update(1);
  return 0;
}

int32_t fktx_origin(int32_t from_editor) {
  int32_t& att = FKTXCM.attention;
  if (from_editor) DLM_msg_setblock(fktx::kBlock);
  // Over the parameter window when it runs from there, else over the base.
  DLM_pop_StackWindow(kOrgWindow, from_editor ? 29 : 1);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(6, 2, 5, 3, 7, 0, 0, 0, 0);
  int32_t current[kTextParamWords] = {};
  C_cptxt_txtprm(2, current);
  if (DLM_pop_MakeWindow(kOrgWindow) != 0 || DLM_pop_VisualMenuAllocate(kOrgWindow, kOrgMenu, kOrgItems) != 0) {
    DLM_msg_msgboxxb(fktx::kBlock, kOrgMsgFailed, 4, 4, 0);
    int32_t ack = 0;
    DLM_attn_attn(0x200000, &ack);
    att = DLM_ATTN_END;
    FKTXCM.current_item = 0;
    C_mgoper_rsttrv(2);
    if (from_editor) DLM_msg_endblock(fktx::kBlock);
    return att;
  }
  DLM_pop_DisplayWindow(kOrgWindow);
  bool open = true, closed = false;
  OrgShown shown;
  // A current value the window cannot show gives way to the standard one.
  int32_t standard[kTextParamWords] = {};
  C_cptxt_txtprm(1, standard);
  const int32_t words[3] = {fktx::kParamHorizontal, fktx::kParamVertical, fktx::kParamOrigin};
  const int32_t groups[3] = {1, 0, 3};
  bool replaced = false;
  for (int k = 0; k < 3; ++k) {
    int32_t item = fktx::origin_window_item(groups[k], current[words[k]]);
    if (item == 0) {
      current[words[k]] = standard[words[k]];
      item = fktx::origin_window_item(groups[k], current[words[k]]);
      replaced = true;
    }
    org_mark(shown, groups[k], item);
  }
  if (replaced) C_cptxt_txtprm(0, current);
  int32_t found = 0;
  if (!from_editor) fktx_selhas(2, &found);
  if (found) fktx_selbright(1, 2);
  for (;;) {
    DLM_msg_pcmsg(from_editor ? 29 : found ? 86 : 17);
    C_cptxt_txtprm(2, current);
    org_mark(shown, 2, org_grid_item(current[fktx::kParamHorizontal], current[fktx::kParamVertical]));
    att = 0;
    DLM_attn_attn(!from_editor && found ? 73 : 65, &att);
    DLM_msg_clrlin(3);
    if (att == DLM_ATTN_PICK) {
      if (from_editor) continue;
      ElemPtr e{}, m{};
      int32_t t[2] = {0, 0}, mt[2] = {0, 0};
      double at[2];
      DLM_attn_select(&e, t, &m, mt, at);
      if (t[0] == ELEM_TEXT && (t[1] & 0xFFFF) != 4) {
        if (fktx::pdelm(e, 1, 0, 0) != 0) DLM_msg_pcmsg(70);
        else fktx_setorg(&e);
      }
    } else if (att == DLM_ATTN_REPLY) {
      int32_t failed = 0;
      fktx_selapply(5, nullptr, &failed);
      if (failed == 0) FKTXCM.changed = 1;
      C_mgqry_update(1);
      fktx_selbright(1, 2);
    } else if (att == DLM_ATTN_MENU) {
      int32_t menu = 0, item = 0;
      DLM_attn_mnuslt(&menu, &item);
      if (open && menu == fktx::kItemMenu && item == 6) continue;
      att = DLM_ATTN_MENU;
      FKTXCM.picked_menu = menu, FKTXCM.picked_item = item;
      if (menu == fktx::kItemMenu) fktx::hand_item(item);
      else FKTXCM.current_item = menu == -1 ? 0 : FKTXCM.current_item;
      break;
    } else if (att == DLM_ATTN_END) {
      FKTXCM.current_item = 0;
      break;
    } else if (att == DLM_ATTN_WINDOW) {
      int32_t window = 0, object = 0, record[4] = {};
      DLM_pop_QryEventType(&window, &object, record);
      if (window != kOrgWindow) continue;
      if (record[0] == DLM_KIND_DRAW && object == kOrgMenu) {
        double at[2] = {0, 0};
        int32_t item = 0;
        if (DLM_attn_ind(at) != 0 || DLM_pop_VisualMenuSelect(kOrgWindow, kOrgMenu, at) != 0 ||
            DLM_pop_VisualMenuGetNo(kOrgWindow, kOrgMenu, &item) != 0)
          continue;
        int32_t h = -1, v = -1, code = -1;
        fktx::origin_window_choice(item, &h, &v, &code);
        C_cptxt_txtprm(2, current);
        if (h >= 0) current[fktx::kParamHorizontal] = h, org_mark(shown, 1, fktx::origin_window_item(1, h));
        if (v >= 0) current[fktx::kParamVertical] = v, org_mark(shown, 0, fktx::origin_window_item(0, v));
        if (code >= 0) current[fktx::kParamOrigin] = code, org_mark(shown, 3, item);
        C_cptxt_txtprm(0, current);
      } else if (record[0] == DLM_KIND_BUTTON && object == kOrgClose) {
        org_unmark(shown);
        DLM_pop_CloseWindow(kOrgWindow);
        open = false;
        if (from_editor) {
          att = 10;
          break;
        }
        closed = true;
      }
    }
  }
  (void)closed;
  if (open) {
    org_unmark(shown);
    DLM_pop_CloseWindow(kOrgWindow);
  }
  if (from_editor) FKTXW1.word = 6;
  fktx_selbright(0, 2);
  C_mgoper_rsttrv(2);
  if (from_editor) DLM_msg_endblock(fktx::kBlock);
  return att;
}
