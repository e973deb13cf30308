// Block 17, texts: the parameter window as the compound-text family uses it
// (module 13).  Its items 2, 7, 8 and 10 stand for compound texts of
// sub-kinds 1 to 4; the settings FKTXP3 go to the text of such a compound
// text, picked or in the operator's selection.
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

namespace fktx __attribute__((visibility("hidden"))) {

// Ties the window's items to elements of the operator's selection and carries FKTXP3 into compound
// texts. An item becomes a sub-kind, p13_matches tests an element against it, and the selection
// functions at the end walk the temporary group with that test to find, highlight or change what
// matches. The change itself is p13_give, which also serves a single picked compound text.
int32_t p13_subkind(int32_t item) {
  switch (item) {
    case 2: return 1;
    case 7: return 2;
    case 8: return 3;
    case 10: return 4;
    default: return -1;
  }
}

bool p13_matches(int32_t item, const ElemPtr& e) {
  const int32_t type = C_mgqry_getgt(&e), sub = C_mgqry_getsgt(&e) & 0xFFFF;
  // The mask leaves sub within 0 to 65535, so the -1 of an unknown item equals no sub-kind and
  // nothing matches.
  if (sub != p13_subkind(item)) return false;
  if (type == ELEM_TEXT) return sub != 4;
  if (type != ELEM_COMPOUND_TEXT) return false;
  return item != 2 || C_fkct1_txchk(&e) == 0;
}

int32_t p13_give(const ElemPtr& compound) {
  ElemPtr text{0, 0};
  int32_t sub = 0, length = 0, status = 0, params[kTextParamWords] = {};
  // This first read passes no character buffer and is made for the length, which sizes the buffer
  // of the second read.
  if (C_cptxt_spttxt(&compound, &text) != 0 ||
      C_cptxt_brktxt(2, &text, &sub, nullptr, params, &length, nullptr, &status) != 0)
    return 1;
  std::vector<char> chars(static_cast<size_t>(length) + 1);
  double positions[6] = {};
  if (C_cptxt_brktxt(0, &text, &sub, positions, params, &length, chars.data(), &status) != 0) return 1;
  // A text without content is left as it is and counts as success, so fktx_p13all does not report
  // it.
  if (length == 0 || hastext(length, chars.data()) == 0) return 0;
  set_param_float(params, kParamHeight, FKTXP3.height);
  set_param_float(params, kParamWidth, FKTXP3.width);
  set_param_float(params, kParamSpacing, FKTXP3.spacing);
  set_param_float(params, kParamLineGap, FKTXP3.line_gap);
  params[kParamTenths] = FKTXP3.tenths;
  KANJI.next_text_set = KANJI.current_set;
  show(compound, 1);
  C_cptxt_modtxt(0, &text, sub, positions, params, length, chars.data(), &status);
  show(compound, 0);
  if (status != 100) C_mgqry_update(1);
  return 0;
}

}  // namespace fktx

namespace {

bool p13_next(ElemPtr* e) {
  // The search continues from a copy, because the call writes its result into e; {0, 0} starts the
  // walk.
  const ElemPtr previous = *e;
  return C_group_nxttmp(&previous, e) == 0 && e->elem != 0;
}

}  // namespace

int32_t fktx_p13sel(int32_t item, int32_t* found) {
  *found = 0;
  if (C_group_chktmp() == 0) return 0;
  ElemPtr e{0, 0};
  while (p13_next(&e))
    if (fktx::p13_matches(item, e)) return *found = 1;
  return 0;
}

int32_t fktx_p13bright(int32_t on, int32_t item) {
  if (C_group_chktmp() == 0) return 0;
  ElemPtr e{0, 0};
  while (p13_next(&e))
    if (fktx::p13_matches(item, e)) C_disp_bright(on ? 2 : 1, &e);
  return 0;
}

int32_t fktx_p13all(int32_t item) {
  if (C_group_chktmp() == 0) return 0;
  int32_t failed = 0;
  ElemPtr e{0, 0};
  while (p13_next(&e)) {
    if (!fktx::p13_matches(item, e)) continue;
    if (C_mgqry_getgt(&e) == ELEM_TEXT) {
      int32_t params[kTextParamWords] = {}, status = 0;
      if (C_cptxt_brktxt(2, &e, nullptr, nullptr, params, nullptr, nullptr, &status) != 0) failed = 1;
      continue;
    }
    // One failure does not stop the walk: the remaining elements still get the settings, and the
    // result is 1.
    if (fktx::p13_give(e) != 0) failed = 1;
  }
  return failed;
}
