// The wait of a parts prompt step.
#include "partsfn/commands/prompt_step.h"

extern "C" {

int32_t parts_step_attention(MsgId prompt, int32_t mask, int32_t* refusal) {
  if (prompt != 0) C_parts_dspmsg(prompt);
  int32_t code = 0;
  DLM_attn_attn(mask, &code);
  parts_clear_refusal(refusal);
  return code;
}

}  // extern "C"
