// Item 1 of element editing on the member lines of a compound text (3018,
// or 2002 of sub-kind 1): which member line is edited and how, the cut
// kept clear of the compound's text, and the text carried along with the
// line's moved end.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kCmpMembers = 3;       // members 0 to 2 are looked at
constexpr int32_t kCmpUnderline = 11;    // the line the text sits on
constexpr int32_t kCmpLeader = 7;        // the line the compound points with
constexpr int32_t kCmpBrokenText = 3;    // break-up kinds of a text the member lines do not follow
constexpr int32_t kCmpVerticalText = 4;
constexpr int32_t kCmpWidthWord = 1;     // TextParams: character width (float)
constexpr int32_t kCmpSpacingWord = 2;   // character spacing (float)
constexpr int32_t kCmpVerticalWord = 11; // vertical origin position
constexpr int32_t kCmpTextXWord = 3;     // a text's data words 3 and 4: its x position
// The line end counts as having crossed its start within this share of
// UNITS' third double times its unit length.
constexpr double kCmpCrossDivisor = 10.0;
constexpr int32_t kCmpMaxText = 4096;

int32_t cmp_header(const ElemPtr& e, int32_t* sub) {
  int32_t header[kElemAttrWords] = {};
  C_mgqry_retrvh(&e, header);
  *sub = header[1] & 0xFFFF;
  return header[0];
}

// The compound's first text among members 0 to 2.
bool cmp_text(const ElemPtr* compound, ElemPtr* text) {
  for (int32_t i = 0; i < kCmpMembers; ++i) {
    ElemPtr m{0, 0};
    int32_t sub = 0;
    if (C_meqry_getmem(compound, 1, i, &m) == 1 && cmp_header(m, &sub) == ELEM_TEXT) {
      *text = m;
      return true;
    }
  }
  return false;
}

float cmp_float(const int32_t* params, int32_t word) {
  float f = 0.0f;
  std::memcpy(&f, &params[word], sizeof f);
  return f;
}

double cmp_text_x(const ElemPtr& text) {
  double x = 0.0;
  int32_t words[2] = {};
  C_mgqry_retrve_l(&text, 2, kCmpTextXWord, words);
  std::memcpy(&x, words, sizeof x);
  return x;
}

}  // namespace

void fked_cmpmbr(const ElemPtr* compound, ElemPtr* member, double* pick) {
  ElemPtr text{0, 0};
  int32_t kind = 0, params[kTextParamWords] = {}, length = 0, status = 1;
  double positions[6] = {};
  if (cmp_text(compound, &text)) {
    std::vector<char> chars(kCmpMaxText);
    C_cptxt_brktxt(0, &text, &kind, positions, params, &length, chars.data(), &status);
  }
  if (kind == kCmpBrokenText || kind == kCmpVerticalText) {
    FKEDCM.compound_mode = 3;
    return;
  }
  const bool vertical = params[kCmpVerticalWord] != 0;
  for (int32_t i = 0; i < kCmpMembers; ++i) {
    ElemPtr m{0, 0};
    int32_t sub = 0;
    if (C_meqry_getmem(compound, 1, i, &m) != 1) continue;
    const int32_t type = cmp_header(m, &sub);
    if (vertical) {
      FKEDCM.compound_mode = 1;
      if (type == ELEM_LINE && sub == kCmpLeader) {
        if (m != *member) {
          double s[2], e[2];
          fked_endpts(&m, s, e);
          pick[0] = s[0];
          pick[1] = s[1];
        }
        *member = m;
        return;
      }
      continue;
    }
    if (type == ELEM_LINE && sub == kCmpUnderline && m == *member) {
      fked_endpts(&m, FKEDCM.member_start, FKEDCM.member_end);
      FKEDCM.compound_mode = 2;
    } else if (type == ELEM_TEXT) {
      FKEDCM.text_position = cmp_text_x(m);
    } else if (type == ELEM_LINE && sub == kCmpLeader && m == *member) {
      FKEDCM.compound_mode = 1;
    }
  }
}

int32_t fked_txtrun(int32_t length, const char* text) {
  int32_t longest = 0, run = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == '$') {
      run = 0;
      continue;
    }
    if (++run > longest) longest = run;
  }
  // Double-byte characters are twice as wide as they are counted.
  for (int32_t i = 0; i < longest && i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0 || NLS_code_sjischk(c) != 0) return longest / 2;
  }
  return longest;
}

void fked_txtkeep(double* x) {
  ElemPtr text{0, 0};
  if (elem_is_null(FKEDCM.compound) || !cmp_text(&FKEDCM.compound, &text)) return;
  int32_t kind = 0, params[kTextParamWords] = {}, length = 0, status = 1;
  const double unset = std::numeric_limits<double>::quiet_NaN();
  double positions[6] = {unset, unset, unset, unset, unset, unset};
  std::vector<char> chars(kCmpMaxText);
  if (C_cptxt_brktxt(0, &text, &kind, positions, params, &length, chars.data(), &status) != 0 ||
      kind == kCmpVerticalText)
    return;
  FKEDCM.text_length = (cmp_float(params, kCmpWidthWord) + cmp_float(params, kCmpSpacingWord)) *
                       fked_txtrun(length, chars.data());
  // The text's second position, or its only one.
  const double tx = std::isnan(positions[2]) ? positions[0] : positions[2];
  if (*x <= tx) *x = std::fmin(*x, tx - FKEDCM.text_length);
  else *x = std::fmax(*x, tx + FKEDCM.text_length);
}

void fked_txtmove(int32_t kind, const ElemPtr* element) {
  if (FKEDCM.compound_mode != 2) return;
  int32_t gone = 1;
  C_mgqry_ptrchk(&FKEDCM.compound, &gone);
  if (gone != 0) return;
  C_mgqry_ptrchk(element, &gone);
  if (gone != 0) return;
  ElemPtr text{0, 0};
  if (!cmp_text(&FKEDCM.compound, &text)) return;
  int32_t sub = 0, params[kTextParamWords] = {}, length = 0, status = 1;
  double positions[6] = {};
  C_cptxt_brktxt(2, &text, &sub, positions, params, &length, nullptr, &status);
  double x = FKEDCM.text_position;
  if (kind == 1) {
    double s[2], e[2];
    fked_endpts(element, s, e);
    const double s0 = FKEDCM.member_start[0], e0 = FKEDCM.member_end[0];
    const double d = e[0] - e0;
    const double jump = std::fabs(cmp_float(params, kCmpSpacingWord)) * FKACTV.pitch + FKEDCM.text_length;
    const double tol = UNITS.third * UNITS.unit_length / kCmpCrossDivisor;
    double shift = 0.0;
    if (e[0] - s0 <= tol) shift = e0 <= s0 ? d : d + jump;
    else shift = e0 <= s0 ? d - jump : d;
    x += shift;
  }
  int32_t draw = 0;
  SSR_ssr_ssr(5, 1, &text, &draw);
  int32_t words[2];
  std::memcpy(words, &x, sizeof x);
  C_mgrpl_replce_l(&text, 2, kCmpTextXWord, words);
  SSR_ssr_ssr(5, 0, &text, &draw);
}
