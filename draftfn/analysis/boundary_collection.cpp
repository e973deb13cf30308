// The boundary of a region: the prompts and menu around the model
// database's boundary builder, and the walk that runs along the collected
// elements and feeds their points to the integrator (lines by their ends,
// arcs as area-keeping chords, curves sampled by their parameter).
#include <algorithm>
#include <cmath>

#include "draftfn/analysis/boundary_collection.h"
#include "draftfn/analysis/mass_properties.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/boundary_builder.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace draftfn_analysis {

namespace {

constexpr int32_t kBoundaryBlock = 24;
constexpr double kKeyinThreshold = 1e-9;
constexpr int32_t kMaxChords = 2000;
// The chord height is the display tolerance (in view units); the angle of
// one chord is twice the half-angle of a chord of that height.
constexpr double kChordHeight = 1.0, kChordAngle = 2.0;
constexpr int32_t kWalkPoint = 0;

// The ends of a boundary element in model coordinates; a full circle
// starts and ends at its start angle.  False for an element without ends.
bool element_ends(const ElemPtr& e, double* s, double* t) {
  int32_t status = 1;
  if (C_mgqry_endpts(&e, s, t, nullptr, nullptr, &status) == 0 && status == 0) return true;
  double arc[5];
  if (C_mgqry_getgt(&e) != 3 || C_mgqry_retrve(&e, 5, 0, arc) != 0) return false;
  s[0] = t[0] = arc[0] + arc[2] * std::cos(arc[3]);
  s[1] = t[1] = arc[1] + arc[2] * std::sin(arc[3]);
  return true;
}

// On the calling item's own menu, so that the same group numbers of the
// block's other menus keep their state.
void grey(const BoundaryMenu& m, int32_t flag, int32_t group, int32_t item) {
  DLM_menu_enabled(flag, m.menu, group, item);
}

}  // namespace

// One mass integrator step with the point p (view coordinates).
void mass_sink(const double* p) {
  FKANCM.exchange[0] = p[0];
  FKANCM.exchange[1] = p[1];
  FKANCM.state = kWalkPoint;
  fkan_bndacc();
}

int32_t fkan_bndcoll(const BoundaryMenu& m, double chain_length, int32_t* ctl, void* work, ElemPtr* list,
                     int32_t* sides) {
  const int32_t pair[2] = {m.group[0], m.group[1]};
  for (;;) {
    int32_t r = C_bnd_create(ctl, pair, work, list, sides, 0);
    if (r == DLM_ATTN_MENU) {
      int32_t g = 0, i = 0;
      DLM_attn_mnuslt(&g, &i);
      if (g == -1) return DLM_ATTN_MENU;
      if (g == m.group[0] && (i == m.a[0] || i == m.a[2]) && ctl[2] > 0) {
        // Another way of giving the boundary starts it afresh.
        C_bnd_hlrels(1, 0);
        for (int32_t k = 0; k < ctl[2]; ++k) sides[k] = kSideFree;
        ctl[2] = 0;
      } else if (g == m.group[2] && i == m.b[0]) {
        ctl[1] = 0;
        C_bnd_chainlen(0, ctl[2], list, chain_length);
      } else if (g == m.group[2] && i == m.b[1]) {
        grey(m, 0, m.group[2], m.b[1]);
        ctl[1] = C_bnd_lstattn(&BOUND.last_attention);
        grey(m, 1, m.group[2], m.b[1]);
        if (ctl[1] != DLM_ATTN_MENU && ctl[1] != DLM_ATTN_END) ctl[1] = 0;
      }
      continue;
    }
    if (r == DLM_ATTN_END || r > DLM_ATTN_END) return r;
  }
}

int32_t fkan_bndpick(const BoundaryMenu& m, double chain_length, int32_t* ctl, void* work, ElemPtr* list,
                     int32_t* sides) {
  ctl[3] = 0;
  ctl[0] = 1;
  ctl[6] = 1;
  int32_t way = DLM_menu_query(m.group[0]);
  if (way == m.a[1]) {
    DLM_menu_change(-1, m.group[0], m.a[2]);
    way = m.a[2];
  }
  grey(m, 1, m.group[0], m.a[0]);
  grey(m, 1, m.group[0], m.a[2]);
  grey(m, 0, m.group[0], m.a[1]);
  grey(m, 0, m.group[1], m.b[2]);
  auto collect = [&]() {
    DLM_msg_setblock(kBoundaryBlock);
    const int32_t r = fkan_bndcoll(m, chain_length, ctl, work, list, sides);
    DLM_msg_endblock(kBoundaryBlock);
    return r;
  };
  int32_t r = 0;
  for (;;) {
    if (r == 0) {
      DLM_prompt_prep(63);
      const bool picks = way == m.a[2];
      if (FKANCM.region_item != 0) {
        DLM_msg_pcmsg(picks ? 261 : 262);
        DLM_attn_attn(picks ? 1 : 2, &r);
      } else {
        DLM_msg_setblock(kBoundaryBlock);
        DLM_msg_pcmsg(picks ? 19 : 20);
        DLM_attn_attn(picks ? 5 : 6, &r);
        DLM_msg_endblock(kBoundaryBlock);
      }
    }
    if (r == DLM_ATTN_PICK || r == DLM_ATTN_POSITION) {
      ctl[1] = r;
      return collect();
    }
    if (r == DLM_ATTN_KEYIN) {
      r = 0;
      ctl[3] = 2;
      int32_t keyed = 0;
      double v = 0.0;
      DLM_attn_keydbl(1, &keyed, &v);
      FKANCM.exchange[2] = std::fabs(v);
      if (!(FKANCM.exchange[2] > kKeyinThreshold)) continue;
      DLM_msg_pcmsgd(91, 1, &FKANCM.exchange[2]);
      ctl[1] = 0;
      return collect();
    }
    if (r != DLM_ATTN_MENU) return r;  // 4, 6 and anything else
    int32_t g = 0, i = 0;
    DLM_attn_mnuslt(&g, &i);
    if (g == -1) return DLM_ATTN_MENU;
    r = 0;
    if (g == m.group[0] && (i == m.a[0] || i == m.a[2])) {
      way = i;
    } else if (g == m.group[2] && i == m.b[0]) {
      DLM_msg_setblock(kBoundaryBlock);
      DLM_msg_pcmsgd(24, 1, &chain_length);
      DLM_msg_endblock(kBoundaryBlock);
    } else if (g == m.group[2] && i == m.b[1]) {
      DLM_msg_setblock(kBoundaryBlock);
      grey(m, 0, m.group[2], m.b[1]);
      const int32_t a = C_bnd_lstattn(&BOUND.last_attention);
      grey(m, 1, m.group[2], m.b[1]);
      DLM_msg_endblock(kBoundaryBlock);
      if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) r = a;
    }
  }
}

int32_t fkan_bndwalk(const double* axis, int32_t count, const ElemPtr* list, const int32_t* sides, double* point,
                     PointSink sink) {
  // An empty list has no start and no end: it walks no point.
  if (count <= 0) return 0;
  double p[2], s[2], e[2], prev_end[2] = {0, 0};
  if (C_bnd_startpt(list, sides[0], p) != 0) return -1;
  C_geom_t2dpt(2, axis, p, point);
  if (FKANCM.totals_started == 0) {
    FKANCM.origin[0] = point[0];
    FKANCM.origin[1] = point[1];
  }
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) C_tool1_dpsto(prev_end, point, 2);
    const ElemPtr& el = list[i];
    const int32_t type = C_mgqry_getgt(&el);
    if (type != 2 && type != 3 && type != 15) return -1;
    if (!element_ends(el, p, e)) return -1;
    C_geom_t2dpt(2, axis, p, s);
    C_geom_t2dpt(2, axis, e, p);
    C_tool1_dpsto(p, e, 2);
    int32_t forward = 1;
    if (C_geom_endmatch(s, e, point) == 2) {
      std::swap(s[0], e[0]);
      std::swap(s[1], e[1]);
      forward = 0;
    }
    C_tool1_dpsto(s, point, 2);
    if (type == 2)
      sink(point);
    else if (type == 3)
      fkan_arcpts(el, axis, forward, sink);
    else
      fkan_crvpts(el, axis, forward, sink);
    C_tool1_dpsto(e, prev_end, 2);
  }
  C_tool1_dpsto(prev_end, point, 2);
  return 0;
}

// The arc as chords on the radius that keeps each sector's area, from its
// start point (already current) to the chord point at its end angle.
void fkan_arcpts(const ElemPtr& elem, const double* axis, int32_t forward, PointSink sink) {
  double arc[5] = {0, 0, 0, 0, 0}, tol = 0.0;
  C_mgqry_retrve(&elem, 5, 0, arc);
  C_mgqry_chordtol(&tol);
  const double rs = arc[2] / axis[4], h = tol * kChordHeight;
  int32_t n = 1;
  if (h < rs) {
    const double s = std::sqrt((rs + rs - h) * h);
    const double beta = C_func1_atanx(s, rs - h) * kChordAngle;
    const double chords = std::fabs((arc[4] - arc[3]) / beta);
    n = chords >= kMaxChords ? kMaxChords : std::max(1, static_cast<int32_t>(chords));
  }
  const double sigma = forward ? 1.0 : -1.0;
  const double delta = (arc[4] - arc[3]) / (n * sigma);
  const double a0 = forward ? arc[3] : arc[4];
  const double rr = rs * std::sqrt(std::fabs(delta / std::sin(delta)));
  const double phi = a0 - C_func1_atanx(axis[3], axis[2]);
  double d[2] = {rr * std::cos(phi), rr * std::sin(phi)};
  sink(FKANCM.exchange);
  double centre[2];
  C_geom_t2dpt(2, axis, arc, centre);
  const double cd = std::cos(delta), sd = std::sin(delta);
  for (int32_t k = 0; k < n; ++k) {
    const double x = cd * d[0] - sd * d[1], y = sd * d[0] + cd * d[1];
    d[0] = x;
    d[1] = y;
    const double q[2] = {centre[0] + d[0], centre[1] + d[1]};
    sink(q);
  }
}

// The curve sampled by its parameter in steps of 0.1 (0.05 for the finer
// sub-kinds), span by span along its shown range, in the running sense.
void fkan_crvpts(const ElemPtr& elem, const double* axis, int32_t forward, PointSink sink) {
  sink(FKANCM.exchange);
  const int32_t sub = C_mgqry_getsgt(&elem);
  double step = (sub == 1 || sub == 4) ? 0.05 : 0.1;
  int32_t spans = 0, s0 = 0, s1 = 0;
  double t0 = 0, t1 = 0, closure[2];
  if (C_splin_spinfo(&elem, &spans, &s0, &t0, &s1, &t1, closure) != 0) return;
  const bool wrap = s1 < s0 || (s1 == s0 && t1 < t0), one = s1 == s0;
  int32_t seg = forward ? s0 : s1;
  double t = forward ? t0 : t1;
  if (!forward) step = -step;
  bool first_pass = true;
  // A bound on the samples: every span at the finest step, twice over.
  for (int64_t guard = 0; guard < 60LL * (spans + 2); ++guard) {
    t += step;
    if (!wrap) {
      if (seg < 1 || seg > s1) return;
      if (seg == s0 && (t <= t0 || (one && forward && t >= t1))) return;
      if (seg == s1 && t >= t1) return;
    } else if (!first_pass) {
      if (forward && seg == s1 && t >= t1) return;
      if (!forward && seg == s0 && t <= t0) return;
    }
    if (t <= 0.001 || t >= 1.001) {
      seg += forward ? 1 : -1;
      if (!wrap) {
        if (seg < 1 || seg > s1) return;
      } else if (forward) {
        if (first_pass && seg > spans) {
          seg = 1;
          first_pass = false;
        } else if (!first_pass && seg > s1) {
          return;
        }
      } else {
        if (first_pass && seg < 1) {
          seg = spans;
          first_pass = false;
        } else if (!first_pass && seg < s0) {
          return;
        }
      }
      t = t >= 1.001 ? 0.1 : 1.0;
    }
    double p[2], d1[2], d2[2], q[2];
    if (C_splin_evlpar(&elem, seg + t, p, d1, d2) != 0) return;
    C_geom_t2dpt(2, axis, p, q);
    sink(q);
  }
}

}  // namespace draftfn_analysis
