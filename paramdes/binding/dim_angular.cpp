#include "paramdes/binding/dim_angular.h"

#include <cmath>
#include <numbers>

#include "common/drafting_services.h"
#include "paramdes/binding/set_data.h"
#include "platform/coreutil/coreutil.h"

namespace {

using pdu::Line;
using pdu::Pt;

constexpr double kAnPi = std::numbers::pi;

struct AnArc {
  double x, y, r, a1, a2;
  Pt at(double a) const { return {x + r * std::cos(a), y + r * std::sin(a)}; }
};

bool an_parallel(const Line& a, const Line& b) { return std::fabs(a[0] * b[1] - a[1] * b[0]) <= 1e-12; }

// The arc angle where a line meets the dimension circle (the table of the
// measuring rules): false when it does not meet it.
bool an_angle(const Line& line_in, bool start_flag, const AnArc& arc, double* angle) {
  Line l = line_in;
  if (l[3] > l[4]) pdu::reverse(&l);
  double circle[5] = {arc.x, arc.y, arc.r, 0.0, 2.0 * kAnPi};
  Pt x1{}, x2{};
  int32_t st = 0;
  if (C_intsc_lnxcr2(l.data(), circle, x1.data(), x2.data(), &st) != 0 || st != 0) return false;
  const Pt centre{arc.x, arc.y};
  const Pt e = start_flag ? pdu::line_start(l) : pdu::line_end(l);
  const Pt other = start_flag ? pdu::line_end(l) : pdu::line_start(l);
  const double b = pdu::line_param(l, centre);
  auto farther = [&](const Pt& from) { return pdu::dist(x1, from) >= pdu::dist(x2, from) ? x1 : x2; };
  auto nearer = [&](const Pt& from) { return pdu::dist(x2, from) <= pdu::dist(x1, from) ? x2 : x1; };
  Pt x{};
  if (pdu::dist(centre, e) <= pdu::tol()) x = farther(other);
  else if (b >= l[3] && b <= l[4]) x = nearer(e);
  else if (b > l[4]) x = start_flag ? nearer(e) : farther(e);
  else x = start_flag ? farther(e) : nearer(e);
  *angle = std::atan2(x[1] - arc.y, x[0] - arc.x);
  return true;
}

bool an_line(const ElemPtr& set, int32_t i, Line* l) {
  ElemPtr m{};
  return pdu::set_member(set, i, &m) && C_mgqry_getgt(&m) == ELEM_LINE && pdu::read_line(m, l);
}

// Side flags of the two line members from the first record of the set's
// SetData.
void an_flags(const ElemPtr& set, bool flags[2]) {
  flags[0] = flags[1] = false;
  pdu::SetData sd;
  if (!pdu::sdata_load(set, &sd)) return;
  bool first = true;
  pdu::sdata_walk(sd.words, true, [&](const pdu::SetRecord& r) {
    if (!first) return;
    first = false;
    flags[0] = r.values[2] != 0;
    flags[1] = r.values[3] != 0;
  });
}

// The text's place along the old arc carried to the new one: false when it
// lay outside.
bool an_relative(const AnArc& old, const AnArc& now, const Pt& t, bool second, Pt* out) {
  double a = old.a1, th = std::atan2(t[1] - old.y, t[0] - old.x);
  pdu::angle_pair(&a, &th);
  if (std::fabs(th - (a + 2.0 * kAnPi)) < 1e-15) th = a;
  const double span = old.a2 - old.a1;
  if (second && std::fabs(th - a - 2.0 * kAnPi) > pdu::atol() && th - a > span) return false;
  if (old.a1 + (th - a) > old.a2) return false;
  const double l1 = (th - a) * old.r, l2 = span * old.r;
  const double k = (std::fabs(l1) < pdu::tol() || std::fabs(l2) < pdu::tol()) ? 0.5 : l1 / l2;
  *out = now.at((1.0 - k) * now.a1 + k * now.a2);
  return true;
}

// Whether a second dimension arc hangs at the start of the old arc (its
// end at the old start) rather than at the old end.  When both its ends
// meet the old arc's ends, it hangs where the text lies: at the start when
// the text is nearer its end point.
bool an_start_side(const AnArc& sec, const AnArc& old, const Pt& t) {
  const double at_start = pdu::dist(sec.at(sec.a2), old.at(old.a1));
  const double at_end = pdu::dist(sec.at(sec.a1), old.at(old.a2));
  if (at_start < pdu::tol() && at_end < pdu::tol()) return pdu::dist(t, sec.at(sec.a2)) < pdu::dist(t, sec.at(sec.a1));
  return at_start < at_end;
}

// The sweep from one angle to another, in [0, 2pi); a sweep within the
// angle tolerance of a full turn counts as that tolerance.
double an_sweep(double from, double to) {
  double s = std::fmod(to - from, 2.0 * kAnPi);
  if (s < 0.0) s += 2.0 * kAnPi;
  return std::fabs(s - 2.0 * kAnPi) <= pdu::atol() ? pdu::atol() : s;
}

// For the side of a text outside the arc, a second arc that shares an end
// with the old arc stands for the shorter way round between the old arc
// and the text's direction: from the old end on to the text, or from the
// text on to the old start.
AnArc an_side_arc(const AnArc& sec, const AnArc& old, const Pt& t) {
  auto meets = [](double a, double b) { return std::fabs(std::remainder(a - b, 2.0 * kAnPi)) <= pdu::atol(); };
  if (!meets(sec.a1, old.a1) && !meets(sec.a1, old.a2) && !meets(sec.a2, old.a1) && !meets(sec.a2, old.a2))
    return sec;
  const double th = std::atan2(t[1] - old.y, t[0] - old.x);
  const double after = an_sweep(old.a2, th), before = an_sweep(th, old.a1);
  AnArc way = old;
  if (after <= before) way.a1 = old.a2, way.a2 = old.a2 + after;
  else way.a1 = th, way.a2 = th + before;
  return way;
}

AnArc an_read_arc(const ElemPtr& e) {
  double r[5] = {};
  C_mgqry_retrve(&e, 5, 0, r);
  return AnArc{r[0], r[1], r[2], r[3], r[4]};
}

// Frames turned by the change of the start or end angle, about the old
// and the new centre, F1 scaled by the change of radius.
pdu::Frames an_turned_frames(bool start, const AnArc& old, const AnArc& now) {
  pdu::Frames f(start ? now.a1 - old.a1 : now.a2 - old.a2);
  f.at({old.x, old.y}, {now.x, now.y});
  if (old.r > 0.0) f.f1[4] = f.f0[4] * now.r / old.r;
  return f;
}

void an_write_arc(const ElemPtr& e, const AnArc& a) {
  double rec[5] = {a.x, a.y, a.r, a.a1, a.a2};
  if (!elem_is_null(e)) C_mgrpl_replce(&e, 5, 0, rec);
}

}  // namespace

namespace pdu {

int32_t angular_layout(Layout& g, const ElemPtr& set, double* arc_out) {
  const int32_t kind = C_mgqry_getsgt(&set);
  const int32_t vertex_member = kind == 5 ? 4 : 6;
  ElemPtr vertex{};
  Pt v{};
  if (!set_member(set, vertex_member, &vertex) || C_mgqry_getgt(&vertex) != ELEM_POINT ||
      C_mgqry_retrve(&vertex, 2, 0, v.data()) != 0)
    return -1;
  double old_rec[5];
  if (C_mgqry_getgt(&g.slot[0]) != ELEM_CIRCLE || C_mgqry_retrve(&g.slot[0], 5, 0, old_rec) != 0) return -1;
  AnArc old{old_rec[0], old_rec[1], old_rec[2], old_rec[3], old_rec[4]};
  if (g.type == ELEM_DIM_3016 && g.has_range()) old.a1 = g.stored(2), old.a2 = g.stored(3);
  Line l1{}, l2{};
  if (!an_line(set, 2, &l1) || !an_line(set, 3, &l2)) return -1;
  bool flags[2];
  an_flags(set, flags);
  AnArc now{v[0], v[1], old.r, 0.0, 0.0};
  if (!an_angle(l1, flags[0], now, &now.a1) || !an_angle(l2, flags[1], now, &now.a2)) return -1;
  angle_pair(&now.a1, &now.a2);
  if (an_parallel(l1, l2)) {
    const double span = now.a2 - now.a1;
    if (!(span > kAnPi / 2.0 && span < 3.0 * kAnPi / 2.0)) {
      if (C_mgqry_getgt(&set) == ELEM_CONSTR_SET_3031) {
        if (std::fabs(g.stored(0)) > 180.0) {
          if (span <= kAnPi) now.a2 = now.a1 + 2.0 * kAnPi;
        } else if (span > kAnPi) {
          now.a2 = now.a1 + 1e-10;
        }
      } else if (span < 1e-10 || span > 3.0 * kAnPi / 2.0) {
        now.a2 = now.a1 + 1e-10;
      }
    }
  }
  arc_out[0] = now.x, arc_out[1] = now.y, arc_out[2] = now.r, arc_out[3] = now.a1, arc_out[4] = now.a2;
  // Extension lines from the measured ends out to the new arc.
  const Pt ends[2] = {flags[0] ? line_start(l1) : line_end(l1), flags[1] ? line_start(l2) : line_end(l2)};
  for (int i = 0; i < 2; ++i) {
    const Line& old_ext = i == 0 ? g.e1 : g.e2;
    if (!(i == 0 ? g.has_e1 : g.has_e2)) continue;
    const double a_old = i == 0 ? old.a1 : old.a2, a_new = i == 0 ? now.a1 : now.a2;
    const double gap = dist(line_end(old_ext), old.at(a_old));
    const Pt target = now.at(a_new);
    Line ext{};
    if (dist(ends[i], target) <= tol()) {
      Pt out{target[0] + std::cos(a_new), target[1] + std::sin(a_new)};
      ext = line_from(target, out, old_ext, nullptr);
      ext[4] = ext[3] + gap;
    } else {
      ext = line_from(ends[i], target, old_ext, nullptr);
      if (ext[3] > ext[4]) reverse(&ext);
      ext[4] += gap;
    }
    write_line(g.slot[2 + i], ext);
  }
  const bool iso = g.type == ELEM_DIM_3016 || C_utdim_gt5dimgt(&g.dim) == kDraftFamilyIso;
  const bool second_arc = C_mgqry_getgt(&g.slot[1]) == ELEM_CIRCLE;
  an_write_arc(g.slot[0], now);
  if (iso) {
    Pt place{};
    if (g.has_text) {
      if (!an_relative(old, now, g.t0, second_arc, &place)) {
        // The text turns with the side its second arc hangs on; without
        // one, with the arc's end.
        const bool start = second_arc && an_start_side(an_side_arc(an_read_arc(g.slot[1]), old, g.t0), old, g.t0);
        place = an_turned_frames(start, old, now).point(g.t0);
      }
      set_text_origin(g.text, place);
    }
    an_write_arc(g.slot[1], now);
    g.store(2, now.a1);
    g.store(3, now.a2);
    g.complete();
    return 0;
  }
  const int32_t old_angle = g.has_text ? text_angle(g.text) : 0;
  if (second_arc) {
    const Frames f = an_turned_frames(an_start_side(an_read_arc(g.slot[1]), old, g.t0), old, now);
    f.move(g.slot[1]);
    C_mgrpl_fixelm(&g.slot[1]);
    if (g.has_text) f.move(g.text);
  } else if (g.has_leader) {
    const double m0 = (old.a1 + old.a2) / 2.0, m1 = (now.a1 + now.a2) / 2.0;
    Frames f(m1 - m0);
    f.at(line_start(g.leader), now.at(m1));
    f.move(g.slot[5]);
    f.move(g.slot[6]);
    if (g.has_text) f.move(g.text);
  } else if (g.has_text) {
    Pt place = now.at((now.a1 + now.a2) / 2.0);
    an_relative(old, now, g.t0, false, &place);
    set_text_origin(g.text, place);
  }
  if (!g.has_text) return 0;
  int32_t angle = 0, second = 0;
  if (!g.has_leader) {
    Pt t{};
    text_origin(g.text, &t);
    C_fkdm2_txtang(t[0] - now.x, t[1] - now.y, &angle, &second);
    if (old_angle >= 901 && old_angle <= 2700) {
      if (angle >= -899 && angle <= 900) angle += 1800;
      else if (angle >= 2701 && angle <= 4500) angle -= 1800;
    }
  } else {
    const double m = (now.a1 + now.a2) / 2.0;
    Line tangent{std::cos(m), std::sin(m), 0.0, 0.0, 0.0};
    Pt p = now.at(m);
    tangent = line_through(tangent, p);
    tangent[3] = line_param(tangent, p);
    tangent[4] = tangent[3] + 5.0;
    Line ref = g.has_base ? g.base : tangent;
    angle = reading_angle(ref.data());
    if (old_angle >= 903 && old_angle <= 2701) {
      if (angle >= -897 && angle <= 901) angle += 1800;
      else if (angle >= 2703 && angle <= 4501) angle -= 1800;
    }
  }
  set_text_angle(g.text, angle);
  return 0;
}

bool angular_value(const ElemPtr& set, const double* arc, double* degrees) {
  Line l1{}, l2{};
  if (!an_line(set, 2, &l1) || !an_line(set, 3, &l2)) return false;
  const double span = arc[4] - arc[3];
  if (an_parallel(l1, l2)) *degrees = span < kAnPi / 2.0 ? 0.0 : span > 3.0 * kAnPi / 2.0 ? 360.0 : 180.0;
  else *degrees = span * 180.0 / kAnPi;
  return true;
}

}  // namespace pdu
