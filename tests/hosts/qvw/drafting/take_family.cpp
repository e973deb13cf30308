// A small command family for the drafting checks' tests: it waits for an
// element pick, shows the pick position (message 1 with two doubles of
// block 31), erases the element picked for good and takes it off the
// display; the end leaves it without a pick.
#include <cstdint>

#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

extern "C" int32_t C_fkzy_mainzy() {
  constexpr int32_t kBlock = 31;
  DLM_msg_setblock(kBlock);
  int32_t code = 0;
  DLM_attn_attn(0x1, &code);
  if (code == DLM_ATTN_PICK) {
    ElemPtr picked{}, member{};
    int32_t type[2], member_type[2], status = 0;
    double at[2] = {0.0, 0.0};
    DLM_attn_select(&picked, type, &member, member_type, at);
    DLM_msg_pcmsgd(1, 2, at);
    SSR_ssr_ssr(5, 1, &picked, &status);
    C_mgers_erasee(&picked, &status);
    C_mgqry_update(1);
  }
  DLM_msg_endblock(kBlock);
  return 1;
}
