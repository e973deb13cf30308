// The line family's step routines: the wait after a full model, the
// refusal of a construction, and the pick and key-in waits of the
// sub-commands.
#include "draftfn/lines/line_routines.h"

namespace {

constexpr int32_t kLineMsgRefused = 40;

}  // namespace

int32_t fklc_waitend(void) {
  int32_t code = 0;
  do {
    DLM_attn_attn(DLM_MASK_ACK, &code);
  } while (code != DLM_ATTN_END);
  return 2;
}

void fklc_rejmsg(const ElemPtr* elem) {
  DLM_msg_pcmsg(kLineMsgRefused);
  C_mgrpl_sho(3, elem);
}

int32_t fklc_attnpick(int32_t mask, int32_t* code, ElemPtr* elem, int32_t* type, ElemPtr* member,
                      int32_t* member_type, double* position) {
  DLM_attn_attn(mask, code);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  switch (*code) {
    case DLM_ATTN_PICK: DLM_attn_select(elem, type, member, member_type, position); return 0;
    case DLM_ATTN_POSITION: DLM_attn_ind(position); return 0;
    case DLM_ATTN_MENU: return 1;
    case DLM_ATTN_END: return 2;
    default: return 0;
  }
}

int32_t fklc_attnkey(int32_t message) {
  DLM_msg_pcmsg(message);
  int32_t code = 0;
  DLM_attn_attn(4, &code);
  if (code == DLM_ATTN_MENU) return 1;
  if (code == DLM_ATTN_END) return 2;
  return 0;
}
