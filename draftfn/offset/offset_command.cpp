// The offset command: one element picked (or the chain of the chain
// selection), the side given by a position, a through element or both
// sides, the distance and count keyed, and the copies made at i times the
// distance; in the repeating form the next pass may start from the copies.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draftfn/offset/offset_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr double kMinDistance = 0.0;      // a keyed distance must not be below this
constexpr double kReplicaFactor = 1.0e3;  // a replica's stored offset below the minimum is scaled up by this
constexpr int32_t kMinCount = 1;
constexpr int32_t kMaxCount = 1000;
constexpr int32_t kMaskStorage = 0x200000;

// Attention sets: bit c-1 admits code c.
constexpr int32_t kSetPick = 1, kSetPickReply = 9, kSetPickPos = 3, kSetKey = 12, kSetBoth = 13;
constexpr int32_t kSetNext = 7, kSetNextBoth = 5, kSetAll = 15;

enum Step { kElement, kSide, kThrough, kDistance, kKeyed, kCheck, kPass, kAfter, kGeometry, kStorage, kMenu, kEnd };

struct Command {
  bool both = false, repeat = false, chain = false;
  double scale = 1.0;
  int32_t count = 1;
  ElemPtr element{}, source{}, replica{}, picked{};
  double ref[4] = {};
  int32_t mode = 0;           // the kernel mode of the next copy
  double side_sign = 1.0;
  double applied = 0.0;       // the distance the last copy applied
  double previous = 0.0;      // the applied distance of the previous pass
  double remembered = 0.0;    // the repeating form's added distance
  double first = 0.0;         // the distance the pass's first copy applied
  double added = 0.0;         // the remembered distance added to the pass
  bool zero_ok = false;       // a zero-distance copy in overlay mode
  bool by_pick = false, first_pass = true, redraw_failed = false;
  int32_t hidden = 0;
  std::vector<ElemPtr> chain_copy;  // the chain as it was chosen
  std::vector<ElemPtr> copies;      // the copies of the running pass
};

void show_values(int32_t message, double distance, int32_t count) {
  const double v[2] = {distance, static_cast<double>(count)};
  DLM_msg_pcmsgd(message, 2, v);
}

bool usable(const ElemPtr& e) { return C_mgqry_elmchk(&e) != 0; }

void bright(const std::vector<ElemPtr>& list, int32_t on) {
  fkos_bright_list(on, list.data(), static_cast<int32_t>(list.size()));
}

// The element prompt's accepted kinds.
bool accepted(int32_t type, int32_t sub) {
  if (type == 2 || type == 3 || type == 21) return true;
  if (type == 15) return sub != 3;
  if (type != 1000 || sub == 5) return false;
  // A text whose character set is of class 20 is not offered.
  return NLS_code_aspstxdm(sub) != NLS_CS_ENGLISH;
}

// A curve that may not be worked on is offset through a working replica;
// an offset curve's replica is its base offset again by its distance.
// 0, 2 (geometry) or 3 (storage).
int32_t make_replica(Command* c) {
  int32_t type = 0, sub = 0, third = 0, words = 0;
  C_mgqry_gethdr(&c->picked, &type, &sub, &third, &words);
  if (type != 15 || usable(c->picked)) return 0;
  ElemPtr what = c->picked;
  double stored = 0.0;
  int32_t base = 0;
  if (sub == 2) {
    C_mgqry_retrve(&c->picked, 1, 4, &stored);
    C_mgqry_retrve_l(&c->picked, 1, 10, &base);
    what = ElemPtr{c->picked.model, base};
  }
  int32_t st = 0;
  if (C_mgcrt_cpyelt(&what, &c->replica, &st) != 0) return st == kCoreStoreRefused ? 3 : 2;
  if (sub == 2) {
    if (std::fabs(stored) < kMinDistance) stored *= kReplicaFactor;
    ElemPtr offset{};
    C_fkos1_ofselm(0, &c->replica, c->ref, &stored, &offset, &st);
    if (st == 3) return 3;
    if (st != 0) return 2;
    C_mgrpl_sho(12, &c->replica);
    c->replica = offset;
  }
  C_mgrpl_sho(12, &c->replica);
  C_mgqry_update(1);
  return 0;
}

// Reads the key-in of the distance prompt into FKOSCM: true when accepted.
bool read_keyed(Command* c) {
  double v[2] = {FKOSCM.distance, static_cast<double>(c->count)};
  int32_t keyed = 0, length = 0;
  char text[81] = {};
  DLM_attn_keydbl(2, &keyed, v);
  DLM_attn_keytext(80, &length, text);
  if (length > 0 && text[0] == ',') v[0] = FKOSCM.distance;
  if (keyed < 1) return false;
  if (keyed == 1) {
    if (v[0] == kMinDistance && FKOVY2.mode == 1 && c->zero_ok) {
      FKOSCM.distance = v[0];
    } else if (v[0] < kMinDistance) {
      DLM_msg_pcmsg(fkos::kMsgRefused);
      return false;
    } else {
      FKOSCM.distance = v[0];
    }
  } else {
    if (v[0] >= kMinDistance) FKOSCM.distance = v[0];
    if (v[1] > kMaxCount) {
      DLM_msg_pcmsg(fkos::kMsgCountHigh);
      return false;
    }
    if (v[1] < kMinCount || v[0] < kMinDistance) {
      DLM_msg_pcmsg(fkos::kMsgRefused);
      return false;
    }
    c->count = static_cast<int32_t>(v[1]);
  }
  DLM_msg_clrmsg(fkos::kMsgCountHigh);
  return true;
}

// In overlay mode, whether the element to offset may be copied in place.
bool overlay_failing(const Command& c) {
  if (FKOVY2.mode != 1) return false;
  if (c.chain) {
    for (int32_t i = 0; i < FKOSMN.chain_count; ++i)
      if (usable(FKOSMN.chain[i])) return false;
    return FKOSMN.chain_count > 0;
  }
  return !usable(c.element) || (c.replica.elem != 0 && !usable(c.replica));
}

// Redraws a new copy; false when the display could not draw it.
bool redraw(const ElemPtr& e) {
  int32_t st = 0;
  return SSR_ssr_ssr(5, 0, &e, &st) == 0;
}

void clear_highlights(Command* c) {
  bright(c->copies, 0);
  if (c->chain) fkos_bright_list(0, FKOSMN.chain, FKOSMN.chain_count);
  else if (c->picked.elem != 0) C_disp_bright(1, &c->picked);
  if (c->source.elem != 0) C_disp_bright(1, &c->source);
}

// In the repeating form, a copy of a pass started by a pick that would lie
// on the previous pass's copy (the same distance from the same base, or
// none at all).
bool coincides(const Command& c, double applied) {
  if (!c.repeat || FKOSCM.base_toggle != 0 || c.count != 1 || !c.by_pick || c.first_pass) return false;
  if (c.zero_ok && FKOSCM.distance == kMinDistance) return false;
  return std::fabs(applied - c.previous) < UNITS.distance_tol || std::fabs(applied) < UNITS.distance_tol;
}

// The copies of one pass.  Answers the next step.
Step run_pass(Command* c) {
  if (c->mode == 1) c->count = 1;
  double d = std::fabs(FKOSCM.distance * c->scale);
  c->added = c->repeat && FKOSCM.base_toggle == 0 ? c->remembered : 0.0;
  d += c->added;
  c->copies.clear();
  const int32_t n = FKOSMN.chain_count;
  std::vector<ElemPtr> list(static_cast<size_t>(c->chain ? n : 1));
  for (int32_t i = 1; i <= c->count; ++i) {
    for (int32_t side = 0; side < (c->both ? 2 : 1); ++side) {
      int32_t st = 0;
      if (!c->chain) {
        ElemPtr copy{};
        C_fkos1_ofselm(c->mode, &c->element, c->ref, &d, &copy, &st);
        if (st == 2 || st == 1) return kGeometry;
        if (st == 3) return kStorage;
        c->copies.push_back(copy);
        if (i == 1 && side == 0 && coincides(*c, d)) {
          // The copy lies on the previous one: the operator says how to go on.
          DLM_msg_pcmsg(fkos::kMsgCoincide);
          show_values(fkos::kMsgDone, FKOSCM.distance, c->count);
          DLM_msg_pcmsg(fkos::kMsgCoincideAsk);
          C_disp_bright(2, &copy);
          const int32_t a = fkos::wait_for(kSetNext);
          if (a == DLM_ATTN_PICK) return kThrough;
          if (a == DLM_ATTN_POSITION) {
            DLM_attn_ind(c->ref);
            return kDistance;
          }
          if (a == DLM_ATTN_KEYIN) return kKeyed;
          return a == DLM_ATTN_MENU ? kMenu : kEnd;
        }
      } else {
        std::fill(list.begin(), list.end(), ElemPtr{0, 0});
        fkos_chain_offset(c->mode, FKOSMN.chain, c->ref, n, &d, list.data(), &st);
        if (st == fkos::kChainFailed) {
          c->count = std::max(1, i - 1);
          DLM_msg_pcmsg(fkos::kMsgShortened);
          i = c->count + 1;
          break;
        }
        if (st == 2) return kGeometry;
        if (st == 3) return kStorage;
        for (const ElemPtr& e : list)
          if (e.elem != 0) c->copies.push_back(e);
      }
      if (std::fabs(d) < kMinDistance && (!c->repeat || i == 1)) return kGeometry;
      c->applied = d;
      if (i == 1 && side == 0) c->first = d;
      if (side == 0) c->side_sign = d < 0.0 ? -1.0 : 1.0;
      if (c->both && side == 0) {
        d = -d;
        c->mode = 2;
      }
    }
    if (c->mode == 1 && i == 1) FKOSCM.distance = std::fabs(c->applied) / c->scale;
    d = FKOSCM.distance * (i + 1) * c->scale * c->side_sign + (c->repeat ? c->remembered : 0.0);
    if (c->mode != 1) c->mode = 3;
  }
  for (const ElemPtr& e : c->copies)
    if (!redraw(e)) c->redraw_failed = true;
  return kAfter;
}

}  // namespace

void fkos_through_point(const ElemPtr* element, const ElemPtr* second, const double* pick, double* reference,
                        int32_t* status) {
  *status = 1;
  const int32_t te = C_mgqry_getgt(element), ts = C_mgqry_getgt(second);
  double s[5] = {}, e[5] = {};
  int32_t k = 0, st = 0;
  // The line of a polyline's segment nearest a position.
  const auto carrier = [&](const ElemPtr* p, int32_t t, const double* at, double* line) {
    if (t == 21) return C_mgqry_plseg(1, p, at, &k, line, &st) == 0 && st != 2;
    return C_mgqry_retrve(p, 5, 0, line) == 0;
  };
  if (ts == 1) {
    if (C_mgqry_retrve(second, 2, 0, reference) == 0) *status = 0;
    return;
  }
  if (te == 3) {
    if ((ts != 2 && ts != 21 && ts != 3) || C_mgqry_retrve(element, 5, 0, e) != 0 || !carrier(second, ts, pick, s))
      return;
    if (ts == 3) {
      if (second->model == element->model && second->elem == element->elem) return;
      const double theta = std::atan2(s[1] - e[1], s[0] - e[0]);
      const double l = std::hypot(s[0] - e[0], s[1] - e[1]), r2 = s[2];
      const double reach = std::sqrt(r2 * r2 + l * l) < std::hypot(pick[0] - e[0], pick[1] - e[1]) ? l + r2 : l - r2;
      reference[0] = e[0] + std::cos(theta) * reach;
      reference[1] = e[1] + std::sin(theta) * reach;
    } else {
      C_intsc_ptxln(e, s, reference);
    }
    *status = 0;
    return;
  }
  if (te == 15) {
    // A curve and a line: the curve's point where it runs along the line,
    // taken across to the line.  An ellipse grows about its centre, so its
    // copy meets the line on the ray from the centre through that point.
    if (ts != 2 || C_mgqry_getsgt(element) == 3 || C_mgqry_retrve(second, 5, 0, s) != 0) return;
    const double along[2] = {-s[1], s[0]};
    double p[2], u = 0.0;
    if (C_splin_tandir(element, along, pick, p, &u, &st) != 0 || st != 0) return;
    double c[2], a1[2], a2[2], ray[5];
    if (FKOSC2.ellipse_switch == 1 && C_mgqry_getsgt(element) == 1) {
      int32_t err = 1;
      if (C_mgqry_ellaxs(element, c, a1, a2, &st) != 0 || st != 0 || C_geom_ptlpt(c, p, ray, &st) != 0 || st != 0 ||
          C_intsc_lnxln2(ray, s, reference, &err) != 0 || err != 0)
        return;
    } else {
      C_intsc_ptxln(p, s, reference);
    }
    *status = 0;
    return;
  }
  if (te != 2 && te != 21) return;
  if (!carrier(element, te, &reference[2], e)) return;
  if (ts == 3) {
    if (C_mgqry_retrve(second, 5, 0, s) != 0) return;
    double f[2];
    C_intsc_ptxln(s, e, f);
    if (std::fabs(f[0] - s[0]) < UNITS.distance_tol && std::fabs(f[1] - s[1]) < UNITS.distance_tol) {
      *status = 2;
      return;
    }
    // The point of the circle on the normal through its centre, on the
    // side of the pick.
    const double u[2] = {s[0] + s[2] * e[0], s[1] + s[2] * e[1]}, w[2] = {s[0] - s[2] * e[0], s[1] - s[2] * e[1]};
    const double* p = C_geom_nearpt(u, w, pick) == 1 ? u : w;
    reference[0] = p[0], reference[1] = p[1];
    *status = 0;
  } else if (ts == 2 || ts == 21) {
    if (!carrier(second, ts, pick, s)) return;
    if (std::fabs(e[0] * s[1] - e[1] * s[0]) > UNITS.angle_tol) return;
    const double o[2] = {0.0, 0.0};
    double f1[2], f2[2];
    C_intsc_ptxln(o, e, f1);
    C_intsc_ptxln(o, s, f2);
    C_intsc_ptxpt(f1, f2, reference);
    *status = 0;
  } else if (ts == 15) {
    // The curve's point where it runs along the line: a copy through it
    // touches the curve.
    const double along[2] = {-e[1], e[0]};
    double u = 0.0;
    if (C_splin_tandir(second, along, pick, reference, &u, &st) == 0 && st == 0) *status = 0;
  }
}

int32_t fkos_offset_cmd() {
  Command c;
  C_mltmi_micrnt(MD.current_instance);
  int32_t view_word = 0;
  double axis[5] = {0, 0, 1, 0, 1};
  C_meqry_getax(&view_word, axis);
  c.scale = axis[4] > 0.0 ? axis[4] : 1.0;
  c.count = std::max(1, FKOSCM.count);
  c.both = FKOSMN.side_choice == 2;
  c.repeat = FKOSMN.repeat_choice == 2;
  c.chain = FKOSMN.mode == 2;
  Step step = kElement;
  if (c.chain) {
    C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
    fkos_bright_list(1, FKOSMN.chain, FKOSMN.chain_count);
    c.chain_copy.assign(FKOSMN.chain, FKOSMN.chain + FKOSMN.chain_count);
    if (c.both) c.ref[0] = FKOSMN.pick[0], c.ref[1] = FKOSMN.pick[1];
    if (FKOSMN.chain_count > 0) c.element = FKOSMN.chain[0];
    step = kSide;
  }
  int32_t a = 0;
  for (;;) {
    switch (step) {
      case kElement: {
        DLM_msg_pcmsg(!c.repeat ? fkos::kMsgPick : FKOSCM.base_toggle == 1 ? fkos::kMsgPickBase : fkos::kMsgPickSource);
        C_mgoper_sttrvs(2, 3, 4, 5, 0, 0, 0, 0, 0);
        a = fkos::wait_for(c.repeat ? kSetPickReply : kSetPick);
        if (a == DLM_ATTN_MENU) { step = kMenu; break; }
        if (a == DLM_ATTN_END) { step = kEnd; break; }
        if (a == DLM_ATTN_POSITION || a == DLM_ATTN_KEYIN) break;
        if (a == DLM_ATTN_REPLY) {
          FKOSCM.base_toggle = 1 - FKOSCM.base_toggle;
          DLM_msg_clrmsg(fkos::kMsgRefused);
          break;
        }
        int32_t type[2] = {}, mtype[2] = {};
        ElemPtr member{};
        ElemPtr e{0, 0};
        double pos[2] = {};
        DLM_attn_select(&e, type, &member, mtype, pos);
        if (e.elem == 0 || !accepted(type[0], C_mgqry_getsgt(&e))) break;
        c.picked = e;
        c.ref[0] = pos[0], c.ref[1] = pos[1];
        if (type[0] == 21) c.ref[2] = pos[0], c.ref[3] = pos[1];
        c.replica = ElemPtr{0, 0};
        const int32_t r = make_replica(&c);
        if (r != 0) { step = r == 3 ? kStorage : kGeometry; break; }
        C_disp_bright(2, &c.picked);
        c.element = c.replica.elem != 0 ? c.replica : c.picked;
        C_mgoper_sttrvs(1, 2, 3, 4, 0, 0, 0, 0, 0);
        c.by_pick = true;
        step = kSide;
        break;
      }
      case kSide:
        if (c.repeat && !c.both) c.source = c.chain ? ElemPtr{0, 0} : c.element;
        if (c.both) {
          show_values(c.chain ? fkos::kMsgChainBoth : fkos::kMsgBoth, FKOSCM.distance, c.count);
          a = fkos::wait_for(kSetBoth);
          if (a == DLM_ATTN_PICK) step = kThrough;
          else if (a == DLM_ATTN_POSITION) DLM_attn_ind(c.ref);
          else if (a == DLM_ATTN_REPLY) step = kCheck;
          else if (a == DLM_ATTN_MENU) step = kMenu;
          else if (a == DLM_ATTN_END) step = kEnd;
          else step = kKeyed;
        } else {
          DLM_msg_pcmsg(c.chain ? fkos::kMsgChainSide : fkos::kMsgSide);
          a = fkos::wait_for(kSetPickPos);
          if (a == DLM_ATTN_PICK) {
            step = kThrough;
          } else if (a == DLM_ATTN_POSITION) {
            DLM_attn_ind(c.ref);
            if (c.repeat && c.source.elem != 0) c.element = c.source;
            step = kDistance;
          } else if (a == DLM_ATTN_MENU) {
            step = kMenu;
          } else if (a == DLM_ATTN_END) {
            step = kEnd;
          } else if (a != DLM_ATTN_KEYIN && a != DLM_ATTN_REPLY) {
            DLM_msg_clrlin(3);
            step = kThrough;
          }
        }
        break;
      case kThrough: {
        int32_t type[2] = {}, mtype[2] = {};
        ElemPtr member{}, s{0, 0};
        double pos[2] = {};
        DLM_attn_select(&s, type, &member, mtype, pos);
        if (type[0] == 1) {
          C_mgqry_retrve(&s, 2, 0, c.ref);
          c.mode = 1;
          step = kPass;
          break;
        }
        if (type[0] == 21) c.ref[2] = pos[0], c.ref[3] = pos[1];
        int32_t st = 1;
        fkos_through_point(&c.element, &s, pos, c.ref, &st);
        if (st == 1) {
          step = kGeometry;
        } else if (st == 2) {
          double r = 0.0;
          C_mgqry_retrve(&s, 1, 2, &r);
          FKOSCM.distance = r / c.scale;
          c.ref[0] = pos[0], c.ref[1] = pos[1];
          c.count = 1;
          c.mode = 0;
          step = kPass;
        } else {
          c.mode = 1;
          step = kPass;
        }
        break;
      }
      case kDistance:
        show_values(fkos::kMsgDistance, FKOSCM.distance, c.count);
        c.zero_ok = overlay_failing(c);
        a = fkos::wait_for(kSetKey);
        if (a == DLM_ATTN_REPLY) step = kCheck;
        else if (a == DLM_ATTN_MENU) step = kMenu;
        else if (a == DLM_ATTN_END) step = kEnd;
        else if (a != DLM_ATTN_PICK && a != DLM_ATTN_POSITION) step = kKeyed;
        break;
      case kKeyed:
        step = read_keyed(&c) ? kCheck : kDistance;
        break;
      case kCheck: {
        const double d = FKOSCM.distance;
        const bool zero = c.zero_ok && d == kMinDistance;
        if (!((d > kMinDistance || zero) && c.count >= 1)) {
          DLM_msg_pcmsg(fkos::kMsgRefused);
          step = kDistance;
          break;
        }
        DLM_msg_clrlin(2);
        FKOSCM.distance = std::fabs(d);
        c.mode = 0;
        step = kPass;
        break;
      }
      case kPass:
        step = run_pass(&c);
        break;
      case kAfter: {
        const bool in_place = FKOVY2.mode == 1 && c.zero_ok && FKOSCM.distance == kMinDistance;
        FKOSCM.distance = std::fabs(FKOSCM.distance);
        FKOSCM.count = c.count;
        if (c.repeat) {
          // The next pass goes on from this one: the distance kept is the
          // step from the previous pass's copies to these.  With the copies
          // as the next base the first copy's distance already is that
          // step; from the source it is what this pass reached beyond the
          // previous one.
          const double reach = FKOSCM.base_toggle == 0 ? c.added : std::fabs(c.previous);
          FKOSCM.distance = std::fabs(std::fabs(c.first) - reach) / c.scale;
        }
        C_mgoper_psend();
        show_values(fkos::kMsgDone, FKOSCM.distance, c.count);
        if (c.chain) fkos_bright_list(0, FKOSMN.chain, FKOSMN.chain_count);
        else C_disp_bright(1, &c.picked);
        // Copies in place lie under the source: drawn again once its
        // highlight is gone, so that they stay in sight.
        if (in_place)
          for (const ElemPtr& e : c.copies) redraw(e);
        c.previous = c.applied;
        c.first_pass = false;
        c.hidden = 0;
        if (!c.redraw_failed) {
          if (C_ovut2_aftsto() == 2) c.hidden = 1;
          DLM_msg_clrmsg(fkos::kMsgShortened);
          int32_t st = 0;
          SSR_ssr_ssr(3, 0, nullptr, &st);
          if (!c.repeat) {
            C_mgqry_update(1);
            if (c.chain) return fkos::kReread;
            step = kElement;
            break;
          }
        }
        // The repeating form (or a redraw failure): the copies may be
        // taken off again before the next pass.
        const int32_t msg = c.redraw_failed && !c.repeat ? fkos::kMsgRedraw
                            : c.both ? (c.chain ? 28 : 26) : (c.chain ? 27 : 25);
        DLM_msg_pcmsg(msg);
        a = fkos::wait_for(c.redraw_failed ? kSetAll : c.both ? kSetNextBoth : kSetNext);
        if (a == DLM_ATTN_REPLY) {
          c.hidden = 1 - c.hidden;
          const ElemPtr none{0, 0};
          C_mgrpl_sho(c.hidden ? 2 : 1, &none);
          break;
        }
        if (a == DLM_ATTN_MENU) { step = kMenu; break; }
        if (a == DLM_ATTN_END) { step = kEnd; break; }
        if (c.hidden == 0) {
          C_mgqry_update(1);
          if (FKOSCM.base_toggle == 0 && !c.copies.empty()) {
            if (c.chain) {
              fkos_copy_list(FKOSMN.chain, c.copies.data(), std::min<int32_t>(FKOSMN.chain_count, static_cast<int32_t>(c.copies.size())));
            } else {
              c.element = c.copies.back();
            }
            if (c.both) c.remembered = std::fabs(c.applied);
          }
        } else {
          bright(c.copies, 0);
          C_mgqry_update(0);
        }
        c.redraw_failed = false;
        c.by_pick = a == DLM_ATTN_PICK;
        if (a == DLM_ATTN_PICK) {
          if (c.chain && !c.repeat) return fkos::kLeave;
          step = kThrough;
        } else if (a == DLM_ATTN_POSITION) {
          DLM_attn_ind(c.ref);
          step = kDistance;
        } else {
          step = kKeyed;
        }
        break;
      }
      case kGeometry:
        clear_highlights(&c);
        C_mgqry_update(1);  // the copies made before the refusal stay
        DLM_msg_pcmsg(fkos::kMsgRefused);
        if (c.chain) return fkos::kReread;
        step = kElement;
        break;
      case kStorage:
        clear_highlights(&c);
        C_mgqry_update(0);
        fkos::wait_for(kMaskStorage);
        step = kEnd;
        break;
      case kMenu:
        clear_highlights(&c);
        C_mgqry_update(1);
        C_mgoper_cmdext();
        FKOSMN.attention = DLM_ATTN_MENU;
        return fkos::kMenuPick;
      case kEnd:
        clear_highlights(&c);
        C_mgqry_update(1);
        C_mgoper_cmdext();
        FKOSMN.attention = DLM_ATTN_END;
        return c.chain ? fkos::kReread : fkos::kLeave;
    }
  }
}
