// Block 19, group 3 items 1 to 4 and 7: loose points, the display state of
// dimension-like elements, the clean-ups of dimensions and annotations,
// and the whole-model clean-up.
#include <dlfcn.h>

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "draftfn/erase/erase_commands.h"
#include "platform/coredata/drafting_blocks.h"


namespace {

using namespace draftfn_erase;  // NOLINT: the family's own helpers

// The first data value a dimension-like element must reach before the
// clean-up of item 4 takes it: any measured value.
constexpr double kDimensionValueFloor = 0.0;

using ClassKey = std::pair<int32_t, int32_t>;

void classes_allow(int32_t cls, int32_t flag) { C_mgoper_sttrvs(cls, 0, 0, 0, 0, 0, 0, 0, flag); }

// The current view's instance made current for the walk; true when the
// view is restored afterwards (MODEL 84 kept in *kept).
bool classes_view_setup(int32_t* kept) {
  C_mltmi_micrnt(MD.current_instance);
  int32_t flag = 0;
  ElemPtr view{};
  C_meqry_getvdt(&flag, &view);
  if (flag != 0) return false;
  *kept = MODEL.view_instance;
  return true;
}

void classes_view_close(bool restore, int32_t kept) {
  if (!restore) return;
  C_disp_redrvw(1);
  MODEL.view_instance = kept;
}

// Owners of the element that have members of their own.
bool classes_owner_with_members(const ElemPtr& e) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&e, &is_set, &members, &parents);
  for (int32_t i = 0; i < parents; ++i) {
    ElemPtr o{};
    C_mgqry_getpar(&e, 1, i, &o);
    int32_t os = 0, om = 0, op = 0;
    C_meqry_qryset(&o, &os, &om, &op);
    if (om > 0) return true;
  }
  return false;
}

double classes_first_value(const ElemPtr& e) {
  double v = 0.0;
  C_mgqry_retrve(&e, 1, 0, &v);
  return v;
}

// A line of style 8, a listed 2002 or a text the exclusion query leaves to
// the walk.
bool classes_annotation(const Header& h, const ElemPtr& e) {
  if (h.type == 2) {
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&e, attr);
    return attr[3] == 8;
  }
  if (h.type == 2002) return h.sub == 0 || h.sub == 1 || (h.sub >= 3 && h.sub <= 8);
  if (h.type == 1000) {
    int32_t first = 0, second = 0;
    C_mgcur_exclud(&e, &first, &second);
    return second == 0;
  }
  return false;
}

// Takes the elements of the current set that are loose points.
int32_t classes_loose_points_in_set(int32_t* end);

}  // namespace

namespace draftfn_erase {
bool g_dimmode_restart = false;
bool g_annmark_restart = false;
}  // namespace draftfn_erase

void fkcm_pntdel(int32_t* set_flag, int32_t* end) {
  for (;;) {
    *end = ask(*set_flag ? 7 : 6, kMaskReply);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    if (*end != DLM_ATTN_REPLY) return;
    C_mgoper_rsttrv(1);
    classes_allow(1, 0);
    if (*set_flag) {
      const int32_t r = fkcm_pntset(end);
      if (r == -1) {
        C_mgoper_rsttrv(2);
        continue;
      }
      refresh_set();
      *set_flag = set_flag_now();
      if (r == 1) {
        DLM_msg_pcmsg(11);
        *end = DLM_ATTN_REPLY;
      }
      C_mgoper_rsttrv(2);
      return;
    }
    C_mgcur_releas();
    int32_t taken = 0;
    ElemPtr at{0, 0}, e{};
    while (C_mgqry_nexte(&at, &e) == 0 && e.elem != 0) {
      at = e;
      if (C_mgqry_elmchk(&e) == 0 || C_mgcur_elmstt(&e) != 0) continue;
      const Header h = header_of(e);
      if (h.type == 1 && h.sub != 0) continue;
      C_mgrpl_sho(2, &e);
      C_mgcur_mrkin(&e);
      ++taken;
    }
    if (taken == 0) {
      DLM_msg_pcmsg(10);
      *end = DLM_ATTN_REPLY;
      C_mgoper_rsttrv(2);
      return;
    }
    DLM_msg_pcmsg(8);
    *end = ask(76, kMaskReplyMarked);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    if (*end == DLM_ATTN_REPLY) {
      ElemPtr c{0, 0}, m{};
      while (C_mgcur_nextcs(&c, &m) == 0 && m.elem != 0) {
        c = m;
        C_mgrpl_sho(1, &m);
      }
      C_mgoper_rsttrv(2);
      continue;
    }
    int32_t result = 0;
    fkcm_delset(1, &result);
    C_mgcur_releas();
    C_mgoper_rsttrv(2);
    return;
  }
}

int32_t fkcm_pntset(int32_t* end) { return classes_loose_points_in_set(end); }

namespace {

int32_t classes_loose_points_in_set(int32_t* end) {
  int32_t taken = 0, result = 1;
  ElemPtr at{0, 0}, e{};
  while (C_mgcur_nextcs(&at, &e) == 0 && e.elem != 0) {
    at = e;
    const Header h = header_of(e);
    if (h.type != 1 || h.sub != 0 || C_mgqry_elmchk(&e) == 0 || C_mgcur_elmstt(&e) != 0) continue;
    C_mgrpl_sho(2, &e);
    C_mgcur_mrkpnd(&e);
    ++taken;
  }
  if (taken > 0) {
    DLM_msg_pcmsg(9);
    *end = ask(76, kMaskReplyMarked);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    result = *end == DLM_ATTN_REPLY ? -1 : 0;
    ElemPtr c{0, 0}, m{};
    std::set<ClassKey> seen;
    while (C_mgcur_nextmk(&c, &m) == 0 && m.elem != 0) {
      c = m;
      if (result == -1) {
        C_mgrpl_sho(1, &m);
      } else {
        int32_t st = 0;
        C_mgers_erasee(&m, &st);
      }
    }
  }
  C_mgqry_walkrst();
  if (result != -1) C_mgcur_releas();
  return result;
}

}  // namespace

// The walk starts again from the beginning after each element it marks or
// erases; the elements handled are remembered and passed over, so that an
// element whose state the marking does not change ends the walk too.
void fkcm_dimmode(int32_t kind) {
  C_mgoper_rsttrv(1);
  int32_t kept = 0;
  bool restore = false;
  if (kind == 3 || kind == 5) {
    classes_allow(7, 0);
  } else {
    restore = classes_view_setup(&kept);
    classes_allow(7, 1);
  }
  // Kinds 3 to 6 take the first element of the walk that qualifies, over
  // and over: after each one, the walk goes on from its cursor, but first
  // meets again, in walk order, the dimension-like elements it passed over
  // before (handling an element can change their state).  Whatever else
  // lies before the cursor is no dimension-like element or was handled.
  std::set<ClassKey> handled;
  std::vector<ElemPtr> passed;
  auto qualifies = [&](const ElemPtr& x) {
    const Header hx = header_of(x);
    return is_dimension_like(hx.type) && hx.third == 1 && !handled.count({x.model, x.elem}) &&
           C_mgcur_elmstt(&x) == 0 && classes_first_value(x) >= kDimensionValueFloor;
  };
  ElemPtr at{0, 0}, e{};
  bool changed = false;  // an element was taken since the passed ones were looked at
  for (;;) {
    bool again = false;
    if (changed) {
      changed = false;
      for (size_t i = 0; i < passed.size(); ++i) {
        if (!qualifies(passed[i])) continue;
        e = passed[i];
        passed.erase(passed.begin() + static_cast<std::ptrdiff_t>(i));
        again = true;
        break;
      }
    }
    if (!again) {
      if (C_mgqry_nexte(&at, &e) != 0 || e.elem == 0) break;
      at = e;
    }
    const Header h = header_of(e);
    if (!is_dimension_like(h.type)) continue;
    if (kind == 1) {
      if (h.third == 0) C_meers_setutl(&e, 6);
      continue;
    }
    if (kind == 2) {
      if (h.third == 1) C_meers_setutl(&e, 7);
      continue;
    }
    if (!qualifies(e)) {
      if (!handled.count({e.model, e.elem})) passed.push_back(e);
      continue;
    }
    if (classes_owner_with_members(e)) {
      if (kind < 5) {
        C_mgcur_mrkout(&e);
        C_meers_setutl(&e, 5);
      } else {
        C_mgcur_mrkpnd(&e);
        C_meers_setutl(&e, 7);
      }
    } else if (kind <= 5) {
      int32_t st = 0;
      C_mgers_erasee(&e, &st);
    } else {
      C_mgcur_mrkpnd(&e);
      C_mgrpl_sho(2, &e);
    }
    handled.insert({e.model, e.elem});
    if (g_dimmode_restart) {
      at = ElemPtr{0, 0};
      passed.clear();
    } else {
      changed = true;
    }
  }
  classes_view_close(restore, kept);
  C_mgoper_rsttrv(2);
}

// The walk starts again from the beginning after each compound it marks.
// It goes on from its cursor instead: what the walk from the beginning
// would meet before the cursor is the candidates it passed over there (the
// others were handled or can never be candidates), so those are looked at
// again, in walk order, first.
void fkcm_annmark(int32_t kind) {
  C_mgoper_rsttrv(1);
  int32_t kept = 0;
  bool restore = false;
  int32_t flag = 0;
  if (kind == 2 || kind == 4) {
    restore = classes_view_setup(&kept);
    flag = 1;
  }
  C_mgoper_sttrvs(2, 3, 4, 5, 6, 7, 0, 0, flag);
  std::set<ClassKey> handled;
  std::vector<ElemPtr> passed;
  auto candidate = [](const ElemPtr& x, const Header& hx) {
    return is_dimension_like(hx.type) || hx.type == 3018 || classes_annotation(hx, x);
  };
  auto qualifies = [](const ElemPtr& x) { return C_mgcur_elmstt(&x) == 0 && C_mgqry_elmchk(&x) != 0; };
  // Marks a candidate; true for a compound, after which the walk would
  // start again.
  auto mark = [&](const ElemPtr& x, const Header& hx) {
    handled.insert({x.model, x.elem});
    const bool compound = is_dimension_like(hx.type) || hx.type == 3018;
    if (compound) {
      if (kind < 3) {
        C_mgcur_mrkout(&x);
        C_meers_setutl(&x, 5);
      } else {
        C_mgcur_mrkpnd(&x);
        C_meers_setutl(&x, 7);
      }
    } else if (kind < 3) {
      C_mgcur_mrkout(&x);
      C_mgrpl_sho(3, &x);
    } else {
      C_mgcur_mrkpnd(&x);
      C_mgrpl_sho(2, &x);
    }
    return compound;
  };
  ElemPtr at{0, 0}, e{};
  while (C_mgqry_nexte(&at, &e) == 0 && e.elem != 0) {
    at = e;
    if (handled.count({e.model, e.elem})) continue;
    const Header h = header_of(e);
    if (!candidate(e, h)) continue;
    if (!qualifies(e)) {
      passed.push_back(e);
      continue;
    }
    if (!mark(e, h)) continue;
    if (g_annmark_restart) {
      at = ElemPtr{0, 0};
      passed.clear();
      continue;
    }
    for (size_t i = 0; i < passed.size();) {
      const ElemPtr p = passed[i];
      const Header hp = header_of(p);
      if (hp.type == 0) {
        passed.erase(passed.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (!candidate(p, hp) || !qualifies(p)) {
        ++i;
        continue;
      }
      passed.erase(passed.begin() + static_cast<std::ptrdiff_t>(i));
      if (mark(p, hp)) i = 0;
    }
  }
  classes_view_close(restore, kept);
  C_mgoper_rsttrv(2);
}

void fkcm_dimdel(int32_t* end) {
  DLM_menu_setid(3);
  // The entry's attention is spent: leaving without a clean-up chosen asks
  // anew instead of reading the same menu pick again.
  *end = 0;
  while (*end != DLM_ATTN_END) {
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    const int32_t q = DLM_menu_query(1);
    int32_t question = 0, found = 0, none = 0;
    if (q == 1) {
      question = {q}, found = 70, none = 72;
    } else if (q == 2) {
      question = {q}, found = 71, none = 73;
    } else if (q == 3) {
      question = {q}, found = 75, none = 77;
    } else {
      C_mgcur_clrmrk();
      DLM_menu_setid(1);
      return;
    }
    *end = ask(question, kMaskReply);
    DLM_msg_clrlin(2);
    if (*end != DLM_ATTN_REPLY) break;
    C_mgcur_clrmrk();
    if (q == 1) fkcm_dimmode(5);
    if (q == 2) fkcm_annmark(3);
    if (q == 3) {
      fkcm_dimmode(6);
      fkcm_annmark(4);
    }
    int32_t count[2] = {0, 0};
    C_mgcur_cntmk(count);
    if (count[1] == 0) {
      DLM_msg_pcmsg(none);
      continue;
    }
    DLM_msg_pcmsg(found);
    *end = ask(76, kMaskReply);
    ElemPtr at{0, 0}, e{};
    while (C_mgcur_nextmk(&at, &e) == 0 && e.elem != 0) {
      at = e;
      const Header h = header_of(e);
      if (classes_owner_with_members(e)) {
        if (*end == DLM_ATTN_REPLY) {
          C_meers_setutl(&e, 6);
        } else {
          C_mgcur_mrkout(&e);
          C_meers_setutl(&e, 5);
        }
      } else if (*end == DLM_ATTN_REPLY) {
        show_pair(e, h.type, 1, 6);
      } else {
        int32_t st = 0;
        C_mgers_erasee(&e, &st);
      }
    }
    C_mgcur_clrmrk();
  }
  C_mgcur_clrmrk();
  DLM_menu_setid(1);
}

void fkcm_purge(int32_t* end) {
  if (C_mgcur_purgeq() == 0) {
    DLM_msg_pcmsg(62);
    *end = DLM_ATTN_REPLY;
    return;
  }
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  int32_t armed = 0;
  for (;;) {
    if (armed == 0) {
      DLM_msg_pcmsg(60);
    } else {
      DLM_msg_pcmsg(61);
      DLM_msg_pcmsg(76);
    }
    DLM_attn_attn(kMaskReply, end);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    if (*end != DLM_ATTN_REPLY) break;
    armed = 1 - armed;
  }
  if (armed == 1) {
    // The parts module's mode word, where the parts module is loaded.
    auto get = reinterpret_cast<int32_t (*)()>(dlsym(RTLD_DEFAULT, "C_parts_gtmodelm"));
    auto put = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(RTLD_DEFAULT, "C_parts_stmodelm"));
    const int32_t mode = get && put ? get() : 0;
    if (get && put) put(1);
    C_mgcur_purge();
    if (get && put) put(mode);
  }
}
