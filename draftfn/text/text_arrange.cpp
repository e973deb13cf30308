// Block 17, texts, item 3, choice 10: texts arranged in columns.  From a
// base point (or a base text) each picked text goes to the next position
// of a pattern of rows and columns: the row step down a column, the
// column step to the next column after a count of rows.  The pattern
// lives in FKTXST between commands.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"

namespace {

constexpr int32_t kArrMsgSteps = 81, kArrMsgCount = 82, kArrMsgParametric = 70;
constexpr int32_t kArrKeyBytes = 256;

void arr_show() {
  const double steps[2] = {FKTXST.row_step, FKTXST.column_step};
  DLM_msg_pcmsgd(kArrMsgSteps, 2, steps);
  DLM_msg_pcmsgi(kArrMsgCount, 1, &FKTXST.rows);
}

// A plain text of sub-kind 0 or of the single-byte class: its position.
bool arr_text(const ElemPtr& e, double* at) {
  if (C_mgqry_getgt(&e) != ELEM_TEXT) return false;
  const int32_t sub = C_mgqry_getsgt(&e) & 0xFFFF;
  if (sub != 0 && NLS_code_aspstxdm(sub) != NLS_CS_SINGLE) return false;
  double p[6] = {};
  int32_t status = 0;
  if (C_cptxt_brktxt(1, &e, nullptr, p, nullptr, nullptr, nullptr, &status) != 0) return false;
  at[0] = p[0], at[1] = p[1];
  return true;
}

}  // namespace

int32_t fktx_arrpattern(const char* text) {
  // Fields separated by commas or blanks; an empty field before a comma
  // keeps that step.
  double v[3] = {FKTXST.row_step, FKTXST.column_step, static_cast<double>(FKTXST.rows)};
  bool given[3] = {false, false, false};
  const char* p = text;
  for (int f = 0; f < 3 && *p; ++f) {
    while (*p == ' ') ++p;
    if (*p == ',') {
      ++p;
      continue;
    }
    char* end = nullptr;
    const double d = std::strtod(p, &end);
    if (end == p) break;
    if (std::isfinite(d)) v[f] = d, given[f] = true;
    p = end;
    while (*p == ' ') ++p;
    if (*p == ',') ++p;
  }
  if (given[0]) FKTXST.row_step = v[0];
  if (given[1]) FKTXST.column_step = v[1];
  if (given[2] && v[2] > 0.0 && v[2] < 2147483647.0) FKTXST.rows = static_cast<int32_t>(v[2]);
  arr_show();
  return given[0] || given[1] || given[2] ? 0 : 1;
}

int32_t fktx_arrnext(double* position) {
  position[1] += FKTXST.row_step;
  FKTXST.row_counter += 1;
  if (FKTXST.rows == 1) {
    position[0] += FKTXST.column_step;
    FKTXST.row_counter = 0;
  } else if (FKTXST.row_counter >= FKTXST.rows && FKTXST.rows > 0) {
    position[0] += FKTXST.column_step;
    position[1] -= FKTXST.row_counter * FKTXST.row_step;
    FKTXST.row_counter = 0;
  }
  // The placed text is kept as a step before the marker moves on.
  fktx::marker_remove();
  C_mgqry_update(1);
  fktx::marker_put(position);
  return 0;
}

int32_t fktx_arrplace(const ElemPtr* text, double* position) {
  double p[6] = {};
  int32_t sub = 0, status = 0;
  if (C_cptxt_brktxt(1, text, &sub, p, nullptr, nullptr, nullptr, &status) != 0) return 1;
  fktx::show(*text, 1);
  p[0] = position[0], p[1] = position[1];
  C_cptxt_modtxt(1, text, sub, p, nullptr, 0, nullptr, &status);
  fktx::show(*text, 0);
  return fktx_arrnext(position);
}

int32_t fktx_arrange(int32_t* choice) {
  int32_t& att = FKTXCM.attention;
  C_mltmi_mitrvs(2, 0, 1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);
  while (*choice == 10 && att != DLM_ATTN_END) {
    // 1. The base.
    DLM_msg_pcmsg(79);
    fktx_attn(3, &att);
    double pos[2] = {0.0, 0.0};
    int32_t base = 0;  // 1 a text, 2 a point
    if (att == DLM_ATTN_PICK) {
      ElemPtr e{}, m{};
      int32_t t[2] = {0, 0}, mt[2] = {0, 0};
      double at[2];
      DLM_attn_select(&e, t, &m, mt, at);
      if (arr_text(e, pos)) base = 1;
      else if (fktx::is_point(t[0]) && C_mgqry_retrve(&e, 2, 0, pos) == 0) base = 2;
    } else if (att == DLM_ATTN_POSITION) {
      if (DLM_attn_ind(pos) == 0) base = 2;
    } else if (att == DLM_ATTN_MENU) {
      fktx_menuend(choice);
      break;
    } else if (att == DLM_ATTN_END) {
      break;
    }
    if (base == 0) continue;
    fktx::marker_put(pos);
    // 2. The column run.
    DLM_msg_pcmsg(80);
    arr_show();
    double last[2] = {pos[0], pos[1]};
    bool placed = false;
    FKTXST.row_counter = 0;
    for (;;) {
      fktx_attn(13, &att);
      if (att != DLM_ATTN_PICK) DLM_msg_clrmsg(kArrMsgParametric);
      if (att == DLM_ATTN_PICK) {
        ElemPtr e{}, m{};
        int32_t t[2] = {0, 0}, mt[2] = {0, 0};
        double at[2], where[2];
        DLM_attn_select(&e, t, &m, mt, at);
        if (!arr_text(e, where)) continue;
        if (fktx::pdelm(e, 1, 0, 0) != 0) {
          DLM_msg_pcmsg(kArrMsgParametric);
          continue;
        }
        arr_show();
        if (FKTXST.row_step != 0.0 || FKTXST.column_step != 0.0) last[0] = pos[0], last[1] = pos[1];
        fktx_arrplace(&e, pos);
        placed = true;
      } else if (att == DLM_ATTN_KEYIN) {
        char keyed[kArrKeyBytes + 1] = {};
        int32_t n = 0;
        DLM_attn_keytext(kArrKeyBytes, &n, keyed);
        if (n > 0 && (placed || base == 1)) pos[0] = last[0], pos[1] = last[1];
        if (n <= 0) {
          // An empty key-in leaves a position free.
          last[0] = pos[0], last[1] = pos[1];
          fktx_arrnext(pos);
        } else {
          keyed[n] = 0;
          fktx_arrpattern(keyed);
          if (placed || base == 1) {
            pos[1] += FKTXST.row_step;
            if (FKTXST.rows == 1) pos[0] += FKTXST.column_step;
            FKTXST.row_counter = 0;
            fktx::marker_put(pos);
          }
        }
      } else {
        break;
      }
    }
    // 4. The run closed.
    fktx::marker_remove();
    C_mgqry_update(1);
    DLM_msg_clrlin(3);
    if (att == DLM_ATTN_MENU) {
      fktx_menuend(choice);
      break;
    }
    if (att == DLM_ATTN_END) break;
  }
  return att == DLM_ATTN_END ? 6 : 5;
}
