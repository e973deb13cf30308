// Method 3 of the polyline command: one segment of a polyline moved
// parallel to itself (through a picked point, through a position, or by a
// keyed distance toward a position), its two vertices recomputed where
// the moved segment crosses its neighbours; an end segment takes its free
// end along.  The reply repeats the last move.
#include <cmath>

#include "draftfn/polylines/polyline_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kShMsgPick = 110, kShMsgMove = 111, kShMsgAgain = 126, kShMsgSide = 112;
constexpr int32_t kShMsgEnd = 140, kShMsgInner = 141, kShMsgDistance = 139;
// A move whose neighbour runs parallel to the moved segment has no vertex
// there: the construction is not possible.
constexpr int32_t kShMsgParallel = 40;
// The smallest keyed distance that is taken.
constexpr double kShDistanceMin = 0.0;

// The picked segment: its index, line record, its neighbours' records
// (zero when absent) and whether it is the first or the last.
struct ShSegment {
  int32_t index = 0;
  double line[5] = {};
  double prev[5] = {};
  double next[5] = {};
  int32_t end = 0;
};

void sh_draw(const ElemPtr& e, int32_t off) {
  int32_t status = 0;
  SSR_ssr_ssr(5, off, &e, &status);
}

// The segment of p at a pick: 0, 1 when none lies there.
int32_t sh_seg3(const ElemPtr& p, const double* pick, ShSegment* s) {
  *s = ShSegment{};
  int32_t m = 0, status = 2;
  C_mgqry_plseg(2, &p, nullptr, &m, nullptr, &status);
  if (C_mgqry_plseg(1, &p, pick, &s->index, s->line, &status) != 0 || status == 2) return 1;
  s->end = s->index == 1 || s->index == m ? 1 : 0;
  if (s->end == 0 || s->index != 1) {
    int32_t k = s->index - 1;
    C_mgqry_plseg(3, &p, nullptr, &k, s->prev, &status);
  }
  if (s->end == 0 || (s->index == 1 && m != 1)) {
    int32_t k = s->index + 1;
    C_mgqry_plseg(3, &p, nullptr, &k, s->next, &status);
  }
  return 0;
}

// The point of parameter t on a line record (the lines' layout: t along
// (ny, -nx), c along the normal).
void sh_pointat(const double* line, double t, double* at) {
  at[0] = t * line[1] + line[2] * line[0];
  at[1] = -t * line[0] + line[2] * line[1];
}

// The moved segment's crossing with a neighbour: false when they run
// parallel.
bool sh_cross(const double* line, const double* other, double* at) {
  int32_t error = 0;
  C_intsc_lnxln(line, other, at, &error);
  return error == 0 && std::isfinite(at[0]) && std::isfinite(at[1]);
}

}  // namespace

// Moves segment s of p by v: 0, or 1 (the polyline as it was) when a
// neighbour is parallel to the moved segment.
int32_t fklc_plmvseg(const ElemPtr* p, ShSegment* s, double v) {
  double line[5];
  for (int k = 0; k < 5; ++k) line[k] = s->line[k];
  line[2] += v;
  int32_t m = 0, status = 0;
  C_mgqry_plseg(2, p, nullptr, &m, nullptr, &status);
  double e1[2], e2[2], vi[2] = {0, 0}, vj[2] = {0, 0};
  sh_pointat(line, line[3], e1);
  sh_pointat(line, line[4], e2);
  const int32_t i = s->index;
  bool ok = true;
  if (m == 1) {
    vi[0] = e1[0], vi[1] = e1[1], vj[0] = e2[0], vj[1] = e2[1];
  } else if (s->end == 0) {
    ok = sh_cross(line, s->prev, vi) && sh_cross(line, s->next, vj);
  } else if (i == 1) {
    vi[0] = e1[0], vi[1] = e1[1];
    ok = sh_cross(line, s->next, vj);
  } else {
    ok = sh_cross(line, s->prev, vi);
    vj[0] = e2[0], vj[1] = e2[1];
  }
  if (!ok) {
    DLM_msg_pcmsg(kShMsgParallel);
    return 1;
  }
  sh_draw(*p, 1);
  fklc_pl::rmvhdinf(p);
  const double both[4] = {vi[0], vi[1], vj[0], vj[1]};
  C_mgrpl_replce(p, 4, 2 * i - 1, both);
  s->line[2] = line[2];
  // The segment's record follows its moved vertices (their span).
  double rec[5];
  int32_t ps = 0;
  if (C_geom_ptlpt(vi, vj, rec, &ps) == 0 && ps == 0) s->line[3] = rec[3], s->line[4] = rec[4];
  sh_draw(*p, 0);
  return 0;
}

namespace {

// The keyed distance and the side: 0 with v, 80 menu pick, 90 end.
int32_t sh_ofs(const ElemPtr& p, const ShSegment& s, double* v) {
  double d = 0.0;
  int32_t keyed = 0, a = 0;
  DLM_attn_keydbl(1, &keyed, &d);
  DLM_msg_pcmsgd(kShMsgDistance, 1, &d);
  while (!(d > kShDistanceMin)) {
    DLM_attn_attn(4, &a);
    if (a == DLM_ATTN_KEYIN) {
      DLM_attn_keydbl(1, &keyed, &d);
      DLM_msg_pcmsgd(kShMsgDistance, 1, &d);
    } else if (a == DLM_ATTN_MENU && fklc_plmenu() != 0) {
      return fklc_pl::kGridMenu;
    } else if (a == DLM_ATTN_END) {
      return fklc_pl::kGridEnd;
    }
  }
  for (;;) {
    DLM_msg_pcmsg(kShMsgSide);
    DLM_msg_pcmsgd(kShMsgDistance, 1, &d);
    DLM_attn_attn(2, &a);
    if (a == DLM_ATTN_POSITION) break;
    if (a == DLM_ATTN_MENU && fklc_plmenu() != 0) return fklc_pl::kGridMenu;
    if (a == DLM_ATTN_END) return fklc_pl::kGridEnd;
  }
  // The foot of the position on the segment's line, and the keyed
  // distance (view units) from it toward the position.
  double q[2], f[2], a1[2], a2[2], axis[5], qv[2], fv[2];
  DLM_attn_ind(q);
  C_mgqry_plsegp(&p, s.index, a1, a2);
  C_intsc_ptxln(q, s.line, f);
  if (std::hypot(q[0] - f[0], q[1] - f[1]) <= UNITS.distance_tol) {
    *v = 0.0;
    return 0;
  }
  int32_t view = 0;
  C_meqry_getax(&view, axis);
  C_geom_t2dpt(2, axis, q, qv);
  C_geom_t2dpt(2, axis, f, fv);
  const double len = std::hypot(qv[0] - fv[0], qv[1] - fv[1]);
  const double dv[2] = {(qv[0] - fv[0]) * d / len, (qv[1] - fv[1]) * d / len};
  fklc_plmove(2, a1, dv);
  fklc_plmove(2, a2, dv);
  double moved[5];
  int32_t ps = 0;
  C_geom_ptlpt(a1, a2, moved, &ps);
  *v = ps == 0 ? moved[2] - s.line[2] : 0.0;
  return 0;
}

// The finish: a one-point polyline goes, another gets its normal look.
void sh_end(ElemPtr* p) {
  if (fklc_pl::exists(*p)) {
    int32_t status = 0;
    if (fklc_pl::count(*p) == 1) {
      fklc_detach(p);
      C_mgers_erasee(p, &status);
    } else {
      sh_draw(*p, 1);
      C_mgrpl_elmupd(p, &status);
      fklc_plnorm(p);
      FKLCCM.work = FKLCCM.second = FKLCCM.mark = fklc_pl::none();
    }
  }
  C_mgqry_update(1);
}

}  // namespace

int32_t fklc_plshift(int32_t* attention) {
  ElemPtr p = fklc_pl::none();
  ShSegment seg;
  for (;;) {
    // The start: the grid prompt.
    if (fklc_pl::exists(p)) fklc_pl::normal(&p);
    FKLCCM.work = p;
    int32_t t = fklc_plgrid();
    if (t == fklc_pl::kGridMenu) {
      if (fklc_plmenu() == 2) return sh_end(&p), 0;
      continue;
    }
    if (t == fklc_pl::kGridEnd) return sh_end(&p), 1;
    if (FKLCCM.grid_ready == 0 && FKLCCM.snap == fklc_pl::kSnapGrid) continue;
    if (FKLCCM.snap == fklc_pl::kSnapFree) DLM_msg_clrlin(3);
    DLM_msg_clrlin(2);
    DLM_msg_pcmsg(kShMsgPick);
    // The polyline and its segment.
    bool restart = false;
    for (;;) {
      int32_t a = DLM_ATTN_PICK;
      if (t != fklc_pl::kGridPolyline) {
        C_mgoper_sttrvs(4, 0, 0, 0, 0, 0, 0, 0, 0);
        DLM_attn_attn(1, &a);
      }
      t = 0;
      DLM_msg_clrlin(3);
      *attention = a;
      if (a == DLM_ATTN_MENU) {
        const int32_t r = fklc_plmenu();
        if (r == 2) return sh_end(&p), 0;
        if (r == 1) {
          restart = true;
          break;
        }
        continue;
      }
      if (a == DLM_ATTN_END) return sh_end(&p), 1;
      ElemPtr e{}, member{};
      int32_t type[2] = {}, member_type[2] = {};
      double pick[2];
      DLM_attn_select(&e, type, &member, member_type, pick);
      if (C_mgqry_elmchk(&e) == 0) {
        restart = true;
        break;
      }
      if (type[0] != ELEM_CURVE_21) continue;
      p = e;
      int32_t status = 0;
      sh_draw(p, 1);
      C_mgrpl_elmupd(&p, &status);
      C_disp_bright(2, &p);
      FKLCCM.work = p;
      if (sh_seg3(p, pick, &seg) == 0) break;
    }
    if (restart) continue;
    // The segment loop.
    bool moved = false;
    double v = 0.0;
    for (;;) {
      DLM_msg_pcmsg(moved ? kShMsgAgain : kShMsgMove);
      DLM_msg_pcmsg(seg.end ? kShMsgEnd : kShMsgInner);
      C_mgoper_sttrvs(4, 1, 0, 0, 0, 0, 0, 0, 0);
      int32_t a = 0;
      DLM_attn_attn(15, &a);
      *attention = a;
      if (a == DLM_ATTN_PICK) {
        ElemPtr e{}, member{};
        int32_t type[2] = {}, member_type[2] = {};
        double pick[2];
        DLM_attn_select(&e, type, &member, member_type, pick);
        if (type[0] == ELEM_POINT) {
          double q[2];
          C_mgqry_retrve(&e, 2, 0, q);
          v = seg.line[0] * q[0] + seg.line[1] * q[1] - seg.line[2];
          moved = fklc_plmvseg(&p, &seg, v) == 0;
        } else if (type[0] == ELEM_CURVE_21 && C_mgqry_elmchk(&e) != 0) {
          int32_t status = 0;
          sh_draw(p, 1);
          C_mgrpl_elmupd(&p, &status);
          fklc_plnorm(&p);
          C_disp_bright(2, &e);
          FKLCCM.work = e;
          ShSegment other;
          if (sh_seg3(e, pick, &other) == 0) {
            p = e;
            seg = other;
            DLM_msg_clrlin(3);
            moved = false;
          }
        } else if (type[0] != ELEM_CURVE_21) {
          moved = false;
        }
      } else if (a == DLM_ATTN_POSITION) {
        double q[2];
        DLM_attn_ind(q);
        fklc_plsnap(2, q);
        v = seg.line[0] * q[0] + seg.line[1] * q[1] - seg.line[2];
        moved = fklc_plmvseg(&p, &seg, v) == 0;
      } else if (a == DLM_ATTN_KEYIN) {
        const int32_t r = sh_ofs(p, seg, &v);
        if (r == fklc_pl::kGridEnd) return sh_end(&p), 1;
        if (r == fklc_pl::kGridMenu) {
          const int32_t m = fklc_plmenu();
          if (m == 2) return sh_end(&p), 0;
          if (m == 1) break;
          continue;
        }
        moved = fklc_plmvseg(&p, &seg, v) == 0;
      } else if (a == DLM_ATTN_REPLY) {
        if (moved) moved = fklc_plmvseg(&p, &seg, v) == 0;
      } else if (a == DLM_ATTN_MENU) {
        const int32_t m = fklc_plmenu();
        if (m == 2) return sh_end(&p), 0;
        if (m == 1) break;
      } else if (a == DLM_ATTN_END) {
        return sh_end(&p), 1;
      }
    }
  }
}
