// The operator of the model database's boundary builder: its waits are
// attentions of the script, its picks and positions what they carried.
#include "platform/coreutil/boundary_builder.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

namespace {

int32_t boundary_attention(int32_t mask, coreutil_host::BoundaryInput* in) {
  *in = coreutil_host::BoundaryInput{};
  int32_t code = 0;
  if (mask != 0) {
    DLM_attn_attn(mask, &code);
  } else {
    const dlgmgr_state::State& s = dlgmgr_state::state();
    if (!s.has_current) return 0;
    code = s.current_code;
  }
  in->code = code;
  if (code == DLM_ATTN_PICK) {
    int32_t type[2] = {0, 0};
    DLM_attn_select(&in->element, type, nullptr, nullptr, in->position);
  } else if (code == DLM_ATTN_POSITION) {
    DLM_attn_ind(in->position);
  }
  return code;
}

const bool boundary_operator_handed_over = (coreutil_host::set_boundary_operator(&boundary_attention), true);

}  // namespace
