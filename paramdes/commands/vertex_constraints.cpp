// Vertex constraints: the sub-command of sub-menu 8, its cycle and picks,
// and the end-point and geometry-keeping operations around them.
#include "paramdes/commands/vertex_constraints.h"

#include <cmath>

#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_relayout.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/main_command.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kVxVertexMenu = 8;
constexpr int32_t kVxMsgFirst = 120;
constexpr int32_t kVxMsgSecond = 121;
constexpr int32_t kVxMsgSame = 191;
constexpr int32_t kVxPickMask = 0x3000001;
constexpr int32_t kVxMaskExtra = 0x3000000;
constexpr int32_t kVxMoveMode = 10;
constexpr double kVxHalfPi = 1.570796326794897;

// Types a vertex constraint can attach to by an end: 2, 3 and 21, and 15 in every subtype but 2.
// Type 1, a point, is left out because fkpd_vertex_pick2 needs a curve as its second element.
bool vx_curve_type(int32_t type, int32_t sub) {
  return type == 2 || type == 3 || type == 21 || (type == 15 && sub != 2);
}

// The first pick may also be a point, which then serves directly as the shared vertex.
bool vx_first_type(int32_t type, int32_t sub) { return type == 1 || vx_curve_type(type, sub); }

// A curve whose geometry is kept as its start and end.
bool vx_kept_curve(const ElemPtr& e) {
  int32_t type = C_mgqry_getgt(&e), sub = C_mgqry_getsgt(&e);
  return type == 21 || (type == 15 && (sub == 0 || sub == 1 || sub == 3 || sub == 4));
}

// The layout of the record depends on the element's type, so it is only meaningful together with
// the element beside it.
struct GeomSlot {
  ElemPtr element{0, 0};
  double record[kFkpdGeomDoubles] = {};
};
// Filled by mode 0 of fkpd_geom_keep and read by mode 1. There is one level only: a new save
// overwrites the previous one.
GeomSlot g_geom_slots[2];

}  // namespace

extern "C" {

// Answers which end of the curve lies nearer to the position and puts that end's coordinates in
// `end`, which may be null. Closed curves and full circles get answers of their own and report the
// start. On -1 `end` is left untouched.
int32_t fkpd_nearest_end(const ElemPtr* element, const double* position, double* end) {
  double s[2] = {}, t[2] = {}, arc[5] = {};
  int32_t status = 1, type = C_mgqry_getgt(element);
  bool is_arc = type == 3 && C_mgqry_retrve(element, 5, 0, arc) == 0;
  if (is_arc) {
    // A full circle has no end points of its own: the ends at its angles.
    s[0] = arc[0] + arc[2] * std::cos(arc[3]), s[1] = arc[1] + arc[2] * std::sin(arc[3]);
    t[0] = arc[0] + arc[2] * std::cos(arc[4]), t[1] = arc[1] + arc[2] * std::sin(arc[4]);
  } else if (C_mgqry_endpts(element, s, t, nullptr, nullptr, &status) != 0 || status != 0) {
    return -1;
  }
  int32_t answer = C_geom_nearpt(s, t, position) == 2 ? kFkpdEndEnd : kFkpdEndStart;
  const double tol = UNITS.distance_tol;
  if ((type == 15 || type == 21) && std::hypot(t[0] - s[0], t[1] - s[1]) <= tol) answer = kFkpdEndClosed;
  if (is_arc) {
    // The chord between the arc's ends is 2 * radius * sin(half the sweep), which vanishes for a
    // full circle and for a tiny arc alike. The half sweep tells them apart: angles 0 and 2 pi
    // give a half of pi, above pi/2, so a circle; a sweep near 0 stays an ordinary arc.
    double half = std::fabs(arc[4] - arc[3]) / 2.0;
    if (2.0 * arc[2] * std::fabs(std::sin(half)) <= tol && half > kVxHalfPi) answer = kFkpdEndFullCircle;
  }
  const double* at = answer == kFkpdEndEnd ? t : s;
  if (end) end[0] = at[0], end[1] = at[1];
  return answer;
}

// Types 2 and 3 save their raw geometry data; kept curves save only start x, y and end x, y in the
// first four doubles. fkpd_geom_restore chooses the layout by type again, so a record must go back
// to the element it came from.
int32_t fkpd_geom_save(const ElemPtr* element, double* record) {
  int32_t type = C_mgqry_getgt(element);
  if (type == 2 || type == 3) return C_mgqry_retrve(element, kFkpdGeomDoubles, 0, record) == 0 ? 0 : -1;
  if (!vx_kept_curve(*element)) return -1;
  int32_t status = 1;
  if (C_mgqry_endpts(element, record, record + 2, nullptr, nullptr, &status) != 0 || status != 0) return -1;
  return 0;
}

int32_t fkpd_geom_restore(const ElemPtr* element, const double* record) {
  int32_t type = C_mgqry_getgt(element);
  if (type == 2 || type == 3) return C_mgrpl_replce(element, kFkpdGeomDoubles, 0, record) == 0 ? 0 : -1;
  if (!vx_kept_curve(*element)) return -1;
  double s[2] = {}, t[2] = {}, axis[5] = {};
  int32_t status = 1, view = 0;
  if (C_mgqry_endpts(element, s, t, nullptr, nullptr, &status) != 0 || status != 0) return -1;
  C_meqry_getax(&view, axis);
  // The view's frame at the present start is carried to the saved start,
  // turned and scaled so that the present chord becomes the saved one.
  double from[5] = {s[0], s[1], axis[2], axis[3], axis[4]};
  double to[5] = {record[0], record[1], axis[2], axis[3], axis[4]};
  double now = std::hypot(t[0] - s[0], t[1] - s[1]);
  // A present chord within the tolerance has no usable direction and would be a divisor near zero,
  // so such a curve is only shifted to its saved start.
  if (now > UNITS.distance_tol) {
    double then = std::hypot(record[2] - record[0], record[3] - record[1]);
    // With a present chord from (0,0) to (10,0) and a saved one from (5,5) to (5,25), the turn is
    // 90 degrees and the scale factor 20 / 10 = 2: an axis direction (1,0) becomes (0,1) and the
    // frame's scale doubles.
    double turn = C_func1_atanx(record[3] - record[1], record[2] - record[0]) - C_func1_atanx(t[1] - s[1], t[0] - s[0]);
    to[2] = axis[2] * std::cos(turn) - axis[3] * std::sin(turn);
    to[3] = axis[2] * std::sin(turn) + axis[3] * std::cos(turn);
    to[4] = axis[4] * then / now;
  }
  ElemPtr moved{};
  return C_mgrpl_trelem(kVxMoveMode, from, to, element, &moved, &status) == 0 && status == 0 ? 0 : -1;
}

// Mode 0 saves into the slots, mode 1 restores from them. Restoring uses the elements remembered
// in the slots and ignores `first` and `second`, so the count must match the one saved with. The
// first failure ends the loop, leaving a second element unprocessed.
int32_t fkpd_geom_keep(int32_t mode, int32_t count, const ElemPtr* first, const ElemPtr* second) {
  if ((mode != 0 && mode != 1) || (count != 1 && count != 2)) return -1;
  const ElemPtr* elements[2] = {first, second};
  for (int32_t i = 0; i < count; ++i) {
    GeomSlot& slot = g_geom_slots[i];
    if (mode == 0) {
      slot.element = *elements[i];
      if (fkpd_geom_save(elements[i], slot.record) != 0) return -1;
    } else if (fkpd_geom_restore(&slot.element, slot.record) != 0) {
      return -1;
    }
  }
  return 0;
}

// Refreshes the dimensions of a line that has a vertex point on one end at most, then flips the
// line if its joined point lies at the opposite end. Returns 1 only after a flip.
int32_t fkpd_line_fixdir(const ElemPtr* line) {
  if (C_mgqry_getgt(line) != 2) return 0;
  ElemPtr start{0, 0}, end{0, 0};
  pdu_line_endelms(line, &start, &end);
  int32_t joined = (start.elem != 0) + (end.elem != 0);
  if (joined > 1) return 0;
  for (const ElemPtr& set : pdu::all_parents(*line)) {
    int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
    if ((type != ELEM_CONSTR_SET_3031 && type != ELEM_CONSTR_SET_3032) || (kind != 5 && kind != 8)) continue;
    ElemPtr dimension{};
    if (!pdu::set_member(set, 1, &dimension)) continue;
    // The old picture is taken off the display before the layout changes, and the dimension is
    // drawn again only if it was visible before.
    int32_t shown = C_mgrpl_elmsho(&dimension), status = 0;
    SSR_ssr_ssr(5, 1, &dimension, &status);
    pdu_dim_relayout(&dimension);
    if (shown == 1) SSR_ssr_ssr(5, 0, &dimension, &status);
  }
  if (joined != 1) return 0;
  const ElemPtr& point = start.elem != 0 ? start : end;
  int32_t side = start.elem != 0 ? kFkpdEndStart : kFkpdEndEnd;
  double at[2] = {}, e[2] = {};
  // For a line from (0,0) to (10,0) whose start point sits at (10,0), the nearest end is the end,
  // not the start, so the line is flipped.
  if (C_mgqry_retrve(&point, 2, 0, at) != 0 || fkpd_nearest_end(line, at, e) == side) return 0;
  pdu_vtx_flip(line);
  return 1;
}

// Finds the point already joined to the curve at the end nearest the position. The chosen end's
// coordinates go to `end` even when no point is there and -1 is returned, so a caller can still
// use them.
int32_t fkpd_vertex_endpt(const ElemPtr* curve, const double* position, ElemPtr* point, double* end) {
  *point = ElemPtr{0, 0};
  int32_t answer = fkpd_nearest_end(curve, position, end);
  ElemPtr start{0, 0}, last{0, 0};
  pdu_line_endelms(curve, &start, &last);
  bool at_start = start.elem != 0, at_end = last.elem != 0;
  if (at_start && at_end) {
    *point = answer == kFkpdEndEnd ? last : start;
  } else if (at_start || at_end) {
    // Only a definite start or end can contradict the single joined point. A closed curve or full
    // circle has its ends in one place, so whichever point exists is taken.
    if (answer == kFkpdEndStart && !at_start) return -1;
    if (answer == kFkpdEndEnd && !at_end) return -1;
    *point = at_start ? start : last;
  } else {
    return -1;
  }
  return 0;
}

// Side 1 stands for the curve's end; closed curves and full circles are joined at side 0. A
// refusal is reported through fkpd_add_result before -1 is returned.
int32_t fkpd_vertex_add(const ElemPtr* point, const ElemPtr* curve, const double* position, ElemPtr* set) {
  double end[2] = {};
  int32_t side = fkpd_nearest_end(curve, position, end) == kFkpdEndEnd ? 1 : 0;
  int32_t rc = pdu_add_vtx(point, curve, side, set);
  if (rc == 0) return 0;
  fkpd_add_result(rc);
  return -1;
}

// Prefers an existing point, first on `a`, then on `b`, and stores a new one at the chosen end of
// `a` only when neither has one. The answer tells what is still to be constrained: 1 only `b`, 2
// only `a`, 3 both.
int32_t fkpd_vertex_common(const ElemPtr* a, const ElemPtr* b, const double* at_a, const double* at_b,
                           ElemPtr* point) {
  double end[2] = {};
  if (fkpd_vertex_endpt(a, at_a, point, end) == 0) return 1;
  if (fkpd_vertex_endpt(b, at_b, point, nullptr) == 0) return 2;
  fkpd_nearest_end(a, at_a, end);
  return fkpd::store_point(end, point) ? 3 : -1;
}

// Reads the second pick and creates the constraints that join it to the first element. Returns 1
// for a pick that cannot be used, with the outputs untouched, 0 when joined, and -1 when creation
// failed.
int32_t fkpd_vertex_pick2(const ElemPtr* first, int32_t first_type, const double* first_at, ElemPtr* second,
                          ElemPtr* set1, ElemPtr* set2, ElemPtr* point, int32_t* point_made) {
  ElemPtr picked{}, hit{};
  int32_t type[2] = {}, hit_type[2] = {};
  double at[2] = {};
  DLM_attn_select(&picked, type, &hit, hit_type, at);
  if (!(hit == picked) || !vx_curve_type(type[0], type[1])) return 1;
  if (picked == *first) {
    DLM_msg_pcmsg(kVxMsgSame);
    return 1;
  }
  *second = picked;
  *set1 = *set2 = ElemPtr{0, 0};
  *point_made = 0;
  if (first_type == 1) {
    *point = *first;
    return fkpd_vertex_add(first, &picked, at, set1) == 0 ? 0 : -1;
  }
  switch (fkpd_vertex_common(first, &picked, first_at, at, point)) {
    case 1: return fkpd_vertex_add(point, &picked, at, set1) == 0 ? 0 : -1;
    case 2: return fkpd_vertex_add(point, first, first_at, set1) == 0 ? 0 : -1;
    case 3:
      *point_made = 1;
      // A new point needs both constraints. If either fails, the first set is deleted before the
      // point it refers to is erased, and the outputs are cleared so that nothing refers to them
      // later.
      if (fkpd_vertex_add(point, &picked, at, set1) == 0 && fkpd_vertex_add(point, first, first_at, set2) == 0)
        return 0;
      if (set1->elem != 0) pdu_cset_delete_linked(set1);
      fkpd::erase_point(*point);
      *set1 = *set2 = ElemPtr{0, 0};
      *point_made = 0;
      return -1;
    default:
      DLM_msg_pcmsg(kFkpdMsgStoreFailed);
      return -1;
  }
}

// Sets up the callbacks for con_cycle. They capture this function's locals by reference, so they
// must not be called after it returns.
int32_t fkpd_vertex_cycle(int32_t item, const ElemPtr* first_in, int32_t first_type, const double* first_at) {
  const ElemPtr first = *first_in;
  const double at[2] = {first_at[0], first_at[1]};
  ElemPtr second{0, 0}, set1{0, 0}, set2{0, 0}, point{0, 0};
  int32_t made = 0, count = 0;
  bool both_kept = false, any = false;
  fkpd::ConKind k;
  k.base_mask = 1;
  k.mask_extra = kVxMaskExtra;
  // Item 1 takes one constraint per first element: once one is made the
  // next pick starts over.
  auto fresh = [&] { return item == 1 && any; };
  k.prompt = [&](int32_t state) {
    if (state != 2 && fresh()) {
      DLM_msg_pcmsg(kVxMsgFirst);
      C_mgoper_sttrvs(1, 2, 3, 4, 0, 0, 0, 0, 0);
      return;
    }
    if (state != 2) DLM_msg_pcmsg(kVxMsgSecond);
    C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
  };
  k.highlight = [&](int32_t mode) {
    if (!fresh()) C_disp_bright(mode, &first);
  };
  k.pick = [&](ElemPtr* solve_element) {
    if (fresh()) {
      k.leave = 1;
      return 1;
    }
    int32_t rc = fkpd_vertex_pick2(&first, first_type, at, &second, &set1, &set2, &point, &made);
    if (rc == 1) return 1;
    if (rc != 0) {
      if (item == 1) k.leave = 0;
      return -1;
    }
    any = true;
    // Counts successful picks but stops at 3, and `restore` no longer lowers it from there. It can
    // therefore return to 0 only while few constraints have been made, which `remove_aux` relies
    // on.
    if (count <= 2) ++count;
    k.last_set = set1;
    *solve_element = point;
    return 0;
  };
  k.save = [&] {
    // On the first join of two curves either one may have to be put back, so both are saved. Later
    // joins, or a point as first element, save only the second. `restore` reuses this flag to
    // match the slots filled here.
    both_kept = first_type != 1 && count == 1;
    if (!both_kept) made = 0;
    fkpd_geom_keep(0, both_kept ? 2 : 1, &second, &first);
  };
  k.restore = [&] {
    fkpd_geom_keep(1, both_kept ? 2 : 1, &second, &first);
    if (count > 0 && count <= 2) --count;
  };
  k.drop = [&] {
    pdu_cset_delete_linked(&set1);
    // The second set exists only when a new point was stored for both curves. Clearing both
    // afterwards keeps a later call from deleting them again.
    if (set2.elem != 0) pdu_cset_delete_linked(&set2);
    set1 = set2 = ElemPtr{0, 0};
  };
  k.remove_aux = [&] {
    // A successful pick raises the count, so 0 here means that `restore` undid the first join;
    // only then is the point made for it erased.
    if (made != 0 && count == 0) fkpd::erase_point(point);
    made = 0;
    fkpd_line_fixdir(&second);
    if (both_kept) fkpd_line_fixdir(&first);
    if (item == 1) k.leave = 0;
  };
  return fkpd::con_cycle(k);
}

// Offers the first pick, accepting a lone point or suitable curve, and hands it with its position
// to fkpd_vertex_cycle.
int32_t fkpd_con_vertex(void) {
  return fkpd::first_picks(
      kVxVertexMenu, kVxPickMask,
      [] {
        DLM_msg_pcmsg(kVxMsgFirst);
        C_mgoper_sttrvs(1, 2, 3, 4, 0, 0, 0, 0, 0);
      },
      [](int32_t, const fkpd::FirstPick& p) { return p.alone && vx_first_type(p.type, p.sub); },
      [](int32_t item, const fkpd::FirstPick& p) { return fkpd_vertex_cycle(item, &p.element, p.type, p.at); });
}

}  // extern "C"

namespace fkpd {

// Stores a point at the given coordinates and displays it. When storing fails it returns false
// before anything is drawn.
bool store_point(const double* at, ElemPtr* point) {
  int32_t tmpl[kElemAttrWords] = {1, 0, 1}, status = 1;
  C_mgcrt_stoelm(tmpl, 2, at, nullptr, point, &status);
  if (status != 0) return false;
  C_mgqry_update(1);
  SSR_ssr_ssr(5, 0, point, &status);
  return true;
}

// The point leaves the display first, while the element still exists to be addressed.
void erase_point(const ElemPtr& point) {
  int32_t status = 0;
  SSR_ssr_ssr(5, 1, &point, &status);
  C_mgers_erasee(&point, &status);
}

}  // namespace fkpd
