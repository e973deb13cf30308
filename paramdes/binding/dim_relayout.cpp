/*
 * Moves a dimension after the geometry it measures has moved, and supplies the line, frame and
 * Layout helpers that the radial code also uses. pdu_dim_relayout loads a Layout, reads the
 * measured points, line or circle from the dimension set's members and hands them to the routine
 * for the set's kind. The linear routines place the extension lines first, derive the new
 * dimension line from them, and leave it to a finish routine to write that line and bring the
 * second line, leader and text after it. Arrow heads follow from the ends recorded at load, and a
 * reference set is measured last.
 */
#include "paramdes/binding/dim_relayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/drafting_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_angular.h"
#include "paramdes/binding/dim_radial.h"
#include "paramdes/binding/element_geometry.h"
#include "paramdes/binding/set_data.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

using pdu::Line;
using pdu::Pt;

constexpr double kPi = std::numbers::pi;
constexpr double kClamp = 1e10;

// Text element words: the angle in tenths (word 2) and the origin (two
// doubles from word 3).
constexpr int32_t kTextAngleWord = 2;
constexpr int32_t kTextOriginWord = 3;

// Sub-kinds with two extension lines, in slots 2 and 3. The layouts refuse them with -1 when
// either line could not be read.
bool rl_two_ext(int32_t k) { return (k >= 1 && k <= 3) || (k >= 28 && k <= 30); }
// Sub-kinds with a single extension line, in slot 2, which the layouts attach to the second point
// Q.
bool rl_one_ext(int32_t k) { return k == 9 || k == 10 || (k >= 17 && k <= 22); }

double rl_clamp(double v) {
  if (v > kClamp) return kClamp;
  if (v < -kClamp) return -kClamp;
  return v;
}

}  // namespace

namespace pdu {

double tol() { return UNITS.distance_tol; }
double atol() { return UNITS.angle_tol; }

// A line record is {nx, ny, offset, from, to}: a unit normal, the distance from the origin along
// it, and two parameters along the direction (ny, -nx). Normal (0, 1) with offset 5 is the
// horizontal line y = 5, and parameter 3 on it is the point (3, 5). line_param is the inverse for
// points on the line and gives the foot's parameter for others.
Pt line_at(const Line& l, double t) { return {l[2] * l[0] + t * l[1], l[2] * l[1] - t * l[0]}; }
Pt line_start(const Line& l) { return line_at(l, l[3]); }
Pt line_end(const Line& l) { return line_at(l, l[4]); }
double line_param(const Line& l, const Pt& p) { return l[1] * p[0] - l[0] * p[1]; }
Pt line_foot(const Line& l, const Pt& p) { return line_at(l, line_param(l, p)); }
double dist(const Pt& a, const Pt& b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }
double dir_angle(const Pt& a, const Pt& b) { return std::atan2(b[1] - a[1], b[0] - a[0]); }

// The same carrier through p, its parameters unchanged in length.
Line line_through(const Line& l, const Pt& p) {
  // Parameters are not refitted, so the segment need not contain p afterwards; callers that want
  // it to start there set words 3 and 4 from line_param.
  Line out = l;
  out[2] = l[0] * p[0] + l[1] * p[1];
  return out;
}

// With all five numbers negated, both end points stay where they are while the order of the
// parameters swaps: 8 to 3 becomes -8 to -3. This is how a backward line is made to run forwards
// without exchanging its ends.
void reverse(Line* l) { C_fkgp2_dpsign(l->data(), l->data(), 5); }

bool read_line(const ElemPtr& e, Line* l) { return !elem_is_null(e) && C_mgqry_retrve(&e, 5, 0, l->data()) == 0; }
bool write_line(const ElemPtr& e, const Line& l) { return !elem_is_null(e) && C_mgrpl_replce(&e, 5, 0, l.data()) == 0; }

bool text_origin(const ElemPtr& t, Pt* p) {
  // The two doubles begin at an odd 32-bit word of the element, so they travel as four words and
  // are copied bytewise.
  int32_t w[4];
  if (elem_is_null(t) || C_mgqry_retrve_l(&t, 4, kTextOriginWord, w) != 0) return false;
  std::memcpy(p->data(), w, sizeof w);
  return true;
}
bool set_text_origin(const ElemPtr& t, const Pt& p) {
  int32_t w[4];
  std::memcpy(w, p.data(), sizeof w);
  return C_mgrpl_replce_l(&t, 4, kTextOriginWord, w) == 0;
}
int32_t text_angle(const ElemPtr& t) {
  int32_t a = 0;
  C_mgqry_retrve_l(&t, 1, kTextAngleWord, &a);
  return a;
}
void set_text_angle(const ElemPtr& t, int32_t a) { C_mgrpl_replce_l(&t, 1, kTextAngleWord, &a); }

// Brings a into [-pi, pi) and b to between a and a + 2 pi, so that b - a is a forward turn: 190
// and 10 degrees become -170 and 10, a turn of 180. The guard bounds the loop should rounding make
// two corrections alternate.
void angle_pair(double* a, double* b) {
  *a = std::fmod(*a, 2.0 * kPi);
  *b = std::fmod(*b, 2.0 * kPi);
  for (int guard = 0; guard < 64; ++guard) {
    if (*a < -kPi) *a += 2.0 * kPi;
    else if (*a >= kPi) *a -= 2.0 * kPi;
    else if (*b - *a < 0.0) *b += 2.0 * kPi;
    else if (*b - *a > 2.0 * kPi) *b -= 2.0 * kPi;
    else break;
  }
}

double turn_angle(const Pt& a, const Pt& b, const Pt& c, const Pt& d) {
  double x = dir_angle(a, b), y = dir_angle(c, d);
  angle_pair(&x, &y);
  return y - x;
}

// Both frames begin as the view axis, the second turned by phi. The origins still coincide, so
// at() has to name the old and the new point before anything is to be translated as well.
Frames::Frames(double phi) {
  double axis[5];
  view_axis(axis);
  for (int i = 0; i < 5; ++i) f0[i] = f1[i] = axis[i];
  f1[2] = axis[2] * std::cos(phi) - axis[3] * std::sin(phi);
  f1[3] = axis[2] * std::sin(phi) + axis[3] * std::cos(phi);
  turn = phi;
}

void Frames::at(const Pt& o0, const Pt& o1) {
  f0[0] = o0[0];
  f0[1] = o0[1];
  f1[0] = o1[0];
  f1[1] = o1[1];
}

Pt Frames::point(const Pt& p) const {
  Pt out{};
  C_geom_dtabc(f0, f1, p.data(), out.data());
  return out;
}

void Frames::move(const ElemPtr& e) const {
  if (!elem_is_null(e)) C_geom_telem(f0, f1, &e);
}

// Moves a line record from F0 to F1 (rule 4), magnitudes above 1e10
// clamped; F1's origin becomes the new start.
Line Frames::transfer(const Line& l) {
  const double ratio = f0[4] != 0.0 ? f1[4] / f0[4] : 1.0;
  Pt foot{l[2] * l[0], l[2] * l[1]}, moved{};
  C_geom_dtabc(f0, f1, foot.data(), moved.data());
  double n[2], unit[2], len = 0.0;
  C_geom_dabc(f0, f1, l.data(), n);
  C_geom_v2norm(n, unit, &len);
  Line out{unit[0], unit[1], 0.0, 0.0, 0.0};
  out[2] = rl_clamp(unit[0] * moved[0] + unit[1] * moved[1]);
  // The old foot point has parameter 0, so the moved foot's parameter is the amount to add. The
  // end is rebuilt from the start and the old length, which keeps the length even when the start
  // was clamped.
  out[3] = rl_clamp(l[3] * ratio + line_param(out, moved));
  out[4] = out[3] + (l[4] - l[3]) * ratio;
  Pt s = line_start(out);
  // This changes the frame: the next use of the same object would carry to the new start of this
  // line. Callers therefore repeat at() after a transfer, or transfer with a copy.
  f1[0] = s[0];
  f1[1] = s[1];
  return out;
}

// The line from p to q (rule 5).  Coincident points keep `seed` (moved
// through p, of length tol) when it crosses `cross`, else turn it a
// quarter turn about p.
Line line_from(const Pt& p, const Pt& q, const Line& seed, const Line* cross) {
  Line out{};
  int32_t st = 0;
  if (C_geom_ptlpt(p.data(), q.data(), out.data(), &st) == 0 && st == 0) return out;
  out = line_through(seed, p);
  bool crosses = false;
  if (cross) crosses = std::fabs(out[0] * (*cross)[1] - out[1] * (*cross)[0]) > 1e-12;
  // Without a line to cross, the quarter turn is taken in any case: a horizontal seed with normal
  // (0, 1) gets the normal (-1, 0) and stands upright.
  if (!crosses) {
    double nx = out[0], ny = out[1];
    out[0] = -ny;
    out[1] = nx;
    out[2] = out[0] * p[0] + out[1] * p[1];
  }
  out[3] = line_param(out, p);
  out[4] = out[3] + tol();
  return out;
}

// The line's direction in tenths of a degree, rounded and then folded so that text on it does not
// stand upside down: 45 degrees gives 449, 135 gives 3150, 180 gives 1 and 300 gives 3001. The
// values 0 and 901 pass unchanged. The limits in rl_text_angle that go with this function are
// shifted to match.
int32_t reading_angle(const double line[5]) {
  double dx = line[1], dy = -line[0];
  if (line[4] - line[3] < 0.0) {
    dx = -dx;
    dy = -dy;
  }
  double theta = std::atan2(dy, dx) * 180.0 / kPi;
  if (theta < 0.0) theta += 360.0;
  else if (theta >= 360.0) theta -= 360.0;
  int32_t f = static_cast<int32_t>(std::trunc((theta + 0.05) * 10.0));
  if (f == 3600) f = 0;
  if (f > 0 && f < 901) return f - 1;
  if (f > 901 && f < 1800) return f + 1800;
  if (f >= 1800 && f <= 2701) return f - 1799;
  if (f > 2701) return f + 1;
  return f;
}

// Where the text lay on the old line A-B, carried to the new line: false
// when it lay outside.
bool relative_place(const Pt& a, const Pt& b, const Pt& t, const Pt& a2, const Pt& b2, const Line* second, Pt* out) {
  double d1 = dist(a, b), d2 = dist(a, t);
  bool outside = d1 >= tol() && d2 >= tol() && d1 < d2;
  if (second) {
    Pt s2 = line_start(*second), e2 = line_end(*second);
    // The product is negative when the text does not lie between the line's start and the second
    // line's end, so text beyond that combined stretch counts as outside.
    if ((a[0] - t[0]) * (t[0] - e2[0]) + (a[1] - t[1]) * (t[1] - e2[1]) < 0.0) outside = true;
    if (d1 < tol() && dist(s2, t) > tol() && d2 >= tol()) outside = true;
  }
  if (outside) return false;
  // The share of the old length is kept: text 4 along a line of 10 gives k = 0.4 and lands 8 along
  // a new line of 20. The result lies on the new line itself. If the line or the distance was
  // below tolerance there is no usable share, and the middle is taken.
  double k = (d1 < tol() || d2 < tol()) ? 0.5 : d2 / d1;
  *out = {(1.0 - k) * a2[0] + k * b2[0], (1.0 - k) * a2[1] + k * b2[1]};
  return true;
}

Pt midpoint(const Line& l) { return line_at(l, (l[3] + l[4]) / 2.0); }

bool Layout::load(const ElemPtr& dimension) {
  dim = dimension;
  type = C_mgqry_getgt(&dim);
  sub = C_mgqry_getsgt(&dim);
  C_fkdm2_dmprim(&dim);
  // The components arrive in the global DMSPC, so they are copied into this object at once, before
  // another dimension can be broken down into the same place.
  for (int i = 0; i < 8; ++i) slot[i] = DMSPC.component[i];
  text = slot[4];
  has_text = text_origin(text, &t0);
  has_dl = read_line(slot[0], &dl);
  // Slot 1 may also hold an arc; has_dl2 stands for a straight second line alone.
  has_dl2 = C_mgqry_getgt(&slot[1]) == ELEM_LINE && read_line(slot[1], &dl2);
  has_e1 = read_line(slot[2], &e1);
  has_e2 = read_line(slot[3], &e2);
  has_leader = read_line(slot[5], &leader);
  has_base = read_line(slot[6], &base);
  has_aux = read_line(slot[7], &aux);
  arrows.clear();
  for (int32_t i = 0, n = member_count(dim); i < n; ++i) {
    ElemPtr m{};
    if (set_member(dim, i, &m) && C_mgqry_getgt(&m) == ELEM_SET_DATA && C_mgqry_getsgt(&m) == DRAFT_ROLE_ARROW)
      arrows.push_back(m);
  }
  // The ends and directions have to be recorded before a layout writes slot 0, because
  // carry_arrows compares them with the finished line.
  int32_t st = 1;
  has_ends = C_mgqry_endpts(&slot[0], ends[0].data(), ends[1].data(), dirs[0].data(), dirs[1].data(), &st) == 0 &&
             st == 0;
  completed = false;
  return true;
}

// In the number row, double 0 is the value, 1 the oblique angle in degrees, and 2 and 3 the
// parameter range of the dimension line.
double Layout::stored(int32_t i) const {
  double v = 0.0;
  C_meqry_getsdt(&dim, 1, i, &v);
  return v;
}

void Layout::store(int32_t i, double v) const {
  ElemPtr row{};
  if (C_meqry_getmem(&dim, 1, 0, &row) == 1) C_mgrpl_replce(&row, 1, i, &v);
}

bool Layout::has_range() const {
  ElemPtr row{};
  return C_meqry_getmem(&dim, 1, 0, &row) == 1 && C_mgqry_getdleng(&row) >= 8;
}

void Layout::range_into(Line* l) const {
  if (!has_range()) return;
  (*l)[3] = stored(2);
  (*l)[4] = stored(3);
}

void Layout::finish_range(const Line& l) {
  store(2, l[3]);
  store(3, l[4]);
  complete();
}

// The completed flag keeps carry_arrows from moving the arrow heads a second time after
// C_fkdm2_isoans has placed them.
void Layout::complete() {
  int32_t st = 0;
  C_fkdm2_isoans(&dim, &st);
  completed = true;
}

void Layout::carry_arrows() const {
  if (completed || arrows.empty() || !has_ends) return;
  Pt now[2], dir[2];
  int32_t st = 1;
  if (C_mgqry_endpts(&slot[0], now[0].data(), now[1].data(), dir[0].data(), dir[1].data(), &st) != 0 || st != 0)
    return;
  // An exact comparison: a line that was not rewritten leaves its arrow heads untouched, without
  // rounding drift.
  if (now[0] == ends[0] && now[1] == ends[1] && dir[0] == dirs[0] && dir[1] == dirs[1]) return;
  // Ends that lie together cannot tell the arrows apart: the first goes
  // with the start, the others with the end, as C_fkdm2_isoans places them.
  const bool together = dist(ends[0], ends[1]) <= tol();
  for (size_t i = 0; i < arrows.size(); ++i) {
    Pt tip{};
    if (C_mgqry_retrve(&arrows[i], 2, 0, tip.data()) != 0) continue;
    // Each arrow goes with the old end nearer to its tip, the start on a tie. When the ends
    // coincide, a lone arrow goes with the end.
    const int k = together ? (i == 0 && arrows.size() > 1 ? 0 : 1) : (dist(tip, ends[0]) <= dist(tip, ends[1]) ? 0 : 1);
    const Pt off{tip[0] - ends[k][0], tip[1] - ends[k][1]};
    Pt moved = now[k];
    if (std::hypot(off[0], off[1]) > tol()) {
      // Turned as the line's direction turned at that end.
      const double c = dirs[k][0] * dir[k][0] + dirs[k][1] * dir[k][1];
      // c and s are the cosine and sine of the turn between the old and new direction. A line
      // turned from (1, 0) to (0, 1) gives c = 0 and s = 1, so a tip offset of (2, 0) becomes (0,
      // 2).
      const double s = dirs[k][0] * dir[k][1] - dirs[k][1] * dir[k][0];
      moved = {now[k][0] + c * off[0] - s * off[1], now[k][1] + s * off[0] + c * off[1]};
    }
    C_mgrpl_replce(&arrows[i], 2, 0, moved.data());
  }
}

}  // namespace pdu

namespace {

using pdu::Frames;
using pdu::Layout;

// The angle of the text after a linear layout (no leader, sub-kinds other
// than 19 and 20 first; then the reading-angle cases).
void rl_text_angle(Layout& g, const Line& nl, int32_t old_angle) {
  if (!g.has_text) return;
  int32_t angle = 0, second = 0;
  const bool leader = g.has_leader;
  const int32_t k = g.sub;
  Line ref = nl;
  if (!leader && k != 19 && k != 20) {
    // These four sub-kinds pass the line's direction, the others its normal.
    if (k == 9 || k == 10 || k == 21 || k == 22) C_fkdm2_txtang(nl[1], -nl[0], &angle, &second);
    else C_fkdm2_txtang(nl[0], nl[1], &angle, &second);
    // Text that was turned past the upright keeps reading from that side: with an old angle of
    // 1800, a new 0 becomes 1800 and a new 3000 becomes 1200. Otherwise a small move of the
    // geometry could flip the text by half a turn.
    if (old_angle >= 901 && old_angle <= 2700) {
      if (angle >= -899 && angle <= 900) angle += 1800;
      else if (angle >= 2701 && angle <= 4500) angle -= 1800;
    }
  } else {
    // The extension line is read from its element, not from g.e1, because the layout has already
    // moved it. A text base line takes over as reference when it is not parallel to the line
    // chosen so far.
    Line e1{};
    if ((k == 19 || k == 20) && pdu::read_line(g.slot[2], &e1)) ref = e1;
    Line base{};
    if (pdu::read_line(g.slot[6], &base) && std::fabs(base[0] * ref[1] - base[1] * ref[0]) > pdu::tol()) ref = base;
    angle = pdu::reading_angle(ref.data());
    if (old_angle >= 903 && old_angle <= 2701) {
      if (angle >= -897 && angle <= 901) angle += 1800;
      else if (angle >= 2703 && angle <= 4501) angle -= 1800;
    }
  }
  pdu::set_text_angle(g.text, angle);
  if (leader) return;
  if (k != 9 && k != 10 && k != 17 && k != 18 && k != 21 && k != 22) return;
  Line r = nl;
  if (k != 17 && k != 18) pdu::read_line(g.slot[2], &r);
  double dx = r[1], dy = -r[0];
  if (r[4] < r[3]) {
    dx = -dx;
    dy = -dy;
  }
  double rad = angle * kPi / 1800.0;
  double dot = dx * std::cos(rad) + dy * std::sin(rad);
  // The code depends on whether the text runs with or against the reference line, and sub-kinds 17
  // and 18 use the opposite sense. For a line along (1, 0) and angle 0 the product is 1, giving 4
  // for sub-kind 17 and 0 for sub-kind 9.
  int32_t code = (k == 17 || k == 18) ? (dot < 0.0 ? 0 : 4) : (dot >= 0.0 ? 0 : 4);
  C_meqry_txtp2(2, &g.text, &code);
}

// Common finish of a 3015 dimension: the new dimension line, then the
// second dimension line, or the leader, or the text's relative place.
void rl_common_finish(Layout& g, Frames& fr, const Line& nl) {
  pdu::write_line(g.slot[0], nl);
  // The old angle must be taken before the text is moved, since rl_text_angle needs it to keep the
  // reading side.
  const int32_t old_angle = g.has_text ? pdu::text_angle(g.text) : 0;
  const Pt a = pdu::line_start(g.dl), b = pdu::line_end(g.dl);
  const Pt a2 = pdu::line_start(nl), b2 = pdu::line_end(nl);
  Pt anchor = pdu::midpoint(nl), from = g.t0;
  if (g.has_dl2) {
    Pt s2 = pdu::line_start(g.dl2);
    double len = g.dl2[4] - g.dl2[3];
    Line l2 = nl;
    // The second line is attached to the end it was nearer to, the start on a tie. At the start
    // its normal is negated so that it runs away from the new line, and its length is kept in both
    // cases.
    if (pdu::dist(s2, b) >= pdu::dist(s2, a)) {
      l2 = {-nl[0], -nl[1], -nl[2], 0.0, 0.0};
      l2[3] = pdu::line_param(l2, a2);
    } else {
      l2[3] = pdu::line_param(l2, b2);
    }
    l2[4] = l2[3] + len;
    pdu::write_line(g.slot[1], l2);
    anchor = pdu::line_at(l2, l2[3] + pdu::dist(s2, g.t0));
  } else if (g.has_leader) {
    Pt start = pdu::midpoint(nl);
    Line e1{};
    // Sub-kinds 19 and 20 hang the leader on the end of the extension line, so that line must
    // already be written when this finish is called.
    if ((g.sub == 19 || g.sub == 20) && pdu::read_line(g.slot[2], &e1)) start = pdu::line_end(e1);
    else if (g.sub == 9 || g.sub == 10) start = b2;
    auto turned = [&](const Line& old, const Pt& s) {
      double c = std::cos(fr.turn), sn = std::sin(fr.turn);
      Line l{old[0] * c - old[1] * sn, old[0] * sn + old[1] * c, 0.0, 0.0, 0.0};
      l = pdu::line_through(l, s);
      l[3] = pdu::line_param(l, s);
      l[4] = l[3] + (old[4] - old[3]);
      return l;
    };
    Line nleader = turned(g.leader, start);
    pdu::write_line(g.slot[5], nleader);
    anchor = pdu::line_end(nleader);
    if (g.has_base) {
      // With a base line, the text is carried from the old base start to the new leader end and so
      // keeps its offset from the base.
      from = pdu::line_start(g.base);
      pdu::write_line(g.slot[6], turned(g.base, anchor));
    }
  } else {
    Pt place{};
    if (pdu::relative_place(a, b, g.t0, a2, b2, nullptr, &place)) anchor = place;
  }
  if (g.has_text) {
    fr.at(from, anchor);
    fr.move(g.text);
  }
  rl_text_angle(g, nl, old_angle);
}

// The 3016 finish: the line runs forwards, the text follows by the style,
// the stored range takes the new parameters.
void rl_finish_3016(Layout& g, const Line& line_in) {
  Line nl = line_in;
  if (nl[3] > nl[4]) pdu::reverse(&nl);
  pdu::write_line(g.slot[0], nl);
  const Pt a = pdu::line_start(g.dl), b = pdu::line_end(g.dl);
  const Pt a2 = pdu::line_start(nl), b2 = pdu::line_end(nl);
  Pt t = g.t0;
  const int32_t style = C_mgqry_getsgt(&g.dim);
  auto shift = [&](const Pt& from, const Pt& to) {
    t = {g.t0[0] + to[0] - from[0], g.t0[1] + to[1] - from[1]};
  };
  // The auxiliary line through `at`, starting there with its length; turned
  // round when it and the line do not cross and their normals oppose on
  // the side asked.
  auto aux_through = [&](const Pt& at, const Pt& old_at, int side) {
    if (!g.has_aux) return;
    Line x = pdu::line_through(g.aux, at);
    double len = g.aux[4] - g.aux[3];
    x[3] = pdu::line_param(x, at);
    x[4] = x[3] + len;
    double dot = x[0] * nl[0] + x[1] * nl[1];
    bool parallel = std::fabs(x[0] * nl[1] - x[1] * nl[0]) <= 1e-12;
    bool opposed = side == 0 ? dot < -pdu::tol() : (side < 0 ? dot < -pdu::tol() : dot > pdu::tol());
    if (parallel && opposed) {
      x = {-x[0], -x[1], -x[2], 0.0, 0.0};
      x[3] = pdu::line_param(x, a2);
      x[4] = x[3] + len;
      t = {2.0 * at[0] - t[0], 2.0 * at[1] - t[1]};
    }
    (void)old_at;
    pdu::write_line(g.slot[7], x);
  };
  // Sub-kind 11 keeps the text's distance from the line's start, however long the line becomes.
  if (style == 11) {
    double d = pdu::dist(a, g.t0);
    t = pdu::line_at(nl, nl[3] + d);
  } else if (style == 27) {
    // The text must be shifted before aux_through runs, because that may mirror the shifted place
    // through the joint.
    shift(b, b2);
    aux_through(b2, b, 0);
  } else if (style >= 28 && style <= 30 && g.has_dl2) {
    Pt s2 = pdu::line_start(g.dl2), e2 = pdu::line_end(g.dl2);
    double len = std::fabs(g.dl2[4] - g.dl2[3]);
    Line l2 = nl;
    Pt outer_old{}, outer_new{};
    int side = 0;
    // The second line prolongs the dimension line on the side where it lay. For a new range of 10
    // to 30 and a length of 8 it covers 2 to 10 before the start or 30 to 38 after the end, and
    // the text follows the outer end.
    if (pdu::dist(s2, b) >= pdu::dist(e2, a)) {
      l2[4] = nl[3];
      l2[3] = nl[3] - len;
      outer_old = s2;
      outer_new = pdu::line_start(l2);
      side = -1;
    } else {
      l2[3] = nl[4];
      l2[4] = nl[4] + len;
      outer_old = e2;
      outer_new = pdu::line_end(l2);
      side = 1;
    }
    pdu::write_line(g.slot[1], l2);
    shift(outer_old, outer_new);
    aux_through(outer_new, outer_old, side);
  } else {
    Pt place{};
    if (pdu::relative_place(a, b, g.t0, a2, b2, g.has_dl2 ? &g.dl2 : nullptr, &place)) {
      t = place;
    } else {
      // Text that lay outside keeps its distance beyond the nearer old end.
      bool end_side = pdu::dist(g.t0, b) < pdu::dist(g.t0, a);
      double beyond = end_side ? pdu::dist(b, g.t0) : pdu::dist(a, g.t0);
      t = end_side ? pdu::line_at(nl, nl[4] + beyond) : pdu::line_at(nl, nl[3] - beyond);
    }
    pdu::write_line(g.slot[1], nl);
  }
  if (g.has_text) pdu::set_text_origin(g.text, t);
  g.finish_range(nl);
}

// The oblique check of the two-point routine: both extension lines turned
// about their starts so that they stand at the oblique angle to P-Q.
void rl_oblique(Layout& g, const Line& pq, Line* e1, Line* e2, Pt* m) {
  // The oblique angle is in degrees and belongs to type 3015; other types are brought square, as
  // with 0.
  double w = g.type == ELEM_DIM_3015 ? g.stored(1) : 0.0;
  double a1 = std::atan2(pq[1], pq[0]), a2 = std::atan2((*e1)[1], (*e1)[0]);
  double s = 0.0, beta = 0.0;
  C_func1_angfix(0, a1, a2 - a1, &s, &beta);
  // A line's normal may point either way, so angles half a turn apart count as equal. With no
  // oblique angle and beta at 80 degrees, delta is 10 and the extension lines end up at 90; with
  // an oblique angle of 30 they end up at 60.
  if (beta >= kPi) beta -= kPi;
  double delta = kPi / 2.0 - beta - w * kPi / 180.0;
  if (std::fabs(delta) <= pdu::atol()) return;
  for (Line* e : {e1, e2}) {
    Frames f(delta);
    Pt s0 = pdu::line_start(*e);
    f.at(s0, s0);
    // The point m lies on the first extension line and has to turn with it, before transfer
    // changes the frame's origin.
    if (e == e1) *m = f.point(*m);
    *e = f.transfer(*e);
  }
}

// Sub-kinds 9, 10, 17 to 22 after the new dimension line is known.
int32_t rl_one_ext_finish(Layout& g, Frames& fr, Line nl) {
  if (g.type == ELEM_DIM_3016) {
    // The line is cut to the distance between its old end and the text, and the text then sits at
    // its new start.
    double keep = pdu::dist(pdu::line_end(g.dl), g.t0);
    nl[3] = nl[4] - keep;
    pdu::write_line(g.slot[0], nl);
    if (g.has_text) pdu::set_text_origin(g.text, pdu::line_start(nl));
    g.finish_range(nl);
    return 0;
  }
  if (g.sub == 19 || g.sub == 20 || g.has_leader) {
    rl_common_finish(g, fr, nl);
    return 0;
  }
  const int32_t old_angle = g.has_text ? pdu::text_angle(g.text) : 0;
  pdu::write_line(g.slot[0], nl);
  // The frame still carries the old extension start to Q, so the text moves rigidly with the
  // extension line.
  fr.move(g.text);
  rl_text_angle(g, nl, old_angle);
  return 0;
}

int32_t rl_finish(Layout& g, Frames& fr, const Line& nl) {
  if (g.type == ELEM_DIM_3016) rl_finish_3016(g, nl);
  else rl_common_finish(g, fr, nl);
  return 0;
}

// Set kind 1: the dimension between the points P and Q.
int32_t rl_two_point(Layout& g, const Pt& p, const Pt& q) {
  const int32_t k = g.sub;
  if (k == 4) {
    if (g.type != ELEM_DIM_3015 && g.type != ELEM_DIM_3016) return -1;
    Line old = g.dl;
    if (g.type == ELEM_DIM_3016) g.range_into(&old);
    Line nl{};
    int32_t st = 0;
    // Coincident points define no direction, so the old one is kept with a length of tol(); the
    // turn computed below then still has a line to work with.
    if (C_geom_ptlpt(p.data(), q.data(), nl.data(), &st) != 0 || st != 0) {
      nl = pdu::line_through(old, p);
      nl[3] = pdu::line_param(nl, p);
      double sign = old[4] >= old[3] ? 1.0 : -1.0;
      nl[4] = nl[3] + sign * pdu::tol();
      if (sign < 0.0) std::swap(nl[3], nl[4]);
    }
    double od[2] = {old[1], -old[0]};
    if (old[4] < old[3]) od[0] = -od[0], od[1] = -od[1];
    Pt e = pdu::line_end(nl);
    Frames fr(pdu::turn_angle({0, 0}, {od[0], od[1]}, p, e));
    fr.at(pdu::line_start(old), p);
    return rl_finish(g, fr, nl);
  }
  if (rl_two_ext(k)) {
    if (!g.has_e1 || !g.has_e2) return -1;
    Pt m{};
    int32_t err = 0;
    // m is where the old dimension line meets the first extension line. Carried along with that
    // line, it fixes how far the new dimension line stands off from P-Q.
    if (C_intsc_lnxln(g.dl.data(), g.e1.data(), m.data(), &err) != 0) m = pdu::line_start(g.dl);
    const Pt s1 = pdu::line_start(g.e1), s2 = pdu::line_start(g.e2);
    Frames fr(pdu::turn_angle(s1, s2, p, q));
    fr.at(s1, p);
    Line e1 = fr.transfer(g.e1);
    // Set again because transfer has moved the frame's target origin.
    fr.at(s1, p);
    m = fr.point(m);
    fr.at(s2, q);
    Line e2 = fr.transfer(g.e2);
    Line pq = pdu::line_from(p, q, g.dl, &e1);
    rl_oblique(g, pq, &e1, &e2, &m);
    pdu::write_line(g.slot[2], e1);
    pdu::write_line(g.slot[3], e2);
    // The dimension line runs parallel to P-Q through m and ends where it meets the second
    // extension line, so it follows any oblique turn made above.
    Line carrier = pdu::line_through(pq, m);
    Pt x{};
    if (C_intsc_lnxln(carrier.data(), e2.data(), x.data(), &err) != 0) x = pdu::line_foot(carrier, q);
    Line nl = pdu::line_from(m, x, carrier, &e1);
    fr.at(s2, q);
    return rl_finish(g, fr, nl);
  }
  if (rl_one_ext(k)) {
    if (!g.has_e1) return -1;
    double od[2] = {g.dl[1], -g.dl[0]};
    if (g.dl[4] < g.dl[3]) od[0] = -od[0], od[1] = -od[1];
    Frames fr(pdu::turn_angle({0, 0}, {od[0], od[1]}, p, q));
    fr.at(pdu::line_start(g.e1), q);
    fr.move(g.slot[2]);
    Line moved = g.dl;
    {
      // A copy does the transfer, because fr must still carry the extension start to Q when the
      // finish moves the text.
      Frames f2 = fr;
      moved = f2.transfer(g.dl);
    }
    Line nl = moved;
    nl[3] = pdu::line_param(moved, p);
    nl[4] = pdu::line_param(moved, q);
    return rl_one_ext_finish(g, fr, nl);
  }
  return -1;
}

// Set kinds 2, 3, 4 and 7: distances measured along (or, turned, square
// to) the reference line L.
int32_t rl_projected(Layout& g, const Pt& p, const Pt& q, const Line& l) {
  const int32_t k = g.sub;
  if (rl_two_ext(k)) {
    if (!g.has_e1 || !g.has_e2) return -1;
    // The feet of the old ends show which way along L the dimension ran. If the old line stood
    // square to L the feet coincide, and L's own ends give the direction.
    Pt fa = pdu::line_foot(l, pdu::line_start(g.dl)), fb = pdu::line_foot(l, pdu::line_end(g.dl));
    if (pdu::dist(fa, fb) <= pdu::tol()) fa = pdu::line_start(l), fb = pdu::line_end(l);
    Frames fr(pdu::turn_angle(pdu::line_start(g.dl), pdu::line_end(g.dl), fa, fb));
    const Pt s1 = pdu::line_start(g.e1);
    fr.at(s1, p);
    Line e1 = fr.transfer(g.e1);
    fr.at(s1, p);
    Pt start = fr.point(pdu::line_start(g.dl));
    Line carrier = pdu::line_through(l, start);
    Pt r{};
    int32_t err = 0;
    if (C_intsc_lnxln(carrier.data(), e1.data(), r.data(), &err) != 0) r = pdu::line_foot(carrier, p);
    // How far the extension line runs past the dimension line; the second one gets the same
    // overshoot.
    double o = pdu::dist(pdu::line_end(e1), r);
    if (g.type == ELEM_DIM_3015 && g.stored(1) != 0.0) {
      Line par = pdu::line_through(e1, q);
      Pt rq{};
      if (C_intsc_lnxln(carrier.data(), par.data(), rq.data(), &err) != 0) rq = q;
      // Unequal slanted lengths from P and Q mean that the oblique position no longer fits. The
      // first extension line is then set square to the dimension line, the overshoot shortened by
      // the cosine (2 at 60 degrees becomes 1), and the stored angle cleared so that a later
      // layout starts out square.
      if (std::fabs(pdu::dist(p, r) - pdu::dist(q, rq)) > pdu::tol()) {
        o *= std::cos(g.stored(1) * kPi / 180.0);
        r = pdu::line_foot(carrier, p);
        bool back = e1[4] < e1[3];
        e1 = pdu::line_from(p, r, e1, nullptr);
        e1[4] += o;
        if (back) pdu::reverse(&e1);
        g.store(1, 0.0);
      }
    }
    pdu::write_line(g.slot[2], e1);
    Pt x{};
    Line e2{};
    // Q already lies on the dimension line, so no line from Q to it can be formed; the second
    // extension line is just the overshoot, running the same way as the first.
    if (std::fabs(C_geom_reldis(carrier.data(), q.data())) <= pdu::tol()) {
      e2 = pdu::line_through(e1, q);
      if (e1[4] < e1[3]) pdu::reverse(&e2);
      e2[3] = pdu::line_param(e2, q);
      e2[4] = e2[3] + o;
      x = q;
    } else {
      Line across = pdu::line_through(e1, q);
      if (C_intsc_lnxln(carrier.data(), across.data(), x.data(), &err) != 0) x = pdu::line_foot(carrier, q);
      e2 = pdu::line_from(q, x, e1, nullptr);
      e2[4] += o;
    }
    pdu::write_line(g.slot[3], e2);
    Line nl{};
    // A measured distance of zero still gets a line of length tol(), so its direction along L is
    // not lost.
    if (pdu::dist(r, x) <= pdu::tol()) {
      nl = pdu::line_through(carrier, r);
      nl[3] = pdu::line_param(nl, r);
      nl[4] = nl[3] + pdu::tol();
    } else {
      nl = pdu::line_from(r, x, carrier, &e1);
    }
    fr.at(pdu::line_start(g.e2), q);
    return rl_finish(g, fr, nl);
  }
  if (k == 4) {
    if (g.type != ELEM_DIM_3015 && g.type != ELEM_DIM_3016) return -1;
    Line old = g.dl;
    if (g.type == ELEM_DIM_3016) g.range_into(&old);
    Line through = pdu::line_through(l, p);
    // The length is the distance of P and Q along L: the line starts at P and ends at the foot of
    // Q on the parallel through P.
    Pt f = pdu::line_foot(through, q);
    Line nl{};
    if (pdu::dist(p, f) <= pdu::tol()) {
      nl = through;
      if (l[4] < l[3]) pdu::reverse(&nl);
      nl[3] = pdu::line_param(nl, p);
      nl[4] = nl[3] + pdu::tol();
    } else {
      nl = pdu::line_from(p, f, through, nullptr);
    }
    double od[2] = {old[1], -old[0]};
    if (old[4] < old[3]) od[0] = -od[0], od[1] = -od[1];
    Frames fr(pdu::turn_angle({0, 0}, {od[0], od[1]}, p, pdu::line_end(nl)));
    fr.at(pdu::line_start(old), p);
    return rl_finish(g, fr, nl);
  }
  if (rl_one_ext(k)) {
    if (!g.has_e1) return -1;
    Pt fp = pdu::line_foot(l, p), fq = pdu::line_foot(l, q);
    Frames fr(pdu::turn_angle(pdu::line_start(g.dl), pdu::line_end(g.dl), fp, fq));
    fr.at(pdu::line_start(g.e1), q);
    fr.move(g.slot[2]);
    // The carried old end fixes how far the line stands off, and the foot of P gives the other
    // end. The line is parallel to L.
    Pt end = fr.point(pdu::line_end(g.dl));
    Line nl = pdu::line_through(l, end);
    nl[3] = pdu::line_param(nl, p);
    nl[4] = pdu::line_param(nl, end);
    if (nl[3] > nl[4]) pdu::reverse(&nl);
    if (std::fabs(nl[4] - nl[3]) < pdu::tol()) nl[4] = nl[3] + pdu::tol();
    return rl_one_ext_finish(g, fr, nl);
  }
  return -1;
}

// Set kind 9: the dimension from P along the turned line L.
int32_t rl_midpoint(Layout& g, const Pt& p, const Line& l) {
  // The old length is not measured anew: the old end is carried over by the frame and projected on
  // the line through P, with the same fallback for coinciding feet as in rl_projected.
  Pt fa = pdu::line_foot(l, pdu::line_start(g.dl)), fb = pdu::line_foot(l, pdu::line_end(g.dl));
  if (pdu::dist(fa, fb) <= pdu::tol()) fa = pdu::line_start(l), fb = pdu::line_end(l);
  Frames fr(pdu::turn_angle(pdu::line_start(g.dl), pdu::line_end(g.dl), fa, fb));
  fr.at(pdu::line_start(g.dl), p);
  Pt end = fr.point(pdu::line_end(g.dl));
  Line nl = pdu::line_through(l, p);
  nl[3] = pdu::line_param(nl, p);
  nl[4] = pdu::line_param(nl, end);
  if (nl[3] > nl[4]) pdu::reverse(&nl);
  return rl_finish(g, fr, nl);
}

// Checks the member's element type before reading, so a set built differently makes
// pdu_dim_relayout return -1 before anything has been written.
bool rl_point(const ElemPtr& set, int32_t i, Pt* p) {
  ElemPtr m{};
  return pdu::set_member(set, i, &m) && C_mgqry_getgt(&m) == ELEM_POINT && C_mgqry_retrve(&m, 2, 0, p->data()) == 0;
}

bool rl_line(const ElemPtr& set, int32_t i, Line* l) {
  ElemPtr m{};
  return pdu::set_member(set, i, &m) && C_mgqry_getgt(&m) == ELEM_LINE && pdu::read_line(m, l);
}

// A quarter turn of the normal; offset and parameters remain those of the unturned line. That is
// enough because the layouts take the direction from it, through line_through or the difference
// between two feet, and not its position.
void rl_turn(Line* l) {
  double nx = (*l)[0], ny = (*l)[1];
  (*l)[0] = -ny;
  (*l)[1] = nx;
}

}  // namespace

extern "C" {

// The record is copied first, so the outputs may share storage with the input.
void pdu_line_endpts(const double* line, double* start, double* end) {
  Line l{line[0], line[1], line[2], line[3], line[4]};
  Pt s = pdu::line_start(l), e = pdu::line_end(l);
  start[0] = s[0];
  start[1] = s[1];
  end[0] = e[0];
  end[1] = e[1];
}

int32_t pdu_dim_relayout(const ElemPtr* dimension) {
  Layout g;
  // Loading has to come first: it keeps the old line, text origin and arrow ends that the layouts
  // compare with the new geometry.
  g.load(*dimension);
  ElemPtr set{};
  if (pdu_dimset_find(dimension, &set) == 0 || elem_is_null(set)) return -1;
  const int32_t kind = C_mgqry_getsgt(&set);
  if (kind < 1 || kind > 10 || !g.has_dl) return -1;
  Pt p{}, q{};
  // What the reference value is measured on: the reference line, the new
  // dimension arc or the circle.
  double measured[5] = {};
  int32_t rc = -1;
  switch (kind) {
    case 1:
      if (!rl_point(set, 2, &p) || !rl_point(set, 3, &q)) return -1;
      rc = rl_two_point(g, p, q);
      break;
    case 2:
    case 3:
    case 4:
    case 7: {
      // The member positions of the two points depend on the kind: 3 and 4 for kind 7, 5 and 6 for
      // kinds 2 to 4. The reference line is member 2 in both cases.
      if (kind == 7 ? !rl_point(set, 3, &p) || !rl_point(set, 4, &q) : !rl_point(set, 5, &p) || !rl_point(set, 6, &q))
        return -1;
      Line l{};
      if (!rl_line(set, 2, &l)) return -1;
      if (kind == 7) rl_turn(&l);
      rc = rl_projected(g, p, q, l);
      std::copy(l.begin(), l.end(), measured);
      break;
    }
    case 9: {
      Pt a{}, b{};
      Line l{};
      if (!rl_point(set, 6, &a) || !rl_point(set, 7, &b) || !rl_line(set, 2, &l)) return -1;
      // The dimension starts midway between the two points: (0, 0) and (10, 4) give (5, 2).
      p = {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0};
      rl_turn(&l);
      rc = rl_midpoint(g, p, l);
      std::copy(l.begin(), l.end(), measured);
      break;
    }
    case 5:
    case 8:
      rc = pdu::angular_layout(g, set, measured);
      break;
    case 6:
    case 10: {
      ElemPtr circle{};
      if (!pdu::set_member(set, 2, &circle) || C_mgqry_retrve(&circle, 3, 0, measured) != 0) return -1;
      rc = pdu::radial_layout(g, measured);
      break;
    }
    default:
      return -1;
  }
  // The drafting module keeps the arrow heads apart from the dimension
  // line; a layout that did not complete the dimension moves them here,
  // also after a refusal that had moved the line already.
  g.carry_arrows();
  // Measuring comes after the layout and the arrow heads because it loads the dimension again and
  // may refit its line to the new text. Its own result is dropped; the caller gets that of the
  // layout.
  if (rc == 0 && C_mgqry_getgt(&set) == ELEM_CONSTR_SET_3032) pdu_dim_refvalue(dimension, kind, p.data(), q.data(), measured);
  return rc;
}

}  // extern "C"
