// Coincidence and fix constraints: the sub-command of sub-menu 9, its
// cycle, its picks and the position of a text-like element kept around a
// solve.
#include "paramdes/commands/coincidence_constraints.h"

#include <cstring>
#include <vector>

#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/main_command.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Joins two picked elements by a coincidence set, or fixes one, and repeats this over further
// picks. fkpd_con_coin takes the first pick and hands it to fkpd_coin_cycle, which gives
// fkpd::con_cycle its callbacks; the pick callback reaches fkpd_coin_add through fkpd_coin_pick,
// and there the two types decide which set is made. The callbacks share the cycle's local
// elements, set and kind by reference. fkpd_coin_pos keeps one position for the whole file, so
// mode 0 must come before mode 1 and a second save replaces the first.
constexpr int32_t kCoCoinMenu = 9;
constexpr int32_t kCoMsgFirst = 120;
constexpr int32_t kCoMsgSame = 191;
constexpr int32_t kCoMaskExtra = 0x3000000;
constexpr int32_t kCoAttnPick = 1;
constexpr int32_t kCoAttnReply = 4;
constexpr int32_t kCoTextOriginWord = 3;  // a text's position: two doubles from word 3
constexpr int32_t kCoCoinSetKind = 2;

enum CoCoinType { kCoPoint = 1, kCoLine = 2, kCoCircle = 3, kCoText = 1000, kCoAxis = 2000, kCoOther1 = 2001, kCoOther2 = 2002,
                kCoCompound = 3018 };

// These types can be joined only to a point and cannot be fixed. They are also the ones whose
// position fkpd_coin_pos keeps.
bool co_text_like(int32_t type) {
  return type == kCoText || type == kCoOther1 || type == kCoOther2 || type == kCoCompound;
}
bool co_geometry(int32_t type) { return type == kCoPoint || type == kCoLine || type == kCoCircle; }

bool co_accepted(int32_t type, int32_t sub) {
  switch (type) {
    case kCoPoint: case kCoLine: case kCoCircle: case kCoAxis: return true;
    case kCoText: return sub == 0 || sub == 10 || sub == 12 || sub == 14;
    case kCoOther1: case kCoOther2: return sub == 0;
    case kCoCompound: return sub == 5;
    default: return false;
  }
}

// The element of the latest pick when it is of an accepted type.
bool co_picked(ElemPtr* e, int32_t* type) {
  ElemPtr hit{};
  int32_t t[2] = {}, hit_type[2] = {};
  double at[2] = {};
  DLM_attn_select(e, t, &hit, hit_type, at);
  *type = t[0];
  return co_accepted(t[0], t[1]);
}

// The wide choice serves while the first element is still open or is a point, the one partner that
// every accepted type can have.
void co_classes(bool wide) {
  if (wide) C_mgoper_sttrvs(1, 2, 3, 5, 6, 0, 0, 0, 0);
  else C_mgoper_sttrvs(1, 2, 3, 0, 0, 0, 0, 0, 0);
}

// The position of a text-like element: a text's origin, another element's
// first point.
bool co_position(const ElemPtr& e, double* at) {
  if (C_mgqry_getgt(&e) == kCoText) {
    // Two doubles fill four 32-bit words, so they are copied as bytes between the word buffer and
    // the coordinates.
    int32_t words[4];
    if (C_mgqry_retrve_l(&e, 4, kCoTextOriginWord, words) != 0) return false;
    std::memcpy(at, words, sizeof words);
    return true;
  }
  return C_mgqry_retrve(&e, 2, 0, at) == 0;
}

bool co_set_position(const ElemPtr& e, const double* at) {
  if (C_mgqry_getgt(&e) == kCoText) {
    int32_t words[4];
    std::memcpy(words, at, sizeof words);
    return C_mgrpl_replce_l(&e, 4, kCoTextOriginWord, words) == 0;
  }
  return C_mgrpl_replce(&e, 2, 0, at) == 0;
}

struct KeptPosition {
  ElemPtr element{0, 0};
  double at[2] = {};
};
KeptPosition g_kept_position;

int32_t co_result(int32_t rc) {
  if (rc == 0) return 0;
  fkpd_add_result(rc);
  return -1;
}

}  // namespace

extern "C" {

int32_t fkpd_coin_add(int32_t first_type, const ElemPtr* first, int32_t second_type, const ElemPtr* second,
                      ElemPtr* set) {
  ElemPtr a = *first, b = *second;
  if (first_type == kCoAxis || second_type == kCoAxis) {
    // An axis pairs only with a point, so two axes give -1. Its origin, member 1, then stands in
    // for it with the type of a point: types 2000 and 1 become 1 and 1, and the pair ends in
    // pdu_add_gcon as two points.
    if ((first_type == kCoAxis ? second_type : first_type) != kCoPoint) return -1;
    ElemPtr axis{}, origin{};
    if (pdu_axis_ensure_linked(&axis) == 7 || !pdu::set_member(axis, 1, &origin)) {
      DLM_msg_pcmsg(kFkpdMsgStoreFailed);
      return -2;
    }
    (first_type == kCoAxis ? a : b) = origin;
    (first_type == kCoAxis ? first_type : second_type) = kCoPoint;
  }
  // The text-like element is passed first whichever way round the two were picked; fkpd_coin_pos
  // looks for it as member 1 of the set.
  if (co_text_like(first_type)) return second_type == kCoPoint ? pdu_add_coin(&a, &b, set) : -1;
  if (co_text_like(second_type)) return first_type == kCoPoint ? pdu_add_coin(&b, &a, set) : -1;
  if ((first_type == kCoLine && second_type == kCoCircle) || (first_type == kCoCircle && second_type == kCoLine)) return -1;
  return pdu_add_gcon(6, &a, &b, set);
}

int32_t fkpd_coin_pos(int32_t mode, const ElemPtr* set) {
  ElemPtr member{};
  if (C_mgqry_getgt(set) != ELEM_CONSTR_SET_3030 || C_mgqry_getsgt(set) != kCoCoinSetKind ||
      !pdu::set_member(*set, 1, &member))
    return -1;
  int32_t type = C_mgqry_getgt(&member);
  if (!co_text_like(type)) return -1;
  // A compound text is kept by its member 0 and moved as a whole.
  ElemPtr held = member;
  if (type == kCoCompound && !pdu::set_member(member, 0, &held)) return -1;
  if (mode == 0) {
    g_kept_position.element = held;
    return co_position(held, g_kept_position.at) ? 0 : -1;
  }
  double now[2] = {};
  // The present position is read before it is overwritten, because the shift of a compound's other
  // texts is kept minus present. Kept (10, 5) and present (13, 4) give (-3, 1), so a text at (20,
  // 4) goes to (17, 5). Member 0 is already in place, hence the loop from 1.
  if (!co_position(held, now) || !co_set_position(held, g_kept_position.at)) return -1;
  if (type == kCoCompound) {
    double d[2] = {g_kept_position.at[0] - now[0], g_kept_position.at[1] - now[1]};
    for (int32_t i = 1, n = pdu::member_count(member); i < n; ++i) {
      ElemPtr m{};
      double p[2] = {};
      if (!pdu::set_member(member, i, &m) || C_mgqry_getgt(&m) != kCoText || !co_position(m, p)) continue;
      double moved[2];
      C_geom_v2add(p, d, moved);
      co_set_position(m, moved);
    }
  }
  return 0;
}

int32_t fkpd_coin_pick(int32_t chained, ElemPtr* first, ElemPtr* second, ElemPtr* set, int32_t* kind_made) {
  int32_t first_type = C_mgqry_getgt(first);
  if (chained) {
    if (*kind_made != kFkpdCoinMade && *kind_made != kFkpdFixMade) return -1;
    ElemPtr picked{};
    int32_t type = 0;
    if (!co_picked(&picked, &type)) return 1;
    *second = picked;
    // A chained fix takes the new pick as its first element, while a chained coincidence joins the
    // new pick to the same first element.
    if (*kind_made == kFkpdFixMade) {
      if (!co_geometry(type)) return 1;
      *first = picked;
      return co_result(pdu_add_fix(first, set));
    }
    int32_t rc = fkpd_coin_add(first_type, first, type, &picked, set);
    if (rc == -1) return 1;
    // The message for -2 was already shown in fkpd_coin_add, so no result is added for it.
    if (rc == -2) return -1;
    return co_result(rc);
  }
  // 9 is kept for points, lines and circles, the types that a reply can fix; text-like elements
  // and the axis wait with 1.
  int32_t base = 9;
  if (co_text_like(first_type) || first_type == kCoAxis) {
    DLM_msg_pcmsg(133);
    C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
    base = 1;
  } else {
    DLM_msg_pcmsg(first_type == kCoPoint ? 110 : first_type == kCoLine ? 125 : 127);
    co_classes(first_type == kCoPoint);
  }
  for (;;) {
    int32_t attn = 0;
    C_disp_bright(2, first);
    DLM_attn_attn(base | kCoMaskExtra, &attn);
    // Reset straight after the wait, before any of the exits below can leave the element
    // highlighted.
    C_disp_bright(1, first);
    if (attn == 0) continue;
    if (attn == kCoAttnReply) {
      if (!co_geometry(first_type)) continue;
      *kind_made = kFkpdFixMade;
      *second = ElemPtr{0, 0};
      return co_result(pdu_add_fix(first, set));
    }
    if (attn != kCoAttnPick) return attn;
    ElemPtr picked{};
    int32_t type = 0;
    if (!co_picked(&picked, &type)) continue;
    int32_t rc = fkpd_coin_add(first_type, first, type, &picked, set);
    // A pair that cannot coincide is dropped, and the loop waits for another second element.
    if (rc == -1) continue;
    if (rc == -2) return -1;
    *second = picked;
    *kind_made = kFkpdCoinMade;
    return co_result(rc);
  }
}

int32_t fkpd_coin_cycle(int32_t item, const ElemPtr* first_in) {
  ElemPtr first = *first_in, second{0, 0}, set{0, 0};
  int32_t kind_made = 0;
  bool first_pair = true;
  fkpd::ConKind k;
  k.base_mask = 1;
  k.mask_extra = kCoMaskExtra;
  k.start_with_pick = true;
  k.prompt = [&](int32_t state) {
    if (item == 1) {
      // State 2 sets the selectable classes again without repeating the message.
      if (state != 2) DLM_msg_pcmsg(kCoMsgFirst);
      co_classes(true);
      return;
    }
    if (state != 2) {
      DLM_msg_pcmsg(kind_made == kFkpdFixMade ? 175 : 159);
      int32_t type = C_mgqry_getgt(&first);
      int32_t message = kind_made == kFkpdFixMade ? 108
                        : type == kCoPoint         ? 124
                        : type == kCoLine          ? 126
                        : type == kCoCircle        ? 128
                        : type == kCoAxis          ? 113
                                                 : kCoMsgFirst;
      DLM_msg_pcmsg(message);
    }
    if (kind_made != kFkpdFixMade && C_mgqry_getgt(&first) == kCoAxis) C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
    else co_classes(kind_made != kFkpdFixMade && C_mgqry_getgt(&first) == kCoPoint);
  };
  k.highlight = [&](int32_t mode) {
    // Only here does the first element stay on as the partner of the next pick, so only here is it
    // highlighted.
    if (item == 2 && kind_made == kFkpdCoinMade) C_disp_bright(mode, &first);
  };
  k.pick = [&](ElemPtr* solve_element) {
    auto new_first = [&] {
      int32_t type = 0;
      return co_picked(&first, &type);
    };
    return fkpd::pair_pick(
        k, item, &first_pair, new_first,
        [&](int32_t chained) { return fkpd_coin_pick(chained, &first, &second, &set, &kind_made); }, set, first,
        solve_element);
  };
  // The results are ignored: a set without a text-like member 1 is turned away by both modes
  // alike, so nothing is kept or moved for it.
  k.save = [&] { fkpd_coin_pos(0, &k.last_set); };
  k.restore = [&] { fkpd_coin_pos(1, &k.last_set); };
  k.remove_aux = [&] {
    if (item == 1) k.leave = 0;
  };
  return fkpd::con_cycle(k);
}

int32_t fkpd_con_coin(void) {
  return fkpd::first_picks(
      kCoCoinMenu, 1 | kCoMaskExtra,
      [] {
        DLM_msg_pcmsg(kCoMsgFirst);
        co_classes(true);
      },
      [](int32_t item, const fkpd::FirstPick& p) {
        if (!co_accepted(p.type, p.sub)) return false;
        // Item 2 refuses a text-like first element with a message, while a type that is not
        // accepted at all is refused above without one.
        if (item == 2 && co_text_like(p.type)) {
          DLM_msg_pcmsg(kCoMsgSame);
          return false;
        }
        return true;
      },
      [](int32_t item, const fkpd::FirstPick& p) { return fkpd_coin_cycle(item, &p.element); });
}

}  // extern "C"
