// Tangent (sub-menu 10), parallel (13) and perpendicular (14) constraints:
// relations of contact and direction between two elements, and lines
// parallel to the view's axis lines.
#include "paramdes/commands/direction_constraints.h"

#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/main_command.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Ties a picked first element to a second one, or to an axis line of the view, by tangency or
// direction. Tangent and parallel take the first element through first_picks and then run a cycle
// for it, while perpendicular keeps its own loop and picks the first element inside the cycle. A
// second pick comes in two forms: an unchained one that waits for the user, and a chained one that
// reads the pick just made. The chained form relies on the type or axis line that the last
// unchained one left in the file's globals, so the unchained call has to come first.
constexpr int32_t kDcTangentMenu = 10;
constexpr int32_t kDcParallelMenu = 13;
constexpr int32_t kDcPerpMenu = 14;
constexpr int32_t kDcAttnPick = 1;
constexpr int32_t kDcAttnReply = 4;
constexpr int32_t kDcMsgSame = 191;
constexpr int32_t kDcTangent = 7, kDcParallel = 8, kDcPerpendicular = 9, kDcAlongFirst = 10, kDcAlongSecond = 11;
constexpr int32_t kDcKindPair = 1, kDcKindAxis = 4;  // the parallel pick's kinds made

void dc_classes(int32_t a, int32_t b = 0, int32_t c = 0) { C_mgoper_sttrvs(a, b, c, 0, 0, 0, 0, 0, 0); }

// The latest pick when the element hit is the element picked itself.
bool dc_standalone(ElemPtr* e, int32_t* type, int32_t* sub) {
  ElemPtr hit{};
  int32_t t[2] = {}, hit_type[2] = {};
  double at[2] = {};
  DLM_attn_select(e, t, &hit, hit_type, at);
  *type = t[0];
  *sub = t[1];
  return hit == *e;
}

// Says whether an element other than a line can take part in the parallel command; the type alone
// is not enough, since type 1000 with sub 10 passes and with sub 11 does not.
bool dc_oriented(int32_t type, int32_t sub) {
  switch (type) {
    case 1000: return sub == 0 || sub == 10 || sub == 12 || sub == 14;
    case 2001: case 2002: return sub == 0;
    case 3018: return sub == 5;
    default: return false;
  }
}

// Folds a failed add into -1 once its code has been passed to fkpd_add_result. Without this a
// positive code could be read by the callers as 1 (pick ignored) or as an attention result.
int32_t dc_result(int32_t rc) {
  if (rc == 0) return 0;
  fkpd_add_result(rc);
  return -1;
}

// Member 2 (first) or 3 (second) of the view's axis set; false after
// message 99 when the set cannot be stored.
bool dc_axis_line(int32_t member, ElemPtr* line) {
  ElemPtr axis{};
  // The member is read only after the axis set exists; 7 is the answer that stops here.
  if (pdu_axis_ensure_linked(&axis) == 7 || !pdu::set_member(axis, member, line)) {
    DLM_msg_pcmsg(kFkpdMsgStoreFailed);
    return false;
  }
  return true;
}

// A direction set of an oriented element along a line, at 0 or pi by their
// directions (a compound text by its member 0).
int32_t dc_align(const ElemPtr& oriented, const ElemPtr& line, ElemPtr* set) {
  ElemPtr direction = oriented;
  // Only the comparison of directions uses the member; the set below is still made on the compound
  // element itself.
  if (C_mgqry_getgt(&oriented) == 3018) pdu::set_member(oriented, 0, &direction);
  return pdu_add_align(&oriented, &line, pdu_dir_opposite(&direction, &line), set);
}

// The parallel pick's state between its picks: the first element's type
// and the axis line of the last kind-10 set.
struct DcParallel {
  int32_t first_type = 0;
  ElemPtr axis_line{0, 0};
};
// first_type is rewritten by each unchained parallel pick, axis_line only when the reply key is
// used; both must outlive the call for the chained picks.
DcParallel g_dc_parallel;

// The perpendicular pick's remembered axis line.
ElemPtr g_dc_perp_axis{0, 0};

}  // namespace

extern "C" {

int32_t fkpd_tangent_add(const ElemPtr* first, const ElemPtr* second, ElemPtr* set) {
  return dc_result(pdu_add_gcon(kDcTangent, first, second, set));
}

// Item 1 makes one tangency per first element and then gives the next pick away as a new first
// element; with another item the first element stays and each further pick is tied to it.
int32_t fkpd_tangent_cycle(int32_t item, const ElemPtr* first_in) {
  const ElemPtr first = *first_in;
  bool any = false;
  fkpd::ConKind k;
  // True once item 1 has made its set: from then on the next pick belongs to a new pair, which
  // changes the prompt, the highlight and the pick below.
  auto fresh = [&] { return item == 1 && any; };
  k.prompt = [&](int32_t state) {
    bool line = C_mgqry_getgt(&first) == 2;
    // A line as first element narrows the second to class 3, as two lines cannot be tangent;
    // otherwise both classes are offered.
    if (!fresh() && line) {
      if (state != 2) DLM_msg_pcmsg(139);
      dc_classes(3);
    } else {
      if (state != 2) DLM_msg_pcmsg(fresh() ? 138 : 136);
      dc_classes(2, 3);
    }
  };
  k.highlight = [&](int32_t mode) {
    if (!fresh()) C_disp_bright(mode, &first);
  };
  k.pick = [&](ElemPtr* solve_element) {
    // The pick is left unread here; leave 1 tells the caller to use it as the next first element.
    if (fresh()) {
      k.leave = 1;
      return 1;
    }
    ElemPtr picked{}, set{};
    int32_t type = 0, sub = 0;
    if (!dc_standalone(&picked, &type, &sub)) return 1;
    if (fkpd_tangent_add(&first, &picked, &set) != 0) {
      // A refused pair hands out 0 and not 1, so this pick does not pass for the next first
      // element.
      if (item == 1) k.leave = 0;
      return -1;
    }
    any = true;
    k.last_set = set;
    *solve_element = first;
    return 0;
  };
  k.remove_aux = [&] {
    if (item == 1) k.leave = 0;
  };
  return fkpd::con_cycle(k);
}

int32_t fkpd_con_tangent(void) {
  return fkpd::first_picks(
      kDcTangentMenu, 1,
      [] {
        DLM_msg_pcmsg(138);
        dc_classes(2, 3);
      },
      [](int32_t, const fkpd::FirstPick& p) { return p.alone && (p.type == 2 || p.type == 3); },
      [](int32_t item, const fkpd::FirstPick& p) { return fkpd_tangent_cycle(item, &p.element); });
}

int32_t fkpd_par_pick(int32_t chained, ElemPtr* first, ElemPtr* second, ElemPtr* set, int32_t* kind_made) {
  // Chooses the set from the two types: two lines give a parallel set, a line and an oriented
  // element a direction set. It answers 1 when the pair cannot be tied, as with two oriented
  // elements, where no line gives the direction.
  auto pair = [&](const ElemPtr& picked, int32_t type, int32_t sub) -> int32_t {
    bool line = type == 2, oriented = dc_oriented(type, sub);
    if (g_dc_parallel.first_type == 2) {
      if (line) return dc_result(pdu_add_gcon(kDcParallel, first, &picked, set));
      if (oriented) return dc_result(dc_align(picked, *first, set));
      return 1;
    }
    if (!line) return 1;
    return dc_result(dc_align(*first, picked, set));
  };
  if (chained) {
    // Chaining needs a line as first element and a kind left by an earlier unchained pick;
    // kind_made 0, before anything was made, is turned away.
    if (C_mgqry_getgt(first) != 2 || (*kind_made != kDcKindPair && *kind_made != kDcKindAxis)) return -1;
    ElemPtr picked{};
    int32_t type = 0, sub = 0;
    if (!dc_standalone(&picked, &type, &sub)) return 1;
    *second = picked;
    // After an axis set each further line is tied to the same axis, so the picked line replaces
    // the first element instead of being paired with it.
    if (*kind_made == kDcKindAxis) {
      if (type != 2) return 1;
      *first = picked;
      return dc_result(pdu_add_gcon(kDcAlongFirst, first, &g_dc_parallel.axis_line, set));
    }
    return pair(picked, type, sub);
  }
  // Stored before the wait because pair reads it, both below and in later chained calls.
  g_dc_parallel.first_type = C_mgqry_getgt(first);
  bool line = g_dc_parallel.first_type == 2;
  DLM_msg_pcmsg(line ? 104 : 135);
  if (line) dc_classes(2, 5, 6);
  else dc_classes(2);
  for (;;) {
    int32_t attn = 0;
    // The two calls bracket the wait, so each way out of the loop below finds the first element
    // back at mode 1.
    C_disp_bright(2, first);
    DLM_attn_attn(line ? 9 : 1, &attn);
    C_disp_bright(1, first);
    // The reply key stands for the axis line in place of a second pick, but just for a line; for
    // an oriented element it is skipped further down.
    if (attn == kDcAttnReply && line) {
      if (!dc_axis_line(2, &g_dc_parallel.axis_line)) return -1;
      *kind_made = kDcKindAxis;
      *second = g_dc_parallel.axis_line;
      return dc_result(pdu_add_gcon(kDcAlongFirst, first, &g_dc_parallel.axis_line, set));
    }
    if (attn != kDcAttnPick) {
      // Attention 0 must not be returned, since the caller would take it for a set that was made.
      if (attn == 0 || attn == kDcAttnReply) continue;
      return attn;
    }
    ElemPtr picked{};
    int32_t type = 0, sub = 0;
    if (!dc_standalone(&picked, &type, &sub)) continue;
    int32_t rc = pair(picked, type, sub);
    // An unsuitable pick keeps the wait going, so the unchained form does not answer 1; a refused
    // set does leave the loop, with -1.
    if (rc == 1) continue;
    *second = picked;
    *kind_made = kDcKindPair;
    return rc;
  }
}

int32_t fkpd_par_cycle(int32_t item, const ElemPtr* first_in) {
  ElemPtr first = *first_in, second{0, 0}, set{0, 0};
  int32_t kind_made = 0;
  bool first_pair = true;
  fkpd::ConKind k;
  k.start_with_pick = true;
  k.prompt = [&](int32_t state) {
    // In item 2 the last kind made decides what may follow: after an axis set lines only, after a
    // pair also oriented elements.
    bool axis = item == 2 && kind_made == kDcKindAxis;
    if (state != 2) {
      if (item == 2) DLM_msg_pcmsg(axis ? 157 : 155);
      DLM_msg_pcmsg(axis ? 105 : 134);
    }
    if (axis) dc_classes(2);
    else dc_classes(2, 5, 6);
  };
  k.highlight = [&](int32_t mode) {
    // The first element is lit while further picks are paired with it; in the axis case it changes
    // with each pick, so there is nothing lasting to show.
    if (item == 2 && kind_made == kDcKindPair) C_disp_bright(mode, &first);
  };
  k.pick = [&](ElemPtr* solve_element) {
    // Takes the latest pick as a new first element under the same test as the sub-menu's first
    // pick; a pick that fails leaves the old one in place.
    auto new_first = [&] {
      int32_t type = 0, sub = 0;
      ElemPtr picked{};
      if (!dc_standalone(&picked, &type, &sub) || (type != 2 && !dc_oriented(type, sub))) return false;
      first = picked;
      return true;
    };
    return fkpd::pair_pick(
        k, item, &first_pair, new_first,
        [&](int32_t chained) { return fkpd_par_pick(chained, &first, &second, &set, &kind_made); }, set, first,
        solve_element);
  };
  k.remove_aux = [&] {
    if (item == 1) k.leave = 0;
  };
  return fkpd::con_cycle(k);
}

int32_t fkpd_con_par(void) {
  return fkpd::first_picks(
      kDcParallelMenu, 1,
      [] {
        DLM_msg_pcmsg(120);
        dc_classes(2, 5, 6);
      },
      [](int32_t item, const fkpd::FirstPick& p) {
        if (!p.alone) return false;
        if (p.type == 2) return true;
        if (!dc_oriented(p.type, p.sub)) return false;
        // Item 2 chains on the first element, and a chained fkpd_par_pick refuses one that is not
        // a line, so oriented elements are stopped here with a message.
        if (item == 2) {
          DLM_msg_pcmsg(kDcMsgSame);
          return false;
        }
        return true;
      },
      [](int32_t item, const fkpd::FirstPick& p) { return fkpd_par_cycle(item, &p.element); });
}

// Works like the parallel pick but takes lines only. Kind 11 moves the first element on to each
// picked line, while kind 9 keeps it and ties each pick to it.
int32_t fkpd_perp_pick(int32_t chained, ElemPtr* first, ElemPtr* second, ElemPtr* set, int32_t* kind_made) {
  if (chained) {
    ElemPtr picked{};
    int32_t type = 0, sub = 0;
    if (!dc_standalone(&picked, &type, &sub) || type != 2) return 1;
    *second = picked;
    if (*kind_made == kDcAlongSecond) {
      *first = picked;
      // Uses the axis line remembered by the last unchained pick that got the reply key.
      return dc_result(pdu_add_gcon(kDcAlongSecond, first, &g_dc_perp_axis, set));
    }
    return dc_result(pdu_add_gcon(kDcPerpendicular, first, &picked, set));
  }
  DLM_msg_pcmsg(106);
  dc_classes(2);
  for (;;) {
    int32_t attn = 0;
    C_disp_bright(2, first);
    DLM_attn_attn(9, &attn);
    C_disp_bright(1, first);
    if (attn == kDcAttnReply) {
      if (!dc_axis_line(3, &g_dc_perp_axis)) return -1;
      *kind_made = kDcAlongSecond;
      *second = g_dc_perp_axis;
      return dc_result(pdu_add_gcon(kDcAlongSecond, first, &g_dc_perp_axis, set));
    }
    if (attn != kDcAttnPick) {
      // As in the parallel pick, 0 would read as success and is waited out.
      if (attn == 0) continue;
      return attn;
    }
    ElemPtr picked{};
    int32_t type = 0, sub = 0;
    if (!dc_standalone(&picked, &type, &sub) || type != 2) continue;
    *second = picked;
    *kind_made = kDcPerpendicular;
    return dc_result(pdu_add_gcon(kDcPerpendicular, first, &picked, set));
  }
}

int32_t fkpd_con_perp(void) {
  int32_t item = 0;
  // An answer of 0 or more ends the command at once; a negative one means that item holds the
  // choice to work with.
  if (int32_t rc = fkpd::submenu_entry(kDcPerpMenu, &item); rc >= 0) return rc;
  for (;;) {
    // Declared inside the loop so that each new round, after a repick in the menu for example,
    // starts with no first element and no kind made.
    ElemPtr first{0, 0}, second{0, 0}, set{0, 0};
    int32_t kind_made = 0;
    bool attempted = false;
    fkpd::ConKind k;
    k.prompt = [&](int32_t state) {
      if (state != 2) {
        if (item == 2 && first.elem != 0) {
          DLM_msg_pcmsg(kind_made == kDcAlongSecond ? 158 : 156);
          DLM_msg_pcmsg(137);
        } else {
          DLM_msg_pcmsg(105);
        }
      }
      dc_classes(2);
    };
    k.highlight = [&](int32_t mode) {
      if (first.elem != 0 && kind_made == kDcPerpendicular) C_disp_bright(mode, &first);
    };
    k.pick = [&](ElemPtr* solve_element) {
      int32_t rc = 0;
      // Chaining starts once an unchained pick has come to a result. Until then, and for each pair
      // outside item 2, the pick is read as a new first line.
      if (item == 2 && attempted && first.elem != 0) {
        rc = fkpd_perp_pick(1, &first, &second, &set, &kind_made);
      } else {
        ElemPtr picked{};
        int32_t type = 0, sub = 0;
        if (!dc_standalone(&picked, &type, &sub) || type != 2) return 1;
        first = picked;
        rc = fkpd_perp_pick(0, &first, &second, &set, &kind_made);
      }
      if (rc > 0) {
        // 1 only means that the pick was ignored; a larger value is an attention result from the
        // wait and has to end the cycle.
        if (rc != 1) k.leave = rc;
        return 1;
      }
      // Set on refusal too, so item 2 goes on with the same first line and does not ask for
      // another.
      attempted = true;
      if (rc < 0) return -1;
      k.last_set = set;
      *solve_element = first;
      return 0;
    };
    int32_t rc = fkpd::con_cycle(k);
    if (rc == kFkpdAttnMenu && fkpd::submenu_repick(&item)) continue;  // the first element is forgotten
    // Other results fall through to a new round with nothing picked.
    if (rc == kFkpdAttnMenu || rc == kFkpdAttnEnd) return rc;
  }
}

}  // extern "C"
