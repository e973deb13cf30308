// Items 2, 3 and 4: a view chosen by a pick of any of its elements, by its
// keyed name or by stepping to the next view of the ring; mode 2 makes it
// the active view, mode 0 blanks everything it holds and mode 1 gives it
// normal brightness.
#include <cctype>
#include <cstring>

#include "draftfn/views/view_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkce {

namespace {

constexpr int32_t kMsgNext = 31;
constexpr int32_t kMsgNoName = 114;
constexpr int32_t kMsgOverlay = 117;
constexpr int32_t kPartElement = 3410;

// The parts module's walk of the parts of a view, and its call after a
// view change on a reference instance, found in the program at the time of
// the call (partsfn links draftfn).
int32_t next_part(const ElemPtr* view, ElemPtr* element, ElemPtr* part) {
  using Fn = int32_t (*)(int32_t, int32_t, const ElemPtr*, ElemPtr*, ElemPtr*);
  auto fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "C_parts_gtnxpart"));
  return fn ? fn(1, 1, view, element, part) : 1;
}
void parts_after_change() {
  using Fn = int32_t (*)();
  if (auto fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "C_parts_gtinitrp"))) fn();
}

ElemPtr current_instance_view() {
  ViewRecords v;
  C_mltmi_micrnt(MD.current_instance);
  active_view(&v);
  return v.view;
}

// Blanks (mode 0) or gives normal brightness (mode 1) to every element of
// the current view but its 2000 elements.
void set_look(int32_t mode) {
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
  ElemPtr at{0, 0}, next{};
  int32_t status = 0;
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    if (C_mgqry_ptrchk(&next, &status) != 0 || status != 0) break;
    at = next;
    if (C_mgqry_getgt(&next) == ELEM_GEOM_2000) continue;
    if (mode == 1) C_disp_bright(1, &next);
    else C_mgrpl_sho(2, &next);
  }
}

}  // namespace

void select(int32_t mode, int32_t* attention) {
  ElemPtr start{}, start_pointer{};
  if (mode != 2) {
    int32_t state = 0;
    C_meqry_actvw(&state, &start);
    C_meoper_curelm(1, &start_pointer);
    C_mltmi_mistrv(1);
    C_mltmi_mitrvs(1, 0, 1);
  }
  for (;;) {
    // Outer pass.
    ElemPtr v = current_instance_view(), a{}, b{};
    C_meoper_curelm(1, &a);
    bool chosen = false;
    while (!chosen) {
      v = current_instance_view();
      C_meqry_nextv(&v, &b);
      char nb[3] = {' ', ' ', '\0'};
      int32_t error = 1;
      C_meqry_vwname(2, nb, &b, &error);
      const WindowRecord window = window_record();
      const bool refresh = mode == 2 && window.refresh();
      C_mltmi_micrnt(MD.current_instance);
      const bool was_reference = C_mltmi_mitest(1, MD.current_instance) == 1;
      C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 1);
      DLM_msg_pcmsgc(kMsgNext, 2, nb);
      if (mode != 2) C_mgoper_activvp(&start);
      const int32_t at = wait(kMaskChoose);
      if (mode != 2) C_mgoper_activvp(&v);
      DLM_msg_clrlin(3);
      ElemPtr t{}, under{};
      char n[3] = {' ', ' ', '\0'};
      bool picked = false;
      if (at == DLM_ATTN_PICK) {
        under = read_pick().under;
        t = view_of(under);
        ElemPtr x{}, part{};
        if (next_part(&t, &x, &part) == 0) {
          t = view_of(part);
        } else if (C_mgqry_getgt(&t) == kPartElement) {
          ElemPtr owner{};
          C_mgqry_getvwptr(&t, &owner);
          t = view_of(owner);
        }
        picked = true;
      } else if (at == DLM_ATTN_KEYIN) {
        char text[81] = {};
        int32_t length = -1;
        DLM_attn_keytext(80, &length, text);
        for (int i = 0; i < 2; ++i)
          if (i < length && text[i] != '\0') n[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        t = ElemPtr{MD.current_instance, 0};
        if (C_meqry_vwname(1, n, &t, &error), error != 0) {
          DLM_msg_pcmsg(kMsgNoName);
          continue;
        }
      } else if (at == DLM_ATTN_REPLY) {
        t = b;
        std::memcpy(n, nb, 3);
      } else {
        *attention = at;
        goto done;
      }
      if (FKOVY2.mode == 1 && C_meoper_ovlchk(&t) != 0) {
        DLM_msg_pcmsg(kMsgOverlay);
        continue;
      }
      C_mgoper_activv(&t);
      // F: the chosen 2000 element, or the new view's marker; G: the
      // element read as the current one.  Where this pass sets no F (a
      // reference instance) the window refresh sets the pointer to this
      // pass's G, never to an element left from an earlier pass.
      ElemPtr f{0, 0}, g{0, 0};
      bool have_f = false;
      if (picked && C_mgqry_getgt(&under) == ELEM_GEOM_2000 && under.model == MD.current_instance) {
        C_meoper_curelm(3, &under);
        f = under;
        have_f = true;
      } else if (C_mltmi_mitest(1, t.model) == 1) {
        C_meoper_curelm(1, &g);
        C_mgrpl_sho(1, &g);
      } else if (mode == 2) {
        int32_t flag = 0;
        C_meqry_vwmark(&f, &g, &flag);
        have_f = true;
        if (flag == 1) {
          C_mgrpl_sho(2, &g);
          C_mgrpl_sho(1, &f);
        }
      }
      if (picked) {
        error = 1;
        C_meqry_vwname(2, n, &t, &error);
        if (error != 0) {
          C_mgoper_activv(&v);
          C_meoper_curelm(3, &a);
          continue;
        }
      }
      if (refresh) {
        int32_t scratch = 0;
        C_mgoper_activv(&v);
        C_meoper_curelm(3, &a);
        SSR_ssr_ssr(5, 1, window.words, &scratch);
        C_mgoper_activv(&t);
        ElemPtr pointer = have_f ? f : g;
        C_meoper_curelm(3, &pointer);
        SSR_ssr_ssr(5, 0, window.words, &scratch);
      }
      const bool now_reference = C_mltmi_mitest(1, MD.current_instance) == 1;
      if (was_reference || now_reference) {
        if (now_reference) parts_after_change();
        int32_t scratch = 0;
        SSR_ssr_ssr(1, 0, nullptr, &scratch);
      }
      C_mgoper_chgend();
      if (mode == 2) {
        report_change();
        chosen = true;
        continue;
      }
      C_mgoper_activv(&t);
      set_look(mode);
      chosen = true;
    }
  }
done:
  if (mode != 2) {
    C_mgoper_activv(&start);
    C_meoper_curelm(3, &start_pointer);
    C_mltmi_mistrv(2);
  }
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
}

}  // namespace fkce
