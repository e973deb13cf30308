// Dimension constraints: the sub-command of sub-menu 7, the distance kinds
// and the points and vertex sets they make at the measured ends.
#include "paramdes/commands/dimension_constraints.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/drafting_services.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/vertex_constraints.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Turns a picked dimension into a constraint set through callbacks that fkpd_con_dim hands to
// fkpd::con_cycle. The pick is sent by subtype to the radius, angle, chamfer, symmetric or
// distance maker. The distance way classifies the dimension, collects the two measured things and
// replaces lines by points at their ends. Points and vertex sets made on the way are recorded in
// g_dimaux, which is emptied at each dimension pick, so a refusal or a later removal takes back
// what that pick made. The dimension's own members are saved before the solve and can be written
// back.
constexpr int32_t kDmMsgPickDim = 131;
constexpr int32_t kDmMsgPickDimCentre = 118;
constexpr int32_t kDmMsgSame = 191;
constexpr int32_t kDmMsgExists = 192;
constexpr int32_t kDmPickMask = 0x3000001;
constexpr int32_t kDmAttnPick = 1;

enum DmType { kDmPoint = 1, kDmLine = 2, kDmCircle = 3, kDmText = 1000, kDmArrow = 3009, kDmDim15 = 3015, kDmDim16 = 3016 };

// The group counter and two groups of two vertex sets.
struct DimAux {
  // Holds just the vertex sets made along the way. A null slot stands for an end that already had
  // its point, which cleanup must leave alone.
  ElemPtr sets[2][2] = {};
  int32_t counter = 0;
};
DimAux g_dimaux;

double dm_dist(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The start and end of a line or arc.
bool dm_ends(const ElemPtr& e, double* s, double* t) {
  double rec[5];
  // An arc is stored as centre, radius and two angles in radians: centre (0, 0), radius 2 and
  // angles 0 and pi/2 give the ends (2, 0) and (0, 2). Other elements, or an arc that cannot be
  // read, go to C_mgqry_endpts, which must report success in both its result and its status.
  if (C_mgqry_getgt(&e) == kDmCircle && C_mgqry_retrve(&e, 5, 0, rec) == 0) {
    s[0] = rec[0] + rec[2] * std::cos(rec[3]), s[1] = rec[1] + rec[2] * std::sin(rec[3]);
    t[0] = rec[0] + rec[2] * std::cos(rec[4]), t[1] = rec[1] + rec[2] * std::sin(rec[4]);
    return true;
  }
  int32_t status = 1;
  return C_mgqry_endpts(&e, s, t, nullptr, nullptr, &status) == 0 && status == 0;
}

// The picked element and its position when it was picked by itself (not
// as a member of a compound element).
bool dm_alone(ElemPtr* e, int32_t* type, double* at) {
  ElemPtr hit{};
  int32_t t[2] = {}, hit_type[2] = {};
  DLM_attn_select(e, t, &hit, hit_type, at);
  *type = t[0];
  return hit == *e;
}

// A line's unit normal; false for another element.
bool dm_normal(const ElemPtr& line, double* n) {
  return C_mgqry_getgt(&line) == kDmLine && C_mgqry_retrve(&line, 2, 0, n) == 0;
}

// Here d is the normal of the dimension line, so the product of the two normals is 0 when the line
// stands square to the dimension line. With d = (0, 1), a vertical line of normal (1, 0) gives
// false, a horizontal or slanting one true. A dimension without an orientation has d = (0, 0), and
// then no line counts as along.
bool dm_along(const double* d, const ElemPtr& line) {
  double u[2];
  return dm_normal(line, u) && std::fabs(d[0] * u[0] + d[1] * u[1]) > UNITS.distance_tol;
}

// Removes a vertex set and its point.
void dm_remove_joint(const ElemPtr& set) {
  // The point is member 1 of the set and has to be read before the set is deleted. The set goes
  // first, so the point is no longer tied to it when it is erased.
  ElemPtr point{0, 0};
  pdu::set_member(set, 1, &point);
  ElemPtr s = set;
  pdu_cset_delete_linked(&s);
  if (point.elem != 0) fkpd::erase_point(point);
}

// A point at the end of a line, new when none is joined there, and its
// vertex set; false when a store failed (what was made removed again).
bool dm_end_point(const ElemPtr& line, int32_t side, const double* at, ElemPtr* point, bool* made, ElemPtr* set) {
  ElemPtr start{0, 0}, end{0, 0};
  pdu_line_endelms(&line, &start, &end);
  *point = side == 0 ? start : end;
  *made = false;
  *set = ElemPtr{0, 0};
  // An end that already has a point reuses it, and answers 0 and 6 both count as success. As made
  // stays false, callers neither record nor remove this joint.
  if (point->elem != 0) {
    int32_t rc = pdu_add_vtx(point, &line, side, set);
    if (rc != 6) *set = ElemPtr{0, 0};
    return rc == 0 || rc == 6;
  }
  // The new point is erased again if its vertex set fails, so a false answer leaves no loose point
  // behind.
  if (!fkpd::store_point(at, point)) return false;
  if (pdu_add_vtx(point, &line, side, set) != 0) {
    fkpd::erase_point(*point);
    *set = ElemPtr{0, 0};
    return false;
  }
  *made = true;
  return true;
}

// The reference text copy and the snapshot of the dimension of the pick.
struct DimPick {
  ElemPtr dimension{0, 0};
  ElemPtr text{0, 0};
  bool reference = false;
  std::string chars;
  FkpdDimRecord records[kFkpdDimRecords] = {};
};

}  // namespace

extern "C" {

// Modes 0 and 1 cover both groups, 2 and 3 just the second; the odd modes also remove the recorded
// sets with their points, the even ones merely forget them. Mode 3, for example, keeps group 0,
// removes group 1 and sets the counter to 1, so the next record goes into group 1. Another mode
// changes nothing and answers -1.
int32_t fkpd_dimaux_reset(int32_t mode) {
  if (mode < 0 || mode > 3) return -1;
  int32_t from = mode == 0 || mode == 1 ? 0 : 1;
  for (int32_t g = from; g < 2; ++g) {
    for (ElemPtr& s : g_dimaux.sets[g]) {
      if ((mode == 1 || mode == 3) && s.elem != 0 && C_mgqry_getgt(&s) != 0) dm_remove_joint(s);
      s = ElemPtr{0, 0};
    }
  }
  g_dimaux.counter = from;
  return 0;
}

// Each call uses up one group, even when nothing was made, and a third call without a reset
// answers -1. Slots for ends that were not made keep the null left by the reset.
int32_t fkpd_dimaux_record(int32_t first_made, const ElemPtr* first_set, int32_t second_made,
                           const ElemPtr* second_set) {
  if (g_dimaux.counter >= 2) return -1;
  ElemPtr* group = g_dimaux.sets[g_dimaux.counter++];
  if (first_made && first_set) group[0] = *first_set;
  if (second_made && second_set) group[1] = *second_set;
  return 0;
}

int32_t fkpd_line_endpoints_make(const ElemPtr* line, ElemPtr* start, ElemPtr* end) {
  pdu_line_endelms(line, start, end);
  // Both ends have points already, so an empty group is recorded and nothing is left to undo for
  // this line.
  if (start->elem != 0 && end->elem != 0) {
    fkpd_dimaux_record(0, nullptr, 0, nullptr);
    return 0;
  }
  double s[2], t[2], e[2];
  if (!dm_ends(*line, s, t)) return -1;
  int32_t at_start = fkpd_nearest_end(line, s, e);
  // A closed line or a full circle has no two separate ends to measure between.
  if (at_start == kFkpdEndClosed || at_start == kFkpdEndFullCircle || at_start < 0) return -1;
  bool made[2] = {false, false};
  ElemPtr sets[2] = {};
  ElemPtr* points[2] = {start, end};
  const double* at[2] = {s, t};
  for (int32_t side = 0; side < 2; ++side) {
    if (points[side]->elem != 0) continue;
    if (!dm_end_point(*line, side, at[side], points[side], &made[side], &sets[side])) {
      // The caller gets both ends or neither: if the second fails, a first one made here is
      // removed, while a point that was there before stays.
      if (side == 1 && made[0]) dm_remove_joint(sets[0]);
      return 1;
    }
  }
  fkpd_dimaux_record(made[0], &sets[0], made[1], &sets[1]);
  return 0;
}

int32_t fkpd_dim_endpt_line(const ElemPtr* dimension, const ElemPtr* element, int32_t type, const double* at,
                            const ElemPtr* line, ElemPtr* point) {
  double r[2] = {}, s[2] = {}, p0[2], p1[2];
  pdu_dim_extpts(dimension, r, s);
  if (!dm_ends(*line, p0, p1)) return 1;
  // The spots on the other element that are compared with the two extension points. A point gives
  // the same spot for both, and so does the pick position for other types; a circle gets one spot
  // for each extension point.
  double b[2] = {at[0], at[1]}, c[2] = {at[0], at[1]};
  if (type == kDmPoint) {
    C_mgqry_retrve(element, 2, 0, b);
    c[0] = b[0], c[1] = b[1];
  } else if (type == kDmCircle) {
    double circle[5];
    if (C_mgqry_retrve(element, 5, 0, circle) == 0) {
      C_intsc_ptxcr(r, circle, b);
      C_intsc_ptxcr(s, circle, c);
    }
  }
  // Each score is the total distance for one way of pairing the extension points r and s with the
  // element and a line end. With r (0, 0), s (10, 0), a point at (0, 1) and line ends (10, 1) and
  // (10, 8), the scores are about 2, 20.1, 9 and 22.9, so entry 0 wins and the start is used.
  // Entries 0 and 1 mean the start, 2 and 3 the end.
  const double score[4] = {dm_dist(r, b) + dm_dist(s, p0), dm_dist(s, c) + dm_dist(r, p0),
                           dm_dist(r, b) + dm_dist(s, p1), dm_dist(s, c) + dm_dist(r, p1)};
  int32_t best = 0;
  for (int32_t i = 1; i < 4; ++i)
    if (score[i] < score[best]) best = i;
  int32_t side = best < 2 ? 0 : 1;
  ElemPtr set{0, 0};
  bool made = false;
  if (!dm_end_point(*line, side, side == 0 ? p0 : p1, point, &made, &set)) return 1;
  if (made) fkpd_dimaux_record(1, &set, 0, nullptr);
  return 0;
}

int32_t fkpd_dim_endpt_lines(const ElemPtr* dimension, const ElemPtr* a, const ElemPtr* b, ElemPtr* point_a,
                             ElemPtr* point_b) {
  double r[2] = {}, s[2] = {}, ea[2][2], eb[2][2];
  pdu_dim_extpts(dimension, r, s);
  if (!dm_ends(*a, ea[0], ea[1]) || !dm_ends(*b, eb[0], eb[1])) return 1;
  int32_t bi = 0, bj = 0;
  double best = 0.0;
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t j = 0; j < 2; ++j) {
      // Each pair of ends is tried both ways round, as either line may belong to either extension
      // point. The smaller sum stands for the pair.
      double sc = std::fmin(dm_dist(r, ea[i]) + dm_dist(s, eb[j]), dm_dist(s, ea[i]) + dm_dist(r, eb[j]));
      // The first pair sets the starting value for best; later ones must be strictly shorter, so a
      // tie keeps the earlier pair.
      if ((i == 0 && j == 0) || sc < best) best = sc, bi = i, bj = j;
    }
  }
  bool made_a = false, made_b = false;
  ElemPtr set_a{0, 0}, set_b{0, 0};
  if (!dm_end_point(*a, bi, ea[bi], point_a, &made_a, &set_a)) return 1;
  if (!dm_end_point(*b, bj, eb[bj], point_b, &made_b, &set_b)) {
    // The point on the first line goes again if the second line fails, unless it was there before.
    if (made_a) dm_remove_joint(set_a);
    return 1;
  }
  fkpd_dimaux_record(made_a, &set_a, made_b, &set_b);
  return 0;
}

void fkpd_dim_snapshot(int32_t mode, const ElemPtr* dimension, FkpdDimRecord* records) {
  bool big_arrows = C_mgqry_getgt(dimension) == kDmDim16 ||
                    (C_mgqry_getsgt(dimension) == 7 && C_utdim_gt5dimgt(dimension) == 3021);
  for (int32_t i = 0; i < kFkpdDimRecords; ++i) {
    FkpdDimRecord& rec = records[i];
    ElemPtr m{0, 0};
    if (mode == 1) {
      // A count of 0 means nothing was saved for this member, so it is passed over when writing
      // back.
      if (rec.count > 0 && pdu::set_member(*dimension, i, &m)) C_mgrpl_replce_l(&m, rec.count, rec.first, rec.words);
      continue;
    }
    // Cleared first so that a missing member, another type or a failed read cannot leave an older
    // record to be written back later.
    rec.count = 0;
    if (!pdu::set_member(*dimension, i, &m)) continue;
    switch (C_mgqry_getgt(&m)) {
      case kDmLine: case kDmCircle: rec.count = 10, rec.first = 0; break;
      case kDmText: rec.count = 5, rec.first = 2; break;
      case kDmArrow: rec.count = big_arrows ? 8 : 4, rec.first = 0; break;
      default: continue;
    }
    if (C_mgqry_retrve_l(&m, rec.count, rec.first, rec.words) != 0) rec.count = 0;
  }
}

int32_t fkpd_dim_classify(const ElemPtr* dimension, double* orientation) {
  // The value -1 means not found, which a length taken as an absolute difference cannot be.
  double length[2] = {-1.0, -1.0};
  orientation[0] = orientation[1] = 0.0;
  for (int32_t i = 1, n = pdu::member_count(*dimension); i < n; ++i) {
    ElemPtr m{};
    if (!pdu::set_member(*dimension, i, &m) || C_mgqry_getgt(&m) != kDmLine) continue;
    int32_t sub = C_mgqry_getsgt(&m);
    double rec[5];
    if (sub == 1) C_mgqry_retrve(&m, 2, 0, orientation);
    else if ((sub == 2 || sub == 3) && C_mgqry_retrve(&m, 5, 0, rec) == 0) length[sub - 2] = std::fabs(rec[4] - rec[3]);
  }
  if (length[0] < 0.0 || length[1] < 0.0) return 0;
  // Unequal lengths of the lines of subtype 2 and 3 decide for class 2: 12 and 20 do, while 12 and
  // 12 go on to the test for class 1. If either line is missing the answer was already 0.
  if (std::fabs(length[0] - length[1]) > UNITS.distance_tol) return 2;
  double second = 0.0;
  if (C_mgqry_getgt(dimension) == kDmDim15 && C_meqry_getsdt(dimension, 1, 1, &second) == 0 && second != 0.0)
    return 1;
  return 0;
}

// Answers 0 or below when finished, or the attention that broke off a pick, which the caller
// reads. For item 2 the pick passed in is the reference line, and the first measured element is
// asked for here. A measured line is replaced by its end points, while points and circles are used
// as they are.
int32_t fkpd_dim_distance_picks(int32_t reference, const ElemPtr* dimension, const ElemPtr* first,
                                const double* first_at, int32_t item, const double* d, ElemPtr* set) {
  ElemPtr reference_line{0, 0}, e1 = *first, e2{0, 0};
  double at1[2] = {first_at[0], first_at[1]}, at2[2] = {first_at[0], first_at[1]};
  int32_t type1 = C_mgqry_getgt(&e1), type2 = 0;
  // Waits for a stand-alone pick with the given elements lit.
  auto wait_pick = [&](const ElemPtr& lit1, const ElemPtr& lit2, ElemPtr* e, int32_t* type, double* at) {
    for (;;) {
      int32_t attn = 0;
      if (lit1.elem != 0) C_disp_bright(2, &lit1);
      if (lit2.elem != 0) C_disp_bright(2, &lit2);
      DLM_attn_attn(kDmPickMask, &attn);
      // The light is taken off before the answer is looked at, so no way out leaves an element
      // lit.
      if (lit1.elem != 0) C_disp_bright(1, &lit1);
      if (lit2.elem != 0) C_disp_bright(1, &lit2);
      if (attn != kDmAttnPick) return attn;
      if (dm_alone(e, type, at)) return 0;
    }
  };
  if (item == 2) {
    reference_line = e1;
    DLM_msg_pcmsg(116);
    C_mgoper_sttrvs(1, 2, 3, 0, 0, 0, 0, 0, 0);
    if (int32_t attn = wait_pick(reference_line, ElemPtr{0, 0}, &e1, &type1, at1); attn != 0) return attn;
  }
  ElemPtr p1{0, 0}, p2{0, 0};
  if (type1 == kDmLine && dm_along(d, e1)) {
    // A line along the dimension stands for its length.
    if (fkpd_line_endpoints_make(&e1, &p1, &p2) != 0) {
      DLM_msg_pcmsg(kFkpdMsgStoreFailed);
      return -1;
    }
    at2[0] = at1[0], at2[1] = at1[1];
  } else {
    // The prompt and the selectable types depend on the dimension: subtype 4 asks for points
    // alone, item 1 adds lines, the other items add circles too.
    if (C_mgqry_getsgt(dimension) == 4) {
      DLM_msg_pcmsg(113);
      C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
    } else if (item == 1) {
      DLM_msg_pcmsg(129);
      C_mgoper_sttrvs(1, 2, 0, 0, 0, 0, 0, 0, 0);
    } else {
      DLM_msg_pcmsg(130);
      C_mgoper_sttrvs(1, 2, 3, 0, 0, 0, 0, 0, 0);
    }
    for (;;) {
      if (int32_t attn = wait_pick(e1, reference_line, &e2, &type2, at2); attn != 0) return attn;
      if (type2 == kDmPoint || type2 == kDmCircle) break;
      // A line along the dimension cannot be one of two ends, so it is passed over and the wait
      // repeats.
      if (type2 == kDmLine && !dm_along(d, e2)) break;
    }
    int32_t rc = 0;
    if (type1 == kDmLine && type2 == kDmLine) {
      rc = fkpd_dim_endpt_lines(dimension, &e1, &e2, &p1, &p2);
    } else if (type1 == kDmLine) {
      p2 = e2;
      rc = fkpd_dim_endpt_line(dimension, &e2, type2, at2, &e1, &p1);
    } else if (type2 == kDmLine) {
      p1 = e1;
      rc = fkpd_dim_endpt_line(dimension, &e1, type1, at1, &e2, &p2);
    } else {
      p1 = e1, p2 = e2;
    }
    if (rc != 0) {
      DLM_msg_pcmsg(kFkpdMsgStoreFailed);
      return -1;
    }
  }
  if (item == 3 || item == 4) {
    ElemPtr axis{0, 0};
    // Items 3 and 4 take their reference line from the axis set, members 2 and 3, making it first
    // if need be. An answer of 7 or a missing member ends as a failed store.
    if (pdu_axis_ensure_linked(&axis) == 7 || !pdu::set_member(axis, item == 3 ? 2 : 3, &reference_line)) {
      DLM_msg_pcmsg(kFkpdMsgStoreFailed);
      return -1;
    }
  }
  // A reference dimension makes a set of type 3032, any other one of type 3031. Item 1 needs just
  // the two points; the others also pass the reference line and both pick positions.
  int32_t type = reference ? ELEM_CONSTR_SET_3032 : ELEM_CONSTR_SET_3031;
  int32_t rc = item == 1 ? pdu_add_dim1(type, dimension, &p1, &p2, set)
                         : pdu_add_dimk(type, item, dimension, &reference_line, &p1, &p2, at1, at2, set);
  return fkpd_add_result(rc);
}

int32_t fkpd_dim_distance(int32_t reference, const ElemPtr* dimension, ElemPtr* set) {
  static const int32_t kPrompts[2][5] = {{0, 163, 164, 165, 166}, {0, 176, 177, 178, 179}};
  double d[2];
  int32_t item = 1;
  // The class decides what the menu offers. Class 2 shuts out item 1 and starts with 3 or 4 by the
  // axis direction, class 1 enables item 1 alone, and class 0 enables the whole row and starts
  // with item 1.
  switch (fkpd_dim_classify(dimension, d)) {
    case 2:
      DLM_menu_enabled(1, kFkpdDimMenu, 1, -2);
      DLM_menu_enabled(0, kFkpdDimMenu, 1, 1);
      item = pdu_dim_axisdir(dimension) == 1 ? 4 : 3;
      break;
    case 1:
      DLM_menu_enabled(1, kFkpdDimMenu, 1, 1);
      break;
    default:
      DLM_menu_enabled(1, kFkpdDimMenu, 1, -2);
      break;
  }
  DLM_menu_change(-1, 1, item);
  auto show_item = [&] {
    if (item == 1) {
      DLM_msg_pcmsg(114);
      C_mgoper_sttrvs(1, 2, 0, 0, 0, 0, 0, 0, 0);
    } else if (item == 2) {
      DLM_msg_pcmsg(119);
      C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
    } else {
      DLM_msg_pcmsg(116);
      C_mgoper_sttrvs(1, 2, 3, 0, 0, 0, 0, 0, 0);
    }
  };
  show_item();
  int32_t rc = 1;
  while (rc > 0) {
    // Slot 0 of each prompt row is a filler so that the item number indexes directly: item 3 of a
    // reference dimension shows message 178.
    DLM_msg_pcmsg(kPrompts[reference ? 1 : 0][item]);
    int32_t attn = 0;
    DLM_attn_attn(kDmPickMask, &attn);
    if (attn == kDmAttnPick) {
      ElemPtr first{};
      int32_t type = 0;
      double at[2] = {};
      if (!dm_alone(&first, &type, at)) continue;
      rc = fkpd_dim_distance_picks(reference, dimension, &first, at, item, d, set);
      // A menu pick made inside the second wait is handled below like one made here, so the user
      // can change the item halfway and start the picks again.
      if (rc != kFkpdAttnMenu) continue;
      attn = rc;
    }
    if (attn == kFkpdAttnEnd) return attn;
    if (attn != kFkpdAttnMenu) continue;
    int32_t row = 0, picked = -1;
    DLM_attn_mnuslt(&row, &picked);
    // A pick outside this menu is handed back for the menu loop to act on.
    if (picked == -1) return kFkpdAttnMenu;
    if (picked >= 1 && picked <= 4) {
      item = picked;
      show_item();
    }
    rc = 1;
  }
  return rc;
}

int32_t fkpd_con_dim(void) {
  DLM_menu_setid(kFkpdDimMenu);
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  ElemPtr centre{0, 0}, set{0, 0}, chamfer{0, 0};
  DimPick dim;
  fkpd::ConKind k;
  k.base_mask = 1;
  k.prompt = [&](int32_t state) {
    if (state != 2) DLM_msg_pcmsg(centre.elem != 0 && state == 0 ? kDmMsgPickDimCentre : kDmMsgPickDim);
    C_mgoper_sttrvs(2, 3, 5, 0, 0, 0, 0, 0, 0);
    DLM_menu_change(-1, 1, 0);
    DLM_menu_enabled(0, kFkpdDimMenu, 1, -2);
  };
  k.highlight = [&](int32_t mode) {
    if (centre.elem != 0) C_disp_bright(mode, &centre);
  };
  k.pick = [&](ElemPtr* solve_element) -> int32_t {
    ElemPtr picked{}, hit{};
    int32_t type[2] = {}, hit_type[2] = {};
    double at[2] = {};
    DLM_attn_select(&picked, type, &hit, hit_type, at);
    // A line picked before the dimension is kept as the centre and stays until a dimension is
    // picked; further lines are ignored while one is held.
    if (type[0] == kDmLine) {
      if (centre.elem == 0) centre = picked;
      return 1;
    }
    if (type[0] != kDmDim15 && type[0] != kDmDim16) {
      DLM_msg_pcmsg(kDmMsgSame);
      return 1;
    }
    // The held line is moved out at once, so a refused dimension also uses it up and the next try
    // starts without one.
    const ElemPtr held = centre;
    centre = ElemPtr{0, 0};
    int32_t sub = type[1];
    bool reference = pdu_dimtxt_isref(&picked) == 1;
    // This refusal comes before the records are reset, as nothing has been made yet that would
    // have to be taken back.
    if (reference && (sub == 11 || sub == 27 || held.elem != 0)) {
      DLM_msg_pcmsg(kDmMsgSame);
      return -1;
    }
    // Mode 0 forgets the records of the pick before without removing anything. Those points may
    // carry a finished constraint, and the undo below must reach just what this pick makes.
    fkpd_dimaux_reset(0);
    fkpd_joinaux_undo(0);
    fkpd::angle_vertex_forget();
    if (held.elem != 0) C_disp_bright(2, &held);
    C_disp_bright(2, &picked);
    bool in_set = C_pdu_qrycsp(0, &picked) > 0;
    ElemPtr solve{0, 0};
    int32_t rc = -1;
    auto refuse = [&](int32_t message) {
      DLM_msg_pcmsg(message);
      return -1;
    };
    switch (sub) {
      case 5: case 13: case 14: case 15: case 23: case 25:
      case 6: case 16: case 24: case 26:
        // A radius or diameter dimension that is in a set already is refused only when it is a
        // reference; the cases for angles and distances refuse it either way.
        rc = reference && in_set ? refuse(kDmMsgExists)
             : held.elem != 0    ? refuse(kDmMsgSame)
                                 : fkpd_dim_radius(reference, &picked, &set);
        break;
      case 7:
        rc = in_set ? refuse(kDmMsgExists) : fkpd_dim_angle(held.elem != 0, reference, &picked, &held, &set);
        if (held.elem != 0) solve = held;
        break;
      case 11: case 27:
        rc = held.elem != 0 ? refuse(kDmMsgSame) : fkpd_dim_chamfer(&picked, &chamfer, &set);
        solve = chamfer;
        break;
      case 8: case 12:
        rc = refuse(kDmMsgSame);
        break;
      // A held line decides between the two makers: with one the dimension becomes a symmetric
      // constraint about it, without one a distance.
      default:
        if (sub < 1 || sub > 30) rc = refuse(kDmMsgSame);
        else if (in_set) rc = refuse(kDmMsgExists);
        else if (held.elem != 0) rc = fkpd_dim_symmetric(&picked, &held, &set), solve = held;
        else rc = fkpd_dim_distance(reference, &picked, &set);
        break;
    }
    if (held.elem != 0) C_disp_bright(1, &held);
    C_disp_bright(1, &picked);
    // A positive answer is an attention that ended the picks, passed on through k.leave so the
    // cycle can stop.
    if (rc > 0) {
      k.leave = rc;
      return 1;
    }
    // Points and sets made before the failure are removed here, so a refused pick leaves none of
    // its recorded helpers behind.
    if (rc < 0) {
      fkpd_dimaux_reset(1);
      fkpd_joinaux_undo(1);
      return -1;
    }
    // Set only once a constraint exists; save, solved and restore all work on this dimension.
    dim.dimension = picked;
    dim.reference = reference;
    k.last_set = set;
    *solve_element = solve;
    if (solve.elem != 0) k.solve_mode = 0;
    return 0;
  };
  k.save = [&] {
    fkpd_dim_snapshot(0, &dim.dimension, dim.records);
    // Emptied first, because restore takes an empty string to mean that no text was saved.
    // Otherwise the text of an earlier dimension could be written into this one.
    dim.chars.clear();
    ElemPtr first{};
    if (!dim.reference || C_pdu_getdmem(&dim.dimension, &first, &dim.text) != 0 || dim.text.elem == 0) return;
    int32_t sub = 0, length = 0, status = 0;
    // The first call gives the length, the second fills a buffer of that size.
    if (C_cptxt_brktxt(3, &dim.text, &sub, nullptr, nullptr, &length, nullptr, &status) != 0 || length <= 0) return;
    std::vector<char> chars(static_cast<size_t>(length));
    C_cptxt_brktxt(3, &dim.text, &sub, nullptr, nullptr, &length, chars.data(), &status);
    dim.chars.assign(chars.begin(), chars.end());
  };
  k.solved = [&] {
    return fkpd_dim_chamfer_recheck(&k.last_set, &dim.dimension, dim.records) == 0;
  };
  k.restore = [&] {
    // The member records go back first, then the text characters if any were kept.
    fkpd_dim_snapshot(1, &dim.dimension, dim.records);
    if (!dim.chars.empty()) {
      int32_t sub = 0, status = 0;
      C_cptxt_modtxt(3, &dim.text, sub, nullptr, nullptr, static_cast<int32_t>(dim.chars.size()), dim.chars.data(),
                     &status);
    }
  };
  // Takes back the helpers of all three kinds: the angle vertex, the joints of fkpd_joinaux_undo
  // and the recorded end points, these last with their vertex sets.
  k.remove_aux = [&] {
    DLM_msg_clrlin(3);
    fkpd_angle_vertex_erase();
    fkpd_joinaux_undo(1);
    fkpd_dimaux_reset(1);
  };
  return fkpd::con_cycle(k);
}

}  // extern "C"
