// The results of the section properties before the operator: the centroid
// mark, the values stepped through the message area, the table of 22 text
// lines placed, moved or laid out in three columns, and the placeholder
// texts of the drawing rewritten with the values in their own width.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "draftfn/analysis/result_texts.h"
#include "draftfn/analysis/section_properties.h"
#include "draftfn/frame/prompt_step.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace draftfn_analysis {

namespace {

constexpr int32_t kSecTableValueWidth = 9;
constexpr double kSecPitchFactor = 1.5;  // a line and half a line of gap
constexpr int32_t kSecModeSingle = 0, kSecModeDouble = 10;
constexpr int32_t kSecGroupStart = 1, kSecGroupTotals = 5, kSecItemPlaceholders = 2;

// The labels of the table lines, one a value, and the placeholder codes
// written beside them (two asterisks, the code, up to four asterisks).
constexpr const char* kSecLabels[kSectionValues] = {
    "AREA    ", "CG-X    ", "CG-Y    ", "IY      ", "IXY     ", "IX      ", "RY      ", "RX      ",
    "THETA   ", "IV      ", "IU      ", "RV      ", "RU      ", "PERIM   ", "WX1     ", "WX2     ",
    "WY1     ", "WY2     ", "WU1     ", "WU2     ", "WV1     ", "WV2     "};
constexpr const char* kSecSeparator = " = ";
constexpr const char* kSecCodes[kSectionValues] = {
    "AREA__", "CGX___", "CGY___", "IY____", "IXY___", "IX____", "RY____", "RX____", "THETA_", "IV____", "IU____",
    "RV____", "RU____", "PERIM_", "WX1___", "WX2___", "WY1___", "WY2___", "WU1___", "WU2___", "WV1___", "WV2___"};

// The value messages of the sec_display, by set (0 closes a set).
struct SecShown {
  int32_t message, value;
};
constexpr SecShown kSecSets[8][5] = {
    {{78, 0}, {79, 1}, {80, 2}, {0, 0}, {0, 0}},
    {{81, 3}, {82, 4}, {83, 5}, {0, 0}, {0, 0}},
    {{84, 6}, {85, 7}, {86, 8}, {0, 0}, {0, 0}},
    {{87, 9}, {88, 10}, {0, 0}, {0, 0}, {0, 0}},
    {{89, 11}, {90, 12}, {98, 13}, {0, 0}, {0, 0}},
    {{89, 11}, {90, 12}, {150, 14}, {151, 15}, {152, 16}},
    {{89, 11}, {90, 12}, {153, 17}, {154, 18}, {155, 19}},
    {{89, 11}, {90, 12}, {156, 20}, {157, 21}, {0, 0}},
};

ElemPtr sec_g_table[kSectionValues];
int32_t sec_g_set = 0;

int32_t sec_wait(int32_t mask) { return draftfn_frame::attention(mask); }

using draftfn_frame::StepAnswer;

// A menu pick at the table's prompts: the placeholders item brings them up
// to date and ends the prompt (taken), another item of the totals is
// waited past, anything else ends the prompt with the menu pick.
StepAnswer sec_menu_answer() {
  int32_t g = 0, i = 0;
  DLM_attn_mnuslt(&g, &i);
  if (g == kSecGroupTotals && i == kSecItemPlaceholders) {
    fkan_tplupd();
    return StepAnswer::kTaken;
  }
  return g == kSecGroupTotals ? StepAnswer::kAgain : StepAnswer::kLeave;
}

double sec_pitch() { return FKTXSZ.size[0] * kSecPitchFactor; }

void sec_show_next_set() {
  DLM_msg_clrlin(3);
  double v[kSectionValues];
  section_values(v);
  for (const SecShown& s : kSecSets[sec_g_set])
    if (s.message != 0) DLM_msg_pcmsgd(s.message, 1, &v[s.value]);
  sec_g_set = (sec_g_set + 1) % 8;
}

void sec_display(int32_t flag) {
  int32_t status = 0;
  for (ElemPtr& e : sec_g_table)
    if (e.elem != 0) SSR_ssr_ssr(5, flag, &e, &status);
}

void kSeceep_handles() {
  for (int k = 0; k < 14; ++k) FKANCM.table_texts[k] = sec_g_table[k];
  for (int k = 0; k < 8; ++k) FKANCM.table_tail[k] = sec_g_table[14 + k];
}

// The line width in characters of the label set in force.
int32_t sec_line_width(int32_t double_byte) {
  const int32_t first = static_cast<int32_t>(std::strlen(kSecLabels[0]));
  return double_byte ? first + 13 : first + 17;  // the double-byte label is twice as long, half as many characters
}

void sec_move_to(const double* p) {
  sec_display(1);
  for (int32_t i = 0; i < kSectionValues; ++i) {
    if (sec_g_table[i].elem == 0) continue;
    const double at[2] = {p[0], p[1] - i * sec_pitch()};
    int32_t status = 0;
    C_cptxt_modtxt(1, &sec_g_table[i], 0, at, nullptr, 0, nullptr, &status);
  }
  sec_display(0);
}

void sec_three_columns(const double* p, int32_t double_byte) {
  sec_display(1);
  const double column = sec_line_width(double_byte) * (FKTXSZ.size[1] + FKTXSZ.size[2]);
  for (int32_t i = 0; i < kSectionValues; ++i) {
    if (sec_g_table[i].elem == 0) continue;
    const double at[2] = {p[0] + (i % 3) * column, p[1] - (i / 3) * sec_pitch()};
    int32_t status = 0;
    C_cptxt_modtxt(1, &sec_g_table[i], 0, at, nullptr, 0, nullptr, &status);
  }
  sec_display(0);
}

// A position from a pick (the element's first two data values) or an
// indicated position; false when neither gives one.
bool sec_position_of(int32_t r, double* p) {
  if (r == DLM_ATTN_POSITION) return DLM_attn_ind(p) == 0;
  ElemPtr e{};
  int32_t type[2] = {0, 0};
  if (DLM_attn_select(&e, type, nullptr, nullptr, nullptr) != 0 || e.elem == 0) return false;
  return C_mgqry_retrve(&e, 2, 0, p) == 0;
}

}  // namespace

void section_values(double* v) {
  for (int k = 0; k < 14; ++k) v[k] = FKANCM.exchange[k];
  for (int k = 0; k < 8; ++k) v[14 + k] = FKANCM.moduli[k];
}

const char* fkan_plccode(int32_t value) { return value >= 1 && value <= kSectionValues ? kSecCodes[value - 1] : ""; }

int32_t fkan_plcmatch(const char* chars, int32_t length) {
  return fkan_plckey(chars, length, kSecCodes, kSectionValues) + 1;
}

// v in exactly width characters: fixed with as many decimals as fill the
// width, or, where the integer part does not fit or the value would show
// no digit of its own, the exponent form with as many as fit.
void fkan_numtxt(double v, int32_t width, char* out) {
  char text[64];
  int32_t n = -1;
  const double a = std::fabs(v);
  if (v == 0.0 || (a >= 1e-3 && a < 1e15)) {
    for (int32_t d = width - 1; d >= 0 && n < 0; --d) {
      std::snprintf(text, sizeof text, "%.*f", d, v);
      if (static_cast<int32_t>(std::strlen(text)) <= width) n = static_cast<int32_t>(std::strlen(text));
    }
  }
  for (int32_t prec = width; prec >= 0 && n < 0; --prec) {
    std::snprintf(text, sizeof text, "%.*E", prec, v);
    if (static_cast<int32_t>(std::strlen(text)) <= width) n = static_cast<int32_t>(std::strlen(text));
  }
  if (n < 0) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  std::memset(out, ' ', static_cast<size_t>(width));
  std::memcpy(out + width - n, text, static_cast<size_t>(n));
}

int32_t fkan_tblline(int32_t i, double value, int32_t double_byte, char* out) {
  char field[kSecTableValueWidth];
  fkan_numtxt(value, kSecTableValueWidth, field);
  std::string single = std::string(kSecLabels[i]) + kSecSeparator + std::string(field, kSecTableValueWidth);
  if (!double_byte) {
    std::memcpy(out, single.data(), single.size());
    return static_cast<int32_t>(single.size());
  }
  // The double-byte set: each character a zero byte and the character.
  int32_t n = 0;
  for (char ch : single) {
    out[n++] = '\0';
    out[n++] = ch;
  }
  return n;
}

int32_t fkan_rsttbl(int32_t mode, double* p) {
  const int32_t saved = KANJI.next_text_set;
  const int32_t double_byte = FKANCM.label_set != 0;
  KANJI.next_text_set = double_byte ? kSecModeDouble : kSecModeSingle;
  double v[kSectionValues];
  section_values(v);
  int32_t params[kTextParamWords];
  fkan_txtattr(params);
  for (ElemPtr& e : sec_g_table) e = ElemPtr{};
  double at[2] = {p[0], p[1]};
  for (int32_t i = 0; i < kSectionValues; ++i) {
    char line[128];
    const int32_t n = fkan_tblline(i, v[i], double_byte, line);
    int32_t status = 0;
    C_merpl_puttxt(1, at, params, n, line, &sec_g_table[i], &status);
    if (status != 0) {
      // The lines made so far stay as stored.
      KANJI.next_text_set = saved;
      return 100;
    }
    at[1] -= sec_pitch();
    SSR_ssr_ssr(5, 0, &sec_g_table[i], &status);
  }
  if (mode == 1) {
    KANJI.next_text_set = saved;
    kSeceep_handles();
    return 0;
  }
  DLM_msg_clrlin(10);
  DLM_msg_pcmsg(69);
  bool columns = false;
  int32_t r = draftfn_frame::prompt_step({.mask = 11}, [&](int32_t a) {
    if (a == DLM_ATTN_PICK || a == DLM_ATTN_POSITION) {
      double q[2];
      if (sec_position_of(a, q)) {
        p[0] = q[0];
        p[1] = q[1];
        sec_move_to(p);
      }
      return StepAnswer::kAgain;
    }
    if (a == DLM_ATTN_MENU) return sec_menu_answer();
    if (a == DLM_ATTN_END) return StepAnswer::kLeave;
    if (a == DLM_ATTN_REPLY) sec_three_columns(p, double_byte);
    columns = true;  // the reply and any other answer: the give-up prompt
    return StepAnswer::kLeave;
  });
  if (columns) {
    DLM_msg_clrlin(10);
    DLM_msg_pcmsg(75);
    r = draftfn_frame::prompt_step({.mask = 8}, [&](int32_t a) {
      if (a == DLM_ATTN_MENU) return sec_menu_answer();
      if (a != DLM_ATTN_REPLY) return StepAnswer::kPass;
      sec_display(1);
      C_mgqry_update(0);  // the table is given up
      return StepAnswer::kTaken;
    });
  }
  C_mgqry_update(1);
  KANJI.next_text_set = saved;
  kSeceep_handles();
  return r;
}

void fkan_tplupd() {
  double v[kSectionValues];
  section_values(v);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
  ElemPtr at{0, 0}, next{};
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    at = next;
    // Placeholders are single-byte texts (a sub-type other than the
    // double-byte mode).
    if (C_mgqry_getgt(&next) != 1000 || C_mgqry_getsgt(&next) == kSecModeDouble) continue;
    char chars[4096];
    int32_t len = 0;
    if (C_cptxt_gettxt(&next, chars, &len, nullptr, nullptr) != 0) continue;
    const int32_t value = fkan_plcmatch(chars, len);
    if (value == 0) continue;
    char filled[kPlaceholderMax];
    fkan_numtxt(v[value - 1], len, filled);
    int32_t status = 0;
    SSR_ssr_ssr(5, 1, &next, &status);
    C_cptxt_modtxt(3, &next, 0, nullptr, nullptr, len, filled, &status);
    SSR_ssr_ssr(5, 0, &next, &status);
  }
  C_mgoper_rsttrv(2);
}

int32_t fkan_result(int32_t mode, int32_t a) {
  bool started = false;
  if (mode == 0) {
    int32_t vw = 0;
    double axis[5];
    C_meqry_getax(&vw, axis);
    double c[2];
    C_geom_t2dpt(1, axis, &FKANCM.exchange[1], c);
    const double data[6] = {c[0], c[1], 1.0, 1.0, 8.0, 0.0};
    const int32_t tmpl[kElemAttrWords] = {2002, 3, 1};
    int32_t status = 0;
    C_mgoper_modset(1, 11);
    C_mgcrt_stoelm(tmpl, 6, data, nullptr, &FKANCM.centroid_mark, &status);
    C_mgoper_modset(2, 11);
    if (status != 0) {
      C_mgqry_update(0);
      return 100;
    }
    SSR_ssr_ssr(5, 0, &FKANCM.centroid_mark, &status);
    C_mgqry_update(1);
    DLM_msg_clrlin(10);
    a = 0;
  } else {
    started = true;
  }
  if (!started || mode == 0) {
    sec_g_set = 0;
    C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  for (;;) {
    if (a == 0) {
      DLM_msg_pcmsg(68);
      a = sec_wait(11);
    }
    if (a == DLM_ATTN_PICK || a == DLM_ATTN_POSITION) {
      double p[2];
      if (!sec_position_of(a, p)) {
        a = 0;
        continue;
      }
      return fkan_rsttbl(mode, p);
    }
    if (a == DLM_ATTN_KEYIN) return a;
    if (a == DLM_ATTN_REPLY) {
      sec_show_next_set();
      a = 0;
      continue;
    }
    if (a == DLM_ATTN_MENU) {
      int32_t g = 0, i = 0;
      DLM_attn_mnuslt(&g, &i);
      if (g == -1) return DLM_ATTN_MENU;
      a = 0;
      if (g == kSecGroupStart) return 0;
      if (g == kSecGroupTotals && i == kSecItemPlaceholders) {
        fkan_tplupd();
        return 0;
      }
      continue;
    }
    return a;
  }
}

}  // namespace draftfn_analysis
