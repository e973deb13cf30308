/*
 * Answers whether an element is held by a constraint or parameter set that the current mask
 * refuses. The masks sit on one stack shared by these functions: C_pdu_selcnt resets, pushes and
 * pops, and C_pdu_selmask replaces the top. C_pdu_selqry hands the top mask to C_pdu_pdelm, which
 * searches the element's parent sets.
 */
#include "paramdes/binding/selection_masks.h"

#include "paramdes/binding/set_data.h"
#include "platform/coreutil/coreutil.h"

namespace {

struct SelMask {
  int32_t simple = 0;
  int32_t compound = 0;
  int32_t param = 0;
};

struct SelStack {
  SelMask masks[kPduMaskStack];
  int32_t depth = 0;
};

SelStack& sel_stack() {
  static SelStack s;
  return s;
}

bool sel_is_param_kind(int32_t kind) { return kind >= 100 && kind <= 102; }

}  // namespace

extern "C" {

// Op 0 leaves one mask with all flags set. Op 1 pushes a copy of the current mask, so that it can
// be changed and the former one brought back by op 2. Depth runs from 0 to 15; a push or pop
// beyond that answers -1 and changes nothing.
int32_t C_pdu_selcnt(int32_t op) {
  SelStack& s = sel_stack();
  switch (op) {
    case 0:
      s.depth = 0;
      s.masks[0] = SelMask{1, 1, 1};
      return 0;
    case 1:
      if (s.depth >= kPduMaskStack - 1) return -1;
      s.masks[s.depth + 1] = s.masks[s.depth];
      return ++s.depth;
    case 2:
      if (s.depth <= 0) return -1;
      return --s.depth;
    default:
      return s.depth;
  }
}

int32_t C_pdu_selmask(int32_t simple, int32_t compound, int32_t param) {
  SelStack& s = sel_stack();
  s.masks[s.depth] = SelMask{simple, compound, param};
  return param;
}

int32_t C_pdu_selmode(void) {
  const SelMask& m = sel_stack().masks[sel_stack().depth];
  return m.simple | m.compound | m.param;
}

int32_t C_pdu_selqry(const ElemPtr* element) {
  const SelMask& m = sel_stack().masks[sel_stack().depth];
  return C_pdu_pdelm(element, m.simple, m.compound, m.param);
}

int32_t C_pdu_pdelm(const ElemPtr* element, int32_t simple, int32_t compound, int32_t param) {
  int32_t is_set = 0, members = 0, parents = 0;
  // An element that cannot be queried counts as not held.
  if (C_meqry_qryset(element, &is_set, &members, &parents) != 0) return 0;
  for (int32_t i = 0; i < parents; ++i) {
    ElemPtr p{};
    if (C_mgqry_getpar(element, 1, i, &p) != 1) continue;
    int32_t type = C_mgqry_getgt(&p);
    if (type == ELEM_PARAM_SET) {
      if (param && sel_is_param_kind(C_mgqry_getsgt(&p))) return 1;
    } else if (type == ELEM_CONSTR_SET_3030 || type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032) {
      if ((simple && !is_set) || (compound && is_set)) return 1;
    }
  }
  return 0;
}

}  // extern "C"
