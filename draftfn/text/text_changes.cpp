// Block 17, texts, item 3: changes of existing texts through sub-menu 3.
// Move, height and scale factor, angle, standard and scaled size and
// origin, each on one picked text or on every text of the operator's
// selection with the alternative action.
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>
#include <numbers>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"

namespace {

constexpr int32_t kChangeMenu = 3;  // sub-menu 3: its group 1 holds the choices
constexpr int32_t kMsgStoreFailed = 28;
constexpr int32_t kMsgParametric = 70;
constexpr int32_t kMsgBadFactor = 61;

double chg_factor = 0.0;  // choice 11's scale factor, kept between uses

// The parametric layer's selection flags cleared, so that texts are picked
// whatever set holds them.
void chg_selmask() {
  using Mask = int32_t (*)(int32_t, int32_t, int32_t);
  static const auto mask = reinterpret_cast<Mask>(dlsym(RTLD_DEFAULT, "C_pdu_selmask"));
  if (mask) mask(0, 0, 0);
}

// The pick wait of the choices: prompt 53 and the alternative action
// admitted while the selection holds texts, else prompt 18 and picks only.
int32_t chg_pickwait(bool selection, int32_t instances) {
  C_mgoper_rsttrv(1);
  C_mltmi_mitrvs(instances, 0, 1);
  chg_selmask();
  DLM_msg_pcmsg(selection ? 53 : 18);
  fktx_attn(selection ? 9 : 1, &FKTXCM.attention);
  C_mgoper_rsttrv(2);
  return FKTXCM.attention;
}

// A text picked to be changed (fktx_pickcur's mode): false when none was
// taken, or when it is parametric (refused, its brightening put back).
bool chg_pick_text(int32_t mode) {
  ElemPtr t{};
  int32_t status = 0;
  fktx_pickcur(mode, &t, &status);
  if (status != 0) return false;
  if (fktx::pdelm(t, 1, 0, 0) == 0) return true;
  DLM_msg_pcmsg(kMsgParametric);
  C_disp_bright(1, &t);
  return false;
}

bool chg_has_selection(int32_t mode) {
  int32_t found = 0;
  fktx_selhas(mode, &found);
  return found != 0;
}

// The parameters of the current text, and for a compound text of
// sub-kind 1 or 4 the whole of it.
bool chg_read(int32_t* params) {
  int32_t sub = 0, length = 0, status = 0;
  if (C_cptxt_brktxt(2, &FKTXCM.text, &sub, nullptr, params, &length, nullptr, &status) != 0) return false;
  if (FKTXCM.type[0] == ELEM_COMPOUND_TEXT && (FKTXCM.type[1] == 1 || FKTXCM.type[1] == 4))
    C_cptxt_brktxt(0, &FKTXCM.text, &sub, FKTXPS.positions, params, &length, nullptr, &status);
  return true;
}

// Stores the current text's new parameters; message 28 when refused.
// A stored change is kept as a step of the model at once.
bool chg_store(const int32_t* params) {
  int32_t status = 0;
  KANJI.next_text_set = KANJI.current_set;
  fktx_store(2, &FKTXCM.text, nullptr, params, 0, &status);
  FKTXCM.length = 0;
  if (status == 100) {
    DLM_msg_pcmsg(kMsgStoreFailed);
    return false;
  }
  C_mgqry_update(1);
  return true;
}

// An operation over the selection; message 28 when a store failed.
void chg_selection(int32_t op, const double* value) {
  int32_t failed = 0;
  fktx_selapply(op, value, &failed);
  FKTXCM.changed = 1;
  if (failed) DLM_msg_pcmsg(kMsgStoreFailed);
  C_mgqry_update(1);
}

// Choices 3 (height, keeping proportions) and 11 (scale factor).
void chg_heightpick(int32_t* choice) {
  int32_t current[kTextParamWords] = {};
  C_cptxt_txtprm(2, current);
  double value = fktx::param_float(current, fktx::kParamHeight);
  FKTXCM.height = value;
  C_mgoper_sttrvs(5, 2, 3, 6, 0, 0, 0, 0, 0);
  bool selection = chg_has_selection(2);
  int32_t& att = FKTXCM.attention;
  int32_t pending = 0;
  do {
    chg_pickwait(selection, 1);
    if (pending) DLM_msg_clrmsg(pending), pending = 0;
    if (selection && att != DLM_ATTN_REPLY) selection = false;
    bool single = false;
    if (att == DLM_ATTN_PICK) {
      ElemPtr t{};
      int32_t status = 0;
      fktx_pickcur(1, &t, &status);
      if (status != 0) {
        if (t.elem != 0) C_disp_bright(1, &t);
        continue;
      }
      single = true;
    } else if (att == DLM_ATTN_REPLY) {
      fktx_selbright(1, 2);
    } else {
      if (att == DLM_ATTN_MENU) fktx_menuwait(choice);
      continue;
    }
    // The value: asked until it is applied or the operator turns away.
    for (;;) {
      if (*choice == 3) {
        DLM_msg_pcmsgd(1, 1, &FKTXCM.height);
        DLM_msg_pcmsgd(20, 1, &value);
        fktx_attn(13, &att);
      } else if (chg_factor != 0.0) {
        DLM_msg_pcmsgd(88, 1, &chg_factor);
        DLM_msg_pcmsgd(89, 1, &chg_factor);
        fktx_attn(12, &att);
      } else {
        DLM_msg_pcmsg(85);
        fktx_attn(4, &att);
      }
      if (att == DLM_ATTN_PICK && *choice == 3) {
        ElemPtr t{};
        double positions[6] = {};
        int32_t params[kTextParamWords] = {}, length = 0, status = 0, flag = 0;
        fktx_pickcv(2, &t, positions, params, &length, &status, &flag);
        if (status == 0 && t.elem != 0) FKTXCM.height = fktx::param_float(params, fktx::kParamHeight);
        continue;
      }
      if (att == DLM_ATTN_KEYIN) {
        double v = 0.0;
        int32_t n = 0;
        if (DLM_attn_keydbl(1, &n, &v) != 0 || n < 1) continue;
        if (*choice == 3) {
          if (v == 0.0) continue;
          FKTXCM.height = value = v;
        } else if (v > 0.0) {
          chg_factor = v;
        } else {
          DLM_msg_pcmsg(kMsgBadFactor);  // the old factor stays
          pending = kMsgBadFactor;
          continue;
        }
      } else if (att == DLM_ATTN_REPLY && *choice == 3) {
        FKTXCM.height = value;
      } else {
        if (att == DLM_ATTN_MENU) fktx_menuwait(choice);
        break;
      }
      if (!single) {
        if (*choice == 3) {
          chg_selection(2, &FKTXCM.height);
          DLM_msg_pcmsgd(1, 1, &FKTXCM.height);
        } else {
          chg_selection(6, &chg_factor);
        }
        break;
      }
      int32_t params[kTextParamWords] = {};
      if (!chg_read(params)) break;
      if (*choice == 3) {
        fktx::scale_sizes(params, FKTXCM.height);
      } else {
        for (int i : {fktx::kParamHeight, fktx::kParamWidth, fktx::kParamSpacing, fktx::kParamLineGap})
          fktx::set_param_float(params, i, fktx::param_float(params, i) * chg_factor);
      }
      if (!chg_store(params)) {
        pending = kMsgStoreFailed;
        continue;
      }
      if (*choice == 3) DLM_msg_pcmsgd(1, 1, &FKTXCM.height);
      else DLM_msg_pcmsgd(88, 1, &chg_factor);
      break;
    }
  } while ((*choice == 3 || *choice == 11) && att != DLM_ATTN_END);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);
}

// Choice 2: texts moved.  The step (picking the text, giving the
// destination) is the command's own; only a menu pick changes the choice.
void chg_movepick(int32_t* choice) {
  int32_t step = 2;
  double last[2] = {0.0, 0.0};
  bool selection = chg_has_selection(2), all = false;
  int32_t& att = FKTXCM.attention;
  while (*choice == 2 && att != DLM_ATTN_END) {
    if (step == 2) {
      C_mgoper_sttrvs(5, 2, 3, 6, 0, 0, 0, 0, 0);
      chg_pickwait(selection, 1);
      if (att == DLM_ATTN_PICK) {
        if (!chg_pick_text(1)) continue;
        all = false;
        step = 3;
      } else if (att == DLM_ATTN_REPLY && selection) {
        fktx_selbright(1, 2);
        all = true;
        step = 3;
      } else if (att == DLM_ATTN_MENU) {
        fktx_menuwait(choice);
      }
      continue;
    }
    DLM_msg_pcmsgd(15, 1, &last[0]);
    DLM_msg_pcmsgd(16, 1, &last[1]);
    C_mgoper_sttrvs(1, 5, 2, 3, 6, 0, 0, 0, 0);
    C_mgoper_rsttrv(1);
    C_mltmi_mitrvs(2, 0, 1);
    chg_selmask();
    if (all) {
      DLM_msg_pcmsg(54);
      fktx_attn(4, &att);
    } else {
      DLM_msg_pcmsg(19);
      fktx_attndrag(0, 7, &att);
    }
    C_mgoper_rsttrv(2);
    if (att == DLM_ATTN_PICK && !all) {
      ElemPtr t{};
      const ElemPtr before = FKTXCM.text;
      int32_t status = 0;
      fktx_pickcur(1, &t, &status);
      if (status == 95) {
        FKTXCM.text = before;
        if (fktx::pdelm(FKTXCM.text, 1, 0, 0) != 0) DLM_msg_pcmsg(kMsgParametric);
        else if (fktx_movetxt(1, last) == 0) C_mgqry_update(1);
        C_disp_bright(2, &FKTXCM.text);
      } else if (status != 0) {
        FKTXCM.text = before;  // no text and no point: the text stays the one moved
      }
    } else if (att == DLM_ATTN_POSITION || att == DLM_ATTN_KEYIN) {
      if (!all) {
        if (fktx::pdelm(FKTXCM.text, 1, 0, 0) != 0) {
          DLM_msg_pcmsg(kMsgParametric);
        } else if (fktx_movetxt(att == DLM_ATTN_POSITION ? 2 : 3, last) == 0) {
          C_mgqry_update(1);
        }
        C_disp_bright(2, &FKTXCM.text);
      } else {
        double keyed[2] = {last[0], last[1]};
        int32_t n = 0;
        DLM_attn_keydbl(2, &n, keyed);
        if (n >= 2) last[0] = keyed[0], last[1] = keyed[1];
        DLM_msg_pcmsgd(15, 1, &last[0]);
        DLM_msg_pcmsgd(16, 1, &last[1]);
        chg_selection(1, last);
        fktx_selbright(1, 2);
      }
    } else if (att == DLM_ATTN_MENU) {
      fktx_selbright(0, 2);
      fktx_menuend(choice);
    } else if (att == DLM_ATTN_END) {
      if (all) fktx_selbright(0, 2);
      else C_disp_bright(1, &FKTXCM.text);
    }
  }
}

// The direction of a picked line in degrees, turned by half a turn when
// it points to the left so that a text along it reads from left to right.
double chg_line_angle(const ElemPtr& line) {
  double l[5] = {};
  if (C_mgqry_retrve(&line, 5, 0, l) != 0) return 0.0;
  double degrees = C_func1_atanx(-l[0], l[1]) * 180.0 / std::numbers::pi;
  if (degrees > 90.0 + 1e-9 && degrees <= 270.0 + 1e-9) degrees -= 180.0;
  return degrees;
}

// Choice 4: texts turned.
void chg_turnpick(int32_t* choice) {
  C_mgoper_sttrvs(5, 2, 0, 0, 0, 0, 0, 0, 0);
  bool selection = chg_has_selection(1);
  int32_t& att = FKTXCM.attention;
  double angle = 0.0;
  do {
    chg_pickwait(selection, 1);
    bool all = false;
    if (att == DLM_ATTN_PICK) {
      if (!chg_pick_text(2) || FKTXCM.type[0] != ELEM_TEXT) continue;
    } else if (att == DLM_ATTN_REPLY && selection) {
      fktx_selbright(1, 1);
      all = true;
    } else {
      if (att == DLM_ATTN_MENU) fktx_menuwait(choice);
      continue;
    }
    DLM_msg_pcmsgd(5, 1, &FKTXCM.angle);
    DLM_msg_pcmsgd(all ? 83 : 21, 1, &angle);
    if (all) fktx_attn(13, &att);
    else fktx_attndrag(fktx::kDragTurn, 15, &att);
    if (att == DLM_ATTN_PICK) {
      ElemPtr e{}, m{};
      int32_t type[2] = {0, 0}, mt[2] = {0, 0};
      double at[2];
      DLM_attn_select(&e, type, &m, mt, at);
      int32_t params[kTextParamWords] = {}, status = 0;
      if (type[0] == ELEM_LINE) angle = chg_line_angle(e);
      else if (type[0] == ELEM_TEXT && C_cptxt_brktxt(2, &e, nullptr, nullptr, params, nullptr, nullptr, &status) == 0)
        angle = params[fktx::kParamAngle] / 10.0;
      else continue;
    } else if (att == DLM_ATTN_POSITION && !all) {
      double at[2] = {0, 0}, positions[6] = {};
      int32_t status = 0;
      DLM_attn_ind(at);
      C_cptxt_brktxt(1, &FKTXCM.text, nullptr, positions, nullptr, nullptr, nullptr, &status);
      angle = C_func1_atanx(at[1] - positions[1], at[0] - positions[0]) * 180.0 / std::numbers::pi;
    } else if (att == DLM_ATTN_KEYIN) {
      int32_t n = 0;
      double v = angle;
      if (DLM_attn_keydbl(1, &n, &v) != 0 || n < 1 || !std::isfinite(v)) continue;
      angle = v;
    } else if (att == DLM_ATTN_REPLY) {
      // the last angle again
    } else {
      if (att == DLM_ATTN_MENU) {
        if (all) fktx_selbright(0, 1);
        fktx_menuend(choice);
      } else if (att == DLM_ATTN_END) {
        if (all) fktx_selbright(0, 1);
        else C_disp_bright(1, &FKTXCM.text);
      }
      continue;
    }
    const int32_t tenths = static_cast<int32_t>(std::lround(std::fmod(angle, 360.0) * 10.0));
    if (all) {
      const double value = tenths;
      chg_selection(3, &value);
    } else if (fktx::pdelm(FKTXCM.text, 1, 0, 0) != 0) {
      DLM_msg_pcmsg(kMsgParametric);
      continue;
    } else {
      int32_t params[kTextParamWords] = {}, sub = 0, status = 0;
      if (C_cptxt_brktxt(2, &FKTXCM.text, &sub, nullptr, params, nullptr, nullptr, &status) != 0) continue;
      params[fktx::kParamAngle] = tenths;
      if (!chg_store(params)) continue;
    }
    FKTXCM.angle = tenths / 10.0;
    DLM_msg_pcmsgd(5, 1, &FKTXCM.angle);
  } while (*choice == 4 && att != DLM_ATTN_END);
}

// Choices 5 and 6 (the standard or the scaled standard size) and 7 (the
// current origin), after a pick or the alternative action.
void chg_sizeorigin(int32_t* choice) {
  int32_t& att = FKTXCM.attention;
  while ((*choice >= 5 && *choice <= 7) && att != DLM_ATTN_END) {
    DLM_msg_clrlin(3);
    C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
    const bool selection = chg_has_selection(*choice == 7 ? 1 : 2);
    DLM_msg_pcmsg(selection ? 53 : 18);
    att = 0;
    DLM_attn_attn(selection ? 9 : 1, &att);
    DLM_msg_clrlin(2);
    DLM_msg_clrmsg(kMsgStoreFailed);
    if (att == DLM_ATTN_MENU) {
      fktx_menuwait(choice);
      continue;
    }
    if (att != DLM_ATTN_PICK && att != DLM_ATTN_REPLY) continue;
    if (att == DLM_ATTN_REPLY) FKTXCM.changed = 1;
    if (*choice == 7) {
      int32_t current[kTextParamWords] = {};
      C_cptxt_txtprm(2, current);
      if (att == DLM_ATTN_REPLY) {
        chg_selection(5, nullptr);
      } else {
        ElemPtr t{};
        double positions[6] = {};
        int32_t params[kTextParamWords] = {}, length = 0, status = 0;
        fktx_pickrd(2, &t, positions, params, &length, &status);
        if (status == 0 && t.elem != 0 && FKTXCM.type[0] == ELEM_TEXT) {
          FKTXCM.text = t;
          for (int i : {fktx::kParamOrigin, fktx::kParamHorizontal, fktx::kParamVertical}) params[i] = current[i];
          chg_store(params);
        }
      }
    } else {
      int32_t standard[kTextParamWords] = {};
      C_cptxt_txtprm(1, standard);
      double height = fktx::param_float(standard, fktx::kParamHeight);
      if (*choice == 6) height *= FKTXPS.scale;
      if (att == DLM_ATTN_REPLY) {
        chg_selection(4, &height);
      } else {
        ElemPtr t{};
        double positions[6] = {};
        int32_t params[kTextParamWords] = {}, length = 0, status = 0, flag = 0;
        fktx_pickcv(2, &t, positions, params, &length, &status, &flag);
        if (status == 0 && t.elem != 0) {
          FKTXCM.text = t;
          if (chg_read(params)) {
            fktx::scale_sizes(params, height);
            chg_store(params);
          }
        }
      }
    }
    FKTXCM.length = 0;
  }
}

// The choices still to come wait for a menu pick, which may switch the
// choice, or the end.
void chg_least(int32_t* choice) {
  fktx_attn(0, &FKTXCM.attention);
  if (FKTXCM.attention == DLM_ATTN_MENU) fktx_menuwait(choice);
  else *choice = 0;
}

}  // namespace

int32_t fktx_modify() {
  DLM_menu_setid(kChangeMenu);
  int32_t choice = DLM_menu_query(1);
  if (choice <= 0) choice = 1;
  FKTXCM.attention = 0;
  while (choice != 0 && FKTXCM.attention != DLM_ATTN_END) {
    DLM_msg_clrlin(2);
    switch (choice) {
      case 1: fktx_content(&choice); break;
      case 2: chg_movepick(&choice); break;
      case 3:
      case 11: chg_heightpick(&choice); break;
      case 4: chg_turnpick(&choice); break;
      case 5:
      case 6:
      case 7: chg_sizeorigin(&choice); break;
      case 8: fktx_fitpick(&choice); break;
      case 9: FKTXCM.attention = fktx_steppick(&choice); break;
      case 10: FKTXCM.attention = fktx_arrange(&choice); break;
      default: chg_least(&choice); break;
    }
  }
  return FKTXCM.attention;
}
