// Item 3 of the construction family: a picked fillet arc or chamfer line
// rebuilt in place with a new radius (and fillet mode) or a new length and
// angle.  The two elements it joins are found by a walk of the drawing; the
// arc or line and both neighbours get their new data under the same
// element pointers, and the last rebuild can be taken back.
//
// The model's step mark: a rebuild is written over the elements and kept,
// so the item erases its work copies itself and marks the step with (1)
// when it leaves; the undo writes the saved words back.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "draftfn/construction/construction_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr double kRwRadiusBound = 0.0;       // the smallest radius taken (0 makes the corner sharp)
constexpr double kRwZeroRadius = 1.0e-9;     // at or below it the fillet rebuild makes the corner sharp
constexpr double kRwValueBound = 1.0e-6;     // the smallest chamfer length
constexpr double kRwLengthLimit = 1.0e6;     // keyed values above it become kRwLengthCap
constexpr double kRwLengthCap = 1.0e6;
constexpr double kRwFarOffset = 1.0;         // beyond the corner for the reference point of mode 3
constexpr double kRwAngleTol = 1.0e-6;       // the side test of the chamfer rebuild
constexpr double kRwTurn = 2.0 * M_PI;
constexpr int32_t kRwMaxWords = 64;          // an element's data words handled here

// An element's two end points with the directions there: ds belongs to s, de to e. Both directions
// run along the element, so code that wants to look from e back into the element has to negate de.
struct RwEnds {
  double s[2], e[2], ds[2], de[2];
};

// Fails on a bad return value as well as on a bad status, so callers may read the ends after a
// true result without a further test.
bool rw_ends(const ElemPtr* e, RwEnds* out) {
  int32_t st = 1;
  return C_mgqry_endpts(e, out->s, out->e, out->ds, out->de, &st) == 0 && st == 0;
}

// The compound element types (dimensions, hatchings, parts and the like).
bool rw_compound(int32_t t) { return t == 3015 || t == 3016 || (t >= 3018 && t <= 3021) || (t >= 9000 && t <= 9500); }

// Both words count: equal element numbers in different models are different elements.
bool rw_same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }

// A zero pointer is passed over and an erased one is zeroed, so a clean-up may run twice on the
// same variable.
void rw_erase(ElemPtr* e) {
  if (e->elem == 0) return;
  int32_t st = 0;
  C_mgers_erasee(e, &st);
  *e = ElemPtr{0, 0};
}

// The crossing of two elements nearest p and q.
bool rw_cross(const ElemPtr* a, const ElemPtr* b, const double* p, const double* q, double* out) {
  // A side effect to reckon with: each call overwrites both shared reference points in FKCNC2. A
  // caller that needs its own values there must set them after this call, as fkcn_filredo does.
  FKCNC2.p1[0] = p[0], FKCNC2.p1[1] = p[1];
  FKCNC2.p2[0] = q[0], FKCNC2.p2[1] = q[1];
  int32_t st = 1;
  C_intsc_point(a, b, p, q, out, &st);
  return st == 0;
}

// The data length in words (a curve's shown range: 8).
int32_t rw_words(const ElemPtr* e) {
  // The unit is the 32-bit word, so a record of five doubles takes 10. The cap keeps the copies in
  // rw_rebuild inside their kRwMaxWords buffers.
  int32_t type = 0, sub = 0, third = 0, len = 0;
  C_mgqry_gethdr(e, &type, &sub, &third, &len);
  if (type == 15) return 8;
  return len < kRwMaxWords ? len : kRwMaxWords;
}

// A vector of length zero is left as it is instead of being divided by zero.
void rw_unit(double* v) {
  const double l = std::hypot(v[0], v[1]);
  if (l > 0.0) v[0] /= l, v[1] /= l;
}

// Whether the segment from the arc's centre to x crosses the arc.
bool rw_faces(const double* arc, const double* x) {
  // The line through centre and x may cross the full circle on both sides of the centre. A
  // crossing counts when it lies between the two points and its angle falls within the arc.
  double line[5];
  int32_t st = 1;
  C_geom_ptlpt(arc, x, line, &st);
  if (st != 0) return false;
  double x1[2], x2[2];
  int32_t cst = -2;
  C_intsc_lnxcr3(line, arc, x1, x2, &cst);
  if (cst < 0) return false;
  for (const double* p : {x1, x2}) {
    // The position of p along the line, comparable with the range in line[3] and line[4]. With a
    // normal of (0, 1) it is simply p's x: for a segment from 0 to 10 a crossing at 5 counts and
    // one at -5 does not.
    const double t = line[1] * p[0] - line[0] * p[1];
    const bool on_segment = t >= line[3] - UNITS.distance_tol && t <= line[4] + UNITS.distance_tol;
    if (on_segment && C_geom_crangchk(arc, std::atan2(p[1] - arc[1], p[0] - arc[0])) == 1) return true;
  }
  return false;
}

// The end marker of a chamfer line, kept out of the drawing by the
// work-element store.
void rw_marker_off(ElemPtr* marker) { fkcn_marker(2, nullptr, marker); }

// The state of one run of the item, carried from one operator input to the next. R, L and deg are
// kept as the operator sees them and are multiplied by scale, or turned into radians, just before
// a rebuild.
struct Rework {
  // A is the stage: 0 nothing usable picked, 1 picked and ready, 2 rebuilt, 3 rebuild taken back.
  // It decides what a reply means: rebuild in 1 and 3, undo in 2. K is 1 for a fillet arc and 2
  // for a chamfer line.
  int32_t A = 0, K = 0, mode = 1, menu = 1, mask = 1;
  // Set when a rebuild made the corner sharp. The arc still exists then, so that the undo can
  // bring it back; fkcn_rework erases it at the next input that is not a reply.
  bool vanish = false;
  // n1 is the neighbour at the start of the picked element and n2 the one at its end. The rebuilds
  // rely on this pairing.
  ElemPtr picked{}, n1{}, n2{}, marker{};
  double R = 0.0, L = 0.0, angle = 0.0, deg = 0.0;
  double reference[2] = {0, 0}, marker_point[2] = {0, 0};
  // The data words of picked, n1 and n2, in that order, as they were before the last rebuild.
  // Another rebuild overwrites them, so the undo reaches back one step.
  int32_t saved[3][kRwMaxWords] = {};
  int32_t saved_len[3] = {0, 0, 0};
  double scale = 1.0;
};

// Mode 2 marks the elements while they wait for the next input, mode 1 takes the mark off again.
void rw_highlight(Rework* w, int32_t mode) {
  for (const ElemPtr* e : {&w->picked, &w->n1, &w->n2})
    if (e->elem) C_disp_bright(mode, e);
  if (w->K == 2 && w->marker.elem) C_disp_bright(mode, &w->marker);
}

// Menu 1 made current; false when its item is no longer the rework.
bool rw_still_chosen(Rework* w) {
  // With menu set to 1, the next menu answer ends the item in fkcn_rework instead of choosing a
  // fillet mode.
  DLM_menu_setid(1);
  w->menu = 1;
  return DLM_menu_query(1) == 3;
}

// One rebuild with the values given: true when the item goes on.
bool rw_rebuild(Rework* w, double value, double angle) {
  // Computes all new data first and writes afterwards, so a failed computation leaves the three
  // elements untouched. False comes back when the menu no longer stands on this item.
  int32_t sst = 0;
  const ElemPtr* three[3] = {&w->picked, &w->n1, &w->n2};
  for (const ElemPtr* e : three) SSR_ssr_ssr(5, 1, e, &sst);
  if (w->K == 2 && w->marker.elem) rw_marker_off(&w->marker);
  int32_t s = 0;
  int32_t words[3][kRwMaxWords] = {};
  if (w->K == 1) {
    double arc[5];
    s = fkcn_filredo(&w->picked, &w->n1, &w->n2, w->mode, value, w->reference, arc, words[1], words[2]);
    std::memcpy(words[0], arc, sizeof arc);
    // -1 is a success with a sharp corner: the neighbours get new data, while the arc receives its
    // own old record and waits for its removal.
    if (s == -1) w->vanish = true, s = 0;
  } else {
    double line[5], l1[5], l2[5];
    s = fkcn_chmredo(&w->picked, &w->n1, &w->n2, value, angle, line, l1, l2);
    std::memcpy(words[0], line, sizeof line);
    std::memcpy(words[1], l1, sizeof l1);
    std::memcpy(words[2], l2, sizeof l2);
  }
  // Nothing has been written yet. The elements are shown again, the chamfer's marker is made anew
  // because it was erased above, and the operator may try another value.
  if (s != 0) {
    if (s == 1) DLM_msg_pcmsg(18);
    else if (s == 3) DLM_msg_pcmsg(25);
    for (const ElemPtr* e : three) SSR_ssr_ssr(5, 0, e, &sst);
    if (w->K == 2) fkcn_marker(1, w->marker_point, &w->marker);
    rw_highlight(w, 2);
    return true;
  }
  for (const ElemPtr* e : three) fkcn_rmvhdinf(e);
  // The old words must be read before the new ones are written, or the undo would restore the
  // rebuilt state. The length is stored too, so that the undo writes back exactly as many words.
  for (int i = 0; i < 3; ++i) {
    const int32_t n = rw_words(three[i]);
    w->saved_len[i] = n;
    C_mgqry_retrve_l(three[i], n, 0, w->saved[i]);
    C_mgrpl_replce_l(three[i], n, 0, words[i]);
    int32_t ust = 0;
    C_mgrpl_elmupd(three[i], &ust);
  }
  // An arc that is to vanish stays off the screen although it is still in the model.
  if (!w->vanish) SSR_ssr_ssr(5, 0, &w->picked, &sst);
  SSR_ssr_ssr(5, 0, &w->n1, &sst);
  SSR_ssr_ssr(5, 0, &w->n2, &sst);
  if (!rw_still_chosen(w)) return false;
  DLM_msg_pcmsg(57);
  DLM_msg_clrlin(3);
  w->A = 2;
  w->mask = 9;
  return true;
}

// The rebuild values as the operator sees them, checked: true when the
// item goes on.
bool rw_rebuild_shown(Rework* w) {
  // A radius of 0 passes, since it asks for a sharp corner; a negative one is refused. A refusal
  // returns true, so the item goes on with the elements still marked.
  if (w->K == 1) {
    if (w->R < kRwRadiusBound) {
      DLM_msg_pcmsg(18);
      rw_highlight(w, 2);
      return true;
    }
    return rw_rebuild(w, std::fabs(w->R * w->scale), 0.0);
  }
  // The bound is tested on the scaled length: an L of 5 at a scale of 2 is checked and used as 10.
  const double length = std::fabs(w->L * w->scale);
  if (length < kRwValueBound) {
    DLM_msg_pcmsg(18);
    rw_highlight(w, 2);
    return true;
  }
  // Degrees become radians, 45 giving about 0.7854. The sign is dropped because fkcn_chmredo tries
  // the angle to both sides itself.
  return rw_rebuild(w, length, std::fabs(w->deg) * M_PI / 180.0);
}

// A pick: the element and its neighbours.  False when the item ends.
bool rw_pick(Rework* w) {
  // The old marker goes before K can change, since the clean-up elsewhere depends on K still being
  // 2.
  if (w->K == 2) rw_marker_off(&w->marker);
  ElemPtr top{}, member{};
  int32_t tt[2] = {0, 0}, mt[2] = {0, 0};
  double pos[2];
  const bool picked = DLM_attn_select(&top, tt, &member, mt, pos) == 2;
  // The picked element must stand on its own: when top and member differ, the pick hit a part of a
  // larger element, and rebuilding that part is refused.
  if (!picked || !rw_same(top, member) || C_mgqry_elmchk(&member) == 0 || fkcn_pdelm(&member) != 0) {
    DLM_msg_pcmsg(54);
    if (!rw_still_chosen(w)) return false;
    w->A = 0, w->mask = 1;
    return true;
  }
  w->picked = member;
  C_disp_bright(2, &member);
  const int32_t type = C_mgqry_getgt(&member);
  if (type != 2 && type != 3) {
    C_disp_bright(1, &member);
    return true;
  }
  w->K = type == 3 ? 1 : 2;
  const int32_t found = fkcn_nbrs(w->K, &member, &w->n1, &w->n2);
  if (found != 0) {
    C_disp_bright(1, &member);
    // The codes of fkcn_nbrs fall into three groups: 1 to 3 mean a missing neighbour, 4 and 5 more
    // than one candidate at an end, 6 two parallel lines.
    if (found <= 3) DLM_msg_pcmsg(w->K == 1 ? 58 : 59);
    else if (found == 6) DLM_msg_pcmsg(60);
    else DLM_msg_pcmsg(61);
    DLM_msg_pcmsg(54);
    if (!rw_still_chosen(w)) return false;
    w->mask = 1, w->A = 0;
    return true;
  }
  if (w->K == 1) {
    w->mode = fkcn_filmode(&member, &w->n1, &w->n2, w->reference);
    if (w->mode < 0) {
      w->A = 0;
      DLM_msg_pcmsg(18);
      DLM_msg_pcmsg(66);
      return true;
    }
    DLM_menu_setid(4);
    w->menu = 4;
    DLM_msg_pcmsg(61 + w->mode);
    DLM_menu_change(4, 1, w->mode);
  } else {
    DLM_msg_pcmsg(65);
    if (!rw_still_chosen(w)) return false;
  }
  C_disp_bright(2, &w->n1);
  C_disp_bright(2, &w->n2);
  if (w->K == 2) {
    // The marker shows the end from which the length is measured, which is where the chamfer meets
    // n1.
    if (fkcn_chmend(&member, &w->n1, w->marker_point) != 0 || fkcn_marker(1, w->marker_point, &w->marker) != 0) {
      DLM_msg_pcmsg(54);
      return true;
    }
    C_disp_bright(2, &w->marker);
  }
  w->A = 1;
  w->mask = w->K == 1 ? 13 : 15;
  return true;
}

}  // namespace

// Runs the item as a loop: show the current values, wait for an input, take the marks off, then
// act on the answer. The helpers return false to end the loop, and the marker is cleared on the
// way out.
void fkcn_rework(int32_t* answer) {
  C_mgqry_update(1);
  Rework w;
  DLM_menu_setid(1);
  w.mode = DLM_menu_query(1);
  w.R = FKCNCM.radius;
  w.L = FKCNCM.chamfer_length;
  w.angle = FKCNCM.chamfer_angle;
  w.deg = w.angle * 180.0 / M_PI;
  FKCNCM.elements[0] = ElemPtr{0, 0};
  w.scale = fkcn_viewscale();
  DLM_msg_clrlin(2);
  DLM_msg_pcmsg(54);
  for (;;) {
    if (w.A == 1 || w.A == 3) {
      if (w.K == 1) {
        DLM_menu_setid(4);
        w.menu = 4;
        if (w.mode >= 1 && w.mode <= 3) DLM_menu_change(4, 1, w.mode);
        DLM_msg_pcmsgd(55, 1, &w.R);
      } else {
        const double shown[2] = {w.L, w.deg};
        DLM_msg_pcmsgd(56, 2, shown);
      }
    }
    C_mgoper_sttrvs(3, 2, 0, 0, 0, 0, 0, 0, 0);
    DLM_attn_attn(w.mask + 0x1000000, answer);
    DLM_msg_clrlin(3);
    // A reply at this stage is the undo, which needs the arc alive. Any other answer accepts the
    // sharp corner, and the arc is erased for good before that answer is handled.
    if (w.A == 2 && *answer != DLM_ATTN_REPLY && w.vanish) {
      // A corner made sharp: its arc goes now.
      int32_t sst = 0;
      SSR_ssr_ssr(5, 1, &w.picked, &sst);
      rw_erase(&w.picked);
    } else if (w.picked.elem) {
      C_disp_bright(1, &w.picked);
    }
    if (w.n1.elem) C_disp_bright(1, &w.n1);
    if (w.n2.elem) C_disp_bright(1, &w.n2);
    if (w.K == 2 && w.marker.elem) C_disp_bright(1, &w.marker);
    // Cleared in either case: the arc is now gone, or the undo below brings it back.
    w.vanish = false;
    bool goes_on = true;
    if (*answer == DLM_ATTN_MENU) {
      int32_t g = -1, it = -1;
      DLM_attn_mnuslt(&g, &it);
      if (w.menu == 1 || g == -1) {
        goes_on = false;
      } else {
        w.mode = it;
        rw_highlight(&w, 2);
      }
    } else if (*answer == DLM_ATTN_END) {
      goes_on = false;
    } else if (*answer == DLM_ATTN_PICK) {
      goes_on = rw_pick(&w);
    } else if (*answer == DLM_ATTN_POSITION && w.K == 2) {
      double q[2];
      DLM_attn_ind(q);
      // The value 2 means that the chamfer line was reversed. Swapping the neighbours keeps n1 at
      // its start, so the length is now measured along the other element.
      if (fkcn_chmflip(&w.picked, q, w.marker_point) == 2) std::swap(w.n1, w.n2);
      fkcn_marker(3, w.marker_point, &w.marker);
      rw_highlight(&w, 2);
    } else if (*answer == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      if (w.K == 1) {
        double r = w.R;
        DLM_attn_keydbl(1, &keyed, &r);
        w.R = r;
        goes_on = rw_rebuild_shown(&w);
      } else {
        double v[2] = {w.L, w.deg};
        DLM_attn_keydbl(2, &keyed, v);
        if (v[0] > kRwLengthLimit) v[0] = kRwLengthCap;
        if (v[1] > kRwLengthLimit) v[1] = kRwLengthCap;
        // Tested before anything is stored, so a refused length leaves the earlier length and
        // angle in force.
        if (v[0] < kRwValueBound) {
          DLM_msg_pcmsg(18);
          rw_highlight(&w, 2);
        } else {
          w.L = v[0];
          // With a single number keyed the angle stays as it was.
          if (keyed >= 2) w.deg = v[1];
          goes_on = rw_rebuild_shown(&w);
        }
      }
    } else if (*answer == DLM_ATTN_REPLY) {
      if (w.A == 1 || w.A == 3) {
        goes_on = rw_rebuild_shown(&w);
      } else if (w.A == 2) {
        // The undo: the three elements word for word as before the rebuild.
        int32_t sst = 0;
        const ElemPtr* three[3] = {&w.picked, &w.n1, &w.n2};
        for (int i = 0; i < 3; ++i) {
          SSR_ssr_ssr(5, 1, three[i], &sst);
          C_mgrpl_replce_l(three[i], w.saved_len[i], 0, w.saved[i]);
          int32_t ust = 0;
          C_mgrpl_elmupd(three[i], &ust);
          SSR_ssr_ssr(5, 0, three[i], &sst);
        }
        // The rebuild erased the marker, so it has to be created again and not just moved.
        if (w.K == 2) fkcn_marker(1, w.marker_point, &w.marker);
        rw_highlight(&w, 2);
        w.A = 3;
        w.mask = w.K == 1 ? 13 : 15;
      }
    }
    if (!goes_on) break;
  }
  if (w.K == 2) rw_marker_off(&w.marker);
  C_mgqry_update(1);
}

// 0 means the same point. A distance of exactly the tolerance already counts as different.
// fkcn_samedir uses it on direction vectors as well.
int32_t fkcn_ptdiff(const double* p, const double* q) {
  return std::hypot(p[0] - q[0], p[1] - q[1]) >= UNITS.distance_tol ? 1 : 0;
}

// The cross product is compared with a fixed tolerance, so the vectors should have unit length.
// Opposite directions count as parallel: (1, 0) and (-1, 0) give 0.
int32_t fkcn_notpar(const double* u, const double* v) {
  return std::fabs(u[0] * v[1] - u[1] * v[0]) > UNITS.distance_tol ? 1 : 0;
}

// Walks the drawing for the one element touching each end of the given one. Returns 0 when both
// are found, 1 or 2 when the first or second is missing, 3 when both are missing or the ends
// cannot be read, 4 or 5 when an end has several candidates, and 6 for two parallel lines.
int32_t fkcn_nbrs(int32_t kind, const ElemPtr* element, ElemPtr* first, ElemPtr* second) {
  *first = *second = ElemPtr{0, 0};
  RwEnds own;
  if (!rw_ends(element, &own)) return 3;
  // The traversal settings made here are closed by the call with 2 after the loop, so leave the
  // walk by break or by setting result, not by return.
  C_mgoper_rsttrv(1);
  if (kind == 1) C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
  else C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
  int32_t result = 0;
  ElemPtr at{}, next{};
  while (result == 0 && C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    at = next;
    int32_t pst = 1;
    if (C_mgqry_ptrchk(&next, &pst) != 0 || pst != 0) break;
    if (rw_same(next, *element) || fkcn_pdelm(&next) == 1) continue;
    // Only elements of the drawing's own level: a member of a compound
    // element (its one-level-up element a compound) is passed by.
    ElemPtr up{};
    if (C_mgqry_getvwptr(&next, &up) == 0 && up.elem != 0 && !rw_same(up, next) && rw_compound(C_mgqry_getgt(&up))) continue;
    RwEnds c;
    if (!rw_ends(&next, &c)) continue;
    // Curve directions are brought to unit length for the fixed tolerance in fkcn_notpar.
    if (C_mgqry_getgt(&next) == 15) rw_unit(c.ds), rw_unit(c.de);
    // A fillet runs smoothly into its neighbours, so the directions at the shared point must be
    // parallel; a chamfer makes a kink, so they must not be. This keeps apart other elements that
    // end at the same point.
    auto meets = [&](const double* end, const double* dir) {
      for (int k = 0; k < 2; ++k) {
        const double* p = k == 0 ? c.s : c.e;
        const double* d = k == 0 ? c.ds : c.de;
        if (fkcn_ptdiff(p, end) != 0) continue;
        const bool parallel = fkcn_notpar(d, dir) == 0;
        if (kind == 1 ? parallel : !parallel) return true;
      }
      return false;
    };
    if (meets(own.s, own.ds)) {
      if (first->elem != 0) result = 4;
      else *first = next;
    } else if (meets(own.e, own.de)) {
      if (second->elem != 0) result = 5;
      else *second = next;
    }
  }
  if (result == 0) {
    if (first->elem == 0 && second->elem == 0) result = 3;
    else if (first->elem == 0) result = 1;
    else if (second->elem == 0) result = 2;
    else if (C_mgqry_getgt(first) == 2 && C_mgqry_getgt(second) == 2) {
      // Two parallel lines have no corner to rebuild. Their normals are compared, which gives the
      // same answer as their directions.
      double n[2], m[2];
      C_mgqry_retrve(first, 2, 0, n);
      C_mgqry_retrve(second, 2, 0, m);
      if (fkcn_notpar(n, m) == 0) result = 6;
    }
  }
  C_mgoper_rsttrv(2);
  return result;
}

// Reads the fillet mode off the existing geometry, so that a rebuild keeps the shape: 1 is the
// plain fillet, 2 the encircling one, 3 the one on the opposite side of the corner. Returns -1
// when the arc cannot be read.
int32_t fkcn_filmode(const ElemPtr* arc, const ElemPtr* first, const ElemPtr* second, double* reference) {
  double a[5];
  RwEnds ends;
  if (C_mgqry_retrve(arc, 5, 0, a) != 0 || !rw_ends(arc, &ends)) return -1;
  double x[2];
  const bool crossing = rw_cross(first, second, ends.s, ends.e, x);
  int32_t mode = 0;
  // When the arc does not lie between its centre and the corner, the direction in which it leaves
  // the first neighbour separates mode 2 from mode 3.
  if (crossing && !rw_faces(a, x)) {
    mode = fkcn_samedir(arc, first) == 1 ? 2 : 3;
  } else {
    // A sweep of more than half a turn means encircling: from 0 to 4.71 gives mode 2, from 0 to
    // 1.57 mode 1.
    mode = a[4] - a[3] > M_PI ? 2 : 1;
    double c1[3], c2[3];
    // A short arc may still enclose two circles. Half the sum of centre distance and both radii is
    // the radius of the smallest circle round two separate ones: radii 2 and 3 at distance 10 give
    // 7.5, so an arc of radius 8 is mode 2 and one of radius 5 stays mode 1.
    if (mode == 1 && C_mgqry_getgt(first) == 3 && C_mgqry_getgt(second) == 3 &&
        C_mgqry_retrve(first, 3, 0, c1) == 0 && C_mgqry_retrve(second, 3, 0, c2) == 0 &&
        (std::hypot(c1[0] - c2[0], c1[1] - c2[1]) + c1[2] + c2[2]) / 2.0 < a[2])
      mode = 2;
  }
  reference[0] = a[0], reference[1] = a[1];
  // Mode 3 needs a reference point across the corner from the centre. With the centre at (0, 0),
  // radius 2 and the corner at (5, 0) it becomes (8, 0). The crossing x is valid here, because
  // mode 3 is set only when one was found.
  if (mode == 3) {
    double u[2] = {x[0] - a[0], x[1] - a[1]};
    rw_unit(u);
    reference[0] = x[0] + (a[2] + kRwFarOffset) * u[0];
    reference[1] = x[1] + (a[2] + kRwFarOffset) * u[1];
  }
  return mode;
}

// Turns both directions so that they point from the joint into their element and compares them: 1
// for the same, 0 for different, -1 when ends cannot be read.
int32_t fkcn_samedir(const ElemPtr* arc, const ElemPtr* neighbour) {
  RwEnds a, n;
  if (!rw_ends(arc, &a) || !rw_ends(neighbour, &n)) return -1;
  const bool at_first = fkcn_ptdiff(a.s, n.s) == 0 || fkcn_ptdiff(a.s, n.e) == 0;
  const double* j = at_first ? a.s : a.e;
  double da[2] = {a.ds[0], a.ds[1]};
  if (!at_first) da[0] = -a.de[0], da[1] = -a.de[1];
  double dn[2] = {n.ds[0], n.ds[1]};
  if (fkcn_ptdiff(j, n.s) != 0) dn[0] = -n.de[0], dn[1] = -n.de[1];
  if (C_mgqry_getgt(neighbour) == 15) rw_unit(dn);
  return fkcn_ptdiff(da, dn) == 0 ? 1 : 0;
}

// Computes the new fillet on copies of the neighbours and hands back data alone; the caller writes
// it. Returns 0, -1 for a sharp corner, 1 when there is no solution, 2 when storing fails and 3
// when a near-zero radius meets an arc that the usable check refuses.
int32_t fkcn_filredo(const ElemPtr* arc, const ElemPtr* first, const ElemPtr* second, int32_t mode, double radius,
                     const double* reference, double* new_arc, int32_t* new_first, int32_t* new_second) {
  if (radius < UNITS.distance_tol && C_mgqry_elmchk(arc) == 0) return 3;
  FKCNCM.trim_choice = 1;
  ElemPtr copy[2] = {};
  int32_t st = 0;
  C_mgcrt_cpyelt(first, &copy[0], &st);
  if (st == 0) C_mgcrt_cpyelt(second, &copy[1], &st);
  // Every exit from here on goes through this, so the copies are erased and the shared element
  // slots do not keep pointers to them.
  auto drop = [&](int32_t code) {
    rw_erase(&copy[0]);
    rw_erase(&copy[1]);
    FKCNCM.elements[0] = FKCNCM.elements[1] = ElemPtr{0, 0};
    return code;
  };
  if (st != 0) return drop(2);
  for (int i = 0; i < 2; ++i) {
    FKCNCM.elements[i] = copy[i];
    FKCNCM.types[i] = C_mgqry_getgt(&copy[i]);
    C_mgrpl_sho(2, &copy[i]);
  }
  RwEnds ends;
  if (!rw_ends(arc, &ends)) return drop(1);
  double touch[2];
  // These writes come after rw_cross because it sets both points itself. fkcn_fillet starts its
  // first crossing test from whatever FKCNC2 holds, here the reference point and the old touching
  // point.
  if (rw_cross(arc, &copy[0], ends.s, ends.e, touch)) FKCNC2.p2[0] = touch[0], FKCNC2.p2[1] = touch[1];
  const double pick[4] = {reference[0], reference[1], reference[0], reference[1]};
  FKCNC2.p1[0] = reference[0], FKCNC2.p1[1] = reference[1];
  FKCNCM.encircle = mode >= 2 ? 1 : 0;
  FKCNCM.opposite = mode == 3 ? 1 : 0;
  double c1[2], c2[2], corner[2];
  const bool sharp = radius <= kRwZeroRadius;
  if (!sharp) {
    int32_t separate = 0;
    fkcn_fillet(&copy[0], &copy[1], FKCNCM.encircle, FKCNCM.opposite, &separate, radius, pick, new_arc, corner, c1,
                c2, &st);
    if (st != 0) return drop(st == 2 ? 2 : 1);
  } else {
    // A sharp corner needs no fillet: the arc record is passed through unchanged, and both
    // neighbours are trimmed to their crossing.
    if (C_mgqry_retrve(arc, 5, 0, new_arc) != 0) return drop(1);
    if (!rw_cross(&copy[0], &copy[1], ends.s, ends.e, c1)) return drop(1);
    c2[0] = c1[0], c2[1] = c1[1];
  }
  RwEnds e1, e2;
  if (!rw_ends(first, &e1) || !rw_ends(second, &e2)) return drop(1);
  // Whether each neighbour starts at the arc, read from the originals, whose ends still lie on it:
  // first at the arc's start, second at its end.
  int32_t o1 = fkcn_ptdiff(e1.s, ends.s) == 0 ? 1 : 0;
  int32_t o2 = fkcn_ptdiff(e2.s, ends.e) == 0 ? 1 : 0;
  C_mgrpl_sho(2, &copy[0]);
  fkcn_trimel(4, &copy[0], 1, c1, nullptr, nullptr, FKCNCM.segment1, &o1, FKCNCM.pick1, &st);
  if (st == 0) {
    C_mgrpl_sho(2, &copy[1]);
    fkcn_trimel(4, &copy[1], 1, c2, nullptr, nullptr, FKCNCM.segment2, &o2, FKCNCM.pick2, &st);
  }
  if (st != 0) return drop(1);
  // The trimmed data must be read before drop erases the copies.
  C_mgqry_retrve_l(&copy[0], rw_words(&copy[0]), 0, new_first);
  C_mgqry_retrve_l(&copy[1], rw_words(&copy[1]), 0, new_second);
  return drop(sharp ? -1 : 0);
}

// Lays off the length from the corner along the first neighbour, draws a line there at the angle,
// and cuts it with the second. It writes no element; the three records go back to the caller.
int32_t fkcn_chmredo(const ElemPtr* line, const ElemPtr* first, const ElemPtr* second, double length, double angle,
                     double* new_line, double* new_first, double* new_second) {
  RwEnds ch;
  if (!rw_ends(line, &ch)) return 1;
  double x[2], y[2], l1[5];
  if (!rw_cross(first, second, ch.s, ch.e, x) || !rw_cross(line, first, ch.s, ch.e, y)) return 1;
  if (C_mgqry_retrve(first, 5, 0, l1) != 0) return 1;
  // The direction from the corner to the old chamfer end, so the new length is laid off on the
  // same side.
  double u[2] = {y[0] - x[0], y[1] - x[1]};
  rw_unit(u);
  const double a[2] = {x[0] + length * u[0], x[1] + length * u[1]};
  // The running direction of the first line, taken from its normal: a normal of (-1, 0) gives a
  // quarter turn.
  const double phi1 = std::atan2(-l1[0], l1[1]);
  double theta = angle;
  ElemPtr work{};
  bool found = false;
  double b[2];
  // The angle may open to either side, so both signs are tried. With the first line on the x axis,
  // the second on the y axis, the corner at (0, 0), length 10 and 45 degrees, +45 reaches the
  // second line at (0, -10) and -45 at (0, 10); the old chamfer end decides which one stays.
  for (int attempt = 0; attempt < 2 && !found; ++attempt) {
    if (attempt > 0) theta = -theta;
    double phi = phi1 + theta;
    if (phi < 0.0) phi += kRwTurn;
    else if (phi >= kRwTurn) phi -= kRwTurn;
    const double n[2] = {-std::sin(phi), std::cos(phi)};
    // The work line runs far past the start point on both sides, by 1000020 for a length of 10, so
    // that it can reach the second element at flat angles too.
    const double ta = n[1] * a[0] - n[0] * a[1], reach = 2.0 * length + kRwLengthCap;
    const double record[5] = {n[0], n[1], n[0] * a[0] + n[1] * a[1], ta - reach, ta + reach};
    int32_t tmpl[kElemAttrWords] = {2};
    int32_t st = 0;
    C_mgcrt_stoelt(tmpl, 5, record, nullptr, &work, &st);
    if (st != 0) return 100;
    if (!rw_cross(&work, second, ch.s, ch.e, b)) {
      rw_erase(&work);
      continue;
    }
    const double a1 = std::atan2(x[1] - b[1], x[0] - b[0]), a2 = std::atan2(x[1] - ch.e[1], x[0] - ch.e[0]);
    const double diff = std::fabs(a1 - a2);
    // Both points must lie in the same direction from the corner. The second test covers the jump
    // of atan2: 3.1415926 and -3.1415926 are nearly the same direction although they differ by
    // almost a full turn.
    if (diff > kRwAngleTol && std::fabs(kRwTurn - diff) > kRwAngleTol) {
      rw_erase(&work);
      continue;
    }
    found = true;
  }
  if (!found) return 1;
  double a2[2], b2[2];
  const bool ok = rw_cross(first, &work, a, x, a2) && rw_cross(second, &work, a, x, b2);
  // Erased before the result is tested, so that success and failure both leave no work line
  // behind.
  rw_erase(&work);
  if (!ok) return 1;
  int32_t st = 1;
  // Built from the first neighbour to the second, which keeps n1 at the start of the chamfer.
  C_geom_ptlpt(a2, b2, new_line, &st);
  if (st != 0) return 1;
  RwEnds e1, e2;
  if (!rw_ends(first, &e1) || !rw_ends(second, &e2)) return 1;
  // The end that touched the old chamfer is replaced by the new point, and the far end stays where
  // it was.
  C_geom_ptlpt(fkcn_ptdiff(e1.s, ch.s) == 0 ? e1.e : e1.s, a2, new_first, &st);
  if (st != 0) return 1;
  C_geom_ptlpt(fkcn_ptdiff(e2.s, ch.e) == 0 ? e2.e : e2.s, b2, new_second, &st);
  return st != 0 ? 1 : 0;
}

int32_t fkcn_chmend(const ElemPtr* line, const ElemPtr* first, double* point) {
  RwEnds l, n;
  if (!rw_ends(line, &l)) return 1;
  if (!rw_ends(first, &n)) return 2;
  return rw_cross(line, first, l.s, l.e, point) ? 0 : 3;
}

// Moves the measuring end to the chamfer end nearer to the position. Returns 1 when that is the
// start already, 2 when the line was reversed, 3 on failure. Equal distances reverse the line.
int32_t fkcn_chmflip(const ElemPtr* line, const double* position, double* point) {
  RwEnds l;
  if (!rw_ends(line, &l)) return 3;
  if (std::hypot(l.e[0] - position[0], l.e[1] - position[1]) > std::hypot(l.s[0] - position[0], l.s[1] - position[1])) {
    point[0] = l.s[0], point[1] = l.s[1];
    return 1;
  }
  double record[5];
  int32_t st = 1;
  C_geom_ptlpt(l.e, l.s, record, &st);
  if (st != 0) return 3;
  int32_t sst = 0;
  SSR_ssr_ssr(5, 1, line, &sst);
  C_mgrpl_replce(line, 5, 0, record);
  SSR_ssr_ssr(5, 0, line, &sst);
  // l still holds the ends from before the reversal, so l.e is the new start.
  point[0] = l.e[0], point[1] = l.e[1];
  return 2;
}

// Operation 1 creates the marker at the point, 2 removes it and ignores the point, 3 moves an
// existing one.
int32_t fkcn_marker(int32_t operation, const double* point, ElemPtr* marker) {
  if (operation == 1) {
    int32_t tmpl[kElemAttrWords] = {2002, 5, 1};
    const double data[5] = {point[0], point[1], 0.0, 0.0, kRwTurn};
    int32_t st = 0;
    C_mgcrt_stoelt(tmpl, 5, data, nullptr, marker, &st);
    return st != 0 ? 100 : 0;
  }
  if (operation == 2) {
    int32_t pst = 1;
    // The pointer is checked before the element is touched, and it is zeroed afterwards even when
    // the check fails, so a stale one is not used again.
    if (marker->elem != 0 && C_mgqry_ptrchk(marker, &pst) == 0 && pst == 0) {
      // The marker leaves the drawing as well as the screen.
      C_mgrpl_sho(3, marker);
      rw_erase(marker);
    }
    *marker = ElemPtr{0, 0};
    return 0;
  }
  if (operation == 3 && marker->elem != 0) {
    int32_t sst = 0;
    SSR_ssr_ssr(5, 1, marker, &sst);
    // Two values are replaced, the position; the rest of the record stays.
    C_mgrpl_replce(marker, 2, 0, point);
    SSR_ssr_ssr(5, 0, marker, &sst);
  }
  return 0;
}
