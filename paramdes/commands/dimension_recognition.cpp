// Dimension recognition: the walk over the drafting dimensions of the
// drawing, their classes and values, the measurements a value is compared
// with, and the creation of the dimension sets the recognisers found.
//
// Values are compared in model units: a dimension's value times the view
// scale.
#include <cmath>
#include <numbers>
#include <vector>

#include "common/param_data_services.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/dim_relayout.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/dimension_constraints.h"
#include "paramdes/commands/recognition.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Turns drafting dimensions into dimension sets in one walk. fkpd_autodim takes a first class from
// the sub-kind, lets fkpd_autodim_distclass split distances into true ones (1) and ones along a
// view axis (3 and 4), and hands each dimension to the recogniser of its class if the matching bit
// of kinds is set. The value, measure, precheck and check functions tell whether a dimension's
// number fits given geometry, a precheck by overlapping intervals and a check by direct
// difference. fkpd_auto_adddim then builds the set and remembers the first one in PDAUTO.
constexpr double kDrDegree = 0.0174532925199433;
constexpr double kDrTurn = 6.283185307179586;
constexpr int32_t kDrDistanceBit = 0x100, kDrAngleBit = 0x200, kDrRadiusBit = 0x400, kDrChamferBit = 0x800;

double dr_dist(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// [lo1, hi1] and [lo2, hi2] share a value.
bool dr_overlap(double lo1, double hi1, double lo2, double hi2) {
  // The last test catches a second interval that encloses the first: for [2, 3] and [1, 5] neither
  // 1 nor 5 lies within [2, 3], yet they overlap.
  return (lo2 >= lo1 && lo2 <= hi1) || (hi2 >= lo1 && hi2 <= hi1) || (lo2 <= lo1 && hi2 >= hi1);
}

// The dimensions of the scope that are shown and not hidden, gathered
// before any is worked on (the recognisers add elements to the model).
std::vector<ElemPtr> dr_dimensions(int32_t scope) {
  std::vector<ElemPtr> out;
  auto wanted = [](const ElemPtr& e) {
    int32_t type = C_mgqry_getgt(&e);
    return (type == ELEM_DIM_3015 || type == ELEM_DIM_3016) && C_mgrpl_elmsho(&e) == 1 && C_mgqry_gethidb(&e) == 0;
  };
  if (scope == 1) {
    ElemPtr cur{0, 0}, next{};
    while (C_group_nxttmp(&cur, &next) == 0 && next.elem != 0) {
      // The walk continues from the last element returned, wanted or not, and ends on a failure or
      // a null element.
      cur = next;
      if (wanted(cur)) out.push_back(cur);
    }
    return out;
  }
  for (const ElemPtr& e : pdu::traversal_elements({7}, 0))
    if (wanted(e)) out.push_back(e);
  return out;
}

// The dimension's member lines (or arcs) of sub-kinds 1 to 3, the first
// of each.
void dr_parts(const ElemPtr& dimension, ElemPtr* parts, int32_t types) {
  // Parts that are not found stay null, and callers must test for that. Circles are accepted only
  // when types is 2.
  for (int32_t i = 0; i < 3; ++i) parts[i] = ElemPtr{0, 0};
  for (int32_t i = 1, n = pdu::member_count(dimension); i < n; ++i) {
    ElemPtr m{};
    if (!pdu::set_member(dimension, i, &m)) continue;
    int32_t type = C_mgqry_getgt(&m), sub = C_mgqry_getsgt(&m);
    if (type != ELEM_LINE && !(types == 2 && type == ELEM_CIRCLE)) continue;
    if (sub >= 1 && sub <= 3 && parts[sub - 1].elem == 0) parts[sub - 1] = m;
  }
}

}  // namespace

namespace fkpd {

double view_scale() {
  int32_t view = 0;
  double axis[8] = {};
  C_meqry_getax(&view, axis);
  // A scale of zero or below falls back to 1, so that multiplying a value by it never wipes out or
  // negates the value.
  return axis[4] > 0.0 ? axis[4] : 1.0;
}

}  // namespace fkpd

extern "C" {

int32_t fkpd_autodim_class(const ElemPtr* dimension) {
  int32_t cls = -1;
  switch (C_mgqry_getsgt(dimension)) {
    case 1: case 2: case 3: case 4: case 28: case 29: case 30: cls = 1; break;
    case 7: cls = 5; break;
    case 5: case 13: case 14: case 15: case 23: case 25: return 6;
    case 6: case 16: case 24: case 26: return 10;
    case 11: case 27: cls = 9; break;
    default: return -1;
  }
  // Radii and diameters look at their sets themselves; others in a set
  // have been recognised or made by hand.
  return C_pdu_qrycsp(0, dimension) != 0 ? -1 : cls;
}

int32_t fkpd_autodim_extcheck(const ElemPtr* dimension, const ElemPtr*, const ElemPtr*) {
  double orientation[2];
  return fkpd_dim_classify(dimension, orientation);
}

// Sets s to the normal of the dimension line and p1 and p2 to the points measured between. Returns
// class 1, 3 or 4, or -1 when a needed line is missing or the direction fits no class; the outputs
// may then be partly filled.
int32_t fkpd_autodim_distclass(const ElemPtr* dimension, const double* b, const double* a, double threshold,
                               double* s, double* p1, double* p2) {
  ElemPtr parts[3];
  dr_parts(*dimension, parts, 1);
  double rec[5];
  if (parts[0].elem == 0 || C_mgqry_retrve(&parts[0], 5, 0, rec) != 0) return -1;
  s[0] = rec[0], s[1] = rec[1];
  int32_t sub = C_mgqry_getsgt(dimension);
  if (sub == 4) {
    double t[2];
    // Sub-kind 4 measures between the ends of the dimension line itself. For type 3016 the
    // positions along the line come from the stored data when that can be read.
    if (C_mgqry_getgt(dimension) == ELEM_DIM_3016 && C_meqry_getsdt(dimension, 2, 2, t) == 0) rec[3] = t[0], rec[4] = t[1];
    pdu_line_endpts(rec, p1, p2);
    return 1;
  }
  double e2[5], e3[5], unused[2];
  if (parts[1].elem == 0 || parts[2].elem == 0 || C_mgqry_retrve(&parts[1], 5, 0, e2) != 0 ||
      C_mgqry_retrve(&parts[2], 5, 0, e3) != 0)
    return -1;
  pdu_line_endpts(e2, p1, unused);
  pdu_line_endpts(e3, p2, unused);
  int32_t ext = 0;
  switch (sub) {
    case 1: case 2: case 28: case 30:
      ext = fkpd_autodim_extcheck(dimension, &parts[1], &parts[2]);
      if (ext == 1) return 1;
      // s is a normal, so being parallel to b means that the dimension line runs along a. With a =
      // (1, 0) and b = (0, 1), a horizontal dimension line has the normal (0, 1) and gives class
      // 3; a vertical one has (1, 0) and gives class 4.
      if (std::fabs(s[0] * b[1] - s[1] * b[0]) <= threshold) return 3;
      if (std::fabs(s[0] * a[1] - s[1] * a[0]) <= threshold) return 4;
      // A result of 2 rules out a true distance, so such a dimension is recognised only along one
      // of the two axes.
      return ext == 2 ? -1 : 1;
    case 3: case 29:
      return fkpd_autodim_extcheck(dimension, &parts[1], &parts[2]) == 2 ? -1 : 1;
    default:
      return -1;
  }
}

// Returns 0 with a usable record and 1 when the value cannot be read, evaluated or accepted. type
// and cls are filled in either case.
int32_t fkpd_autodim_value(const ElemPtr* dimension, int32_t cls, FkpdDimValue* record) {
  record->type = pdu_dimtxt_isref(dimension) == 1 ? ELEM_CONSTR_SET_3032 : ELEM_CONSTR_SET_3031;
  record->cls = cls;
  ElemPtr member{0, 0};
  double x = 0.0;
  if (C_meqry_getmem(dimension, 1, 0, &member) < 1 || C_mgqry_retrve(&member, 1, 0, &x) != 0) return 1;
  const bool driving = record->type == ELEM_CONSTR_SET_3031;
  // A negative stored value marks a text that is an expression. A reference dimension then takes
  // the magnitude, so -25 gives 25, while a driving one has its text evaluated.
  if (x >= 0.0) {
    record->from_text = 0;
    record->value = x;
  } else {
    record->from_text = 1;
    if (!driving) {
      record->value = -x;
      return 0;
    }
    if (pdu_dimtxt_num(dimension, &record->value) != 0) return 1;
  }
  return driving && C_pdu_chkdmval(1, ELEM_CONSTR_SET_3031, cls, record->value) != 0 ? 1 : 0;
}

// Class 1 is the straight distance; classes 3 and 4 drop both points onto the axis line first.
// From (0, 0) to (3, 4) that is 5 for class 1 and 3 along a horizontal axis. Without an axis,
// classes 3 and 4 give -1.
int32_t fkpd_autodim_measure(int32_t cls, const double* axis, const double* p, const double* q, double* length) {
  if (cls == 1) {
    *length = dr_dist(p, q);
    return 0;
  }
  if ((cls != 3 && cls != 4) || axis == nullptr) return -1;
  double fp[2], fq[2];
  C_intsc_ptxln(p, axis, fp);
  C_intsc_ptxln(q, axis, fq);
  *length = dr_dist(fp, fq);
  return 0;
}

int32_t fkpd_autodim_measureangle(const double* vertex, const double* line1, const double* q1, const double* line2,
                                  const double* q2, double* angle) {
  const double* lines[2] = {line1, line2};
  const double* qs[2] = {q1, q2};
  double a[2];
  for (int32_t k = 0; k < 2; ++k) {
    double d[2] = {qs[k][0] - vertex[0], qs[k][1] - vertex[1]};
    // A point on the vertex gives no direction, so the end of the line farther from the vertex
    // stands in for it.
    if (std::hypot(d[0], d[1]) <= UNITS.distance_tol) {
      double s[2], e[2];
      pdu_line_endpts(lines[k], s, e);
      const double* far = dr_dist(e, vertex) > dr_dist(s, vertex) ? e : s;
      d[0] = far[0] - vertex[0], d[1] = far[1] - vertex[1];
    }
    a[k] = C_func1_atanx(d[1], d[0]);
  }
  double a1 = 0.0, a2 = 0.0;
  C_func1_angfix(1, a[0], a[1], &a1, &a2);
  *angle = std::fabs(a2 - a1);
  return 0;
}

int32_t fkpd_autodim_lencheck(const FkpdDimValue* record, double v, const double* axis, const double* p,
                              const double* q) {
  double m = 0.0;
  if (fkpd_autodim_measure(record->cls, axis, p, q, &m) != 0) return -1;
  // The number of a reference dimension with an expression text is not compared, but a measurement
  // must still be possible.
  if (record->type == ELEM_CONSTR_SET_3032 && record->from_text) return 0;
  return std::fabs(m - v * fkpd::view_scale()) <= PDTOLER.tol_dim_length ? 0 : -1;
}

int32_t fkpd_autodim_lenprecheck(const FkpdDimValue* record, double v, const double* axis, const double* p1,
                                 const double* p2) {
  // Only driving dimensions with an expression text are narrowed here; all others pass on to the
  // later check.
  if (record->type != ELEM_CONSTR_SET_3031 || !record->from_text) return 0;
  double m = 0.0;
  if (fkpd_autodim_measure(record->cls, axis, p1, p2, &m) != 0) return -1;
  const double p = PDTOLER.tol_dim_position, l = PDTOLER.tol_dim_length, vs = v * fkpd::view_scale();
  // Each of the two points may be off by p, hence 2p on the measured length. With m = 100, p = 1,
  // vs = 103 and l = 0.5 the intervals [98, 102] and [102.5, 103.5] do not meet and the result is
  // -1; vs = 102 would pass.
  return dr_overlap(std::fmax(0.0, m - 2.0 * p), m + 2.0 * p, std::fmax(0.0, vs - l), vs + l) ? 0 : -1;
}

int32_t fkpd_autodim_anglecheck(const FkpdDimValue* record, double v, const double* vertex, const double* line1,
                                const double* q1, const double* line2, const double* q2) {
  double m = 0.0;
  fkpd_autodim_measureangle(vertex, line1, q1, line2, q2, &m);
  if (record->type == ELEM_CONSTR_SET_3032 && record->from_text) return 0;
  // The dimension is in degrees and the measurement in radians. Unlike lengths, angles are not
  // multiplied by the view scale.
  return std::fabs(v * kDrDegree - m) <= PDTOLER.tol_dim_angle ? 0 : -1;
}

int32_t fkpd_autodim_angleprecheck(const FkpdDimValue* record, double v, const double* vertex,
                                   const double* line1, const double* q1, const double* line2, const double* q2) {
  if (record->type != ELEM_CONSTR_SET_3031 || !record->from_text) return 0;
  double m = 0.0;
  fkpd_autodim_measureangle(vertex, line1, q1, line2, q2, &m);
  const double d = PDTOLER.tol_dim_direction, t = PDTOLER.tol_dim_angle, w = v * kDrDegree;
  // Both intervals are cut to 0 up to a full turn and do not wrap round, so an angle just above 0
  // does not match one just below 360 degrees.
  return dr_overlap(std::fmax(0.0, m - 2.0 * d), std::fmin(kDrTurn, m + 2.0 * d), std::fmax(0.0, w - t),
                    std::fmin(kDrTurn, w + t))
             ? 0
             : -1;
}

int32_t fkpd_autodim_radcheck(const FkpdDimValue* record, double v, const double* circle) {
  if (record->type == ELEM_CONSTR_SET_3032 && record->from_text) return 0;
  double want = v * fkpd::view_scale();
  // Class 10 states a diameter while the circle record holds the radius: 40 at scale 1 is compared
  // as 20.
  if (record->cls == 10) want /= 2.0;
  return std::fabs(circle[2] - want) <= PDTOLER.tol_dim_length ? 0 : -1;
}

int32_t fkpd_autodim_radprecheck(const FkpdDimValue* record, double v, const double* p, const double* q) {
  if (record->type != ELEM_CONSTR_SET_3031 || !record->from_text) return 0;
  double m = dr_dist(p, q);
  if (record->cls == 10) {
    double mid[2];
    C_intsc_ptxpt(p, q, mid);
    m = dr_dist(p, mid);
  }
  const double pt = PDTOLER.tol_dim_position, l = PDTOLER.tol_dim_length, vs = v * fkpd::view_scale();
  return dr_overlap(std::fmax(0.0, m - 2.0 * pt), m + 2.0 * pt, std::fmax(0.0, vs - l), vs + l) ? 0 : -1;
}

int32_t fkpd_autodim_chamfercheck(int32_t type, double v, const double* line) {
  if (type != ELEM_CONSTR_SET_3031) return -1;
  // The value is the leg of a 45 degree chamfer, while the line record gives the length of the
  // slanted line: a length of 14.142 has legs of 10.
  const double leg = std::fabs(line[3] - line[4]) / std::numbers::sqrt2;
  return std::fabs(v * fkpd::view_scale() - leg) <= PDTOLER.tol_dim_length ? 0 : -1;
}

// The meaning of members depends on kind: two elements for 1, the same plus the axis line in third
// place for 3 and 4, two lines and the vertex for 5, the circle for 6 and 10, and the chamfer line
// with its neighbours for 9.
int32_t fkpd_auto_adddim(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* members) {
  ElemPtr set{0, 0};
  int32_t rc = 0, count = 3;
  switch (kind) {
    case 1: rc = pdu_add_dim1(type, dimension, &members[0], &members[1], &set); break;
    case 3:
    case 4: {
      double at1[2] = {}, at2[2] = {};
      C_mgqry_retrve(&members[0], 2, 0, at1);
      C_mgqry_retrve(&members[1], 2, 0, at2);
      rc = pdu_add_dimk(type, kind, dimension, &members[2], &members[0], &members[1], at1, at2, &set);
      break;
    }
    case 5: rc = pdu_add_ang(type, dimension, &members[0], &members[1], &members[2], &set); break;
    case 6:
    case 10: rc = pdu_add_rad(type, kind, dimension, &members[0], &set), count = 2; break;
    case 9: rc = pdu_add_dim9(dimension, &members[0], &members[1], &members[2], &set), count = 2; break;
    default: return -1;
  }
  // A store failure has its own result so that the caller can tell it from a refused set. Result 1
  // of the creation call is accepted like 0.
  if (rc == 7) return kFkpdRunStoreFailed;
  if (rc != 0 && rc != 1) return -1;
  // count includes the dimension itself, so a count of 3 passes two members to the step and a
  // count of 2 only the first.
  const ElemPtr stepped[3] = {*dimension, members[0], count == 3 ? members[1] : ElemPtr{0, 0}};
  int32_t step = fkpd_auto_step(count, stepped, type, kind, &set);
  // Only the first set whose step succeeded is kept; later ones do not replace it.
  if (step == 0 && elem_is_null(PDAUTO.first_set)) PDAUTO.first_set = set;
  return step;
}

int32_t fkpd_autodim(int32_t scope, int32_t kinds) {
  if (!(kinds & 0xF00)) return 0;
  // The direction tolerance is an angle, and its sine can be compared directly with the cross
  // products in fkpd_autodim_distclass.
  const double threshold = std::fabs(std::sin(PDTOLER.tol_dim_direction));
  int32_t view = 0;
  double axis[8] = {};
  C_meqry_getax(&view, axis);
  // a is the direction of the view axis and b is a turned by 90 degrees, so a = (1, 0) gives b =
  // (0, 1).
  const double a[2] = {axis[2], axis[3]}, b[2] = {-axis[3], axis[2]};
  C_mgoper_rsttrv(1);
  int32_t rc = 0;
  for (const ElemPtr& dimension : dr_dimensions(scope)) {
    int32_t cls = fkpd_autodim_class(&dimension);
    double s[2], p1[2], p2[2];
    if (cls == 1) cls = fkpd_autodim_distclass(&dimension, b, a, threshold, s, p1, p2);
    switch (cls) {
      case 1: case 3: case 4:
        rc = (kinds & kDrDistanceBit) ? fkpd_autodim_distance(scope, kinds, &dimension, cls, p1, p2, s) : 0;
        break;
      case 5: rc = (kinds & kDrAngleBit) ? fkpd_autodim_angle(scope, kinds, &dimension) : 0; break;
      case 6:
      case 10: rc = (kinds & kDrRadiusBit) ? fkpd_autodim_radius(scope, kinds, &dimension, cls) : 0; break;
      case 9: rc = (kinds & kDrChamferBit) ? fkpd_autodim_chamfer(scope, kinds, &dimension) : 0; break;
      default: rc = 0; break;
    }
    // A negative result ends the walk but not the function: the closing C_mgoper_rsttrv call below
    // still has to run.
    if (rc < 0) break;
  }
  if (rc == 0) rc = fkpd_autodim_radchains();
  C_mgoper_rsttrv(2);
  if (rc != 0) return rc;
  // An interruption is reported only when the run itself ended with 0; any other result has gone
  // back already.
  return C_subcore_abort(1, 0) == 2 ? kFkpdRunInterrupted : 0;
}

}  // extern "C"
