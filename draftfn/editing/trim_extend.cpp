// Item 1 of element editing: the end of a line, arc, curve or polyline nearest
// the pick moved to a boundary element or to the foot of a position, one
// element at a time, against a kept boundary, or over the temporary group;
// the step back restores the element or moves its other end instead.
#include <cmath>
#include <initializer_list>

#include "draftfn/editing/editing_routines.h"
#include "draftfn/frame/prompt_step.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kTrimSubMenu = 2;
constexpr int32_t kTrimMaskPick = 1;
constexpr int32_t kTrimMaskPosition = 2;
constexpr int32_t kTrimMaskPickPosition = 3;
constexpr int32_t kTrimMaskPickBack = 9;
constexpr int32_t kTrimMaskAll = 11;
// An element meeting a circle at a smaller share of a right angle (the
// cosine of the angle between its way and the circle's normal) touches it.
constexpr double kTrimTouchShare = 1e-9;

// Messages of block 8 this item shows.
constexpr int32_t kTrimMsgKept = 4;        // pick the element for the kept boundary
constexpr int32_t kTrimMsgPosition = 5;    // indicate the side
constexpr int32_t kTrimMsgBoundary = 14;   // pick the boundary or indicate a position
constexpr int32_t kTrimMsgNext = 15;       // pick the next element or step back
constexpr int32_t kTrimMsgNotYet = 3;      // the kept boundary is not yet there
constexpr int32_t kTrimMsgNotYet2 = 16;
constexpr int32_t kTrimMsgNoGroup = 29;
constexpr int32_t kTrimMsgPolyline = 49;

bool trim_point_like(int32_t type, int32_t sub) {
  return type == 2001 || type == 2003 || (type == 2002 && (sub == 0 || sub == 1));
}

void trim_draw(const ElemPtr* e, int32_t flag) { fked::screen(*e, flag); }

int32_t trim_sub(const ElemPtr* e) {
  int32_t header[kElemAttrWords] = {};
  C_mgqry_retrvh(e, header);
  return header[1] & 0xFFFF;
}

bool trim_same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }
bool trim_held(const ElemPtr& e) { return e.elem != 0; }

// The fix-up state of a line or arc the item changed: nonzero when the
// change left it degenerate (no length, or no radius, within the distance
// tolerance), so that it has to be given back or taken away.  Other
// elements are never in it.
bool trim_fixup(const ElemPtr& e) {
  const int32_t type = C_mgqry_getgt(&e);
  return (type == ELEM_LINE || type == ELEM_CIRCLE) && C_mgqry_geochk(&e) != 0;
}

// The dimension or compound text (or type-2002 element) an element is a
// member of; false when it belongs to none.
bool trim_compound_owner(const ElemPtr& e, ElemPtr* owner, int32_t* type) {
  ElemPtr parents[4] = {};
  const int32_t n = C_mgqry_getpar(&e, 4, 0, parents);
  for (int32_t i = 0; i < n && i < 4; ++i) {
    int32_t header[kElemAttrWords] = {};
    C_mgqry_retrvh(&parents[i], header);
    switch (header[0]) {
      case 3015: case 3016: case 3018: case 3019: case 3020: case 2002:
        *owner = parents[i];
        type[0] = header[0];
        type[1] = header[1] & 0xFFFF;
        return true;
      default:
        break;
    }
  }
  return false;
}

// A compound whose member item 1 does not edit: message 32.
bool trim_refused_compound(int32_t type, int32_t sub, int32_t member_sub) {
  switch (type) {
    case 3015: case 3016: case 3019: case 3020:
      if (sub == 12 || member_sub == 4 || member_sub == 5) return true;
      return (type == 3016 || type == 3020) && member_sub != 2 && member_sub != 3;
    case 3018: case 2002:
      return sub != 1;  // member lines of compound texts of sub-kind 1 only
    default:
      return false;
  }
}

// A line picked as itself that is a member of a dimension or compound
// text stands for a pick of that member within its compound.
void trim_owner(ElemPtr* picked, int32_t* type) {
  if (type[0] == ELEM_LINE) trim_compound_owner(*picked, picked, type);
}

// The crossing of a line or arc with a line or circle boundary against the
// kept boundary.  The edit point there is where the last element was cut,
// which says nothing about where this one meets the boundary: of the
// crossings the nearest one that lies on the element is taken, and only
// when none does the nearest one (the element is lengthened to it).  A
// crossing at one of the element's own ends cuts nothing off, so one
// inside the element goes before it, and an element that meets the
// boundary only at its own ends has nothing to cut there: the edit is
// refused (-1) as a degenerate one, where an arc would otherwise turn
// into its whole circle.  0 when the pair is not one of these or they do
// not meet, 1 with the cut.
int trim_kept_crossing(const ElemPtr* e, const ElemPtr* boundary, const double* near, double* cut) {
  const int32_t type = C_mgqry_getgt(e), bt = C_mgqry_getgt(boundary);
  double row[5], b[5];
  if ((type != ELEM_LINE && type != ELEM_CIRCLE) || (bt != ELEM_LINE && bt != ELEM_CIRCLE) ||
      C_mgqry_retrve(e, 5, 0, row) != 0 || C_mgqry_retrve(boundary, 5, 0, b) != 0)
    return 0;
  double x[2][2];
  int32_t count = 2, error = 0;
  if (type == ELEM_LINE && bt == ELEM_LINE) {
    count = C_intsc_lnxln(row, b, x[0], &error) == 0 ? 1 : 0;
  } else if (type == ELEM_CIRCLE && bt == ELEM_CIRCLE) {
    if (C_bnd_crxcr2(row, b, x[0], x[1], &error) != 0) count = 0;
  } else if (C_intsc_lnxcr2(type == ELEM_LINE ? row : b, type == ELEM_LINE ? b : row, x[0], x[1], &error) != 0) {
    count = 0;
  }
  if (count == 0) return 0;
  double ends[2][2];
  fked_endpts(e, ends[0], ends[1]);
  int best = -1;
  int best_rank = 0;  // 2 inside the element, 1 at one of its ends, 0 off it
  double best_d = 0.0;
  for (int i = 0; i < count; ++i) {
    double at = 0.0;
    const bool on = (type == ELEM_LINE ? fked_lnparm(row, x[i], &at) : fked_arcparm(row, x[i], &at)) == FKED_ON;
    const bool at_end = fked_ptdist(x[i][0], x[i][1], ends[0][0], ends[0][1]) <= UNITS.distance_tol ||
                        fked_ptdist(x[i][0], x[i][1], ends[1][0], ends[1][1]) <= UNITS.distance_tol;
    const int rank = on ? (at_end ? 1 : 2) : 0;
    const double d = fked_ptdist(x[i][0], x[i][1], near[0], near[1]);
    if (best < 0 || rank > best_rank || (rank == best_rank && d < best_d)) {
      best = i;
      best_rank = rank;
      best_d = d;
    }
  }
  if (best_rank == 1) return -1;
  cut[0] = x[best][0];
  cut[1] = x[best][1];
  return 1;
}

// The cut point of an element: the foot of a position (modes 1 and 3) or
// its crossing with the boundary nearest the edit point (2 and 4).
bool trim_cut(int32_t mode, const ElemPtr* e, const ElemPtr* boundary, const double* point, double* cut) {
  int32_t status = 1;
  const int32_t type = C_mgqry_getgt(e);
  if (mode == 1 || mode == 3) {
    if (type == ELEM_CURVE_15) return fked::curve_foot(e, point, cut);
    double row[5];
    if (C_mgqry_retrve(e, 5, 0, row) != 0) return false;
    if (type == ELEM_LINE) C_intsc_ptxln(point, row, cut);
    else if (type == ELEM_CIRCLE) C_intsc_ptxcr(point, row, cut);
    else return false;
    return true;
  }
  int32_t bt[2] = {C_mgqry_getgt(boundary), 0};
  int32_t header[kElemAttrWords] = {};
  C_mgqry_retrvh(boundary, header);
  bt[1] = header[1];
  if (trim_point_like(bt[0], bt[1])) {
    if (C_mgqry_retrve(boundary, 2, 0, cut) != 0) return false;
    // A compound's text line takes the foot of the position.
    double row[5];
    if (FKEDCM.compound_mode == 2 && type == ELEM_LINE && C_mgqry_retrve(e, 5, 0, row) == 0) {
      const double at[2] = {cut[0], cut[1]};
      C_intsc_ptxln(at, row, cut);
    }
    return true;
  }
  if (type == ELEM_CURVE_15) return fked::curve_crossing(e, boundary, point, cut);
  if (mode == 2 && FKEDCM.keep_boundary == 1) {
    const int kept = trim_kept_crossing(e, boundary, point, cut);
    if (kept != 0) return kept > 0;
  }
  C_intsc_point(e, boundary, point, point, cut, &status);
  return status == 0;
}

// The side against a line boundary: the end of a line that lies towards
// p's side of the boundary moves (the boundary's normal form read against
// the line's running direction).  False when either is no line.
bool trim_line_side(const ElemPtr* e, const ElemPtr* boundary, const double* p, const double* cut,
                    int32_t* side) {
  double row[5], b[5];
  const int32_t type = C_mgqry_getgt(e);
  if ((type != ELEM_LINE && type != ELEM_CIRCLE) || C_mgqry_getgt(boundary) != ELEM_LINE ||
      C_mgqry_retrve(e, 5, 0, row) != 0 || C_mgqry_retrve(boundary, 5, 0, b) != 0)
    return false;
  const double v = b[0] * p[0] + b[1] * p[1] - b[2];
  if (type == ELEM_CIRCLE) {
    // An arc whose ends lie on either side of the boundary loses the end
    // on the point's side; any other arc is judged along itself.
    double s[2], en[2];
    fked_endpts(e, s, en);
    const double vs = b[0] * s[0] + b[1] * s[1] - b[2], ve = b[0] * en[0] + b[1] * en[1] - b[2];
    if (v == 0.0) return false;
    if (!(vs * ve < 0.0)) {
      // Under the kept boundary an arc with an end on the boundary is cut
      // where it crosses it inside: the part that runs from there to the
      // point's side goes, read from the way the arc rises at the cut (its
      // ends tell nothing, one lying on the boundary).
      const double tol = UNITS.distance_tol;
      if (!cut || !(std::fabs(vs) <= tol || std::fabs(ve) <= tol)) return false;
      const double way[2] = {-(cut[1] - row[1]), cut[0] - row[0]};
      const double across = way[0] * b[0] + way[1] * b[1];
      if (across == 0.0) return false;
      *side = (across > 0.0) == (v > 0.0) ? 2 : 1;
      return true;
    }
    *side = (vs > 0.0) == (v > 0.0) ? 1 : 2;
    return true;
  }
  *side = v > 0.0 ? 2 : 1;
  if (b[0] * row[1] - b[1] * row[0] < 0.0) *side = 3 - *side;
  return true;
}

// The side against a kept circle or arc boundary: the part of a line or
// arc on the side of the circle (inside or outside) where the last edit's
// removed part lies goes.  Which part that is is read at the cut, where
// the element passes through the circle: the way the element runs from
// start to end there, against the circle's outward normal.  False when
// the removed point lies on the circle or the element touches it there.
bool trim_circle_side(const ElemPtr* e, const ElemPtr* boundary, const double* removed, const double* cut,
                      int32_t* side) {
  double row[5], b[5];
  const int32_t type = C_mgqry_getgt(e);
  if ((type != ELEM_LINE && type != ELEM_CIRCLE) || C_mgqry_getgt(boundary) != ELEM_CIRCLE ||
      C_mgqry_retrve(e, 5, 0, row) != 0 || C_mgqry_retrve(boundary, 5, 0, b) != 0)
    return false;
  const double from_centre = fked_ptdist(removed[0], removed[1], b[0], b[1]);
  if (std::fabs(from_centre - b[2]) <= UNITS.distance_tol) return false;
  const bool outside = from_centre > b[2];
  // The direction of rising parameter (a line) or angle (an arc) at the cut.
  double way[2] = {row[1], -row[0]};
  if (type == ELEM_CIRCLE) {
    way[0] = -(cut[1] - row[1]);
    way[1] = cut[0] - row[0];
  }
  const double normal[2] = {cut[0] - b[0], cut[1] - b[1]};
  const double across = way[0] * normal[0] + way[1] * normal[1];
  if (std::fabs(across) <= kTrimTouchShare * std::hypot(way[0], way[1]) * std::hypot(normal[0], normal[1]))
    return false;
  // Rising towards the outside: the end's part lies outside.
  *side = (across > 0.0) == outside ? 2 : 1;
  return true;
}

// The segment line of a polyline nearest a point, and its number and count.
bool trim_segment(const ElemPtr* polyline, const double* at, int32_t* s, int32_t* count, double* line) {
  int32_t status = 0;
  C_mgqry_plseg(2, polyline, at, count, line, &status);
  C_mgqry_plseg(1, polyline, at, s, line, &status);
  return status != 2 && *s >= 1;
}

// The new vertex from a boundary: a point-like boundary's foot on the
// segment, else the crossing of the segment's carrier and the boundary
// nearest the two positions.  1 no crossing, 2 a boundary not handled.
int32_t trim_vertex(const double* segment, const ElemPtr* boundary, const double* near1, const double* near2,
                    double* vertex) {
  int32_t header[kElemAttrWords] = {};
  C_mgqry_retrvh(boundary, header);
  const int32_t type = header[0], sub = header[1];
  double row[5];
  if (trim_point_like(type, sub) || type == ELEM_POINT) {
    if (C_mgqry_retrve(boundary, 2, 0, row) != 0) return 2;
    C_intsc_ptxln(row, segment, vertex);
    return 0;
  }
  if (C_mgqry_retrve(boundary, 5, 0, row) != 0) return 2;
  int32_t error = 0;
  if (type == ELEM_LINE) return C_intsc_lnxln(segment, row, vertex, &error) == 0 ? 0 : 1;
  if (type != ELEM_CIRCLE) return 2;
  double x1[2], x2[2];
  if (C_intsc_lnxcr2(segment, row, x1, x2, &error) != 0) return 1;
  auto d = [&](const double* p) {
    return fked_ptdist(p[0], p[1], near1[0], near1[1]) + fked_ptdist(p[0], p[1], near2[0], near2[1]);
  };
  const double* best = d(x1) <= d(x2) ? x1 : x2;
  vertex[0] = best[0];
  vertex[1] = best[1];
  return 0;
}

}  // namespace

double fked_ptdist(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); }

void fked_endpts(const ElemPtr* element, double* start, double* end) {
  double t1[2], t2[2];
  int32_t status = 0;
  C_mgqry_endpts(element, start, end, t1, t2, &status);
}

void fked_lnaxck(const double* line, const double* point, int32_t* flag) {
  double axis[5];
  if (std::fabs(line[1]) >= std::fabs(line[0])) {
    axis[0] = 1.0, axis[1] = 0.0, axis[2] = point[0];
  } else {
    axis[0] = 0.0, axis[1] = 1.0, axis[2] = point[1];
  }
  axis[3] = -25400.0;
  axis[4] = 25400.0;
  double at[2];
  int32_t error = 0;
  *flag = C_intsc_lnxln(axis, line, at, &error) != 0 ? 1 : 0;
}

void fked_trimop(int32_t mode, const ElemPtr* edited, const ElemPtr* boundary, double* point, int32_t* side,
                 double* pick, int32_t* status) {
  *status = 1;
  if (mode == 5 || mode == 6 || mode == 10) {
    int32_t restored = 0;
    fked_restore(mode == 5 ? 2 : (mode == 6 ? 3 : 1), edited, side, &restored);
    *status = restored == 2 && mode != 10 ? 2 : 0;
    return;
  }
  if (mode < 1 || mode > 4) return;
  const bool group = mode >= 3, keep = FKEDCM.keep_boundary == 1;
  ElemPtr at{0, 0}, next = *edited;
  for (;;) {
    if (group) {
      if (C_group_nxttmp(&at, &next) != 0 || next.elem == 0) {
        *status = 0;
        return;
      }
      at = next;
      if (fked::pdelm(&next) != 0) continue;
    }
    const ElemPtr& e = next;
    const int32_t type = C_mgqry_getgt(&e);
    const bool first = *side == 0 || group;
    auto failed = [&](int32_t code) {
      if (group) trim_draw(&e, 0);
      else *status = code;
      return !group;
    };
    const bool curve = type == ELEM_CURVE_15;
    if (type != ELEM_LINE && type != ELEM_CIRCLE && !curve) {
      if (failed(2)) return;
      continue;
    }
    double cut[2];
    if (!trim_cut(mode, &e, boundary, point, cut)) {
      if (failed(2)) return;
      continue;
    }
    FKEDCM.cut_point[0] = cut[0];
    FKEDCM.cut_point[1] = cut[1];
    if (*side == 0 || group || keep) {
      double s[2], en[2];
      fked_endpts(&e, s, en);
      if (keep) {
        // The kept boundary takes away the part on the side the last edit
        // took away, wherever this element was picked.
        pick[0] = FKEDCM.removed_point[0];
        pick[1] = FKEDCM.removed_point[1];
        point[0] = FKEDCM.boundary_point[0];
        point[1] = FKEDCM.boundary_point[1];
      }
      if (group || keep) {
        int32_t decided = 0;
        double dividing[5];
        if (curve) fked_sidcv(mode, &e, boundary, pick, point, dividing, side, &decided);
        else if (!((mode == 2 || mode == 4) &&
                   trim_line_side(&e, boundary, pick, keep && mode == 2 ? cut : nullptr, side)) &&
                 !(keep && mode == 2 && trim_circle_side(&e, boundary, pick, cut, side)))
          fked_sidlc(&e, pick, cut, side, &decided);
        if (decided != 0) {
          if (failed(2)) return;
          continue;
        }
      } else {
        // The end nearest the pick (ties the start): along a closed curve
        // or an ellipse by curve length, else by straight distance.
        double to_start = fked_ptdist(pick[0], pick[1], s[0], s[1]);
        double to_end = fked_ptdist(pick[0], pick[1], en[0], en[1]);
        if (curve && (trim_sub(&e) == 1 || fked::curve_closed(&e)) &&
            !fked::curve_lengths(&e, pick, &to_start, &to_end)) {
          *status = 2;
          return;
        }
        *side = to_end < to_start ? 2 : 1;
        // A compound's member line moves the end its rules name.
        if (FKEDCM.compound_mode != 0) *side = FKEDCM.compound_mode == 2 ? 2 : 1;
      }
      if (!keep) {
        FKEDCM.removed_point[0] = *side == 1 ? s[0] : en[0];
        FKEDCM.removed_point[1] = *side == 1 ? s[1] : en[1];
      }
    }
    if (!keep && !first && (mode == 2)) {
      FKEDCM.removed_point[0] = (FKEDCM.removed_point[0] + point[0]) / 2.0;
      FKEDCM.removed_point[1] = (FKEDCM.removed_point[1] + point[1]) / 2.0;
      FKEDCM.boundary_point[0] = point[0];
      FKEDCM.boundary_point[1] = point[1];
    }
    if (type == ELEM_CIRCLE && mode == 2) FKEDCM.remembered_side = *side;
    int32_t applied = 1;
    if (curve) fked_trimcv(&e, first, group, keep, side, pick, cut, &applied);
    else fked_trimlc(&e, first, group, keep, *side, cut, &applied);
    if (applied != 0) {
      if (failed(2)) return;
      continue;
    }
    fked::rmvhdinf(&e);
    if (!group) {
      C_disp_bright(3, &e);
      *status = 0;
      return;
    }
    trim_draw(&e, 0);
  }
}

int32_t fked_trimpl(const ElemPtr* polyline, double* pick, ElemPtr* boundary, int32_t* attention) {
  double segment[5];
  int32_t s = 0, count = 0;
  if (!trim_segment(polyline, pick, &s, &count, segment)) return 1;
  // The vertex that moves: the nearer one of a single segment, the first
  // for the first segment, the far end of any other.
  int32_t k = s + 1;
  double p0[2], p1[2];
  C_mgqry_plsegp(polyline, s, p0, p1);
  if (count == 1) k = C_geom_nearpt(p0, p1, pick) == 1 ? 1 : 2;
  else if (s == 1) k = 1;
  const int32_t index = 2 * k - 1;
  double saved[2];
  C_mgqry_retrve(polyline, 2, index, saved);
  const double* other = k == s ? p1 : p0;  // the segment's vertex that stays
  auto write = [&](const double* v) {
    trim_draw(polyline, 1);
    C_mgrpl_replce(polyline, 2, index, v);
    trim_draw(polyline, 0);
  };
  const double tol = UNITS.distance_tol;
  if (trim_held(*boundary)) {
    double vertex[2];
    const int32_t found = trim_vertex(segment, boundary, pick, pick, vertex);
    if (found == 0 && fked_ptdist(vertex[0], vertex[1], other[0], other[1]) <= tol) {
      DLM_msg_pcmsg(fked::kMsgRefusedJoin);
      C_disp_bright(1, polyline);
      return 1;
    }
    if (found != 0) {
      DLM_msg_pcmsg(found == 1 ? fked::kMsgRefusedJoin : fked::kMsgRefusedPick);
      C_disp_bright(1, polyline);
      return 1;
    }
    write(vertex);
    FKEDCM.cut_point[0] = vertex[0];
    FKEDCM.cut_point[1] = vertex[1];
    return 0;
  }
  FKEDCM.removed_point[0] = saved[0];
  FKEDCM.removed_point[1] = saved[1];
  C_disp_bright(2, polyline);
  double foot[2];
  C_intsc_ptxln(pick, segment, foot);
  write(foot);
  C_mltmi_mitrvs(2, 0, 1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);
  // The boundary or a position for the moved vertex: 0 when a vertex or the
  // step back is taken, 1 on a refused boundary, 80 or 90 for a menu pick or
  // the end; the polyline's brightening is put back whenever it leaves.
  int32_t result = 0;
  const draftfn_frame::PromptStep step{.mask = kTrimMaskAll, .clear_reply = true, .also = [] {
                                         DLM_msg_pcmsg(kTrimMsgBoundary);
                                         DLM_msg_pcmsg(fked::kMsgStepBack);
                                       }};
  draftfn_frame::prompt_step(step, [&](int32_t a) {
    using draftfn_frame::StepAnswer;
    *attention = a;
    if (a == DLM_ATTN_PICK) {
      ElemPtr picked{0, 0}, member{0, 0};
      int32_t type[2] = {}, member_type[2] = {};
      double at[2] = {};
      DLM_attn_select(&picked, type, &member, member_type, at);
      double vertex[2];
      const int32_t found = trim_vertex(segment, &member, at, foot, vertex);
      if (found != 0) {
        DLM_msg_pcmsg(found == 1 ? fked::kMsgRefusedJoin : fked::kMsgRefusedPick);
        C_disp_bright(1, polyline);
        result = 1;
        return StepAnswer::kLeave;
      }
      if (count == 1 && std::fabs(vertex[0] - other[0]) <= tol && std::fabs(vertex[1] - other[1]) <= tol)
        return draftfn_frame::refuse(fked::kMsgRefusedJoin);
      write(vertex);
      FKEDCM.removed_point[0] = (FKEDCM.removed_point[0] + at[0]) / 2.0;
      FKEDCM.removed_point[1] = (FKEDCM.removed_point[1] + at[1]) / 2.0;
      FKEDCM.boundary_point[0] = vertex[0];
      FKEDCM.boundary_point[1] = vertex[1];
      FKEDCM.cut_point[0] = at[0];
      FKEDCM.cut_point[1] = at[1];
      *boundary = member;  // held for the kept boundary
      return StepAnswer::kTaken;
    }
    if (a == DLM_ATTN_POSITION) {
      double position[2];
      DLM_attn_ind(position);
      C_intsc_ptxln(position, segment, foot);
      write(foot);
      return StepAnswer::kAgain;
    }
    if (a == DLM_ATTN_REPLY) {
      write(saved);  // the vertex that moved, as it was
      C_disp_bright(1, polyline);
      return StepAnswer::kTaken;
    }
    if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
      C_disp_bright(1, polyline);
      result = a == DLM_ATTN_MENU ? 80 : 90;
      return StepAnswer::kLeave;
    }
    return StepAnswer::kAgain;
  });
  return result;
}

namespace {

enum class TrimStep { kDispatch, kState1, kState2, kState3, kRun, kMenu, kEnd, kLeave };

// The driver's state between its steps.
struct TrimDriver {
  ElemPtr current{0, 0}, boundary{0, 0}, held{0, 0}, temporary{0, 0};
  double pick[2] = {}, edit[2] = {};
  int32_t side = 0, mode = 0, state = 1, item = 0, group = 0, last_mode = 0;
  int32_t answer = 1;  // 1 the command ends, 2 back to the family's menu
  bool waiting = false, item2 = false, group_mode = false, group_entered = false, back_prompt = false,
       poly_done = false, poly_touched = false, first_pass = true, pending_menu = false, compound = false;

  void drop_temporary() {
    if (!trim_held(temporary)) return;
    int32_t status = 0;
    C_mgers_erasee(&temporary, &status);
    temporary = ElemPtr{0, 0};
  }
  void unhighlight() {
    if (trim_held(current)) C_disp_bright(1, &current);
  }
  // Leaves the item with an answer, without the end step's clean-up.
  TrimStep leave(int32_t with) {
    answer = with;
    return TrimStep::kLeave;
  }
  // The state that was active before a menu pick, taken up again.
  TrimStep resume() const {
    return state == 2 ? TrimStep::kState2 : state == 3 ? TrimStep::kState3 : TrimStep::kDispatch;
  }
  void enable(int32_t flag, int32_t which) { DLM_menu_enabled(flag, kTrimSubMenu, 1, which); }

  TrimStep dispatch();
  TrimStep state1();
  TrimStep state2();
  TrimStep state3();
  TrimStep run();
  TrimStep menu();
  void finish();
};

TrimStep TrimDriver::dispatch() {
  state = 1;
  group_entered = false;
  back_prompt = false;
  if (first_pass) {
    first_pass = false;
    if (item == 2 || item == 3) {
      group = 1;
      if (item == 2 && FKEDCM.group_flag == 1) enable(1, 3);
      if (item == 3) enable(0, 2);
      pending_menu = true;
      return TrimStep::kMenu;
    }
    if (item == -1) {
      pending_menu = true;
      return TrimStep::kMenu;
    }
    enable(0, 2);
    enable(FKEDCM.group_flag == 1 ? 1 : 0, 3);
  }
  return TrimStep::kState1;
}

TrimStep TrimDriver::state1() {
  state = 1;
  C_mltmi_mitrvs(1, 0, 1);
  C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
  DLM_msg_pcmsg(FKEDCM.keep_boundary == 1 && trim_held(held) ? kTrimMsgKept : fked::kMsgSelect);
  int32_t attention = 0;
  if (waiting) {
    if (FKEDCM.compound_mode == 0) DLM_msg_pcmsg(kTrimMsgNext);
    DLM_attn_attn(FKEDCM.compound_mode == 0 ? kTrimMaskPickBack : kTrimMaskPick, &attention);
    if (attention != DLM_ATTN_REPLY && attention != DLM_ATTN_MENU && FKEDCM.keep_boundary != 1) drop_temporary();
  } else {
    DLM_attn_attn(kTrimMaskPick, &attention);
  }
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  if (attention == DLM_ATTN_REPLY) {
    // The other end moves to the cut instead; with the kept boundary this
    // is how the other side of it is kept.
    mode = 5;
    return TrimStep::kRun;
  }
  if (attention == DLM_ATTN_MENU) return TrimStep::kMenu;
  if (attention == DLM_ATTN_END) return TrimStep::kEnd;
  if (attention != DLM_ATTN_PICK) return TrimStep::kState2;
  ElemPtr picked{0, 0}, member{0, 0};
  int32_t type[2] = {}, member_type[2] = {};
  double at[2] = {};
  DLM_attn_select(&picked, type, &member, member_type, at);
  trim_owner(&picked, type);
  if (fked::pdelm(&picked) != 0) {
    DLM_msg_pcmsg(fked::kMsgRefusedPick);
    return TrimStep::kState1;
  }
  poly_done = poly_touched = compound = false;
  FKEDCM.compound_mode = 0;
  FKEDCM.compound = ElemPtr{0, 0};
  if (trim_refused_compound(type[0], type[1], member_type[1])) {
    DLM_msg_pcmsg(fked::kMsgRefusedPick);
    return TrimStep::kState1;
  }
  if (type[0] == ELEM_COMPOUND_TEXT || type[0] == 2002) {
    fked_cmpmbr(&picked, &member, at);
    int32_t header[kElemAttrWords] = {};
    C_mgqry_retrvh(&member, header);
    member_type[0] = header[0];
    member_type[1] = header[1] & 0xFFFF;
    FKEDCM.compound = picked;
    compound = true;
  }
  if (member_type[0] == ELEM_CURVE_21) {
    unhighlight();
    current = member;
    if (FKEDCM.keep_boundary != 1) held = ElemPtr{0, 0};
    fked::rmvhdinf(&current);
    int32_t result = 0;
    const int32_t done = fked_trimpl(&current, at, &held, &result);
    poly_touched = true;
    int32_t fixed = 0;
    C_mgrpl_elmupd(&current, &fixed);
    if (done == 1) {
      DLM_msg_pcmsg(kTrimMsgPolyline);
      return TrimStep::kState1;
    }
    if (done == 80) return TrimStep::kMenu;
    if (done == 90) return TrimStep::kEnd;
    waiting = false;
    item2 = true;
    enable(1, 2);
    side = 1;
    mode = 2;
    poly_done = true;
    return FKEDCM.keep_boundary == 1 ? TrimStep::kState1 : TrimStep::kDispatch;
  }
  if (member_type[0] != ELEM_LINE && member_type[0] != ELEM_CIRCLE && member_type[0] != ELEM_CURVE_15)
    return TrimStep::kState1;
  if (waiting && trim_held(current)) {
    C_disp_bright(1, &current);
    if (!trim_same(current, member)) FKEDCM.closed = 0;
    // A line or arc the last edit left degenerate gets its saved extent
    // back before the next element is worked on.
    if (trim_fixup(current)) {
      int32_t status = 0;
      fked_trimop(6, &current, &boundary, edit, &side, pick, &status);
    }
  }
  unhighlight();
  current = member;
  waiting = false;
  side = 0;
  pick[0] = at[0];
  pick[1] = at[1];
  if (FKEDCM.keep_boundary == 1 && trim_held(held)) {
    boundary = held;
    edit[0] = FKEDCM.cut_point[0];
    edit[1] = FKEDCM.cut_point[1];
    mode = 2;
  } else {
    edit[0] = at[0];
    edit[1] = at[1];
    mode = 1;
  }
  return TrimStep::kRun;
}

TrimStep TrimDriver::state2() {
  state = 2;
  DLM_msg_pcmsg(kTrimMsgBoundary);
  C_mltmi_mitrvs(2, 0, 1);
  C_mgoper_sttrvs(1, 2, 3, 4, 6, 5, 0, 0, 0);
  const int32_t attention = back_prompt ? draftfn_frame::ask(fked::kMsgStepBack, kTrimMaskAll)
                                        : draftfn_frame::attention(kTrimMaskPickPosition);
  back_prompt = false;
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  switch (attention) {
    case DLM_ATTN_PICK: {
      ElemPtr picked{0, 0};
      int32_t type[2] = {}, member_type[2] = {};
      DLM_attn_select(&picked, type, &boundary, member_type, edit);
      if (type[0] == ELEM_COMPOUND_TEXT && type[1] == 5) {
        ElemPtr first{0, 0};
        if (C_meqry_getmem(&picked, 1, 0, &first) == 1) {
          boundary = first;
          int32_t header[kElemAttrWords] = {};
          C_mgqry_retrvh(&first, header);
          member_type[0] = header[0];
          member_type[1] = header[1];
        }
      } else if (trim_refused_compound(type[0] == ELEM_COMPOUND_TEXT || type[0] == 2002 ? 0 : type[0], type[1],
                                       member_type[1]) ||
                 (type[0] == ELEM_COMPOUND_TEXT && type[1] != 1 && type[1] != 2 && type[1] != 4) ||
                 (type[0] == 2002 && type[1] != 0 && type[1] != 1)) {
        DLM_msg_pcmsg(fked::kMsgRefusedPick);
        return TrimStep::kState2;
      }
      const int32_t bt = member_type[0];
      if (bt == ELEM_CURVE_21) {
        double line[5];
        int32_t s = 0, count = 0;
        if (!trim_segment(&boundary, edit, &s, &count, line)) return TrimStep::kState2;
        const int32_t tmpl[kElemAttrWords] = {ELEM_LINE};
        int32_t status = 0;
        C_mgcrt_stoelm(tmpl, 5, line, nullptr, &temporary, &status);
        if (status != 0) {
          temporary = ElemPtr{0, 0};
          fked_grphil(0);
          int32_t ack = 0;
          DLM_attn_attn(draftfn_calls::kMaskAcknowledge, &ack);
          return TrimStep::kEnd;
        }
        boundary = temporary;
        mode = 2;
        return TrimStep::kRun;
      }
      if (bt == ELEM_POINT || bt == ELEM_LINE || bt == ELEM_CIRCLE || bt == ELEM_CURVE_15 ||
          trim_point_like(bt, member_type[1])) {
        mode = 2;
        return TrimStep::kRun;
      }
      return TrimStep::kState2;
    }
    case DLM_ATTN_POSITION:
      DLM_attn_ind(edit);
      mode = 1;
      return TrimStep::kRun;
    case DLM_ATTN_REPLY:
      mode = 10;
      return TrimStep::kRun;
    case DLM_ATTN_MENU:
      return TrimStep::kMenu;
    case DLM_ATTN_END:
      return TrimStep::kEnd;
    default:
      return TrimStep::kState3;
  }
}

TrimStep TrimDriver::state3() {
  state = 3;
  const int32_t attention = draftfn_frame::ask(kTrimMsgPosition, kTrimMaskPosition);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  if (attention == DLM_ATTN_MENU) return TrimStep::kMenu;
  if (attention == DLM_ATTN_END) return TrimStep::kEnd;
  if (attention != DLM_ATTN_POSITION) return TrimStep::kRun;
  DLM_attn_ind(pick);
  if (FKEDCM.keep_boundary == 1 && trim_held(held)) {
    boundary = held;
    edit[0] = FKEDCM.boundary_point[0];
    edit[1] = FKEDCM.boundary_point[1];
    mode = 2;
    return TrimStep::kRun;
  }
  return TrimStep::kState2;
}

TrimStep TrimDriver::run() {
  int32_t run_mode = mode;
  if (group_mode && (run_mode == 1 || run_mode == 2)) run_mode += 2;
  last_mode = run_mode;
  int32_t status = 1;
  fked_trimop(run_mode, &current, &boundary, edit, &side, pick, &status);
  if (status != 0) {
    unhighlight();
    if (status == 2) DLM_msg_pcmsg(fked::kMsgRefusedJoin);
    else if (status != 1) DLM_msg_pcmsg(fked::kMsgRefusedBack);
    if (status == 1 && group_mode) {
      C_group_inttmp();
      FKEDCM.group_flag = 0;
    }
    return TrimStep::kDispatch;
  }
  int32_t fixed = 0;
  switch (run_mode) {
    case 1:
      if (compound && FKEDCM.compound_mode == 2) fked_txtmove(1, &current);
      C_mgrpl_elmupd(&current, &fixed);
      C_disp_bright(2, &current);
      waiting = false;
      back_prompt = true;
      return TrimStep::kState2;
    case 2:
      if (compound && FKEDCM.compound_mode == 2) fked_txtmove(1, &current);
      waiting = true;
      C_mgrpl_elmupd(&current, &fixed);
      C_disp_bright(2, &current);
      held = boundary;
      FKEDCM.boundary_point[0] = edit[0];
      FKEDCM.boundary_point[1] = edit[1];
      item2 = true;
      enable(1, 2);
      return TrimStep::kDispatch;
    case 4:
      held = boundary;
      FKEDCM.boundary_point[0] = edit[0];
      FKEDCM.boundary_point[1] = edit[1];
      FKEDCM.group_used = 1;
      waiting = false;
      return TrimStep::kState3;
    case 10:
      unhighlight();
      group_mode = false;
      FKEDCM.group_used = 0;
      waiting = false;
      return TrimStep::kDispatch;
    case 5:
      // The other end moved instead: the element stays current.
      waiting = true;
      return TrimStep::kDispatch;
    default:
      FKEDCM.group_used = 1;
      waiting = false;
      return TrimStep::kState3;
  }
}

TrimStep TrimDriver::menu() {
  if (!pending_menu) DLM_attn_mnuslt(&group, &item);
  pending_menu = false;
  fked_grphil(0);
  // A refused item: the refusal shown, then a menu pick (true) or the end
  // awaited, line 3 cleared after it.
  auto refused = [&](std::initializer_list<int32_t> messages, bool unbright) {
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    for (int32_t m : messages) DLM_msg_pcmsg(m);
    if (unbright) unhighlight();
    const int32_t attention = draftfn_frame::attention(draftfn_calls::kMaskMenuOrEnd);
    DLM_msg_clrlin(3);
    return attention == DLM_ATTN_MENU;
  };
  if (group == -1) {
    drop_temporary();
    unhighlight();
    return leave(2);
  }
  if (item == 1) {
    drop_temporary();
    item2 = false;
    enable(0, 2);
    if (trim_held(current) || trim_held(held)) {
      FKEDCM.keep_boundary = 0;
      FKEDCM.remembered_side = 0;
      unhighlight();
      return leave(2);
    }
    if (group_entered) return leave(2);
    FKEDCM.keep_boundary = 0;
    FKEDCM.remembered_side = 0;
    return resume();
  }
  if (item == 2) {
    FKEDCM.keep_boundary = 1;
    DLM_msg_clrlin(3);
    if (!item2) return refused({kTrimMsgNotYet, kTrimMsgNotYet2}, true) ? TrimStep::kMenu : leave(1);
    if (last_mode == 1) unhighlight();
    // Waiting for a boundary with a boundary held: the element goes to the
    // held one at once, through the point where it was last cut.
    if (trim_held(held) && state == 2) {
      if (poly_done) return TrimStep::kDispatch;
      boundary = held;
      edit[0] = FKEDCM.cut_point[0];
      edit[1] = FKEDCM.cut_point[1];
      mode = 2;
      return TrimStep::kRun;
    }
    return resume();
  }
  if (item == 3) {
    drop_temporary();
    FKEDCM.keep_boundary = 0;
    FKEDCM.remembered_side = 0;
    item2 = false;
    enable(0, 2);
    if (FKEDCM.group_flag == 1) {
      group_mode = group_entered = true;
      unhighlight();
      fked_grphil(1);
      return TrimStep::kState3;
    }
    if (!refused({kTrimMsgNoGroup}, false)) return TrimStep::kEnd;
    // The pick is read here: item 1 picked takes item 3 away.
    DLM_attn_mnuslt(&group, &item);
    if (item == 1) enable(0, 3);
    pending_menu = true;
    return TrimStep::kMenu;
  }
  return TrimStep::kEnd;
}

void TrimDriver::finish() {
  if ((waiting || state == 2) && trim_held(current)) {
    C_disp_bright(1, &current);
    // A degenerate line or arc of no compound is not left behind: the
    // changes so far are kept and it is taken away.
    ElemPtr owner{0, 0};
    int32_t owner_type[2] = {0, 0};
    if (trim_fixup(current) && !trim_compound_owner(current, &owner, owner_type)) {
      C_mgqry_update(1);
      int32_t status = 0;
      C_mgers_erasee(&current, &status);
    }
  } else if (poly_touched && trim_held(current)) {
    C_disp_bright(1, &current);
  }
  drop_temporary();
  fked_grphil(0);
}

}  // namespace

int32_t fked_trimext() {
  DLM_menu_setid(kTrimSubMenu);
  FKEDCM.keep_boundary = 0;
  FKEDCM.remembered_side = 0;
  TrimDriver d;
  d.item = DLM_menu_query(1);
  if (d.item == 0) {
    if (draftfn_frame::ask(fked::kMsgItem, draftfn_calls::kMaskMenuOrEnd) == DLM_ATTN_END) return 1;
    DLM_attn_mnuslt(&d.group, &d.item);
    DLM_msg_clrmsg(fked::kMsgItem);
    if (d.group == -1) return 2;
  }
  FKEDCM.closed = 0;
  FKEDCM.compound_mode = 0;
  TrimStep step = TrimStep::kDispatch;
  for (;;) {
    switch (step) {
      case TrimStep::kDispatch: step = d.dispatch(); break;
      case TrimStep::kState1: step = d.state1(); break;
      case TrimStep::kState2: step = d.state2(); break;
      case TrimStep::kState3: step = d.state3(); break;
      case TrimStep::kRun: step = d.run(); break;
      case TrimStep::kMenu: step = d.menu(); break;
      case TrimStep::kEnd:
        d.finish();
        return 1;
      case TrimStep::kLeave:
        return d.answer;
    }
  }
}
