// The hidden-line command, item 5 of the parts menu: menu 18 with its
// execute menu (19: all parts, or marked ones), its editing menu (20), its
// recover menu (21), contours and z values (22) and the hidden-line style
// window.  Messages and menus are those of block 7.
#include "partsfn/tables/hidden_command.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "partsfn/display/messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/tables/command_calls.h"
#include "partsfn/tables/hidden_edit.h"
#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hidden_run.h"
#include "common/param_data_services.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kHdMainMenu = 18, kHdExecMenu = 19, kHdEditMenu = 20, kHdRecoverMenu = 21, kHdContourMenu = 22;
constexpr int32_t kHdAnswerReply = 4;

MsgId hd_msg(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

// A message left standing, kept in the pending word until the next prompt.
void hd_keep(int32_t* pending, uint32_t number) {
  C_parts_dspmsg(hd_msg(number));
  *pending = static_cast<int32_t>(hd_msg(number));
}

void hd_clear(int32_t* pending) {
  if (*pending != 0) C_parts_clrmsg(static_cast<MsgId>(*pending));
  *pending = 0;
}

// The prompt, with the standing message cleared first, and the wait.
int32_t hd_ask(int32_t* pending, uint32_t prompt, int32_t mask) {
  hd_clear(pending);
  if (prompt != 0) C_parts_dspmsg(hd_msg(prompt));
  int32_t code = 0;
  DLM_attn_attn(mask, &code);
  return code;
}

// The loop of menus 18, 19 and 21: the item chosen in row 1 or 2 runs;
// a menu pick pending after it is taken at once; 6 ends the loop, 5 leaves
// it for another menu.
template <class Dispatch>
int32_t hd_menu_loop(int32_t menu, int32_t* pending, Dispatch dispatch) {
  int32_t result = 0;
  for (;;) {
    DLM_menu_setid(menu);
    int32_t row = 0, item = 0;
    if (result == 5) {
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) return 5;
    } else {
      row = 1;
      item = DLM_menu_query(1);
      if (item == 0) row = 2, item = DLM_menu_query(2);
      if (item == -1) return 5;
      if (item == 0) {
        hd_keep(pending, 201);
        const int32_t code = hd_ask(pending, 0, 0);
        if (code == DLM_ATTN_END) return 6;
        if (code == DLM_ATTN_MENU) {
          DLM_attn_mnuslt(&row, &item);
          if (item == -1) return 5;
        } else {
          continue;
        }
      }
    }
    result = dispatch(row, item);
    if (result == 6) return 6;
    if (result != 5) DLM_menu_change(menu, row, 0);
  }
}

// Execute with all parts: asked again after each run.
int32_t hd_execute_all(int32_t* pending) {
  for (;;) {
    const int32_t code = hd_ask(pending, 202, 8);
    if (code != kHdAnswerReply) return code;
    HiddenRunRoot at;
    parts_hide_root(&at);
    if (!parts_any_contour_switch(at.root)) {
      hd_keep(pending, 219);
      continue;
    }
    DLM_msg_clrlin(2);
    DLM_msg_mmdisp();
    const int32_t rc = C_parts_exechide(1, 0);
    if (rc == -8) hd_keep(pending, 218);
    if (rc == -9) return 0;
    if (HIDDEN.incomplete != 0) hd_keep(pending, 220);
    int32_t status = 0;
    SSR_ssr_ssr(1, 0, nullptr, &status);
  }
}

// Execute with marked parts: points, lines, arcs and curves picked become
// hidden members, parts both hidden and hiding members (a pick again takes
// the mark back); attention 4 runs over the marks, or first takes over the
// temporary group when nothing is marked.
struct HdMarks {
  int32_t hidden = 0, hiding = 0;
  bool group_taken = false;
};

bool hd_markable_part(const ElemPtr& e) {
  return C_parts_ckpaclas(&e) != PART_CLASS_REFERENCE && C_mgqry_gethlw(&e) == 0;
}

// Toggles the marks of one element; false for an element that takes none.
bool hd_toggle(const ElemPtr& e, HdMarks* marks) {
  const int32_t t = C_mgqry_getgt(&e);
  const bool plain = t == 1 || t == 2 || t == 3 || t == 15 || t == 21;
  const bool part = t == PARTS_TYPE_ELEMENT && hd_markable_part(e);
  if (!plain && !part) return false;
  const bool set = !parts_is_hidden_member(&e);
  if (set) {
    C_parts_SetHiddenMember(&e);
    if (part) C_parts_SetHidingMember(&e), ++marks->hiding;
    ++marks->hidden;
    C_disp_bright(2, &e);
  } else {
    C_parts_ResetHiddenMember(&e);
    if (part) C_parts_ResetHidingMember(&e), --marks->hiding;
    --marks->hidden;
    C_disp_bright(1, &e);
  }
  return true;
}

// The highlights of every shown element taken off.
void hd_unbright() {
  ElemPtr prev{0, 0}, e{};
  while (C_mgqry_nexte(&prev, &e) == 0 && e.elem != 0) {
    prev = e;
    if (C_mgqry_getbrtb(&e) != 0) C_disp_bright(1, &e);
  }
}

int32_t hd_execute_marked(int32_t* pending) {
  C_parts_ClearWorkAll();
  HdMarks marks;
  for (;;) {
    const bool group = C_group_chktmp() == 1;
    const int32_t code = group && !marks.group_taken ? hd_ask(pending, 217, 9)
                         : marks.hiding == 0         ? hd_ask(pending, 203, 1)
                                                     : hd_ask(pending, 204, 9);
    if (code == DLM_ATTN_PICK) {
      ElemPtr e{};
      int32_t type[2] = {};
      if (DLM_attn_select(&e, type, nullptr, nullptr, nullptr) != 2) continue;
      DLM_msg_detect();
      if (!hd_toggle(e, &marks)) hd_keep(pending, 214);
    } else if (code == kHdAnswerReply && (marks.group_taken || marks.hidden > 0)) {
      hd_unbright();
      hd_keep(pending, 215);
      DLM_msg_mmdisp();
      const int32_t rc = C_parts_exechide(2, 0);
      if (rc == -8) hd_keep(pending, 218);
      if (HIDDEN.incomplete != 0) hd_keep(pending, 220);
      int32_t status = 0;
      SSR_ssr_ssr(1, 0, nullptr, &status);
      marks = HdMarks{};
      C_parts_ClearWorkAll();
    } else if (code == kHdAnswerReply) {
      ElemPtr prev{0, 0}, member{};
      while (C_group_nxttmp(&prev, &member) == 0 && member.elem != 0) {
        prev = member;
        hd_toggle(member, &marks);
      }
      marks.group_taken = true;
    } else {
      hd_unbright();
      C_parts_ClearWorkAll();
      return code;
    }
  }
}

// Hidden-line editing, single (1) or repeated (2): the element, then two
// boundaries; the stretch between them is hidden.  Attention 4 takes the
// last edit back.
struct HdEdit {
  ElemPtr element{0, 0}, first{0, 0}, second{0, 0};
  double at[2] = {}, at1[2] = {}, at2[2] = {};
  int32_t step = 0;
  bool undo = false;         // an edit can be taken back
  ElemPtr edited{0, 0};      // the element of that edit
  std::vector<double> kept;  // the element's intervals before it
  int32_t kept_count = 0;
};

// A point list taken into the editing geometry as a temporary curve of
// segments through the same points, running from segment 1 at 0 to the
// last segment at 1, so that its segments and fractions are those of the
// list; erased when it goes.  Any other element stands for itself.
class HdPointCurve {
 public:
  explicit HdPointCurve(const ElemPtr& e) : element_(e) {
    if (C_mgqry_getgt(&e) != 21) return;
    failed_ = true;
    const int32_t doubles = C_mgqry_getdleng(&e) / 2;
    if (doubles < 5) return;
    std::vector<double> d(static_cast<size_t>(doubles));
    if (C_mgqry_retrve(&e, doubles, 0, d.data()) != 0 || !(d[0] >= 2)) return;
    const int32_t n = std::min(static_cast<int32_t>(d[0]), (doubles - 1) / 2);
    if (n < 2) return;
    std::vector<double> curve{1.0, 0.0, static_cast<double>(n - 1), 1.0};
    curve.insert(curve.end(), d.begin() + 1, d.begin() + 1 + 2 * n);
    const int32_t tmpl[kElemAttrWords] = {15, 3, 0};
    int32_t status = 0;
    if (C_mgcrt_stoelt(tmpl, static_cast<int32_t>(curve.size()), curve.data(), nullptr, &curve_, &status) != 0 ||
        status != 0)
      curve_ = ElemPtr{0, 0};
    failed_ = curve_.elem == 0;
  }
  ~HdPointCurve() {
    int32_t status = 0;
    if (curve_.elem != 0) C_mgers_erasez(&curve_, &status);
  }
  HdPointCurve(const HdPointCurve&) = delete;
  HdPointCurve& operator=(const HdPointCurve&) = delete;
  const ElemPtr* get() const { return curve_.elem != 0 ? &curve_ : &element_; }
  bool failed() const { return failed_; }

 private:
  ElemPtr element_, curve_{0, 0};
  bool failed_ = false;
};

void hd_bright(const ElemPtr& e, int32_t mode) {
  if (e.elem != 0) C_disp_bright(mode, &e);
}

// Adds the stretch to the element's intervals: angles, line parameters or
// curve positions (segment and fraction summed), sorted.  A type-15 curve
// that runs across its seam counts the positions after the seam on from
// 5, as its stored intervals do.
int32_t hd_add_stretch(const HdEdit& ed, const double* r, int32_t intervals) {
  const int32_t type = C_mgqry_getgt(&ed.element);
  std::vector<double> v;
  if (type == 15 || type == 21) {
    double range[4] = {};
    const bool ranged = type == 15 && C_mgqry_retrve(&ed.element, 4, 0, range) == 0;
    const double start = range[0] + range[1];
    for (int32_t i = 0; i < 2 * intervals; ++i) {
      const double at = r[2 * i] + r[2 * i + 1];
      v.push_back(ranged && at < start - parts_hidden_tol() ? at + 4.0 : at);
    }
  } else {
    v.assign(r, r + 2 * intervals);
  }
  std::sort(v.begin(), v.end());
  return C_parts_addhdxpt(&ed.element, v.data(), static_cast<int32_t>(v.size()), 0);
}

int32_t hd_edit(int32_t* pending, int32_t mode) {
  C_mgqry_update(1);
  HdEdit ed;
  const auto restart = [&](bool after_edit) {
    ed.step = mode == 2 && ed.element.elem != 0 ? 1 : 0;
    if (ed.step == 0) ed.element = ElemPtr{0, 0};
    ed.first = ed.second = ElemPtr{0, 0};
    (void)after_edit;
  };
  uint32_t after = 0;  // the prompt after a completed edit
  for (;;) {
    C_mltmi_mitrvs(ed.step == 1 || ed.step == 2 ? 3 : 1, 0, 1);
    const uint32_t prompt = after != 0 ? after : ed.step == 0 ? 205 : ed.step == 1 ? 207 : 209;
    const int32_t code = hd_ask(pending, prompt, ed.undo ? 9 : 1);
    after = 0;
    if (code == kHdAnswerReply && ed.undo) {
      int32_t status = 0;
      SSR_ssr_ssr(5, 1, &ed.edited, &status);
      if (ed.kept_count > 0) C_parts_sethdinf(&ed.edited, ed.kept_count, ed.kept.data());
      else C_parts_rmvhdinf(&ed.edited);
      SSR_ssr_ssr(5, 0, &ed.edited, &status);
      ed.undo = false;
      restart(false);
      continue;
    }
    if (code != DLM_ATTN_PICK) {
      if (code == DLM_ATTN_MENU || code == DLM_ATTN_END) {
        hd_bright(ed.element, 1);
        hd_bright(ed.first, 1);
      }
      C_mltmi_mitrvs(1, 0, 1);
      return code;
    }
    ElemPtr e{};
    int32_t type[2] = {};
    double pos[2] = {};
    if (DLM_attn_select(&e, type, nullptr, nullptr, pos) != 2 || e.model != MD.current_instance) continue;
    const int32_t t = C_mgqry_getgt(&e);
    if (t != 2 && t != 3 && t != 15 && t != 21) continue;
    // The undo is offered only at the prompt right after an edit.
    ed.undo = false;
    if (ed.step == 0) {
      ed.element = e, ed.at[0] = pos[0], ed.at[1] = pos[1];
      hd_bright(e, 2);
      ed.step = 1;
      continue;
    }
    if (e.model == ed.element.model && e.elem == ed.element.elem) {
      hd_keep(pending, 210);
      continue;
    }
    if (ed.step == 1) {
      ed.first = e, ed.at1[0] = pos[0], ed.at1[1] = pos[1];
      hd_bright(e, 2);
      ed.step = 2;
      continue;
    }
    ed.second = e, ed.at2[0] = pos[0], ed.at2[1] = pos[1];
    hd_bright(ed.element, 1);
    hd_bright(ed.first, 1);
    // The intervals before the edit, for its undo.
    const int32_t n = C_parts_gethdnum(&ed.element);
    ed.kept_count = n > 0 ? n : 0;
    const int32_t et = C_mgqry_getgt(&ed.element);
    ed.kept.assign(static_cast<size_t>(ed.kept_count) * (et == 15 || et == 21 ? 5 : 3), 0.0);
    if (ed.kept_count > 0) C_parts_gethdinf(&ed.element, ed.kept.data());
    int32_t status = 0;
    SSR_ssr_ssr(5, 1, &ed.element, &status);
    double r[8] = {};
    int32_t rc = kEditRefused;
    {
      const HdPointCurve element(ed.element), first(ed.first), second(ed.second);
      if (!element.failed() && !first.failed() && !second.failed())
        rc = parts_edit_stretch(element.get(), first.get(), second.get(), ed.at, ed.at1, ed.at2, r);
    }
    if (rc != 0 && rc != 1) {
      SSR_ssr_ssr(5, 0, &ed.element, &status);
      hd_keep(pending, 210);
      restart(false);
      continue;
    }
    hd_add_stretch(ed, r, rc == 1 ? 2 : 1);
    SSR_ssr_ssr(5, 0, &ed.element, &status);
    ed.undo = true;
    ed.edited = ed.element;
    after = mode == 2 ? 208 : 206;
    restart(true);
  }
}

// The element traversal of the editing: lines, arcs and curves.
struct HdEditClasses {
  HdEditClasses() {
    C_mgoper_rsttrv(1);
    C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 1);
  }
  ~HdEditClasses() { C_mgoper_rsttrv(2); }
};

// Contours and z values (menu 22): a part is chosen by pick or from the
// part tree; its z value is keyed and its contour switch set.
struct HdContours {
  ElemPtr part{0, 0};
  bool waiting = false;  // a part chosen and not shown yet
};

void hd_z_message(const ElemPtr& part, bool shown) {
  if (!shown) {
    C_parts_clrmsg(hd_msg(20));
    return;
  }
  int32_t detail = 0;
  ElemPtr view{};
  C_meqry_getvdt(&detail, &view);
  MsgRealRecord v{};
  v.count = 2;
  C_parts_gtzvalue(&part, &v.values[0]);
  C_parts_gtzanaly(&part, &view, &v.values[1]);
  C_parts_dspmsgd(hd_msg(20), v);
}

void hd_drop(HdContours* c) {
  if (c->part.elem != 0) C_disp_bright(1, &c->part);
  c->part = ElemPtr{0, 0};
  c->waiting = false;
}

void hd_switch_row(const ElemPtr& part) {
  int32_t sw = 0;
  const int32_t rc = C_parts_gtcontsw(&part, &sw);
  DLM_menu_change(kHdContourMenu, 4, (rc == 0 || rc == 44) && sw == 1 ? 1 : 2);
}

// A chosen part shown: its id, highlight, switch and z value, then the
// z-value key-in; a value taken switches its contour on.
int32_t hd_show_part(int32_t* pending, HdContours* c) {
  c->waiting = false;
  C_parts_msgid(21, &c->part);
  ElemPtr header{}, contour{};
  if (C_parts_ckpaptr(&c->part, &header) != PARTS_OK || C_meqry_gtcntptr(&header, &contour) != 0 ||
      contour.elem == 0) {
    hd_keep(pending, 306);
    hd_drop(c);
    return 28;
  }
  C_disp_bright(2, &c->part);
  hd_switch_row(c->part);
  hd_z_message(c->part, true);
  const int32_t rc = C_parts_mnheight(&c->part, 2, 1, pending);
  if (rc != 0) {
    DLM_menu_change(kHdContourMenu, 2, 1);
    return rc;
  }
  C_parts_stcontsw(&c->part, 1);
  DLM_menu_change(kHdContourMenu, 4, 1);
  hd_keep(pending, 338);
  hd_z_message(c->part, true);
  hd_drop(c);
  return 0;
}

int32_t hd_contours(int32_t* pending) {
  double zero = 0.0;
  C_parts_paglval(21, 13, &zero);
  const int32_t model_mode = C_parts_gtmodelm(), pick_mode = C_parts_gtpckelm();
  C_parts_stmodelm(1);
  C_parts_stpckelm(1);
  int32_t detail = 0;
  ElemPtr view{};
  C_meqry_getvdt(&detail, &view);
  int32_t parts = 0, own = 0, submode = 0, part_mode = 0;
  C_parts_postproc(&view, &parts, &own, &submode, &part_mode);
  HdContours c;
  int32_t result = 0;
  if (parts == 0) {
    hd_keep(pending, 26);
    result = 28;
  }
  while (result == 0) {
    DLM_menu_setid(kHdContourMenu);
    int32_t row = 0, item = 0;
    if (c.waiting) {
      result = hd_show_part(pending, &c);
      if (result == 28) result = 0;
      if (result != 0) break;
      continue;
    }
    row = 2, item = DLM_menu_query(2);
    for (int32_t r = 3; item == 0 && r <= 5; ++r) row = r, item = DLM_menu_query(r);
    if (item == 0) {
      const int32_t code = hd_ask(pending, 6, C_parts_paatnkey(5));
      C_parts_clrmsg(hd_msg(20));
      if (code == DLM_ATTN_END) {
        result = 6;
        break;
      }
      if (code == DLM_ATTN_PICK || code == DLM_ATTN_KEYIN) {
        ElemPtr part{};
        const int32_t rc = C_parts_partact(code, 2, &part);
        if (rc == 0) {
          hd_drop(&c);
          c.part = part;
          c.waiting = true;
        } else {
          hd_keep(pending, rc == 25 ? 34 : rc == 2 ? 31 : rc == 13 ? 36 : 26);
        }
        continue;
      }
      if (code != DLM_ATTN_MENU) continue;
      DLM_attn_mnuslt(&row, &item);
      if (item == -1) {
        result = 5;
        break;
      }
    }
    DLM_menu_change(kHdContourMenu, row, 0);
    if (row == 2 && item == 1) {
      C_parts_rstcntal();
    } else if (row == 3 && item == 1) {
      if (C_parts_gtelctsh() == 0) C_parts_shocntal();
    } else if (row == 3 && item == 2) {
      C_parts_rstcntal();
    } else if (row == 4 && (item == 1 || item == 2) && c.part.elem != 0) {
      const int32_t code = hd_ask(pending, item == 1 ? 221 : 222, C_parts_paatnkey(13));
      if (code == kHdAnswerReply) {
        C_parts_stcontsw(&c.part, item == 1 ? 1 : 0);
        hd_keep(pending, item == 1 ? 338 : 339);
        hd_drop(&c);
      } else if (code == DLM_ATTN_END || code == DLM_ATTN_MENU) {
        result = code == DLM_ATTN_END ? 6 : 5;
      }
    } else if (row == 5 && item == 1) {
      ElemPtr part{};
      if (C_parts_mntree(2, 1, 1, row, item, pending, &part) == 0 && part.elem != 0) {
        hd_drop(&c);
        c.part = part;
        c.waiting = true;
      }
    }
  }
  C_parts_rstcntal();
  C_parts_stmodelm(model_mode);
  C_parts_stpckelm(pick_mode);
  hd_drop(&c);
  C_parts_clrmsg(hd_msg(20));
  ElemPtr none{0, 0};
  C_parts_msgactid(11, &none);
  return result;
}

// Recover everything below the root: asked again after each.
int32_t hd_recover_all(int32_t* pending) {
  for (;;) {
    const int32_t code = hd_ask(pending, 211, 8);
    if (code != kHdAnswerReply) return code;
    HiddenRunRoot at;
    parts_hide_root(&at);
    const int32_t mode = C_parts_gtpartsm();
    int32_t status = 0;
    SSR_ssr_ssr(101, 0, nullptr, &status);
    C_parts_RecoverNonParts();
    C_parts_RecoverParts(&at.root);
    parts_hide_root_restore(at);
    C_parts_stpartsm(mode);
    SSR_ssr_ssr(1, 0, nullptr, &status);
  }
}

// Recover by pick: a point, line, arc or curve loses its stretches; a part
// loses those of its own elements and of every part nested in it.
int32_t hd_recover_picked(int32_t* pending) {
  for (;;) {
    const int32_t code = hd_ask(pending, 212, 1);
    if (code != DLM_ATTN_PICK) return code;
    ElemPtr e{};
    int32_t type[2] = {};
    if (DLM_attn_select(&e, type, nullptr, nullptr, nullptr) != 2) continue;
    int32_t status = 0;
    SSR_ssr_ssr(5, 1, &e, &status);
    int32_t shown = 0, t = 0;
    C_mgqry_rtrvhd(&e, &t, &shown);
    if (shown != 0) {
      if (t == 1 || t == 2 || t == 3 || t == 15 || t == 21) {
        C_parts_rmvhdinf(&e);
      } else if (t == PARTS_TYPE_ELEMENT) {
        HiddenRunRoot at;
        parts_hide_root(&at);
        const int32_t mode = C_parts_gtpartsm();
        ElemPtr header{};
        C_parts_cgactive(&e);
        C_parts_RecoverNonParts();
        if (C_parts_ckpaptr(&e, &header) == PARTS_OK) C_parts_RecoverParts(&header);
        parts_hide_root_restore(at);
        C_parts_stpartsm(mode);
      }
    }
    SSR_ssr_ssr(5, 0, &e, &status);
  }
}

// The style window, its item greyed while it is open.
int32_t hd_style_window(int32_t* pending, int32_t row, int32_t item) {
  C_parts_graymenu(21, row, item);
  DLM_msg_clrlin(2);
  const int32_t rc = C_parts_dsphdsty(0);
  if (rc == 212) C_parts_dsperror(1);
  else if (rc != 0 && rc != 5 && rc != 6 && rc != 3001) hd_keep(pending, 30);
  C_parts_graymenu(11, row, item);
  return rc == 5 || rc == 6 ? rc : 0;
}

}  // namespace

extern "C" {

int32_t C_parts_mnhidden(int32_t* pending) {
  int32_t own_pending = 0;
  if (!pending) pending = &own_pending;
  const int32_t saved_model_mode = C_parts_gtmodelm(), saved_pick_mode = C_parts_gtpckelm();
  C_parts_stmodelm(0);
  C_parts_stpckelm(0);
  // A model without a hidden-line style (or with one out of range) gets 9.
  if (C_parts_gethdsty(MD.current_model) < 0 && C_parts_sethdsty(9) != 0) {
    C_parts_stmodelm(saved_model_mode);
    C_parts_stpckelm(saved_pick_mode);
    return C_parts_dsperror(2);
  }
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 6, 0, 0, 0, 1);
  C_pdu_selcnt(1);
  C_pdu_selmask(0, 1, 1);
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  ElemPtr active{0, 0};
  C_parts_gtactpa(&active);
  C_parts_msgactid(21, &active);
  C_parts_dsblmenu(kHdMainMenu);

  const int32_t result = hd_menu_loop(kHdMainMenu, pending, [&](int32_t row, int32_t item) -> int32_t {
    if (row == 1 && item == 1) {
      const int32_t rc = hd_menu_loop(kHdExecMenu, pending, [&](int32_t r, int32_t i) -> int32_t {
        if (r != 2 || (i != 1 && i != 2)) return 0;
        const int32_t code = i == 1 ? hd_execute_all(pending) : hd_execute_marked(pending);
        return code == DLM_ATTN_MENU ? 5 : code == DLM_ATTN_END ? 6 : 0;
      });
      return rc == 6 ? 0 : rc;
    }
    if (row == 1 && item == 2) {
      const int32_t rc = hd_menu_loop(kHdEditMenu, pending, [&](int32_t r, int32_t i) -> int32_t {
        if (r != 2 || (i != 1 && i != 2)) return 0;
        HdEditClasses edit_classes;
        const int32_t code = hd_edit(pending, i);
        return code == DLM_ATTN_MENU ? 5 : code == DLM_ATTN_END ? 6 : 0;
      });
      return rc == 6 ? 0 : rc;
    }
    if (row == 1 && item == 4) {
      const int32_t rc = hd_contours(pending);
      return rc == 5 || rc == 6 ? rc : 0;
    }
    if (row == 1 && item == 3) {
      const int32_t rc = hd_menu_loop(kHdRecoverMenu, pending, [&](int32_t r, int32_t i) -> int32_t {
        if (r != 2 || (i != 1 && i != 2)) return 0;
        const int32_t code = i == 1 ? hd_recover_all(pending) : hd_recover_picked(pending);
        return code == DLM_ATTN_MENU ? 5 : code == DLM_ATTN_END ? 6 : 0;
      });
      return rc == 6 ? 0 : rc;
    }
    if (row == 2 && item == 1) return hd_style_window(pending, row, item);
    return 0;
  });

  C_pdu_selcnt(2);
  C_mgoper_rsttrv(2);
  C_mltmi_mistrv(2);
  C_parts_stmodelm(saved_model_mode);
  C_parts_stpckelm(saved_pick_mode);
  return result;
}

}  // extern "C"
