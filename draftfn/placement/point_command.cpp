// Item 1 of the placement family: points at indicated, keyed and
// constructed positions, at a text's lines, and at an offset from a picked
// reference point.
#include <cmath>
#include <cstring>
#include <utility>

#include "draftfn/frame/family_loops.h"
#include "draftfn/placement/placement_points.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kPntMenu = 2;
constexpr int32_t kPntMaskFirst = 7;      // pick, position, key-in
constexpr int32_t kPntMaskConstruct = 13;  // pick, key-in, attention 4
constexpr int32_t kPntMaskAll = 15;
constexpr int32_t kPntMaskKeyReply = 12;
constexpr int32_t kPntMaskPickPos = 3;
constexpr int32_t kPntMaskFollow = 9;
constexpr int32_t kPntMaskFollowStart = 1;
// The text angle word holds tenths of a degree.
constexpr double kPntAngleDivisor = 10.0;
// Below this the direction point lies on the other side of the rectangle.
constexpr double kPntCornerLimit = 0.0;

enum class PntNext { kRestart, kConstruct, kStored, kMenu, kEnd };

// One point placement: the first element of a construction and its pick,
// the keyed value of the distance mode, the follow mode.
struct PntRun {
  ElemPtr first{0, 0};
  double first_pick[2] = {};
  bool distance = false;
  double v = 0.0;
  bool follow = false;
  bool follow_started = false;
  bool constructed = false;
};

// Stores a point; a refused store waits for the acknowledgement.
PntNext pnt_store(const double* xy) {
  ElemPtr out{};
  if (fkap::store_point(xy, &out) == 0) {
    SSR_ssr_ssr(5, 0, &out, nullptr);
    return PntNext::kStored;
  }
  int32_t a = 0;
  DLM_attn_attn(draftfn_calls::kMaskAcknowledge, &a);
  return a == DLM_ATTN_END ? PntNext::kEnd : PntNext::kMenu;
}

PntNext pnt_store_view(const double* view) {
  double p[2];
  fkap::to_model(view, p);
  return pnt_store(p);
}

// A provisional line through a view-axis point with the given normal (in
// the view's terms), stored as a construction line: the template's type 2
// and word 2 0 while it is stored, then the template is a point again.
ElemPtr pnt_provisional_line(const double* through, double nx, double ny) {
  double p[2], q[2];
  const double a[2] = {through[0], through[1]}, b[2] = {through[0] - ny, through[1] + nx};
  fkap::to_model(a, p);
  fkap::to_model(b, q);
  const double dx = q[0] - p[0], dy = q[1] - p[1], l = std::hypot(dx, dy);
  if (!(l > 0.0)) return ElemPtr{0, 0};
  // The line record of coreutil: normal (-uy, ux), distance, two parameters.
  const double ux = dx / l, uy = dy / l, mx = -uy, my = ux;
  const double t0 = ux * p[0] + uy * p[1];
  const double line[5] = {mx, my, mx * p[0] + my * p[1], t0, t0 + 1.0};
  FKAPCM.header[0] = ELEM_LINE;
  FKAPCM.header[2] = 0;
  int32_t tmpl[kElemAttrWords] = {};
  std::memcpy(tmpl, FKAPCM.header, sizeof(FKAPCM.header));
  ElemPtr out{};
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, 5, line, nullptr, &out, &st);
  fkap::reset_template();
  return st == 0 ? out : ElemPtr{0, 0};
}

// The characteristic point of a construction's first element: a circle's
// centre, an ellipse's centre, a polyline's first point, else the middle
// of the element's end points.
bool pnt_characteristic(const ElemPtr& e, double* p) {
  const int32_t type = C_mgqry_getgt(&e);
  if (type == ELEM_CIRCLE) return C_mgqry_retrve(&e, 2, 0, p) == 0;
  int32_t st = 1;
  if (type == ELEM_CURVE_15 && C_mgqry_getsgt(&e) == 1) return C_mgqry_ellcen(&e, p, &st) == 0 && st == 0;
  if (type == ELEM_CURVE_21) return C_mgqry_retrve(&e, 2, 1, p) == 0;
  double a[2], b[2];
  C_mgqry_endpts(&e, a, b, nullptr, nullptr, &st);
  if (st != 0) return false;
  p[0] = 0.5 * (a[0] + b[0]), p[1] = 0.5 * (a[1] + b[1]);
  return true;
}

// A text's point: at its reference position, then, on a keyed line number
// n, moved by n - 1 line pitches along the text's angle.
PntNext pnt_text(const ElemPtr& text) {
  double anchor[2];
  int32_t params[kTextParamWords] = {};
  if (C_cptxt_gettxt(&text, nullptr, nullptr, anchor, params) != 0) return PntNext::kRestart;
  ElemPtr made{};
  if (fkap::store_point(anchor, &made) != 0) return pnt_store(anchor);
  SSR_ssr_ssr(5, 0, &made, nullptr);
  DLM_msg_pcmsg(76);
  int32_t a = 0;
  DLM_attn_attn(kPntMaskKeyReply, &a);
  if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
    C_mgqry_update(1);
    return a == DLM_ATTN_END ? PntNext::kEnd : PntNext::kMenu;
  }
  SSR_ssr_ssr(5, 1, &made, nullptr);
  C_mgqry_update(0);
  int32_t n = 0, line = 1;
  if (a != DLM_ATTN_KEYIN || DLM_attn_keyint(1, &n, &line) != 0 || n != 1) return PntNext::kRestart;
  // The line pitch: the character height and the line gap.
  float height = 0.0f, gap = 0.0f;
  std::memcpy(&height, &params[0], sizeof height);
  std::memcpy(&gap, &params[kTextLineGapWord], sizeof gap);
  double degrees = params[5] / kPntAngleDivisor, radians = 0.0;
  int32_t dms[3] = {};
  C_func1_angcnv(2, &radians, &degrees, dms);
  // Lines run downwards from the first, square to the writing direction:
  // the point goes a quarter turn clockwise from the text's angle, not
  // along the angle itself, which would slide it along the first line.
  const double step = (line - 1) * (static_cast<double>(height) + static_cast<double>(gap));
  const double p[2] = {anchor[0] + step * std::sin(radians), anchor[1] - step * std::cos(radians)};
  return pnt_store(p);
}

// Step 3: the point built on the first element, from a pick, a keyed
// value or attention 4 (`pending` an attention already read, 0 none).
PntNext pnt_construct(PntRun& run, int32_t pending) {
  const int32_t type = run.first.elem ? C_mgqry_getgt(&run.first) : 0;
  int32_t b = pending;
  if (b == 0) {
    const bool round = type == ELEM_CIRCLE || (type == ELEM_CURVE_15 && C_mgqry_getsgt(&run.first) == 1);
    DLM_msg_pcmsg(run.distance ? 2 : round ? 79 : 80);
    DLM_attn_attn(kPntMaskConstruct, &b);
  }
  if (b == DLM_ATTN_MENU) return PntNext::kMenu;
  if (b == DLM_ATTN_END) return PntNext::kEnd;
  ElemPtr first = run.first, other{0, 0};
  double first_pick[2] = {run.first_pick[0], run.first_pick[1]}, other_pick[2] = {};
  if (b == DLM_ATTN_PICK) {
    ElemPtr m{};
    int32_t t[2] = {}, mt[2] = {};
    DLM_attn_select(&other, t, &m, mt, other_pick);
    other = fkap::first_member(other);
    if (run.distance) {
      first = other;
      std::memcpy(first_pick, other_pick, sizeof first_pick);
      const double through[2] = {run.v, 0.0};
      other = pnt_provisional_line(through, FKAPCM.axis[2], FKAPCM.axis[3]);
      if (other.elem == 0) return PntNext::kRestart;
    }
  } else if (b == DLM_ATTN_KEYIN) {
    double w = 0.0;
    int32_t n = 0;
    DLM_attn_keydbl(1, &n, &w);
    if (n != 1) return PntNext::kRestart;
    if (run.distance) {
      const double k[2] = {run.v, w};
      DLM_msg_pcmsgd(22, 2, k);
      run.distance = false;
      return pnt_store_view(k);
    }
    DLM_msg_pcmsgd(31, 1, &w);
    const double through[2] = {0.0, w};
    other = pnt_provisional_line(through, -FKAPCM.axis[3], FKAPCM.axis[2]);
    if (other.elem == 0) return PntNext::kRestart;
    std::memcpy(other_pick, first_pick, sizeof other_pick);
  } else if (b == DLM_ATTN_REPLY) {
    if (run.distance) {
      DLM_msg_pcmsg(8);
      return PntNext::kRestart;
    }
    double c[2];
    if (!pnt_characteristic(run.first, c)) return PntNext::kRestart;
    run.constructed = true;
    return pnt_store(c);
  } else {
    return PntNext::kRestart;
  }
  double p[2];
  int32_t st = 1;
  C_intsc_point(&first, &other, first_pick, other_pick, p, &st);
  // The provisional line goes before the point is stored.
  C_mgqry_update(0);
  if (st != 0) {
    DLM_msg_pcmsg(st == 1 ? 6 : 8);
    return PntNext::kRestart;
  }
  run.constructed = true;
  return pnt_store(p);
}

// Step 2: the attention of the first prompt.
PntNext pnt_first(PntRun& run, int32_t a) {
  if (a == DLM_ATTN_POSITION) {
    double p[2];
    DLM_attn_ind(p);
    return pnt_store(p);
  }
  if (a == DLM_ATTN_KEYIN) {
    double k[2] = {};
    int32_t n = 0;
    DLM_attn_keydbl(2, &n, k);
    if (n == 2) {
      DLM_msg_pcmsgd(22, 2, k);
      return pnt_store_view(k);
    }
    if (n != 1) return PntNext::kRestart;
    DLM_msg_pcmsgd(30, 1, k);
    run.distance = true;
    run.v = k[0];
    return PntNext::kConstruct;
  }
  if (a == DLM_ATTN_MENU) return PntNext::kMenu;
  if (a == DLM_ATTN_END) return PntNext::kEnd;
  if (a != DLM_ATTN_PICK) return PntNext::kRestart;
  ElemPtr e{}, m{};
  int32_t t[2] = {}, mt[2] = {};
  DLM_attn_select(&e, t, &m, mt, run.first_pick);
  e = fkap::first_member(e);
  const int32_t type = C_mgqry_getgt(&e);
  switch (type) {
    case ELEM_POINT:
    case ELEM_COMPOUND_TEXT:
    case ELEM_GEOM_2001:
    case ELEM_GEOM_2002:
    case ELEM_PART: {
      double ref[2], second[2];
      if (type == ELEM_POINT) {
        if (C_mgqry_retrve(&e, 2, 0, ref) != 0) return PntNext::kRestart;
      } else {
        ElemPtr made{};
        int32_t st = 0;
        fkap::fkap_elmpnt(&e, &made, ref, second, &st);
        if (st != 0) return PntNext::kRestart;
      }
      switch (fkap::fkap_offpnt(ref)) {
        case 0: return PntNext::kStored;
        case 1: return PntNext::kMenu;
        case 2: return PntNext::kEnd;
        case 3: {
          int32_t b = 0;
          DLM_attn_attn(draftfn_calls::kMaskAcknowledge, &b);
          return b == DLM_ATTN_END ? PntNext::kEnd : PntNext::kMenu;
        }
        default: return PntNext::kRestart;
      }
    }
    case ELEM_TEXT:
      return pnt_text(e);
    case ELEM_LINE:
    case ELEM_CIRCLE:
    case ELEM_CURVE_15:
    case ELEM_CURVE_21:
      run.first = e;
      return PntNext::kConstruct;
    default:
      return PntNext::kRestart;
  }
}

void pnt_menu_state() {
  DLM_menu_setid(kPntMenu);
  DLM_menu_change(kPntMenu, 1, 2);
  DLM_menu_enabled(0, kPntMenu, 1, -2);
}

}  // namespace

namespace fkap {

// 0 stored, 1 menu pick, 2 end, 3 store refused, 4 pick refused.
int32_t fkap_offpnt(const double* reference) {
  DLM_msg_pcmsg(32);
  double rv[2];
  to_view(reference, rv);
  const double shown[4] = {rv[0], rv[1], FKAPCM.offset[0], FKAPCM.offset[1]};
  DLM_msg_pcmsgd(69, 4, shown);
  int32_t a = 0;
  DLM_attn_attn(kPntMaskAll, &a);
  DLM_msg_clrlin(2);
  auto leave = [](int32_t code) {
    C_mgqry_update(0);
    return code == DLM_ATTN_END ? 2 : 1;
  };
  double point[2] = {};
  if (a == DLM_ATTN_PICK) {
    ElemPtr e{}, m{}, made{};
    int32_t t[2] = {}, mt[2] = {}, st = 0;
    double pos[2], other[2], second[2];
    DLM_attn_select(&e, t, &m, mt, pos);
    fkap_elmpnt(&e, &made, other, second, &st);
    if (st != 0) {
      DLM_msg_clrlin(3);
      return 4;
    }
    point[0] = 0.5 * (reference[0] + other[0]), point[1] = 0.5 * (reference[1] + other[1]);
  } else if (a == DLM_ATTN_KEYIN || a == DLM_ATTN_REPLY) {
    double v[2] = {FKAPCM.offset[0], FKAPCM.offset[1]};
    if (a == DLM_ATTN_KEYIN) {
      int32_t n = 0;
      DLM_attn_keydbl(2, &n, v);
      if (n < 1) return leave(DLM_ATTN_MENU), 4;
      if (n == 1) {
        v[1] = FKAPCM.offset[1];
        DLM_msg_pcmsgd(48, 1, &v[1]);
        DLM_msg_pcmsgd(49, 1, &v[0]);
        int32_t b = 0;
        DLM_attn_attn(kPntMaskKeyReply, &b);
        if (b == DLM_ATTN_MENU || b == DLM_ATTN_END) return leave(b);
        int32_t k = 0;
        if (b == DLM_ATTN_KEYIN) DLM_attn_keydbl(1, &k, &v[1]);
      }
      DLM_msg_pcmsgd(44, 2, v);
    } else {
      DLM_msg_pcmsgd(49, 2, v);
    }
    FKAPCM.offset[0] = v[0], FKAPCM.offset[1] = v[1];
    const double pv[2] = {rv[0] + v[0], rv[1] + v[1]};
    to_model(pv, point);
  } else if (a == DLM_ATTN_POSITION) {
    double d[2], dv[2];
    DLM_attn_ind(d);
    to_view(d, dv);
    DLM_msg_pcmsg(33);
    int32_t b = 0;
    DLM_attn_attn(kPntMaskPickPos, &b);
    double s[2] = {}, sv[2];
    if (b == DLM_ATTN_POSITION) {
      DLM_attn_ind(s);
    } else if (b == DLM_ATTN_PICK) {
      ElemPtr e{}, m{}, made{};
      int32_t t[2] = {}, mt[2] = {}, st = 0;
      double pos[2], second[2];
      DLM_attn_select(&e, t, &m, mt, pos);
      fkap_elmpnt(&e, &made, s, second, &st);
      if (st != 0) {
        DLM_msg_clrlin(3);
        return 4;
      }
    } else {
      return leave(b);
    }
    to_view(s, sv);
    // The rectangle's corners off the diagonal: (second x, reference y) and
    // (reference x, second y).  The turn from the reference towards the
    // direction point and the second point, taken with the diagonal's
    // sides, says on which side of the diagonal the direction point lies.
    const double c1[2] = {sv[0], rv[1]}, c2[2] = {rv[0], sv[1]};
    const double turn = (sv[0] - rv[0]) * (dv[1] - rv[1]) - (sv[1] - rv[1]) * (dv[0] - rv[0]);
    const double sides = (sv[0] - rv[0]) * (sv[1] - rv[1]);
    to_model(turn * sides < kPntCornerLimit ? c1 : c2, point);
  } else {
    return leave(a);
  }
  C_mgqry_update(0);
  ElemPtr out{};
  if (store_point(point, &out) != 0) {
    C_mgqry_update(0);
    return 3;
  }
  SSR_ssr_ssr(5, 0, &out, nullptr);
  return 0;
}

}  // namespace fkap

extern "C" int32_t C_fkap_pntcmd(void) {
  fkap::reset_template();
  PntRun run;
  int32_t pending = 0;  // an attention that ended the take-back wait
  for (;;) {
    pnt_menu_state();
    PntNext next = PntNext::kRestart;
    if (run.follow) {
      next = pnt_construct(run, pending);
    } else {
      int32_t a = pending;
      if (a == 0) {
        DLM_msg_pcmsg(1);
        DLM_attn_attn(kPntMaskFirst, &a);
        DLM_msg_clrlin(10);
      }
      run = PntRun{};
      next = pnt_first(run, a);
      if (next == PntNext::kConstruct) next = pnt_construct(run, 0);
    }
    pending = 0;
    if (next == PntNext::kMenu) return 0;
    if (next == PntNext::kEnd) return 1;
    if (next != PntNext::kStored) {
      run.follow = false;
      continue;
    }
    // Step 5: the point stays, or is taken back with attention 4.
    if (!fkap::step_drawn()) continue;
    DLM_msg_pcmsg(run.follow ? (run.follow_started ? 81 : 58) : 3);
    if (run.constructed) DLM_menu_enabled(1, kPntMenu, 1, -2);
    const int32_t mask = run.follow ? (run.follow_started ? kPntMaskFollowStart : kPntMaskFollow) : kPntMaskAll;
    run.follow_started = false;
    const int32_t b = fkap::take_back_wait(mask);
    pnt_menu_state();
    if (b == DLM_ATTN_END) return 1;
    if (b == DLM_ATTN_MENU) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      if (group == -1) return 0;
      if (group == 1 && item == 1 && run.constructed && run.first.elem != 0) {
        // Follow mode: the next point on the same first element.
        DLM_menu_change(kPntMenu, 1, 1);
        run.follow = true;
        run.follow_started = true;
        run.constructed = false;
        continue;
      }
      if (group != 1) return 0;
      run.follow = false;
      continue;
    }
    pending = b;
    if (run.follow) {
      // In follow mode a pick is the next element on the same first one.
      if (b != DLM_ATTN_PICK) pending = 0, run.follow = false;
      run.constructed = false;
    }
  }
}
