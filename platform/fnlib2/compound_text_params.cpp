// The text settings of the compound-text family (FKTXP3): loaded from the
// model's standard text parameters, checked against a compound text, and
// taken from a text.
#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coredata/text_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

float ct_word(const int32_t* params, int i) {
  float f = 0.0f;
  std::memcpy(&f, &params[i], sizeof f);
  return f;
}

// TextParams word 12: the tenths value.
constexpr int kCtTenthsWord = 12;

void ct_settings(const int32_t* params) {
  FKTXP3.height = ct_word(params, 0);
  FKTXP3.width = ct_word(params, 1);
  FKTXP3.spacing = ct_word(params, 2);
  FKTXP3.line_gap = ct_word(params, 3);
  FKTXP3.tenths = params[kCtTenthsWord];
}

}  // namespace

extern "C" {

int32_t C_fkct1_txprm(int32_t mode) {
  if (mode != 0 && mode != 1) return 1;
  if (mode == 1 && FKTXP3.state != 0) return 0;
  int32_t params[kTextParamWords] = {};
  C_cptxt_txtprm(1, params);
  ct_settings(params);
  return 0;
}

int32_t C_fkct1_txchk(const ElemPtr* text) {
  ElemPtr member{};
  if (!text || C_mgqry_getgt(text) != ELEM_COMPOUND_TEXT || (C_mgqry_getsgt(text) & 0xFFFF) != 1) return 1;
  return C_cptxt_spttxt(text, &member) == 0 && member.elem != 0 ? 0 : 1;
}

int32_t C_fkct1_txtake(int32_t kind, const ElemPtr* text) {
  if (!text) return 1;
  ElemPtr t = *text;
  const int32_t type = C_mgqry_getgt(text);
  if (kind == 2 && type == ELEM_COMPOUND_TEXT) {
    if (C_cptxt_spttxt(text, &t) != 0) return 1;
  } else if ((kind != 1 && kind != 2) || type != ELEM_TEXT) {
    return 1;
  }
  int32_t params[kTextParamWords] = {}, status = 0;
  if (C_cptxt_brktxt(2, &t, nullptr, nullptr, params, nullptr, nullptr, &status) != 0) return 1;
  ct_settings(params);
  FKTXP3.state = 1;
  return 0;
}

}  // extern "C"
