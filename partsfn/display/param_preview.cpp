// The parametric part preview, window 74: the called drawing shown with its
// part, changes of dimension and parameter values through the drawing's
// texts, a keyed "NAME=value" or the parameter pop-up, the execute step,
// the three keep switches, the import and every way out, which puts back
// what was not accepted.  Also the preview drawing the previews share.
#include "partsfn/display/param_preview.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/param_command_services.h"
#include "common/param_data_services.h"
#include "common/param_solve_services.h"
#include "partsfn/display/callback_frame.h"
#include "partsfn/display/drawing_areas.h"
#include "partsfn/display/key_labels.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/display/window_records.h"
#include "partsfn/display/window_run.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_creation.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_params.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kKeepDimensions = 0x2, kKeepParams = 0x4, kKeepTable = 0x8;
constexpr int32_t kModeWindow = 64, kModeReply = 72;
constexpr int32_t kPartElement = 2003;
constexpr int32_t kDimension = 3015, kDimensionOther = 3016;
constexpr int32_t kUndoDefinition = 2, kUndoParameter = 3;
constexpr int32_t kPopupList = 1, kPopupClose = 2;
// Where the opener put the part id, its suffix and the model number.
constexpr int kChoiceId = 52, kChoiceSuffix = 68, kChoiceModel = 72;
constexpr int32_t kZoomWindow = 117;

// The part the expose callback shows, kept by the event callback.
ElemPtr g_shown{0, 0};

void show(int32_t window, int32_t object, uint32_t number) {
  int32_t result = 0;
  parts_pop_label(&result, window, object, parts_text_id(8, number), 0, nullptr);
}
void show_fields(int32_t window, int32_t object, uint32_t number, const std::string& a, const std::string& b = "") {
  char fields[2][kLabelFieldBytes] = {};
  std::snprintf(fields[0], kLabelFieldBytes, "%s", a.c_str());
  std::snprintf(fields[1], kLabelFieldBytes, "%s", b.c_str());
  int32_t result = 0;
  parts_pop_label(&result, window, object, parts_text_id(8, number), 2, fields);
}

std::string trimmed(const char* name, size_t n) {
  std::string s(name, strnlen(name, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string value_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%-8G", v);
  return text;
}

struct Preview {
  int32_t window = 0;
  ElemPtr part{}, header{}, view{};
  bool in_header = false;  // the part's table and system hang at its header
  int32_t flags = 0;
  int32_t popup = 0;      // the parameter pop-up's window, 0 while closed
  bool pending = false;   // a parameter awaits its value
  int32_t selected = -1;  // its index
  ElemPtr table{};
  int32_t used = 0;
  int32_t mode = kModeWindow;
};

// Makes current where the part's solver system and table are: a part made
// parametric in part mode keeps them at its header, so its header drawing
// is made current; otherwise they are those of the view the part lies in.
void solve_where(const Preview& p) {
  if (p.in_header) C_mgoper_activd(1, &p.header);
  else C_mgoper_activv(&p.view);
}

// The attention mode and the state prompt follow the undo list.
void undo_state(Preview& p) {
  if (C_fkpd_uduse() < 1) {
    p.mode = kModeWindow;
    show(p.window, PARTS_DRAWPD_STATE, 320);
  } else {
    p.mode = kModeReply;
    show(p.window, PARTS_DRAWPD_STATE, 321);
  }
}

void drop_pending(Preview& p) {
  if (p.pending && p.popup) C_fkpd_prmpop_brt(0, p.selected);
  p.pending = false;
}

// A parameter chosen by the pop-up or by its name alone: one shown by a
// definition set is changed through the set, another waits for its value.
// An attention that ended the change (0 when none).
int32_t select_param(Preview& p, int32_t index) {
  char name[21] = {}, text[33] = {};
  double value = 0.0;
  int32_t fields[4] = {};
  if (C_pdu_rtcprm(&p.table, index, name, text, &value, fields) != 0) return 0;
  ElemPtr set{};
  if (fields[0] == 1 && C_pdu_fndparm(name, &set) == 1) {
    int32_t changed = index;
    const int32_t r = parts_drawpd_prmvalue(p.window, PARTS_DRAWPD_AREA, p.popup != 0, &set, &changed);
    undo_state(p);
    return r;
  }
  if (p.popup) C_fkpd_prmpop_brt(1, index);
  show(p.window, PARTS_DRAWPD_STATE, 317);
  const std::string n = trimmed(name, 20), v = value_text(value);
  show_fields(p.window, PARTS_DRAWPD_MSG, 318, n, v);
  show_fields(p.window, PARTS_DRAWPD_CHANGE, 318, n, v);
  p.pending = true;
  p.selected = index;
  p.mode = kModeReply;
  return 0;
}

// Whether a parameter's change is recorded already (a dimension's record
// has the key 0 too, so the kind is asked as well).
bool has_param_record(int32_t index) {
  ElemPtr element{};
  int32_t key = 0, old[2] = {}, length = 0, kind = 0;
  char payload[kFkpdUndoPayloadMax];
  for (int32_t i = 0; (kind = C_fkpd_udget(i, &element, &key, old, payload, &length)) >= 0; ++i)
    if ((kind == kUndoDefinition || kind == kUndoParameter) && key == index) return true;
  return false;
}

// A new value for the named parameter: exchanged into the table and, for a
// parameter a definition set shows, written into the set's value text;
// recorded once for the undo.
void keyed_value(Preview& p, const char* name, double value, const std::string& shown) {
  ElemPtr set{}, text{};
  std::string old_text;
  const bool by_set = C_pdu_fndparm(name, &set) == 1 && C_meqry_getmem(&set, 1, 2, &text) == 1;
  int32_t sub = 0, length = 0, status = 0;
  if (by_set && C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &length, nullptr, &status) == 0 && length > 0) {
    old_text.assign(static_cast<size_t>(length) + 1, '\0');
    C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &length, old_text.data(), &status);
    old_text.resize(static_cast<size_t>(length));
  }
  double old = value;
  const int32_t index = C_pdu_prmval(3, name, &old);
  if (index < 0) return;
  if (!has_param_record(index)) {
    int32_t words[2];
    std::memcpy(words, &old, sizeof words);
    const int32_t added =
        by_set ? C_fkpd_udadd(kUndoDefinition, &set, index, words[0], words[1], old_text.data(),
                              static_cast<int32_t>(old_text.size()))
               : C_fkpd_udadd(kUndoParameter, &p.table, index, words[0], words[1], "    ", 4);
    if (added < 0) {
      // The undo list is full: the change is refused.
      C_pdu_prmval(3, name, &old);
      return;
    }
  }
  if (by_set) {
    SSR_ssr_ssr(5, 1, &text, &status);
    C_cptxt_modtxt(3, &text, sub, nullptr, nullptr, static_cast<int32_t>(shown.size()), shown.data(), &status);
    SSR_ssr_ssr(5, 0, &text, &status);
    C_pdu_brtset(2, &set);
  }
}

// A key-in completed in key-in 16.
void keyin(Preview& p) {
  if (p.used < 1) return;
  char name[21] = {};
  if (p.pending) {
    double value = 0.0;
    char text[33] = {}, chars[256] = {};
    int32_t fields[4] = {};
    if (DLM_pop_GetKeyinValue(p.window, PARTS_DRAWPD_KEYIN, &value) != 0 ||
        C_pdu_rtcprm(&p.table, p.selected, name, text, &value, fields) != 0)
      return;
    DLM_pop_GetKeyinValue(p.window, PARTS_DRAWPD_KEYIN, &value);
    DLM_pop_GetKeyinText(p.window, PARTS_DRAWPD_KEYIN, chars);
    keyed_value(p, trimmed(name, 20).c_str(), value, trimmed(chars, sizeof chars));
  } else {
    char chars[256] = {};
    DLM_pop_GetKeyinText(p.window, PARTS_DRAWPD_KEYIN, chars);
    const int32_t length = static_cast<int32_t>(strnlen(chars, sizeof chars));
    int32_t offset = 0;
    const int32_t lexed = C_pdu_lexprm(chars, length, name, &offset);
    if (lexed == 1) return;
    const std::string key = trimmed(name, 20);
    const int32_t index = C_pdu_prmfind(key.c_str());
    if (index < 0) return;
    if (lexed == 2) {
      select_param(p, index);
      return;
    }
    char buffer[33] = {};
    int32_t out = 0;
    double value = 0.0;
    if (C_pdu_rtext(chars + offset, length - offset, buffer, &out, &value) != 0) return;
    keyed_value(p, key.c_str(), value, std::string(buffer, static_cast<size_t>(out)));
  }
  undo_state(p);
  drop_pending(p);
}

// The part element picked in the area: what it stands for decides the
// change.  A code that ends the window (0 to go on; 10 an event to handle).
int32_t area_pick(Preview& p) {
  drop_pending(p);
  ElemPtr picked{}, set{};
  int32_t type[2] = {0, 0};
  C_mgoper_activd(1, &p.header);
  DLM_attn_select(&picked, type, nullptr, nullptr, nullptr);
  DLM_msg_detect();
  solve_where(p);
  // The area shows lines, arcs and texts: a line or text of a dimension
  // stands for the dimension.
  int32_t is_set = 0, members = 0, parents = 0;
  if (picked.elem && C_meqry_qryset(&picked, &is_set, &members, &parents) == 0) {
    for (int32_t k = 0; k < parents; ++k) {
      ElemPtr owner{};
      if (C_mgqry_getpar(&picked, 1, k, &owner) != 1) continue;
      const int32_t t = C_mgqry_getgt(&owner);
      if (t != kDimension && t != kDimensionOther) continue;
      picked = owner;
      int32_t third = 0, length = 0;
      C_mgqry_gethdr(&picked, &type[0], &type[1], &third, &length);
      break;
    }
  }
  const int32_t what = picked.elem ? C_pdu_qrypls(&picked, &set) : 0;
  int32_t r = 0;
  switch (what) {
    case 1:
      show(p.window, PARTS_DRAWPD_MSG, 307);
      show_fields(p.window, PARTS_DRAWPD_CHANGE, 319, "Key Value & Enter");
      r = parts_drawpd_dimvalue(p.window, PARTS_DRAWPD_AREA, &picked, type);
      show_fields(p.window, PARTS_DRAWPD_CHANGE, 319, " ");
      break;
    case 2: {
      show(p.window, PARTS_DRAWPD_MSG, 308);
      int32_t index = -1;
      r = parts_drawpd_prmvalue(p.window, PARTS_DRAWPD_AREA, p.popup != 0, &set, &index);
      break;
    }
    case 3: {
      show(p.window, PARTS_DRAWPD_MSG, 309);
      int32_t index = -1;
      if (C_fkpd_selenum(&set, &picked, &index) == 0) {
        char name[21] = {}, text[33] = {};
        double value = 0.0;
        int32_t fields[4] = {};
        C_pdu_rtcprm(&p.table, index, name, text, &value, fields);
        show(p.window, PARTS_DRAWPD_STATE, 338);
        show_fields(p.window, PARTS_DRAWPD_CHANGE, 318, trimmed(name, 20), value_text(value));
      }
      if (p.popup) C_fkpd_prmpop_draw();
      break;
    }
    case 4:
      show(p.window, PARTS_DRAWPD_MSG, 310);
      C_fkpd_selfind(&set);
      show(p.window, PARTS_DRAWPD_STATE, 339);
      if (p.popup) C_fkpd_prmpop_draw();
      break;
    default:
      show(p.window, PARTS_DRAWPD_MSG,
           parts_pop_extmode() != 0 && what >= -4 && what <= -1 ? static_cast<uint32_t>(315 + what) : 306);
      break;
  }
  undo_state(p);
  if (r == DLM_ATTN_END) return POP_QUIT;
  if (r == DLM_ATTN_MENU) return POP_MENU_PICK;
  return r == DLM_ATTN_WINDOW ? DLM_ATTN_WINDOW : 0;
}

// The part as imported: a library part becomes an own parametric part, and
// what the switches do not keep goes.
void import(Preview& p) {
  if (C_mgqry_getsgt(&p.part) == PART_KIND_PARAM_LIBRARY) {
    C_mgrpl_chgsgt(&p.part, PART_KIND_PARAMETRIC);
    C_mgrpl_chgsgt(&p.header, PART_KIND_PARAMETRIC);
    C_meers_deladta(&p.header, 0, PARTS_ATTR_LIBRARY);
  }
  if (!(p.flags & kKeepDimensions)) parts_mark_compounds(&p.part);
  if (!(p.flags & kKeepParams)) {
    // The solver lets go of the part's data before they go, or the system
    // its table names would be lost with the table.
    C_pdu_mbreak();
    parts_drop_param(&p.part);
  }
  if (!(p.flags & kKeepTable)) parts_drop_paramtbl(&p.part);
}

void keep_flags(int32_t window, int32_t flags) {
  ListWinDef def{};
  if (parts_pop_getrec(window, &def) != POP_DONE) return;
  def.flags = (def.flags & ~kListWinOptions) | (flags & kListWinOptions);
  parts_pop_putrec(&def);
}

}  // namespace

extern "C" {

void parts_preview_traverse(const ElemPtr* element) {
  if (C_mgqry_getgt(element) == kPartElement) {
    if (C_mgqry_gethlw(element) != 0 || C_meqry_getnbxb(element) != 0) return;
    ElemPtr part{}, header{};
    if (C_parts_ckinpart(element, &part, &header) != 0) return;
    int32_t word = 0;
    C_mgqry_retrve_l(&header, 1, 29, &word);
    const ElemPtr shown{header.model, word};
    C_mgrpl_setshob2(1, &shown);
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
    C_meqry_stnexte(&header);
    return;
  }
  int32_t word = 0;
  C_mgqry_retrve_l(element, 1, 24, &word);
  const ElemPtr shown{element->model, word};
  C_mgrpl_setshob2(1, &shown);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
  C_meqry_stnexte(element);
}

void parts_show_part_id(int32_t window, int32_t object, const WinRequest* request) {
  PartId id{};
  std::memcpy(id.id, request->choice + kChoiceId, kPartIdChars);
  std::memcpy(id.suffix, request->choice + kChoiceSuffix, kPartSuffixChars);
  id.id_length = static_cast<int32_t>(strnlen(id.id, kPartIdChars));
  id.suffix_length = static_cast<int32_t>(strnlen(id.suffix, kPartSuffixChars));
  char flat[kPartFlatIdBytes] = {};
  C_parts_flatid(3, id, flat);
  DLM_pop_SetLabel(window, object, flat);
}

int32_t parts_preview_draw(int32_t* result, int32_t window, int32_t object, int32_t model, int32_t mode,
                           WinRequest* request) {
  parts_pop_viewsave(model);
  if (mode == 3) {
    const int32_t active = MD.active_instance;
    C_mltmi_miactv(model);
    ElemPtr view{};
    if (C_meqry_elmvw(&request->element, &view) == 0) parts_pop_viewactivate(&view);
    C_mltmi_miactv(active);
  }
  if (C_dwgut_allocate_dwg(32, window, object, 0, request->opener, model) != 0) {
    parts_pop_viewrestore();
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  const ElemPtr in_model{model, 0};
  C_mltmi_mitrve(1, &in_model);
  DLM_pop_ChgDrawActive(window, object);
  C_mltmi_micrnt(MD.current_instance);
  int32_t main_window[kMwhInfoWords] = {};
  DWM_mwh_QueryModelInfo(main_window);
  if (mode == 0) C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
  else parts_preview_traverse(&request->element);
  if (!(C_parts_gtvarflg(2) != 0 && C_parts_gtimppa() != 0)) parts_delhide_all();
  double parms[kDrawParms];
  if (parts_pop_fitdraw(window, object, parms) == POP_DONE) DLM_pop_SetDrawParms(window, object, parms);
  DLM_pop_ChgDrawActive(0, 0);
  DWM_mwh_SetNoExpose(main_window);
  *result = POP_DONE;
  return 1;
}

int32_t parts_drawpd_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                             int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  int32_t code = POP_DONE;
  if (parts_pop_layout(window, flags, &code) == 1) {
    DLM_pop_SetButtonFlag(window, PARTS_DRAWPD_DIMSHO, (flags & kKeepDimensions) ? 1 : 0);
    DLM_pop_SetButtonFlag(window, PARTS_DRAWPD_KEEPPRM, (flags & kKeepParams) ? 1 : 0);
    DLM_pop_SetButtonFlag(window, PARTS_DRAWPD_CHRTKEP, (flags & kKeepTable) ? 1 : 0);
  }
  if (parts_pop_extmode() != 0) DLM_pop_SetShowFlag(window, PARTS_DRAWPD_ZOOM, 0);
  request->opener = 3;
  int32_t model = 0;
  std::memcpy(&model, request->choice + kChoiceModel, sizeof model);
  int32_t drawn = POP_DONE;
  const int32_t ok = parts_preview_draw(&drawn, window, PARTS_DRAWPD_AREA, model, list_win_mode(flags), request);
  if (ok == 1) parts_show_part_id(window, PARTS_DRAWPD_PARTS, request);
  request->line = model;
  *result = drawn;
  return ok;
}

int32_t parts_drawpd_expose(int32_t, int32_t window, int32_t object) {
  DLM_pop_ChgDrawActive(window, object);
  parts_preview_traverse(&g_shown);
  double parms[kDrawParms];
  if (parts_pop_fitdraw(window, object, parms) == POP_DONE) DLM_pop_SetDrawParms(window, object, parms);
  C_disp_clrwdw();
  int32_t status = 0;
  SSR_ssr_ssr(5, 0, &g_shown, &status);
  DLM_pop_ChgDrawActive(0, 0);
  return 0;
}

int32_t parts_prmpop_event_kind(int32_t* result, int32_t, int32_t object, int32_t kind) {
  if (kind == DLM_KIND_BUTTON && object == kPopupClose) {
    *result = POP_CANCELLED;
    return 0;
  }
  if (kind == DLM_KIND_LIST && object == kPopupList) {
    *result = POP_DONE;
    return 1;
  }
  *result = POP_NOTHING;
  return 0;
}

int32_t parts_drawpd_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                           int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  Preview p;
  p.window = window;
  p.part = request->element;
  p.flags = flags;
  g_shown = p.part;
  // The solver links and solves the current drawing: the called drawing is
  // made active and current while the window runs, and the drawing worked
  // on again at its end.
  const int32_t worked_on = MD.active_instance;
  if (p.part.model != worked_on) C_mltmi_miactv(p.part.model);
  ElemPtr owner{};
  C_parts_ckinpart(&p.part, &owner, &p.header);
  // What the window changes of the current drawing comes back at its end.
  int32_t view[4] = {}, axis[4] = {};
  C_meqry_getvdp(view);
  C_meoper_ptrax(1, axis);
  C_mltmi_mistrv(1);
  C_mgoper_rsttrv(1);

  DLM_pop_ChgDrawActive(window, PARTS_DRAWPD_AREA);
  C_disp_clrwdw();
  int32_t status = 0;
  SSR_ssr_ssr(5, 0, &p.part, &status);
  C_mltmi_mitrve(1, &p.part);
  C_mgoper_sttrvs(2, 3, 5, 0, 0, 0, 0, 0, 1);
  // The solver and the drawing's table work where the part keeps them: at
  // its header when it was made parametric in part mode (as a filed library
  // part is), else in its view; the part's header is the drawing the
  // area's picks see.
  C_meqry_elmvw(&p.part, &p.view);
  const ElemPtr& part_view = p.view;
  ElemPtr held{};
  int32_t entries = 0;
  C_mgoper_activd(1, &p.header);
  p.in_header = C_pdu_qrycptb(0, &held, &entries) >= 0;
  solve_where(p);
  C_pdu_selcnt(1);
  C_pdu_selmask(0, 0, 0);
  C_pdu_mlink();
  C_fkpd_udclear();
  C_pdu_qrycptb(1, &p.table, &p.used);
  show(window, PARTS_DRAWPD_STATE, 320);
  char count[8];
  std::snprintf(count, sizeof count, "%-5d", p.used);
  show_fields(window, PARTS_DRAWPD_MSG, 360, count);
  DLM_pop_SetExposeCallback(window, PARTS_DRAWPD_AREA, &parts_drawpd_expose);

  int32_t code = -1, next = 0;
  while (code < 0) {
    int32_t attention = next;
    next = 0;
    if (attention == 0) attention = parts_pop_areawait(p.mode, window, PARTS_DRAWPD_AREA);
    // The solver's system and the drawing's table are where the part keeps
    // them; the part's header is the drawing the area's picks see.
    solve_where(p);
    if (attention == DLM_ATTN_MENU) {
      keep_flags(window, p.flags);
      code = POP_MENU_PICK;
    } else if (attention == DLM_ATTN_END) {
      code = POP_QUIT;
    } else if (attention == DLM_ATTN_REPLY) {
      if (p.pending && p.popup) {
        drop_pending(p);
        undo_state(p);
        continue;
      }
      // The solve walks every element of the drawing, not only what the
      // area's picks see.
      C_mgoper_rsttrv(1);
      const int32_t r = parts_drawpd_execute(window, PARTS_DRAWPD_STATE, p.popup != 0);
      C_mgoper_rsttrv(2);
      show(window, PARTS_DRAWPD_STATE, 320);
      p.mode = kModeWindow;
      DLM_pop_SetKeyinText(window, PARTS_DRAWPD_KEYIN, "");
      if (r != 0) next = r == 10 ? DLM_ATTN_WINDOW : r;
    } else if (attention == DLM_ATTN_WINDOW) {
      int32_t w = 0, object = 0, record[3] = {};
      DLM_pop_QryEventType(&w, &object, record);
      const int32_t kind = record[0], event = record[1];
      if (p.popup != 0 && w == p.popup) {
        int32_t chosen = POP_DONE;
        if (parts_prmpop_event_kind(&chosen, w, object, kind) == 1) {
          int32_t line = 0;
          char text[256] = {};
          DLM_pop_SelListItem(p.popup, kPopupList, &line, text);
          const int32_t r = line >= 1 ? select_param(p, line - 1) : 0;
          if (r == DLM_ATTN_END) code = POP_QUIT;
          else if (r == DLM_ATTN_MENU) code = POP_MENU_PICK;
          else if (r == DLM_ATTN_WINDOW) next = r;
        } else if (chosen == POP_CANCELLED) {
          DLM_pop_CloseWindow(p.popup);
          p.popup = 0;
        }
        continue;
      }
      if (w != window) continue;
      if (kind == DLM_KIND_BUTTON) {
        const int32_t bit = object == PARTS_DRAWPD_DIMSHO    ? kKeepDimensions
                            : object == PARTS_DRAWPD_KEEPPRM ? kKeepParams
                            : object == PARTS_DRAWPD_CHRTKEP ? kKeepTable
                                                             : 0;
        if (bit) {
          p.flags ^= bit;
          DLM_pop_SetButtonFlag(window, object, (p.flags & bit) ? 1 : 0);
        } else if (object == PARTS_DRAWPD_POPUP) {
          if (p.popup == 0) C_fkpd_prmpop_open(&p.popup);
          if (p.popup == 0) show(window, PARTS_DRAWPD_MSG, 316);
          undo_state(p);
        } else if (object == PARTS_DRAWPD_IMPORT) {
          import(p);
          code = POP_DONE;
        } else if (object == PARTS_DRAWPD_DESC) {
          const int32_t r = parts_pop_cbcode(parts_desc_window(1, &p.part));
          if (r == POP_NOTHING) show(window, PARTS_DRAWPD_CHANGE, 359);
          else if (r != POP_DONE && r != POP_CANCELLED) code = r;
        } else if (object == PARTS_DRAWPD_CANCEL) {
          code = POP_CANCELLED;
        } else if (object == PARTS_DRAWPD_ZOOM) {
          parts_drawpd_zoom(window, PARTS_DRAWPD_AREA, &p.part);
        }
      } else if (kind == DLM_KIND_DRAW && event == DLM_EVENT_PRESSED) {
        const int32_t r = area_pick(p);
        if (r == DLM_ATTN_WINDOW) next = r;
        else if (r != 0) code = r;
      } else if (kind == DLM_KIND_KEYIN && event == DLM_EVENT_KEYED && object == PARTS_DRAWPD_KEYIN) {
        keyin(p);
      }
    }
  }

  // Every way out: what was not accepted goes back, and the drawing, the
  // solver and the window are left as they were found.
  const int32_t blank[3] = {PARTS_DRAWPD_MSG, PARTS_DRAWPD_STATE, PARTS_DRAWPD_CHANGE};
  parts_pop_blanklabels(window, 3, blank);
  if (C_fkpd_uduse() > 0) {
    C_pdu_dspctl(0, 0);
    C_fkpd_restall();
    C_fkpd_udclear();
    C_pdu_dspctl(1, 0);
  }
  solve_where(p);
  C_pdu_mbreak();
  C_mgoper_activd(1, &p.header);
  C_mgoper_activv(&part_view);
  C_pdu_selcnt(2);
  C_meoper_setvdp(view);
  C_meoper_ptrax(3, axis);
  C_mgoper_rsttrv(2);
  C_mltmi_mistrv(2);
  if (p.popup) DLM_pop_CloseWindow(p.popup);
  DLM_pop_ChgDrawActive(0, 0);
  DLM_pop_FreeDrawArea(window, PARTS_DRAWPD_AREA);
  parts_pop_viewrestore();
  if (MD.active_instance != worked_on) C_mltmi_miactv(worked_on);
  keep_flags(window, p.flags);
  *result = code;
  return code == POP_DONE ? 1 : 0;
}

void parts_drawpd_zoom(int32_t window, int32_t area, const ElemPtr* element) {
  if (DLM_pop_MakeWindow(kZoomWindow) != 0 || DLM_pop_DisplayWindow(kZoomWindow) != 0) return;
  int32_t state = 3;
  for (;;) {
    int32_t attention = 0;
    DLM_attn_attn(0x2c0000 | DLM_MASK_WINDOW, &attention);
    if (attention != DLM_ATTN_WINDOW) break;
    int32_t w = 0, object = 0, record[3] = {};
    DLM_pop_QryEventType(&w, &object, record);
    double parms[kDrawParms] = {0, 0, 0, 1.0};
    const bool read = DLM_pop_GetDrawParms(window, area, parms) == 0;
    bool changed = false;
    if (w == kZoomWindow) {
      if (object == 2) break;
      char text[64];
      if (object == 3) {
        state = 3;
        std::snprintf(text, sizeof text, "%f", read ? parms[3] : 1.0);
        DLM_pop_SetKeyinText(kZoomWindow, 6, text);
      } else if (object == 4) {
        state = 4;
        std::snprintf(text, sizeof text, "%f,%f", parms[0], parms[1]);
        DLM_pop_SetKeyinText(kZoomWindow, 6, text);
      } else if (object == 5) {
        state = 5;
      } else if (object == 6 && (state == 3 || state == 4)) {
        char keyed[256] = {};
        double values[2] = {};
        DLM_pop_GetKeyinText(kZoomWindow, 6, keyed);
        const int32_t n = C_adm_varary(keyed, state == 3 ? 1 : 2, values);
        if (state == 3 && n == 1) parms[3] = values[0], changed = true;
        if (state == 4 && n == 2) parms[0] = values[0], parms[1] = values[1], changed = true;
      }
    } else if (w == window && record[0] == DLM_KIND_DRAW && record[1] == 2 && (state == 4 || state == 5)) {
      double at[2] = {};
      DLM_attn_ind(at);
      if (state == 4) parms[0] = at[0], parms[1] = at[1], changed = true;
    }
    if (changed) {
      DLM_pop_SetDrawParms(window, area, parms);
      parts_pop_redraw(window, area, 5, element);
    }
  }
  DLM_pop_CloseWindow(kZoomWindow);
}

}  // extern "C"
