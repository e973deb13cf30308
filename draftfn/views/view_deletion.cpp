// Item 9: the active view deleted with everything it holds, in an order
// that never leaves a compound without its members, and the next view of
// the ring made active.
#include <dlfcn.h>

#include <vector>

#include "draftfn/views/view_routines.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkce {

bool g_delall_restart = false;
std::vector<ElemPtr>* g_erase_order = nullptr;

namespace {

constexpr int32_t kMsgConfirm = 28;
constexpr int32_t kMsgReferenced = 29;
constexpr int32_t kMsgFailed = 86;
constexpr int32_t kMsgHolds = 121;
constexpr int32_t kMsgHoldsMore = 122;
constexpr int32_t kReferenceWord = 27;
constexpr int32_t kViewFrameType = 3006;
constexpr int32_t kOffsetCurveSubtype = 2;

bool compound_type(int32_t t) { return t == 3015 || t == 3016 || (t >= 3018 && t <= 3021) || (t >= 9000 && t <= 9500); }

// The parametric data release of paramdes and the parts module's mode
// word, found in the program at the time of the call.
void release_parametric_data() {
  using Fn = int32_t (*)();
  if (auto fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "C_pdu_cptfree"))) fn();
}
int32_t parts_mode(int32_t set, int32_t value) {
  using Get = int32_t (*)();
  using Put = int32_t (*)(int32_t);
  if (set) {
    if (auto fn = reinterpret_cast<Put>(dlsym(RTLD_DEFAULT, "C_parts_stmodelm"))) fn(value);
    return value;
  }
  auto fn = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "C_parts_gtmodelm"));
  return fn ? fn() : 0;
}

bool blanking() { return FKMODE.no_display != 1; }

// Erases an element, blanking it first unless FKMODE says not to; true
// when it went.
bool erase(const ElemPtr& e) {
  if (g_erase_order) g_erase_order->push_back(e);
  if (blanking()) C_mgrpl_sho(2, &e);
  int32_t status = 0;
  return C_mgers_erasee(&e, &status) == 0 && status == 0;
}

bool valid(const ElemPtr& e) {
  int32_t status = 1;
  return e.elem != 0 && C_mgqry_ptrchk(&e, &status) == 0 && status == 0 && C_mgqry_getgt(&e) != 0;
}

ElemPtr first_of_walk() {
  ElemPtr none{0, 0}, next{};
  if (C_mgqry_nexte(&none, &next) != 0 || !valid(next)) return ElemPtr{0, 0};
  return next;
}

ElemPtr after(const ElemPtr& e) {
  ElemPtr next{};
  if (C_mgqry_nexte(&e, &next) != 0 || !valid(next)) return ElemPtr{0, 0};
  return next;
}

// The element's parametric flag cleared, and its compound owner's.
void release(const ElemPtr& e, ElemPtr* owner) {
  if (C_mgqry_getpdb(&e) == 1) C_mgrpl_setpdb(0, &e);
  *owner = ElemPtr{0, 0};
  ElemPtr up{};
  if (C_mgqry_getvwptr(&e, &up) == 0 && up != e && compound_type(C_mgqry_getgt(&up))) {
    *owner = up;
    if (C_mgqry_getpdb(&up) == 1) C_mgrpl_setpdb(0, &up);
  }
}

// 1 when the view holds more than its frame elements.
int32_t hascont() {
  C_mgoper_rsttrv(1);
  int32_t answer = 0;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 0, 0, 0, 0);
  if (first_of_walk().elem != 0) answer = 1;
  C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 0);
  for (ElemPtr e = first_of_walk(); answer == 0 && e.elem != 0; e = after(e))
    if (C_mgqry_getgt(&e) != kViewFrameType) answer = 1;
  ElemPtr k{};
  C_meoper_curelm(4, &k);
  C_mgoper_sttrvs(6, 0, 0, 0, 0, 0, 0, 0, 0);
  for (ElemPtr e = first_of_walk(); answer == 0 && e.elem != 0; e = after(e)) {
    int32_t type = 0, sub = 0, third = 0, length = 0;
    C_mgqry_gethdr(&e, &type, &sub, &third, &length);
    if (type != ELEM_GEOM_2000 || (e != k && third != 0)) answer = 1;
  }
  C_mgoper_rsttrv(2);
  return answer;
}

}  // namespace

int32_t delall(const ElemPtr& view) {
  ElemPtr x{}, y{};
  C_meoper_curelm(4, &x);
  C_meoper_curelm(1, &y);
  // Offset curves first, through their own removal.
  C_mgoper_sttrvs(4, 0, 0, 0, 0, 0, 0, 0, 0);
  for (ElemPtr e = first_of_walk(), next{}; e.elem != 0; e = next) {
    next = after(e);
    int32_t type = 0, sub = 0, third = 0, length = 0;
    C_mgqry_gethdr(&e, &type, &sub, &third, &length);
    if (type != ELEM_CURVE_15 || sub != kOffsetCurveSubtype) continue;
    if (blanking()) C_mgrpl_sho(2, &e);
    if (C_meers_delosp(&e) != 0) return 1;
  }
  // Every element of the drawing classes but the view's own.
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 8, 0, 0);
  for (ElemPtr e = first_of_walk(), next{}; e.elem != 0; e = next) {
    next = after(e);
    ElemPtr owner{};
    release(e, &owner);
    if (e == view || e == x || e == y) continue;
    if (!erase(e)) return 1;
  }
  // Compounds, in two sweeps: their members before them.  An erase can
  // take members with it, so the walk starts again after each.
  ElemPtr z{0, 0};
  C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int sweep = 1; sweep <= 2; ++sweep) {
    ElemPtr e = first_of_walk();
    while (e.elem != 0) {
      ElemPtr next = after(e), owner{};
      const ElemPtr following = next;
      release(e, &owner);
      if (owner == next && owner.elem != 0) next = after(owner);
      const int32_t type = C_mgqry_getgt(&e);
      if (type == kViewFrameType) {
        z = e;
      } else if (sweep == 2 || !compound_type(type)) {
        if (!erase(e)) return 1;
        // Going on from the element after it meets what the walk would
        // meet starting again: everything before it was kept, and is met
        // again to no effect.  Only when that element went with it (or
        // the walk is at its end) does the walk start again.
        e = g_delall_restart || !valid(following) ? first_of_walk() : following;
        continue;
      }
      e = next;
    }
  }
  release_parametric_data();
  int32_t scratch = 0;
  if (y != x && valid(y)) {
    if (blanking()) SSR_ssr_ssr(5, 1, &y, &scratch);
    int32_t status = 0;
    if (C_mgers_erasee(&y, &status) != 0) return 1;
  }
  if (blanking() && valid(x)) SSR_ssr_ssr(5, 1, &x, &scratch);
  if (valid(x)) {
    int32_t status = 0;
    if (C_mgers_erasee(&x, &status) != 0) return 1;
  }
  if (valid(z)) {
    int32_t status = 0;
    if (C_mgers_erasee(&z, &status) != 0) return 1;
  }
  int32_t status = 0;
  if (C_mgers_erasee(&view, &status) != 0) return 1;
  C_meers_vwrmv(1, view.elem, &scratch);
  return 0;
}

void remove(int32_t* attention) {
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  ViewRecords v;
  active_view(&v);
  char name[3] = {' ', ' ', '\0'};
  int32_t error = 1, reference = 0;
  C_meqry_vwname(2, name, &v.view, &error);
  const WindowRecord window = window_record();
  int32_t scratch = 0;
  *attention = 0;
  C_mgqry_retrve_l(&v.view, 1, kReferenceWord, &reference);
  if (name[0] == kBaseName[0] && name[1] == kBaseName[1]) {
    DLM_msg_pcmsg(kMsgIsBase);
    *attention = wait(draftfn_calls::kMaskMenuOrEnd);
  } else if (reference != 0) {
    DLM_msg_pcmsg(kMsgReferenced);
    *attention = wait(draftfn_calls::kMaskMenuOrEnd);
  } else {
    DLM_msg_pcmsg(kMsgConfirm);
    if (hascont() == 1) {
      DLM_msg_pcmsg(kMsgHolds);
      DLM_msg_pcmsg(kMsgHoldsMore);
    }
    const int32_t a = wait(kMaskBack);
    DLM_msg_clrlin(10);
    if (a != DLM_ATTN_REPLY) {
      *attention = a;
    } else {
      window_bracket(window, 1);
      ElemPtr next{};
      C_meqry_nextv(&v.view, &next);
      const int32_t saved_mode = parts_mode(0, 0);
      parts_mode(1, 1);
      const int32_t failed = delall(v.view);
      parts_mode(1, saved_mode);
      if (failed != 0) {
        // Nothing of a half-deleted view is kept: the view stays whole
        // and active.
        C_mgqry_update(0);
        C_mgoper_activv(&v.view);
        DLM_msg_pcmsg(kMsgFailed);
        window_bracket(window, 0);
        *attention = wait(draftfn_calls::kMaskMenuOrEnd);
      } else {
        C_mgoper_activv(&next);
        C_mgoper_psrst();
        ElemPtr f{}, g{};
        int32_t flag = 0;
        C_meqry_vwmark(&f, &g, &flag);
        if (flag == 1) {
          C_mgrpl_sho(2, &g);
          C_mgrpl_sho(1, &f);
        }
        report_change();
        C_mgoper_chgend();
        *attention = 0;
      }
    }
  }
  window_bracket(window, 0);
  (void)scratch;
  C_mltmi_mistrv(2);
}

}  // namespace fkce
