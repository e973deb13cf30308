/*
 * Turns an application pointer into a model element and answers the solver's questions about it:
 * class, place, direction, radius, dimension kind and value. No state is kept between calls: each
 * answer that needs the view's axis builds a fresh Axis. answer_identify steers the rest, since
 * whatever it calls a line must be served by answer_line_point and answer_line_direction. On the
 * way back answer_transform picks a mover by element type, and each mover takes the point to axis
 * coordinates, applies the matrix and returns to model coordinates before writing.
 */
#include "paramdes/binding/callback_answers.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "common/parts_services.h"
#include "paramdes/binding/element_geometry.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solver_tags.h"
#include "platform/coreutil/coreutil.h"

namespace pdu {
namespace answers_impl {

constexpr double kDegree = 0.0174532925199433;

struct Axis {
  double a[5];
  Axis() { view_axis(a); }
  // A scale of 0 counts as 1, so a radius can be divided by it.
  double scale() const { return a[4] != 0.0 ? a[4] : 1.0; }
};

// Mode 2 goes from model to axis coordinates; move_point uses mode 1 for the way back.
ksl::vec to_axis(const Axis& ax, const double p[2]) {
  double q[2];
  C_geom_t2dpt(2, ax.a, p, q);
  return {q[0], q[1]};
}

ksl::vec dir_to_axis(const Axis& ax, const double d[2]) {
  double q[2];
  C_geom_t2dvc(2, ax.a, d, q);
  return {q[0], q[1]};
}

// A model point moved by the solver's matrix, which acts in axis
// coordinates.
void move_point(const Axis& ax, const double m[3][3], const double p[2], double out[2]) {
  ksl::vec q = to_axis(ax, p);
  // The third column of the matrix is the shift, the upper two by two part the turn.
  const double moved[2] = {m[0][0] * q.x + m[0][1] * q.y + m[0][2], m[1][0] * q.x + m[1][1] * q.y + m[1][2]};
  C_geom_t2dpt(1, ax.a, moved, out);
}

bool move_position(const Axis& ax, const double m[3][3], const ElemPtr& e) {
  double p[2], q[2];
  if (C_mgqry_retrve(&e, 2, 0, p) != 0) return false;
  move_point(ax, m, p, q);
  return C_mgrpl_replce(&e, 2, 0, q) == 0;
}

// A line's mid-point moves and its direction turns; its length and the
// order of t1 and t2 are kept.
bool move_line(const Axis& ax, const double m[3][3], const ElemPtr& e) {
  double rec[5], mid[2], s[2], d[2];
  if (!line_record(e, rec)) return false;
  line_midpoint(rec, mid);
  move_point(ax, m, mid, s);
  line_direction(rec, d);
  // Only the turn applies to a direction. It is used on the model direction directly, because
  // plane rotations can be applied in either order.
  double dx = m[0][0] * d[0] + m[0][1] * d[1], dy = m[1][0] * d[0] + m[1][1] * d[1];
  double len = std::hypot(dx, dy);
  // Scaling back to length 1 keeps the normal a unit vector; a direction that vanishes is replaced
  // by the old one.
  if (len > 0.0) {
    dx /= len;
    dy /= len;
  } else {
    dx = d[0];
    dy = d[1];
  }
  // A record holds normal, c, t1 and t2, with t counted along (n.y, -n.x). For a line stored with
  // t1 > t2 the normal is reversed, so that it still runs the same way.
  bool forward = rec[4] >= rec[3];
  double n[2] = {forward ? -dy : dy, forward ? dx : -dx};
  // The parameter of the new mid-point. Direction (1, 0), mid-point (5, 2) and half length 3 give
  // normal (0, 1), c 2, b 5 and t from 2 to 8; stored backward, normal (0, -1), c -2 and t from -2
  // to -8.
  double b = n[1] * s[0] - n[0] * s[1];
  double half = std::fabs(rec[4] - rec[3]) / 2.0;
  const double out[5] = {n[0], n[1], n[0] * s[0] + n[1] * s[1], forward ? b - half : b + half,
                         forward ? b + half : b - half};
  return C_mgrpl_replce(&e, 5, 0, out) == 0;
}

// Texts and the elements 2000 to 2002 move rigidly with their reference
// point, turned by the matrix; a member of a compound moves the whole
// compound.
bool move_rigid(const Axis& ax, const double m[3][3], const ElemPtr& e) {
  double p[2], q[2];
  if (!ref_point(e, p)) return false;
  move_point(ax, m, p, q);
  // The axis direction turned by the matrix. The frames f0 at the old point and f1 at the new one
  // differ by just this turn and the shift, which C_geom_telem then applies.
  double c = m[0][0] * ax.a[2] + m[0][1] * ax.a[3], s = m[1][0] * ax.a[2] + m[1][1] * ax.a[3];
  double f0[5], f1[5];
  make_frame(p, ax.a[2], ax.a[3], ax.a[4], f0);
  make_frame(q, c, s, ax.a[4], f1);
  std::vector<ElemPtr> compounds = parent_sets(e, ELEM_COMPOUND_TEXT, -1);
  if (compounds.empty()) return C_geom_telem(f0, f1, &e) == 0;
  const ElemPtr& compound = compounds.front();
  int32_t members = member_count(compound);
  bool ok = true;
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr member{};
    if (set_member(compound, i, &member)) {
      // The call stands before "&& ok" so that the remaining members still move after one has
      // failed. The members' hidden-line information is dropped here, since answer_transform drops
      // it for e alone.
      ok = C_geom_telem(f0, f1, &member) == 0 && ok;
      C_parts_rmvhdinf(&member);
    }
  }
  return ok;
}

// The senses c and d of the first record of a set's first group.
bool first_senses(const ElemPtr& set, int32_t* c, int32_t* d) {
  SetData sd;
  bool found = false;
  if (!sdata_load(set, &sd)) return false;
  sdata_walk(sd.words, true, [&](const SetRecord& r) {
    // Records after the first are passed over; c and d stay untouched when the walk meets no first
    // record.
    if (r.index != 0) return;
    *c = r.values[2];
    *d = r.values[3];
    found = true;
  });
  return found;
}

}  // namespace answers_impl

using answers_impl::Axis;

ksl::g_type answer_identify(int32_t pointer) {
  ElemPtr e = elem_of_pointer(pointer);
  switch (C_mgqry_getgt(&e)) {
    // Texts and the elements 2001 and 2002 have a reference point and a direction, so the solver
    // can treat them as lines.
    case ELEM_LINE: case ELEM_TEXT: case ELEM_GEOM_2001: case ELEM_GEOM_2002:
      return ksl::KSL_LINE;
    case ELEM_CIRCLE:
      return ksl::KSL_CIRCLE;
    default:
      return ksl::KSL_POINT;
  }
}

ksl::vec answer_point(int32_t pointer) {
  ElemPtr e = elem_of_pointer(pointer);
  double p[2] = {0.0, 0.0};
  C_mgqry_retrve(&e, 2, 0, p);
  return answers_impl::to_axis(Axis(), p);
}

ksl::vec answer_circle_center(int32_t pointer) { return answer_point(pointer); }

ksl::vec answer_line_point(int32_t pointer) {
  ElemPtr e = elem_of_pointer(pointer);
  double p[2] = {0.0, 0.0};
  switch (C_mgqry_getgt(&e)) {
    case ELEM_LINE: {
      double rec[5];
      if (!line_record(e, rec)) return {0.0, 0.0};
      line_midpoint(rec, p);
      break;
    }
    case ELEM_TEXT: case ELEM_GEOM_2001: case ELEM_GEOM_2002:
      if (!ref_point(e, p)) return {0.0, 0.0};
      break;
    default:
      return {0.0, 0.0};
  }
  return answers_impl::to_axis(Axis(), p);
}

ksl::vec answer_line_direction(int32_t pointer) {
  ElemPtr e = elem_of_pointer(pointer);
  double d[2] = {0.0, 1.0};
  switch (C_mgqry_getgt(&e)) {
    case ELEM_LINE: {
      double rec[5];
      if (!line_record(e, rec)) return {0.0, 1.0};
      line_direction(rec, d);
      break;
    }
    case ELEM_TEXT: {
      int32_t tenths = 0;
      C_mgqry_retrve_l(&e, 1, kTextAngleWord, &tenths);
      // The text angle is in tenths of a degree: 900 gives pi / 2 and the direction (0, 1).
      double a = tenths * std::numbers::pi / 1800.0;
      d[0] = std::cos(a);
      d[1] = std::sin(a);
      break;
    }
    case ELEM_GEOM_2001: case ELEM_GEOM_2002:
      pdu_elm_direction(&e, d);
      break;
    default:
      return {0.0, 1.0};
  }
  return answers_impl::dir_to_axis(Axis(), d);
}

double answer_circle_radius(int32_t pointer) {
  ElemPtr e = elem_of_pointer(pointer);
  double r = 0.0;
  C_mgqry_retrve(&e, 1, 2, &r);
  return r / Axis().scale();
}

ksl::d_type answer_dimension_type(int32_t pointer) {
  if (pointer < 0) {
    // Pointer -1 means code 0, pointer -5 code 4. A negative type in the record marks an angle.
    const GeomConCode* g = pdu_geomcon(-1 - pointer);
    if (!g) return ksl::KSL_DISTANCE;
    return g->type < 0 ? ksl::KSL_ANGLE : static_cast<ksl::d_type>(g->type);
  }
  ElemPtr set = elem_of_pointer(pointer);
  switch (C_mgqry_getsgt(&set)) {
    case 5: case 8: return ksl::KSL_ANGLE;
    case 6: case 10: return ksl::KSL_RADIUS;
    default: return ksl::KSL_DISTANCE;
  }
}

double answer_dimension_value(int32_t pointer) {
  if (pointer < 0) {
    const GeomConCode* g = pdu_geomcon(-1 - pointer);
    // Of the angle codes, type -1 stands for 0 and those below it for pi.
    return (g && g->type < -1) ? std::numbers::pi : 0.0;
  }
  ElemPtr set = elem_of_pointer(pointer), dimension{};
  double v = 0.0;
  if (!set_member(set, 1, &dimension) || C_meqry_getsdt(&dimension, 1, 0, &v) != 0) return 0.0;
  v = std::fabs(v);
  int32_t kind = C_mgqry_getsgt(&set);
  if (kind == 5 || kind == 8) {
    int32_t c = 0, d = 0;
    // Differing senses mean that one line runs against its side of the angle, which adds half a
    // turn. For kind 8 with 60 degrees and differing senses: 60 + 180 = 240, halved to 120, about
    // 2.094 radians. The halving must follow the addition.
    if (answers_impl::first_senses(set, &c, &d) && c != d) v += 180.0;
    if (kind == 8) v /= 2.0;
    return std::fmod(v, 360.0) * answers_impl::kDegree;
  }
  // Kinds 7 and 10 hand the solver half the dimension's value; kind 10 is announced as a radius by
  // answer_dimension_type.
  if (kind == 7 || kind == 10) return v / 2.0;
  return v;
}

ksl::update_result answer_transform(const double matrix[3][3], int32_t pointer) {
  ElemPtr e = elem_of_pointer(pointer);
  Axis ax;
  bool moved;
  switch (C_mgqry_getgt(&e)) {
    case ELEM_POINT: case ELEM_GEOM_2000: case ELEM_CIRCLE:
      moved = answers_impl::move_position(ax, matrix, e);
      break;
    case ELEM_LINE:
      moved = answers_impl::move_line(ax, matrix, e);
      break;
    case ELEM_TEXT: case ELEM_GEOM_2001: case ELEM_GEOM_2002:
      moved = answers_impl::move_rigid(ax, matrix, e);
      break;
    default:
      return ksl::KSL_NOT_DONE;
  }
  if (!moved) return ksl::KSL_NOT_DONE;
  C_parts_rmvhdinf(&e);
  return ksl::KSL_DONE;
}

ksl::update_result answer_set_radius(double radius, int32_t pointer) {
  ElemPtr e = elem_of_pointer(pointer);
  double r = radius * Axis().scale();
  C_mgrpl_replce(&e, 1, 2, &r);
  C_parts_rmvhdinf(&e);
  return ksl::KSL_DONE;
}

void answer_g_status(ksl::g_status now, int32_t pointer) {
  ElemPtr e = elem_of_pointer(pointer);
  int32_t flag = 0, status = 0, third = 0;
  // The state is read first so that the write changes the status alone and puts flag and third
  // back as they were.
  if (pdu_tag_state(0, &e, &flag, &status, &third) < 0) return;
  status = now;
  pdu_tag_state(1, &e, &flag, &status, &third);
}

}  // namespace pdu
