// Block 19, group 3 item 6: elements taken by kind.  Each pick names a
// kind (type, and sub-type or value class for some types) and takes every
// element of it; picking a kind again gives it back.
#include <cstddef>
#include <vector>

#include "draftfn/erase/erase_commands.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

using namespace draftfn_erase;  // NOLINT: the family's own helpers

// Value classes of dimension-like compounds by their first data value.
constexpr double kKindSmallValue = 1.0;  // below it: value class 1
// Equal to kKindSmallValue, so the list's value class and the walk's high test split at the same
// point: 0.5 gives class 1 and not high, 1.0 gives class 0 and high. Change both together.
constexpr double kKindHighValue = 1.0;   // at or above it: the high class
constexpr int32_t kMaxKinds = 29;
constexpr int32_t kAskFirst = 54, kAskMore = 45, kAskMoreKeep = 49, kAskFinal = 46, kWithdraw = 44;
constexpr int32_t kListFull = 78;

struct Kind {
  int32_t type, sub, value_class;
};

// Maps an element type to the class that fkcm_kindwalk sets for its walk; 0 marks a type that
// cannot be taken by kind.
int32_t kind_class(int32_t type) {
  switch (type) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 15: case 21: case 25: return 4;
    case 1000: return 5;
    case 2001: case 2002: case 2003: case 2005: case 2110: return 6;
    case 3015: case 3016: case 3018: case 3019: case 3020: case 3021: return 7;
    default: return 0;
  }
}

double kind_first_value(const ElemPtr& e) {
  double v = 0.0;
  C_mgqry_retrve(&e, 1, 0, &v);
  return v;
}

void kind_show(const ElemPtr& e, int32_t type, int32_t mode_taken) {
  const bool compound = type == 3015 || type == 3016 || (type >= 3018 && type <= 3021);
  if (mode_taken) {
    if (compound) C_meers_setutl(&e, 3); else C_disp_bright(2, &e);
  } else {
    if (compound) C_meers_setutl(&e, 8); else C_disp_bright(1, &e);
  }
}

// Toggles one element in (mode 2) or out (mode 1) of the set.
void kind_toggle(const ElemPtr& e, int32_t type, int32_t mode, int32_t q, bool marks) {
  // The toggle runs first, and the state it returns decides whether the mark changes. With marks
  // false in mode 2 the element is toggled but neither marked nor shown.
  const int32_t state = C_mgcur_toggle(&e);
  if (mode == 1) {
    if (state == 1) C_mgcur_mrkout(&e);
    kind_show(e, type, 0);
  } else if (marks) {
    if (state == 0) C_mgcur_mrkin(&e);
    if (q != 0) kind_show(e, type, 1);
  }
}

// The defining points of a curve toggled first; true when one of them may
// not be taken (the curve is then toggled without its marks).
bool kind_curve_points(const ElemPtr& curve, int32_t mode, int32_t erase_flag, int32_t q) {
  bool refused = false;
  for (const ElemPtr& p : defining_points(curve)) {
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&p, attr);
    int32_t first = 0, second = 0;
    C_mgcur_exclud(&p, &first, &second);
    // In the keep way such a point is passed over without counting as a refusal; in the erase way
    // the next test makes it refuse the curve's marks.
    if (erase_flag == 0 && second != 0) continue;
    if (erase_flag == 1 && (attr[10] == 1 || second != 0)) {
      refused = true;
      continue;
    }
    if (attr[2] == 0) continue;
    kind_toggle(p, attr[0], mode, q, true);
  }
  return refused;
}

}  // namespace

void fkcm_kindwalk(int32_t mode, int32_t erase_flag, const ElemPtr& picked, int32_t type, int32_t sub,
                   int32_t* result) {
  int32_t q = 0;
  // Read once before the first toggle: nonzero shows each element as it is taken, while 0 leaves
  // that to the single C_mgcur_mrkend(2) after the loop.
  C_mgcur_qrystt(&q);
  const int32_t cls = kind_class(type);
  if (cls == 0) {
    *result = 1;
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
    return;
  }
  // Sets only the picked type's class for the walk. The call after the loop puts 1 to 7 back, so
  // any new exit from the loop must do that too.
  C_mgoper_sttrvs(cls, 0, 0, 0, 0, 0, 0, 0, 0);
  const bool high = kind_first_value(picked) >= kKindHighValue;
  ElemPtr at{0, 0}, e{};
  while (C_mgqry_nexte(&at, &e) == 0 && e.elem != 0) {
    // Moved on before any continue below, otherwise a skipped element would be met again without
    // end.
    at = e;
    const Header h = header_of(e);
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&e, attr);
    // A zero word here rules out every type but 15, so curves still reach the match.
    if (h.type != 15 && attr[2] == 0) continue;
    const int32_t state = C_mgcur_elmstt(&e);
    const bool keep_out = erase_flag == 1 && state == 1;
    int32_t first = 0, second = 0;
    bool match = false;
    if (type == 1) {
      // The sub-type picked plays no part for type 1. In the erase way sub-types 1 to 3 stay out:
      // sub 2 fails, sub 0 with state 0 matches.
      match = h.type == 1 && !(erase_flag == 1 && (state == 1 || (h.sub >= 1 && h.sub <= 3)));
    } else if (type == 15) {
      C_mgcur_exclud(&e, &first, &second);
      match = second == 0 && h.type == 15 && h.sub == sub && !keep_out && h.sub != 2;
    } else if (is_dimension_like(type)) {
      // The value counts only while FKDISP.value_class is 1. A pick with 0.5 then takes an element
      // with 0.2 but not one with 1.0; otherwise the type alone decides.
      match = h.type == type && !keep_out &&
              (FKDISP.value_class != 1 || (kind_first_value(e) >= kKindHighValue) == high);
    } else if (type == 3018) {
      match = h.type == 3018 && h.sub == sub && !keep_out;
      // Keeps the two pairs apart by the compound's first member: kind_pair 1 leaves out those
      // with a 2002 member of sub-type 1, kind_pair 2 those with sub-type 0.
      if (match && sub == 5 && FKACTV.kind_pair != 0) {
        ElemPtr m{};
        C_meqry_getmem(&e, 1, 0, &m);
        const Header mh = header_of(m);
        if (mh.type == 2002 && mh.sub == (FKACTV.kind_pair == 1 ? 1 : 0)) match = false;
      }
    } else {
      C_mgcur_exclud(&e, &first, &second);
      // For these types the sub-type must match as well; for others here, such as type 2, any
      // sub-type is taken.
      const bool by_sub = type == 21 || type == 25 || type == 2001 || type == 2002 || type == 2005;
      match = second == 0 && h.type == type && (!by_sub || h.sub == sub) && !keep_out;
    }
    if (!match) continue;
    if (h.type == 15 && h.sub != 3) {
      const bool refused = kind_curve_points(e, mode, erase_flag, q);
      // Giving back passes marks as true even if a point was refused; taking passes it only when
      // none was.
      kind_toggle(e, h.type, mode, q, mode == 1 || !refused);
      continue;
    }
    kind_toggle(e, h.type, mode, q, true);
  }
  if (mode == 2 && q == 0) C_mgcur_mrkend(2);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
}

void fkcm_kindpair(int32_t mode, int32_t erase_flag, const ElemPtr& picked, int32_t type, int32_t sub,
                   int32_t* result) {
  // Sub-type 5 of 3018 and sub-types 0 and 1 of 2002 are taken or given back together. kind_pair
  // must be set before the walks, since the 3018 walk reads it: a pick of 2002 sub-type 1 sets 2,
  // then walks 2002/1 and 3018/5.
  if (type == 3018 && sub == 5) {
    ElemPtr m{};
    C_meqry_getmem(&picked, 1, 0, &m);
    const Header mh = header_of(m);
    if (mh.type == 2002 && mh.sub == 0) FKACTV.kind_pair = 1;
    if (mh.type == 2002 && mh.sub == 1) FKACTV.kind_pair = 2;
    fkcm_kindwalk(mode, erase_flag, picked, 3018, 5, result);
    fkcm_kindwalk(mode, erase_flag, picked, mh.type, mh.sub, result);
  } else if (type == 2002 && (sub == 0 || sub == 1)) {
    FKACTV.kind_pair = sub == 0 ? 1 : 2;
    fkcm_kindwalk(mode, erase_flag, picked, 2002, sub, result);
    fkcm_kindwalk(mode, erase_flag, picked, 3018, 5, result);
  }
}

namespace {

// Shows the taken elements in the confirmation's modes (17 and 12), or
// back (16 and 11).
void kind_show_all(int32_t erase_flag, bool confirm) {
  ElemPtr at{0, 0}, e{};
  auto next = [&](ElemPtr* out) {
    return erase_flag == 1 ? C_mgcur_nextcs(&at, out) : C_mgcur_nextvw(&at, out);
  };
  while (next(&e) == 0 && e.elem != 0) {
    at = e;
    const int32_t t = C_mgqry_getgt(&e);
    show_pair(e, t, confirm ? 12 : 11, confirm ? 17 : 16);
  }
}

}  // namespace

// The list of kinds holds 29 places; a pick of a further kind is refused
// with a message and the list stays as it is.
void fkcm_kindsel(int32_t* end) {
  DLM_menu_setid(4);
  FKACTV.kind_pair = 0;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
  // True while no kind has been taken in this round; the next pick then releases the old set
  // before it starts a new one.
  bool fresh = true;
  int32_t erase_flag = 1;
  std::vector<Kind> kinds;
  bool pending = false;  // an attention still to be handled as a pick
  // A pick of the way (erase or keep) on the menu is taken, and the step
  // waits again.
  auto take_way = [&] {
    int32_t flag = 0;
    if (!fkcm_pickm1(&flag)) return false;
    erase_flag = flag;
    return true;
  };
  for (;;) {
    DLM_msg_clrlin(3);
    bool restart = false;
    while (!restart) {
      if (!pending) {
        *end = draftfn_frame::wait_past_menu(
            [&] {
              DLM_msg_clrmsg(kWithdraw);
              return kinds.empty() ? view_ask(kAskFirst, kMaskPick)
                                   : view_ask(erase_flag ? kAskMore : kAskMoreKeep, kMaskPickReply);
            },
            take_way);
      }
      pending = false;
      if (*end == DLM_ATTN_REPLY) {
        // The confirmation.
        DLM_msg_clrlin(2);
        DLM_msg_pcmsg(erase_flag ? kAskMore : kAskMoreKeep);
        const bool display_list = display_walk_begin();
        kind_show_all(erase_flag, true);
        display_walk_end(display_list);
        DLM_msg_clrlin(2);
        *end = draftfn_frame::wait_past_menu([] { return view_ask(kAskFinal, kMaskPickReply); }, take_way);
        // A second reply withdraws: the display modes go back, the set is released and the list
        // starts empty. Any other attention carries the selection out.
        if (*end == DLM_ATTN_REPLY) {
          kind_show_all(erase_flag, false);
          C_mgcur_mrkend(1);
          C_mgcur_releas();
          fresh = true;
          kinds.clear();
          restart = true;
          continue;
        }
        kinds.clear();
        if (erase_flag == 1) {
          int32_t result = 0;
          fkcm_delset(1, &result);
        }
        C_mgcur_releas();
        if (*end == DLM_ATTN_MENU || *end == DLM_ATTN_END) {
          DLM_menu_setid(1);
          return;
        }
        fresh = true;
        DLM_msg_clrlin(2);
        DLM_msg_pcmsg(kAskFirst);
        // *end is kept and handled without a new wait, so the pick that confirmed one selection
        // also names the first kind of the next.
        pending = true;
        continue;
      }
      if (*end == DLM_ATTN_MENU || *end == DLM_ATTN_END) {
        if (!fresh && !kinds.empty()) {
          C_mgcur_mrkend(1);
          C_mgcur_releas();
        }
        DLM_menu_setid(1);
        return;
      }
      // A pick names a kind.
      if (fresh) C_mgcur_releas();
      ElemPtr e{};
      int32_t ts[2] = {0, 0};
      DLM_attn_select(&e, ts, nullptr, nullptr, nullptr);
      // A split piece of a curve stands for the element it was split from.
      int32_t root = 0;
      if (ts[0] == 15 && ts[1] == 2 && C_meqry_splroot(&e, &root) == 0) {
        e.elem = root;
        int32_t third = 0, length = 0;
        C_mgqry_gethdr(&e, &ts[0], &ts[1], &third, &length);
      }
      int32_t type = ts[0], sub = ts[1], value_class = 0;
      if (is_dimension_like(type) && FKDISP.value_class == 1 && kind_first_value(e) < kKindSmallValue)
        value_class = 1;
      if (type == 2000 || type == 2004) continue;
      fresh = false;
      // k ends at the entry for the same kind, or at kinds.size() when there is none, which tells
      // taking from giving back below.
      size_t k = 0;
      for (; k < kinds.size(); ++k) {
        const Kind& kd = kinds[k];
        if (kd.type != type) continue;
        if ((type == 15 || type == 2002 || type == 3018) && kd.sub != sub) continue;
        if (is_dimension_like(type) && kd.value_class != value_class) continue;
        break;
      }
      // Must stay in step with the two cases in fkcm_kindpair, which does nothing for any other
      // kind.
      const bool paired = (type == 3018 && sub == 5) || (type == 2002 && (sub == 0 || sub == 1));
      int32_t result = 0;
      if (k == kinds.size()) {
        if (static_cast<int32_t>(kinds.size()) >= kMaxKinds) {
          DLM_msg_pcmsg(kListFull);
          continue;
        }
        kinds.push_back({type, sub, value_class});
        if (paired) fkcm_kindpair(2, erase_flag, e, type, sub, &result);
        else fkcm_kindwalk(2, erase_flag, e, type, sub, &result);
      } else {
        if (paired) fkcm_kindpair(1, erase_flag, e, type, sub, &result);
        else fkcm_kindwalk(1, erase_flag, e, type, sub, &result);
        kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(k));
      }
      int32_t state = 0;
      C_mgcur_qrystt(&state);
      // State 0 after the walks drops the whole list, so the next prompt is the first one again
      // and accepts no reply.
      if (state == 0) {
        kinds.clear();
        fresh = true;
      }
    }
  }
}
