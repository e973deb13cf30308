// Mid-point and concentric constraints: the sub-commands of sub-menus 11
// and 12, their cycles, the points they make for the first element and
// the move of a line or arc onto the point before its mid-point set.
#include "paramdes/commands/midpoint_constraints.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/dimension_constraints.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/vertex_constraints.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Builds constraints between a first picked element, reduced to a point, and the curves picked
// after it. A sub-command hands each accepted first pick to a cycle, which finds or makes the
// point and then passes a set of callbacks to the shared constraint cycle for prompting, picking,
// solving again and undoing. In the mid-point case a curve may be moved before its set is added,
// so that it starts near the solution. That move is kept in one file-wide record, so only the
// latest one can be put back, and it must be recorded before any restore or redraw. The concentric
// case moves nothing.
constexpr int32_t kMpMidMenu = 11;
constexpr int32_t kMpConcMenu = 12;
constexpr int32_t kMpPickMask = 0x3000001;
constexpr int32_t kMpMaskExtra = 0x3000000;
constexpr int32_t kMpMsgSame = 191;
constexpr int32_t kMpMsgNoEnds = 188;
constexpr int32_t kMpMidSetKind = 5;
constexpr int32_t kMpConcSetKind = 4;
constexpr int32_t kMpFixSetKind = 13;
constexpr int32_t kMpVertexSetKind = 3;
constexpr int32_t kMpMoveMode = 10;

enum MpType { kMpPoint = 1, kMpLine = 2, kMpCircle = 3 };

// One point carried along by the move, with its coordinates from before it; a zero element means
// the slot is empty.
struct MovedSlot {
  ElemPtr element{0, 0};
  double at[2] = {};
};

// What the last move changed, to put it back.
struct MoveRecord {
  ElemPtr a{0, 0}, b{0, 0};
  double rec_a[5] = {}, rec_b[5] = {};
  bool moved = false;
  MovedSlot slots[3];  // B's start and end points, its own mid-point
  ElemPtr circle{0, 0};
  double circle_rec[5] = {};
};
MoveRecord g_move;

bool mp_curve(int32_t type) { return type == kMpLine || type == kMpCircle; }

// The middle of a point, line or arc.
bool mp_middle(const ElemPtr& e, double* m) {
  double r[5];
  int32_t type = C_mgqry_getgt(&e);
  if (type == kMpPoint) return C_mgqry_retrve(&e, 2, 0, m) == 0;
  if (C_mgqry_retrve(&e, 5, 0, r) != 0) return false;
  if (type == kMpLine) {
    // A line record holds a unit normal, its distance from the origin and two end parameters along
    // (r[1], -r[0]). For {0, 1, 5, 2, 6} t is 4 and the middle is (4, 5).
    double t = (r[3] + r[4]) / 2.0;
    m[0] = r[2] * r[0] + t * r[1], m[1] = r[2] * r[1] - t * r[0];
    return true;
  }
  // An arc record holds centre, radius and two end angles. Centre (0, 0), radius 10 and angles 0
  // and 90 degrees give a middle near (7.07, 7.07).
  double a = (r[3] + r[4]) / 2.0;
  m[0] = r[0] + r[2] * std::cos(a), m[1] = r[1] + r[2] * std::sin(a);
  return type == kMpCircle;
}

// True only if the element selected is also the one hit. The type is filled in either way.
bool mp_alone(ElemPtr* e, int32_t* type) {
  ElemPtr hit{};
  int32_t t[2] = {}, hit_type[2] = {};
  double at[2] = {};
  DLM_attn_select(e, t, &hit, hit_type, at);
  *type = t[0];
  return hit == *e;
}

void mp_redisplay(const ElemPtr& e, int32_t mode) {
  int32_t status = 0;
  SSR_ssr_ssr(5, mode, &e, &status);
}

// Moves the element between two frames in place, off the display while
// it moves.
void mp_move(const ElemPtr& e, const double* from, const double* to) {
  ElemPtr out{};
  int32_t status = 0;
  // Mode 1 takes the element off the display and mode 0 puts it back, so the old picture must go
  // before the geometry changes.
  mp_redisplay(e, 1);
  C_mgrpl_trelem(kMpMoveMode, from, to, &e, &out, &status);
  mp_redisplay(e, 0);
}

bool mp_fixed(const ElemPtr& e) {
  ElemPtr set{};
  return C_pdu_tstpcs(&e, ELEM_CONSTR_SET_3030, kMpFixSetKind, &set) == 1;
}

// A point made for the first element and its set, removed again.
void mp_remove_point(ElemPtr* point, ElemPtr* set) {
  // The set goes before the point it refers to. A zero handle or a type of 0 means there is
  // nothing to delete, and each is tested just before its own deletion.
  if (set->elem != 0 && C_mgqry_getgt(set) != 0) pdu_cset_delete_linked(set);
  if (point->elem != 0 && C_mgqry_getgt(point) != 0) fkpd::erase_point(*point);
  *point = *set = ElemPtr{0, 0};
}


}  // namespace

extern "C" {

// Answers 1 if a point and its set were made, 0 if an existing point serves, -1 if a step failed
// and -2 if the curve lacks an end point element. Only for 1 is the set filled in and the caller
// responsible for removing the point again.
int32_t fkpd_mid_point(const ElemPtr* element, ElemPtr* point, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (C_mgqry_getgt(element) == kMpPoint) {
    *point = *element;
    return 0;
  }
  ElemPtr existing{};
  // Member 1 of a mid-point set is its point, so a curve that already has such a set lends that
  // point instead of getting a second one.
  if (C_pdu_tstpcs(element, ELEM_CONSTR_SET_3030, kMpMidSetKind, &existing) == 1 &&
      pdu::set_member(existing, 1, point))
    return 0;
  ElemPtr start{0, 0}, end{0, 0};
  pdu_line_endelms(element, &start, &end);
  if (start.elem == 0 || end.elem == 0) return -2;
  double m[2], s[2], t[2];
  // A line's middle is taken from its end point elements, an arc's from its own record.
  if (C_mgqry_getgt(element) == kMpLine) {
    if (C_mgqry_retrve(&start, 2, 0, s) != 0 || C_mgqry_retrve(&end, 2, 0, t) != 0) return -1;
    C_intsc_ptxpt(s, t, m);
  } else if (!mp_middle(*element, m)) {
    return -1;
  }
  if (!fkpd::store_point(m, point)) return -1;
  if (pdu_add_mid(point, element, set) == 0) return 1;
  // Without its set the new point would be left loose in the model, so it is erased and the handle
  // cleared.
  fkpd::erase_point(*point);
  *point = ElemPtr{0, 0};
  return -1;
}

// Same answers as for the mid-point, except that -2 cannot occur: the centre comes from the
// element itself and no end points are needed.
int32_t fkpd_conc_point(const ElemPtr* element, ElemPtr* point, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (C_mgqry_getgt(element) == kMpPoint) {
    *point = *element;
    return 0;
  }
  ElemPtr existing{};
  if (C_pdu_tstpcs(element, ELEM_CONSTR_SET_3030, kMpConcSetKind, &existing) == 1 &&
      pdu::set_member(existing, 1, point))
    return 0;
  double centre[2];
  if (C_mgqry_retrve(element, 2, 0, centre) != 0 || !fkpd::store_point(centre, point)) return -1;
  if (pdu_add_conc(point, element, set) == 0) return 1;
  fkpd::erase_point(*point);
  *point = ElemPtr{0, 0};
  return -1;
}

int32_t fkpd_mid_add(const ElemPtr* point, const ElemPtr* curve, ElemPtr* set) {
  int32_t rc = pdu_add_mid(point, curve, set);
  if (rc == 0) return 0;
  // Code 5 has its own message about missing end points; other failures are reported by the
  // general routine. Both end in -1, so callers need only test for 0.
  if (rc == 5) {
    DLM_msg_pcmsg(kMpMsgNoEnds);
    return -1;
  }
  fkpd_add_result(rc);
  return -1;
}

int32_t fkpd_conc_add(const ElemPtr* point, const ElemPtr* circle, ElemPtr* set) {
  return fkpd_add_result(pdu_add_conc(point, circle, set));
}

// Updates and redraws the shown elements tied to either end point through vertex sets, where
// member 2 is the element. Either end may be a zero element.
void fkpd_mid_redraw(const ElemPtr* start, const ElemPtr* end) {
  const ElemPtr* ends[2] = {start, end};
  std::vector<ElemPtr> at_end;
  if (end->elem != 0)
    for (const ElemPtr& s : pdu::parent_sets(*end, ELEM_CONSTR_SET_3030, kMpVertexSetKind)) {
      ElemPtr m{};
      if (pdu::set_member(s, 2, &m)) at_end.push_back(m);
    }
  for (int32_t i = 0; i < 2; ++i) {
    if (ends[i]->elem == 0) continue;
    for (const ElemPtr& s : pdu::parent_sets(*ends[i], ELEM_CONSTR_SET_3030, kMpVertexSetKind)) {
      ElemPtr e{};
      if (!pdu::set_member(s, 2, &e)) continue;
      bool twice = false;
      for (const ElemPtr& x : at_end) twice = twice || x == e;
      // An element tied to both ends is skipped in the start pass and drawn in the end pass, so it
      // is not redrawn for each end.
      if (i == 0 && twice) continue;
      if (C_mgrpl_elmsho(&e) != 1) continue;
      mp_redisplay(e, 1);
      switch (C_mgqry_getgt(&e)) {
        case kMpLine: pdu_line_update(&e); break;
        case kMpCircle: pdu_circle_update(&e); break;
        case 15: case 21: pdu_curve_update(&e); break;
        default: break;
      }
      mp_redisplay(e, 0);
    }
  }
}

// Mode 0 records both elements and moves b so that its middle meets a's. Mode 1 puts the record
// back with redisplay, mode 2 without it, and mode 3 redraws what hangs on the moved end points.
// Modes 1 to 3 work from the record alone, which is why null elements are accepted there.
int32_t fkpd_mid_place(int32_t mode, const ElemPtr* a, const ElemPtr* b) {
  if (mode == 3) {
    fkpd_mid_redraw(&g_move.slots[0].element, &g_move.slots[1].element);
    return 0;
  }
  if (mode == 1 || mode == 2) {
    const ElemPtr* elements[2] = {&g_move.a, &g_move.b};
    const double* records[2] = {g_move.rec_a, g_move.rec_b};
    for (int32_t i = 0; i < 2; ++i) {
      // Curve records are written back even if no move took place, which also undoes changes made
      // to them since the recording. Points are passed over here.
      if (!mp_curve(C_mgqry_getgt(elements[i]))) continue;
      if (mode == 1) mp_redisplay(*elements[i], 1);
      C_mgrpl_replce(elements[i], 5, 0, records[i]);
      if (mode == 1) mp_redisplay(*elements[i], 0);
    }
    if (!g_move.moved) return 0;
    for (const MovedSlot& slot : g_move.slots) {
      if (slot.element.elem == 0) continue;
      if (mode == 1) mp_redisplay(slot.element, 1);
      C_mgrpl_replce(&slot.element, 2, 0, slot.at);
      if (mode == 1) mp_redisplay(slot.element, 0);
    }
    if (g_move.circle.elem != 0) C_mgrpl_replce(&g_move.circle, 5, 0, g_move.circle_rec);
    return 0;
  }
  if (mode != 0) return -1;
  // A fresh record drops the previous move, and the early returns below leave moved false, so a
  // later restore touches only the two curves.
  g_move = MoveRecord{};
  g_move.a = *a, g_move.b = *b;
  int32_t ta = C_mgqry_getgt(a), tb = C_mgqry_getgt(b);
  C_mgqry_retrve(a, ta == kMpPoint ? 2 : 5, 0, g_move.rec_a);
  C_mgqry_retrve(b, tb == kMpPoint ? 2 : 5, 0, g_move.rec_b);
  // No move for the same element, for a point as b, or for a line b whose partner is a point or a
  // line. An arc b may move for any partner, a line b only for the remaining types.
  if (*a == *b || tb == kMpPoint || (tb == kMpLine && (ta == kMpPoint || ta == kMpLine))) return 0;
  double m[2], mb[2];
  if (!mp_middle(*a, m) || !mp_middle(*b, mb)) return 0;
  const double tol = UNITS.distance_tol;
  if (std::hypot(m[0] - mb[0], m[1] - mb[1]) <= tol) return 0;
  ElemPtr start{0, 0}, end{0, 0};
  pdu_line_endelms(b, &start, &end);
  double axis[5] = {}, from[5], to[5];
  int32_t view = 0;
  C_meqry_getax(&view, axis);
  const double* r = g_move.rec_b;
  if (tb == kMpCircle && std::fabs(std::hypot(m[0] - r[0], m[1] - r[1]) - r[2]) <= tol) {
    // An arc whose circle runs through the point turns about its centre.
    double turn = 0.0, a1 = 0.0;
    C_func1_angfix(0, 0.0, C_func1_atanx(m[1] - r[1], m[0] - r[0]) - C_func1_atanx(mb[1] - r[1], mb[0] - r[0]), &a1,
                   &turn);
    double c = std::cos(turn), s = std::sin(turn);
    // The two frames share the arc's centre as origin, and the second has its axis rotated by the
    // turn. With centre (0, 0), a middle at (10, 0) and a target at (0, 10), the turn is 90
    // degrees and axis (1, 0) becomes (0, 1).
    const double f[5] = {r[0], r[1], axis[2], axis[3], axis[4]};
    const double t[5] = {r[0], r[1], axis[2] * c - axis[3] * s, axis[2] * s + axis[3] * c, axis[4]};
    std::copy(f, f + 5, from), std::copy(t, t + 5, to);
  } else if (mp_fixed(*b)) {
    return 0;
  } else {
    std::copy(axis, axis + 5, from), std::copy(axis, axis + 5, to);
    // A pure shift: a middle at (2, 3) and a target at (7, 1) move the origin by (5, -2).
    to[0] += m[0] - mb[0], to[1] += m[1] - mb[1];
  }
  g_move.moved = true;
  mp_move(*b, from, to);
  ElemPtr own{0, 0}, own_point{0, 0};
  const ElemPtr carried[3] = {start, end,
                              C_pdu_tstpcs(b, ELEM_CONSTR_SET_3030, kMpMidSetKind, &own) == 1 &&
                                      pdu::set_member(own, 1, &own_point)
                                  ? own_point
                                  : ElemPtr{0, 0}};
  for (int32_t i = 0; i < 3; ++i) {
    // Fixed points stay where they are and leave their slot empty. The slot index matters, because
    // mode 3 takes slots 0 and 1 as the start and end points.
    if (carried[i].elem == 0 || mp_fixed(carried[i])) continue;
    MovedSlot& slot = g_move.slots[i];
    slot.element = carried[i];
    // The position must be read before the move, or the restore would write back the moved one.
    C_mgqry_retrve(&carried[i], 2, 0, slot.at);
    mp_move(carried[i], from, to);
  }
  // Member 3 of the curve's own mid-point set is a circle that has to follow by the same frames.
  // It is moved and restored without redisplay.
  if (own.elem != 0 && pdu::set_member(own, 3, &g_move.circle)) {
    C_mgqry_retrve(&g_move.circle, 5, 0, g_move.circle_rec);
    ElemPtr out{};
    int32_t status = 0;
    C_mgrpl_trelem(kMpMoveMode, from, to, &g_move.circle, &out, &status);
  }
  return 0;
}

// Runs the cycle for one first element. The callbacks hold references to the locals here, so they
// are valid only until the shared cycle returns. Answers -1 if the point could not be prepared,
// otherwise the shared cycle's result.
int32_t fkpd_mid_cycle(int32_t item, const ElemPtr* first_in) {
  const ElemPtr first = *first_in;
  ElemPtr point{0, 0}, first_set{0, 0}, set{0, 0}, picked{0, 0};
  if (C_mgqry_getgt(&first) == kMpPoint) {
    fkpd_dimaux_record(0, nullptr, 0, nullptr);
  } else {
    ElemPtr s{}, e{};
    switch (fkpd_line_endpoints_make(&first, &s, &e)) {
      case -1: DLM_msg_pcmsg(kMpMsgSame); return -1;
      case 1: DLM_msg_pcmsg(kFkpdMsgStoreFailed); return -1;
      default: break;
    }
  }
  int32_t made = fkpd_mid_point(&first, &point, &first_set);
  if (made < 0) {
    DLM_msg_pcmsg(made == -1 ? kFkpdMsgStoreFailed : kMpMsgNoEnds);
    fkpd_dimaux_reset(1);
    return -1;
  }
  // Only a point made here may be removed here; one that existed before is left in the model.
  bool point_made = made == 1, reversed = false, any = false;
  int32_t count = 0;
  // The point made now goes with every auxiliary point when no
  // constraint is left.
  auto drop_all = [&](bool keep_first_set) {
    // The count rises to 3 at most and is lowered only from 1 or 2. Once it has reached 3 it stays
    // there, and nothing is dropped any more.
    if (count != 0) return;
    if (point_made) {
      // Clearing the handle makes the removal below skip the set and erase just the point.
      if (keep_first_set) first_set = ElemPtr{0, 0};
      mp_remove_point(&point, &first_set);
      point_made = false;
    }
    fkpd_dimaux_reset(1);
  };
  auto roles_a = [&] { return reversed ? &picked : &first; };
  auto roles_b = [&] { return reversed ? &first : &picked; };
  fkpd::ConKind k;
  k.base_mask = 1;
  k.mask_extra = kMpMaskExtra;
  // With item 1 each constraint takes a new pair. After one is made, the next pick counts as a new
  // first element, so the prompt changes, the highlight is left out and the pick leaves the cycle.
  auto fresh = [&] { return item == 1 && any; };
  k.prompt = [&](int32_t state) {
    if (state != 2 && fresh()) {
      DLM_msg_pcmsg(117);
      C_mgoper_sttrvs(1, 2, 3, 0, 0, 0, 0, 0, 0);
      return;
    }
    if (state != 2) DLM_msg_pcmsg(115);
    C_mgoper_sttrvs(2, 3, 0, 0, 0, 0, 0, 0, 0);
  };
  k.highlight = [&](int32_t mode) {
    if (!fresh()) C_disp_bright(mode, &first);
  };
  k.pick = [&](ElemPtr* solve_element) -> int32_t {
    if (fresh()) {
      k.leave = 1;
      return 1;
    }
    int32_t type = 0;
    if (!mp_alone(&picked, &type) || !mp_curve(type)) return 1;
    fkpd_dimaux_reset(2);
    reversed = false;
    ElemPtr s{}, e{};
    int32_t ends = fkpd_line_endpoints_make(&picked, &s, &e);
    int32_t rc = ends == 0 ? 0 : -1;
    if (ends != 0) DLM_msg_pcmsg(ends == -1 ? kMpMsgSame : kFkpdMsgStoreFailed);
    if (rc == 0) {
      fkpd_mid_place(0, &first, &picked);
      // Picking the first curve itself as the first partner adds nothing new: its set was made
      // together with the point and is taken over as the result.
      if (picked == first && count == 0 && point_made) set = first_set;
      else rc = fkpd_mid_add(&point, &picked, &set);
      // The curve was moved before the set was tried, so a refused set must put it back.
      if (rc != 0) fkpd_mid_place(1, &first, &picked);
    }
    if (rc != 0) {
      if (item == 1) {
        drop_all(false);
        k.leave = 0;
      } else {
        fkpd_dimaux_reset(3);
      }
      return -1;
    }
    any = true;
    if (count <= 2) ++count;
    k.last_set = set;
    *solve_element = point;
    return 0;
  };
  // Second attempt with the roles exchanged: the solved form and the move are undone, the set is
  // deleted, and then the first element is moved towards the picked one before the set is added
  // and solved again. If adding fails, the earlier result is returned. With the same element on
  // both sides there is nothing to exchange.
  k.resolve = [&](int32_t result, int32_t* counts) {
    if (picked == first) return result;
    C_pdu_oldform();
    fkpd_mid_place(2, &first, &picked);
    C_pdu_dspctl(1, 0);
    if (count > 0 && count <= 2) --count;
    pdu_cset_delete_linked(&set);
    // Otherwise a later clean-up would try to delete a set that is already gone.
    if (set == first_set) first_set = ElemPtr{0, 0};
    k.last_set = ElemPtr{0, 0};
    fkpd_mid_place(3, nullptr, nullptr);
    reversed = true;
    fkpd_mid_place(0, &picked, &first);
    if (fkpd_mid_add(&point, &picked, &set) != 0) {
      fkpd_mid_place(1, &picked, &first);
      return result;
    }
    if (count <= 2) ++count;
    k.last_set = set;
    C_pdu_dspctl(0, 0);
    return C_pdu_newform(1, &point, counts);
  };
  k.restore = [&] {
    fkpd_mid_place(2, roles_a(), roles_b());
    if (count > 0 && count <= 2) --count;
  };
  k.remove_aux = [&] {
    fkpd_mid_place(3, nullptr, nullptr);
    // If the set just undone is the first element's own, the clean-up must leave it alone and
    // erase only the point.
    bool undone_first = k.last_set == first_set;
    if (item == 1 || k.attn == kFkpdAttnEnd) drop_all(undone_first);
    if (item == 1) k.leave = 0;
    else fkpd_dimaux_reset(3);
  };
  int32_t rc = fkpd::con_cycle(k);
  // Codes 5 and 6 leave the sub-command, so a point that ended up without a constraint goes now.
  if (rc >= kFkpdAttnMenu) drop_all(false);
  return rc;
}

// Follows the mid-point cycle with less to undo: no end points are made and no element is moved,
// so restoring only lowers the count. It has no second attempt with exchanged roles.
int32_t fkpd_conc_cycle(int32_t item, const ElemPtr* first_in) {
  const ElemPtr first = *first_in;
  ElemPtr point{0, 0}, first_set{0, 0}, set{0, 0};
  int32_t made = fkpd_conc_point(&first, &point, &first_set);
  if (made < 0) {
    DLM_msg_pcmsg(kFkpdMsgStoreFailed);
    return -1;
  }
  bool point_made = made == 1, any = false;
  int32_t count = 0;
  auto drop_point = [&](bool keep_first_set) {
    if (count != 0 || !point_made) return;
    if (keep_first_set) first_set = ElemPtr{0, 0};
    mp_remove_point(&point, &first_set);
    point_made = false;
  };
  fkpd::ConKind k;
  k.base_mask = 1;
  k.mask_extra = kMpMaskExtra;
  auto fresh = [&] { return item == 1 && any; };
  k.prompt = [&](int32_t state) {
    if (state != 2 && fresh()) {
      DLM_msg_pcmsg(122);
      C_mgoper_sttrvs(1, 2, 3, 5, 6, 0, 0, 0, 0);
      return;
    }
    if (state != 2) DLM_msg_pcmsg(123);
    C_mgoper_sttrvs(3, 0, 0, 0, 0, 0, 0, 0, 0);
  };
  k.highlight = [&](int32_t mode) {
    if (!fresh()) C_disp_bright(mode, &first);
  };
  k.pick = [&](ElemPtr* solve_element) -> int32_t {
    if (fresh()) {
      k.leave = 1;
      return 1;
    }
    ElemPtr picked{};
    int32_t type = 0;
    // Only a circle or arc picked on its own can be the partner; answer 1 means no constraint was
    // tried.
    if (!mp_alone(&picked, &type) || type != kMpCircle) return 1;
    int32_t rc = 0;
    // The first circle already got its set when the centre point was made, so picking it again
    // uses that set.
    if (picked == first && count == 0 && point_made) set = first_set;
    else rc = fkpd_conc_add(&point, &picked, &set);
    if (rc != 0) {
      if (item == 1) {
        drop_point(false);
        k.leave = 0;
      }
      return -1;
    }
    any = true;
    if (count <= 2) ++count;
    k.last_set = set;
    *solve_element = first;
    return 0;
  };
  k.restore = [&] {
    if (count > 0 && count <= 2) --count;
  };
  k.remove_aux = [&] {
    // The point is dropped only for item 1 or at the end of the command; with other items it stays
    // for the next partner.
    if (item == 1 || k.attn == kFkpdAttnEnd) drop_point(k.last_set == first_set);
    if (item == 1) k.leave = 0;
  };
  int32_t rc = fkpd::con_cycle(k);
  if (rc >= kFkpdAttnMenu) drop_point(false);
  return rc;
}

int32_t fkpd_con_mid(void) {
  return fkpd::first_picks(
      kMpMidMenu, kMpPickMask,
      [] {
        DLM_msg_pcmsg(117);
        C_mgoper_sttrvs(1, 2, 3, 0, 0, 0, 0, 0, 0);
      },
      [](int32_t, const fkpd::FirstPick& p) { return p.alone && (p.type == kMpPoint || mp_curve(p.type)); },
      [](int32_t item, const fkpd::FirstPick& p) {
        // Clears the auxiliary point record left by the previous first element before the new
        // cycle fills it.
        fkpd_dimaux_reset(0);
        return fkpd_mid_cycle(item, &p.element);
      });
}

// The first element may be a point or a circle. Lines are refused here, as they have no centre to
// share.
int32_t fkpd_con_conc(void) {
  return fkpd::first_picks(
      kMpConcMenu, kMpPickMask,
      [] {
        DLM_msg_pcmsg(122);
        C_mgoper_sttrvs(1, 3, 0, 0, 0, 0, 0, 0, 0);
      },
      [](int32_t, const fkpd::FirstPick& p) { return p.alone && (p.type == kMpPoint || p.type == kMpCircle); },
      [](int32_t item, const fkpd::FirstPick& p) { return fkpd_conc_cycle(item, &p.element); });
}

}  // extern "C"
