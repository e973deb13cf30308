/*
 * Lays a radius or diameter dimension out again about its circle, and keeps reference values and
 * text lines up to date. radial_layout sorts the sub-kind into a style, runs the new dimension
 * line through the circle's centre parallel to the old one, and lets the style decide how text,
 * second line and leader follow; rad_finish does that part for the radius and diameter styles. The
 * old geometry comes from the Layout, whose copies stay readable after the elements are rewritten.
 * pdu_dim_refvalue writes the new text before pdu_dim_retext measures its length.
 */
#include "paramdes/binding/dim_radial.h"

#include <cmath>

#include "common/drafting_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_angular.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/element_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

using pdu::Line;
using pdu::Pt;

enum RadialStyle { kRadFromCentre, kRadDiameter, kRadCarried, kRadOutside, kRadNone };

RadialStyle rad_style(int32_t sub) {
  switch (sub) {
    case 5: case 13: case 15: case 23: return kRadFromCentre;
    case 6: case 16: case 24: return kRadDiameter;
    case 14: return kRadCarried;
    case 25: case 26: return kRadOutside;
    default: return kRadNone;
  }
}

bool rad_iso(const pdu::Layout& g) {
  return g.type == ELEM_DIM_3016 || C_utdim_gt5dimgt(&g.dim) == kDraftFamilyIso;
}

// Moves an element by a translation.
void rad_shift(const ElemPtr& e, const Pt& from, const Pt& to) {
  if (elem_is_null(e)) return;
  pdu::Frames f(0.0);
  f.at(from, to);
  f.move(e);
}

// Relies on the new line keeping the old one's end order, since a is matched with a2 and b with
// b2. g.dl still holds the old line after slot 0 is overwritten, which lets the text's old place
// be compared with the new line.
void rad_finish(pdu::Layout& g, const Line& nl_in) {
  Line nl = nl_in;
  const Pt a = pdu::line_start(g.dl), b = pdu::line_end(g.dl);
  if (g.type == ELEM_DIM_3016) {
    if (nl[3] > nl[4]) pdu::reverse(&nl);
    pdu::write_line(g.slot[0], nl);
    pdu::write_line(g.slot[1], nl);
    const Pt a2 = pdu::line_start(nl), b2 = pdu::line_end(nl);
    Pt t{};
    if (!pdu::relative_place(a, b, g.t0, a2, b2, g.has_dl2 ? &g.dl2 : nullptr, &t)) {
      // Text outside the old line keeps its distance beyond the nearer end: 6 past the old end
      // becomes 6 past the new one, whatever the radius did.
      bool end_side = pdu::dist(g.t0, b) < pdu::dist(g.t0, a);
      t = end_side ? pdu::line_at(nl, nl[4] + pdu::dist(b, g.t0)) : pdu::line_at(nl, nl[3] - pdu::dist(a, g.t0));
    }
    if (g.has_text) pdu::set_text_origin(g.text, t);
    g.finish_range(nl);
    return;
  }
  pdu::write_line(g.slot[0], nl);
  const Pt a2 = pdu::line_start(nl), b2 = pdu::line_end(nl);
  if (g.has_dl2) {
    Pt s2 = pdu::line_start(g.dl2);
    rad_shift(g.slot[1], s2, b2);
    if (g.has_text) rad_shift(g.text, s2, b2);
    return;
  }
  if (!g.has_leader) {
    // relative_place leaves its result untouched when it returns false, so text that lay outside
    // the old line ends up at this midpoint.
    Pt place = pdu::midpoint(nl);
    pdu::relative_place(a, b, g.t0, a2, b2, nullptr, &place);
    if (g.has_text) pdu::set_text_origin(g.text, place);
    return;
  }
  const Pt ls = pdu::line_start(g.leader);
  Pt start = pdu::midpoint(nl);
  // Sub-kind 24 picks the end on the old line, where the old leader start can be compared, and
  // takes the matching end of the new one.
  if (g.sub == 23) start = b2;
  else if (g.sub == 24) start = C_geom_nearpt(a.data(), b.data(), ls.data()) == 1 ? a2 : b2;
  for (const ElemPtr& e : {g.slot[5], g.slot[6], g.text}) rad_shift(e, ls, start);
}

// The text fit on a second dimension arc: the arc is cut to the text's
// extent seen from its centre, keeping the end that meets the dimension
// arc.
void rad_fit_arc(const pdu::Layout& g, double lambda) {
  constexpr double kHalfTurn = 3.14159265358979323846;
  double sec[5], dim[5];
  if (C_mgqry_retrve(&g.slot[1], 5, 0, sec) != 0 || C_mgqry_retrve(&g.slot[0], 5, 0, dim) != 0) return;
  // Text angles are in tenths of a degree: 450 * pi / 1800 is pi / 4. The two probe points lie one
  // text length ahead of and behind the text origin.
  const double alpha = pdu::text_angle(g.text) * kHalfTurn / 1800.0;
  const double u[2] = {lambda * std::cos(alpha), lambda * std::sin(alpha)};
  double p1[2] = {g.t0[0] + u[0], g.t0[1] + u[1]}, p2[2] = {g.t0[0] - u[0], g.t0[1] - u[1]};
  C_intsc_ptxcr(p1, sec, p1);
  C_intsc_ptxcr(p2, sec, p2);
  const double th1 = std::atan2(p1[1] - sec[1], p1[0] - sec[0]), th2 = std::atan2(p2[1] - sec[1], p2[0] - sec[0]);
  auto at = [](const double* arc, double a) { return Pt{arc[0] + arc[2] * std::cos(a), arc[1] + arc[2] * std::sin(a)}; };
  // The forward turn between two angles, from 0 to below 2 pi: from 350 to 10 degrees it is 20,
  // not -340.
  auto span = [&](double from, double to) {
    double v = std::fmod(to - from, 2.0 * kHalfTurn);
    return v < 0.0 ? v + 2.0 * kHalfTurn : v;
  };
  const bool start_side = pdu::dist(at(sec, sec[4]), at(dim, dim[3])) < pdu::dist(at(sec, sec[3]), at(dim, dim[4]));
  double a1 = sec[3], a2 = sec[4];
  if (start_side) {
    if (span(th1, a2) < kHalfTurn / 2.0) a1 = th2;
    else if (span(th2, a2) < kHalfTurn / 2.0) a1 = th1;
    else a1 = std::min(th1, th2);
  } else {
    // The start stays, and the probe farther round becomes the new end. A span above 270 degrees
    // counts as lying behind the start: spans of 20 and 350 choose the 20, spans of 20 and 40 the
    // 40.
    const double s1 = span(a1, th1), s2 = span(a1, th2);
    a2 = (s1 <= 1.5 * kHalfTurn && (s2 > 1.5 * kHalfTurn || s1 > s2)) ? th1 : th2;
  }
  double start = 0.0, sweep = 0.0;
  C_func1_angfix(0, a1, a2 - a1, &start, &sweep);
  sec[3] = start;
  sec[4] = start + sweep;
  C_mgrpl_replce(&g.slot[1], 5, 0, sec);
}

}  // namespace

namespace pdu {

int32_t radial_layout(Layout& g, const double* circle) {
  const RadialStyle style = rad_style(g.sub);
  if (style == kRadNone) return -1;
  Line old = g.dl;
  if (g.type == ELEM_DIM_3016) {
    // `old` supplies the direction, sense and length for the new line; g.dl stays as loaded
    // because the finish steps still need the old end points.
    if (g.has_range()) {
      g.range_into(&old);
    } else if (g.has_dl2 && dist(line_start(g.dl2), line_end(old)) > tol() &&
               dist(line_end(g.dl2), line_start(old)) > tol()) {
      old[4] = line_param(old, line_end(g.dl2));
    }
  }
  const Pt centre{circle[0], circle[1]};
  const double r = circle[2];
  const bool forwards = old[4] >= old[3];
  Line nl = line_through(old, centre);
  const double tc = line_param(nl, centre);
  // With the centre at parameter 10 and r = 4, a forward line runs from 10 to 14 here and from 6
  // to 14 in the diameter style. A vanishing radius still yields a line of length tol(), so its
  // direction survives.
  if (style == kRadFromCentre || style == kRadCarried) {
    double m = std::fabs(r) < tol() ? tol() : std::fabs(r);
    nl[3] = tc;
    nl[4] = forwards ? tc + m : tc - m;
  } else if (style == kRadDiameter) {
    double m = std::fabs(r);
    if (2.0 * m < tol()) m = tol() / 2.0;
    nl[3] = forwards ? tc - m : tc + m;
    nl[4] = forwards ? tc + m : tc - m;
  } else {
    // The line starts a radius away from the centre and keeps its old length: centre 10, r = 4 and
    // length 5 give 14 to 19.
    const double s = forwards ? 1.0 : -1.0;
    double e = std::fabs(old[4] - old[3]);
    if (e < tol()) e = tol();
    nl[3] = tc + s * r;
    nl[4] = nl[3] + s * e;
  }
  if (nl[3] > nl[4]) reverse(&nl);
  if (style == kRadFromCentre || style == kRadDiameter) {
    for (int i : {2, 3}) {
      if (C_mgqry_getgt(&g.slot[i]) == 0) continue;
      // Three doubles are replaced, the centre and the radius; whatever follows them in the
      // element stays.
      C_mgrpl_replce(&g.slot[i], 3, 0, circle);
    }
    rad_finish(g, nl);
    return 0;
  }
  if (style == kRadCarried) {
    Frames f(0.0);
    // Nothing is turned or resized here: the whole dimension shifts so that its line's end lands
    // on the new line's end.
    f.at(line_end(g.dl), line_end(nl));
    for (int i : {0, 1, 7, 3}) f.move(g.slot[i]);
    f.move(g.text);
    if (g.has_leader) {
      f.move(g.slot[5]);
      f.move(g.slot[6]);
    }
    return 0;
  }
  write_line(g.slot[0], nl);
  if (g.has_aux) {
    Line x = line_through(g.aux, line_end(nl));
    double len = g.aux[4] - g.aux[3];
    x[3] = line_param(x, line_end(nl));
    x[4] = x[3] + len;
    write_line(g.slot[7], x);
  }
  if (g.has_text) {
    Pt d0 = line_start(g.dl), d1 = line_start(nl);
    set_text_origin(g.text, {g.t0[0] + d1[0] - d0[0], g.t0[1] + d1[1] - d0[1]});
  }
  if (rad_iso(g)) g.finish_range(nl);
  return 0;
}

}  // namespace pdu

extern "C" {

int32_t pdu_dim_refvalue(const ElemPtr* dimension, int32_t kind, const double* p, const double* q,
                         const double* measured) {
  double axis[5];
  pdu::view_axis(axis);
  // A zero scale counts as 1 so that the divisions hold; at scale 2 a distance of 50 gives the
  // value 25.
  const double s = axis[4] != 0.0 ? axis[4] : 1.0;
  double value = 0.0;
  switch (kind) {
    case 1:
      value = std::hypot(q[0] - p[0], q[1] - p[1]) / s;
      break;
    case 2:
    case 3:
    case 4: {
      Line l{measured[0], measured[1], measured[2], measured[3], measured[4]};
      value = std::fabs(pdu::line_param(l, {q[0], q[1]}) - pdu::line_param(l, {p[0], p[1]})) / s;
      break;
    }
    case 5: {
      ElemPtr set{};
      if (pdu_dimset_find(dimension, &set) == 0 || !pdu::angular_value(set, measured, &value)) return -1;
      break;
    }
    case 6:
      value = measured[2] / s;
      break;
    case 10:
      value = 2.0 * measured[2] / s;
      break;
    default:
      return -1;
  }
  pdu::Layout g;
  g.load(*dimension);
  const double w = g.stored(0);
  if (w >= 0.0) {
    if (g.has_text) C_fkgp1_strdtx(&g.text, value);
    g.store(0, value);
  } else {
    ElemPtr set{};
    // Overwriting the text in another state would destroy the expression it shows, so there the
    // stored number alone changes.
    if (g.has_text && pdu_dimset_find(dimension, &set) != 0 && pdu_dimdisp_get(&set) == 2)
      C_fkgp1_strdtx(&g.text, value);
    g.store(0, pdu::expression_form(value));
  }
  const int32_t sub = g.sub;
  if (g.type == ELEM_DIM_3016 ||
      (C_utdim_gt5dimgt(dimension) == kDraftFamilyIso && (sub == 25 || sub == 26 || sub == 7))) {
    int32_t st = 0;
    C_fkdm2_isoans(dimension, &st);
  } else {
    pdu_dim_retext(dimension);
  }
  return 0;
}

int32_t pdu_dim_retext(const ElemPtr* dimension) {
  pdu::Layout g;
  g.load(*dimension);
  if (!g.has_text) return 0;
  double lambda = 0.0;
  C_fkdm2_dmtlen(&g.text, &lambda);
  ElemPtr carrier{};
  Line l{};
  // has_dl2 is false when slot 1 holds an arc, so the arc is recognised by its element type, after
  // the base and auxiliary lines have had precedence.
  if (!g.has_base && !(g.has_aux && g.sub != 14) && C_mgqry_getgt(&g.slot[1]) == ELEM_CIRCLE) {
    rad_fit_arc(g, lambda);
    return 0;
  }
  if (g.has_base) carrier = g.slot[6], l = g.base;
  else if (g.has_aux && g.sub != 14) carrier = g.slot[7], l = g.aux;
  else if (g.has_dl2) carrier = g.slot[1], l = g.dl2;
  else if (g.sub == 11) carrier = g.slot[0], l = g.dl;
  else return 0;
  const Pt s = pdu::line_start(l);
  // The line is rebuilt up to the text origin before the text's length is added, so the old end
  // does not count: start (0, 0), origin (30, 0) and length 25 end it at (55, 0).
  if (pdu::dist(s, g.t0) > 0.0) {
    int32_t st = 0;
    Line n{};
    if (C_geom_ptlpt(s.data(), g.t0.data(), n.data(), &st) == 0 && st == 0) l = n;
  }
  l[4] += lambda;
  pdu::write_line(carrier, l);
  return 0;
}

}  // extern "C"
