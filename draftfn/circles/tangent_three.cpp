// The circles through or touching three items offered one by one, best
// fit first: each is stored and shown, attention 4 takes it back and
// shows it again, a pick in group 1 of menu 2 moves on to the next (after
// the last to the first) and any other attention keeps the one shown.
#include "draftfn/circles/circle_steps.h"
#include "draftfn/circles/tangent_kernels.h"
#include "platform/ssrlib/ssrlib.h"

int32_t fkci_tan3(const double* c1, const double* q1, const double* c2, const double* q2, const double* third,
                  const double* q3, int32_t flag) {
  using namespace fkci_steps;
  FkciCandidates list;
  if (flag == 1) {
    fkci_apolcl(c1, c2, third, &list);
  } else {
    fkci_apol3(c1, c2, third, &list);
  }
  const double* const inputs[3] = {c1, c2, third};
  const double* const picks[3] = {q1, q2, q3};
  fkci_candclean(&list, inputs, flag);
  if (list.count == 0) {
    DLM_msg_pcmsg(16);
    return kRestart;
  }
  if (list.count > 1) {
    DLM_menu_enabled(1, 2, 1, -2);
    fkci_candrank(&list, inputs, picks, flag);
  }
  const ElemPtr none{0, 0};
  int32_t taken = 0, a = 0;
  bool arc_set = false;
  for (int32_t i = 0;;) {
    double* rec = list.circle[i];
    full(rec);
    int32_t header[kElemAttrWords] = {3, 0, 1};
    int32_t st = kStoreFull;
    ElemPtr made{};
    C_mgcrt_stoelm(header, 5, rec, nullptr, &made, &st);
    if (st == kStoreFull) return kRestart;
    if (FKCIC2.arc_mode) C_mgrpl_elmupd(&made, &st);
    int32_t shown = 0;
    SSR_ssr_ssr(3, 0, &none, &shown);
    taken = 0;
    a = 0;
    if (FKCIC2.arc_mode && !arc_set) {
      arc_set = true;
      const int32_t r = fkci_arcset(made, rec);
      if (r == DLM_ATTN_MENU || r == DLM_ATTN_END) a = r;
    }
    const int32_t message = list.count == 1 ? 2 : i == list.count - 1 ? 85 : 48;
    for (;;) {
      DLM_msg_clrlin(3);
      DLM_msg_pcmsg(message);
      if (a == 0) a = wait(15);
      if (a != DLM_ATTN_REPLY) break;
      taken ^= 1;
      C_mgrpl_sho(taken ? kModeOff : kModeShow, &none);
      a = 0;
    }
    if (a != DLM_ATTN_MENU) break;
    int32_t group = 0, item = 0;
    DLM_attn_mnuslt(&group, &item);
    DLM_msg_clrlin(3);
    if (group != 1) break;
    if (!taken) C_mgrpl_sho(kModeOff, &none);
    C_mgqry_update(0);
    i = (i + 1) % list.count;
  }
  DLM_msg_clrlin(3);
  C_mgqry_update(1 - taken);
  if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) DLM_menu_enabled(0, 2, 1, -2);
  return a;
}
