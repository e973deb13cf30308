// A small command family for the tests of the stand-in main program: it
// selects its blocks, asks for a circle to pick, highlights it, asks for a
// radius, stores a concentric circle of that radius, shows the radius and
// waits for the acknowledgement.
//
// Blocks 30; messages: 1 pick a circle, 2 key the radius, 3 the radius
// (one double), 4 not a circle (the type), 5 done.  Menu 1, group 1: item 2
// ends the family early, item 3 is greyed.
#include <cstdint>

#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kBlock = 30;

int32_t leave() {
  DLM_msg_endblock(kBlock);
  DLM_menu_endblock(kBlock);
  return 1;
}

}  // namespace

extern "C" int32_t C_fkzz_mainzz() {
  DLM_menu_setblock(kBlock);
  DLM_msg_setblock(kBlock);
  DLM_menu_setid(1);
  DLM_menu_change(-1, 1, 1);
  DLM_menu_enabled(0, -1, 1, 3);

  ElemPtr picked{};
  int32_t type[2] = {0, 0};
  double at[2] = {0.0, 0.0};
  for (;;) {
    DLM_msg_pcmsg(1);
    int32_t code = 0;
    DLM_attn_attn(0x1, &code);
    DLM_msg_clrmsg(1);
    if (code == DLM_ATTN_END) return leave();
    if (code == DLM_ATTN_MENU) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      if (group != 1 || item == 2) return leave();
      continue;
    }
    ElemPtr member{};
    int32_t member_type[2];
    DLM_attn_select(&picked, type, &member, member_type, at);
    if (type[0] == ELEM_CIRCLE) break;
    DLM_msg_pcmsgi(4, 1, type);
  }
  C_disp_bright(2, &picked);
  int32_t status = 0;
  SSR_ssr_ssr(5, 0, &picked, &status);

  double radius[1] = {0.0};
  for (;;) {
    DLM_msg_pcmsg(2);
    int32_t code = 0;
    DLM_attn_attn(0x4, &code);
    if (code == DLM_ATTN_END) return leave();
    int32_t keyed = 0;
    if (code == DLM_ATTN_KEYIN && DLM_attn_keydbl(1, &keyed, radius) == 0 && keyed == 1 && radius[0] > 0) break;
  }
  double circle[5];
  C_mgqry_retrve(&picked, 5, 0, circle);
  circle[2] = radius[0];
  circle[3] = 0.0;
  circle[4] = 6.283185307179586;
  int32_t tmpl[kElemAttrWords] = {ELEM_CIRCLE, 0, 1};
  ElemPtr made{};
  C_mgcrt_stoelm(tmpl, 5, circle, nullptr, &made, &status);
  if (status == 0) {
    SSR_ssr_ssr(5, 0, &made, &status);
    C_mgqry_update(1);
  }
  DLM_msg_pcmsgd(3, 1, radius);
  DLM_msg_pcmsg(5);
  int32_t code = 0;
  DLM_attn_attn(DLM_MASK_ACK, &code);
  return leave();
}
